// HTML character references of the engine's Windows-1252 text: decoding references found in imported or stored
// text, and encoding one character as HTML text for the exporters.
#pragma once

#include <array>
#include <cstdint>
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

// One character's HTML text, kept inline so that encoding a text allocates nothing per character.
struct HtmlEntityText {
    char text[8] = {};
    std::uint8_t size = 0;
};
// The HTML text of every byte, with the letters 160 to 251 named (keepHighChars false) or kept as they are.
const std::array<HtmlEntityText, 256> &HtmlEntityTable(bool keepHighChars);

// Encodes as AppendCharEntity does, with the switch read once when the encoder is made: a loop over a text pays
// a table index per character and no look-up of the program's switches.
class TEntityEncoder {
public:
    TEntityEncoder(); // Switches().KeepHighChars as it is now
    explicit TEntityEncoder(bool keepHighChars) : table_(&HtmlEntityTable(keepHighChars)) {}

    void append(std::string &out, char c) const
    {
        const HtmlEntityText &e = (*table_)[static_cast<unsigned char>(c)];
        if (e.size == 1)
            out.push_back(e.text[0]);
        else
            out.append(e.text, e.size);
    }
    // The whole text: runs of characters that stand for themselves are copied at once.
    void append(std::string &out, std::string_view text) const;

private:
    const std::array<HtmlEntityText, 256> *table_;
};
