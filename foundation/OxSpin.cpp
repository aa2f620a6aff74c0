/*
 * Does the arithmetic of an integer spin edit apart from any widget. Text becomes a number through
 * StrToIntStrict, and ValueOf puts MinValue in place of a failed parse. Step moves a value by
 * Increment and sends the result through CheckValue, as TextOf does before it formats, so stepped
 * and shown values keep to the limits. The model's methods read its public fields and change none
 * of them. The remaining functions work out pixel sizes and places from their arguments alone.
 */
#include "foundation/OxSpin.h"

#include <algorithm>
#include <cstdint>
#include <limits>

std::optional<int> StrToIntStrict(std::string_view Text)
{
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        negative = Text[i++] == '-';
    bool hex = false;
    if (i < Text.size() && Text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches an empty text, a lone sign and a bare "$" or "0x", none of which has a digit.
    if (i == Text.size())
        return std::nullopt;
    // Decimal numbers may reach 2^31 only when negative; hexadecimal ones fill all 32 bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
        // Testing after each digit keeps the 64-bit total from wrapping, however long the text is.
        if (value > limit)
            return std::nullopt;
    }
    // The subtraction wraps and the cast keeps the low 32 bits: "-5" becomes 0xFFFFFFFB, which
    // reads as -5, and "$FFFFFFFF" gives -1.
    const auto pattern = static_cast<std::uint32_t>(negative ? 0 - value : value);
    return static_cast<int>(static_cast<std::int32_t>(pattern));
}

int TOxSpinEditModel::CheckValue(int Value) const
{
    // Below the minimum is tested first, which decides for limits given the wrong way round.
    if (MinValue == MaxValue)
        return Value;
    if (Value < MinValue)
        return MinValue;
    if (Value > MaxValue)
        return MaxValue;
    return Value;
}

int TOxSpinEditModel::ValueOf(std::string_view Text) const
{
    return StrToIntStrict(Text).value_or(MinValue);
}

std::string TOxSpinEditModel::TextOf(int Value) const
{
    return std::to_string(CheckValue(Value));
}

bool TOxSpinEditModel::IsValidChar(unsigned char Ch, char DecimalSeparator) const
{
    const bool valid = Ch == '+' || Ch == '-' || (Ch >= '0' && Ch <= '9') ||
                       Ch == static_cast<unsigned char>(DecimalSeparator) || Ch < 32;
    // Backspace lies below 32, so it has to be named; Enter and the other control characters still
    // pass.
    if (!EditorEnabled && (Ch == '\b' || Ch >= 32))
        return false;
    return valid;
}

std::optional<int> TOxSpinEditModel::Step(int Value, int Direction) const
{
    if (ReadOnly)
        return std::nullopt;
    // Worked out in 64 bits, so that 2147483647 plus 1 is cut back to the highest int instead of
    // overflowing.
    const std::int64_t next = static_cast<std::int64_t>(Value) + static_cast<std::int64_t>(Direction) * Increment;
    constexpr std::int64_t lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    return CheckValue(static_cast<int>(next < lowest ? lowest : next > highest ? highest : next));
}

int SpinEditMinHeight(int TextHeight, int SystemTextHeight, int BorderHeight)
{
    // Text 16 high, system text 13 and border 1 give 4 + 16 + 3 = 23.
    return 4 * BorderHeight + TextHeight + std::min(TextHeight, SystemTextHeight) / 4;
}

QRect SpinEditButtonRect(int Width, int Height, int ButtonWidth, bool Ctl3D)
{
    // These are client coordinates: for a 100 by 21 edit and a 15 wide button, x is 81 and the
    // height 17.
    if (Ctl3D)
        return {Width - ButtonWidth - 4, 0, ButtonWidth, Height - 4};
    return {Width - ButtonWidth, 1, ButtonWidth, Height - 3};
}

int SpinEditTextRightMargin(int ButtonWidth)
{
    return ButtonWidth + 2;
}

std::pair<QRect, QRect> SpinButtonHalves(int Width, int Height)
{
    const int upHeight = (Height + 1) / 2;
    return {QRect(0, 0, Width, upHeight), QRect(0, upHeight - 1, Width, Height - upHeight + 1)};
}
