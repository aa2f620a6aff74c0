/*
 * Cleans, scans and converts text held as single bytes: captions, paths, numbers, hexadecimal
 * identifiers, colours and HTML. Most of the work sits in a few local helpers: readHexDigits
 * serves identifiers and colours, mapChars the one-for-one replacements, and decodeReferences and
 * encodeMarkup both the stream and the string forms of HTML text. Nothing is kept between calls.
 * Functions that change a stream build the new content completely before replacing the old, and
 * leave the position at 0.
 */
#include "u3Utils.h"

#include "foundation/uHtmlEntities.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr std::size_t kPreviewBytes = 400;
constexpr int kObjectIdDigits = 8;
constexpr int kColorDigits = 6;

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads `digits` hexadecimal digits; a non-digit counts as 0, and from the terminator on nothing more is read.
std::uint32_t readHexDigits(const char *p, int digits)
{
    std::uint32_t value = 0;
    bool ended = p == nullptr;
    for (int k = 0; k < digits; ++k) {
        int d = 0;
        if (!ended) {
            if (*p == '\0') {
                ended = true;
            } else {
                d = std::max(plat::hexDigitValue(*p), 0);
                ++p;
            }
        }
        // Runs once for each requested digit even after the text has ended, so a short text is
        // filled with zeros on the right: "1F" read as 6 digits gives 0x1F0000, not 0x1F.
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

// Because c is unsigned, both halves index the table within 0 to 15; a negative char would reach
// before it. "=" (0x3D) is appended as "%3d".
void appendPercent(std::string &out, unsigned char c)
{
    out += '%';
    out += kLowerHex[c >> 4];
    out += kLowerHex[c & 0xF];
}

std::string_view untilZero(std::string_view s)
{
    const auto zero = s.find('\0');
    return zero == std::string_view::npos ? s : s.substr(0, zero);
}

// Replaces byte by byte, so the length never changes. fn receives an unsigned value, which lets
// the range tests of the callers, such as c >= 128, work whether or not char is signed.
template <typename Fn> std::string mapChars(std::string_view s, Fn fn)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(fn(static_cast<unsigned char>(c)));
    return out;
}

// The decoder shared by the stream and title forms. `data` is a whole std::string, so DecodeEntityAt always
// meets its terminator at the end of the data at the latest.
std::string decodeReferences(const std::string &data, char amp, char gt, char lt)
{
    std::string out;
    out.reserve(data.size());
    const char *p = data.c_str();
    const char *const end = p + data.size();
    // Steps over a reference but stops at the end of the data: with "&a" as the last two bytes, a
    // step of 5 moves only 2. Without the limit p would pass end and the distance end - p would
    // turn into a huge unsigned number.
    auto take = [&](std::size_t n) { p += std::min<std::size_t>(n, static_cast<std::size_t>(end - p)); };
    while (p < end) {
        const auto *at = static_cast<const char *>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
        if (at == nullptr) {
            out.append(p, end);
            break;
        }
        // Text between references is copied as one block, so the cost per byte is small when
        // references are rare.
        out.append(p, at);
        p = at;
        switch (p[1]) { // p[1] is the terminator when the "&" is the last byte
        case '&':
            out += amp;
            take(3);
            break;
        case 'a':
        case 'A':
            out += amp;
            take(5);
            break;
        case 'g':
        case 'G':
            out += gt;
            take(4);
            break;
        case 'l':
        case 'L':
            out += lt;
            take(4);
            break;
        // Nothing else moves p in this case, so the loop depends on DecodeEntityAt advancing it
        // beyond the "&".
        default: out += DecodeEntityAt(p); break;
        }
    }
    return out;
}

// Sized in a first pass and filled through a pointer: texts here run to megabytes.
std::string encodeMarkup(std::string_view s, bool tabs)
{
    static constexpr std::string_view kTab = "        ";
    // An empty result means that the character is copied as it is; this is how a tab survives when
    // tabs is false.
    auto replacement = [tabs](char c) -> std::string_view {
        switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '\t': return tabs ? kTab : std::string_view();
        default: return {};
        }
    };
    // Each replaced character is already counted once, hence the minus 1 below: "a<b" starts at 3,
    // "&lt;" adds 3, and "a&lt;b" fills exactly 6. Both passes must use the same replacement
    // function, or the copying would run past the buffer or leave zero bytes at its end.
    std::size_t size = s.size();
    for (char c : s)
        if (const auto rep = replacement(c); !rep.empty())
            size += rep.size() - 1;
    std::string out(size, '\0');
    char *d = out.data();
    for (char c : s) {
        if (const auto rep = replacement(c); !rep.empty())
            d = std::copy(rep.begin(), rep.end(), d);
        else
            *d++ = c;
    }
    return out;
}

std::string readWholeStream(plat::Stream &stream)
{
    stream.setPosition(0);
    return stream.readRest();
}

// content is taken by value, so a caller may compute it from the stream's own buffer: it is
// complete before that buffer is replaced. A memory stream takes over the string without a copy.
void replaceStreamContent(plat::Stream &stream, std::string content)
{
    if (auto *memory = dynamic_cast<plat::MemoryStream *>(&stream)) {
        memory->data() = std::move(content);
    } else {
        // Emptied first, because shorter content written over the old would leave the old tail
        // behind.
        stream.setSize(0);
        stream.setPosition(0);
        stream.writeBytes(content);
    }
    stream.setPosition(0);
}

} // namespace

// ---- Text and paths ------------------------------------------------------------------------------------------

std::string CleanCaption(std::string_view S)
{
    std::string out;
    out.reserve(S.size());
    bool blankPending = false;
    for (char c : S) {
        if (c == ' ') {
            // A blank is only remembered here and written when another character follows, which
            // drops trailing ones; while out is empty it is not even remembered, which drops
            // leading ones. "  a  b " becomes "a b".
            blankPending = !out.empty();
            continue;
        }
        if (blankPending)
            out += ' ';
        blankPending = false;
        switch (c) {
        case '&':
        case '<':
        case '=':
        case '>':
        case '?': out += '_'; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string CutPathTail(std::string_view Path)
{
    int seen = 0;
    // The index is tested before it is decreased, so the unsigned value is not used after wrapping
    // below 0. For "c:\a\b\c\d\e" the fourth backslash from the end is at index 4, and "c:\a\" is
    // returned.
    for (std::size_t i = Path.size(); i-- > 0;)
        if (Path[i] == '\\' && ++seen == 4)
            return std::string(Path.substr(0, i + 1));
    return std::string(Path);
}

std::string AbbreviateText(std::string_view S, int MaxLen)
{
    if (static_cast<std::int64_t>(S.size()) <= MaxLen)
        return std::string(S);
    // With MaxLen 10 a text of 20 characters keeps 3, then "...", then its last 6, which makes 12.
    // For MaxLen of 4 or less the tail is empty; the test also keeps a negative difference from
    // becoming a huge size.
    const std::size_t tail = std::min<std::size_t>(MaxLen > 4 ? static_cast<std::size_t>(MaxLen - 4) : 0, S.size());
    std::string out(S.substr(0, 3));
    out += "...";
    out += S.substr(S.size() - tail);
    return out;
}

bool IsNotNumber(std::string_view S)
{
    // A "-" is accepted in any place, so "1-2" passes as a number here although DigitsToIntDef
    // answers it with the default.
    return S.empty() || std::any_of(S.begin(), S.end(), [](char c) { return !isDigit(c) && c != '-'; });
}

bool HasNonHexAfterFirst(std::string_view S)
{
    if (S.size() < 2)
        return false;
    return std::any_of(S.begin() + 1, S.end(), [](char c) { return plat::hexDigitValue(c) < 0; });
}

int DigitsToIntDef(std::string_view S, int Default)
{
    // Other characters are dropped before parsing, so "1.250 m" is read as 1250. A "-" is kept
    // wherever it stands, and one that is not in front makes the result Default.
    std::string kept;
    for (char c : S)
        if (isDigit(c) || c == '-')
            kept += c;
    std::size_t i = 0;
    const bool negative = !kept.empty() && kept[0] == '-';
    if (negative)
        i = 1;
    // Reached with no digits at all, or with a lone "-".
    if (i == kept.size())
        return Default;
    std::int64_t value = 0;
    for (; i < kept.size(); ++i) {
        if (!isDigit(kept[i]))
            return Default;
        value = value * 10 + (kept[i] - '0');
        // The limit is one above the largest int so that "-2147483648" can be read; the same
        // digits without the sign are refused after the loop. Testing after each digit also keeps
        // the 64-bit value from overflowing on long texts.
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1)
            return Default;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return Default;
    return static_cast<int>(value);
}

std::string IntToLowHex(std::uint32_t Value, int Digits)
{
    Digits = std::clamp(Digits, 1, 8);
    std::string out(static_cast<std::size_t>(Digits), '0');
    // Filled from the right, so digits that do not fit are lost at the high end: 0x1234 with 2
    // digits gives "34".
    for (int k = Digits - 1; k >= 0; --k, Value >>= 4)
        out[static_cast<std::size_t>(k)] = kLowerHex[Value & 0xF];
    return out;
}

bool IsEmailAddress(std::string_view S)
{
    const auto at = S.find('@');
    return at != std::string_view::npos && at >= 1 && S.find('.') != std::string_view::npos && S.size() > 6;
}

std::string StripControlChars(std::string_view S)
{
    std::string out;
    out.reserve(S.size());
    // The cast keeps bytes from 128 up; as negative chars they would fail the comparison and be
    // dropped.
    for (char c : S)
        if (static_cast<unsigned char>(c) >= 32)
            out += c;
    return out;
}

std::string SanitizeTitle(std::string_view S)
{
    return mapChars(S, [](unsigned char c) -> unsigned char {
        switch (c) {
        // 148 and 146 are the closing double quote and the apostrophe of Windows-1252, so the
        // title keeps one byte per character and can stand inside a quoted attribute.
        case '"': return 148;
        case '\'': return 146;
        case '#':
        case '$':
        case '%':
        case '&':
        case '<':
        case '>':
        case 127: return ' ';
        default: return c < 32 ? ' ' : c;
        }
    });
}

std::string CleanPersonName(std::string_view S)
{
    return mapChars(S, [](unsigned char c) -> unsigned char {
        const bool keep = c == ' ' || c == '!' || (c >= '?' && c <= 'Z') || (c >= 'a' && c <= '~') || c >= 128;
        return keep ? c : ' ';
    });
}

std::string AlphaNumOnly(std::string_view S)
{
    return mapChars(S, [](unsigned char c) -> unsigned char { return isDigit(c) || isAsciiLetter(c) ? c : ' '; });
}

std::string UnderscoresToBlanks(std::string_view S)
{
    std::string out(S);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

std::string ReplaceUnsafeChars(std::string_view S)
{
    return mapChars(S, [](unsigned char c) -> unsigned char {
        const bool keep = (c >= 33 && c <= 59) || (c >= 64 && c <= 126) || c >= 128;
        return keep ? c : '_';
    });
}

int FindExtension(std::string_view FileName, const std::array<std::string_view, 6> &Table)
{
    // Names inside documents use "\" and ":", names of this machine "/".
    const auto last = FileName.find_last_of(".\\:/");
    // Stays empty when the last separator is not a ".", as in "a.b/c", where the dot belongs to a
    // folder. An empty entry in Table therefore matches a name without an extension.
    std::string ext;
    if (last != std::string_view::npos && FileName[last] == '.')
        ext = plat::upperAscii(FileName.substr(last));
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (Table[i] == ext)
            return static_cast<int>(i);
    return static_cast<int>(Table.size());
}

bool IsFontMissing(std::string_view)
{
    return false;
}

std::string DoubleQuoteChars(std::string_view S)
{
    std::string out;
    out.reserve(S.size());
    for (char c : S) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

std::string BackslashToSlash(std::string_view S)
{
    return mapChars(S, [](unsigned char c) -> unsigned char { return c == '\\' ? '/' : c; });
}

std::string SlashToBackslash(std::string_view S)
{
    return mapChars(S, [](unsigned char c) -> unsigned char { return c == '/' ? '\\' : c; });
}

std::string IncludeBackslash(std::string_view S)
{
    std::string out(S);
    // An empty path stays empty, since a lone backslash would mean the root.
    if (!out.empty() && out.back() != '\\')
        out += '\\';
    return out;
}

std::string StripBracePrefix(std::string_view S)
{
    if (S.empty() || S[0] != '{')
        return std::string(S);
    const auto close = S.find('}');
    return close == std::string_view::npos ? std::string(S) : std::string(S.substr(close + 1));
}

// ---- Zero-terminated text scanning -----------------------------------------------------------------------------

const char *PCharScan(const char *P, char Ch)
{
    if (P == nullptr)
        return nullptr;
    for (;; ++P) {
        // Tested before the terminator; the other way round a search for '\0' would give nullptr.
        if (*P == Ch)
            return P;
        if (*P == '\0')
            return nullptr;
    }
}

const char *PCharScanN(const char *P, char Ch, int Len)
{
    if (P == nullptr || Len <= 0)
        return nullptr;
    for (; Len > 0; --Len, ++P) {
        if (*P == Ch)
            return P;
        if (*P == '\0')
            return nullptr;
    }
    // Reached when the range is used up without a find, so a result that is not nullptr does not
    // prove one: a search for "x" in the first 2 characters of "abc" returns the position of "c".
    // Callers have to compare the result with P + Len or look at the character there.
    return P;
}

const char *PCharPosN(const char *P, const char *Sub, int Len)
{
    if (Len == 0 || Sub == nullptr || *Sub == '\0')
        return P;
    if (P == nullptr || Len < 0)
        return nullptr;
    for (;;) {
        while (*P != *Sub) {
            if (*P == '\0')
                return nullptr;
            ++P;
            // Len is used up by these steps alone, not by the characters compared below, so a
            // match may extend beyond the first Len characters.
            if (--Len == 0)
                return nullptr;
        }
        std::size_t i = 1;
        while (Sub[i] != '\0' && P[i] == Sub[i])
            ++i;
        // Looked at before the end of P, so that an occurrence finishing exactly at the end of the
        // text counts as found.
        if (Sub[i] == '\0')
            return P;
        if (P[i] == '\0')
            return nullptr;
        // i is at least 1 here, so the search moves forward on each round. Resuming at the failed
        // character means that "aab" is not found in "aaab".
        P += i;
    }
}

int PCharCompN(const char *A, const char *B, int Len)
{
    // A nil text compares as zero bytes and is never read.
    for (int i = 0; i < Len; ++i) {
        const auto a = A ? static_cast<unsigned char>(A[i]) : 0u;
        const auto b = B ? static_cast<unsigned char>(B[i]) : 0u;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

int PCharToIntN(const char *P, int Len)
{
    if (P == nullptr || Len <= 0)
        return 0;
    int i = 0;
    const bool negative = P[0] == '-';
    if (negative)
        i = 1;
    // Unsigned arithmetic wraps on overflow as the stored texts were always read.
    std::uint32_t value = 0;
    for (; i < Len && P[i] != '\0'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(static_cast<unsigned char>(P[i]) - '0');
    // The sign is applied in unsigned arithmetic too, so "-2147483648" comes out right without a
    // signed overflow.
    return static_cast<int>(negative ? 0u - value : value);
}

// ---- Identifiers, colours and style bits -----------------------------------------------------------------------

std::int32_t ParseObjectId(const char *P, std::uint8_t &Kind, std::int32_t &Id)
{
    const std::int32_t value = ParseHex8(P);
    // Shifted as unsigned because a Kind from 128 up makes value negative, and a signed shift
    // would carry the sign along. "$0200001a" gives Kind 2 and Id 26.
    Kind = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> 24);
    Id = value & 0xFFFFFF;
    return value;
}

std::int32_t ParseHex8(const char *P)
{
    if (P != nullptr && *P == '$')
        ++P;
    return static_cast<std::int32_t>(readHexDigits(P, kObjectIdDigits));
}

void WriteObjectId(char *P, std::uint8_t Kind, std::int32_t Id)
{
    if (P == nullptr)
        return;
    if (*P == '$')
        ++P;
    // All eight places are checked before the first is written, so a text that is too short stays
    // whole instead of being half overwritten. The digits are replaced in place and the length of
    // the text does not change.
    for (int k = 0; k < kObjectIdDigits; ++k)
        if (P[k] == '\0')
            return;
    // The mask keeps a negative or oversized Id out of the Kind byte. Kind 2 with Id 26 is written
    // as "0200001a".
    std::uint32_t value = (static_cast<std::uint32_t>(Kind) << 24) | (static_cast<std::uint32_t>(Id) & 0xFFFFFFu);
    for (int k = kObjectIdDigits - 1; k >= 0; --k, value >>= 4)
        P[k] = kLowerHex[value & 0xF];
}

std::string ColorToHex(TColor Color)
{
    std::string out;
    for (unsigned part : {RedOf(Color), GreenOf(Color), BlueOf(Color)}) {
        out += kUpperHex[part >> 4];
        out += kUpperHex[part & 0xF];
    }
    return out;
}

TColor HexColorToColor(const char *P)
{
    const std::uint32_t rrggbb = readHexDigits(P, kColorDigits);
    // The first two shifts leave red alone in the low byte of one argument and green in the low
    // byte of the next, but higher bits remain in the second and third, so this counts on RGBColor
    // using just the low byte of each.
    return RGBColor(rrggbb >> 16, rrggbb >> 8, rrggbb);
}

TColor HtmlColorToColor(std::string_view S)
{
    if (S.size() <= 6)
        return 0;
    // Copied into a string because HexColorToColor reads from a pointer and needs a terminator,
    // which a view does not promise. The first character is skipped without being checked.
    const std::string digits(S.substr(1, kColorDigits));
    return HexColorToColor(digits.c_str());
}

std::uint8_t FontStylesToInt(TFontStyles Styles)
{
    return Styles.bits();
}

TFontStyles IntToFontStyles(int Bits, TFontStyles Styles)
{
    // The set holds only the four style members, so all of it comes from Bits.
    (void)Styles;
    return TFontStyles::fromBits(static_cast<unsigned>(Bits));
}

std::uint8_t FontStylesDiff(TFontStyles A, TFontStyles B)
{
    return static_cast<std::uint8_t>(A.bits() ^ B.bits());
}

std::string FontStyleNames(int Bits)
{
    std::string out;
    if (Bits & fsItalic)
        out += "Italico ";
    if (Bits & fsBold)
        out += "Grassetto ";
    return out;
}

// ---- Streams and HTML text ---------------------------------------------------------------------------------

std::string StreamToString(plat::Stream *Stream)
{
    return Stream == nullptr ? std::string() : readWholeStream(*Stream);
}

std::string StreamPreview(plat::Stream *Stream)
{
    if (Stream == nullptr || Stream->size() < 4)
        return {};
    Stream->setPosition(0);
    const std::uint32_t skip = Stream->readU32();
    // Compared in 64 bits, so a length above 2147483647 is not mistaken for a negative one and is
    // refused when the stream is shorter.
    if (static_cast<std::int64_t>(skip) > Stream->remaining())
        return {};
    // The 4 bytes of the length itself come first: with a length of 10 the text begins at position
    // 14.
    Stream->setPosition(4 + static_cast<std::int64_t>(skip));
    const auto n = std::min<std::int64_t>(Stream->remaining(), static_cast<std::int64_t>(kPreviewBytes));
    return Stream->readBytes(static_cast<std::size_t>(n));
}

std::string StreamDecodeEntities(const plat::MemoryStream &Stream)
{
    return decodeReferences(Stream.data(), '&', '>', '<');
}

std::string EntitiesToPlainText(const std::string &S)
{
    return decodeReferences(S, '+', ']', '[');
}

void DecodeStreamEntities(plat::Stream &Stream)
{
    // A memory stream is decoded straight from its buffer, which spares a second copy of the whole
    // content.
    if (auto *memory = dynamic_cast<plat::MemoryStream *>(&Stream))
        replaceStreamContent(Stream, decodeReferences(memory->data(), '&', '>', '<'));
    else
        replaceStreamContent(Stream, decodeReferences(readWholeStream(Stream), '&', '>', '<'));
}

void EncodeStreamEntities(plat::Stream &Stream)
{
    if (auto *memory = dynamic_cast<plat::MemoryStream *>(&Stream))
        replaceStreamContent(Stream, encodeMarkup(memory->data(), false));
    else
        replaceStreamContent(Stream, encodeMarkup(readWholeStream(Stream), false));
}

std::string HtmlEscape(std::string_view S)
{
    return encodeMarkup(S, true);
}

std::string EscapeFormValue(std::string_view S)
{
    const std::string_view text = untilZero(S);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '&' || c == '=')
            appendPercent(out, static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

std::string UrlEncode(std::string_view S)
{
    const std::string_view text = untilZero(S);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            out += '+';
        else if (isDigit(c) || isAsciiLetter(c) || std::strchr("!$'()*-.@_", c) != nullptr)
            out += ch;
        else
            appendPercent(out, c);
    }
    return out;
}
