/*
 * Pins down the exact results of helpers for text, zero-terminated scanning, identifiers, colours,
 * font styles, streams and HTML. Most tests are tables of input and expected output, run through
 * expectAll, expectAllBool or a loop over a local Case, so a failure shows the input that caused
 * it. Scanners that return a pointer are compared as offsets through at(). Texts are single-byte
 * code-page strings, which is why raw bytes such as E9 stand in the tables.
 */
#include "foundation/u3Utils.h"

#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using plat::MemoryStream;

namespace {

// Makes a one-byte string from a number, so that bytes above 127 such as 148 can be joined to
// plain literals without the hex-escape problem of swallowing the letters that follow.
std::string ch(int c)
{
    return std::string(1, static_cast<char>(c));
}

struct TextCase {
    std::string in;
    std::string out;
};

template <typename Fn> void expectAll(const std::vector<TextCase> &cases, Fn fn)
{
    for (const auto &c : cases)
        EXPECT_EQ(fn(c.in), c.out) << "input: \"" << c.in << "\"";
}

struct BoolCase {
    std::string in;
    bool out;
};

template <typename Fn> void expectAllBool(const std::vector<BoolCase> &cases, Fn fn)
{
    for (const auto &c : cases)
        EXPECT_EQ(fn(c.in), c.out) << "input: \"" << c.in << "\"";
}

// Offset of a scanning result inside `base`, or nothing for nil.
std::optional<long> at(const char *result, const char *base)
{
    // Null is tested first, since subtracting base from it would be undefined. It becomes nullopt,
    // which keeps "not found" apart from a hit at offset 0.
    if (result == nullptr)
        return std::nullopt;
    return result - base;
}

} // namespace

// ---- Text and paths ------------------------------------------------------------------------------------------

TEST(TextOps, CleanCaptionTrimsCollapsesBlanksAndReplacesMarkup)
{
    // Only blanks are trimmed and collapsed; a tab stays as it is. Each of & < > = ? turns into
    // one underscore, so these characters never shorten the text.
    expectAll({{"  a   b  ", "a b"},
               {"x&y<z=w>v?u", "x_y_z_w_v_u"},
               {"   ", ""},
               {"", ""},
               {"a\tb", "a\tb"},
               {" Page  one & two ", "Page one _ two"}},
              CleanCaption);
}

TEST(TextOps, CutPathTailKeepsThePathUpToTheFourthBackslashFromTheEnd)
{
    // The first path has five backslashes, and the fourth from the end is the one after "a", so
    // "C:\a\" remains. With only three, as in "a\b\c\d", the text comes back unchanged, and
    // forward slashes do not count.
    expectAll({{"C:\\a\\b\\c\\d\\e.txt", "C:\\a\\"},
               {"\\a\\b\\c\\", "\\"},
               {"a\\b\\c\\d", "a\\b\\c\\d"},
               {"C:/a/b/c/d/e", "C:/a/b/c/d/e"},
               {"", ""}},
              CutPathTail);
}

TEST(TextOps, AbbreviateTextKeepsThreeCharactersDotsAndTheTail)
{
    const std::string twenty = "abcdefghijklmnopqrst";
    // From a limit of 4 up, the tail is the limit less four characters: 10 gives the last six.
    // With three leading characters and three dots the result has 12, two more than the limit.
    EXPECT_EQ(AbbreviateText(twenty, 10), "abc...opqrst");
    EXPECT_EQ(AbbreviateText(twenty, 10).size(), 12u);
    EXPECT_EQ(AbbreviateText(twenty, 20), twenty);
    // The text is one character too long for 19, so it is cut: 3 + 3 + 15 makes 21 characters,
    // more than the 20 it had.
    EXPECT_EQ(AbbreviateText(twenty, 19), "abc..." + twenty.substr(5));
    EXPECT_EQ(AbbreviateText(twenty, 4), "abc...");
    EXPECT_EQ(AbbreviateText(twenty, 0), "abc...");
    EXPECT_EQ(AbbreviateText("ab", 1), "ab...");
    // Even an empty text is longer than a negative limit, so the dots are still added.
    EXPECT_EQ(AbbreviateText("", -5), "...");
}

TEST(TextOps, NumberAndHexTests)
{
    // True means the text is not a number. Digits and minus signs pass in any order, so "1-2" and
    // "--" count as numbers here; a false result does not promise that the text converts to an
    // integer.
    expectAllBool({{"", true},
                   {"123", false},
                   {"-12", false},
                   {"1-2", false},
                   {"--", false},
                   {"12a", true},
                   {" 1", true},
                   {"1.5", true}},
                  IsNotNumber);
    // The first character is never judged, which lets "$" and "#" prefixes through but also a lone
    // "z". In "xx" it is the second x that gives true.
    expectAllBool(
        {{"", false}, {"z", false}, {"$1aF", false}, {"#FFFFFF", false}, {"$1g", true}, {"xx", true}, {"a ", true}},
        HasNonHexAfterFirst);
}

TEST(TextOps, DigitsToIntDefReadsTheDigitsAndMinusSigns)
{
    // Characters other than digits and minus signs are dropped before the rest is converted:
    // "12ab3" becomes "123" and "0x1F" becomes "01". A minus sign that ends up anywhere but singly
    // in front, no digits at all, or a value outside the int range gives the default, 99.
    // 2147483648 is one above INT_MAX.
    const std::vector<std::pair<std::string, int>> cases = {
        {"12ab3", 123},
        {"-5", -5},
        {"a-b5", -5},
        {"0x1F", 1},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"abc", 99},
        {"", 99},
        {"-", 99},
        {"5-3", 99},
        {"--5", 99},
        {"2147483648", 99},
        {"99999999999999999999", 99},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(DigitsToIntDef(in, 99), out) << in;
}

TEST(TextOps, IntToLowHexKeepsTheLowestDigitsInLowerCase)
{
    EXPECT_EQ(IntToLowHex(0x1A2B, 8), "00001a2b");
    // The width pads and also cuts: DEADBEEF at four digits loses its upper half, while 1A2B at
    // eight gets leading zeros.
    EXPECT_EQ(IntToLowHex(0xDEADBEEF, 4), "beef");
    EXPECT_EQ(IntToLowHex(255, 2), "ff");
    EXPECT_EQ(IntToLowHex(static_cast<std::uint32_t>(-1), 8), "ffffffff");
    EXPECT_EQ(IntToLowHex(0x0300002A, 8), "0300002a");
    EXPECT_EQ(IntToLowHex(0x1F, 1), "f");
}

TEST(TextOps, IsEmailAddressNeedsAnAtAfterTheFirstCharacterADotAndSevenCharacters)
{
    expectAllBool({{"a@b.com", true},
                   {"a.b@cdef", true},
                   {"@ab.com", false},
                   {"a@b.co", false},
                   {"ab@cdefg", false},
                   {"", false}},
                  IsEmailAddress);
}

TEST(TextOps, CharacterFilters)
{
    // Bytes below 20 hex are removed, while 7F and 80 stay. The literal is split after \x1f
    // because a hex escape takes in all hex digits that follow, and the "d" would become part of
    // it.
    expectAll({{"a\tb\r\nc\x1f"
                "d\x7f\x80",
                "abcd\x7f\x80"},
               {"", ""}},
              StripControlChars);
    // Every character is replaced by exactly one, so the length stays. Straight double quotes
    // become byte 148 and the apostrophe byte 146, the curly forms of the Western code page. The
    // explicit lengths on the std::string inputs keep the zero byte inside the text.
    expectAll({{"\"Hi\" it's #1 $5 50% a&b <c>", ch(148) + "Hi" + ch(148) + " it" + ch(146) + "s  1  5 50  a b  c "},
               {std::string("\x01\x7f\x80\xff", 4), "  " + ch(0x80) + ch(0xff)},
               {std::string("a\0b", 3), "a b"}},
              SanitizeTitle);
    // Digits and much of the punctuation become blanks, but ! ? @ ~ and bytes such as E9 stay.
    // Blanks are not collapsed: the "3" and the blank after it in "Jo3 O" leave two.
    expectAll({{"Jo3 O'Neil-Smith, Jr.!?", "Jo  O Neil Smith  Jr !?"},
               {"[a_b`c]@~\x7f"
                "\xe9",
                " a b c @~ \xe9"},
               {"0123456789", "          "}},
              CleanPersonName);
    // Accented letters do not count as letters here: E9 becomes a blank, unlike in
    // CleanPersonName.
    expectAll({{"a-b_c 1\xe9Z", "a b c 1 Z"}}, AlphaNumOnly);
    // Byte 80 passes but 7F does not, and the dot stays, so "page 1.htm" keeps its extension.
    expectAll({{" !;<=>?@~\x7f\x80\x1f", "_!;____@~_\x80_"}, {"page 1.htm", "page_1.htm"}}, ReplaceUnsafeChars);
}

TEST(TextOps, FindExtensionLooksUpTheUpperCaseExtension)
{
    // The result is an index into this list, and the list's size, 6, means no match. The list must
    // be in upper case, as only the name's extension is raised. A dot in a folder name does not
    // start an extension, so "dir.x\song" gives 6.
    const std::array<std::string_view, 6> media = {".AVI", ".MID", ".RMI", ".WAV", ".MPG", ".MOV"};
    const std::vector<std::pair<std::string, int>> cases = {
        {"clip.avi", 0},    {"C:\\dir.x\\song.Wav", 3},
        {"a.tar.mov", 5},   {"song", 6},
        {"dir.x\\song", 6}, {"/home/u.v/clip", 6},
        {"x.mpeg", 6},      {"", 6},
        {"C:clip.MID", 1},  {"name.", 6},
    };
    for (const auto &[name, index] : cases)
        EXPECT_EQ(FindExtension(name, media), index) << name;
}

TEST(TextOps, EveryFontCountsAsInstalled)
{
    EXPECT_FALSE(IsFontMissing("Arial"));
    EXPECT_FALSE(IsFontMissing("No Such Font At All"));
    EXPECT_FALSE(IsFontMissing(""));
}

TEST(TextOps, QuotesSlashesBackslashesAndBraces)
{
    expectAll({{"say \"hi\"", "say \"\"hi\"\""}, {"\"", "\"\""}, {"", ""}}, DoubleQuoteChars);
    expectAll({{"a\\b\\\\c", "a/b//c"}}, BackslashToSlash);
    expectAll({{"a/b//c", "a\\b\\\\c"}}, SlashToBackslash);
    // Only a backslash counts as the ending, so "a/" still gets one. An empty path stays empty and
    // does not turn into the root.
    expectAll({{"", ""}, {"C:", "C:\\"}, {"C:\\", "C:\\"}, {"a/", "a/\\"}}, IncludeBackslash);
    // The cut ends at the first closing brace, so "{a}b}c" leaves "b}c". Without an opening brace
    // in front, or without a closing one, nothing is removed.
    expectAll(
        {{"{abc}def", "def"}, {"{abc", "{abc"}, {"abc}def", "abc}def"}, {"{}x", "x"}, {"{a}b}c", "b}c"}, {"", ""}},
        StripBracePrefix);
}

// ---- Zero-terminated text scanning -----------------------------------------------------------------------------

TEST(Scanning, PCharScanFindsTheCharacterOrTheTerminator)
{
    const char *t = "abcb";
    EXPECT_EQ(at(PCharScan(t, 'b'), t), 1);
    EXPECT_EQ(at(PCharScan(t, 'z'), t), std::nullopt);
    // The match is tested before the end of the text, so searching for the zero character finds
    // the terminator.
    EXPECT_EQ(at(PCharScan(t, '\0'), t), 4);
    // The cast gives the null a character type; a bare nullptr would not tell the const form from
    // the writable one used below.
    EXPECT_EQ(PCharScan(static_cast<const char *>(nullptr), 'a'), nullptr);
    char buffer[] = "xyz";
    char *m = PCharScan(buffer, 'z');
    ASSERT_NE(m, nullptr);
    *m = 'Z';
    EXPECT_STREQ(buffer, "xyZ");
}

TEST(Scanning, PCharScanNLooksAtNoMoreThanLenCharacters)
{
    struct Case {
        const char *text;
        char ch;
        int len;
        std::optional<long> result;
    };
    // Reaching the terminator gives null, but using up the count gives the place just after the
    // last character looked at. So "abcdef" yields 2 both for 'c' within 3, a hit, and for 'd'
    // within 2, a miss: a caller must look at the character before taking the result as a match.
    const std::vector<Case> cases = {
        {"abcdef", 'c', 3, 2},
        {"abcdef", 'd', 2, 2}, // neither found: just after the two looked at
        {"abcdef", 'a', 1, 0},
        {"abcdef", 'z', 10, std::nullopt},
        {"abcdef", 'a', 0, std::nullopt},
        {"abcdef", 'a', -1, std::nullopt},
        {"ab", 'z', 2, 2},
        {"ab", '\0', 3, 2},
        {"", 'a', 1, std::nullopt},
        {"", '\0', 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(at(PCharScanN(c.text, c.ch, c.len), c.text), c.result) << c.text << " " << c.ch << " " << c.len;
    EXPECT_EQ(PCharScanN(static_cast<const char *>(nullptr), 'a', 5), nullptr);
}

TEST(Scanning, PCharPosNCountsOnlySkippedCharactersAndMissesOverlapsInsideFailedMatches)
{
    struct Case {
        const char *text;
        const char *sub;
        int len;
        std::optional<long> result;
    };
    // Len limits the skipped characters, not the length of the match. In "xxab" two are skipped,
    // which is under 3, and "ab" is found at 2; in "xxxab" the three x's use the count up. Len 0
    // returns the start without comparing, while a negative Len gives null.
    const std::vector<Case> cases = {
        {"hello world", "wor", 100, 6},
        {"hello", "lo", 100, 3},
        {"hello", "", 5, 0},
        {"hello", "x", 0, 0}, // Len 0: P itself
        {"hello", "xyz", 100, std::nullopt},
        {"hello", "lo", -1, std::nullopt},
        {"aab", "ab", 10, 1},              // the failing character starts the next attempt
        {"aaab", "aab", 10, std::nullopt}, // the occurrence at 1 begins inside the failed match at 0
        {"ab", "abc", 10, std::nullopt},   // the text ends inside a partial match
        {"xxab", "ab", 3, 2},
        {"xxxab", "ab", 3, std::nullopt},
        {"ab", "ab", 1, 0},
        {"xab", "ab", 1, std::nullopt},
        {"abcabd", "abd", 2, 3}, // "ab" of the failed match is not counted in Len
        {"", "a", 5, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(at(PCharPosN(c.text, c.sub, c.len), c.text), c.result) << c.text << " / " << c.sub << " / " << c.len;
    EXPECT_EQ(PCharPosN(static_cast<const char *>(nullptr), "a", 5), nullptr);
}

TEST(Scanning, PCharCompNComparesUnsignedBytes)
{
    EXPECT_EQ(PCharCompN("abc", "abd", 3), -1);
    EXPECT_EQ(PCharCompN("abd", "abc", 3), 1);
    EXPECT_EQ(PCharCompN("abc", "abd", 2), 0);
    EXPECT_EQ(PCharCompN("abc", "xyz", 0), 0);
    // Byte 80 is 128 and 'a' is 97, so the result is 1. Compared as signed characters, 80 would be
    // negative and the order would flip.
    EXPECT_EQ(PCharCompN("\x80", "a", 1), 1);
    // The terminator takes part as a zero byte and sorts below 'c'.
    EXPECT_EQ(PCharCompN("ab", "abc", 3), -1);
    EXPECT_EQ(PCharCompN("abc", "ab", 5), 1);
    // A zero byte is a byte like any other: the comparison goes on past it.
    EXPECT_EQ(PCharCompN("a\0x", "a\0y", 3), -1);
    EXPECT_EQ(PCharCompN("a\0y", "a\0x", 3), 1);
    EXPECT_EQ(PCharCompN("a\0x", "a\0x", 3), 0);
    // A null pointer is compared as if it held zero bytes only: below "a", but equal to four
    // zeros.
    EXPECT_EQ(PCharCompN(nullptr, "a", 1), -1);
    EXPECT_EQ(PCharCompN(nullptr, "\0\0\0\0", 4), 0);
    EXPECT_EQ(PCharCompN(nullptr, nullptr, 4), 0);
}

TEST(Scanning, PCharToIntNReadsLenCharactersWithoutCheckingThem)
{
    struct Case {
        const char *text;
        int len;
        int value;
    };
    // Each character adds its code less that of '0' to ten times the sum so far. "1a" gives 1 * 10
    // + (97 - 48) = 59. Reading ends at the terminator, so "7" with length 5 is 7, and the minus
    // sign uses up one of the length, which makes "-9" with length 1 zero.
    const std::vector<Case> cases = {
        {"1234", 2, 12}, {"1234", 4, 1234}, {"-12x", 3, -12}, {"-5", 2, -5}, {"-", 1, 0},
        {"-9", 1, 0},    {"12", 0, 0},      {"7", 5, 7},      {"1a", 2, 59}, {"", 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PCharToIntN(c.text, c.len), c.value) << c.text << " " << c.len;
    EXPECT_EQ(PCharToIntN(nullptr, 3), 0);
    // The number is 2 to the power 32 plus 1, which leaves 1.
    EXPECT_EQ(PCharToIntN("4294967297", 10), 1); // wraps as 32-bit arithmetic does
}

// ---- Identifiers, colours and style bits -----------------------------------------------------------------------

TEST(Identifiers, ParseObjectIdSplitsKindAndNumber)
{
    struct Case {
        const char *text;
        std::uint32_t value;
    };
    // One leading "$" is skipped, then up to eight digits are read from the highest down. A
    // character that is no hex digit counts as 0, which is how the second "$" in "$$1234567" gives
    // 01234567. Missing digits are zeros on the right: "$12" is 12000000.
    const std::vector<Case> cases = {
        {"$0100002a", 0x0100002A},   {"0100002A", 0x0100002A}, {"FF00ABCD", 0xFF00ABCD},  {"0a0B0c0D", 0x0A0B0C0D},
        {"zz000001", 0x00000001},    {"$12", 0x12000000},      {"$$1234567", 0x01234567}, {"", 0},
        {"0300002aXYZ", 0x0300002A},
    };
    for (const auto &c : cases) {
        // 99 is a value that no row expects, so the checks show that both outputs are written even
        // for an empty text.
        std::uint8_t kind = 99;
        std::int32_t id = 99;
        // Compared as unsigned, because a kind of 80 hex or more, as in FF00ABCD, makes the 32-bit
        // result negative.
        EXPECT_EQ(static_cast<std::uint32_t>(ParseObjectId(c.text, kind, id)), c.value) << c.text;
        EXPECT_EQ(kind, c.value >> 24) << c.text;
        EXPECT_EQ(static_cast<std::uint32_t>(id), c.value & 0xFFFFFF) << c.text;
        EXPECT_EQ(static_cast<std::uint32_t>(ParseHex8(c.text)), c.value) << c.text;
    }
    std::uint8_t kind = 99;
    std::int32_t id = 99;
    EXPECT_EQ(ParseObjectId(nullptr, kind, id), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(id, 0);
}

TEST(Identifiers, WriteObjectIdOverwritesTheDigitsInPlace)
{
    std::string withDollar = "<$FF$00000000 x>";
    // The pointer stands on the second "$", which is kept, and the digits go after it. Only the
    // low 24 bits of the number fit beside the kind, so 1ABCDEF is written as abcdef.
    WriteObjectId(withDollar.data() + 4, 2, 0x1ABCDEF);
    EXPECT_EQ(withDollar, "<$FF$02abcdef x>");

    std::string plain = "00000000x";
    // Without a "$" the digits start at the pointer itself. -1 has all bits set, so its low 24
    // bits are ffffff.
    WriteObjectId(plain.data(), 0x0B, -1);
    EXPECT_EQ(plain, "0bffffffx");

    // Fewer than 8 characters: nothing is written over the terminator.
    std::string shortText = "$1234";
    WriteObjectId(shortText.data(), 1, 1);
    EXPECT_EQ(shortText, "$1234");
    WriteObjectId(nullptr, 1, 1);

    std::string roundTrip = "$00000000";
    WriteObjectId(roundTrip.data(), 7, 123456);
    std::uint8_t kind = 0;
    std::int32_t id = 0;
    ParseObjectId(roundTrip.c_str(), kind, id);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(id, 123456);
}

TEST(Colours, HexTextsAreRedGreenBlue)
{
    EXPECT_EQ(ColorToHex(RGBColor(0x12, 0xAB, 0xEF)), "12ABEF");
    // A TColor holds red in its lowest byte, the reverse of the text's order, so 0000FF is pure
    // red.
    EXPECT_EQ(ColorToHex(0x0000FF), "FF0000");
    EXPECT_EQ(ColorToHex(0), "000000");
    EXPECT_EQ(ColorToHex(0xFFFFFF), "FFFFFF");

    EXPECT_EQ(HexColorToColor("FF0000"), RGBColor(255, 0, 0));
    EXPECT_EQ(HexColorToColor("00ff00"), RGBColor(0, 255, 0));
    // A character that is no hex digit counts as 0, so "Fg" is F0; missing digits are zeros too,
    // as the next check shows.
    EXPECT_EQ(HexColorToColor("0000Fg"), RGBColor(0, 0, 0xF0));
    EXPECT_EQ(HexColorToColor("12"), RGBColor(0x12, 0, 0));
    EXPECT_EQ(HexColorToColor(nullptr), 0);
    for (TColor c : {RGBColor(1, 2, 3), RGBColor(0xFE, 0x80, 0x7F), RGBColor(0, 0, 0xFF)})
        EXPECT_EQ(HexColorToColor(ColorToHex(c).c_str()), c);

    EXPECT_EQ(HtmlColorToColor("#FF8000"), RGBColor(255, 128, 0));
    EXPECT_EQ(HtmlColorToColor("#ff8000xyz"), RGBColor(255, 128, 0));
    // Unlike HexColorToColor, this one does not fill up a short text: five digits give 0, which is
    // black.
    EXPECT_EQ(HtmlColorToColor("#FF800"), 0);
    EXPECT_EQ(HtmlColorToColor(""), 0);
}

TEST(FontStyleBits, BitsAndNames)
{
    // The bits are bold 1, italic 2, underline 4 and strikeout 8, so bold with underline is 5.
    EXPECT_EQ(FontStylesToInt({fsBold, fsUnderline}), 5);
    EXPECT_EQ(FontStylesToInt({fsBold, fsItalic, fsUnderline, fsStrikeOut}), 15);
    // The low four bits of FA are 1010, which is 8 + 2, strikeout and italic; the higher bits are
    // ignored. The bold passed in does not survive, as the bits replace that set.
    EXPECT_EQ(IntToFontStyles(0xFA, TFontStyles{fsBold}), (TFontStyles{fsItalic, fsStrikeOut}));
    EXPECT_EQ(IntToFontStyles(0, TFontStyles{fsBold, fsItalic}), TFontStyles{});
    // The difference works both ways: bold is only in the first set, underline only in the second,
    // and the shared italic drops out.
    EXPECT_EQ(FontStylesDiff({fsBold, fsItalic}, {fsItalic, fsUnderline}), fsBold | fsUnderline);
    EXPECT_EQ(FontStylesDiff({fsBold}, {fsBold}), 0);
    // Only italic and bold have names, italic comes first, and each name ends with a blank.
    EXPECT_EQ(FontStyleNames(fsBold | fsItalic), "Italico Grassetto ");
    EXPECT_EQ(FontStyleNames(fsBold), "Grassetto ");
    EXPECT_EQ(FontStyleNames(fsItalic | fsUnderline), "Italico ");
    EXPECT_EQ(FontStyleNames(fsUnderline | fsStrikeOut), "");
}

// ---- Streams and HTML text ---------------------------------------------------------------------------------

TEST(StreamTexts, StreamToStringReadsEverythingFromTheStart)
{
    EXPECT_EQ(StreamToString(nullptr), "");
    MemoryStream s(std::string("ab\0cd", 5));
    // Puts the position at the end, where a read from the current place would return nothing.
    s.setPosition(5);
    EXPECT_EQ(StreamToString(&s), std::string("ab\0cd", 5));
    MemoryStream empty;
    EXPECT_EQ(StreamToString(&empty), "");
}

TEST(StreamTexts, StreamPreviewSkipsTheCountedPartAndKeeps400Bytes)
{
    EXPECT_EQ(StreamPreview(nullptr), "");

    MemoryStream s;
    // The layout is a 32-bit length, that many bytes to skip, then the part to show. The writes
    // leave the position at the end, so the preview has to go back to the start for the length.
    s.writeU32(3);
    s.writeBytes("abc");
    s.writeBytes("hello");
    EXPECT_EQ(StreamPreview(&s), "hello");

    MemoryStream longer;
    longer.writeU32(0);
    longer.writeBytes(std::string(500, 'x'));
    EXPECT_EQ(StreamPreview(&longer), std::string(400, 'x'));

    MemoryStream exact;
    exact.writeU32(2);
    exact.writeBytes("ab");
    EXPECT_EQ(StreamPreview(&exact), "");

    // A length running past the end, or no room for the length at all, shows nothing.
    MemoryStream huge;
    // Taken as a signed number this length would be -1; it must count as running past the end, not
    // as a step back.
    huge.writeU32(0xFFFFFFFF);
    huge.writeBytes("text");
    EXPECT_EQ(StreamPreview(&huge), "");
    MemoryStream tiny(std::string("\x01\x00", 2));
    EXPECT_EQ(StreamPreview(&tiny), "");
}

TEST(StreamTexts, StreamDecodeEntitiesTakesTheShortFormsByTheirFixedLengths)
{
    // The character after the ampersand picks the form and its length: "a" takes 5 characters, "g"
    // and "l" take 4, a second ampersand takes 3. So "&aacute;" loses "&aacu" and leaves "&te;",
    // and "&&&amp;" loses three ampersands and leaves "amp;" after the one written. An unknown
    // name turns only its ampersand into a blank.
    expectAll({{"a &amp; b", "a & b"},
               {"&lt;p&gt;", "<p>"},
               {"&LT;&GT;&AMP;", "<>&"},
               {"&&;x", "&x"},
               {"&aacute;", "&te;"}, // the fixed length of "&amp;" whatever the name
               {"&gtx", ">"},
               {"&&&amp;", "&amp;"},
               {"&quot;x&quot;", "\"x\""}, // anything else goes through DecodeEntityAt
               {"&#60;&#8364;", "<" + ch(0x80)},
               {"&eacute;", ch(0xE9)},
               {"&unknown;", " unknown;"},
               // the fixed lengths are cut at the end of the data
               {"x&am", "x&"},
               {"x&g", "x>"},
               {"x&l", "x<"},
               {"x&&", "x&"},
               {"x&", "x "},
               {"", ""},
               {std::string("&\0&amp;", 7), std::string(" \0&", 3)}},
              [](const std::string &in) { return StreamDecodeEntities(MemoryStream(in)); });
}

TEST(StreamTexts, EntitiesToPlainTextLeavesNoMarkupFromTheShortForms)
{
    // Ampersand, less-than and greater-than come out as + [ ] so that the result cannot be read as
    // markup again. Quotes and accented letters are decoded as usual.
    expectAll({{"a &amp; b &lt;c&gt;", "a + b [c]"},
               {"&&x", "+"},
               {"&quot;t&quot;", "\"t\""},
               {"x&a", "x+"},
               {"caf&eacute;", "caf" + ch(0xE9)}},
              EntitiesToPlainText);
}

TEST(StreamTexts, EncodeAndDecodeStreamEntitiesReplaceTheContent)
{
    MemoryStream s("a<b>&c \"q\"");
    // The call must take the whole content and not just what follows position 3; afterwards the
    // position is 0, ready for reading.
    s.setPosition(3);
    EncodeStreamEntities(s);
    EXPECT_EQ(s.data(), "a&lt;b&gt;&amp;c \"q\"");
    EXPECT_EQ(s.position(), 0);
    s.setPosition(s.size());
    DecodeStreamEntities(s);
    EXPECT_EQ(s.data(), "a<b>&c \"q\"");
    EXPECT_EQ(s.position(), 0);
}

TEST(StreamTexts, EncodeAndDecodeWorkOnFileStreamsToo)
{
    const std::string path = testing_support::testRoot() + "/entities.txt";
    plat::FileStream f(path, plat::FileMode::Create);
    f.writeBytes("1 < 2 & 3 > 2");
    EncodeStreamEntities(f);
    EXPECT_EQ(f.position(), 0);
    EXPECT_EQ(StreamToString(&f), "1 &lt; 2 &amp; 3 &gt; 2");
    DecodeStreamEntities(f);
    EXPECT_EQ(f.position(), 0);
    // The encoded text has 23 bytes and the decoded one 13, so the file has to be cut, or ten old
    // bytes would trail behind.
    EXPECT_EQ(f.size(), 13);
    EXPECT_EQ(StreamToString(&f), "1 < 2 & 3 > 2");
}

TEST(HtmlTexts, HtmlEscapeEscapesMarkupAndExpandsTabs)
{
    // A tab becomes eight plain blanks. Quotes are left alone.
    expectAll({{"\t<&>", "        &lt;&amp;&gt;"},
               {"\"quoted\" 'x'", "\"quoted\" 'x'"},
               {"a\t\tb", "a                b"},
               {"", ""}},
              HtmlEscape);
}

TEST(HtmlTexts, EscapeFormValueEncodesLineBreaksAmpersandAndEquals)
{
    // Percent and plus signs pass unchanged, so this is not a full URL encoding. The value ends at
    // the first zero byte.
    expectAll(
        {{"a\r\nb&c=d", "a%0d%0ab%26c%3dd"}, {"50% + 1?", "50% + 1?"}, {std::string("ab\0cd", 5), "ab"}, {"", ""}},
        EscapeFormValue);
}

TEST(HtmlTexts, UrlEncodeKeepsTheSafeSetAndEncodesTheRest)
{
    // A blank becomes "+", so a real plus sign has to be written as %2b to stay distinct. Hex
    // digits are in lower case, and bytes above 7F are encoded one by one.
    expectAll({{"a b&c", "a+b%26c"},
               {"!$'()*-.@_", "!$'()*-.@_"},
               {"AZaz09", "AZaz09"},
               {"~/+,:;=?#%", "%7e%2f%2b%2c%3a%3b%3d%3f%23%25"},
               {"\xe9\x80\xff", "%e9%80%ff"},
               {"\r\n\t", "%0d%0a%09"},
               {std::string("ab\0cd", 5), "ab"}},
              UrlEncode);
}

TEST(TextOps, UnderscoresBecomeBlanks)
{
    EXPECT_EQ(UnderscoresToBlanks("My_Ebook__2"), "My Ebook  2");
    EXPECT_EQ(UnderscoresToBlanks(""), "");
    EXPECT_EQ(UnderscoresToBlanks("plain"), "plain");
}
