// Hostile arguments of the automation calls an outside client makes on the session bus: a run of calls, each
// member with texts and numbers from the input, made on the bus object over the automation server of a stand-in
// window (no bus needed: the object's members are what the bus calls). No call may crash or hang, whatever the
// device indexes, panel numbers, menu paths or file names.
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "camera/automation/AutomationServer.h"
#include "camera/automation/ZintraBus.h"
#include "camera/tests/FakeAutomationHost.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"

#include <QCoreApplication>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_zintrabus";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const std::string folder = fuzzing::scratchFolder();
    // Every input with services of its own, ended as a program ends them.
    plat::Services services;
    plat::ScopedServices scope(services);
    fuzzing::quietPrompts();

    cam_test::TFakeHost host;
    cam::TAutomationServer server(host, {folder + "/AddIns"});
    cam::TZintraBusAdapter bus(*server.App());
    fuzzing::Input in(data, size);
    for (int calls = 0; in.more() && calls < 64; ++calls) {
        switch (in.byte() % 16) {
        case 0: bus.CaptureFrame(in.text()); break;
        case 1: bus.ConnectDefaultDevice(); break;
        case 2: bus.ConnectToDevice(in.number()); break;
        case 3: bus.BringToFront(); break;
        case 4: bus.MenuExists(in.text()); break;
        case 5: {
            const QString text = in.text();
            const int panel = in.number();
            bus.StatusBarText(text, panel, in.number());
            break;
        }
        case 6: bus.UploadNow(); break;
        case 7: (void)bus.AppPath(); break;
        case 8: (void)bus.DeviceIndex(); break;
        case 9: (void)bus.DeviceConnected(); break;
        case 10: (void)bus.Visible(); break;
        case 11: bus.SetVisible(in.byte() & 1); break;
        case 12: (void)bus.ImageBuffer(); break;
        case 13: bus.UploadFile(in.text()); break;
        case 14: bus.AddToEventsList(in.text()); break;
        default: server.Shutdown(); break;
        }
    }
    QCoreApplication::processEvents();
    plat::EndServices();
    return 0;
}
