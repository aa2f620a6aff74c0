// The integer spin edit without its widgets: which characters it takes, how its text reads as a value, the
// clamping and stepping of the value, and where the edit puts its up-and-down button and the button its halves.
#pragma once

#include <QRect>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The class library's StrToInt: blanks before an optional sign, then decimal digits, or hexadecimal ones after "$"
// or "0x", and nothing after them; nothing when the text is not such a number or leaves the 32-bit range
// (hexadecimal numbers take their 32-bit pattern).
std::optional<int> StrToIntStrict(std::string_view Text);

class TOxSpinEditModel {
public:
    int MinValue = 0;
    int MaxValue = 0;
    int Increment = 1;
    // False: nothing can be typed, and the clipboard neither fills nor empties the field.
    bool EditorEnabled = true;
    bool ReadOnly = false;

    // The value unchanged when both limits are equal (no limits), else clamped to them.
    int CheckValue(int Value) const;
    // The value a text stands for; MinValue when it is not a number.
    int ValueOf(std::string_view Text) const;
    // The text the field shows for a value: the decimal form of the clamped value.
    std::string TextOf(int Value) const;
    // Signs, digits, the decimal separator and control characters; with the editor disabled, backspace and every
    // character from the blank up are refused.
    bool IsValidChar(unsigned char Ch, char DecimalSeparator = '.') const;
    // The value a button press makes of Value (Direction +1 up, -1 down), kept to the limits and to the integer
    // range; nothing when the field is read-only, which only beeps.
    std::optional<int> Step(int Value, int Direction) const;
    // Clipboard cuts and pastes change the text only where typing could.
    bool ClipboardEdits() const { return EditorEnabled && !ReadOnly; }
};

// The least height of a spin edit: four border lines, the text and a quarter of the smaller of its text height
// and the system font's.
int SpinEditMinHeight(int TextHeight, int SystemTextHeight, int BorderHeight = 1);
// The button's place in the edit's client area: along its right edge, the client's full height when the edit has
// a 3D frame.
QRect SpinEditButtonRect(int Width, int Height, int ButtonWidth, bool Ctl3D);
// How far the text stays from the right edge so that the button does not cover it.
int SpinEditTextRightMargin(int ButtonWidth);

// The spin button is at least this wide.
constexpr int SpinButtonMinWidth = 15;
// The up half on top, the down half below it, the two sharing one line.
std::pair<QRect, QRect> SpinButtonHalves(int Width, int Height);
