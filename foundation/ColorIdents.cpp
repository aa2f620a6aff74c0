/*
 * Translates colour values into their identifiers and into the red, green and blue they paint
 * with. ColorToString tries the identifier table first and falls back to hexadecimal digits, while
 * ToQColor resolves a value through ColorToRGB before splitting it. Both tables are constants, so
 * the functions share no state that changes.
 */
#include "foundation/ColorIdents.h"

#include "platform/DelphiMath.h"

#include <array>

namespace {

// The order of the entries matters: ColorToIdent takes the first match, and a caller may cut a
// leading run off the span, as TFColorList::BuildList does.
constexpr std::array<TColorIdent, 43> kIdents{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

// The classic scheme, indexed by system colour number.
constexpr std::array<TColor, 25> kClassicScheme{
    RGBColor(0xC0, 0xC0, 0xC0), // scroll bar
    RGBColor(0x00, 0x80, 0x80), // desktop
    RGBColor(0x00, 0x00, 0x80), // active caption
    RGBColor(0x80, 0x80, 0x80), // inactive caption
    RGBColor(0xC0, 0xC0, 0xC0), // menu
    RGBColor(0xFF, 0xFF, 0xFF), // window
    RGBColor(0x00, 0x00, 0x00), // window frame
    RGBColor(0x00, 0x00, 0x00), // menu text
    RGBColor(0x00, 0x00, 0x00), // window text
    RGBColor(0xFF, 0xFF, 0xFF), // caption text
    RGBColor(0xC0, 0xC0, 0xC0), // active border
    RGBColor(0xC0, 0xC0, 0xC0), // inactive border
    RGBColor(0x80, 0x80, 0x80), // application work space
    RGBColor(0x00, 0x00, 0x80), // highlight
    RGBColor(0xFF, 0xFF, 0xFF), // highlighted text
    RGBColor(0xC0, 0xC0, 0xC0), // button face
    RGBColor(0x80, 0x80, 0x80), // button shadow
    RGBColor(0x80, 0x80, 0x80), // grey text
    RGBColor(0x00, 0x00, 0x00), // button text
    RGBColor(0xC0, 0xC0, 0xC0), // inactive caption text
    RGBColor(0xFF, 0xFF, 0xFF), // button highlight
    RGBColor(0x00, 0x00, 0x00), // 3D dark shadow
    RGBColor(0xDF, 0xDF, 0xDF), // 3D light
    RGBColor(0x00, 0x00, 0x00), // tooltip text
    RGBColor(0xFF, 0xFF, 0xE1), // tooltip background
};

} // namespace

std::span<const TColorIdent> ColorIdents()
{
    return kIdents;
}

// Compares the stored value, not the painted colour: clWindow gives "clWindow" although it paints
// white. The view returned points at a string literal, so it stays valid.
std::optional<std::string_view> ColorToIdent(TColor Color)
{
    for (const TColorIdent &ident : kIdents)
        if (ident.Value == Color)
            return ident.Name;
    return std::nullopt;
}

std::string ColorToString(TColor Color)
{
    if (auto ident = ColorToIdent(Color))
        return std::string(*ident);
    // The digits run from the high byte down, so blue comes before red: RGBColor(0x12, 0x34, 0x56)
    // gives "$00563412".
    return "$" + plat::IntToHex(static_cast<std::uint32_t>(Color), 8);
}

TColor ColorToRGB(TColor Color)
{
    if (IsSystemColor(Color)) {
        // Only the low byte is the index: clBtnFace, 0x8000000F, gives 15 and so 0xC0C0C0. Numbers
        // from 25 up lie past the table and paint black.
        const unsigned index = static_cast<std::uint32_t>(Color) & 0xFFu;
        return index < kClassicScheme.size() ? kClassicScheme[index] : clBlack;
    }
    // The special values are cut the same way: clNone, 0x1FFFFFFF, becomes white and clDefault,
    // 0x20000000, becomes black.
    return static_cast<TColor>(static_cast<std::uint32_t>(Color) & 0xFFFFFFu);
}

QColor ToQColor(TColor Color)
{
    // Must come before the split: clWindow is 0x80000005, whose own low bytes would read as red 5,
    // green 0, blue 0.
    const TColor rgb = ColorToRGB(Color);
    return {static_cast<int>(RedOf(rgb)), static_cast<int>(GreenOf(rgb)), static_cast<int>(BlueOf(rgb))};
}
