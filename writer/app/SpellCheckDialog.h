// The interactive spelling check of the window's document, opened by id as the Tools menu's spell checks open it:
// from the caret to the end of its page, or every page in turn. The checker shows its dialog
// (foundation/OxSpellerDialogView) at each word it does not know and says when the check is complete.
#pragma once

#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

namespace writerapp {

struct TSpellCheckRequest {
    bool AllPages = false;
};

struct SpellCheckDialog : DialogTag<TSpellCheckRequest, void, "spelling.check"> {};

void RegisterSpellCheckDialog(TDialogFactory &factory);

} // namespace writerapp
