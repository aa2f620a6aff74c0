/*
 * Checks how paragraph and character style records layer their own values over a base style
 * object. A setter keeps a value as an override, with its Set flag on, while the value differs
 * from the base; otherwise the getter reads the base live. The fixture supplies two bases that
 * differ in font, size, colour, alignment and left margin, so a value taken from the wrong base is
 * visible. The tests then cover conversion of lengths to pixels, assignment between records with
 * different bases, and exchange with TMyFont and QFont.
 */
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "textbox/uVekattr.h"

#include <QColor>
#include <QFont>
#include <gtest/gtest.h>

namespace {

class Styles : public ::testing::Test {
protected:
    TVekset doc;
    TVekoggetto *base = nullptr;
    TVekoggetto *other = nullptr;
    void SetUp() override
    {
        base = doc.Styles().DefaultStyle(0); // Arial 10, black, margins 10/10, unit millimetres
        // The style is filled in while the test still holds it; Register takes it over through
        // std::move, so afterwards only the returned pointer may be used.
        auto s = doc.Objects().NewObject(stileParagrafo);
        s->InitNew();
        s->SetName("Heading");
        vek::StyleEdit(*s).SetFontName("Times New Roman");
        vek::StyleEdit(*s).SetSize(18);
        vek::StyleEdit(*s).SetColor(0x0000FF);
        vek::StyleEdit(*s).SetAlignment(2);
        vek::StyleEdit(*s).SetLength(vek::StyleLength::Left, 30);
        other = doc.Objects().Register(std::move(s));
    }
};

} // namespace

TEST_F(Styles, AValueEqualToTheBaseClearsItsFlagAndTheBaseShowsThrough)
{
    TVekParaStyle p;
    // The base comes first because the setters decide on the flag by comparing with it.
    p.SetBaseStyle(base);
    // Each attribute: a different value sets the flag, the base's value clears it again.
    struct Case {
        // The name goes into the failure message, since one loop checks all the attributes.
        const char *name;
        std::function<void()> setDifferent, setBase;
        std::function<bool()> flag;
    };
    // The third column repeats the values of default style 0, among them -32000 for the line
    // height and 0xFF0000 for the link colour. The lambdas work on the same p by reference, so a
    // row must leave its flag off again; the checks after the loop depend on that.
    const Case cases[] = {
        {"colour", [&] { p.SetColor(0x112233); }, [&] { p.SetColor(0); }, [&] { return p.ColorSet; }},
        {"font", [&] { p.SetFontName("Courier New"); }, [&] { p.SetFontName("Arial"); }, [&] { return p.FontNameSet; }},
        {"size", [&] { p.SetSize(12); }, [&] { p.SetSize(10); }, [&] { return p.SizeSet; }},
        {"style", [&] { p.SetStyle({fsBold}); }, [&] { p.SetStyle({}); }, [&] { return p.StyleSet; }},
        {"position", [&] { p.SetVertPos(2); }, [&] { p.SetVertPos(0); }, [&] { return p.VertPosSet; }},
        {"alignment", [&] { p.SetAlignment(3); }, [&] { p.SetAlignment(0); }, [&] { return p.AlignmentSet; }},
        {"P", [&] { p.SetAttrP(200); }, [&] { p.SetAttrP(0); }, [&] { return p.AttrPSet; }},
        {"numbering", [&] { p.SetNumbering(6); }, [&] { p.SetNumbering(0); }, [&] { return p.NumberingSet; }},
        {"unit", [&] { p.SetMeasureUnit(5); }, [&] { p.SetMeasureUnit(1); }, [&] { return p.MeasureUnitSet; }},
        {"line height", [&] { p.SetLineHeight(20); }, [&] { p.SetLineHeight(-32000); },
         [&] { return p.LineHeightSet; }},
        {"indent", [&] { p.SetFirstIndent(-8); }, [&] { p.SetFirstIndent(0); }, [&] { return p.FirstIndentSet; }},
        {"left", [&] { p.SetLeftMargin(40); }, [&] { p.SetLeftMargin(10); }, [&] { return p.LeftMarginSet; }},
        {"right", [&] { p.SetRightMargin(40); }, [&] { p.SetRightMargin(10); }, [&] { return p.RightMarginSet; }},
        {"top", [&] { p.SetTopMargin(5); }, [&] { p.SetTopMargin(0); }, [&] { return p.TopMarginSet; }},
        {"bottom", [&] { p.SetBottomMargin(5); }, [&] { p.SetBottomMargin(0); }, [&] { return p.BottomMarginSet; }},
        {"link colour", [&] { p.SetLinkColor(0x00FF00); }, [&] { p.SetLinkColor(0xFF0000); },
         [&] { return p.LinkColorSet; }},
        {"link size", [&] { p.SetLinkSize(14); }, [&] { p.SetLinkSize(-1); }, [&] { return p.LinkSizeSet; }},
        {"link style", [&] { p.SetLinkStyle({fsUnderline}); }, [&] { p.SetLinkStyle({}); },
         [&] { return p.LinkStyleSet; }},
    };
    for (const auto &c : cases) {
        c.setDifferent();
        EXPECT_TRUE(c.flag()) << c.name;
        // Setting the base value is not the same as storing it: the size goes 10 to 12 (flag on)
        // and back to 10 (flag off), after which p holds no size of its own.
        c.setBase();
        EXPECT_FALSE(c.flag()) << c.name;
    }
    // With every flag off, a change of the base object shows through.
    vek::StyleEdit(*base).SetSize(14);
    // The base object is changed in place, without telling p. The new 14 and 25 can only be seen
    // if p reads through to the base at each call.
    vek::StyleEdit(*base).SetLength(vek::StyleLength::Left, 25);
    EXPECT_EQ(p.GetSize(), 14);
    EXPECT_EQ(p.GetLeftMargin(), 25);
    // A set value hides the base; the font name compares case-sensitively.
    p.SetFontName("arial");
    // Arial and arial count as different names, so the lower-case spelling is an override although
    // the base has the same font.
    EXPECT_TRUE(p.FontNameSet);
    EXPECT_EQ(p.GetFontName(), "arial");
    EXPECT_FALSE(p.HasLinkSize()); // -1: the character's own size
    p.SetLinkSize(0);
    EXPECT_FALSE(p.HasLinkSize()); // 0 or less is not set either
}

TEST_F(Styles, LengthsInTheParagraphsUnitAreStoredInPixels)
{
    TVekParaStyle p;
    p.SetBaseStyle(base); // millimetres
    p.SetLeftMarginIn(10.0f);
    // 10 / 25.4 * 96 = 37.8, rounded to 38. Read back, 38 * 25.4 / 96 gives 10.05, so a length may
    // shift slightly on its way through whole pixels.
    EXPECT_EQ(p.GetLeftMargin(), 38);                // 10 mm at 96 dpi = 37.8 px
    EXPECT_NEAR(p.GetLeftMarginIn(), 10.05f, 0.01f); // not quite what was entered
    p.SetMeasureUnit(2);                             // inches
    p.SetFirstIndentIn(0.5f);
    // Half an inch at 96 dpi is 48 pixels. The unit has to be set before the value, as the
    // conversion uses the unit in force at that moment.
    EXPECT_EQ(p.GetFirstIndent(), 48);
    p.SetMeasureUnit(3); // points: 72 pt = 96 px
    p.SetTopMarginIn(7.5f);
    // 7.5 * 96 / 72 = 10.
    EXPECT_EQ(p.GetTopMargin(), 10);
    p.SetBottomMarginIn(1.5f); // 2 px exactly
    EXPECT_EQ(p.GetBottomMargin(), 2);
    p.SetRightMarginIn(7.5f); // 10 px, the base value: no override
    // The comparison with the base is made on pixels: 7.5 points and the base margin of 10 pixels
    // are the same stored length.
    EXPECT_FALSE(p.RightMarginSet);
}

TEST_F(Styles, AssignAdoptsTheSourceBaseAndKeepsOnlyRealDifferences)
{
    TVekParaStyle source;
    source.SetBaseStyle(other);
    source.SetAlignment(1);
    source.SetColor(0x0000FF); // equal to its base: not an override
    source.SetLeftMargin(31);
    // Brings the character default in line with the paragraph; the setters above worked on the
    // paragraph's own values.
    source.FontStyle.Assign(source);

    TVekParaStyle copy;
    copy.SetBaseStyle(base);
    // An override that must not survive: after the assignment the size is 18, neither 40 nor the
    // 10 of the old base.
    copy.SetSize(40);
    copy.Assign(source);
    EXPECT_EQ(copy.BaseStyle, other);
    EXPECT_EQ(copy.FontStyle.BaseStyle, other);
    EXPECT_TRUE(copy.AlignmentSet);
    EXPECT_FALSE(copy.ColorSet);
    EXPECT_FALSE(copy.SizeSet); // 18 from the new base, so no override
    EXPECT_EQ(copy.GetSize(), 18);
    EXPECT_EQ(copy.GetLeftMargin(), 31);
    EXPECT_EQ(copy.GetFontName(), "Times New Roman");

    // ClearOverrides leaves the character default until FontStyle is assigned again.
    copy.FontStyle.SetSize(9);
    copy.ClearOverrides();
    EXPECT_FALSE(copy.AlignmentSet);
    EXPECT_EQ(copy.FontStyle.GetSize(), 9);
}

TEST_F(Styles, AssignTakesTheCharacterDefaultFromTheSourceParagraphNotItsStaleRecord)
{
    TVekParaStyle source;
    source.SetBaseStyle(base);
    source.SetSize(30);
    source.FontStyle.Assign(source);
    source.ClearOverrides(); // the paragraph shows its base again; its FontStyle still says 30
    // Makes sure the stale state really exists, otherwise the comparison below would prove
    // nothing.
    ASSERT_EQ(source.FontStyle.GetSize(), 30);

    TVekParaStyle copy;
    copy.Assign(source);
    EXPECT_EQ(copy.GetSize(), source.GetSize());
    EXPECT_EQ(copy.FontStyle.GetSize(), source.GetSize()) << "not the source's stale character default";
    EXPECT_FALSE(copy.FontStyle.SizeSet);
}

TEST_F(Styles, FontRecordsAndPaintingFontsCarryThePositionOrNot)
{
    TVekFontStyle f;
    f.SetBaseStyle(base);
    TMyFont my;
    my.Name = "Courier New";
    my.Size = 12;
    my.Style = {fsItalic};
    my.Color = 0x00FF00;
    my.Position = fpSubscript;
    f.Assign(my);
    // fpSubscript arrives as vertical position 1, the value that lowers the text.
    EXPECT_EQ(f.GetVertPos(), 1);
    EXPECT_TRUE(f.VertPosSet);

    QFont q(QStringLiteral("Arial"));
    q.setPointSize(10);
    // This overload receives a font and a colour but no position, so the subscript from the
    // earlier TMyFont has to stay.
    f.Assign(q, QColor(0, 0, 0)); // all equal to the base, the position stays
    EXPECT_FALSE(f.FontNameSet);
    EXPECT_FALSE(f.SizeSet);
    EXPECT_FALSE(f.ColorSet);
    EXPECT_EQ(f.GetVertPos(), 1);

    TMyFont back;
    f.AssignTo(back);
    EXPECT_EQ(back.Position, 1);
    // The name comes from the base by now, since f has no font name of its own; AssignTo hands out
    // effective values, not just overrides.
    EXPECT_EQ(back.Name, "Arial");
    QFont painted;
    QColor color;
    f.AssignTo(painted, color);
    EXPECT_EQ(painted.family(), QStringLiteral("Arial"));
    EXPECT_EQ(painted.pointSize(), 10);

    TVekFontStyle copy;
    // Starting on the other base shows that the assignment replaces it. Had the values been
    // compared with the heading style, Arial and size 10 would have become overrides.
    copy.SetBaseStyle(other);
    copy.Assign(f); // base first, then every value through the setters
    EXPECT_EQ(copy.BaseStyle, base);
    EXPECT_TRUE(copy.SameSetAttributes(f));
}

TEST_F(Styles, ARecordWithoutABaseHasNoValuesOfItsOwnUntilSet)
{
    TVekFontStyle f;
    // With no base to fall back on, the getters answer with zero and the empty string.
    EXPECT_EQ(f.GetSize(), 0);
    EXPECT_EQ(f.GetFontName(), "");
    f.SetSize(11);
    EXPECT_EQ(f.GetSize(), 11);
}
