// HTML character references of the engine's Windows-1252 text: decoding references found in imported or stored
// text, and encoding one character as HTML text for the exporters.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The entity names the engine knows, in matching order: entries 0 to 7 stand for the double quote, "&", "<" and
// ">" (lower, then upper case); entry i from 8 on stands for the character i + 152 (160 "nbsp" ... 255 "yuml").
extern const std::array<std::string_view, 104> HtmlEntityNames;

// Decodes the reference at P (which points at an "&" in zero-terminated text) and moves P past it and past one
// ";" right after it. Names match as prefixes in table order, so "&notin;" gives the "not" sign and leaves "in;".
// "&&" gives "&" and takes the character after it as well; an unknown name gives a blank and takes only the "&".
// Numeric references: "&#" followed by anything but a number gives "A"; a value up to 255 is that byte, a larger
// one (decimal or "&#x" hexadecimal) is the Windows-1252 character of that Unicode code point, "?" when there is
// none. P never moves past the terminator; at the terminator (or for a nil P) the result is 0 and P stays.
char DecodeEntityAt(const char *&P);
inline char DecodeEntityAt(char *&P)
{
    const char *p = P;
    const char c = DecodeEntityAt(p);
    P += p - P;
    return c;
}

// S with every reference decoded through DecodeEntityAt.
std::string DecodeEntities(const std::string &S);

// One character as HTML text: "&amp;", "&lt;", "&gt;"; nothing for 1 to 31; the named reference for 160 to 251
// unless Switches().KeepHighChars is on; any other character as itself.
std::string CharToEntity(char C);
// The same, appended to Out: the form for encoding whole texts without a string per character.
void AppendCharEntity(std::string &Out, char C);
