// The code page tables held against the system's iconv byte by byte, the names and font character sets that choose
// a code page, conversion with nothing replaced, and letter case within a code page.
#include "platform/CodePages.h"
#include "platform/Win1252.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <string>

using namespace plat;

namespace {

// The character iconv reads from one byte of the code page; nothing when it calls the byte undefined.
std::optional<char32_t> iconvChar(int codePage, unsigned char byte)
{
    const std::string from = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-32LE", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv has no " << from;
        return std::nullopt;
    }
    char in[1] = {static_cast<char>(byte)};
    char out[16] = {};
    char *inp = in, *outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // A code page that joins a letter with the accent after it (1255, 1258) gives the letter up at the end.
    if (done != static_cast<std::size_t>(-1))
        iconv(cd, nullptr, nullptr, &outp, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || sizeof out - outLeft != 4)
        return std::nullopt;
    const auto u = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

} // namespace

TEST(CodePages, EveryByteReadsAsIconvReadsItAndSurvivesARoundTrip)
{
    for (int page = 1250; page <= 1258; ++page) {
        SCOPED_TRACE(page);
        std::string all;
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            all += static_cast<char>(byte);
            const char32_t ours = codePageToUnicode(byte, page);
            if (const std::optional<char32_t> theirs = iconvChar(page, byte))
                EXPECT_EQ(ours, *theirs) << "byte " << b;
            else // undefined: a character no text holds
                EXPECT_EQ(ours, b < 0xA0 ? char32_t(b) : char32_t(0xF700 + b)) << "byte " << b;
            EXPECT_EQ(unicodeToCodePage(ours, page), b) << "byte " << b;
        }
        EXPECT_EQ(fromQString(toQString(all, page), page, '?'), all);
        EXPECT_EQ(toUtf8(all, page), toQString(all, page).toStdString());
    }
    // The Western table is the one of the engine's own text.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(codePageToUnicode(static_cast<unsigned char>(b), 1252),
                  cp1252ToUnicode(static_cast<unsigned char>(b)));
    EXPECT_EQ(codePageToUnicode(0xCC, 9999), U'\u00CC') << "an unknown code page reads as Windows-1252";
}

TEST(CodePages, CharsetNamesAndFontCharsetsChooseTheCodePage)
{
    const struct {
        const char *name;
        int codePage;
    } names[] = {{"windows-1251", 1251},
                 {"Windows-1250", 1250},
                 {" CP1257 ", 1257},
                 {"cp1253", 1253},
                 {"windows-1252", 1252},
                 {"", 0},
                 {"iso-8859-5", 0},
                 {"windows-874", 0},
                 {"windows-12510", 0},
                 {"windows-1251x", 0},
                 {"cp", 0},
                 {"utf-8", 0}};
    for (const auto &n : names)
        EXPECT_EQ(codePageOfCharset(n.name), n.codePage) << n.name;

    const struct {
        int codePage, charset;
    } sets[] = {{1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177},
                {1256, 178}, {1257, 186}, {1258, 163}, {1252, 0}};
    for (const auto &s : sets) {
        EXPECT_EQ(fontCharsetOfCodePage(s.codePage), s.charset) << s.codePage;
        EXPECT_EQ(codePageOfFontCharset(s.charset), s.codePage) << s.charset;
    }
    EXPECT_EQ(codePageOfFontCharset(2), 1252) << "the symbol set";
    EXPECT_EQ(fontCharsetOfCodePage(874), 0);
}

TEST(CodePages, TextIsWrittenWholeOrNotAtAll)
{
    const QString garden = QString::fromUtf8("Мой сад");
    const CodePageText cyrillic = encodeExactly(garden, 1251);
    EXPECT_TRUE(cyrillic.ok());
    EXPECT_EQ(cyrillic.bytes, "\xCC\xEE\xE9 \xF1\xE0\xE4");
    EXPECT_EQ(toQString(cyrillic.bytes, 1251), garden);

    const CodePageText western = encodeExactly(QString::fromUtf8("Мой сад, мой"), 1252);
    EXPECT_FALSE(western.ok());
    EXPECT_EQ(western.bytes, "") << "nothing half written";
    EXPECT_EQ(western.lacking, QString::fromUtf8("Мойсадм")) << "each letter once, in the order met";
    EXPECT_EQ(fromQString(garden, 1252, '?'), "??? ???");

    EXPECT_EQ(encodeExactly(QString::fromUtf8("caf\u00e9 \u20ac"), 1252).bytes, "caf\xE9 \x80");
    EXPECT_EQ(codePageHolding(QString::fromUtf8("Мой")), 1251);
    EXPECT_EQ(codePageHolding(QString::fromUtf8("Ελλάδα")), 1253);
    EXPECT_EQ(codePageHolding(QString::fromUtf8("ğış")), 1254);
    EXPECT_EQ(codePageHolding(QString::fromUtf8("日本")), 0);
    // When none holds it all, the one leaving the fewest letters out; Western among equals.
    EXPECT_EQ(codePageKeepingMost(QString::fromUtf8("Мой сад, café")), 1251) << "é left out, not six letters";
    EXPECT_EQ(codePageKeepingMost(QString::fromUtf8("café crème à, Мой")), 1252) << "three letters either way";
    EXPECT_EQ(codePageKeepingMost(QString::fromUtf8("Łódź, Мой сад")), 1251);
    EXPECT_EQ(codePageKeepingMost(QString::fromUtf8("日本 Tokyo")), 1252);
    EXPECT_EQ(codePageKeepingMost(QString::fromUtf8("ğış")), 1254) << "one that holds it all is still the first";
    EXPECT_EQ(codePageCharsetName(1251), "windows-1251");
}

// The road every kept text takes: a Russian, a Polish and a Japanese text into the three code pages a user is most
// likely to have; each is kept whole and reads back the same, or is refused with the letters named and no bytes.
TEST(CodePages, TheCodecKeepsWhatItsCodePageHoldsAndNamesTheRest)
{
    struct Case {
        const char *utf8;
        int codePage;
        const char *lacking; // empty when the code page holds it all
    };
    const Case cases[] = {
        {"Мой сад", 1251, ""},       {"Мой сад", 1250, "М о й с а д"}, {"Мой сад", 1252, "М о й с а д"},
        {"Łódź nocą", 1250, ""},     {"Łódź nocą", 1251, "Ł ó ź ą"},   {"Łódź nocą", 1252, "Ł ź ą"},
        {"東京 cam", 1251, "東 京"}, {"東京 cam", 1250, "東 京"},      {"東京 cam", 1252, "東 京"},
        {"Café crème", 1252, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.utf8) + " in " + std::to_string(c.codePage));
        const TextCodec codec(c.codePage);
        const CodePageText text = codec.EncodeUtf8(c.utf8);
        EXPECT_EQ(spacedLetters(text.lacking).toStdString(), c.lacking);
        if (text.ok()) {
            EXPECT_EQ(codec.DecodeUtf8(text.bytes), c.utf8);
            EXPECT_EQ(codec.Decode(text.bytes), QString::fromUtf8(c.utf8));
        } else {
            EXPECT_EQ(text.bytes, "") << "nothing half kept";
            EXPECT_EQ(codec.Refusal("The caption", text.lacking),
                      "The caption cannot hold these letters: " + std::string(c.lacking) + ".\nIts code page, " +
                          codePageCharsetName(c.codePage) + ", holds only " + codePageLetters(c.codePage) + ".");
        }
    }
    // Malformed UTF-8 (a bus caller's stray byte) is never kept as some other letter.
    EXPECT_FALSE(TextCodec(1252).EncodeUtf8("ab\xC3").ok());
    EXPECT_EQ(TextCodec(9999).CodePage(), 1252) << "an unknown code page counts as Windows-1252";
}

TEST(CodePages, LetterCaseFollowsTheCodePage)
{
    EXPECT_EQ(toQString(lowerCase(fromQString(QString::fromUtf8("МОЙ САД, ЧАЩА, ЯБЛОКО, Ё"), 1251, '?'), 1251), 1251),
              QString::fromUtf8("мой сад, чаща, яблоко, ё"));
    EXPECT_EQ(toQString(lowerCase(fromQString(QString::fromUtf8("ΑΘΗΝΑ Ώ"), 1253, '?'), 1253), 1253),
              QString::fromUtf8("αθηνα ώ"));
    EXPECT_EQ(toQString(lowerCase(fromQString(QString::fromUtf8("ŁÓDŹ"), 1250, '?'), 1250), 1250),
              QString::fromUtf8("łódź"));
    // The Western code page folds as the engine's comparisons always did.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(lowerChar(static_cast<unsigned char>(b), 1252), plat::lowerChar(static_cast<unsigned char>(b))) << b;
    EXPECT_TRUE(isLetterOrNumber(0xD7, 1251)) << "Ч";
    EXPECT_FALSE(isLetterOrNumber(0xD7, 1252)) << "the multiplication sign";
}
