// The tool commands' dialog hook slots by name (link dialog, pictures dialog, link explorer), for the writer's
// start-up check.
#pragma once

#include "platform/HookSlots.h"
#include "writer/options/uToolCommands.h"

namespace writeroptions {

inline plat::HookSlots ToolDialogSlots()
{
    using H = ToolDialogHooks;
    return {plat::SlotOf("ToolDialogHooks::LinkDialog", &H::LinkDialog),
            plat::SlotOf("ToolDialogHooks::PicturesDialog", &H::PicturesDialog),
            plat::SlotOf("ToolDialogHooks::ReferenceSearch", &H::ReferenceSearch)};
}

} // namespace writeroptions
