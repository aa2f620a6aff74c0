// The engine's hook slots by name, for the programs' start-up checks (the run-wide answers and the save-step hook
// of tests are no slots).
#pragma once

#include "document/EngineServices.h"
#include "platform/HookSlots.h"

inline plat::HookSlots EngineSlots()
{
    using E = EngineServices;
    return {plat::SlotOf("EngineServices::Controls", &E::Controls),
            plat::SlotOf("EngineServices::Printables", &E::Printables),
            plat::SlotOf("EngineServices::TextBoxes", &E::TextBoxes),
            plat::SlotOf("EngineServices::PrintableTextBoxes", &E::PrintableTextBoxes),
            plat::SlotOf("EngineServices::FrameSetBlocks", &E::FrameSetBlocks),
            plat::SlotOf("EngineServices::UndoHistory", &E::UndoHistory),
            plat::SlotOf("EngineServices::PageCommitted", &E::PageCommitted)};
}

// The slots only the writer fills: the reader edits nothing.
inline plat::HookSlots EngineWriterSlots()
{
    using E = EngineServices;
    return {plat::SlotOf("EngineServices::FrameSetBlocks", &E::FrameSetBlocks),
            plat::SlotOf("EngineServices::UndoHistory", &E::UndoHistory),
            plat::SlotOf("EngineServices::PageCommitted", &E::PageCommitted)};
}
