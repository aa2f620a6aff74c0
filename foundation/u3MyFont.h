// The small, copyable description of a character format that the text engine passes around instead of a
// system font: the format of a run, of a paragraph style's base font and of the attributes pending at the caret.
// Unlike a system font it owns nothing and carries the vertical position (normal, subscript, superscript), and,
// as a system font does, the character set its bytes are read in (the code page they stand for,
// plat::codePageOfFontCharset): a page's text takes its document's (TVekset::CodePage), which no run overrides.
#pragma once

#include "Colors.h"
#include "FontStyles.h"

#include <cstdint>
#include <string>

class QColor;
class QFont;

enum TMyFontPosition : std::uint8_t { fpNormal = 0, fpSubscript = 1, fpSuperscript = 2 };

struct TMyFont {
    std::string Name;         // face name (engine text)
    TFontStyles Style;        // bold, italic, underline, strikeout
    TColor Color = 0;         // black
    int Size = 10;            // points
    std::uint8_t Position = fpNormal;
    std::uint8_t Charset = 0; // the Western set: Windows-1252

    // To another record: every field.
    void AssignTo(TMyFont &dest) const { dest = *this; }
    // To a painting font and its colour: name, size, style and colour, in that order; the vertical position and
    // the character set have no place there and are not carried.
    void AssignTo(QFont &font, QColor &color) const;

    bool operator==(const TMyFont &) const = default;
};
