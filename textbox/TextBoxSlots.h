// The text box's hook slots by name (editing a box and its clipboard's rich text), for the programs' start-up
// checks.
#pragma once

#include "platform/HookSlots.h"
#include "textbox/uVekTransfer.h"
#include "textbox/uVekboxView.h"

// Editing and pasting: the writer's alone.
inline plat::HookSlots TextEditSlots()
{
    using H = TextEditHooks;
    return {plat::SlotOf("TextEditHooks::DeleteSelection", &H::DeleteSelection),
            plat::SlotOf("TextEditHooks::RecordParagraphs", &H::RecordParagraphs),
            plat::SlotOf("TextEditHooks::RtfToTransfer", &H::RtfToTransfer)};
}

// The rich text of a copy: both programs.
inline plat::HookSlots TextCopySlots()
{
    return {plat::SlotOf("TextEditHooks::TaggedToRtf", &TextEditHooks::TaggedToRtf)};
}

inline plat::HookSlots BoxEditingSlots()
{
    using H = BoxEditingHooks;
    return {plat::SlotOf("BoxEditingHooks::EditKey", &H::EditKey),
            plat::SlotOf("BoxEditingHooks::StartDrag", &H::StartDrag), plat::SlotOf("BoxEditingHooks::Drop", &H::Drop),
            plat::SlotOf("BoxEditingHooks::SpellingPopup", &H::SpellingPopup),
            plat::SlotOf("BoxEditingHooks::ReapplyStyles", &H::ReapplyStyles)};
}
