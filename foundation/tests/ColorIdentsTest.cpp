#include "foundation/ColorIdents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ColorIdents, NamedColoursHaveTheirIdentifiersAndOthersTheirHexadecimalForm)
{
    struct Case {
        TColor color;
        const char *text;
    };
    const Case cases[] = {
        {clBlack, "clBlack"},
        {RGBColor(0x80, 0, 0), "clMaroon"},
        {RGBColor(0xC0, 0xC0, 0xC0), "clSilver"},
        {RGBColor(0xFF, 0, 0xFF), "clFuchsia"},
        {clWhite, "clWhite"},
        {static_cast<TColor>(0x8000000F), "clBtnFace"},
        {static_cast<TColor>(0x80000018), "clInfoBk"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        // Red + green * 256 + blue * 65536, so the blue byte leads the digits.
        {RGBColor(0x12, 0x34, 0x56), "$00563412"},
        {RGBColor(0xFF, 0x80, 0), "$000080FF"},
        {0x02FF0000, "$02FF0000"},
        // A system colour number past the table has no name.
        {static_cast<TColor>(0x80000019), "$80000019"},
        {-1, "$FFFFFFFF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorToString(c.color), c.text) << std::hex << c.color;
}

TEST(ColorIdents, EveryIdentifierNamesOneColourAndStartsWithCl)
{
    std::set<TColor> values;
    for (const TColorIdent &ident : ColorIdents()) {
        EXPECT_EQ(ident.Name.substr(0, 2), "cl") << ident.Name;
        EXPECT_TRUE(values.insert(ident.Value).second) << ident.Name;
        EXPECT_EQ(ColorToIdent(ident.Value), ident.Name);
    }
    EXPECT_EQ(ColorToIdent(RGBColor(1, 2, 3)), std::nullopt);
}

TEST(ColorIdents, SystemColoursPaintInTheClassicScheme)
{
    struct Case {
        TColor color, rgb;
    };
    const Case cases[] = {
        {clBtnFace, RGBColor(0xC0, 0xC0, 0xC0)},
        {clWindow, RGBColor(0xFF, 0xFF, 0xFF)},
        {clWindowText, clBlack},
        {clHighlight, RGBColor(0, 0, 0x80)},
        {clInfoBk, RGBColor(0xFF, 0xFF, 0xE1)},
        // Past the scheme: black rather than a number read as a colour.
        {SystemColor(200), clBlack},
        {clRed, clRed},
        // Palette-relative and special values paint with their low three bytes.
        {0x02123456, 0x123456},
        {clNone, 0xFFFFFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
}
