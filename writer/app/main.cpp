// Penmoor, the writer: the Qt application, the services filled, the main window made from the arguments.
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/QtPrompter.h"
#include "platform/Services.h"
#include "writer/app/u3MainForm.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    plat::Services services;
    plat::ScopedServices scope(services);
    plat::InstallGuiServices(services);
    SetIdentity(ProgramIdentity::writer());

    std::vector<std::string> all;
    for (const QString &a : QCoreApplication::arguments())
        all.push_back(a.toStdString());
    SetCommandLine(all);
    const std::vector<std::string> args(all.begin() + (all.empty() ? 0 : 1), all.end());

    std::unique_ptr<TMainForm> form = CreateMainForm(args);
    form->show();
    // PENMOOR_SNAPSHOT=<file.png>: the window is written as a picture once it has settled, and the program ends
    // (the build's screenshot check runs it this way under a virtual X server).
    if (const char *snapshot = std::getenv("PENMOOR_SNAPSHOT")) {
        const QString path = QString::fromLocal8Bit(snapshot);
        QTimer::singleShot(1500, form.get(), [&form, path] {
            const bool ok = form->grab().save(path, "PNG");
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    const int rc = app.exec();
    form.reset();
    return rc;
}
