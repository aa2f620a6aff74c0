#include "convert/uVektortfScan.h"

#include "platform/CodePages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iconv.h>

namespace rtf {

namespace {

bool isLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}
bool isControlSymbol(char ch)
{
    return std::string_view("'*-\\_{|}~").find(ch) != std::string_view::npos;
}

// The words the text reader turns into characters, with what they become.
struct TextWord {
    std::string_view name;
    std::string_view text;
};
constexpr TextWord kTextWords[] = {
    {"bullet", "\x95"}, {"emdash", "\x97"},    {"endash", "\x96"}, {"emspace", " "},
    {"enspace", " "},   {"ldblquote", "\x93"}, {"lquote", "\x91"}, {"rdblquote", "\x94"},
    {"rquote", "\x92"}, {"tab", "      "},     {"chftn", ""},      {"chatn", ""},
};

const TextWord *findTextWord(std::string_view name)
{
    for (const auto &w : kTextWords)
        if (w.name == name)
            return &w;
    return nullptr;
}

std::string_view lettersAt(const Cursor &c, std::size_t from)
{
    std::size_t end = from;
    while (end < c.data.size() && isLetter(c.data[end]))
        ++end;
    return c.data.substr(from, end - from);
}

// The run of "-" and digits at the position, consumed whole; a well-formed "-" digits prefix gives the number
// (clamped), anything else counts as no number.
int readParam(Cursor &c)
{
    const std::size_t start = c.pos;
    while (!c.atEnd() && (c.peek() == '-' || isDigit(c.peek())))
        c.advance();
    std::string_view run = c.data.substr(start, c.pos - start);
    bool negative = false;
    if (!run.empty() && run.front() == '-') {
        negative = true;
        run.remove_prefix(1);
    }
    if (run.empty() || !isDigit(run.front()))
        return NoNumber;
    long long value = 0;
    for (char ch : run) {
        if (!isDigit(ch))
            break;
        value = std::min<long long>(value * 10 + (ch - '0'), ParamLimit);
    }
    return static_cast<int>(negative ? -value : value);
}

void skipBinary(Cursor &c, int count)
{
    if (count > 0)
        c.advance(static_cast<std::size_t>(count));
}

constexpr char32_t kReplacement = 0xFFFD;

bool isLeadByte(unsigned char b, int codePage)
{
    if (codePage == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}
// Bytes below 0x40 (controls, digits, most signs) never end a pair in any of the four code pages.
bool mayBeTrailByte(unsigned char b)
{
    return b >= 0x40 && b != 0x7F && b != 0xFF;
}

// The characters of a double-byte code page, one or two bytes at a time, by the C library's converter (opened once
// per run of text that needs it). Bytes it has no character for, or a converter it lacks, give the replacement
// character, which no book holds, so an import names it.
class WideDecoder {
public:
    WideDecoder() = default;
    WideDecoder(const WideDecoder &) = delete;
    WideDecoder &operator=(const WideDecoder &) = delete;
    ~WideDecoder()
    {
        if (opened_)
            iconv_close(cd_);
    }
    char32_t Decode(const unsigned char *bytes, std::size_t n, int codePage)
    {
        if (codePage != codePage_) {
            if (opened_)
                iconv_close(cd_);
            codePage_ = codePage;
            cd_ = iconv_open("UTF-32LE", ("CP" + std::to_string(codePage)).c_str());
            opened_ = cd_ != reinterpret_cast<iconv_t>(-1);
        }
        if (!opened_ || n == 0 || n > 2)
            return kReplacement;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 2> in{};
        std::copy_n(bytes, n, in.begin());
        std::array<unsigned char, 8> out{};
        char *inAt = in.data();
        char *outAt = reinterpret_cast<char *>(out.data());
        std::size_t inLeft = n;
        std::size_t outLeft = out.size();
        if (iconv(cd_, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
            out.size() - outLeft != 4)
            return kReplacement;
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24);
    }

private:
    iconv_t cd_{};
    bool opened_ = false;
    int codePage_ = 0;
};

void appendEscaped(std::string &out, char ch)
{
    switch (ch) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '\0': break; // a zero byte would end the tagged text
    default: out += ch;
    }
}

} // namespace

void SkipLineBreaks(Cursor &c)
{
    while (!c.atEnd() && (c.peek() == '\r' || c.peek() == '\n'))
        c.advance();
}

void SkipBreaksAndBlank(Cursor &c)
{
    SkipLineBreaks(c);
    if (c.peek() == ' ')
        c.advance();
    SkipLineBreaks(c);
}

namespace {

// One character of the text for a reader without "\u": a byte, "\'" and two digits, a control word or symbol;
// nothing at a brace.
void skipStandIn(Cursor &c)
{
    SkipLineBreaks(c);
    const char ch = c.peek();
    if (c.atEnd() || ch == '{' || ch == '}')
        return;
    if (ch != '\\') {
        c.advance();
    } else if (c.peek(1) == '\'') {
        c.advance(4);
    } else if (isLetter(c.peek(1))) {
        c.advance(1 + lettersAt(c, c.pos + 1).size());
        static_cast<void>(readParam(c));
        if (c.peek() == ' ')
            c.advance();
    } else {
        c.advance(2);
    }
}

// "\\u" and a number at the position: a character given by its Unicode number.
bool atUnicodeWord(const Cursor &c)
{
    const char after = c.peek(2);
    return c.peek() == '\\' && c.peek(1) == 'u' && (after == '-' || (after >= '0' && after <= '9'));
}

} // namespace

bool IsDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

int DoubleByteCodePageOfCharset(int charset)
{
    switch (charset) {
    case 128: return 932;
    case 134: return 936;
    case 129: return 949;
    case 136: return 950;
    default: return 0;
    }
}

void ReadControlWords(Cursor &c, WordList &list, std::size_t limit)
{
    for (std::size_t read = 0; read < limit; ++read) {
        SkipLineBreaks(c);
        if (c.peek() != '\\' || c.pos + 1 >= c.data.size() || isControlSymbol(c.peek(1)))
            return;
        const std::string_view name = lettersAt(c, c.pos + 1);
        if (findTextWord(name) || atUnicodeWord(c))
            return;
        c.advance(1 + name.size());
        Word w{std::string(name.substr(0, 32)), readParam(c)};
        // One blank or a line break ends the word; a blank after a line break is text ("\loch" LF " ").
        if (c.peek() == ' ')
            c.advance();
        else
            SkipLineBreaks(c);
        if (w.name == "bin")
            skipBinary(c, w.param);
        const bool sect = w.name == "sect";
        list.push_back(std::move(w));
        if (sect)
            return;
    }
}

namespace {

// What the text reader writes into: a book's text (bytes, tagged-text escapes applied) or the letters as read.
// Letter: a character given by its number or its code page's bytes; Byte: ASCII, or a byte kept as it stands;
// Text: what a word or a symbol stands for, in Windows-1252 bytes.
struct BookTextOut {
    const UnicodeLetter &letter;
    std::string text;
    void Letter(char32_t ch)
    {
        if (letter) {
            appendEscaped(text, letter(ch));
        } else {
            const int byte = plat::unicodeToCodePage(ch, plat::kWesternCodePage);
            appendEscaped(text, byte < 0 ? '?' : static_cast<char>(byte));
        }
    }
    void Byte(char b) { appendEscaped(text, b); }
    void Text(std::string_view words) { text += words; }
};

struct LettersOut {
    std::u32string letters;
    void Letter(char32_t ch)
    {
        if (ch != 0) // as a book's text drops a zero byte
            letters += ch;
    }
    void Byte(char b) { Letter(plat::codePageToUnicode(static_cast<unsigned char>(b), plat::kWesternCodePage)); }
    void Text(std::string_view words)
    {
        for (const char b : words)
            Byte(b);
    }
};

template <class Out> void readText(Cursor &c, int &counter, Out &out, int standIns, int bytesCodePage)
{
    // A double-byte code page's lead byte waits for the byte after it; a pair broken by the end of the text, by a
    // word or by a byte no pair ends with is one replacement character.
    WideDecoder wide;
    const bool doubleByte = IsDoubleByteCodePage(bytesCodePage);
    int lead = -1;
    const auto breakPair = [&] {
        if (lead >= 0)
            out.Letter(kReplacement);
        lead = -1;
    };
    const auto byte = [&](char b) {
        const auto u = static_cast<unsigned char>(b);
        if (lead >= 0 && mayBeTrailByte(u)) {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead), u};
            lead = -1;
            out.Letter(wide.Decode(pair, 2, bytesCodePage));
            return;
        }
        breakPair();
        if (u < 0x80 || bytesCodePage == 0)
            out.Byte(b);
        else if (!doubleByte)
            out.Letter(plat::codePageToUnicode(u, bytesCodePage));
        else if (isLeadByte(u, bytesCodePage))
            lead = u;
        else
            out.Letter(wide.Decode(&u, 1, bytesCodePage));
    };
    while (!c.atEnd()) {
        const char ch = c.peek();
        if (ch == '\r' || ch == '\n') {
            c.advance();
            continue;
        }
        if (ch == '{' || ch == '}')
            break;
        if (ch != '\\') {
            byte(ch);
            c.advance();
            continue;
        }
        const char next = c.peek(1);
        if (next == '\'') {
            byte(static_cast<char>(HexByte(c.peek(2), c.peek(3))));
            c.advance(4);
            continue;
        }
        if (lead >= 0 && (next == '\\' || next == '{' || next == '}')) {
            byte(next); // a pair's second byte written as a symbol
            c.advance(2);
            continue;
        }
        breakPair();
        if (next == '-') {
            c.advance(2); // an optional hyphen: the word stays whole
        } else if (next == '_') {
            out.Text("-");
            c.advance(2);
        } else if (next == '|' || next == '~') {
            out.Text(" ");
            c.advance(2);
        } else if (next == '\\' || next == '{' || next == '}') {
            out.Text(std::string_view(&next, 1));
            c.advance(2);
        } else if (atUnicodeWord(c)) {
            c.advance(2);
            const int number = readParam(c);
            if (c.peek() == ' ')
                c.advance();
            // Characters above 32767 are written as negative numbers.
            out.Letter(static_cast<char32_t>(number < 0 ? number + 65536 : number));
            for (int i = 0; i < standIns; ++i)
                skipStandIn(c);
        } else if (isLetter(next)) {
            const std::string_view name = lettersAt(c, c.pos + 1);
            const TextWord *w = findTextWord(name);
            if (!w)
                break;
            c.advance(1 + name.size());
            if (name == "chftn") {
                out.Text(std::to_string(counter++));
                continue; // the word's blank stays in the text
            }
            out.Text(w->text);
            if (c.peek() == ' ')
                c.advance();
        } else {
            break;
        }
    }
    breakPair();
}

} // namespace

std::string ReadText(Cursor &c, int &counter, const UnicodeLetter &letter, int standIns, int bytesCodePage)
{
    BookTextOut out{letter, {}};
    readText(c, counter, out, standIns, bytesCodePage);
    return std::move(out.text);
}

std::u32string ReadLetters(Cursor &c, int standIns, int bytesCodePage)
{
    LettersOut out;
    int counter = 1;
    readText(c, counter, out, standIns, bytesCodePage);
    return std::move(out.letters);
}

int ParamOf(std::string_view name, const WordList &list)
{
    for (const auto &w : list)
        if (w.name == name)
            return w.param;
    return Absent;
}

void SkipGroup(Cursor &c, int depth)
{
    while (!c.atEnd()) {
        const char ch = c.peek();
        if (ch == '\\') {
            const char next = c.peek(1);
            if (next == '{' || next == '}' || next == '\\') {
                c.advance(2);
                continue;
            }
            if (lettersAt(c, c.pos + 1) == "bin") {
                c.advance(4);
                const int n = readParam(c);
                if (c.peek() == ' ')
                    c.advance();
                skipBinary(c, n);
                continue;
            }
        } else if (ch == '{') {
            ++depth;
        } else if (ch == '}') {
            --depth;
            if (depth <= 0) {
                c.advance();
                return;
            }
        }
        c.advance();
    }
}

int HexByte(char high, char low)
{
    const auto digit = [](char ch) {
        if (isDigit(ch))
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return 0;
    };
    return digit(high) * 16 + digit(low);
}

std::string PeekWord(const Cursor &c, bool *ignorable, std::size_t *end)
{
    std::size_t at = c.pos;
    bool star = false;
    if (c.data.substr(std::min(at, c.data.size())).starts_with("\\*\\")) {
        star = true;
        at += 2;
    }
    if (at >= c.data.size() || c.data[at] != '\\')
        return {};
    const std::string_view name = lettersAt(c, at + 1);
    if (ignorable)
        *ignorable = star;
    if (end)
        *end = at + 1 + name.size();
    return std::string(name);
}

} // namespace rtf
