// Engine text is Windows-1252 bytes, except a page's text in a document whose character set names another code
// page (CodePages.h). This unit converts Windows-1252 to and from Unicode (UTF-8 and QString) with the table of
// CodePages.h, and folds letter case the way the engine's case-insensitive comparisons expect.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The Unicode character of a Windows-1252 byte. The five bytes the code page leaves undefined map to the C1
// control of the same number, so the mapping is one-to-one and every byte survives a round trip.
char32_t cp1252ToUnicode(unsigned char byte);
// The byte of a Unicode character, or -1 when the code page has none.
int unicodeToCp1252(char32_t ch);

// Appends the UTF-8 form of one character.
void appendUtf8(std::string &out, char32_t ch);
// The length of the well-formed UTF-8 sequence at text[at] and its character in Ch; 0 when there is none
// (a stray byte, an overlong form, a surrogate or a sequence cut short).
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t &ch);
std::string cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte (and malformed UTF-8) become `replacement`. Only for text that may lose
// letters (a search key, a file name, a log line): text a user keeps goes through TextCodec (CodePages.h), which
// refuses what its code page cannot hold, so the replacement is always spelt out by the caller.
std::string utf8ToCp1252(std::string_view text, char replacement);
// Text as typed (UTF-8) in Windows-1252 with nothing put in place of what it lacks: the bytes of the characters the
// code page holds and, each once in the order met, the characters it lacks (malformed UTF-8 as U+FFFD). Free of
// Qt, for the tools that only open and save documents.
struct Cp1252Held {
    std::string bytes;
    std::vector<char32_t> lacking;
};
Cp1252Held utf8ToCp1252Held(std::string_view text);

QString toQString(std::string_view cp1252);
std::string fromQString(const QString &text, char replacement);

// Link addresses. A document keeps a link's address as engine text, yet the file it names may be called anything:
// a character the code page lacks (a file named in Cyrillic or Chinese) is kept as "%" escapes of its UTF-8 bytes,
// the way a web address keeps it. The stored form of an address given in UTF-8.
std::string addressToCp1252(std::string_view utf8);
// The address (UTF-8) a stored one names: escapes that spell a character the code page lacks are that character,
// everything else is converted. A "%" run that spells nothing else stays as it is, so a file really named with
// such a run ("%D0%BA") cannot be linked to; no other name is lost. An address that is well-formed UTF-8 holding
// a character of more than one byte was stored by an earlier version as UTF-8 and is taken as it is.
std::string addressFromCp1252(std::string_view stored);

// Letter case over the whole code page (a-z, the accented letters, š/Š, œ/Œ, ž/Ž, ÿ/Ÿ).
unsigned char upperChar(unsigned char c);
unsigned char lowerChar(unsigned char c);
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);
// lowerCase over bytes in place, one table look-up per byte.
void lowerCaseInPlace(char *text, std::size_t n);
// ASCII-only case folding, for texts compared the way the class library's plain UpperCase does.
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);
// Case-insensitive comparison over the whole code page: <0, 0, >0.
int compareText(std::string_view a, std::string_view b);
inline bool sameText(std::string_view a, std::string_view b)
{
    return compareText(a, b) == 0;
}
inline bool startsWithText(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && sameText(s.substr(0, prefix.size()), prefix);
}

} // namespace plat
