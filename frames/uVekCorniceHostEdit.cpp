// What only the writer's page host does with the current control: select all its text, cut, paste.
#include "frames/uVekCornice.h"

#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"

void TVekCustomFrameSet::SelectAll()
{
    FocusCurrentBox();
    if (auto *box = qobject_cast<TVekbox *>(CurrentControl())) {
        box->Model().SelectAll();
        box->update();
    }
}

void TVekCustomFrameSet::CutSelection()
{
    QObject *current = CurrentControl();
    if (auto *box = qobject_cast<TVekbox *>(current)) {
        Modified = true;
        box->CutToClipboard();
        return;
    }
    auto *control = qobject_cast<TDragCustomControl *>(current);
    if (!control)
        return;
    using Role = TDragCustomControl::ClipRole;
    const Role role = control->ClipboardRole();
    if (role != Role::Object && Wrapper)
        return;
    Modified = true;
    control->CopySelection(Wrapper);
    if (role == Role::Zone) {
        control->DeleteZone();
        return;
    }
    // A page object goes with its character.
    auto *box = qobject_cast<TVekbox *>(control->parentWidget());
    if (box && box->SelectControl(control))
        box->Model().TextAttributes().DeleteSelection();
}

void TVekCustomFrameSet::PasteClipboard()
{
    QObject *current = CurrentControl();
    if (auto *box = qobject_cast<TVekbox *>(current)) {
        Modified = true;
        box->PasteFromClipboard();
        return;
    }
    auto *control = qobject_cast<TDragCustomControl *>(current);
    if (!control || Wrapper || control->ClipboardRole() == TDragCustomControl::ClipRole::Object)
        return;
    Modified = true;
    control->PasteIntoPicture();
}
