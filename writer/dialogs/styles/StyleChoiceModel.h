// The style-choice question asked when the chosen style is the caret paragraph's own but the selection looks
// different: redefine the style from the selection (1) or reformat the selection (3); 2 is Cancel. Widget-free.
#pragma once

#include <string>

namespace styles {

class TFstileRifModel {
public:
    static constexpr int kModify = 1, kCancel = 2, kReformat = 3;
    static constexpr const char *kCaption = "Style";

    std::string Label1; // "Style " and the style name in double quotes
    int CodePage = 1252; // the code page of the book the name is in
    bool ModifyChecked = false;
    bool ReformatChecked = false;
    int Result = kCancel;

    void SetStyleName(const std::string &name) { Label1 = "Style \"" + name + "\""; }
    void Ok() { Result = ModifyChecked ? kModify : kReformat; }
    void Cancel() { Result = kCancel; }
};

} // namespace styles
