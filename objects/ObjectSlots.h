// The page objects' hook slots by name (the mail settings a page form asks for, and the writer's editing of
// pictures, objects and tables), for the programs' start-up checks.
#pragma once

#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyVisual.h"
#include "platform/HookSlots.h"

// Lists hook slots as pairs of a name and the address of the hook member, so a caller gets at the
// slot itself and not at a copy of what it held. The mail slot and the editing slots are separate
// lists, and a program can ask for either alone. Nothing is installed or called here.
inline plat::HookSlots FormMailSlots()
{
    return {plat::SlotOf("FormMailSettings::Ask", &FormMailSettings::Ask)};
}

// A hook added to one of the three structs is not listed until it gets an entry here. The compiler
// checks the member but not the text beside it, so a renamed hook needs both changed.
inline plat::HookSlots ObjectEditingSlots()
{
    using I = ImageEditingHooks;
    using O = ObjectEditingHooks;
    using T = TableEditingHooks;
    return {plat::SlotOf("ImageEditingHooks::DeleteZone", &I::DeleteZone),
            plat::SlotOf("ImageEditingHooks::Paste", &I::Paste),
            plat::SlotOf("ImageEditingHooks::BeginResize", &I::BeginResize),
            plat::SlotOf("ImageEditingHooks::EndResize", &I::EndResize),
            plat::SlotOf("ImageEditingHooks::ZoneBeginResize", &I::ZoneBeginResize),
            plat::SlotOf("ImageEditingHooks::ZoneMoveBegins", &I::ZoneMoveBegins),
            plat::SlotOf("ObjectEditingHooks::CreateUndoBackup", &O::CreateUndoBackup),
            plat::SlotOf("ObjectEditingHooks::BeginResize", &O::BeginResize),
            plat::SlotOf("ObjectEditingHooks::EndResize", &O::EndResize),
            plat::SlotOf("TableEditingHooks::HeaderSectionTrack", &T::HeaderSectionTrack),
            plat::SlotOf("TableEditingHooks::RemoveRows", &T::RemoveRows),
            plat::SlotOf("TableEditingHooks::RemoveCols", &T::RemoveCols),
            plat::SlotOf("TableEditingHooks::BeginResize", &T::BeginResize),
            plat::SlotOf("TableEditingHooks::EndResize", &T::EndResize)};
}
