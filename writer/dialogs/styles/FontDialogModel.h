// The font dialog's logic: the font of the selected text shown as face, style, size, underline, strikeout and
// colour; the face and the size typed or picked in their lists; the sample drawn from what is valid so far; and
// OK, which checks the face and the size before the font is taken. Widget-free; the window is TFfont
// (FontDialogView.h).
#pragma once

#include "foundation/Fontcomb.h"
#include "foundation/u3MyFont.h"

#include <array>
#include <string>
#include <vector>

namespace styles {

class TFfontModel {
public:
    // The size box of the format tool bar takes the same range.
    static constexpr int kMinSize = 1, kMaxSize = 1638;
    static constexpr const char *kCaption = "Font";
    static constexpr const char *kSampleText = "AaBbYyZz";
    static constexpr const char *kNoSuchFont = "There is no font of that name. Choose one of the list of fonts.";
    static constexpr const char *kBadSize = "The size must be a whole number from 1 to 1638.";
    // Bold and italic as the style list offers them, in this order.
    static const std::array<const char *, 4> StyleNames;
    static const std::vector<int> &SizeList();

    explicit TFfontModel(const TScreenFonts &fonts = SystemScreenFonts());

    // The dialog shows Start; after Ok, Font is the font chosen (its vertical position is Start's).
    void Show(const TMyFont &start);
    TMyFont Font;

    // ---- the fields as the user leaves them
    std::string NameText, SizeText;
    int StyleIndex = 0;
    bool Underline = false, StrikeOut = false;
    TColor Color = 0;

    const std::vector<std::string> &Names() const { return names_.Items(); }
    // The row of the face list that the typed name picks: the face of that name in any letter case, else the
    // first that begins with it; -1 for none.
    int NameRow() const;
    // The row of the size list of the typed size; -1 for none.
    int SizeRow() const;
    void ChooseName(int row);
    void ChooseSize(int row);

    // The font the sample shows: the fields that hold a valid value, the starting font's for the others.
    TMyFont Sample() const;

    enum TField { NoField, NameField, SizeField };
    // Takes the fields into Font; False after a message naming what is wrong (Invalid: the field to correct).
    bool Ok();
    TField Invalid = NoField;

private:
    // The face the name field names (the list's spelling, or the starting face kept as it was); empty when none.
    std::string chosenName() const;
    // The typed size when it is a whole number within the range; 0 otherwise.
    int chosenSize() const;
    TFontStyles chosenStyle() const;

    TFFontList names_;
    TMyFont start_;
};

} // namespace styles
