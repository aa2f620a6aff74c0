// What a dialog that edits one object on the page does around its change: the undo entry before, the control that
// shows the object shown anew after. Shared by the link, picture and media dialogs' registrations.
#pragma once

class TMyyVisual;
class TVekoggetto;

// The control that shows an object of the page; nil when none does.
TMyyVisual *ControlOfObject(TVekoggetto &object);

// Before an object on the page changes: its control records the undo entry that brings the old one back.
void BackupObjectForUndo(TVekoggetto &object);

// After it changed: its control shows it anew (its line laid out again when Relayout) and its frame set is marked
// modified. False when no control shows it.
bool ShowObjectChange(TVekoggetto &object, bool relayout);
