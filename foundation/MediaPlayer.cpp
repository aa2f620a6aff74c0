#include "MediaPlayer.h"
#include "platform/HookSlots.h"

MediaPlayerPart &MediaPlayers()
{
    return plat::services().Part<MediaPlayerPart>();
}


std::unique_ptr<TMediaPlayer> MakeMediaPlayer()
{
    const auto &make = MediaPlayers().Make;
    if (!make)
        plat::ReportEmptyHook("MediaPlayerPart::Make");
    return make ? make() : nullptr;
}
