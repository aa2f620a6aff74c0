// The rules of the spin edit: reading its text, clamping, stepping, the characters it takes and its layout.
#include "foundation/OxSpin.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

// Runs the spin edit's parser, its model and its layout functions through tables of fixed cases,
// with no widget on screen. StrToIntStrict either reads a text whole or returns nothing, and the
// model's ValueOf builds on that kind of reading by falling back to MinValue. The model tests set
// public fields such as the limits and flags first, then compare what one call returns. The layout
// tests pass plain sizes to free functions and compare rectangles worked out by hand. The checks
// inside the loops are EXPECTs, so a failing row is reported with its inputs and the remaining
// rows still run.
TEST(StrToIntStrict, ReadsWhatTheClassLibraryReads)
{
    struct Case {
        const char *text;
        std::optional<int> value;
    };
    // Hexadecimal digits fill the 32 bits of an int, so $FFFFFFFF is -1 and a ninth digit in
    // $100000000 is refused. A minus applies to hexadecimal too: -$10 is -16. Leading blanks are
    // skipped, but a trailing blank or a leading tab makes the whole text fail.
    const Case cases[] = {
        {"0", 0},
        {"25", 25},
        {"-7", -7},
        {"+7", 7},
        {"   12", 12},
        {"007", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"1,000", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"\t12", std::nullopt},
        {"--1", std::nullopt},
    };
    // The quotes make rows that hold only blanks, or nothing, visible in a failure message.
    for (const Case &c : cases)
        EXPECT_EQ(StrToIntStrict(c.text), c.value) << '"' << c.text << '"';
}

TEST(SpinEditModel, ValuesAreClampedUnlessBothLimitsAreEqual)
{
    struct Case {
        int min, max, value, checked;
    };
    // Any equal pair turns clamping off, not just 0 and 0: with 5 and 5 the value 99 stays 99.
    // With limits 10 and 1, the value 5 is below 10 and becomes 10, while 20 passes that test and
    // is then cut to 1.
    const Case cases[] = {
        {1, 10, 25, 10},
        {1, 10, 0, 1},
        {1, 10, 1, 1},
        {1, 10, 10, 10},
        {1, 10, -5, 1},
        {0, 0, 25, 25},
        {0, 0, -25, -25},
        {5, 5, 99, 99},
        {0, 0, INT_MAX, INT_MAX},
        // Limits the wrong way round: the minimum is tested first.
        {10, 1, 5, 10},
        {10, 1, 20, 1},
        {10, 1, 0, 10},
    };
    for (const Case &c : cases) {
        TOxSpinEditModel m;
        m.MinValue = c.min;
        m.MaxValue = c.max;
        EXPECT_EQ(m.CheckValue(c.value), c.checked) << c.min << ".." << c.max << " " << c.value;
        // TextOf clamps as well, so within 1..10 the value 25 is written as "10".
        EXPECT_EQ(m.TextOf(c.value), std::to_string(c.checked));
    }
}

TEST(SpinEditModel, TextThatIsNoNumberReadsAsTheMinimum)
{
    struct Case {
        const char *text;
        int value;
    };
    // Reading does not clamp: leaving the field does.
    const Case cases[] = {{"25", 25}, {"-3", -3}, {"abc", 1}, {"", 1}, {"1.5", 1}, {"seven", 1}, {"0", 0}};
    TOxSpinEditModel m;
    // A minimum of 1 keeps the fallback apart from a real zero: "abc" gives 1, but "0" gives 0
    // although it lies below the limit.
    m.MinValue = 1;
    m.MaxValue = 10;
    for (const Case &c : cases)
        EXPECT_EQ(m.ValueOf(c.text), c.value) << '"' << c.text << '"';
}

TEST(SpinEditModel, OnlyTheCharactersOfANumberAreTaken)
{
    struct Case {
        // Unsigned, so that 0xE9 stays 233 where a plain char would be negative and could pass for
        // a control character.
        unsigned char ch;
        bool editor, valid;
    };
    const Case cases[] = {
        {'0', true, true},
        {'9', true, true},
        {'+', true, true},
        {'-', true, true},
        {'.', true, true},
        {',', true, false},
        {'a', true, false},
        {' ', true, false},
        {'e', true, false},
        {0xE9, true, false},
        {'\b', true, true},
        {'\r', true, true},
        {0x16, true, true},
        {0x7F, true, false},
        // A closed editor takes only control characters, backspace excepted.
        {'5', false, false},
        {'-', false, false},
        {'.', false, false},
        {'\b', false, false},
        {'\r', false, true},
        {0x1B, false, true},
        {0x03, false, true},
        {0x7F, false, false},
    };
    for (const Case &c : cases) {
        TOxSpinEditModel m;
        m.EditorEnabled = c.editor;
        // The code is printed as a number because several of the characters are unprintable.
        EXPECT_EQ(m.IsValidChar(c.ch), c.valid) << int(c.ch) << (c.editor ? "" : " closed");
    }
    // The second argument is the decimal separator. With a comma there, the comma is taken and the
    // point refused, the reverse of the table above, which relies on the default.
    TOxSpinEditModel m;
    EXPECT_TRUE(m.IsValidChar(',', ','));
    EXPECT_FALSE(m.IsValidChar('.', ','));
}

TEST(SpinEditModel, StepsStayInTheLimitsAndTheIntegerRange)
{
    struct Case {
        int min, max, increment, value, direction;
        // Empty means that the step was refused, which differs from a step that ends where it
        // began, such as 10 staying 10 at the upper limit.
        std::optional<int> result;
        bool readOnly = false;
    };
    // The sum is clamped after the step: 8 + 4 = 12 becomes 10. A negative increment turns the
    // direction round, so 5 goes to 3 on a step up by -2. At the ends of the int range the value
    // stays put instead of wrapping, even with no limits set.
    const Case cases[] = {
        {0, 0, 1, 5, +1, 6},
        {0, 0, 1, 5, -1, 4},
        {0, 0, 5, 5, -1, 0},
        {1, 10, 1, 10, +1, 10},
        {1, 10, 4, 8, +1, 10},
        {1, 10, 1, 1, -1, 1},
        // Text outside the limits steps from where it stands and lands inside them.
        {1, 10, 1, 25, +1, 10},
        {0, 0, -2, 5, +1, 3},
        {0, 0, 1, INT_MAX, +1, INT_MAX},
        {0, 0, 1, INT_MIN, -1, INT_MIN},
        {0, 0, INT_MAX, INT_MAX, +1, INT_MAX},
        {0, 0, INT_MIN, INT_MIN, +1, INT_MIN},
        {0, 0, 1, 5, +1, std::nullopt, true},
    };
    for (const Case &c : cases) {
        TOxSpinEditModel m;
        m.MinValue = c.min;
        m.MaxValue = c.max;
        m.Increment = c.increment;
        m.ReadOnly = c.readOnly;
        EXPECT_EQ(m.Step(c.value, c.direction), c.result)
            << c.min << ".." << c.max << " by " << c.increment << " from " << c.value << " dir " << c.direction;
    }
}

TEST(SpinEditModel, TheClipboardEditsOnlyWhereTypingCould)
{
    TOxSpinEditModel m;
    EXPECT_TRUE(m.ClipboardEdits());
    m.ReadOnly = true;
    EXPECT_FALSE(m.ClipboardEdits());
    // Editing is allowed again first, so that the next check depends on EditorEnabled alone.
    m.ReadOnly = false;
    m.EditorEnabled = false;
    EXPECT_FALSE(m.ClipboardEdits());
}

TEST(SpinLayout, TheEditKeepsRoomForItsButton)
{
    struct HeightCase {
        int text, system, border, min;
    };
    // The rows fit text + min(text, system) / 4 + 4 * border, with whole-number division: 13 + 3 +
    // 4 = 20, and 3 + 0 + 4 = 7.
    const HeightCase heights[] = {{13, 16, 1, 20}, {16, 16, 1, 24}, {20, 13, 1, 27}, {13, 16, 2, 24}, {3, 16, 1, 7}};
    for (const HeightCase &c : heights)
        EXPECT_EQ(SpinEditMinHeight(c.text, c.system, c.border), c.min) << c.text << " " << c.system;

    // With the 3D border, left is 121 - 15 - 4 = 102 and the height is 24 - 4 = 20. Without it,
    // left is 121 - 15 = 106 and the height is 24 - 3 = 21, starting one row down.
    EXPECT_EQ(SpinEditButtonRect(121, 24, 15, true), QRect(102, 0, 15, 20));
    EXPECT_EQ(SpinEditButtonRect(121, 24, 15, false), QRect(106, 1, 15, 21));
    EXPECT_EQ(SpinEditTextRightMargin(15), 17);
}

TEST(SpinLayout, TheHalvesShareOneLine)
{
    struct Case {
        int width, height;
        QRect up, down;
    };
    // The up half takes (height + 1) / 2 rows and the down half starts on its last row. At height
    // 20 the up half covers rows 0 to 9 and the down half rows 9 to 19, so the odd row goes to the
    // down half. At height 1 both cover the single row.
    const Case cases[] = {
        {20, 25, QRect(0, 0, 20, 13), QRect(0, 12, 20, 13)},
        {15, 20, QRect(0, 0, 15, 10), QRect(0, 9, 15, 11)},
        {15, 17, QRect(0, 0, 15, 9), QRect(0, 8, 15, 9)},
        {15, 1, QRect(0, 0, 15, 1), QRect(0, 0, 15, 1)},
    };
    for (const Case &c : cases) {
        const auto [up, down] = SpinButtonHalves(c.width, c.height);
        EXPECT_EQ(up, c.up) << c.width << "x" << c.height;
        EXPECT_EQ(down, c.down) << c.width << "x" << c.height;
        EXPECT_EQ(down.bottom(), c.height - 1) << "the down half reaches the bottom";
    }
}
