// The program's own automation object with what belongs to it for the run: the add-in list and loader, and the
// events list joined to the add-ins' events. The window makes one while it is created and shuts it down before
// it goes, so no add-in outlives the window it works on.
#pragma once

#include "camera/automation/IAddInsImpl.h"
#include "camera/automation/IKelpyAppImpl.h"

#include <memory>
#include <string>

namespace cam {

struct TCaptureProperties;

// Sets the device property of that name from an automation value; false for a name the device does not have.
bool SetCaptureProperty(TCaptureProperties &properties, const std::string &name, const QVariant &value);

class TAutomationServer {
public:
    // addInsFolders: where add-in libraries may be loaded from (AddInFolders() for the program).
    TAutomationServer(TAutomationHost &host, std::vector<std::string> addInsFolders);
    ~TAutomationServer();
    TAutomationServer(const TAutomationServer &) = delete;
    TAutomationServer &operator=(const TAutomationServer &) = delete;

    // GetAutomationObject and GetAutomationFire.
    orvex::IZintraApp2 *App() const { return app_.Get(); }
    orvex::IZintraAppFire *Fire() const { return app_.Get(); }
    TZintraApp &Object() const { return *app_.Get(); }

    void LoadAddIns();
    const TAddInList &AddIns() const { return addIns_; }
    TAddInHost &Loader() { return loader_; }

    // Drops the add-ins' click handlers and the add-ins, closes their libraries where they agree, and cuts the
    // application object off the window. Safe to call twice.
    void Shutdown();

private:
    TAutomationHost &host_;
    TAddInList addIns_;
    TAddInHost loader_;
    com::ComPtr<TZintraApp> app_;
    bool shut_ = false;
};

} // namespace cam
