/*
 * Checks how a font record hands its fields over through AssignTo, which has one form for another
 * record and one for a QFont with a QColor. The tests fill a record or leave it new, assign it,
 * then read the target back.
 */
#include "foundation/u3MyFont.h"

#include <QColor>
#include <QFont>
#include <gtest/gtest.h>

TEST(FontRecord, ANewRecordGivesAPaintingFontWithNoFaceSize10NoStyleBlack)
{
    const TMyFont f;
    // The target starts out different in face, size, bold, italic, underline and colour, so the
    // checks below prove that AssignTo overwrites these instead of leaving them alone.
    QFont font(QStringLiteral("Courier"), 31, QFont::Bold, true);
    font.setUnderline(true);
    QColor color(Qt::red);
    f.AssignTo(font, color);
    EXPECT_EQ(font.family(), QString());
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_FALSE(font.strikeOut());
    EXPECT_EQ(color, QColor(0, 0, 0));
}

TEST(FontRecord, AssignmentCarriesEveryFieldToARecordButNoPositionToAPaintingFont)
{
    TMyFont f;
    f.Name = "Times New Roman";
    f.Style = {fsItalic, fsStrikeOut};
    f.Color = RGBColor(0x12, 0x34, 0x56);
    f.Size = 14;
    f.Position = fpSuperscript;

    TMyFont copy;
    f.AssignTo(copy);
    EXPECT_EQ(copy, f);
    EXPECT_EQ(copy.Position, fpSuperscript);

    QFont font;
    QColor color;
    f.AssignTo(font, color);
    EXPECT_EQ(font.family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(color, QColor(0x12, 0x34, 0x56));
    // A superscript record and a normal one give the same painting font.
    TMyFont normal = f;
    normal.Position = fpNormal;
    QFont font2;
    QColor color2;
    normal.AssignTo(font2, color2);
    EXPECT_EQ(font, font2);
}

TEST(FontRecord, AccentedFaceNamesSurviveTheCodePage)
{
    TMyFont f;
    // The single byte E9 is é in the Western code page; the QFont must get the same letter, which
    // UTF-8 writes as C3 A9.
    f.Name = "Caf\xE9";
    QFont font;
    QColor color;
    f.AssignTo(font, color);
    EXPECT_EQ(font.family(), QString::fromUtf8("Caf\xC3\xA9"));
}
