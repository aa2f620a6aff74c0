/*
 * Checks how paragraph formats are changed and read through TVekParaEditor and TVekParaAttributes
 * on a box without a widget. Tagged text is loaded, paragraphs are selected, a setter or getter
 * runs, and the outcome is compared as pixel values, as text written back, as undo captions and as
 * vertical layout. Setters act on the selected paragraphs, while getters read the caret's
 * paragraph in that paragraph's own measuring unit. Load and Select come before the call under
 * test, because both the selection and the caret steer it, and an undo is judged against the body
 * text saved just before that call.
 */
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "edit/uVekParaEdit.h"
#include "foundation/uConvert.h"
#include "platform/ByteStream.h"
#include "platform/DelphiMath.h"
#include "testing/FakePageView.h"
#include "testing/TestBox.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekParaAttributes.h"
#include "textbox/uVekbox.h"
#include "write/UndoEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeFrameSet;
using testing_support::FakePageView;

// A box without a widget, living on a page of a frame set: its model and its place in the undo chain.
class ParaBox : public testing_support::TestBox {
public:
    // Long paragraphs wrap at this fixed width, so the tests that count lines or look for widened
    // blanks depend on it.
    ParaBox(FakePageView &page, TVekset &doc, TextMeasurer &m) : TestBox(page, doc, m) { LayoutWidth = 600; }

    // The paragraphs are joined without a separator, because each "<Z ...>" tag opens the next
    // one. A string passed here must therefore carry its own tag.
    void Load(const std::vector<std::string> &paragraphs)
    {
        std::string text;
        for (const auto &p : paragraphs)
            text += p;
        // The stream needs the closing zero added here, and Body returns text without one, which
        // is why its result can be compared directly with the tagged strings.
        plat::MemoryStream s(text + '\0');
        LoadText(0, &s, nullptr, nullptr);
    }
    std::string Body()
    {
        plat::MemoryStream out;
        WriteBodyText(out);
        return out.data();
    }
    // Hands out the live style, so a write through it goes past the editor and records no undo
    // entry. Tests use it mainly to read pixel values.
    TVekParaStyle &Style(int i) { return Paragraphs[static_cast<std::size_t>(i)]->Style; }
    // Paragraphs first..last selected (the caret at the start), or only the caret in the first.
    void Select(int first, int last = -1)
    {
        // Select(1, 2) runs from the start of paragraph 1 to character 1 of paragraph 2, since one
        // character is enough to bring the last paragraph in. Select(1) puts both ends at the same
        // place, which leaves a bare caret and still makes paragraph 1 the target of the setters.
        TVekTextPos a, b;
        a.ParaIndex = first;
        b.ParaIndex = last < 0 ? first : last;
        b.CharIndex = last < 0 ? 0 : 1;
        SetSelectionEnds(a, b);
        ResolvePosition(Caret);
    }
};

// Rounds to whole pixels the way stored lengths are rounded: 5 mm is 18.9 and gives 19, 10 mm is
// 37.8 and gives 38, 15 mm is 56.7 and gives 57. These are the numbers found in the tags below.
int px(float millimetres)
{
    return static_cast<int>(plat::Round(ConvertMeasure(umMillimeters, umPixel, millimetres)));
}

class ParaAttributes : public ::testing::Test {
protected:
    // The document is declared first because the frame set, the page and the box are built on it
    // in that order. Members are destroyed in reverse, so it outlives them.
    TVekset doc;
    FixedTextMeasurer m;
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    std::unique_ptr<ParaBox> box = std::make_unique<ParaBox>(*page, doc, m);
    // Points at the style after Register has taken it over, so the fixture does not own it. Its
    // Number is what a tag names after the leading S.
    TVekoggetto *heading = nullptr;

    void SetUp() override
    {
        fs->UndoIndex();
        page->UndoIndex();
        auto s = doc.Objects().NewObject(stileParagrafo);
        s->InitNew();
        s->SetName("Heading");
        // The values differ from those of a plain paragraph, which has alignment 0 and a left
        // margin of 10 pixels. A test can thus tell whether a value came from Heading or from the
        // default style.
        vek::StyleEdit(*s).SetFontName("Times New Roman");
        vek::StyleEdit(*s).SetSize(18);
        vek::StyleEdit(*s).SetAttrP(7);
        vek::StyleEdit(*s).SetVertPos(2);
        vek::StyleEdit(*s).SetAlignment(2);
        vek::StyleEdit(*s).SetLength(vek::StyleLength::Left, 30);
        heading = doc.Objects().Register(std::move(s));
    }
    // Releases the box while its page, frame set and document still exist.
    void TearDown() override { box.reset(); }

    TVekParaAttributes &attrs() { return box->ParaAttributes(); }
    TVekParaEditor edit() { return TVekParaEditor(attrs()); }
    // Captions come oldest first, so back() is the entry recorded last.
    std::vector<std::string> captions()
    {
        std::vector<std::string> out;
        for (const auto &e : doc.UndoList().UndoStack())
            out.push_back(e.Caption);
        return out;
    }
    std::size_t entries() { return doc.UndoList().UndoStack().size(); }
    // UndoStep returns the object whose entry was undone, so each call also checks that the step
    // belonged to this box. It fails when the stack is empty or another box recorded last.
    void undo() { EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), box.get()); }
    // Paragraphs have to follow each other without gap or overlap, each top one pixel below the
    // bottom before it. A setter that laid out only the changed paragraph again would leave the
    // later ones in their old places and fail here.
    void expectStacked() const
    {
        for (std::size_t i = 1; i < box->Paragraphs.size(); ++i)
            EXPECT_EQ(box->Paragraphs[i]->Top, box->Paragraphs[i - 1]->Bottom + 1) << "paragraph " << i;
    }
    std::string style() const { return std::to_string(heading->Number); }
};

// Enough words for several lines of the box.
std::string longText()
{
    // Sixty words of alternating length and a closing "end" give 363 characters, with blanks in
    // every full line for justification to widen.
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += i % 2 ? "word " : "longer ";
    return text + "end";
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Numbering

TEST_F(ParaAttributes, NumberingOnAFiveMillimetreMarginHangsTenMillimetresAndGivesThemBack)
{
    box->Load({"<Z S0 >Alpha", "<Z S0 >Beta"});
    box->Select(0);
    ASSERT_EQ(attrs().GetMeasureUnit(), umMillimeters);
    edit().SetLeftMargin(5);
    ASSERT_EQ(box->Style(0).GetLeftMargin(), px(5));
    const std::string plain = box->Body();
    // Only values set on the paragraph itself are written, so Beta shows no margin although it has
    // one from its style.
    EXPECT_EQ(plain, "<Z S0 l19 >Alpha<Z S0 >Beta");

    edit().SetNumbering(6);
    EXPECT_EQ(box->Style(0).GetNumbering(), 6);
    EXPECT_EQ(box->Style(0).GetFirstIndent(), px(-10));
    EXPECT_EQ(box->Style(0).GetLeftMargin(), px(15));
    // The attributes convert the stored pixels back, so rounding shows: -38 pixels read as -10.05
    // mm. One pixel is about 0.26 mm, and the tolerance allows a little over half of that.
    EXPECT_NEAR(attrs().GetFirstIndent(), -10.0f, 0.15f);
    EXPECT_NEAR(attrs().GetLeftMargin(), 15.0f, 0.15f);
    // The text moves right by the 38 pixels that the first line hangs back: 19 + 38 = 57. The
    // number thus stands where the text began before.
    EXPECT_EQ(box->Body(), "<Z S0 N6 I-38 l57 >Alpha<Z S0 >Beta");
    EXPECT_EQ(box->Style(1).GetNumbering(), 0) << "the paragraph outside the selection keeps its format";
    const std::string numbered = box->Body();

    edit().SetNumbering(0);
    EXPECT_EQ(box->Style(0).GetFirstIndent(), 0);
    EXPECT_EQ(box->Style(0).GetLeftMargin(), px(5));
    // The indent returns to zero and 57 - 38 gives the margin 19 again. A zero first indent leaves
    // no tag, so the text matches exactly.
    EXPECT_EQ(box->Body(), plain);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Left margin 5", "Numbering 6", "Numbering 0"}));

    // The first step takes back "Numbering 0" and the second "Numbering 6". The margin entry stays
    // on the stack, which is why the result is the text with l19.
    undo();
    EXPECT_EQ(box->Body(), numbered);
    undo();
    EXPECT_EQ(box->Body(), plain);
    EXPECT_EQ(box->Style(0).GetNumbering(), 0);
    expectStacked();
}

TEST_F(ParaAttributes, NumberingSwitchesKeepOrMoveTheIndentsByWhatTheParagraphHad)
{
    // Indents move only when numbering goes from off to on or from on to off. Going from 10 to 6
    // keeps -38 and 57, while going from 10 to 0 gives 57 - 38 = 19 with no indent. Without that
    // distinction, changing bullets to numbers would push the margin to 95.
    const int d = px(10);
    struct Case {
        std::string attributes; // the paragraph's own, before
        std::uint8_t value;
        int indent, left; // pixels after
        std::string why;
    };
    const Case cases[] = {
        {"l19 ", 6, -d, 19 + d, "switched on: a hanging indent"},
        {"l19 ", 10, -d, 19 + d, "bullets hang the same way"},
        {"N10 I-38 l57 ", 6, -38, 57, "bullets to numbers keep the indents"},
        {"N6 I-38 l57 ", 10, -38, 57, "numbers to bullets keep the indents"},
        {"N10 I-38 l57 ", 0, 0, 19, "switched off: the hanging indent goes back into the margin"},
        {"I20 l19 ", 0, 20, 19, "a plain paragraph keeps its first-line indent"},
        {"N6 I-20 l40 ", 6, -20, 40, "the same numbering again changes nothing"},
    };
    for (const Case &c : cases) {
        box->Load({"<Z S0 " + c.attributes + ">Alpha"});
        box->Select(0);
        const std::string before = box->Body();
        edit().SetNumbering(c.value);
        EXPECT_EQ(box->Style(0).GetNumbering(), c.value) << c.why;
        EXPECT_EQ(box->Style(0).GetFirstIndent(), c.indent) << c.why;
        EXPECT_EQ(box->Style(0).GetLeftMargin(), c.left) << c.why;
        // Even the rows that change nothing can be undone, so the setter records its entry without
        // comparing the old and new values.
        undo();
        EXPECT_EQ(box->Body(), before) << c.why;
    }
}

TEST_F(ParaAttributes, NumberingInCentimetresHangsTheSameTenMillimetres)
{
    box->Load({"<Z S0 M0 >Alpha"});
    box->Select(0);
    edit().SetNumbering(6);
    EXPECT_EQ(box->Style(0).GetFirstIndent(), px(-10));
    // The margin starts from the default 10 pixels, so the result is 48. The hanging distance is a
    // fixed length converted to the paragraph's unit, not the number 10 taken in centimetres.
    EXPECT_EQ(box->Style(0).GetLeftMargin(), 10 + px(10));
    EXPECT_NEAR(attrs().GetFirstIndent(), -1.0f, 0.015f);
}

// ---------------------------------------------------------------------------------------------------------------
// Styles

TEST_F(ParaAttributes, TheStyleAParagraphHasClearsItsCharacterFormatsAnotherKeepsThem)
{
    struct Case {
        std::string name;
        bool sameStyle;
    };
    // "[no style]" is the name of the default style, which the loaded paragraphs already have, so
    // it is the case that clears the runs. Names are matched without regard to case.
    const Case cases[] = {{"[no style]", true}, {"[NO STYLE]", true}, {"Heading", false}, {"heading", false}};
    for (const Case &c : cases) {
        box->Load({"<Z S0 >Zero", "<Z S0 l19 A3 >Al<Y y1 >pha", "<Z S0 >Be<Y s14 >ta"});
        box->Select(1, 2);
        const std::string before = box->Body();
        // The previous round's setter has left its notifications in the log, and they would be
        // counted again in this one.
        fs->log.clear();
        edit().SetStyle(c.name);

        // The caption repeats the name as it was passed in, so "heading" is recorded in lower case
        // although the style found is Heading.
        EXPECT_EQ(captions().back(), "Style " + c.name);
        TVekoggetto *wanted = c.sameStyle ? doc.Styles().DefaultStyle(0) : heading;
        for (int i : {1, 2}) {
            const TVekParaStyle &s = box->Style(i);
            EXPECT_EQ(s.BaseStyle, wanted) << c.name;
            EXPECT_FALSE(s.LeftMarginSet || s.AlignmentSet) << "the overrides are cleared: " << c.name;
            EXPECT_EQ(box->Paragraphs[static_cast<std::size_t>(i)]->Formats.empty(), c.sameStyle) << c.name;
        }
        std::string expected = "<Z S0 >Zero";
        for (const char *text : {"Al<Y y1 >pha", "Be<Y s14 >ta"})
            expected.append("<Z S").append(std::to_string(wanted->Number)).append(" >").append(text);
        // With the run formats gone, the pieces "Al" and "pha" are written as one run, and the
        // same happens to "Be" and "ta".
        if (c.sameStyle)
            expected = "<Z S0 >Zero<Z S0 >Alpha<Z S0 >Beta";
        EXPECT_EQ(box->Body(), expected) << "the runs keep what was set on them over another style: " << c.name;
        EXPECT_EQ(box->Style(0).BaseStyle, doc.Styles().DefaultStyle(0));
        // The frame set is told in this order that the box is current, that the selection changed
        // and that the ruler needs refreshing, once for the whole call and not once per paragraph.
        EXPECT_EQ(fs->log, (std::vector<std::string>{"current", "selection", "ruler"})) << c.name;
        EXPECT_EQ(fs->current, box.get());
        expectStacked();

        undo();
        EXPECT_EQ(box->Body(), before) << c.name;
        EXPECT_EQ(box->Paragraphs[1]->Formats.size(), 1u) << c.name;
    }
}

TEST_F(ParaAttributes, AStyleNoDocumentHoldsRecordsItsEntryAndChangesNothing)
{
    box->Load({"<Z S0 l19 >Alpha"});
    box->Select(0);
    const std::string before = box->Body();
    edit().SetStyle("Nothing");
    // The entry is recorded before the name is looked up, so an unknown style still leaves an undo
    // step, but no paragraph is touched and the frame set hears nothing.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Style Nothing"}));
    EXPECT_EQ(box->Body(), before);
    EXPECT_TRUE(fs->log.empty());
}

TEST_F(ParaAttributes, TheStyleNameIsTheCaretParagraphsBaseStyle)
{
    box->Load({"<Z S0 >Alpha", "<Z S" + style() + " >Beta"});
    box->Select(1);
    EXPECT_EQ(edit().GetStyleName(), "Heading");
    box->Select(0);
    EXPECT_EQ(edit().GetStyleName(), "[no style]");
}

// ---------------------------------------------------------------------------------------------------------------
// Alignment and measuring units

TEST_F(ParaAttributes, AlignmentsHaveTheirCaptionsAndAValueOutsideThemNone)
{
    struct Case {
        std::uint8_t value;
        const char *caption; // nil: no entry
    };
    // Values above 3 are stored in the paragraphs like the others and only the undo entry is left
    // out. The row with 1 repeats the alignment already loaded and still gets its entry.
    const Case cases[] = {{0, "Align to left"}, {1, "Align to right"}, {2, "Center"},
                          {3, "Justify"},       {4, nullptr},          {255, nullptr}};
    for (const Case &c : cases) {
        box->Load({"<Z S0 A1 >" + longText(), "<Z S0 A1 >Beta"});
        box->Select(0, 1);
        const std::size_t before = entries();
        const std::string text = box->Body();
        edit().SetAlignment(c.value);
        EXPECT_EQ(box->Style(0).GetAlignment(), c.value);
        EXPECT_EQ(box->Style(1).GetAlignment(), c.value);
        if (!c.caption) {
            EXPECT_EQ(entries(), before) << int(c.value);
            // With no entry recorded there is nothing to take back, so the undo check is skipped
            // for these values.
            continue;
        }
        ASSERT_EQ(entries(), before + 1);
        EXPECT_EQ(captions().back(), c.caption);
        undo();
        EXPECT_EQ(box->Body(), text);
    }
}

TEST_F(ParaAttributes, LeavingJustificationMeasuresTheBlanksAnew)
{
    box->Load({"<Z S0 A3 >" + longText(), "<Z S0 >Beta"});
    box->Select(0);
    const TVekparag *justified = box->Paragraphs[0].get();
    ASSERT_GT(justified->Lines.size(), 1u);
    const TVekline &first = justified->Lines[0];
    int widened = 0;
    for (int i = first.Start; i < first.Start + first.Count; ++i)
        widened += justified->Chars[static_cast<std::size_t>(i)].DrawWidth -
                   justified->Chars[static_cast<std::size_t>(i)].Width;
    // Justification must have added width to the first line before the change, otherwise equal
    // widths afterwards would prove nothing.
    ASSERT_GT(widened, 0);

    edit().SetAlignment(0);
    const TVekparag &p = *box->Paragraphs[0];
    EXPECT_NE(&p, justified) << "the justified paragraph is read again from its text";
    for (const TVekCharInfo &c : p.Chars)
        EXPECT_EQ(c.DrawWidth, c.Width);
    // The paragraph object is replaced, so the caret's pointer has to be moved to the new one or
    // it would refer to the old.
    EXPECT_EQ(box->Caret.Paragraph, &p) << "the caret stands on the paragraph read again";
    expectStacked();
}

TEST_F(ParaAttributes, AMeasuringUnitRecordsNothingAndMovesNothing)
{
    box->Load({"<Z S0 l38 t19 >" + longText(), "<Z S0 >Beta"});
    box->Select(0, 1);
    // Collects the position of each paragraph and line. Left and top are packed into one number,
    // which stays unambiguous because the box is 600 pixels wide and left offsets remain below
    // 1000.
    const auto tops = [&] {
        std::vector<int> out;
        for (const auto &p : box->Paragraphs) {
            out.push_back(p->Top);
            out.push_back(p->Bottom);
            for (const TVekline &l : p->Lines)
                out.push_back(l.Left + l.Top * 1000);
        }
        return out;
    };
    const std::vector<int> before = tops();
    edit().SetMeasureUnit(umCentimetres);
    EXPECT_EQ(entries(), 0u);
    EXPECT_EQ(tops(), before);
    EXPECT_EQ(attrs().GetMeasureUnit(), umCentimetres);
    // The stored 38 and 19 pixels are untouched, but they now read as 1.005 and 0.503 because the
    // getter converts to the new unit.
    EXPECT_NEAR(attrs().GetLeftMargin(), 1.0f, 0.01f);
    EXPECT_NEAR(attrs().GetTopMargin(), 0.5f, 0.01f);
    EXPECT_EQ(box->Body(), "<Z S0 M0 l38 t19 >" + longText() + "<Z S0 M0 >Beta");
}

TEST_F(ParaAttributes, LengthsAreInTheCaretParagraphsUnitWhateverUnitTheOthersShow)
{
    box->Load({"<Z S0 >Alpha", "<Z S0 M0 >Beta", "<Z S0 M5 >Gamma"});
    box->Select(0, 2);
    // The caret is in paragraph 0, which uses millimetres, so 5 means 19 pixels for all three
    // paragraphs, whatever unit each one shows.
    edit().SetLeftMargin(5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box->Style(i).GetLeftMargin(), px(5)) << "paragraph " << i;
    box->Select(1, 2);
    edit().SetRightMargin(1);
    // The caret has moved to paragraph 1, which uses centimetres, so 1 means 38 pixels, also for
    // paragraph 2.
    EXPECT_EQ(box->Style(1).GetRightMargin(), px(10));
    EXPECT_EQ(box->Style(2).GetRightMargin(), px(10));
    EXPECT_EQ(box->Style(0).GetRightMargin(), 10) << "outside the selection";
}

// ---------------------------------------------------------------------------------------------------------------
// Every setter: its caption, its change, and the undo that puts the paragraphs back

TEST_F(ParaAttributes, EachSetterRecordsItsCaptionAndItsUndoPutsTheParagraphsBack)
{
    struct Case {
        std::string caption;
        std::function<void(TVekParaEditor &)> set;
        std::function<bool(const TVekParaStyle &)> changed;
    };
    // Each row pairs a caption with a setter and a test that must be false for a plain paragraph,
    // since the same test also proves that neighbours stay unchanged and that undo works. Numbers
    // appear in their shortest form, and colours by name or as eight hex digits. Link styles
    // follow the word "style" without a space, italic before bold, and underline is stored but not
    // named.
    const Case cases[] = {
        {"Align to right", [](auto &a) { a.SetAlignment(1); }, [](auto &s) { return s.GetAlignment() == 1; }},
        {"Numbering 10", [](auto &a) { a.SetNumbering(10); }, [](auto &s) { return s.GetNumbering() == 10; }},
        {"Style Heading", [](auto &a) { a.SetStyle("Heading"); }, [](auto &s) { return s.GetSize() == 18; }},
        {"Line height 12.5", [](auto &a) { a.SetLineHeight(12.5f); },
         [](auto &s) { return s.GetLineHeight() == px(12.5f); }},
        {"Top margin 3", [](auto &a) { a.SetTopMargin(3); }, [](auto &s) { return s.GetTopMargin() == px(3); }},
        {"Bottom margin 2.25", [](auto &a) { a.SetBottomMargin(2.25f); },
         [](auto &s) { return s.GetBottomMargin() == px(2.25f); }},
        {"First line indent -2.5", [](auto &a) { a.SetFirstIndent(-2.5f); },
         [](auto &s) { return s.GetFirstIndent() == px(-2.5f); }},
        {"Left margin 1.1", [](auto &a) { a.SetLeftMargin(1.1f); },
         [](auto &s) { return s.GetLeftMargin() == px(1.1f); }},
        {"Right margin 20", [](auto &a) { a.SetRightMargin(20); },
         [](auto &s) { return s.GetRightMargin() == px(20); }},
        {"Link color Red", [](auto &a) { a.SetLinkColor(0x0000FF); },
         [](auto &s) { return s.GetLinkColor() == 0x0000FF; }},
        {"Link color $00123456", [](auto &a) { a.SetLinkColor(0x123456); },
         [](auto &s) { return s.GetLinkColor() == 0x123456; }},
        {"Link size 14", [](auto &a) { a.SetLinkSize(14); }, [](auto &s) { return s.GetLinkSize() == 14; }},
        {"Link styleGrassetto ", [](auto &a) { a.SetLinkStyle({fsBold}); },
         [](auto &s) { return s.GetLinkStyle() == TFontStyles{fsBold}; }},
        {"Link styleItalico Grassetto ",
         [](auto &a) {
             a.SetLinkStyle({fsBold, fsItalic, fsUnderline});
         },
         [](auto &s) {
             return s.GetLinkStyle() == TFontStyles{fsBold, fsItalic, fsUnderline};
         }},
        {"Link style", [](auto &a) { a.SetLinkStyle({fsUnderline}); },
         [](auto &s) { return s.GetLinkStyle() == TFontStyles{fsUnderline}; }},
    };
    for (const Case &c : cases) {
        // The long paragraph comes first in the selection, so a change in its height has to move
        // everything below it.
        box->Load({"<Z S0 >Zero", "<Z S0 >" + longText(), "<Z S0 >Two", "<Z S0 >Three"});
        box->Select(1, 2);
        const std::string before = box->Body();
        const std::size_t count = entries();
        TVekParaEditor editor = edit();
        c.set(editor);
        ASSERT_EQ(entries(), count + 1) << c.caption;
        EXPECT_EQ(captions().back(), c.caption);
        EXPECT_TRUE(c.changed(box->Style(1))) << c.caption;
        EXPECT_TRUE(c.changed(box->Style(2))) << c.caption;
        // The paragraphs just before and just after the selection guard both of its ends.
        EXPECT_FALSE(c.changed(box->Style(0))) << c.caption;
        EXPECT_FALSE(c.changed(box->Style(3))) << c.caption;
        EXPECT_NE(box->Body(), before) << c.caption;
        expectStacked();

        undo();
        EXPECT_EQ(box->Body(), before) << c.caption;
        EXPECT_FALSE(c.changed(box->Style(1))) << c.caption;
        EXPECT_TRUE(box->SelectionExists) << "the selection is made again: " << c.caption;
        expectStacked();
    }
}

TEST_F(ParaAttributes, ASetterLaysTheParagraphsOutAgain)
{
    box->Load({"<Z S0 >Alpha", "<Z S0 >" + longText(), "<Z S0 >Two"});
    box->Select(1);
    const int linesBefore = static_cast<int>(box->Paragraphs[1]->Lines.size());
    const int bottomBefore = box->Paragraphs[2]->Bottom;
    // 100 mm is 378 of the 600 pixels, so far fewer words fit on a line.
    edit().SetRightMargin(100);
    EXPECT_GT(static_cast<int>(box->Paragraphs[1]->Lines.size()), linesBefore) << "a narrower paragraph wraps more";
    EXPECT_GT(box->Paragraphs[2]->Bottom, bottomBefore) << "the paragraphs after it move down";
    edit().SetTopMargin(10);
    // The top margin counts as part of the paragraph's own height, so even a 10 mm margin leaves
    // no gap between the two paragraphs.
    EXPECT_EQ(box->Paragraphs[1]->Top, box->Paragraphs[0]->Bottom + 1);
    expectStacked();
    EXPECT_GE(box->Caret.Height, 0) << "the caret is placed on the new layout";
}

TEST_F(ParaAttributes, MakeUndoPointRecordsTheSelectedParagraphs)
{
    box->Load({"<Z S0 >Alpha", "<Z S0 >Beta", "<Z S0 >Gamma"});
    box->Select(1, 2);
    const std::string before = box->Body();
    // The undo point has to come before the changes, because it keeps the paragraphs as they are
    // at that moment. The direct writes below record nothing themselves, so one undo takes both
    // back.
    edit().MakeUndoPoint("Paragraph properties");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Paragraph properties"}));
    box->Style(1).SetAlignment(2);
    box->Style(2).SetLeftMargin(70);
    undo();
    EXPECT_EQ(box->Body(), before);
}

TEST_F(ParaAttributes, WithoutAnUndoChainTheSettersStillChangeTheParagraphs)
{
    // Without a holder the box has no place in the undo chain, so setters skip both the entry and
    // the messages to the frame set but still change the paragraphs.
    box->Holder = nullptr;
    box->Load({"<Z S0 >Alpha"});
    box->Select(0);
    edit().SetAlignment(2);
    edit().SetStyle("Heading");
    EXPECT_EQ(box->Style(0).BaseStyle, heading);
    EXPECT_EQ(entries(), 0u);
    EXPECT_TRUE(fs->log.empty()) << "nothing stands for the box in its frame set";
}

// ---------------------------------------------------------------------------------------------------------------
// Getters

TEST_F(ParaAttributes, GettersReadTheCaretParagraphInItsUnit)
{
    // The S right after Z is the number of the base style, while the later S12 is the link size.
    // No A tag is given, so the alignment must come from Heading.
    box->Load({"<Z S0 >Alpha", "<Z S" + style() + " N6 M0 L30 I-38 l76 r19 t38 b19 C00FF00 S12 Y4 >Beta"});
    box->Select(1);
    TVekParaAttributes &a = attrs();
    EXPECT_EQ(a.GetAlignment(), 2) << "from the base style";
    EXPECT_EQ(a.GetNumbering(), 6);
    EXPECT_EQ(a.GetMeasureUnit(), umCentimetres);
    EXPECT_FLOAT_EQ(a.GetFirstIndent(), ConvertMeasure(umPixel, umCentimetres, -38));
    EXPECT_FLOAT_EQ(a.GetLeftMargin(), ConvertMeasure(umPixel, umCentimetres, 76));
    EXPECT_FLOAT_EQ(a.GetRightMargin(), ConvertMeasure(umPixel, umCentimetres, 19));
    EXPECT_FLOAT_EQ(a.GetTopMargin(), ConvertMeasure(umPixel, umCentimetres, 38));
    EXPECT_FLOAT_EQ(a.GetBottomMargin(), ConvertMeasure(umPixel, umCentimetres, 19));
    EXPECT_FLOAT_EQ(a.GetLineHeight(), ConvertMeasure(umPixel, umCentimetres, 30));
    EXPECT_EQ(a.GetLinkColor(), 0x00FF00);
    EXPECT_EQ(a.GetLinkSize(), 12);
    EXPECT_EQ(a.GetLinkStyle(), TFontStyles{fsUnderline});
    // The same attributes object now gives other values, because it looks up the caret's paragraph
    // at each call and keeps no copy.
    box->Select(0);
    EXPECT_EQ(a.GetAlignment(), 0);
    EXPECT_FLOAT_EQ(a.GetLeftMargin(), ConvertMeasure(umPixel, umMillimeters, 10));
}

TEST_F(ParaAttributes, ACaretInNoParagraphReadsZeroAndNoCaretParagraphSaysSo)
{
    box->Load({"<Z S0 A2 l19 >Alpha", "<Z S0 >Beta"});
    struct Case {
        int para, line;
        bool none;
    };
    // A caret is valid only with a paragraph index from 0 to 1 here and a line index that is not
    // negative. Index 2 is the first one past the end.
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {-1, 0, true}, {0, -1, true}, {2, 0, true}};
    for (const Case &c : cases) {
        box->Caret.ParaIndex = c.para;
        box->Caret.LineIndex = c.line;
        box->Caret.CharIndex = 0;
        EXPECT_EQ(edit().NoCaretParagraph(), c.none) << c.para << "," << c.line;
    }
    for (int para : {-1, 2}) {
        box->Caret.ParaIndex = para;
        EXPECT_EQ(attrs().GetFirstIndent(), 0.0f);
        // Zero is a real difference here, since a plain paragraph would read its default margin of
        // 10 pixels, about 2.6 mm.
        EXPECT_EQ(attrs().GetLeftMargin(), 0.0f);
        EXPECT_EQ(attrs().GetAlignment(), 0);
        EXPECT_EQ(edit().GetStyleName(), "");
        EXPECT_EQ(edit().MakeStyleObject(), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// A style made of a paragraph, and one box's formats given to another

TEST_F(ParaAttributes, MakeStyleObjectCopiesTheBaseStyleWithTheParagraphsValues)
{
    box->Load({"<Z S" + style() + " s20 y1 A3 N6 M2 L30 I-38 l76 r19 t10 b5 C00FF00 S12 Y4 >Beta"});
    box->Select(0);
    const int stylesBefore = doc.Objects().SlotCount(stileParagrafo);
    std::unique_ptr<TVekoggetto> made = edit().MakeStyleObject();
    ASSERT_NE(made, nullptr);
    // The new style belongs to the caller and takes no slot in the document until it is
    // registered.
    EXPECT_FALSE(made->Registered);
    EXPECT_EQ(made->Kind, stileParagrafo);
    EXPECT_EQ(doc.Objects().SlotCount(stileParagrafo), stylesBefore);

    const vek::Style r(*made);
    using L = vek::StyleLength;
    struct Field {
        const char *name;
        int value, expected;
    };
    // Paragraph and link values come from the paragraph, font values from the base style. The
    // paragraph's own s20 is therefore ignored and the size stays 18, and the vertical position is
    // reset to 0 although Heading has 2.
    const Field fields[] = {
        {"alignment", r.Alignment(), 3},
        {"numbering", r.Numbering(), 6},
        {"unit", r.MeasureUnit(), umInches},
        {"first indent", r.Length(L::FirstIndent), -38},
        {"left", r.Length(L::Left), 76},
        {"right", r.Length(L::Right), 19},
        {"top", r.Length(L::Top), 10},
        {"bottom", r.Length(L::Bottom), 5},
        {"line height", r.Length(L::LineHeight), 30},
        {"link colour", r.LinkColor(), 0x00FF00},
        {"link size", r.LinkSize(), 12},
        {"link style", r.LinkStyle(), fsUnderline},
        {"vertical position", r.VertPos(), 0},
        {"size: the base's", r.Size(), 18},
        {"style: the base's", r.FontStyle(), 0},
        {"attribute P: the base's", r.AttrP(), 7},
    };
    for (const Field &f : fields)
        EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(r.FontName(), "Times New Roman");
    EXPECT_EQ(made->DisplayName(), "Heading") << "the caller names it";

    // Registered under a name of its own, the style gives a plain paragraph the same look.
    made->SetName("Made");
    TVekoggetto *registered = doc.Objects().Register(std::move(made));
    box->Load({"<Z S0 >Plain"});
    box->Select(0);
    edit().SetStyle("Made");
    const TVekParaStyle &s = box->Style(0);
    EXPECT_EQ(s.BaseStyle, registered);
    EXPECT_EQ(s.GetAlignment(), 3);
    EXPECT_EQ(s.GetLeftMargin(), 76);
    EXPECT_EQ(s.GetFirstIndent(), -38);
    // The tag holds nothing but the style number, so the look comes wholly from the style and not
    // from values copied into the paragraph.
    EXPECT_EQ(box->Body(), "<Z S" + std::to_string(registered->Number) + " >Plain");
}

TEST_F(ParaAttributes, AssignGivesTheSourcesCaretParagraphValuesThroughTheSetters)
{
    ParaBox source(*page, doc, m);
    source.Load({"<Z S0 A2 N10 M0 L25 I-38 l57 r19 t8 b4 C00FF00 S16 Y1 >Source"});
    source.Select(0);
    box->Load({"<Z S0 >Alpha", "<Z S0 l19 >Beta"});
    box->Select(0, 1);
    const std::string before = box->Body();

    // Order matters inside Assign. Numbering goes first because switching it on shifts the
    // indents, and the lengths that follow put them at -38 and 57. The other way round, the margin
    // would end at 57 + 38 = 95. The unit also has to be set before the lengths, as these are
    // passed in the source's centimetres.
    edit().Assign(source.ParaAttributes());
    for (int i : {0, 1}) {
        const TVekParaStyle &s = box->Style(i);
        EXPECT_EQ(s.GetAlignment(), 2);
        EXPECT_EQ(s.GetNumbering(), 10);
        EXPECT_EQ(s.GetMeasureUnit(), umCentimetres);
        EXPECT_EQ(s.GetLineHeight(), 25);
        EXPECT_EQ(s.GetFirstIndent(), -38);
        EXPECT_EQ(s.GetLeftMargin(), 57);
        EXPECT_EQ(s.GetRightMargin(), 19);
        EXPECT_EQ(s.GetTopMargin(), 8);
        EXPECT_EQ(s.GetBottomMargin(), 4);
        EXPECT_EQ(s.GetLinkColor(), 0x00FF00);
        EXPECT_EQ(s.GetLinkSize(), 16);
        EXPECT_EQ(s.GetLinkStyle(), TFontStyles{fsBold});
    }
    // The setters record one entry each and the unit has none. Lengths show the source's pixels in
    // centimetres: 25 pixels are 0.6614583, which converts back to exactly 25.
    EXPECT_EQ(captions(), (std::vector<std::string>{
                              "Center", "Numbering 10", "Line height 0.6614583", "First line indent -1.005417",
                              "Left margin 1.508125", "Right margin 0.5027083", "Top margin 0.2116667",
                              "Bottom margin 0.1058333", "Link color Lime", "Link size 16", "Link styleGrassetto "}));
    while (doc.UndoList().CanUndo())
        undo();
    // The unit is restored too, although it has no entry, because the first entry holds the
    // paragraphs as they were before it changed.
    EXPECT_EQ(box->Body(), before);
}

TEST_F(ParaAttributes, AssignFromABoxWhoseCaretStandsInNoParagraphChangesNothing)
{
    // Nothing is loaded into the source, so its caret has no paragraph. Assign must stop before
    // the first setter, or the target would be filled with the zeros that the getters return.
    ParaBox source(*page, doc, m);
    box->Load({"<Z S0 l19 >Alpha"});
    box->Select(0);
    const std::string before = box->Body();
    edit().Assign(source.ParaAttributes());
    EXPECT_EQ(box->Body(), before);
    EXPECT_EQ(entries(), 0u);
}
