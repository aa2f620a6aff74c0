// The settings object: the live profile's options as automation properties, every member made from the one
// table in SettingsTable.h. A put stores at once (and reaches the device or the window where the option shows);
// the profile file is written by the profile's own save.
#pragma once

#include "camera/automation/AutomationHost.h"
#include "camera/automation/Orvex.h"

namespace cam {

com::ComPtr<orvex::ISettings2> MakeSettings(TAutomationHost &host);

} // namespace cam
