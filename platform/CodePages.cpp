/*
 * Converts text between Unicode and the bytes of nine single-byte code pages, using tables built
 * on first use and only read afterwards. Encoding looks up one character at a time through
 * unicodeToCodePage, and the callers differ in what they do on a miss: fromQString writes a
 * replacement, while encodeExactly collects the missing characters and gives up the bytes. The
 * choice of a code page for a text rests on the same look-ups. Letter case and the word test use a
 * second set of tables derived from the first, and TextCodec binds one code page number to these
 * free functions.
 */
#include "CodePages.h"

#include "Win1252.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <array>
#include <cstring>
#include <cctype>
#include <charconv>
#include <unordered_map>
#include <utility>

namespace plat {

namespace {

constexpr int kFirst = 1250, kLast = 1258;

struct HighHalf {
    int codePage;
    std::array<char16_t, 128> chars; // bytes 0x80 to 0xFF; 0 where the code page defines none
};

constexpr HighHalf kHighHalves[] = {
#include "CodePageTables.inc"
};
// The count is checked here: 1258 - 1250 + 1 = 9 entries. The order is a rule the included table
// has to keep, entry i for code page 1250 + i, because indexOf finds an entry by subtraction.
static_assert(std::size(kHighHalves) == kLast - kFirst + 1);

struct Table {
    std::array<char32_t, 256> chars{};
    std::unordered_map<char32_t, unsigned char> bytes; // the bytes above 0x7F by their character
};

// Letter case and letters: what only searching and word moves ask for, made apart from the table of characters,
// which a program that only reads documents uses without the Unicode data of Qt.
struct LetterTable {
    std::array<unsigned char, 256> lower{};
    std::array<bool, 256> letterOrNumber{};
};

// Gives an index inside the nine tables for every number: 1250 gives 0, 1251 gives 1, and both
// 1252 and an unknown number such as 0 give 2.
std::size_t indexOf(int codePage)
{
    return static_cast<std::size_t>(codePage >= kFirst && codePage <= kLast ? codePage - kFirst
                                                                            : kWesternCodePage - kFirst);
}

Table makeTable(const HighHalf &half)
{
    Table t;
    for (unsigned b = 0; b < 256; ++b) {
        char32_t ch = b;
        if (b >= 0x80) {
            const char16_t defined = half.chars[b - 0x80];
            // An undefined 0x81 stays U+0081, but an undefined 0xD2 becomes U+F7D2. From 0xA0 on,
            // the byte's own number would be an ordinary Latin-1 character, which real text may
            // contain and which would then be encoded as this byte.
            ch = defined != 0 ? defined : b < 0xA0 ? b : 0xF700 + b;
            t.bytes.emplace(ch, static_cast<unsigned char>(b));
        }
        t.chars[b] = ch;
    }
    return t;
}

// The first call builds all nine tables, and the language makes that initialization happen once
// even with several threads. The reference stays good until the program ends, so callers fetch it
// once before their loops.
const Table &tableOf(int codePage)
{
    static const std::array<Table, std::size(kHighHalves)> tables = [] {
        std::array<Table, std::size(kHighHalves)> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = makeTable(kHighHalves[i]);
        return all;
    }();
    return tables[indexOf(codePage)];
}

LetterTable makeLetterTable(int codePage)
{
    LetterTable t;
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t ch = codePageToUnicode(static_cast<unsigned char>(b), codePage);
        // Lower case goes by way of Unicode: in 1252, byte 0xC4 is U+00C4, its lower case is
        // U+00E4, and that is byte 0xE4. When the code page has no byte for the lower-case
        // character the result is -1 and the byte maps to itself.
        const int lower = unicodeToCodePage(QChar::toLower(ch), codePage);
        t.lower[b] = static_cast<unsigned char>(lower >= 0 ? lower : static_cast<int>(b));
        t.letterOrNumber[b] = QChar::isLetterOrNumber(ch);
    }
    return t;
}

// Building these calls codePageToUnicode and so builds the character tables first. The dependence
// must stay one-way: tableOf may not use letter tables while it initializes.
const LetterTable &letterTableOf(int codePage)
{
    static const std::array<LetterTable, std::size(kHighHalves)> tables = [] {
        std::array<LetterTable, std::size(kHighHalves)> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = makeLetterTable(kHighHalves[i].codePage);
        return all;
    }();
    return tables[indexOf(codePage)];
}

// 1252 has no row because it is the fallback: a code page not found gives set 0, and a set not
// found gives 1252.
constexpr std::pair<int, int> kFontCharsets[] = {{1250, 238}, {1251, 204}, {1253, 161}, {1254, 162},
                                                 {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}};

} // namespace

int codePageOfCharset(std::string_view charset)
{
    // The cast matters: std::isspace is undefined for the negative values a plain char can have.
    while (!charset.empty() && std::isspace(static_cast<unsigned char>(charset.front())))
        charset.remove_prefix(1);
    while (!charset.empty() && std::isspace(static_cast<unsigned char>(charset.back())))
        charset.remove_suffix(1);
    // The name must live as long as digits, which is a view into it.
    const std::string name = lowerAscii(charset);
    std::string_view digits;
    for (const std::string_view prefix : {"windows-", "cp"})
        if (name.rfind(prefix, 0) == 0)
            digits = std::string_view(name).substr(prefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest must be one number: "cp1251x" stops at the x, "windows-" leaves nothing, and
    // a number too large for int reports an error. A name with neither prefix also ends here, with
    // digits still empty.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return number >= kFirst && number <= kLast ? number : 0;
}

int fontCharsetOfCodePage(int codePage)
{
    for (const auto &[page, charset] : kFontCharsets)
        if (page == codePage)
            return charset;
    return 0;
}

int codePageOfFontCharset(int charset)
{
    for (const auto &[page, set] : kFontCharsets)
        if (set == charset)
            return page;
    return kWesternCodePage;
}

char32_t codePageToUnicode(unsigned char byte, int codePage)
{
    return tableOf(codePage).chars[byte];
}

int unicodeToCodePage(char32_t ch, int codePage)
{
    // ASCII is the same in all these code pages and is left out of the map, so this test is needed
    // for correct answers as well as speed.
    if (ch < 0x80)
        return static_cast<int>(ch);
    const Table &t = tableOf(codePage);
    const auto it = t.bytes.find(ch);
    return it == t.bytes.end() ? -1 : it->second;
}

QString toQString(std::string_view bytes, int codePage)
{
    const Table &t = tableOf(codePage);
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // Reading as unsigned char keeps bytes from 0x80 up from becoming negative indexes. Table
    // values reach at most 0xFFFF, so each byte gives exactly one QChar and positions agree on
    // both sides.
    for (unsigned char c : bytes)
        out += QChar(static_cast<char16_t>(t.chars[c]));
    return out;
}

std::string toUtf8(std::string_view bytes, int codePage)
{
    const Table &t = tableOf(codePage);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (unsigned char c : bytes)
        appendUtf8(out, t.chars[c]);
    return out;
}

std::string fromQString(const QString &text, int codePage, char replacement)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Going through UCS-4 joins surrogate pairs, so a character outside the basic plane costs one
    // replacement, not two.
    for (char32_t c : text.toUcs4()) {
        const int b = unicodeToCodePage(c, codePage);
        out += b < 0 ? replacement : static_cast<char>(b);
    }
    return out;
}

CodePageText encodeExactly(const QString &text, int codePage)
{
    CodePageText out;
    out.bytes.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t c : text.toUcs4()) {
        const int b = unicodeToCodePage(c, codePage);
        if (b >= 0) {
            out.bytes += static_cast<char>(b);
            // The loop goes on after a miss so that lacking names all the missing characters, not
            // just the first.
            continue;
        }
        const QString ch = QString::fromUcs4(&c, 1);
        if (!out.lacking.contains(ch))
            out.lacking += ch;
    }
    // Drops the partial text, so a caller that forgets ok() cannot store a text with letters left
    // out. Empty text is ok, with empty bytes.
    if (!out.ok())
        out.bytes.clear();
    return out;
}

// Plain ASCII text, and empty text, give 1250 here, as the first page tried. A caller that prefers
// 1252 has to test it beforehand, as codePageKeepingMost does.
int codePageHolding(const QString &text)
{
    for (int page = kFirst; page <= kLast; ++page)
        if (encodeExactly(text, page).ok())
            return page;
    return 0;
}

int codePageKeepingMost(const QString &text)
{
    if (const int whole = encodeExactly(text, kWesternCodePage).ok() ? kWesternCodePage : codePageHolding(text))
        return whole;
    const std::u32string letters = text.toStdU32String();
    int best = kWesternCodePage;
    std::size_t bestKept = 0;
    const auto kept = [&letters](int page) {
        return static_cast<std::size_t>(std::count_if(letters.begin(), letters.end(),
                                                      [page](char32_t c) { return unicodeToCodePage(c, page) >= 0; }));
    };
    bestKept = kept(kWesternCodePage);
    // Only a strictly higher count replaces the best, which settles ties. For "ŁЖ", 1252 keeps 0,
    // 1250 keeps 1 (Ł) and 1251 also keeps 1 (Ж), so 1250 is returned.
    for (int page = kFirst; page <= kLast; ++page)
        if (const std::size_t n = kept(page); n > bestKept) {
            best = page;
            bestKept = n;
        }
    return best;
}

std::string codePageCharsetName(int codePage)
{
    return "windows-" + std::to_string(codePage >= kFirst && codePage <= kLast ? codePage : kWesternCodePage);
}

std::string codePageLetters(int codePage)
{
    switch (codePage) {
    case 1250:
        return "the Latin letters of Central European languages (Polish, Czech, Slovak, Hungarian, Slovene, "
               "Croatian, Romanian)";
    case 1251:
        return "Cyrillic letters (Russian, Ukrainian, Belarusian, Bulgarian, Serbian, Macedonian) and the "
               "Latin letters A to Z";
    case 1253: return "Greek letters and the Latin letters A to Z";
    case 1254: return "the Latin letters of Turkish and of Western European languages";
    case 1255: return "Hebrew letters and the Latin letters A to Z";
    case 1256: return "Arabic and Persian letters and the Latin letters A to Z";
    case 1257: return "the Latin letters of the Baltic languages (Estonian, Latvian, Lithuanian)";
    case 1258: return "Vietnamese letters and the Latin letters of Western European languages";
    // Serves 1252 and unknown numbers alike, the same fallback as codePageCharsetName, so the name
    // and the description in a refusal agree.
    default:
        return "the Latin letters of Western European languages (English, French, German, Italian, Spanish, "
               "Portuguese, Dutch, the Nordic languages)";
    }
}

unsigned char lowerChar(unsigned char c, int codePage)
{
    return letterTableOf(codePage).lower[c];
}

void lowerCaseInPlace(char *text, std::size_t n, int codePage)
{
    // A copy the text cannot alias: through the shared table, every store into the text could change the table
    // for the compiler, so each look-up waited for the store before it (a third of a search's time).
    std::array<unsigned char, 256> lower;
    std::memcpy(lower.data(), letterTableOf(codePage).lower.data(), lower.size());
    auto *p = reinterpret_cast<unsigned char *>(text);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = lower[p[i]];
}

// One byte becomes one byte, so the length is unchanged and an offset found in the lowered copy is
// valid in the original text.
std::string lowerCase(std::string_view text, int codePage)
{
    std::string out(text);
    lowerCaseInPlace(out.data(), out.size(), codePage);
    return out;
}

bool isLetterOrNumber(unsigned char c, int codePage)
{
    return letterTableOf(codePage).letterOrNumber[c];
}

QString spacedLetters(const QString &letters)
{
    QString out;
    for (const char32_t ch : letters.toUcs4()) {
        const QString one = QString::fromUcs4(&ch, 1);
        // The output doubles as the record of what was seen. "ЖŁЖ" grows to "Ж", then "Ж Ł", and
        // the second Ж is found among the split items. Each step splits the output again, which
        // suits short lists.
        if (out.split(' ').contains(one))
            continue;
        if (!out.isEmpty())
            out += ' ';
        out += one;
    }
    return out;
}

std::string lackingLettersText(std::string_view holder, const QString &lacking, int codePage)
{
    return std::string(holder) + " cannot hold these letters: " + spacedLetters(lacking).toStdString() +
           ".\nIts code page, " + codePageCharsetName(codePage) + ", holds only " + codePageLetters(codePage) + ".";
}

// The fallback is applied here once, so CodePage() reports the page really used: TextCodec(0)
// answers 1252.
TextCodec::TextCodec(int codePage) : codePage_(codePage >= kFirst && codePage <= kLast ? codePage : kWesternCodePage) {}

QString TextCodec::Decode(std::string_view bytes) const
{
    return toQString(bytes, codePage_);
}

std::string TextCodec::DecodeUtf8(std::string_view bytes) const
{
    return toUtf8(bytes, codePage_);
}

CodePageText TextCodec::Encode(const QString &text) const
{
    return encodeExactly(text, codePage_);
}

CodePageText TextCodec::EncodeUtf8(std::string_view utf8) const
{
    // QString::fromUtf8 turns every malformed sequence into U+FFFD, a character no code page holds.
    return encodeExactly(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), codePage_);
}

// The wording names this codec's code page, so lacking should come from an Encode or EncodeUtf8 of
// the same codec.
std::string TextCodec::Refusal(std::string_view holder, const QString &lacking) const
{
    return lackingLettersText(holder, lacking, codePage_);
}

} // namespace plat
