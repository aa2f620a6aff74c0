#include "camera/profiles/CameraServices.h"

namespace cam {

TCameraCore::~TCameraCore()
{
    // The profile's last save reports through its own sink: the services are going away.
    if (Profile)
        Profile->OnError = [this](const std::string &text) { AddToEventsList(Events, {"Error:" + text}); };
    Profile.reset();
}

TCameraCore &CameraCore()
{
    return plat::services().Get<TCameraCore>();
}

} // namespace cam
