/*
 * Converts text between Windows-1252 bytes and Unicode, as UTF-8 or QString, and folds letter case
 * on those bytes. Look-ups go through cp1252ToUnicode and unicodeToCp1252, where a negative answer
 * means the code page has no byte. What follows from that answer differs: a replacement is put in,
 * the missing characters are collected, or the address functions write percent escapes that the
 * reading side recognises. Case folding works by arithmetic and a constant table, and leaves the
 * length of a text unchanged.
 */
#include "Win1252.h"

#include "CodePages.h"
#include "TextScan.h"

#include <QList>
#include <algorithm>
#include <array>

namespace plat {

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Requires i to be below the size of s, since the first byte is read before any length test. Ch
// may already hold a partial value when the result is 0, so callers test the length before using
// it.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t &ch)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        ch = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, min = 0x80, ch = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, min = 0x800, ch = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, ch = b0 & 0x07;
    } else {
        return 0;
    }
    if (s.size() - i < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        ch = (ch << 6) | (b & 0x3F);
    }
    // Min rejects overlong forms: C0 AF decodes to 2F, which is below 80 hex and so has a shorter
    // spelling.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return 0;
    return len;
}

char32_t cp1252ToUnicode(unsigned char byte)
{
    return codePageToUnicode(byte, kWesternCodePage);
}

int unicodeToCp1252(char32_t ch)
{
    return unicodeToCodePage(ch, kWesternCodePage);
}

std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (unsigned char c : text)
        appendUtf8(out, cp1252ToUnicode(c));
    return out;
}

Cp1252Held utf8ToCp1252Held(std::string_view text)
{
    Cp1252Held held;
    for (std::size_t at = 0; at < text.size();) {
        char32_t ch = 0;
        const std::size_t length = decodeUtf8(text, at, ch);
        // A malformed byte is stepped over singly, so decoding resumes at the next one; adding a
        // length of 0 would leave the loop on the same byte for good.
        at += length ? length : 1;
        if (!length)
            ch = U'\uFFFD';
        if (const int byte = length ? unicodeToCp1252(ch) : -1; byte >= 0)
            held.bytes += static_cast<char>(byte);
        else if (std::find(held.lacking.begin(), held.lacking.end(), ch) == held.lacking.end())
            held.lacking.push_back(ch);
    }
    return held;
}

std::string utf8ToCp1252(std::string_view text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > n) {
            out += replacement;
            ++i;
            continue;
        }
        char32_t cp = c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is given up, so what interrupted the sequence is read again on its
        // own: E2 41 42 gives the replacement followed by AB.
        if (!ok) {
            out += replacement;
            ++i;
            continue;
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Well formed but not a character: one replacement for the whole sequence.
            out += replacement;
            i += static_cast<std::size_t>(len);
            continue;
        }
        const int b = unicodeToCp1252(cp);
        out += b < 0 ? replacement : static_cast<char>(b);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

QString toQString(std::string_view cp1252)
{
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    for (unsigned char c : cp1252)
        out += QChar(static_cast<char16_t>(cp1252ToUnicode(c)));
    return out;
}

namespace {

// The bytes of the "%XX" escapes from text[at] on (as many as there are, at most four).
std::string escapedBytes(std::string_view text, std::size_t at)
{
    std::string bytes;
    // Four is the longest UTF-8 sequence. The run may reach past the first character; the caller
    // uses only as many bytes as it decodes.
    while (bytes.size() < 4 && at + 2 < text.size() && text[at] == '%') {
        const int hi = hexDigitValue(text[at + 1]), lo = hexDigitValue(text[at + 2]);
        if (hi < 0 || lo < 0)
            break;
        bytes += static_cast<char>(hi * 16 + lo);
        at += 3;
    }
    return bytes;
}

// True when the text is well-formed UTF-8 and holds a character of more than one byte.
bool isMultiByteUtf8(std::string_view text)
{
    bool multi = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch;
        const std::size_t len = decodeUtf8(text, i, ch);
        if (len == 0)
            return false;
        multi = multi || len > 1;
        i += len;
    }
    return multi;
}

} // namespace

// A percent sign already in the address is copied as it is. U+043A has no byte in the code page,
// so its UTF-8 bytes D0 BA are written as %D0%BA; a malformed byte becomes a question mark.
std::string addressToCp1252(std::string_view utf8)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t ch;
        const std::size_t len = decodeUtf8(utf8, i, ch);
        const int b = len == 0 ? '?' : unicodeToCp1252(ch);
        if (b >= 0) {
            out += static_cast<char>(b);
        } else {
            for (std::size_t k = 0; k < len; ++k) {
                const auto byte = static_cast<unsigned char>(utf8[i + k]);
                out += '%';
                out += kDigits[byte >> 4];
                out += kDigits[byte & 15];
            }
        }
        i += len == 0 ? 1 : len;
    }
    return out;
}

std::string addressFromCp1252(std::string_view stored)
{
    // This test comes first because such text, read byte by byte as Windows-1252, would turn each
    // of its longer characters into several. Plain ASCII does not pass it and still has its
    // escapes looked at below.
    if (isMultiByteUtf8(stored))
        return std::string(stored);
    std::string out;
    for (std::size_t i = 0; i < stored.size();) {
        const std::string bytes = stored[i] == '%' ? escapedBytes(stored, i) : std::string();
        char32_t ch;
        const std::size_t len = bytes.empty() ? 0 : decodeUtf8(bytes, 0, ch);
        // Both conditions mirror what addressToCp1252 writes. %D0%BA decodes to a two-byte
        // character the code page lacks and advances six places; %20 is one byte and %C3%A9 has a
        // Windows-1252 byte, so their percent sign is copied and the digits follow as ordinary
        // text.
        if (len > 1 && unicodeToCp1252(ch) < 0) {
            out.append(bytes, 0, len);
            i += 3 * len;
            continue;
        }
        appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(stored[i])));
        ++i;
    }
    return out;
}

std::string fromQString(const QString &text, char replacement)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Through UCS-4 a surrogate pair counts as one character, so an emoji costs one replacement
    // rather than two.
    const auto ucs4 = text.toUcs4();
    for (char32_t c : ucs4) {
        const int b = unicodeToCp1252(c);
        out += b < 0 ? replacement : static_cast<char>(b);
    }
    return out;
}

unsigned char upperChar(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // F7 is the division sign and D7 the multiplication sign, not a letter pair. DF, the sharp s,
    // has no capital in the code page and falls outside the range.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

namespace {

// Must stay the inverse of upperChar: D7 is left out and the range ends at DE, so that DF keeps
// its value.
constexpr unsigned char lowerOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

// Filled at compile time. The counter is wider than a byte, since an unsigned char would wrap from
// 255 to 0 and never reach 256.
constexpr std::array<unsigned char, 256> kLowerOf = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 0; c < 256; ++c)
        t[c] = lowerOf(static_cast<unsigned char>(c));
    return t;
}();

} // namespace

unsigned char lowerChar(unsigned char c)
{
    return kLowerOf[c];
}

void lowerCaseInPlace(char *text, std::size_t n)
{
    // Read as unsigned, so bytes from 80 hex up index the upper half of the table instead of
    // becoming negative.
    auto *p = reinterpret_cast<unsigned char *>(text);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = kLowerOf[p[i]];
}

std::string upperCase(std::string_view text)
{
    std::string out(text);
    for (auto &c : out)
        c = static_cast<char>(upperChar(static_cast<unsigned char>(c)));
    return out;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    lowerCaseInPlace(out.data(), out.size());
    return out;
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (auto &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (auto &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Orders by upper-cased byte value, not as a dictionary does: an underscore (5F) sorts after the
// letters A to Z, and é, folded to C9, after Z. When one text begins the other, the shorter comes
// first.
int compareText(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = upperChar(static_cast<unsigned char>(a[i]));
        const int cb = upperChar(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace plat
