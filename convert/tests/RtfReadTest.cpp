// The RTF reader: header tables (fonts, colours, styles), formatting states and the body as tagged page text.
#include "convert/uVektortfRead.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/ChildDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <set>

using namespace rtf;

namespace {

TRtfHeader readHeader(std::string_view rtf, std::size_t *end = nullptr)
{
    TRtfHeader h;
    Cursor c{rtf, 0};
    EXPECT_TRUE(h.Read(c)) << rtf;
    if (end)
        *end = c.pos;
    return h;
}

std::string body(std::string_view rtf)
{
    std::string text;
    EXPECT_TRUE(RtfToTaggedText(rtf, text)) << rtf;
    return text;
}

TEST(RtfHeader, NotRtf)
{
    for (const char *bytes : {"", "{\\rtf", "{\\rtf2 x}", " {\\rtf1 x}", "\xEF\xBB\xBF{\\rtf1 x}", "{\\RTF1 x}"}) {
        TRtfHeader h;
        Cursor c{bytes, 0};
        EXPECT_FALSE(h.Read(c)) << bytes;
    }
    EXPECT_EQ(RtfToTransferStream("plain"), EmptyTransferStream());
}

TEST(RtfHeader, ReadsOnlyOnce)
{
    TRtfHeader h;
    Cursor c{"{\\rtf1 x}", 0};
    EXPECT_TRUE(h.Read(c));
    c.pos = 0;
    EXPECT_FALSE(h.Read(c));
}

TEST(RtfHeader, FontTable)
{
    const auto h = readHeader("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                              "{\\f1\\froman Times New Roman{\\*\\falt Tms Rmn};}\r\n{\\f7\\fnil Sym\\'e9;}}"
                              "\\pard x}");
    ASSERT_EQ(h.FontNames.size(), 3u);
    EXPECT_EQ(h.FontName(1), "Times New Roman");
    EXPECT_EQ(h.FontName(7), "Sym\xe9");
    EXPECT_EQ(h.FontName(3), "Arial") << "a number not in the table";
}

TEST(RtfHeader, ColourTableWithTheAutomaticColourFirst)
{
    const auto h = readHeader("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;"
                              "\\red0\\green128\\blue255;\\red999\\green-4\\blue1;}x}");
    ASSERT_EQ(h.Colors.size(), 4u);
    EXPECT_EQ(h.ColorAt(0), 0u);
    EXPECT_EQ(h.ColorAt(1), 0x0000FFu);
    EXPECT_EQ(h.ColorAt(2), 0xFF8000u);
    EXPECT_EQ(h.ColorAt(3), 0x0100FFu) << "components clamped";
    EXPECT_EQ(h.ColorAt(9), 0u);
    EXPECT_EQ(h.ColorAt(-1), 0u);
}

// A header as current word processors write it: document words and groups between the tables, a style sheet
// with a character style, a list style, a based-on style, then info; the body starts at the first body word.
constexpr const char *kModernHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil Calibri;}{\\f1 Courier New;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\defchp \\fs22}{\\*\\defpap \\sa160}\\noqfpromote\r\n"
    "{\\stylesheet{\\s0\\ql\\li0\\fs24 Normal;}{\\*\\cs10\\additive Default Paragraph Font;}"
    "{\\s1\\sbasedon0\\b\\fs32\\cf1 heading 1;}"
    "{\\s2\\sbasedon1\\i\\fs28\\qc heading 2;}"
    "{\\s3{\\*\\pn\\pnlvlbody\\pndec}\\li720\\fi-360 List Number;}"
    "{\\s4\\up6\\sl-240\\f1 Raised;}}\r\n"
    "{\\*\\generator Writer}{\\info{\\title A \\} title}{\\author me}}\\viewkind4\\uc1\r\n"
    "\\pard\\s1 Head\\par}";

TEST(RtfHeader, StyleSheetOfACurrentFile)
{
    std::size_t end = 0;
    const auto h = readHeader(kModernHeader, &end);
    EXPECT_EQ(std::string(kModernHeader).substr(end, 5), "\\pard") << "the header ends at the first body word";
    ASSERT_EQ(h.Styles.size(), 5u) << "the character style is left out";

    const TRtfState &normal = h.StyleAttributes(h.StyleSlot(0));
    EXPECT_EQ(normal.FontSize, 12);
    EXPECT_EQ(normal.LeftMargin, MinimumMarginPx()) << "a zero left margin gets the smallest margin";

    const TRtfState &h1 = h.StyleAttributes(h.StyleSlot(1));
    EXPECT_EQ(h.Styles[1].Name, "heading 1");
    EXPECT_EQ(h1.StyleBits, 1);
    EXPECT_EQ(h1.FontSize, 16);
    EXPECT_EQ(h1.Color, 0x0000FFu);

    const TRtfState &h2 = h.StyleAttributes(h.StyleSlot(2));
    EXPECT_EQ(h2.StyleBits, 3) << "bold from the style it is based on, italic of its own";
    EXPECT_EQ(h2.Alignment, 2);
    EXPECT_EQ(h2.Color, 0x0000FFu);

    const TRtfState &list = h.StyleAttributes(h.StyleSlot(3));
    EXPECT_EQ(list.Numbering, 6);
    EXPECT_EQ(list.FirstIndent, -24);
    EXPECT_EQ(list.LeftMargin, 48);
    EXPECT_EQ(list.FontSize, 10) << "without a size the style has 10 points";

    const TRtfState &raised = h.StyleAttributes(h.StyleSlot(4));
    EXPECT_EQ(raised.Position, 2);
    EXPECT_EQ(raised.LineHeight, -16);
    EXPECT_EQ(raised.FontName, "Courier New");

    const std::string text = body(kModernHeader);
    EXPECT_EQ(text.find("title"), std::string::npos) << text;
    EXPECT_EQ(text.find("Normal"), std::string::npos) << text;
    EXPECT_EQ(text, "<Z S" + std::to_string(h.StyleSlot(1)) + " >Head");
}

TEST(RtfHeader, WithoutAStyleSheetOneStyleIsMappedToNumberZero)
{
    for (const char *rtf : {"{\\rtf1 x}", "{\\rtf1{\\fonttbl}{\\stylesheet}x}"}) {
        const auto h = readHeader(rtf);
        ASSERT_EQ(h.Styles.size(), 1u) << rtf;
        EXPECT_EQ(h.Styles[0].Name, "Normal");
        EXPECT_EQ(h.StyleMap[0].first, 0);
    }
}

TEST(RtfHeader, StylesGoThroughTheRegistration)
{
    TRtfHeader h;
    std::vector<std::string> registered;
    h.RegisterStyle = [&](const TRtfStyle &s) {
        registered.push_back(s.Name.toStdString());
        return 40 + static_cast<int>(registered.size());
    };
    Cursor c{"{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s5\\b Strong;}}\\s5 x}", 0};
    ASSERT_TRUE(h.Read(c));
    EXPECT_EQ(registered, (std::vector<std::string>{"Normal", "Strong"}));
    EXPECT_EQ(h.StyleSlot(5), 42);
    EXPECT_EQ(h.StyleAttributes(42).StyleBits, 1);
}

// A style's name is read as the body's text is: in the code page of the entry's font ("\fcharset"), else the
// document's ("\ansicpg"), else Windows-1252; "\u" letters with the document's stand-ins; the signs the tagged text
// escapes kept as they are. An import weighs the names' letters, before the body's, for a new book's code page.
TEST(RtfHeader, StyleNamesAreLettersOfTheirFontsCodePage)
{
    const struct {
        const char *what, *rtf;
        std::u32string name;
    } cases[] = {
        {"the entry's font's character set over the document's code page",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
         "{\\stylesheet{\\s1\\f1\\b \\'cc\\'ee\\'e9 \\'f1\\'e0\\'e4;}}}",
         U"Мой сад"},
        {"the document's code page, the entry naming no font", "{\\rtf1\\ansi\\ansicpg1250{\\stylesheet{\\s1 \\'a3\\'f3d\\'9f;}}}",
         U"Łódź"},
        {"the document's default font",
         "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}{\\stylesheet{\\s1 \\'e4;}}}",
         U"д"},
        {"Unicode letters, each with the document's two stand-ins",
         "{\\rtf1\\ansi\\uc2{\\stylesheet{\\s1 \\u26481\\'93\\'8c\\u20140\\'8b\\'9e 1;}}}", U"東京 1"},
        {"Shift-JIS pairs, one broken off by the name's end",
         "{\\rtf1{\\fonttbl{\\f2\\fcharset128 Mincho;}}{\\stylesheet{\\s1\\f2 \\'8c\\'a9\\'8fo\\'8f;}}}", U"見出\uFFFD"},
        {"an entry in a symbol font: the document's code page",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset2 Symbol;}}{\\stylesheet{\\s1\\f0 \\'cc\\'ee\\'e9;}}}", U"Мой"},
        {"a code page none of ours is: Windows-1252", "{\\rtf1\\mac{\\stylesheet{\\s1 caf\\'e9;}}}", U"café"},
        {"signs the tagged text escapes", "{\\rtf1{\\stylesheet{\\s1 Q&A <1>;}}}", U"Q&A <1>"},
    };
    for (const auto &k : cases) {
        const TRtfHeader h = readHeader(k.rtf);
        ASSERT_EQ(h.Styles.size(), 1u) << k.what;
        EXPECT_EQ(h.Styles[0].Name.toStdU32String(), k.name) << k.what;
    }
    EXPECT_EQ(RtfLettersOf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                           "{\\stylesheet{\\s1\\f1 \\'cc\\'ee\\'e9;}}\\pard\\f0 caf\\'e9 \\'cc\\par}")
                  .toStdU32String(),
              U"МойéÌ");
}

// Styles become document styles: an equal style is shared, a heading keeps a style of its own name, other names
// are made unique.
TEST(RtfHeader, StylesRegisterInTheDocument)
{
    TVekset doc;
    const std::string rtf = "{\\rtf1{\\stylesheet{\\s0\\li0 Normal;}{\\s1\\li0\\b Strong;}{\\s2\\li0\\b heading 2;}"
                            "{\\s3\\li0\\b Also strong;}{\\s4\\li0\\i Normal;}}\\pard\\s2 T\\par\\s3 U}";
    std::string text;
    TRtfHeader h;
    ASSERT_TRUE(RtfToTaggedText(rtf, text, nullptr, &h, &doc));
    const int strong = h.StyleSlot(1), heading = h.StyleSlot(2), also = h.StyleSlot(3), second = h.StyleSlot(4);
    EXPECT_EQ(also, strong) << "an equal style is shared";
    EXPECT_NE(heading, strong) << "a heading is a style of its own";
    EXPECT_NE(second, h.StyleSlot(0));
    TVekoggetto *headingStyle = doc.Objects().GetObject(stileParagrafo, heading);
    ASSERT_NE(headingStyle, nullptr);
    EXPECT_EQ(headingStyle->DisplayName(), "heading 2");
    EXPECT_EQ(vek::Style(*headingStyle).FontStyle(), 1);
    EXPECT_NE(doc.Objects().GetObject(stileParagrafo, second)->DisplayName(), "Normal")
        << "a second Normal gets a unique name";
    EXPECT_EQ(text, "<Z S" + std::to_string(heading) + " >T<Z S" + std::to_string(strong) + " >U");
}

// Style sheets of many entries read in one pass: an entry based on another finds it by number, a font by number,
// and in a document each entry is compared with the styles there and named uniquely among them. These took time
// growing with the square of the entries, or the cube for many of one name: 100,000 chained styles 10 s, 20,000
// of different looks a minute in a document, 5,000 of one name over ten minutes. Each reads in a child process
// well within a limit of processor time far above what it takes (a busy machine stretches the wall time, not the
// work).
TEST(RtfHeader, LongStyleSheetsReadInOnePass)
{
    struct Case {
        const char *what;
        int entries;
        bool fonts, chained, oneName, inDocument;
    };
    const Case cases[] = {
        {"chained styles, each in a font of its own", 200'000, true, true, false, false},
        {"chained styles of different looks, in a document", 50'000, false, true, false, true},
        {"styles of different looks and one name, in a document", 3'000, false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}";
        for (int i = 1; c.fonts && i < c.entries; ++i)
            rtf += "{\\f" + std::to_string(i) + " Font" + std::to_string(i) + ";}";
        rtf += "}{\\stylesheet{\\s0 Normal;}";
        for (int i = 1; i < c.entries; ++i) {
            rtf += "{\\s" + std::to_string(i) + (i == 1 ? "\\b" : "");
            if (c.chained)
                rtf += "\\sbasedon" + std::to_string(i - 1);
            if (c.fonts)
                rtf += "\\f" + std::to_string(i);
            // A left and a right margin of their own give every entry a look of its own: steps of a point are a pixel
            // or more, and no margin is 0 (that would take the smallest margin).
            rtf +=
                "\\li" + std::to_string((i % 20'000 + 1) * 20) + "\\ri" + std::to_string((i / 20'000 + 1) * 20) + " ";
            rtf += (c.oneName ? std::string("Same") : "Style " + std::to_string(i)) + ";}";
        }
        rtf += "}\\pard\\s" + std::to_string(c.entries - 1) + " x\\par}";

        const std::optional<int> code = testing_support::ExitCodeWithin(std::chrono::seconds(30), [&] {
            TVekset doc;
            TRtfHeader h;
            std::string text;
            if (!RtfToTaggedText(rtf, text, nullptr, &h, c.inDocument ? &doc : nullptr) ||
                h.Styles.size() != static_cast<std::size_t>(c.entries))
                return 1;
            const int last = h.StyleSlot(c.entries - 1);
            const TRtfState &style = h.StyleAttributes(last);
            if (c.chained && style.StyleBits != 1)
                return 2; // bold through every entry it is based on
            if (c.fonts && style.FontName != "Font" + std::to_string(c.entries - 1))
                return 3;
            if (!c.inDocument)
                return 0;
            std::set<std::string> names;
            for (int i = 1; i < c.entries; ++i)
                names.insert(doc.Objects().GetObject(stileParagrafo, h.StyleSlot(i))->DisplayName());
            if (names.size() != static_cast<std::size_t>(c.entries - 1))
                return 4; // one style each, under a name of its own
            const std::string lastName = doc.Objects().GetObject(stileParagrafo, last)->DisplayName();
            return lastName == (c.oneName ? "Same " + std::to_string(c.entries - 2)
                                          : "Style " + std::to_string(c.entries - 1))
                       ? 0
                       : 5;
        });
        if (!code) {
            ADD_FAILURE() << "the style sheet was not read within its processor time";
            continue;
        }
        EXPECT_EQ(*code, 0) << "1: not read whole, 2: an entry's base not followed, 3: a font not found, 4: entries "
                               "sharing a style or a name, 5: the last name not as made unique";
    }
}

TEST(RtfStateList, PushCopiesAndPopRestores)
{
    TRtfStateList states;
    states.Current.FontSize = 14;
    states.Push();
    states.Current.FontSize = 20;
    EXPECT_EQ(states.Count(), 1);
    EXPECT_TRUE(states.Pop());
    EXPECT_EQ(states.Current.FontSize, 14);
    EXPECT_FALSE(states.Pop());

    for (int i = 0; i < TRtfStateList::MaxDepth + 50; ++i)
        states.Push();
    EXPECT_EQ(states.Count(), TRtfStateList::MaxDepth + 50) << "deep nesting is still counted";
    for (int i = 0; i < TRtfStateList::MaxDepth + 50; ++i)
        ASSERT_TRUE(states.Pop());
    EXPECT_FALSE(states.Pop());
    EXPECT_EQ(states.Current.FontSize, 14);
}

// Body fixtures: control words and groups to tags, against a file with one style and two colours.
TEST(RtfBody, ControlWordsToTags)
{
    const std::string head = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
                             "{\\stylesheet{\\s0 Normal;}}";
    struct Case {
        const char *what, *body;
        std::string text;
    };
    const Case cases[] = {
        {"paragraphs", "\\pard one\\par two\\par}", "<Z S0 >one<Z S0 >two"},
        {"an empty paragraph", "a\\par\\par b}", "<Z S0 >a<Z S0 ><Z S0 >b"},
        {"bold in a group ends with it", "a{\\b b}c}", "<Z S0 >a<Y y1 >b<Y >c"},
        {"bold off with a zero", "\\b a\\b0 b}", "<Z S0 y1 >a<Y >b"},
        {"colour, font and size", "{\\cf1\\f1\\fs28 x}}", "<Z S0 cFF0000 F\"Courier New\" s14 >x"},
        {"qc without number centres", "\\qc x}", "<Z S0 A2 >x"},
        {"dn lowers, super raises", "{\\dn6 a}{\\super b}}", "<Z S0 p1 >a<Y p2 >b"},
        {"indents in twips", "\\li1440\\fi-720 x}", "<Z S0 I-48 l96 >x"},
        {"a right margin below 3 gets the smallest margin", "\\ri0\\li200 x}",
         "<Z S0 l13 r" + std::to_string(MinimumMarginPx()) + " >x"},
        {"unknown words are ignored, their text kept", "\\tabsnoovrlp\\fakeword1 x\\tab y}", "<Z S0 >x      y"},
        {"ignorable destinations and pictures are dropped", "a{\\*\\bkmkstart b}{\\pict\\pngblip 0102}c}",
         "<Z S0 >a<Y >c"},
        {"a field keeps its result", "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}}", "<Z S0 >shown"},
        {"header groups met in the body are skipped", "{\\info{\\title T}}x}", "<Z S0 >x"},
        {"a bullet list group numbers the paragraph", "{\\pn\\pnlvlblt{\\pntxtb B}}x}", "<Z S0 N10 >x"},
        {"a list item's number text opens the item's paragraph, the resets of its group stay in it",
         "\\pard\\plain\\li720 {\\listtext\\pard\\plain\\f1\\fs16 1.\\tab}\\fi-360 Item\\par}",
         "<Z S0 I-24 l48 >1.      Item"},
        {"an empty item keeps its number", "{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\par b}",
         "<Z S0 >\x95      <Z S0 >b"},
        {"decoded markup stays text", "\\'3cb\\'3e}", "<Z S0 >&lt;b&gt;"},
        {"cells keep their texts apart", "a\\cell b\\cell\\row}", "<Z S0 >a<Z S0 >b"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(body(head + k.body), k.text) << k.what;
}

// "\u" words are the characters they number, in the code page of the document read into; the characters that
// follow them for readers without "\u" ("\uc", one by default) are skipped, never beyond the group.
TEST(RtfBody, UnicodeWordsAreTheirCharactersInTheDocumentsCodePage)
{
    const std::string head = "{\\rtf1{\\fonttbl{\\f0 Arial;}}";
    TVekset cyrillic;
    cyrillic.SetCharSet("windows-1251");
    struct Case {
        const char *what, *body;
        std::string text;
        TVekset *document;
    };
    const Case cases[] = {
        {"one stand-in skipped", "caf\\u233\\'e9!}", "caf\xE9!", nullptr},
        {"a stand-in of plain text", "\\u8364?5}", "\x80" "5", nullptr},
        {"none with uc0", "\\uc0\\u233 x}", "\xE9x", nullptr},
        {"two with uc2", "\\uc2\\u8364\\'80\\'80y}", "\x80y", nullptr},
        {"not across the group's end", "{\\u233}x}", "\xE9<Y >x", nullptr},
        {"a character the code page lacks", "\\u1052?}", "?", nullptr},
        {"numbers above 32767 are negative", "\\u-3913?}", "?", nullptr},
        {"Cyrillic into windows-1251", "\\u1052\\'cc\\u1086\\'ee\\u1081\\'e9}", "\xCC\xEE\xE9", &cyrillic},
    };
    for (const auto &k : cases) {
        std::string text;
        EXPECT_TRUE(RtfToTaggedText(head + k.body, text, nullptr, nullptr, k.document)) << k.what;
        EXPECT_EQ(text.substr(text.find('>') + 1), k.text) << k.what;
    }
}

// Documents of the double-byte code pages, their font's character set or the document's code page naming them.
const char *const kTokyo = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 Mincho;}}"
                           "\\pard\\f0 \\'93\\'8c\\'8b\\'9e Tokyo\\par}";
const char *const kChinese = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\pard\\f0 \\'d6\\'d0\\'ce\\'c4\\par}";
// "ア" with its second byte written as itself ("A"), then three lead bytes whose pairs break off.
const char *const kBrokenPairs = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 Gothic;}{\\f1\\fcharset0 Arial;}}"
                                 "\\pard\\f0 \\'83A{\\'93}\\'93 1 \\'93\\f1 caf\\'e9\\par}";

// Bytes beyond ASCII ("\'" and two digits) are letters of the code page their font's character set names, else the
// document's ("\ansicpg"), else Windows-1252: each goes into the book as its letter, "?" where the book lacks it
// (an import names those), as a simple word processor's Cyrillic or Polish shows in any book. A symbol font's bytes
// and a character set none of our code pages is stay the bytes they are.
TEST(RtfBody, BytesAreLettersOfTheirFontsCodePage)
{
    struct Case {
        const char *what, *rtf;
        const char *in1251, *in1250, *in1252; // the words read back in a book of that code page
    };
    const Case cases[] = {
        {"a word processor's Cyrillic: the font's character set and the document's code page",
         "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Calibri;}}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang1049 \\'cc\\'ee\\'e9 \\'f1\\'e0\\'e4\\par\r\n}\r\n",
         "Мой сад", "??? ???", "??? ???"},
        {"the document's code page alone",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard \\'a3\\'f3d\\'9f noc\\'b9\\par}",
         "??d? noc?", "Łódź nocą", "?ód? noc?"},
        {"two fonts of two character sets in one paragraph",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial CE;}{\\f1\\fswiss\\fcharset0 Arial;}}"
         "\\pard\\f0 \\'a3\\'f3d\\'9f \\f1 voil\\'e0\\par}",
         "??d? voil?", "Łódź voil?", "?ód? voilà"},
        {"the default font, and plain back to it",
         "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
         "\\pard\\'e4\\f0\\'e4\\plain\\'e4\\par}",
         "д?д", "?ä?", "?ä?"},
        {"a Unicode letter's stand-in is no letter of its own",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\uc1\\pard\\f0 "
         "\\u1052\\'cc\\'ee\\u1081\\'e9\\par}",
         "Мой", "???", "???"},
        {"no code page named: Windows-1252, bytes written as they are too", "{\\rtf1 caf\\'e9 \\'80 5 \xE9}",
         "caf? € 5 ?", "café € 5 é", "café € 5 é"},
        {"a symbol font's bytes stay as they are",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
         "\\pard\\f0 \\'e0 {\\f1 \\'e0}\\par}",
         "а а", "? ŕ", "? à"},
        // A double-byte code page's pairs are one letter each, which none of these books holds: "?" (named by an
        // import), never the pair's bytes as two Western letters.
        {"Japanese in Shift-JIS (\"東京\")", kTokyo, "?? Tokyo", "?? Tokyo", "?? Tokyo"},
        {"Chinese in GB2312 (\"中文\")", kChinese, "??", "??", "??"},
        {"broken pairs: a lead byte at the group's end, before a digit, before a word", kBrokenPairs,
         "??? 1 ?caf?", "??? 1 ?café", "??? 1 ?café"},
    };
    for (const Case &k : cases)
        for (const auto &[charset, expected] :
             {std::pair{"windows-1251", k.in1251}, {"windows-1250", k.in1250}, {"windows-1252", k.in1252}}) {
            TVekset book;
            book.SetCharSet(charset);
            std::string text;
            ASSERT_TRUE(RtfToTaggedText(k.rtf, text, nullptr, nullptr, &book)) << k.what;
            const QString shown = CodecOf(&book).Decode(std::regex_replace(text, std::regex("<[^>]*>"), ""));
            EXPECT_EQ(shown.toStdString(), expected) << k.what << " into " << charset;
        }
}

// The letters of a document as an import weighs them (which a new book's code page is chosen for, a paste is
// refused by): each pair of a double-byte code page one letter; a broken pair or bytes the code page has no letter
// for the replacement character, which no book holds; a half-width letter of one byte its own letter.
TEST(RtfBody, DoubleBytePairsAreOneLetterEach)
{
    const struct {
        const char *what, *rtf;
        std::u32string letters;
    } cases[] = {
        {"Shift-JIS by the font's character set", kTokyo, U"東京"},
        {"GB2312 by the font's character set", kChinese, U"中文"},
        {"Korean by the document's code page", "{\\rtf1\\ansi\\ansicpg949\\pard \\'c7\\'d1\\'b1\\'b9\\par}", U"한국"},
        {"Big5, a second byte written as a symbol", "{\\rtf1{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'a4\\'a5\\\\}",
         U"中功"},
        {"broken pairs", kBrokenPairs, U"ア\uFFFDé"},
        {"a half-width letter is one byte", "{\\rtf1\\ansi\\ansicpg932 \\'b1\\'93\\'8c}", U"ｱ東"},
        {"a pair the code page has no letter for", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'a1\\'40}", U"中\uFFFD"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(RtfLettersOf(k.rtf).toStdU32String(), k.letters) << k.what;
}

TEST(RtfBody, PagesAndSectionsEndPieces)
{
    TRtfHeader h;
    const std::string rtf = "{\\rtf1 one\\page two\\sect three}";
    Cursor c{rtf, 0};
    ASSERT_TRUE(h.Read(c));
    TRtfPage page(h);
    EXPECT_TRUE(page.ReadPage(c));
    EXPECT_EQ(page.Data, "<Z S0 >one<Y >");
    page.Data.clear();
    EXPECT_TRUE(page.ReadPage(c));
    EXPECT_EQ(page.Data, "<Z S0 >two<Y >");
    page.Data.clear();
    EXPECT_FALSE(page.ReadPage(c));
    EXPECT_EQ(page.Data, "<Z S0 >three");
}

TEST(RtfBody, HostileInputEnds)
{
    const std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(10, '}');
    std::string notesInNotes = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i)
        notesInNotes += i % 2 ? "{\\footnote a" : "{\\header b";
    const std::string cases[] = {
        deep,
        notesInNotes,
        "{\\rtf1 \\*\\*\\:\\\\\\",
        "{\\rtf1 }}}}}x",
        "{\\rtf1{\\fonttbl{\\f",
        "{\\rtf1{\\colortbl\\red",
        "{\\rtf1{\\stylesheet{\\s1{{{",
        "{\\rtf1\\bin999999999 x}",
        std::string("{\\rtf1 a\0b}", 11),
    };
    for (const auto &rtf : cases) {
        std::string text;
        EXPECT_TRUE(RtfToTaggedText(rtf, text));
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
    std::string text;
    ASSERT_TRUE(RtfToTaggedText(deep, text));
    EXPECT_EQ(text, "<Z S0 >x");
}

TEST(RtfBody, TransferStream)
{
    const std::string stream = RtfToTransferStream("{\\rtf1 a\\par b}");
    const std::string head("\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\2\0\0\0", 20);
    EXPECT_EQ(stream, head + "<Z S0 >a<Z S0 >b" + '\0');
    const std::string empty = EmptyTransferStream();
    EXPECT_EQ(empty, std::string("\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0<Z S0 >\0", 28));
}

} // namespace
