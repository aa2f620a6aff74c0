// Vigilo, the camera program: the Qt application and its services, the capture device, then the main window.
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/automation/ZintraBus.h"
#include "camera/app/VigiloProgram.h"
#include "camera/app/VigiloWindow.h"
#include "platform/EndSignals.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A first run (no camera chosen yet) takes the first camera and shows its picture; the setup wizard that follows
// offers it as the default camera and lets the user choose another.
void FirstRunSetup()
{
    cam::TUserProfile &p = cam::CurrentProfile();
    if (!p.DeviceName.empty() || cam::Capture().DeviceCount() < 1)
        return;
    p.DeviceName = cam::Capture().DeviceName(0);
    p.ConnectAtStart = true;
    p.Preview = true;
}

// VIGILO_SNAPSHOT=<file.png>: the window is written as a picture once it has settled, and the program ends (the
// build's screenshot check runs it this way under a virtual X server).
void SnapshotOnRequest(cam::TVigiloWindow &window)
{
    const char *snapshot = std::getenv("VIGILO_SNAPSHOT");
    if (!snapshot)
        return;
    const QString path = QString::fromLocal8Bit(snapshot);
    QTimer::singleShot(1500, &window, [&window, path] {
        const bool ok = window.grab().save(path, "PNG");
        window.close();
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts: the end signals are read by the event loop.
    plat::EndSignals endSignals;
    QApplication app(argc, argv);
    QApplication::setApplicationName(cam::kVigiloTitle);
    plat::Services services;
    plat::ScopedServices scope(services);
    // VIGILO_SYNTHETIC=1 keeps to the synthetic camera even where real ones are plugged in.
    const char *synthetic = std::getenv("VIGILO_SYNTHETIC");
    cam::InstallVigiloProgram(services, synthetic && std::string(synthetic) == "1");

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    // "/regserver" and "/unregserver" only register the program for outside clients, then end.
    if (!args.empty() && (args.front() == "/regserver" || args.front() == "/unregserver")) {
        try {
            if (args.front() == "/regserver")
                cam::RegisterBusServer(QCoreApplication::applicationFilePath().toStdString());
            else
                cam::UnregisterBusServer();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "vigilo: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    FirstRunSetup();
    int result = 0;
    {
        cam::TVigiloWindow window(args);
        const cam::TVigiloJoins joins = cam::JoinVigiloWindow(window);
        cam::EndVigiloOnSignals(endSignals, window);
        SnapshotOnRequest(window);
        window.show();
        result = QApplication::exec();
    }
    // The camera core saves its profile while the rest of the services stand.
    plat::EndServices();
    return result;
}
