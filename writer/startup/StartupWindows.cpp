/*
 * Supplies the hooks that join the start-up to real windows: title, splash, main window with its
 * event loop, and the freeing of the splash. The splash windows sit in a service, so that separate
 * hooks reach the same objects.
 */
#include "StartupWindows.h"

#include <QApplication>
#include <QFile>

SplashWindowsService &SplashWindows()
{
    return plat::services().Get<SplashWindowsService>();
}

std::string BuiltInTips()
{
    // Qt needs this call for resources linked in from a static library.
    Q_INIT_RESOURCE(startup_tips);
    QFile file(":/penmoor/tips.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

ProgramBlockHooks WriterProgramBlockHooks(const std::string &programFile,
                                          std::function<std::unique_ptr<QWidget>()> createMainWindow)
{
    ProgramBlockHooks hooks;
    hooks.Context = StartupContext::current(programFile);
    hooks.SetTitle = [](const std::string &title) {
        QApplication::setApplicationDisplayName(QString::fromStdString(title));
    };
    hooks.ShowSplash = [programFile](SplashKind kind) {
        SplashWindowsService &splash = SplashWindows();
        if (kind == SplashKind::Tips) {
            splash.Tips = ShowTipsWindow(BuiltInTips());
        } else if (kind == SplashKind::About) {
            splash.About = std::make_unique<TFabout>(programFile, false);
            splash.About->show();
            // Paints at once instead of waiting for the event loop, which starts in RunMainWindow.
            splash.About->repaint();
        }
    };
    hooks.RunMainWindow = [create = std::move(createMainWindow)](const StartupState &) {
        // Looks the box up on each call, since creating the main window may have freed it.
        const auto repaintSplash = [] {
            if (TFabout *about = SplashWindows().About.get())
                about->repaint();
        };
        repaintSplash();
        std::unique_ptr<QWidget> main = create ? create() : nullptr;
        // Without a window the run ends with status 1 and no event loop.
        if (!main)
            return 1;
        repaintSplash();
        main->show();
        const int status = QApplication::exec();
        main.reset();
        return status;
    };
    hooks.FreeSplash = [] {
        SplashWindows().About.reset();
        SplashWindows().Tips.reset();
    };
    return hooks;
}
