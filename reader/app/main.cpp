// Glassleaf, the reader: the Qt application and its services, then the program block: the start switches and the
// install modes, the about box as a splash, the main window that finds the ebook to show, and the program left to
// start at the end (the private copy that deletes an installation folder).
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/EndSignals.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"
#include "platform/Shell.h"
#include "reader/app/ReaderProgram.h"
#include "reader/app/u3MainFormReader.h"
#include "reader/app/uNeedHelpServer.h"
#include "reader/app/uReaderInstall.h"
#include "writer/shared/u3abouts.h"
#include "writer/shared/WindowSnapshot.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    // Before any thread starts: the end signals are read by the event loop.
    plat::EndSignals endSignals;
    QApplication app(argc, argv);
    plat::Services services;
    plat::ScopedServices scope(services);
    InstallReaderProgram(services);

    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toStdString());
    const readerapp::TStartSwitches switches = readerapp::ParseStartSwitches(args);
    // The boxes of the install modes carry the run's title ("... INST", "... DEINST").
    QCoreApplication::setApplicationName(QString::fromStdString(switches.title));
    Switches().QuestionCaption = switches.title;
    readerapp::TReaderInstallContext ctx =
        readerapp::TReaderInstallContext::current(QCoreApplication::applicationFilePath().toStdString());
    readerapp::TPendingStart pending;

    // The removed program's process ends before "/DELETE" deletes its folder.
    // Short of resources no step runs, but a normal or install run still opens its window.
    readerapp::RunStartSteps(switches, args, ctx, pending, [] { QThread::msleep(500); });
    int status = 0;
    if (switches.remove) {
        readerapp::RemovePrivateCopy(ctx.ProgramFile, GetTempFolder());
    } else if (!switches.deinstall) {
        QCoreApplication::setApplicationName(QString::fromStdString(Identity().title));
        Switches().QuestionCaption = Identity().title;
        // The about box is the splash; it goes a second after the window's first showing.
        std::unique_ptr<TFabout> splash;
        if (!switches.cdMode) {
            splash = std::make_unique<TFabout>(QCoreApplication::applicationFilePath().toStdString(), false, true);
            splash->show();
            splash->repaint();
        }
        TMainFormReader form;
        EndReaderOnSignals(endSignals, form);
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
    plat::EndServices();
    return status;
}
