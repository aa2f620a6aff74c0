/*
 * Carries a character format over to a Qt font and colour for painting.
 */
#include "u3MyFont.h"

#include "platform/Win1252.h"

#include <QColor>
#include <QFont>

// A Size of 0 leaves the font's earlier size, since Qt accepts only sizes above 0.
void TMyFont::AssignTo(QFont &font, QColor &color) const
{
    font.setFamily(plat::toQString(Name));
    if (Size > 0)
        font.setPointSize(Size);
    else if (Size < 0)
        font.setPixelSize(-Size); // a negative size is a character height in pixels
    font.setBold(Style.has(fsBold));
    font.setItalic(Style.has(fsItalic));
    font.setUnderline(Style.has(fsUnderline));
    font.setStrikeOut(Style.has(fsStrikeOut));
    color = QColor(static_cast<int>(RedOf(Color)), static_cast<int>(GreenOf(Color)), static_cast<int>(BlueOf(Color)));
}
