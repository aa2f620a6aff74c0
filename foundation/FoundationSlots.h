// The foundation's hook slots by name (the media player and the speller's window), for the start-up checks.
#pragma once

#include "foundation/MediaPlayer.h"
#include "foundation/OxSpellerDialog.h"
#include "platform/HookSlots.h"

inline plat::HookSlots MediaPlayerSlots()
{
    return {plat::SlotOf("MediaPlayerPart::Make", &MediaPlayerPart::Make)};
}

inline plat::HookSlots SpellerDialogSlots()
{
    return {plat::SlotOf("SpellDialogViews::MakeView", &SpellDialogViews::MakeView)};
}
