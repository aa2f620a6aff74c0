// The foundation's hook slots by name (the media player, the speller's window and the keyring), for the start-up
// checks.
#pragma once

#include "foundation/MediaPlayer.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/SecretStore.h"
#include "platform/HookSlots.h"

inline plat::HookSlots MediaPlayerSlots()
{
    return {plat::SlotOf("MediaPlayerService::Make", &MediaPlayerService::Make)};
}

inline plat::HookSlots SpellerDialogSlots()
{
    return {plat::SlotOf("SpellDialogViews::MakeView", &SpellDialogViews::MakeView)};
}

inline plat::HookSlots SecretStoreSlots()
{
    return {plat::SlotOf("SecretStoreService::Keyring", &secrets::SecretStoreService::Keyring)};
}
