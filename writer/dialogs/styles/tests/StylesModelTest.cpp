// The styles dialog's logic over a small document of the builder: unique names without regard to case, lengths
// in a unit stored as pixels, the automatic line height, the list storing an edited style with its undo entry,
// deleting with a replacement (the two first styles protected), the stored record of a created style; the import
// of styles from another document and the style-choice question.
#include "writer/dialogs/styles/StylesModel.h"
#include "document/VekObjects.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/styles/StyleChoiceModel.h"
#include "writer/dialogs/styles/StyleImportModel.h"
#include "writer/dialogs/styles/StylesModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

using namespace styles;

namespace {

// Every test starts from a fresh document with four paragraph styles: the two it already has, then
// these two in slots 2 and 3. The lower-case "title" is deliberate, as the name tests need a clash
// that differs only in case.
class Styles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new document holds its two first styles already.
        title = b.paragraphStyle("title");
        quote = b.paragraphStyle("Quote");
    }
    // Cast to int so that the tests can compare it with plain literals without mixing signed and
    // unsigned.
    int undoCount() { return static_cast<int>(b.doc.UndoList().UndoStack().size()); }

    testing_support::DocumentBuilder b;
    // The tests go on reading these pointers after Ok or ChooseStyle, so a stored edit must land
    // in the same object and not in a replacement.
    TVekoggetto *title = nullptr;
    TVekoggetto *quote = nullptr;
    // Answers have to be queued here before the call that asks for them, in the order in which the
    // questions come.
    testing_support::ScriptedPrompter prompts;
};

TEST_F(Styles, CreatedNamesAreUniqueWithoutRegardToCase)
{
    // The passes share one document, so their order matters: "Title" clashes with "title" and
    // becomes "Title 1", then "TITLE" clashes with "title" while the number 1 is taken, which
    // gives "TITLE 2". "Fresh" meets no clash and gets no number.
    for (auto [typed, stored] : {std::pair{"Title", "Title 1"}, {"TITLE", "TITLE 2"}, {"Fresh", "Fresh"}}) {
        TFstiliModel m(b.doc);
        m.Mode = TFstiliModel::Create;
        ASSERT_TRUE(m.Show());
        EXPECT_EQ(m.Caption, "Create style");
        m.SetName(typed);
        m.Ok();
        ASSERT_TRUE(m.StyleToEdit);
        EXPECT_TRUE(m.StyleToEdit->Registered);
        EXPECT_EQ(m.StyleToEdit->DisplayName(), stored);
        EXPECT_EQ(m.ModalResult, 1);
    }
    // Modifying a style keeps its own name when only its case changes.
    TFstiliModel m(b.doc);
    m.Mode = TFstiliModel::Modify;
    m.StyleToEdit = title;
    ASSERT_TRUE(m.Show());
    // The only style with this name, case aside, is the one being edited, and a style doesn't
    // clash with itself.
    m.SetName("TiTlE");
    m.Ok();
    EXPECT_EQ(title->DisplayName(), "TiTlE");
    // The three creations above ran on the same undo list, so a total of one means that only the
    // modification left an entry.
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(Styles, LengthsInAUnitAreStoredAsPixels)
{
    TFstiliModel m(b.doc);
    m.Mode = TFstiliModel::Modify;
    m.StyleToEdit = quote;
    ASSERT_TRUE(m.Show());
    m.SetUnit(0); // centimetres
    auto lengths = m.Lengths();
    lengths[LeftMargin] = 1.0;
    // 2.54 cm is one inch, hence exactly 96 pixels; the 1 cm above is 96 / 2.54 = 37.8, rounded to
    // 38.
    lengths[FirstLine] = 2.54;
    m.SetLengths(lengths);
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::Left), 38) << "1 cm = 37.8 pixels at 96 per inch";
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::FirstIndent), 96);
    m.SetUnit(3); // points: the same lengths, shown in points
    const auto points = m.Lengths();
    // Worked out from the stored pixels and not from the typed centimetre: 38 * 72 / 96 = 28.5,
    // where 1 cm itself would be about 28.35 points.
    EXPECT_DOUBLE_EQ(points[LeftMargin], 28.5);
    EXPECT_DOUBLE_EQ(points[FirstLine], 72.0);
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::Left), 38);
    // 28.5 * 96 / 72 is 38 again, so changing the unit and storing what is shown doesn't make the
    // lengths drift.
    m.SetLengths(points); // taken back unchanged
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::Left), 38);
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::FirstIndent), 96);

    // Ten of unit 1 equal one of unit 0, and unit 5 passes the number through as pixels. The sign
    // is kept: -0.5 of unit 2 is -0.5 * 96 = -48.
    struct Case {
        double value;
        int unit;
        int pixels;
    } cases[] = {{1, 0, 38}, {10, 1, 38}, {1, 2, 96}, {12, 3, 16}, {1, 4, 8}, {13, 5, 13}, {-0.5, 2, -48}, {0, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(UnitToPixels(c.value, c.unit), c.pixels) << c.value << " in unit " << c.unit;
    // 1e9 cm is about 3.8e10 pixels, beyond even a 32-bit int, so the limit must be applied before
    // the value is narrowed.
    EXPECT_EQ(UnitToPixels(1e9, 0), 32767) << "a length held within its 16-bit field";
}

TEST_F(Styles, InterlineOffIsAutomaticOnFollowsTheFont)
{
    TFstiliModel m(b.doc);
    m.Mode = TFstiliModel::Modify;
    m.StyleToEdit = quote;
    ASSERT_TRUE(m.Show());
    // The size comes before the interline is switched on, because the line height is then taken
    // from it: 12 points are 12 * 96 / 72 = 16 pixels.
    m.SetTextAttributes(12, kBold, 0x0000FF);
    m.SetInterline(true);
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::LineHeight), 16);
    EXPECT_TRUE(m.Interline());
    m.SetInterline(false);
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::LineHeight), kAutoLineHeight);
    // The lengths are handed back as a whole set, so the line height comes along even while the
    // interline is off; SetLengths must then leave the automatic value in place.
    auto lengths = m.Lengths();
    lengths[LineHeight] = 99;
    m.SetLengths(lengths);
    EXPECT_EQ(vek::Style(m.Working()).Length(vek::StyleLength::LineHeight), kAutoLineHeight)
        << "the disabled box changes nothing";
    m.Ok();
    EXPECT_EQ(vek::Style(*quote).Length(vek::StyleLength::LineHeight), kAutoLineHeight);
}

TEST_F(Styles, ChoosingAnotherStyleStoresTheEditedOneWithOneUndoEntry)
{
    TFstiliModel m(b.doc);
    m.Mode = TFstiliModel::AllStyles;
    m.StyleToEdit = title;
    ASSERT_TRUE(m.Show());
    EXPECT_TRUE(m.ListShown);
    // The setters change the working copy; it is ChooseStyle that writes it into title, adds the
    // undo entry and then opens the quote.
    m.SetAlignment(2);
    m.ChooseStyle(quote);
    EXPECT_EQ(vek::Style(*title).Alignment(), 2);
    ASSERT_EQ(undoCount(), 1);
    EXPECT_EQ(b.doc.UndoList().UndoStack().back().Caption, "Modify style: title");
    EXPECT_EQ(m.StyleToEdit, quote);
    m.ChooseStyle(title); // nothing changed in the quote: no entry
    EXPECT_EQ(undoCount(), 1);
    // Cancel drops just the working copy of the style now open. What ChooseStyle stored before is
    // already in the document.
    m.Cancel();
    EXPECT_EQ(m.ModalResult, 2);
    EXPECT_EQ(vek::Style(*title).Alignment(), 2) << "a style stored from the list stays after Cancel";
}

TEST_F(Styles, DeletingNeedsAKnownReplacementAndSparesTheFirstTwo)
{
    TVekoggetto *page = b.page("one", "");
    // One paragraph uses the title style and one uses style 0, so a correct replacement touches
    // only the first. The closing zero byte is added as a one-character string because a "\0"
    // inside a literal would be lost when the literal becomes a std::string.
    testing_support::DocumentBuilder::setData(page, "<Z S" + std::to_string(title->Number) + " >Heading<Z S0 >Body" +
                                                        std::string(1, '\0'));
    TFstiliModel m(b.doc);
    m.Mode = TFstiliModel::AllStyles;
    ASSERT_TRUE(m.Show());

    // The name is looked up only after the user has confirmed, and an unknown one ends the
    // deletion before anything changes.
    prompts.expectMessage(TFstiliModel::kAskDelete, plat::IdYes)
        .expectInput("no such style")
        .expectMessage(TFstiliModel::kNoSuchStyle);
    const auto unknown = m.DeleteStyle(title);
    EXPECT_FALSE(unknown.Deleted);
    EXPECT_FALSE(unknown.Answered) << "nothing happened: the list keeps its choice";
    EXPECT_FALSE(title->IsFree());

    // No input is queued here: answering No must end the call before a replacement is asked for.
    prompts.expectMessage(TFstiliModel::kAskDelete, plat::IdNo);
    EXPECT_FALSE(m.DeleteStyle(title).Answered);

    // The replacement given is a valid one, found in spite of its case, so the refusal can only
    // come from the slot. Unlike the two refusals above, Answered is true here.
    for (int protectedSlot : {0, 1}) {
        prompts.expectMessage(TFstiliModel::kAskDelete, plat::IdYes).expectInput("QUOTE");
        const auto spared = m.DeleteStyle(b.doc.Objects().GetObject(stileParagrafo, protectedSlot));
        EXPECT_FALSE(spared.Deleted);
        EXPECT_TRUE(spared.Answered) << "the example started afresh: the first style is chosen again";
        EXPECT_FALSE(b.doc.Objects().GetObject(stileParagrafo, protectedSlot)->IsFree());
    }

    int modified = 0;
    // Connected only now, so the count of one belongs to the successful deletion alone.
    m.OnModified = [&] { ++modified; };
    prompts.expectMessage(TFstiliModel::kAskDelete, plat::IdYes).expectInput("quote");
    const auto deletion = m.DeleteStyle(title);
    EXPECT_TRUE(deletion.Deleted);
    EXPECT_EQ(deletion.ChangedPages, 1);
    EXPECT_TRUE(title->IsFree());
    EXPECT_EQ(modified, 1);
    // The paragraph keeps its text and only its style number changes, from that of title to that
    // of quote.
    EXPECT_NE(page->PrimaryBytes().find("<Z S" + std::to_string(quote->Number) + " >Heading"), std::string::npos);

    // With no answer typed the style in slot 0 replaces it; a style no paragraph uses changes no page.
    TVekoggetto *unused = b.paragraphStyle("unused");
    prompts.expectMessage(TFstiliModel::kAskDelete, plat::IdYes).expectInput("");
    const auto quiet = m.DeleteStyle(unused);
    EXPECT_TRUE(quiet.Deleted);
    EXPECT_EQ(quiet.ChangedPages, 0);
}

TEST_F(Styles, ModifyWithoutAStyleIsAnError)
{
    TFstiliModel m(b.doc);
    m.Mode = TFstiliModel::Modify;
    // StyleToEdit is still null in this mode, so Show reports the message and returns false
    // instead of opening an edit.
    prompts.expectMessage(TFstiliModel::kNoStyle);
    EXPECT_FALSE(m.Show());
}

// The stored form of a style made in the dialog: every field at its offset.
TEST_F(Styles, GoldenCreatedStyle)
{
    TFstiliModel m(b.doc);
    m.Mode = TFstiliModel::Create;
    // The prototype only supplies starting values for the new style; the check at the end makes
    // sure that the edits don't reach it.
    m.PrototypeStyle = quote;
    ASSERT_TRUE(m.Show());
    m.SetName("Note");
    m.SetFontName("Courier New");
    m.SetTextAttributes(10, kItalic | kUnderline, 0x00336699);
    m.SetLinkAttributes(11, kBold, 0x00FF0000);
    m.SetAlignment(3);
    m.SetBullet(true);
    // The unit is set before the lengths because SetLengths reads its numbers in the current unit:
    // 4 stays 4 pixels here, but in centimetres it would be stored as 151.
    m.SetUnit(5);
    m.SetLengths({4, 5, 6, 7, 0, -8});
    m.Ok();
    const TVekoggetto &o = *m.StyleToEdit;
    EXPECT_EQ(vek::Style(o).Name(), "Note");
    EXPECT_EQ(vek::Style(o).FontName(), "Courier New");
    EXPECT_EQ(vek::Style(o).Size(), 10);
    EXPECT_EQ(vek::Style(o).Color(), 0x00336699);
    EXPECT_EQ(vek::Style(o).FontStyle(), kItalic | kUnderline);
    EXPECT_EQ(vek::Style(o).LinkSize(), 11);
    EXPECT_EQ(vek::Style(o).LinkColor(), 0x00FF0000);
    EXPECT_EQ(vek::Style(o).LinkStyle(), kBold);
    const std::int16_t lengths[] = {4, 5, 6, 7};
    // StoredLength turns the position of a dialog length into its stored field. The loop covers
    // the first four; the sixth, -8, is checked separately as the first-line indent.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vek::Style(o).Length(StoredLength(i)), lengths[i]);
    EXPECT_EQ(vek::Style(o).Length(vek::StyleLength::FirstIndent), -8);
    EXPECT_EQ(vek::Style(o).MeasureUnit(), 5);
    EXPECT_EQ(vek::Style(o).Alignment(), 3);
    // The bullet switch has no field of its own here: it is stored as numbering 10.
    EXPECT_EQ(vek::Style(o).Numbering(), 10);
    EXPECT_EQ(vek::Style(o).Subtype(), vek::StyleState::Live);
    EXPECT_EQ(quote->DisplayName(), "Quote") << "the prototype itself is left alone";
}

TEST_F(Styles, ImportSkipsEqualStylesAndNumbersClashingNames)
{
    testing_support::DocumentBuilder other;
    // The name doesn't count in the comparison, so this one is skipped in spite of its different
    // name, and the null result tells the caller that nothing was added.
    TVekoggetto *same = other.paragraphStyle("Quote copy"); // equal to Quote in every attribute
    TVekoggetto *differentTitle = other.paragraphStyle("Title");
    vek::StyleEdit(*differentTitle).SetSize(20);
    EXPECT_EQ(ImportStyle(*same, b.doc), nullptr);
    TVekoggetto *first = ImportStyle(*differentTitle, b.doc);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->DisplayName(), "Title 1");
    // Without this change the second import would equal the "Title 1" just added and be skipped,
    // and the numbering could not go on to 2.
    vek::StyleEdit(*differentTitle).SetSize(22);
    TVekoggetto *second = ImportStyle(*differentTitle, b.doc);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->DisplayName(), "Title 2");
    EXPECT_EQ(differentTitle->DisplayName(), "Title") << "the other document keeps its style";
}

TEST_F(Styles, ImportDialogListsTheStylesOfAnotherHypertext)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    testing_support::DocumentBuilder other;
    vek::StyleEdit(*other.paragraphStyle("Title")).SetSize(20);
    other.paragraphStyle("Quote"); // equal to ours
    // The upper-case extension is part of the test: SelectFile has to accept it like ".vek".
    const std::string file = folder + "/other.VEK";
    ASSERT_TRUE(TVeksetEditor(other.doc).SaveToFile(file));
    std::ofstream(folder + "/notes.txt") << "not a hypertext";
    std::ofstream(folder + "/broken.vek") << "not a hypertext either";

    TFimpStiliModel m(b.doc);
    for (const std::string &refused :
         {folder + "/notes.txt", folder, folder + "/missing.vek", folder + "/broken.vek"}) {
        // Only this file has the right extension and exists, so it alone gets as far as being read
        // and raises a message. The other three are refused silently.
        if (refused.ends_with("broken.vek"))
            prompts.expectMessage("Error reading file: " + refused);
        EXPECT_FALSE(m.SelectFile(refused)) << refused;
        EXPECT_FALSE(m.PanelShown());
        EXPECT_TRUE(m.Styles().empty());
        EXPECT_FALSE(m.OkEnabled());
    }
    ASSERT_TRUE(m.SelectFile(file));
    // The two styles a new document starts with are listed too, which puts Title at index 2 and
    // Quote at 3 for the ticks below.
    ASSERT_EQ(m.Styles().size(), 4u);
    EXPECT_FALSE(m.OkEnabled()) << "nothing ticked";
    m.SetAll(true);
    EXPECT_TRUE(m.OkEnabled());
    m.SetAll(false);
    m.Ticked[2] = m.Ticked[3] = true;
    // Ok returns how many styles were really added, not how many were ticked: two ticks give 1.
    EXPECT_EQ(m.Ok(), 1) << "the equal Quote is skipped";
    EXPECT_EQ(m.ModalResult, 1);
    EXPECT_NE(TVekStyleTableEditor(b.doc.Styles()).StyleByName("Title 1"), nullptr);
    EXPECT_EQ(TVekStyleTableEditor(b.doc.Styles()).StyleByName("Quote 1"), nullptr);
}

// The import's search of a typed path: the folder part goes to the file list, the name part finds a line.
TEST(StyleImportSearch, TypedPathsAndTheLinesTheyFind)
{
    struct Split {
        const char *typed, *folder, *name;
    };
    // The cut is at the last slash, which is dropped from the folder unless it is the root itself.
    // A path ending in a slash has an empty name.
    for (const Split &c : {Split{"/home/ann/books/a.vek", "/home/ann/books", "a.vek"}, Split{"a.vek", "", "a.vek"},
                           Split{"/a.vek", "/", "a.vek"}, Split{"/home/ann/", "/home/ann", ""}}) {
        SCOPED_TRACE(c.typed);
        const auto split = TFimpStiliModel::SplitTyped(c.typed);
        EXPECT_EQ(split.Folder, c.folder);
        EXPECT_EQ(split.Name, c.name);
    }
    const std::vector<std::string> lines = {"Books", "aa.vek", "a.vek", "Notes.vek", "old notes.txt"};
    struct Find {
        const char *name;
        int line;
    };
    for (const Find &c : {Find{"a.vek", 2}, Find{"A.VEK", 2}, Find{"a", 1}, Find{"not", 3}, Find{"otes.t", 4},
                          Find{"", -1}, Find{"missing.vek", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TFimpStiliModel::FindCaption(lines, c.name), c.line);
    }
}

TEST(StyleChoice, ResultsOfTheTwoChoicesAndCancel)
{
    struct Case {
        bool modify, reformat, ok;
        int result;
    } cases[] = {{true, false, true, 1}, {false, true, true, 3}, {false, false, true, 3}, {true, false, false, 2}};
    // With neither choice ticked Ok gives 3, the same as reformatting, and Cancel gives 2 even
    // when modify is ticked.
    for (const auto &c : cases) {
        TFstileRifModel m;
        m.SetStyleName("Title");
        EXPECT_EQ(m.Label1, "Style \"Title\"");
        m.ModifyChecked = c.modify;
        m.ReformatChecked = c.reformat;
        c.ok ? m.Ok() : m.Cancel();
        EXPECT_EQ(m.Result, c.result);
    }
}

} // namespace
