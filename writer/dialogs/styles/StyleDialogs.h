// The style and font dialogs by id, as the Format menu, the style box and the format tool bar open them.
#pragma once

#include "foundation/u3MyFont.h"
#include "platform/DialogTag.h"

#include <optional>
#include <string>

class TDialogFactory;
class TVekoggetto;

// The font dialog on the selection's font: the font chosen, nothing when cancelled.
struct FontDialog : DialogTag<TMyFont, std::optional<TMyFont>, "styles.font"> {};

// The styles dialog: mode 0 all styles, 1 modify StyleToEdit (Prototype built from the selection, or nil), 2 create
// the style Prototype names. Ok after OK, EditedName then the name of the style edited.
struct StylesRequest {
    int Mode = 0;
    TVekoggetto *StyleToEdit = nullptr;
    TVekoggetto *Prototype = nullptr;
};
struct StylesAnswer {
    bool Ok = false;
    std::string EditedName;
};
struct StylesDialog : DialogTag<StylesRequest, StylesAnswer, "styles.styles"> {};

// The choice between redefining a style and reformatting the selection, on the style's name: 1 redefine,
// 3 reformat, else cancel.
struct StyleChoiceDialog : DialogTag<std::string, int, "styles.style-choice"> {};

void RegisterStyleDialogs(TDialogFactory &factory);
