// Penmoor, the writer: the Qt application and its services, then the program block (switches, install modes,
// crash guard, splash) around the main window made from the arguments.
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/EndSignals.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/u3MainForm.h"
#include "writer/shared/WindowSnapshot.h"
#include "writer/startup/StartupWindows.h"

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// The splash windows at the main window's first showing: the about box goes 1500 ms after the window was made;
// the tips window goes at once when a start action is pending or "autoHideTip" is "1", else it becomes "Tips".
void settleSplash(TMainForm &form)
{
    QTimer::singleShot(1500, &form, [] { SplashWindows().About.reset(); });
    SplashWindowsService &splash = SplashWindows();
    if (!splash.Tips)
        return;
    if (form.NextActionCode() != 0 || (!form.HelpMode() && ReadOption("autoHideTip") == "1"))
        splash.Tips.reset();
    else
        splash.Tips->setWindowTitle("Tips");
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts: the end signals are read by the event loop.
    plat::EndSignals endSignals;
    QApplication app(argc, argv);
    plat::Services services;
    plat::ScopedServices scope(services);
    InstallWriterProgram(services);

    std::vector<std::string> all;
    for (const QString &a : QCoreApplication::arguments())
        all.push_back(a.toStdString());
    SetCommandLine(all);
    const std::vector<std::string> args(all.begin() + (all.empty() ? 0 : 1), all.end());

    ProgramBlockHooks hooks = WriterProgramBlockHooks(QCoreApplication::applicationFilePath().toStdString(),
                                                      [&args, &endSignals]() -> std::unique_ptr<QWidget> {
                                                          std::unique_ptr<TMainForm> form = StartWriterWindow(args);
                                                          EndWriterOnSignals(endSignals, *form);
                                                          settleSplash(*form);
                                                          SnapshotOnRequest(*form, "PENMOOR_SNAPSHOT");
                                                          return form;
                                                      });
    const int result = RunProgramBlock(argc, argv, hooks);
    plat::EndServices();
    return result;
}
