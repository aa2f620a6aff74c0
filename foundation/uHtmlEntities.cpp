/*
 * Translates between Windows-1252 bytes and HTML character references. Decoding walks
 * zero-terminated text and matches names through an index by first letter; encoding looks each
 * byte up in one of two tables built at compile time, chosen by whether high characters are kept.
 * Both directions rest on the order of one name list, where an entry's position determines its
 * character.
 */
#include "uHtmlEntities.h"

#include "foundation/ProgramSwitches.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Inserting or moving a name shifts the characters of those after it: "copy" at index 17 stands
// for 17 + 152 = 169.
constexpr std::array<std::string_view, 104> kEntityNames = {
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
} // namespace

const std::array<std::string_view, 104> HtmlEntityNames = kEntityNames;

namespace {

constexpr int kFirstHighEntry = 8;
constexpr int kHighEntryOffset = 152; // entry i (from 8) stands for character i + 152
constexpr char kLowEntryChars[kFirstHighEntry] = {'"', '&', '<', '>', '"', '&', '<', '>'};
// Values past the last Unicode code point all decode alike, so long digit runs stop growing here.
constexpr std::uint32_t kCodePointCap = 0x110000;

char entryChar(std::size_t i)
{
    return i < kFirstHighEntry ? kLowEntryChars[i] : static_cast<char>(i + kHighEntryOffset);
}

// The table's entries grouped by first letter, each group in table order, so the first match stays the first.
const std::array<std::vector<std::uint8_t>, 256> &entriesByFirstLetter()
{
    // Built once, at the first call; the indices fit a byte because there are only 104 names.
    static const auto groups = [] {
        std::array<std::vector<std::uint8_t>, 256> g;
        for (std::size_t i = 0; i < HtmlEntityNames.size(); ++i)
            g[static_cast<unsigned char>(HtmlEntityNames[i][0])].push_back(static_cast<std::uint8_t>(i));
        return g;
    }();
    return groups;
}

// Compares byte by byte so that a mismatch at the text's terminator ends the comparison there.
bool startsWith(const char *text, std::string_view name)
{
    for (std::size_t k = 0; k < name.size(); ++k)
        if (text[k] != name[k])
            return false;
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char charOfCodePoint(std::uint32_t value)
{
    if (value <= 0xFF)
        return static_cast<char>(value);
    // Values up to 255 were already taken as bytes, so only larger ones are mapped: 8364, the euro
    // sign, becomes byte 128.
    const int byte = value < kCodePointCap ? plat::unicodeToCp1252(static_cast<char32_t>(value)) : -1;
    return byte < 0 ? '?' : static_cast<char>(byte);
}

// The number after "&#", with q just after the "#". Stored documents hold references such as "&#65;" and
// "&#;" ("A"), read as up to three characters before the ";"; longer and hexadecimal numbers are Unicode
// code points written by other programs.
char decodeNumber(const char *&q)
{
    // Without a hexadecimal digit after the "x" the text falls to the decimal branch, where the
    // "x" makes the result "A".
    if ((q[0] == 'x' || q[0] == 'X') && plat::hexDigitValue(q[1]) >= 0) {
        ++q;
        std::uint32_t value = 0;
        for (int d; (d = plat::hexDigitValue(*q)) >= 0; ++q)
            value = value >= kCodePointCap ? kCodePointCap : value * 16 + static_cast<std::uint32_t>(d);
        return charOfCodePoint(value);
    }
    int n = 0;
    // Stops at the terminator too, so the characters read below all lie inside the text.
    while (n < 3 && q[n] != '\0' && q[n] != ';')
        ++n;
    std::uint32_t value = 0;
    for (int k = 0; k < n; ++k) {
        if (!isDigit(q[k])) {
            // One character that is no digit spoils the group, and all n are skipped: "&#12 x"
            // gives "A" and leaves only the "x", the blank being taken as the third character.
            q += n;
            return 'A';
        }
        value = value * 10 + static_cast<std::uint32_t>(q[k] - '0');
    }
    if (n == 0)
        return 'A';
    q += n;
    // Fewer than three characters mean a ";" or the end was reached. With three, further digits
    // belong to the number: "&#8364;" has 836 here and goes on to 8364.
    if (n == 3)
        for (; isDigit(*q); ++q)
            value = value >= kCodePointCap ? kCodePointCap : value * 10 + static_cast<std::uint32_t>(*q - '0');
    return charOfCodePoint(value);
}

using EntityText = HtmlEntityText;

struct EntityTables {
    std::array<EntityText, 256> plain; // KeepHighChars off
    std::array<EntityText, 256> keep;  // KeepHighChars on
};

constexpr EntityText makeEntityText(std::string_view prefix, std::string_view body, std::string_view suffix)
{
    EntityText e;
    // The longest names have six letters, so "&" and ";" fill the eight characters of text
    // exactly. No terminator is stored; readers must use size.
    for (std::string_view part : {prefix, body, suffix})
        for (char c : part)
            e.text[e.size++] = c;
    return e;
}

constexpr EntityTables makeEntityTables()
{
    EntityTables t;
    for (int c = 0; c < 256; ++c) {
        const char self[1] = {static_cast<char>(c)};
        // Stays empty for 1 to 31, so tabs and line breaks vanish from encoded text, while 0
        // passes as itself.
        EntityText e;
        if (c == '&')
            e = makeEntityText("&amp;", "", "");
        else if (c == '<')
            e = makeEntityText("&lt;", "", "");
        else if (c == '>')
            e = makeEntityText("&gt;", "", "");
        else if (c < 1 || c > 31)
            e = makeEntityText(std::string_view(self, 1), "", "");
        // Stored before the named form replaces e, so the keep table holds the high characters as
        // they are.
        t.keep[static_cast<std::size_t>(c)] = e;
        // Character 160 takes entry 8 and becomes "&nbsp;". 252 to 255 stay single bytes here
        // although the decoder knows their names.
        if (c >= 160 && c <= 251)
            e = makeEntityText("&", kEntityNames[static_cast<std::size_t>(c - kHighEntryOffset)], ";");
        t.plain[static_cast<std::size_t>(c)] = e;
    }
    return t;
}

constexpr EntityTables kEntityTables = makeEntityTables();

// Whether a byte's HTML text is the byte itself.
constexpr std::array<bool, 256> makeSelfTable(const std::array<EntityText, 256> &table)
{
    std::array<bool, 256> self{};
    // Bytes 1 to 31 have size 0 and so are not their own text; they end a run and are dropped.
    for (std::size_t c = 0; c < 256; ++c)
        self[c] = table[c].size == 1 && static_cast<unsigned char>(table[c].text[0]) == c;
    return self;
}

constexpr std::array<bool, 256> kSelfPlain = makeSelfTable(kEntityTables.plain);
constexpr std::array<bool, 256> kSelfKeep = makeSelfTable(kEntityTables.keep);

const EntityText &entityOf(char c)
{
    return HtmlEntityTable(Switches().KeepHighChars)[static_cast<unsigned char>(c)];
}

} // namespace

const std::array<HtmlEntityText, 256> &HtmlEntityTable(bool keepHighChars)
{
    return keepHighChars ? kEntityTables.keep : kEntityTables.plain;
}

TEntityEncoder::TEntityEncoder() : TEntityEncoder(Switches().KeepHighChars) {}

void TEntityEncoder::append(std::string &out, std::string_view text) const
{
    // The table's address tells which setting the encoder was made with.
    const std::array<bool, 256> &self = table_ == &kEntityTables.keep ? kSelfKeep : kSelfPlain;
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *run = p;
        while (p < end && self[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, p);
        // The run ended at a byte whose text differs from itself; the one-character append writes
        // that text, or nothing.
        if (p < end)
            append(out, *p++);
    }
}

char DecodeEntityAt(const char *&P)
{
    if (P == nullptr || *P == '\0')
        return '\0';
    const char *q = P + 1;
    // The blank remains when no name matches, and q is then just past the "&": "&foo;" gives a
    // blank and leaves "foo;".
    char result = ' ';
    if (*q == '#') {
        ++q;
        result = decodeNumber(q);
    } else if (*q == '&') {
        result = '&';
        ++q;
        // The character after "&&" is skipped unless it is the terminator, which q must not pass.
        if (*q != '\0')
            ++q;
    } else {
        // Matching respects case, and at the terminator the group is empty, so q stays there.
        for (std::uint8_t i : entriesByFirstLetter()[static_cast<unsigned char>(*q)]) {
            if (startsWith(q, HtmlEntityNames[i])) {
                q += HtmlEntityNames[i].size();
                result = entryChar(i);
                break;
            }
        }
    }
    if (*q == ';')
        ++q;
    P = q;
    return result;
}

std::string DecodeEntities(const std::string &S)
{
    std::string out;
    // Each reference yields one character and takes at least its "&", so the result is never
    // longer than S.
    out.reserve(S.size());
    const char *p = S.c_str();
    const char *end = p + S.size();
    while (p < end) {
        const auto *amp = static_cast<const char *>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
        if (amp == nullptr) {
            out.append(p, end);
            break;
        }
        out.append(p, amp);
        p = amp;
        // The call moves p past the "&" at least, so the loop ends. Decoded characters are not
        // scanned again: "&amp;lt;" becomes "&lt;".
        out += DecodeEntityAt(p);
    }
    return out;
}

std::string CharToEntity(char C)
{
    const EntityText &e = entityOf(C);
    return std::string(e.text, e.size);
}

void AppendCharEntity(std::string &Out, char C)
{
    const EntityText &e = entityOf(C);
    if (e.size == 1)
        Out.push_back(e.text[0]);
    else
        Out.append(e.text, e.size);
}
