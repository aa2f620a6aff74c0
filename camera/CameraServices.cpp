#include "camera/CameraServices.h"

namespace cam {

void TCameraCore::End()
{
    // The profile's last save reports into this core's own list.
    if (Profile)
        Profile->OnError = [this](const std::string &text) { AddToEventsList(Events, {"Error:" + text}); };
    Profile.reset();
}

TCameraCore::~TCameraCore()
{
    End();
}

TCameraCore &CameraCore()
{
    return plat::services().Part<TCameraCore>();
}

} // namespace cam
