#include "MediaPlayer.h"

MediaPlayerPart &MediaPlayers()
{
    return plat::services().Part<MediaPlayerPart>();
}

std::unique_ptr<TMediaPlayer> MakeMediaPlayer()
{
    const auto &make = MediaPlayers().Make;
    return make ? make() : nullptr;
}
