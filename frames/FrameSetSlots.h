// The frame sets' editing hook slots by name, for the programs' start-up checks.
#pragma once

#include "frames/uVekCornice.h"
#include "platform/HookSlots.h"

inline plat::HookSlots FrameSetEditingSlots()
{
    using H = FrameSetEditingHooks;
    return {plat::SlotOf("FrameSetEditingHooks::StoreFrameMap", &H::StoreFrameMap),
            plat::SlotOf("FrameSetEditingHooks::NewPage", &H::NewPage),
            plat::SlotOf("FrameSetEditingHooks::CommitShownPages", &H::CommitShownPages)};
}
