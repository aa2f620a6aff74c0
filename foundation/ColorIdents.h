// The class library's named colours: the sixteen basic colours, the system colours (the high bit set over the
// system colour's number) and the two special values, with the table of their identifiers ("clRed").
#pragma once

#include "foundation/Colors.h"

#include <QColor>

#include <optional>
#include <span>
#include <string>
#include <string_view>

constexpr TColor clBlack = RGBColor(0x00, 0x00, 0x00);
constexpr TColor clMaroon = RGBColor(0x80, 0x00, 0x00);
constexpr TColor clGreen = RGBColor(0x00, 0x80, 0x00);
constexpr TColor clOlive = RGBColor(0x80, 0x80, 0x00);
constexpr TColor clNavy = RGBColor(0x00, 0x00, 0x80);
constexpr TColor clPurple = RGBColor(0x80, 0x00, 0x80);
constexpr TColor clTeal = RGBColor(0x00, 0x80, 0x80);
constexpr TColor clGray = RGBColor(0x80, 0x80, 0x80);
constexpr TColor clSilver = RGBColor(0xC0, 0xC0, 0xC0);
constexpr TColor clRed = RGBColor(0xFF, 0x00, 0x00);
constexpr TColor clLime = RGBColor(0x00, 0xFF, 0x00);
constexpr TColor clYellow = RGBColor(0xFF, 0xFF, 0x00);
constexpr TColor clBlue = RGBColor(0x00, 0x00, 0xFF);
constexpr TColor clFuchsia = RGBColor(0xFF, 0x00, 0xFF);
constexpr TColor clAqua = RGBColor(0x00, 0xFF, 0xFF);
constexpr TColor clWhite = RGBColor(0xFF, 0xFF, 0xFF);

// A system colour: the screen's colour for that element, whatever the user's scheme makes it.
constexpr TColor SystemColor(int index)
{
    return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}
constexpr bool IsSystemColor(TColor c)
{
    return c < 0;
}

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

struct TColorIdent {
    TColor Value;
    std::string_view Name;
};

// Every named colour, the basic ones first in the order of the colour combo box.
std::span<const TColorIdent> ColorIdents();
std::optional<std::string_view> ColorToIdent(TColor Color);
// The identifier, or "$" and 8 upper-case hexadecimal digits for a colour without one.
std::string ColorToString(TColor Color);
// The red, green and blue a colour paints with: system colours in the classic scheme every stored document was
// made with, any other value by its low three bytes.
TColor ColorToRGB(TColor Color);
// The colour a widget paints for Color (system colours through ColorToRGB).
QColor ToQColor(TColor Color);
