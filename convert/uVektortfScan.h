// The RTF scanner: control words, document text and skipped groups read in place from the RTF bytes. Every routine
// stays inside the bytes and moves forward; tagged-text escapes are applied to the text it returns.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

// A word present without a number, and the answer for a word not in a list.
constexpr int NoNumber = -1000000;
constexpr int Absent = -12345678;
// Numbers beyond this are clamped: outside input may write any run of digits.
constexpr int ParamLimit = 1000000000;

struct Word {
    std::string name;
    int param = NoNumber;
};
using WordList = std::vector<Word>;

// The RTF bytes and the scan position.
struct Cursor {
    std::string_view data;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= data.size(); }
    char peek(std::size_t ahead = 0) const { return pos + ahead < data.size() ? data[pos + ahead] : '\0'; }
    bool startsWith(std::string_view s) const
    {
        return data.substr(pos < data.size() ? pos : data.size()).starts_with(s);
    }
    void advance(std::size_t n = 1) { pos = pos + n < data.size() ? pos + n : data.size(); }
};

void SkipLineBreaks(Cursor &c);
// CR and LF, one blank, CR and LF again.
void SkipBreaksAndBlank(Cursor &c);
// A run of control words up to text, a brace, a control symbol or a word the text reader turns into characters;
// stops after "sect" or after Limit words. The data of "\bin" is skipped with its word.
void ReadControlWords(Cursor &c, WordList &list, std::size_t limit = static_cast<std::size_t>(-1));
// Document text up to the next brace or a control word it does not turn into characters (not consumed).
// Counter numbers footnote marks ("chftn"). A character given by its Unicode number ("\u") is written by Letter
// (an import writes it in the book's code page and names the letters it lacks in its report); without one (the
// names of fonts) as its Windows-1252 byte, "?" where it has none. The StandIns characters after it that
// stand in for it in readers without "\u" ("\uc") are skipped. A byte beyond ASCII ("\'" and two digits, or the
// byte itself) is a character of BytesCodePage, written as a "\u" character is; with BytesCodePage 0 (a symbol
// font, a code page none of ours is) the byte is kept as it stands. In a double-byte code page a lead byte and the
// byte after it are one character; a pair the text breaks off, or bytes the code page has no character for, are
// the replacement character U+FFFD, which no book holds.
using UnicodeLetter = std::function<char(char32_t)>;
std::string ReadText(Cursor &c, int &counter, const UnicodeLetter &letter = {}, int standIns = 1,
                     int bytesCodePage = 0);
// The same text as letters, before any book's code page has a say (a style's name, which is weighed and converted
// when it is registered): each character given by its number or by bytes of BytesCodePage as itself, ASCII,
// what a word stands for and a byte kept as it stands (BytesCodePage 0) as Windows-1252 letters; no tagged-text
// escapes, no zero characters. Footnote marks count from 1.
std::u32string ReadLetters(Cursor &c, int standIns, int bytesCodePage);
// The East Asian double-byte code pages whose text a document may be written in: 932 (Japanese), 936 (Simplified
// Chinese), 949 (Korean), 950 (Traditional Chinese); read only, never written. The code page a font character set
// names among them (128, 134, 129, 136), 0 for any other set.
bool IsDoubleByteCodePage(int codePage);
int DoubleByteCodePageOfCharset(int charset);
// The parameter of the first word Name in List, Absent when none.
int ParamOf(std::string_view name, const WordList &list);
inline bool Has(std::string_view name, const WordList &list)
{
    return ParamOf(name, list) != Absent;
}
// Moves forward counting braces from Depth until the count is 0 or the bytes end; escaped braces and "\bin" data
// do not count.
void SkipGroup(Cursor &c, int depth);
inline void SkipOneGroup(Cursor &c)
{
    SkipGroup(c, 0);
}
// Two hexadecimal digits (either case); any other character counts as 0.
int HexByte(char high, char low);
// The control word at the position (letters after "\", "\*\" marking it ignorable) without consuming it; empty
// when no word starts there.
std::string PeekWord(const Cursor &c, bool *ignorable = nullptr, std::size_t *end = nullptr);

} // namespace rtf
