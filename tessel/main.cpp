// Tessel, the camera's page wizard: the Qt application and its services, then the wizard window.
#include "platform/EndSignals.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"
#include "tessel/TesselProgram.h"
#include "tessel/WizardWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Before any thread starts: the end signals are read by the event loop.
    plat::EndSignals endSignals;
    QApplication app(argc, argv);
    QApplication::setApplicationName(tessel::kWizardTitle);
    plat::Services services;
    plat::ScopedServices scope(services);
    tessel::InstallTesselProgram(services);

    tessel::TWizardFrm window;
    // TESSEL_SNAPSHOT=<file.png>: the window is written as a picture once shown, and the program ends.
    if (const char *snapshot = std::getenv("TESSEL_SNAPSHOT")) {
        const QString path = QString::fromLocal8Bit(snapshot);
        QTimer::singleShot(1000, &window,
                           [&window, path] { QCoreApplication::exit(window.grab().save(path, "PNG") ? 0 : 1); });
    }
    tessel::EndTesselOnSignals(endSignals, window);
    window.show();
    const int result = QApplication::exec();
    // The camera core ends while the rest of the services stand.
    plat::EndServices();
    return result;
}
