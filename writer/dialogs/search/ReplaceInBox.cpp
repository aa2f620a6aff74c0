/*
 * Replaces the selection in the current box, doing nothing without a frame set, a writable
 * document or a box model.
 */
#include "writer/dialogs/search/ReplaceInBox.h"

#include "frames/uVekCornice.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekbox.h"
#include "edit/uVekTextEdit.h"

void TReplaceInBox::ReplaceSelection(const std::string &with)
{
    if (!frameSet_ || frameSet_->ReadOnly())
        return;
    if (TVekboxModel *box = BoxModelOf(frameSet_->CurrentBox()))
        TVekTextEditor(*box).ReplaceSelection(with);
}
