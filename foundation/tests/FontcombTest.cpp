// The logic of the font and colour combo boxes: colour names, the font list with a fixed set of fonts, the colour
// list and where items are drawn.
#include "foundation/Fontcomb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Fonts a test sets as it likes; the faces it lists in `trueType` are TrueType.
class FakeFonts : public TScreenFonts {
public:
    // Tests change this between calls to stand for fonts being installed or removed. `FontNames`
    // returns a copy, so the list sees a change only at its next reload.
    std::vector<std::string> names;
    std::set<std::string> trueType;
    // Mutable because the const override below counts its calls here. The tests read it to tell a
    // fresh test of the face from a remembered answer.
    mutable int faceTests = 0;

    std::vector<std::string> FontNames() const override { return names; }
    bool IsTrueTypeFace(const std::string &Name) const override
    {
        ++faceTests;
        // The lookup is exact in case, so a face must be spelled here as it is in `names`; "arial
        // black" is lower case in both.
        return trueType.count(Name) > 0;
    }
};

// Gives each test its own fonts, list and counters, so handlers or fonts changed in one test don't
// reach the next. The list is not created here: a test calls `CreateWnd`, or sets a name, when it
// wants items.
class FontList : public ::testing::Test {
protected:
    FakeFonts fonts;
    // Takes `fonts` at construction, so `fonts` has to stay declared above it: members are built
    // in declaration order and destroyed in reverse.
    TFFontList list{fonts};
    int changes = 0;
    int clicks = 0;

    void SetUp() override
    {
        // The names are out of order and mixed in case on purpose. Sorted, they stand at 0 Arial,
        // 1 arial black, 2 Courier New, 3 MS Sans Serif, 4 Times New Roman and 5 the accented one,
        // and the indexes in the tests below rely on that. The accented letters are single bytes,
        // and each escape ends properly because the letter after it is no hexadecimal digit.
        fonts.names = {"Times New Roman", "arial black", "Arial", "Courier New", "MS Sans Serif", "\xC9l\xE9gante"};
        fonts.trueType = {"Arial", "Times New Roman", "Courier New", "arial black"};
        list.OnChange = [this] { ++changes; };
        list.OnClick = [this] { ++clicks; };
    }
};

} // namespace

TEST(ColorName, BasicColoursLoseTheirPrefixOthersKeepTheirHexadecimalForm)
{
    struct Case {
        TColor color;
        const char *name;
    };
    // The prefix goes from any colour that has an identifier, not just the sixteen basic ones: a
    // system colour and `clNone` are here to show it.
    const Case cases[] = {
        {clBlack, "Black"},
        {clMaroon, "Maroon"},
        {clGreen, "Green"},
        {clOlive, "Olive"},
        {clNavy, "Navy"},
        {clPurple, "Purple"},
        {clTeal, "Teal"},
        {clGray, "Gray"},
        {clSilver, "Silver"},
        {clRed, "Red"},
        {clLime, "Lime"},
        {clYellow, "Yellow"},
        {clBlue, "Blue"},
        {clFuchsia, "Fuchsia"},
        {clAqua, "Aqua"},
        {clWhite, "White"},
        {clBtnFace, "BtnFace"},
        {cl3DDkShadow, "3DDkShadow"},
        {clNone, "None"},
        // Cutting two characters off "$00563412" would show a different-looking number without its "$".
        {RGBColor(0x12, 0x34, 0x56), "$00563412"},
        {RGBColor(0x12, 0x34, 0xF6), "$00F63412"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorName(c.color), c.name) << std::hex << c.color;
}

TEST(ItemPlaces, HeightsAndPlacesFollowTheFontAndTheItem)
{
    struct HeightCase {
        int fontHeight, font, color;
    };
    // The glyph keeps font items at 11 at least, the floor of 9 the colour items.
    const HeightCase heights[] = {{4, 11, 9}, {8, 11, 9}, {9, 11, 10}, {10, 11, 11}, {13, 14, 14}, {20, 21, 21}};
    // Both heights are the font height plus one unless a floor is higher. A height of 13 gives 14
    // for both; 8 gives 9 for a colour item but is raised to 11 for a font item.
    for (const HeightCase &c : heights) {
        EXPECT_EQ(FontItemHeight(c.fontHeight), c.font) << c.fontHeight;
        EXPECT_EQ(ColorItemHeight(c.fontHeight), c.color) << c.fontHeight;
    }
    EXPECT_EQ(FontItemHeight(5, 0), 9) << "no glyph";

    // `QRect::right()` and `bottom()` would return 159 and 55 here, one less than the exclusive
    // edges the expected places are worked out from.
    const QRect item(10, 40, 150, 16); // left 10, top 40, right 160, bottom 56 (exclusive)
    EXPECT_EQ(FontGlyphPos(item), QPoint(12, 42)) << "(40 + 56 - 12) / 2";
    // (0 + 15 - 12) / 2 is 1 in whole numbers, which leaves one row above the glyph and two below.
    EXPECT_EQ(FontGlyphPos(QRect(0, 0, 100, 15)), QPoint(2, 1)) << "the odd pixel goes below";
    EXPECT_EQ(FontTextLeft(item, false), 36) << "10 + 20 + 6";
    EXPECT_EQ(FontTextLeft(item, true), 10);
    // A `QRect` made from two points includes both corners. The exclusive edges are therefore 34,
    // which is 10 + 24, and 54, two above the item's bottom of 56.
    EXPECT_EQ(ColorSwatchRect(item, true), QRect(QPoint(12, 42), QPoint(33, 53))) << "left + 2 to left + 24";
    EXPECT_EQ(ColorSwatchRect(item, false), QRect(QPoint(12, 42), QPoint(156, 53))) << "to right - 3";
    // 10 + 28, four pixels past the fixed swatch's exclusive right edge of 34.
    EXPECT_EQ(ColorNameLeft(item), 38);
}

TEST_F(FontList, NothingIsListedBeforeTheControlExists)
{
    list.Reload("Arial");
    EXPECT_TRUE(list.Items().empty());
    list.ReloadKeepingName();
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(changes, 0);
    list.CreateWnd();
    EXPECT_EQ(list.Items().size(), fonts.names.size());
}

TEST_F(FontList, TheListIsSortedWithoutRegardToCase)
{
    fonts.names.emplace_back("ARIAL"); // the same face under another case is listed once
    list.CreateWnd();
    // A sort by plain character codes would put "arial black" after "Times New Roman", since small
    // letters follow capitals. Seven names go in and six come out, with "Arial" keeping the
    // spelling that was listed first.
    const std::vector<std::string> expected = {"Arial",         "arial black",     "Courier New",
                                               "MS Sans Serif", "Times New Roman", "\xC9l\xE9gante"};
    EXPECT_EQ(list.Items(), expected);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.FontName(), "");
}

TEST_F(FontList, SettingTheNameSelectsTheItemOfThatNameInAnyCase)
{
    struct Case {
        std::string value;
        int index;
        std::string text;
    };
    // A match takes the list's spelling. Without one the text stays exactly as given with nothing
    // selected; the trailing space in "Arial " is not trimmed, so it matches nothing.
    const Case cases[] = {
        {"arial", 0, "Arial"},
        {"ARIAL BLACK", 1, "arial black"},
        {"courier new", 2, "Courier New"},
        {"\xE9L\xC9GANTE", 5, "\xC9l\xE9gante"}, // accented letters fold too
        {"Arial ", -1, "Arial "},
        {"No Such Font", -1, "No Such Font"},
        {"", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        list.SetFontName("Times New Roman");
        // Read after the reset to "Times New Roman", which may fire `OnChange` itself. No case
        // uses that name, so each one must add exactly one change.
        const int before = changes;
        list.SetFontName(c.value);
        EXPECT_EQ(list.ItemIndex(), c.index);
        EXPECT_EQ(list.FontName(), c.text);
        EXPECT_EQ(changes, before + 1);
    }
}

TEST_F(FontList, SettingTheNameCreatesTheListAndFiresOnlyWhenTheTextDiffers)
{
    list.SetFontName("courier new");
    EXPECT_TRUE(list.HandleAllocated());
    EXPECT_EQ(list.FontName(), "Courier New");
    EXPECT_EQ(changes, 1);
    list.SetFontName("Courier New");
    EXPECT_EQ(changes, 1) << "the text is that name already";
    list.SetFontName("courier new");
    EXPECT_EQ(changes, 2) << "the text differs in case, so the item is selected again";
    EXPECT_EQ(list.FontName(), "Courier New");
}

TEST_F(FontList, ReloadingIsSilentAndKeepsTheName)
{
    list.CreateWnd();
    list.SetFontName("arial");
    ASSERT_EQ(changes, 1);

    fonts.names.emplace_back("Zapf");
    list.ReloadKeepingName();
    EXPECT_EQ(changes, 1) << "no OnChange while reloading";
    EXPECT_FALSE(list.Reloading());
    EXPECT_EQ(list.Items().size(), 7u);
    EXPECT_EQ(list.FontName(), "Arial");
    EXPECT_EQ(list.ItemIndex(), 0);

    // A reload to another name, in another case, is silent too.
    list.Reload("zapf");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.FontName(), "Zapf");
    // "Zapf" sorts after "Times New Roman" at 4 and before the accented name, which moves to 6.
    EXPECT_EQ(list.ItemIndex(), 5);

    // The font went away: nothing is selected and the name stays.
    fonts.names.pop_back();
    list.ReloadKeepingName();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.FontName(), "Zapf");

    // A user's choice afterwards fires OnClick, then OnChange.
    std::vector<std::string> order;
    // These replace the fixture's counters. Both handlers record the name they see, which shows
    // that the new text is in place before either is called.
    list.OnClick = [&] { order.emplace_back("click " + list.FontName()); };
    list.OnChange = [&] { order.emplace_back("change " + list.FontName()); };
    list.ChooseItem(2);
    EXPECT_EQ(order, (std::vector<std::string>{"click Courier New", "change Courier New"}));
    EXPECT_EQ(list.ItemIndex(), 2);
}

TEST_F(FontList, AChoiceOutsideTheListIsIgnored)
{
    list.SetFontName("Arial");
    const int before = changes;
    list.ChooseItem(-1);
    // Six fonts have indexes 0 to 5, so 6 is the first one past the end.
    list.ChooseItem(6);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list.FontName(), "Arial");
}

TEST_F(FontList, TheTrueTypeTestIsKeptAsTheItemsObject)
{
    list.CreateWnd();
    // Zero stands both for a face not tested yet and for one found not to be TrueType, so a zero
    // here can't be read as an answer.
    EXPECT_EQ(list.ItemObject(0), 0) << "not asked yet";
    EXPECT_TRUE(list.IsTrueType(0));
    EXPECT_EQ(list.ItemObject(0), 1);
    EXPECT_FALSE(list.IsTrueType(3)); // MS Sans Serif
    EXPECT_EQ(list.ItemObject(3), 0);

    // Every call tests the face again and keeps the new answer.
    fonts.trueType.erase("Arial");
    const int before = fonts.faceTests;
    EXPECT_FALSE(list.IsTrueType(0));
    EXPECT_EQ(fonts.faceTests, before + 1);
    EXPECT_EQ(list.ItemObject(0), 0);

    EXPECT_FALSE(list.IsTrueType(-1));
    EXPECT_FALSE(list.IsTrueType(6));
    EXPECT_EQ(list.ItemObject(6), 0);
}

TEST_F(FontList, OptionsReloadTheListWithoutFilteringIt)
{
    list.SetFontName("Arial");
    fonts.names.emplace_back("Zapf");
    list.SetTrueTypeOnly(true);
    EXPECT_TRUE(list.TrueTypeOnly());
    EXPECT_EQ(list.Options(), foTrueTypeOnly);
    EXPECT_EQ(list.Items().size(), 7u) << "reloaded, every font still listed";

    fonts.names.emplace_back("Zapf Dingbats");
    list.SetTrueTypeOnly(true);
    // "Zapf Dingbats" was added just before, so a reload would have made this 8.
    EXPECT_EQ(list.Items().size(), 7u) << "no change, no reload";

    list.SetOptions(foTrueTypeOnly | foFixedPitchOnly);
    EXPECT_EQ(list.Items().size(), 8u);
    list.SetTrueTypeOnly(false);
    EXPECT_EQ(list.Options(), foFixedPitchOnly);
    EXPECT_EQ(list.FontName(), "Arial");
    EXPECT_EQ(changes, 1) << "only the first setting of the name";
}

TEST(ColorList, TheItemsAreTheBasicColoursAndCustom)
{
    TFColorList list;
    EXPECT_TRUE(list.Items().empty());
    EXPECT_EQ(list.ColorValue(), clBlack);
    EXPECT_TRUE(list.DisplayNames());
    list.CreateWnd();
    // White stands twice, at 15 and as the starting colour of "Custom" at 16. A search by colour
    // has to reach 15 first.
    const TColor colors[] = {clBlack, clMaroon, clGreen,  clOlive, clNavy,    clPurple, clTeal,  clGray, clSilver,
                             clRed,   clLime,   clYellow, clBlue,  clFuchsia, clAqua,   clWhite, clWhite};
    const char *names[] = {"Black", "Maroon", "Green",  "Olive", "Navy",    "Purple", "Teal",  "Gray",  "Silver",
                           "Red",   "Lime",   "Yellow", "Blue",  "Fuchsia", "Aqua",   "White", "Custom"};
    ASSERT_EQ(list.Items().size(), 17u);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(list.Items()[i].Name, names[i]);
        EXPECT_EQ(list.Items()[i].Color, colors[i]) << names[i];
    }
    EXPECT_EQ(list.ItemIndex(), 0) << "black is chosen when the control is made";
}

TEST(ColorList, SettingAColourSelectsItsItemOrCustom)
{
    struct Case {
        TColor value;
        int index;
        TColor custom; // the colour of "Custom" afterwards
    };
    const Case cases[] = {
        {clRed, 9, clWhite},
        {clWhite, 15, clWhite}, // white is "White", not "Custom"
        {RGBColor(0x12, 0x34, 0x56), 16, RGBColor(0x12, 0x34, 0x56)},
        {clNavy, 4, RGBColor(0x12, 0x34, 0x56)}, // "Custom" keeps the last custom colour
        {RGBColor(0x12, 0x34, 0x56), 16, RGBColor(0x12, 0x34, 0x56)},
        {clBtnFace, 16, clBtnFace},
        {clWhite, 15, clBtnFace},
    };
    TFColorList list;
    list.CreateWnd();
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    // The cases share one list and depend on their order: each starts from the colour and the
    // "Custom" entry the one before left. Each value also differs from the one before it, starting
    // from black, which gives the seven changes counted below.
    for (const Case &c : cases) {
        SCOPED_TRACE(ColorToString(c.value));
        list.SetColorValue(c.value);
        EXPECT_EQ(list.ItemIndex(), c.index);
        EXPECT_EQ(list.ColorValue(), c.value);
        EXPECT_EQ(list.Items()[TFColorList::CustomIndex].Color, c.custom);
    }
    EXPECT_EQ(changes, 7);
    list.SetColorValue(clWhite);
    EXPECT_EQ(changes, 7) << "the colour it has already";
}

TEST(ColorList, AColourSetBeforeTheControlExistsIsChosenWhenItIsMade)
{
    TFColorList list;
    list.SetColorValue(RGBColor(1, 2, 3));
    // Without the control there are no items to select, so only the value is kept until
    // `CreateWnd` looks for its item.
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.ColorValue(), RGBColor(1, 2, 3));
    list.CreateWnd();
    EXPECT_EQ(list.ItemIndex(), TFColorList::CustomIndex);
    EXPECT_EQ(list.Items()[TFColorList::CustomIndex].Color, RGBColor(1, 2, 3));
}

TEST(ColorList, ChoosingCustomAsksForTheColourBeforeItIsTaken)
{
    struct Case {
        const char *what;
        bool answer;  // the handler sets a colour
        int index;    // selected afterwards
        TColor color; // ColorValue afterwards
    };
    const TColor chosen = RGBColor(0x10, 0x20, 0x30);
    const Case cases[] = {
        {"a colour chosen", true, TFColorList::CustomIndex, chosen},
        // Nothing chosen: "Custom" still holds white, which is the white item's colour.
        {"cancelled", false, 15, clWhite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFColorList list;
        list.CreateWnd();
        // Set before the handlers are attached, so it leaves nothing in `order`. Red differs from
        // both results, so either way the choice has to show as a change.
        list.SetColorValue(clRed);
        std::vector<std::string> order;
        list.OnCustomColor = [&] {
            order.emplace_back("custom " + ColorToString(list.ColorValue()));
            if (c.answer)
                list.SetColorValue(chosen);
        };
        list.OnChange = [&] { order.emplace_back("change " + ColorToString(list.ColorValue())); };
        list.OnClick = [&] { order.emplace_back("click"); };
        list.ChooseItem(TFColorList::CustomIndex);
        // Stops the test here if a call is absent, because `order[1]` below would otherwise read
        // past the end. The exact count further down catches extra calls: a colour set inside the
        // handler and then taken from "Custom" must still give one `OnChange`.
        ASSERT_GE(order.size(), 3u);
        EXPECT_EQ(order.front(), "custom clRed") << "asked while the old colour is still the value";
        EXPECT_EQ(order[1], "change " + ColorToString(c.color));
        // The click comes after the change here, the reverse of the font list, where `OnClick`
        // comes first.
        EXPECT_EQ(order.back(), "click");
        EXPECT_EQ(order.size(), 3u);
        EXPECT_EQ(list.ItemIndex(), c.index);
        EXPECT_EQ(list.ColorValue(), c.color);
    }
}

TEST(ColorList, ChoosingABasicColourTakesItWithoutAsking)
{
    TFColorList list;
    list.CreateWnd();
    int custom = 0, changes = 0;
    list.OnCustomColor = [&] { ++custom; };
    list.OnChange = [&] { ++changes; };
    list.ChooseItem(12);
    EXPECT_EQ(list.ColorValue(), clBlue);
    EXPECT_EQ(changes, 1);
    list.ChooseItem(12);
    EXPECT_EQ(changes, 1) << "the same colour again";
    EXPECT_EQ(custom, 0);
    // "Custom" at 16 is the last item, so 17 and -1 both fall outside and blue stays selected.
    list.ChooseItem(17);
    list.ChooseItem(-1);
    EXPECT_EQ(list.ItemIndex(), 12);
}
