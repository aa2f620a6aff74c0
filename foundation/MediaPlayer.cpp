/*
 * Hands out players through the maker held in a service, reporting an empty maker and returning
 * null.
 */
#include "MediaPlayer.h"
#include "platform/HookSlots.h"

MediaPlayerService &MediaPlayers()
{
    return plat::services().Get<MediaPlayerService>();
}

std::unique_ptr<TMediaPlayer> MakeMediaPlayer()
{
    const auto &make = MediaPlayers().Make;
    if (!make)
        plat::ReportEmptyHook("MediaPlayerService::Make");
    return make ? make() : nullptr;
}
