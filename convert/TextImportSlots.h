// The text converter's hook slot by name (the writer's import of clipboard text), for the start-up checks.
#pragma once

#include "convert/uVektoTxt.h"
#include "platform/HookSlots.h"

inline plat::HookSlots TextImportSlots()
{
    return {plat::SlotOf("TextImportHooks::ImportStream", &TextImportHooks::ImportStream)};
}
