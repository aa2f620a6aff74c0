// Glassleaf, the reader: the Qt application and its services, then the program block: the start switches and the
// install modes, the about box as a splash, the main window that finds the ebook to show, and the program left to
// start at the end (the private copy that deletes an installation folder).
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/QtPrompter.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "reader/app/u3MainFormReader.h"
#include "reader/app/uNeedHelpServer.h"
#include "reader/app/uReaderInstall.h"
#include "writer/shared/u3abouts.h"
#include "writer/shared/uSnapshot.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    plat::Services services;
    plat::ScopedServices scope(services);
    plat::InstallGuiServices(services);
    SetIdentity(ProgramIdentity::readerProgram());

    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toStdString());
    const readerapp::TStartSwitches switches = readerapp::ParseStartSwitches(args);
    QCoreApplication::setApplicationName(QString::fromStdString(Identity().title));
    Switches().QuestionCaption = Identity().title;
    const readerapp::TReaderInstallContext ctx =
        readerapp::TReaderInstallContext::current(QCoreApplication::applicationFilePath().toStdString());
    readerapp::TPendingStart pending;

    int status = 0;
    if (switches.install)
        readerapp::DoInit(args, ctx);
    if (switches.deinstall) {
        readerapp::DoDeinst(args, ctx, pending);
    } else if (switches.remove) {
        // The removed program's process ends first.
        readerapp::DoDelete(args, ctx, [] { QThread::msleep(500); });
        readerapp::RemovePrivateCopy(ctx.ProgramFile, GetTempFolder());
    } else {
        // The about box is the splash; it goes a second after the window's first showing.
        std::unique_ptr<TFabout> splash;
        if (!switches.cdMode) {
            splash = std::make_unique<TFabout>(QCoreApplication::applicationFilePath().toStdString(), false, true);
            splash->show();
            splash->repaint();
        }
        InstallReaderServices();
        TMainFormReader form;
        form.show();
        // Another program shows a page through the topic; a second reader runs without it.
        readerapp::TNeedHelpServer needHelp;
        needHelp.OnMacro = [&form](const std::string &macro) { form.NeedHelpExecuteMacro(macro); };
        needHelp.Listen(readerapp::TNeedHelpServer::DefaultPath(Identity().program));
        form.Start(args, switches.cdMode);
        if (splash)
            QTimer::singleShot(1000, &form, [&splash] { splash.reset(); });
        SnapshotOnRequest(form, "GLASSLEAF_SNAPSHOT");
        status = app.exec();
    }
    if (!pending.empty())
        plat::StartProgram(pending.program, pending.arguments);
    return status;
}
