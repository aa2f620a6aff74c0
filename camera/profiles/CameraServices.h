// The camera line's share of the process-wide services: the events list and the live profile. The profile is
// declared after the list, so at the end of the services it is saved (and may report) while the list still
// exists.
#pragma once

#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"
#include "platform/Services.h"

#include <memory>

namespace cam {

struct TCameraCore : plat::Service {
    TEventsList Events;
    TFtpServerInfo CurrentServer;
    // The main window's status bar; unset until a window installs it.
    TStatusLine *StatusLine = nullptr;
    // The page wizard reads the profile but never records it in the registry.
    bool RecordCurrentUser = true;
    bool CreatingSingleton = false;
    // Whether the events said this run that the keyring refused a password.
    bool KeyringRefusalTold = false;
    std::unique_ptr<TSingletonProfile> Profile;
    ~TCameraCore() override;
};

TCameraCore &CameraCore();

} // namespace cam
