/*
 * Goes from a page object to its control to record undo before an edit and refresh the view after
 * it; without such a control nothing is done.
 */
#include "writer/dialogs/parts/PageObjectEdits.h"

#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyVisual.h"

TMyyVisual *ControlOfObject(TVekoggetto &object)
{
    return qobject_cast<TMyyVisual *>(object.Control());
}

void BackupObjectForUndo(TVekoggetto &object)
{
    if (TMyyVisual *control = ControlOfObject(object))
        control->CreateUndoBackup();
}

bool ShowObjectChange(TVekoggetto &object, bool relayout)
{
    TMyyVisual *control = ControlOfObject(object);
    if (!control)
        return false;
    control->UpdateView();
    if (relayout)
        control->RequestRelayout(true);
    // A control without a frame set still counts as shown.
    if (TVekFrameSetLink *frames = control->GetFrameSet())
        frames->SetModified();
    return true;
}
