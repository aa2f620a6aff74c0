/*
 * Checks the translation between HTML character references and single bytes in the Windows-1252
 * character set. Decoding works on one reference at a pointer that moves along, or on a whole
 * string. Encoding works on one character or, through an encoder object, on whole texts. Whether
 * high letters are written as names depends on a program-wide switch, which single calls read each
 * time and an encoder reads once when it is made. Round trips tie the two directions together.
 */
#include "foundation/uHtmlEntities.h"
#include "foundation/ProgramSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Always gives a string of exactly one byte, so ch(0) is a zero byte and not an empty string.
std::string ch(int c)
{
    return std::string(1, static_cast<char>(c));
}

// The switch is program-wide; every test here starts and ends with it off.
class Entities : public ::testing::Test {
protected:
    void SetUp() override { Switches().KeepHighChars = false; }
    void TearDown() override { Switches().KeepHighChars = false; }
};

// Written out from the HTML 4 names of the Latin-1 characters, independently of the unit's table.
const std::vector<std::string> kExpectedNames = {
    "quot",   "amp",    "lt",     "gt",     "QUOT",   "AMP",    "LT",     "GT",     "nbsp",   "iexcl",  "cent",
    "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",
    "reg",    "hibar",  "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",
    "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",
    "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave",
    "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",
    "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Gives the character that a table position stands for. The first eight entries are the four
// markup characters in lower and upper case. From there on the code is the position plus 152, so
// entry 8 is 160 and the last one, 103, is 255.
char expectedCharOfEntry(std::size_t i)
{
    static const char low[] = {'"', '&', '<', '>', '"', '&', '<', '>'};
    return i < 8 ? low[i] : static_cast<char>(i + 152);
}

} // namespace

TEST_F(Entities, TableHoldsTheLatin1NamesInCodeOrderWithHibarFor175)
{
    // Eight markup names and the 96 characters from 160 to 255 make 104. A shorter table must end
    // the test here, before the loop indexes it.
    ASSERT_EQ(HtmlEntityNames.size(), 104u);
    for (std::size_t i = 0; i < kExpectedNames.size(); ++i) {
        EXPECT_EQ(HtmlEntityNames[i], kExpectedNames[i]) << "entry " << i;
        EXPECT_LE(HtmlEntityNames[i].size(), 6u);
    }
    // HTML 4 calls this character macr. The table has hibar instead, so &macr; is not recognised
    // when decoding.
    EXPECT_EQ(HtmlEntityNames[175 - 152], "hibar");
    EXPECT_EQ(HtmlEntityNames[160 - 152], "nbsp");
    EXPECT_EQ(HtmlEntityNames[255 - 152], "yuml");
}

TEST_F(Entities, EveryEntryDecodesToItsCharacterWithAndWithoutSemicolon)
{
    for (std::size_t i = 0; i < HtmlEntityNames.size(); ++i) {
        for (const char *tail : {";", "", ";;"}) {
            const std::string text = "&" + std::string(HtmlEntityNames[i]) + tail;
            const char *p = text.c_str();
            EXPECT_EQ(DecodeEntityAt(p), expectedCharOfEntry(i)) << text;
            // The "&", the name and at most one semicolon are used: "&quot;;" moves the pointer by
            // 6 and leaves the second semicolon as text.
            const std::size_t expectedUsed = 1 + HtmlEntityNames[i].size() + (*tail ? 1 : 0);
            EXPECT_EQ(static_cast<std::size_t>(p - text.c_str()), expectedUsed) << text;
        }
    }
}

// One reference with the character it gives. The count consumed is how far the pointer moves, with
// the "&" included.
struct RefCase {
    std::string text;
    std::string result; // one character
    std::size_t consumed;
};

TEST_F(Entities, DecodeEntityAtReadsEachKindOfReference)
{
    // A name matches as a prefix, so "&notin;" gives the sign for "not" and leaves "in;" behind.
    // An unknown name gives a space and uses only the "&", so its letters stay as text. In
    // "&#abcd;" three characters are taken after "&#" and found not to be a number: the result is
    // "A" and "d;" remains. Numbers up to 255 are the byte itself, so 150 stays 150. Larger ones
    // are looked up as Unicode: 8364 is the euro sign, byte 0x80, and 1234 has no such byte and
    // gives "?".
    const std::vector<RefCase> cases = {
        // names: table order, case-sensitive, prefixes, one ";" taken after them
        {"&amp;x", "&", 5},
        {"&lt", "<", 3},
        {"&ltx", "<", 3},
        {"&AMP;", "&", 5},
        {"&QUOT;", "\"", 6},
        {"&Amp;", " ", 1},
        {"&ampere;", "&", 4},
        {"&notin;", ch(172), 4},
        {"&nbsp;;", ch(160), 6},
        {"&hibar;", ch(175), 7},
        {"&macr;", " ", 1},
        {"&euro;", " ", 1},
        {"&;", " ", 2},
        {"&", " ", 1},
        {"& x", " ", 1},
        // "&&" takes the character after it, then a ";"
        {"&&", "&", 2},
        {"&&;", "&", 3},
        {"&&x", "&", 3},
        {"&&x;", "&", 4},
        {"&&&amp;", "&", 3},
        // numbers of up to three characters before the ";"; anything else there gives "A"
        {"&#65;", "A", 5},
        {"&#65", "A", 4},
        {"&#9;", "\t", 4},
        {"&#0;", ch(0), 4},
        {"&#150;", ch(150), 6},
        {"&#255;", ch(255), 6},
        {"&#;", "A", 3},
        {"&#", "A", 2},
        {"&# ;", "A", 4},
        {"&#abc;", "A", 6},
        {"&#abcd;", "A", 5},
        {"&#6a;", "A", 5},
        {"&#-1;", "A", 5},
        {"&#12", ch(12), 4},
        // values above 255 are Unicode code points; long numbers are read whole
        {"&#338;", ch(0x8C), 6},
        {"&#8364;", ch(0x80), 7},
        {"&#8364", ch(0x80), 6},
        {"&#1234;", "?", 7},
        {"&#256;", "?", 6},
        {"&#0065;", "A", 7},
        {"&#00000000000000000000000000000065;", "A", 35},
        {"&#4294967361;", "?", 13}, // 2^32 + 65 must not wrap round to "A"
        {"&#99999999999999999999;", "?", 23},
        {"&#8364x;", ch(0x80), 6},
        // hexadecimal references
        {"&#x41;", "A", 6},
        {"&#X41;", "A", 6},
        {"&#x20AC;", ch(0x80), 8},
        {"&#x20ac", ch(0x80), 7},
        {"&#x152;", ch(0x8C), 7},
        {"&#xe9;", ch(0xE9), 6},
        {"&#x100000041;", "?", 13},
        {"&#x;", "A", 4},
        {"&#xZZ;", "A", 6},
        {"&#x", "A", 3},
    };
    for (const auto &c : cases) {
        const char *p = c.text.c_str();
        const char got = DecodeEntityAt(p);
        // Compared as strings of one byte, so that the zero from "&#0;" is checked like any other
        // character.
        EXPECT_EQ(std::string(1, got), c.result) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(p - c.text.c_str()), c.consumed) << c.text;
    }
}

TEST_F(Entities, DecodeEntityAtStopsAtTheTerminator)
{
    const char *empty = "";
    const char *p = empty;
    // The pointer must stay on the terminator. Moving it would take a caller that decodes in a
    // loop past the end of its text.
    EXPECT_EQ(DecodeEntityAt(p), '\0');
    EXPECT_EQ(p, empty);
    const char *none = nullptr;
    EXPECT_EQ(DecodeEntityAt(none), '\0');
    EXPECT_EQ(none, nullptr);

    // An embedded zero ends the reference like the terminator does.
    const std::string text("&#6\0"
                           "5;",
                           6);
    const char *q = text.c_str();
    // Only "&#6" is used. The pointer stops on the zero byte, and the "5;" behind it does not turn
    // the number into 65.
    EXPECT_EQ(DecodeEntityAt(q), '\x06');
    EXPECT_EQ(q - text.c_str(), 3);

    char buffer[] = "&gt;rest";
    // A char pointer cannot bind to a reference to a const char pointer, so this call shows that
    // writable buffers are accepted as well.
    char *m = buffer;
    EXPECT_EQ(DecodeEntityAt(m), '>');
    EXPECT_EQ(m, buffer + 4);
}

TEST_F(Entities, DecodeEntitiesReplacesEveryReference)
{
    // In "&&&&" the first three characters form one reference that gives "&", and the last "&"
    // stands alone and gives a space. A zero byte ends a reference but not the text: in the last
    // row it is copied and the "b" after it is kept.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a&amp;b", "a&b"},
        {"x&lty", "x<y"},
        {"&lt;b&gt;", "<b>"},
        {"&#65;", "A"},
        {"&#;", "A"},
        {"[&foo;]", "[ foo;]"},
        {"&notin;", ch(172) + "in;"},
        {"caf&eacute; &euro;5", "caf" + ch(0xE9) + "  euro;5"},
        {"&#8364;&#338;&#1234;", ch(0x80) + ch(0x8C) + "?"},
        {"no references", "no references"},
        {"", ""},
        {"&", " "},
        {"a&", "a "},
        {"&&&&", "& "},
        {std::string("a&\0b", 4), std::string("a \0b", 4)},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(DecodeEntities(in), out) << in;
}

TEST_F(Entities, CharToEntityEscapesMarkupDropsControlsAndNamesHighLetters)
{
    EXPECT_EQ(CharToEntity('&'), "&amp;");
    EXPECT_EQ(CharToEntity('<'), "&lt;");
    EXPECT_EQ(CharToEntity('>'), "&gt;");
    // A double quote is left alone, although &quot; is understood when decoding.
    EXPECT_EQ(CharToEntity('"'), "\"");
    EXPECT_EQ(CharToEntity(' '), " ");
    // Zero passes through, unlike the control characters 1 to 31, which are dropped.
    EXPECT_EQ(CharToEntity('\0'), std::string(1, '\0'));
    EXPECT_EQ(CharToEntity(static_cast<char>(233)), "&eacute;");
    EXPECT_EQ(CharToEntity(static_cast<char>(160)), "&nbsp;");
    EXPECT_EQ(CharToEntity(static_cast<char>(175)), "&hibar;");
    EXPECT_EQ(CharToEntity(static_cast<char>(251)), "&ucirc;");
    for (int c = 1; c <= 31; ++c)
        EXPECT_EQ(CharToEntity(static_cast<char>(c)), "") << c;
    for (int c = 127; c <= 159; ++c)
        EXPECT_EQ(CharToEntity(static_cast<char>(c)), ch(c)) << c;
    // These four have names in the table, but the encoder names only 160 to 251.
    for (int c = 252; c <= 255; ++c)
        EXPECT_EQ(CharToEntity(static_cast<char>(c)), ch(c)) << c;
    for (int c = 160; c <= 251; ++c)
        EXPECT_EQ(DecodeEntities(CharToEntity(static_cast<char>(c))), ch(c)) << c;
}

TEST_F(Entities, KeepHighCharsLeavesTheLatin1LettersButStillEscapesMarkup)
{
    // The switch affects only the named high letters. Markup is escaped and control characters are
    // dropped as before.
    Switches().KeepHighChars = true;
    EXPECT_EQ(CharToEntity(static_cast<char>(233)), ch(233));
    EXPECT_EQ(CharToEntity(static_cast<char>(160)), ch(160));
    EXPECT_EQ(CharToEntity(static_cast<char>(252)), ch(252));
    EXPECT_EQ(CharToEntity('&'), "&amp;");
    EXPECT_EQ(CharToEntity('<'), "&lt;");
    EXPECT_EQ(CharToEntity('\x1f'), "");
    std::string out = "x";
    AppendCharEntity(out, static_cast<char>(233));
    EXPECT_EQ(out, "x" + ch(233));
    Switches().KeepHighChars = false;
    // The same byte now comes out as a name, because the switch is read at each call.
    AppendCharEntity(out, static_cast<char>(233));
    EXPECT_EQ(out, "x" + ch(233) + "&eacute;");
}

TEST_F(Entities, EncodingEveryPrintableByteDecodesBackToIt)
{
    std::string text;
    // Starts at 32 because the control characters below it are dropped and could not come back.
    for (int c = 32; c < 256; ++c)
        text += static_cast<char>(c);
    // Text that already looks like a reference must survive too. Its "&" is escaped to give
    // "&amp;amp;", which decodes once to "&amp;".
    text += "&&<<>>&amp;";
    std::string encoded;
    for (char c : text)
        AppendCharEntity(encoded, c);
    EXPECT_EQ(encoded.find_first_of("<>"), std::string::npos);
    EXPECT_EQ(DecodeEntities(encoded), text);
}

TEST_F(Entities, AnEncoderEncodesAsTheSwitchWasWhenItWasMade)
{
    // Every byte, runs of plain text between the escaped ones, and escapes at both ends.
    std::string text = "&start ";
    for (int c = 0; c < 256; ++c)
        text += "ab" + ch(c);
    text += "plain run<>end>";
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "high characters kept" : "high characters named");
        Switches().KeepHighChars = keep;
        std::string expected;
        for (char c : text)
            AppendCharEntity(expected, c);
        // Made while the switch still has the value that the expected text was built with.
        const TEntityEncoder encoder;
        Switches().KeepHighChars = !keep; // an encoder keeps the setting it was made with
        std::string byCharacter = "x";
        for (char c : text)
            encoder.append(byCharacter, c);
        EXPECT_EQ(byCharacter, "x" + expected);
        std::string whole = "x";
        // Encoding the whole text at once must match the character by character result and leave
        // the "x" already there in place.
        encoder.append(whole, text);
        EXPECT_EQ(whole, "x" + expected);
        std::string empty;
        // A default string_view has a null data pointer, and appending it must add nothing.
        encoder.append(empty, std::string_view());
        EXPECT_EQ(empty, "");
        // The switch now holds the opposite of keep, so a match shows that the argument decides.
        TEntityEncoder(keep).append(empty, text);
        EXPECT_EQ(empty, expected);
    }
}
