/*
 * Saves the state of page objects for undo, restores it, and carries out the steps around a resize
 * by the handles. Create copies an object's state into an entry before the change; Restore puts it
 * back and has the line laid out again. The two resize steps work as a pair through the control's
 * ResizeStart, which the first fills and the second reads. TMyyVisual reaches all this through the
 * hooks that InstallObjectEditing fills.
 */
#include "edit/uMyyVisualEdit.h"

#include "document/uVekogge.h"
#include "objects/uMyyVisual.h"
#include "platform/ByteStream.h"
#include "textbox/uVekboxView.h"
#include "write/UndoEditor.h"

#include <memory>

TimBackup::TimBackup(int stack, std::string caption) : TVekbackup(stack, std::move(caption)) {}

TimBackup *TimBackup::Create(TMyyVisual &control, int stack, const std::string &caption)
{
    TVekoggetto *object = control.Obj();
    if (!object)
        return nullptr;
    // Runs before anything is copied, so that the entry includes what the control stores here.
    control.StoreToObject();
    std::unique_ptr<TimBackup> b(new TimBackup(stack, caption));
    b->AttachToDocument(&control);
    b->ObjRecord = object->Record;
    b->Kind = object->Kind;
    // For this kind the entry keeps no data streams, just the index of the selected zone beside
    // the record.
    if (object->Kind == immagineNew) {
        b->ZoneIndex = control.SelectedZoneIndex();
    } else {
        // A primary kept in the document file is copied too: the restore puts it back as the object's own.
        if (object->HasPrimary())
            b->Data1 = std::make_unique<plat::MemoryStream>(object->PrimaryBytes());
        if (const plat::MemoryStream *secondary = object->Secondary())
            b->Data2 = std::make_unique<plat::MemoryStream>(secondary->data());
    }
    return Push(std::move(b));
}

QObject *TimBackup::Restore()
{
    // A target that is not found or is no page-object control gives null here, and then nothing is
    // restored.
    auto *control = qobject_cast<TMyyVisual *>(ResolveTarget(*this));
    TVekoggetto *object = control ? control->Obj() : nullptr;
    if (!object)
        return nullptr;
    TVekbox *box = control->ParentBox();
    QObject *focus = control;
    {
        std::unique_ptr<TVekboxModel::UpdateScope> update;
        if (box)
            update = std::make_unique<TVekboxModel::UpdateScope>(box->Model());
        object->Record = ObjRecord;
        if (Kind == immagineNew) {
            // Loads from the record just put back, before ZoneControl looks up the saved index.
            control->LoadObject();
            if (QObject *zone = control->ZoneControl(ZoneIndex))
                focus = zone;
        } else {
            // The object gets a fresh copy, so the entry keeps its own bytes.
            if (Data1)
                object->SetPrimary(std::make_unique<plat::MemoryStream>(Data1->data()));
            if (Data2)
                object->SetSecondary(std::make_unique<plat::MemoryStream>(Data2->data()));
            control->UpdateView();
        }
    }
    // After the update: a box lays nothing out while it updates, and the object's size may have changed.
    control->RequestRelayout(false);
    return focus;
}

void BeginObjectResize(TMyyVisual &control)
{
    if (const char *caption = control.ResizeUndoCaption())
        TimBackup::Create(control, 0, caption);
    control.ResizeStart = TVekTextPos{};
    // Without a parent box this stays -1, and EndObjectResize then skips the relayout and the
    // scrolling.
    control.ResizeStart.ParaIndex = -1;
    if (TVekbox *box = control.ParentBox())
        box->Model().FindControlPosition(control.Obj(), control.x(), control.y(), control.ResizeStart);
}

void EndObjectResize(TMyyVisual &control)
{
    // The order matters: the size is stored before the paragraph is laid out, and the scrolling
    // comes last because it uses the control's width and height.
    control.StoreResizedSize();
    TVekbox *box = control.ParentBox();
    if (box && control.ResizeStart.ParaIndex >= 0) {
        box->Model().RelayoutParagraphsOnly(control.ResizeStart.ParaIndex, control.ResizeStart.ParaIndex);
        box->ScrollRectIntoView(&control, 0, 0, control.width(), control.height());
    }
    if (TVekFrameSetLink *fs = control.GetFrameSet())
        fs->SetCurrentControl(&control);
}

void InstallObjectEditing()
{
    ObjectEditingHooks &hooks = ObjectEditing();
    hooks.CreateUndoBackup = [](TMyyVisual &control) -> TVekbackup * {
        return TimBackup::Create(control, 0, control.UndoCaption);
    };
    hooks.BeginResize = BeginObjectResize;
    hooks.EndResize = EndObjectResize;
}
