// The editing commands of a box, checked on the tagged text they leave and on the undo that puts it back: typing
// and deleting runs, pending attributes, character attributes of a selection, paragraph breaks and joins, tables
// in the text, link paragraphs and typographic quotes. The box has no widget; it lives on a test page.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestBox.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekTransfer.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekundoBox.h"
#include "edit/uVekTextEdit.h"
#include "write/UndoEditor.h"

#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeControl;
using testing_support::FakeFrameSet;
using testing_support::FakePageView;
using testing_support::TestBox;

using testing_support::TextPos;

// Members are built in the order they are declared, and the order matters: the box is constructed
// on the page, the document and the measurer, and `a` is a reference into the box, so none of them
// can move below it. After TearDown has dropped the box, `a` must not be touched. Everything the
// helpers do goes through `box` or `a`, so a test may mix them freely with direct editor calls.
class TextEdit : public ::testing::Test {
protected:
    TVekset doc;
    FixedTextMeasurer m;
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    std::unique_ptr<TestBox> box = std::make_unique<TestBox>(*page, doc, m);
    TVekTextAttributes &a = box->TextAttributes();
    std::vector<std::unique_ptr<TVekoggetto>> loose;

    void SetUp() override
    {
        doc.New();
        // Controls are made through this engine-wide hook, so the same factory also serves the
        // second page that the transfer tests build; the model passed in decides on which page
        // object the fake control is placed.
        Engine().Controls = [](ControlClass, TVekoggetto &, TVekPageModel &p) -> QObject * {
            return new FakeControl(p.PageObject());
        };
        // The way back from a control to its object. A control of another class, or none, fails
        // the cast and gives null instead of a wrong object.
        page->objectOf = [](QObject *control) -> TVekoggetto * {
            auto *c = dynamic_cast<FakeControl *>(control);
            return c ? c->object : nullptr;
        };
        fs->UndoIndex();
        page->UndoIndex();
    }
    // The box goes before the fixture's other members are destroyed. Paragraphs may refer to
    // tables held in `loose`, which is declared last and so would otherwise be destroyed before
    // the box.
    void TearDown() override { box.reset(); }

    // Replaces the content of the box with tagged text. The closing zero byte has to be added by
    // hand because a std::string does not count one in its size. The layout pass comes after the
    // load, since expectStacked reads positions of paragraphs.
    void load(const std::string &body)
    {
        plat::MemoryStream s(body + '\0');
        box->LoadText(0, &s, nullptr, nullptr);
        box->LayoutAll(600);
    }
    // The whole body with its tags, for checks on looks and styles; texts() gives the bare
    // characters by paragraph, where tags and escapes such as &gt; do not appear.
    std::string text() const
    {
        plat::MemoryStream out;
        box->WriteBodyText(out);
        return out.data();
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &p : box->Paragraphs)
            out.push_back(p->Text);
        return out;
    }
    // Both ends at one position make an empty selection, which the commands treat as no selection
    // at all.
    void caret(int paragraph, int character)
    {
        box->SetSelectionEnds(TextPos(paragraph, character), TextPos(paragraph, character));
    }
    void select(int p0, int c0, int p1, int c1) { box->SetSelectionEnds(TextPos(p0, c0), TextPos(p1, c1)); }
    void type(const std::string &s)
    {
        // The loop variable is unsigned so that bytes from 0x80 up reach InsertChar as positive
        // codes. A new editor is made for every character, so what joins the characters into one
        // undo entry cannot live in the editor; it is kept in `a`.
        for (unsigned char c : s)
            TVekTextEditor(a).InsertChar(c);
    }
    int undoEntries() { return static_cast<int>(doc.UndoList().UndoStack().size()); }
    void undo() { TVekundoListEditor(doc.UndoList()).UndoStep(); }
    // Paragraphs follow each other without gaps.
    void expectStacked() const
    {
        // Bottom is the last line a paragraph occupies, so the next begins one further on: a
        // Bottom of 19 asks for a Top of 20. With a single paragraph there is no pair to compare
        // and the check passes.
        for (std::size_t i = 1; i < box->Paragraphs.size(); ++i)
            EXPECT_EQ(box->Paragraphs[i]->Top, box->Paragraphs[i - 1]->Bottom + 1) << "paragraph " << i;
    }
    // A one-cell table object of the page.
    TVekoggetto *table()
    {
        // `loose` owns the table and the caller gets a bare pointer. It stays good until the
        // fixture ends, because growth of the vector moves the owning pointers and not the
        // objects.
        loose.push_back(testing_support::OneCellTable(doc));
        return loose.back().get();
    }
};

} // namespace

TEST_F(TextEdit, TypingAndDeletingRunAsOneUndoEntryEach)
{
    load("<Z S0 >Hello");
    caret(0, 5);
    // Six characters typed at position 5 leave the caret at 11.
    type(" world");
    EXPECT_EQ(texts(), std::vector<std::string>{"Hello world"});
    EXPECT_EQ(undoEntries(), 1) << "one entry for the run of typing";
    EXPECT_EQ(box->Caret.CharIndex, 11);

    // Moving the caret ends the run: the next characters get an entry of their own.
    a.TypingRun = false;
    // The run flag is cleared by hand just above because this helper sets the selection directly;
    // the flag is what decides whether the next character joins the last entry.
    caret(0, 0);
    type(">>");
    EXPECT_EQ(undoEntries(), 2);
    // The typed > is written as &gt; so that it cannot be taken for the end of a tag when the text
    // is loaded again.
    EXPECT_EQ(text(), "<Z S0 >&gt;&gt;Hello world");

    // Five deletions inside one paragraph make one entry, which restores all five.
    a.TypingRun = false;
    for (int i = 0; i < 5; ++i) {
        // The same range is deleted on every pass, because the rest moves up: H, e, l, l and o go
        // in turn from behind the two > signs.
        select(0, 2, 0, 3);
        TVekTextEditor(a).DeleteSelection();
    }
    EXPECT_EQ(texts(), std::vector<std::string>{">> world"});
    EXPECT_EQ(undoEntries(), 3);
    // The entries come off in reverse order: the five deletions, then the two signs, then the six
    // characters of the first run.
    undo();
    EXPECT_EQ(texts(), std::vector<std::string>{">>Hello world"});
    undo();
    EXPECT_EQ(texts(), std::vector<std::string>{"Hello world"});
    undo();
    EXPECT_EQ(texts(), std::vector<std::string>{"Hello"});
    expectStacked();
}

TEST_F(TextEdit, PendingBoldMakesTheTypedCharactersBoldAndLeavesTheTextAfterThemAsItWas)
{
    load("<Z S0 >abcd");
    caret(0, 2);
    // The attribute is stored as pending in `a`, not in the text, which is why there is no undo
    // entry yet and why GetStyle, called on a fresh editor, can already report bold.
    TVekTextEditor(a).ChangeStyle(TFontStyles{fsBold}, {});
    EXPECT_EQ(undoEntries(), 0) << "nothing selected: the attribute waits for typing";
    EXPECT_TRUE(TVekTextEditor(a).GetStyle().has(fsBold));
    type("XY");
    // The typed run opens with y1, and an empty Y tag after it returns to the paragraph's own
    // look, so that "cd" does not become bold. Typing has used up the pending attribute.
    EXPECT_EQ(text(), "<Z S0 >ab<Y y1 >XY<Y >cd");
    EXPECT_FALSE(a.HasPending());
}

TEST_F(TextEdit, ColouringTheMiddleWordLeavesTheFollowingWordInItsColour)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // The selection covers characters 4 to 6, the word "two". In the second text a blue run starts
    // inside that word, at 6: the green then takes in the end of the plain part and the start of
    // the blue one, which stay two runs, and the blue has to be opened again at 7 for " three".
    const Case cases[] = {
        {"<Z S0 >one two three", "<Z S0 >one <Y c00FF00 >two<Y > three"},
        {"<Z S0 >one tw<Y c0000FF >o three", "<Z S0 >one <Y c00FF00 >tw<Y c00FF00 >o<Y c0000FF > three"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        load(c.text);
        select(0, 4, 0, 7);
        TVekTextEditor(a).SetColor(RGBColor(0, 255, 0));
        EXPECT_EQ(text(), c.expected);
        undo();
        load(c.text);
    }
}

TEST_F(TextEdit, DeletingUpToATableParagraphKeepsTheTableInItsOwnParagraph)
{
    TVekoggetto *t = table();
    // The last six digits of the $FF tag are a position in this list, so $FF000000 below means the
    // table at index 0.
    page->objects = {t};
    load("<Z S0 >before and more<Z S0 ><$FF000000><Z S0 >cell<T><Z S0 >after");
    ASSERT_TRUE(box->IsTableParagraph(1));
    // From the end of "before" to the start of the table paragraph, so the range takes in " and
    // more" and the break. An ordinary join would pull the table up behind "before"; here the
    // break has to survive. The table's paragraph shows up in texts() as a single blank.
    select(0, 6, 1, 0);
    TVekTextEditor(a).DeleteSelection();
    EXPECT_EQ(texts(), (std::vector<std::string>{"before", " ", "after"}));
    EXPECT_TRUE(box->IsTableParagraph(1));
    expectStacked();
}

TEST_F(TextEdit, ADeleteFromAParagraphStartKeepsTheStyleOfTheParagraphWhereItEnded)
{
    load("<Z S0 A2 >first<Z S0 A1 >second");
    // The range takes the first paragraph whole, along with "se" of the second. Nothing of the
    // first is left to carry its alignment 2, so "cond" keeps alignment 1. The next test starts
    // its range later in the paragraph, and there the first style wins.
    select(0, 0, 1, 2);
    TVekTextEditor(a).DeleteSelection();
    ASSERT_EQ(texts(), std::vector<std::string>{"cond"});
    EXPECT_EQ(box->Paragraphs[0]->Style.GetAlignment(), 1);
    undo();
    EXPECT_EQ(texts(), (std::vector<std::string>{"first", "second"}));
    // The undo has to bring back the paragraph's style as well as its characters, as the deletion
    // replaced both.
    EXPECT_EQ(box->Paragraphs[0]->Style.GetAlignment(), 2);
}

TEST_F(TextEdit, JoiningTwoParagraphsKeepsTheFirstStyleAndTheSecondLook)
{
    load("<Z S0 cFF0000 >red<Z S0 c00FF00 >green<Y y1 >bold");
    // An empty-looking range that holds just the break between the paragraphs: no character is
    // deleted, and the two are joined.
    select(0, 3, 1, 0);
    TVekTextEditor(a).DeleteSelection();
    ASSERT_EQ(texts(), std::vector<std::string>{"redgreenbold"});
    const TVekparag &p = *box->Paragraphs[0];
    // A character without a run of its own has no run format and shows the paragraph's look, so
    // the colour falls back to the paragraph style.
    const auto colourAt = [&](int i) {
        const TVekFontStyle *run = p.RunFormatAt(i);
        return run ? run->GetColor() : p.Style.GetColor();
    };
    EXPECT_EQ(p.Style.GetColor(), RGBColor(255, 0, 0));
    // In "redgreenbold" positions 0 to 2 are red, 3 to 7 green and 8 to 11 bold. The joined
    // paragraph has the red style, so the green that was the second paragraph's own style must now
    // be held by runs, in the bold part too.
    EXPECT_EQ(colourAt(4), RGBColor(0, 255, 0));
    EXPECT_EQ(colourAt(9), RGBColor(0, 255, 0)) << "the bold run keeps its green";
    EXPECT_TRUE(p.RunFormatAt(9)->GetStyle().has(fsBold));
}

TEST_F(TextEdit, TypographicQuotesOpenAtAParagraphStartOrAfterABlankAndCloseElsewhere)
{
    fs->engQuotes = true;
    load("<Z S0 >");
    caret(0, 0);
    // Positions in the result: 0 opens at the paragraph start, 2 closes after a letter, 4 opens
    // after the blank at 3, and 6 closes after a letter.
    type("\"a\" 'b'");
    const std::string t = box->Paragraphs[0]->Text;
    // The curly quotes are single bytes above 0x7F. Where char is signed they read as negative, so
    // without the cast the comparison would fail.
    EXPECT_EQ(static_cast<unsigned char>(t[0]), 0x93);
    EXPECT_EQ(static_cast<unsigned char>(t[2]), 0x94);
    EXPECT_EQ(static_cast<unsigned char>(t[4]), 0x91);
    EXPECT_EQ(static_cast<unsigned char>(t[6]), 0x92);
    // The setting is read from the frame set while typing, so switching it off works from the next
    // character on and leaves the quotes already typed as they are.
    fs->engQuotes = false;
    type("\"");
    EXPECT_EQ(box->Paragraphs[0]->Text.back(), '"');
}

TEST_F(TextEdit, ATableInsertedInTheMiddleOfAParagraphMakesThreeParagraphs)
{
    load("<Z S0 >beforeafter");
    caret(0, 6);
    TVekoggetto *t = table();
    // The caret stands inside the paragraph, so the text is split at 6 and the table gets a
    // paragraph between the halves, with the blank as its text.
    EXPECT_TRUE(TVekTextEditor(a).InsertObject(t, true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"before", " ", "after"}));
    EXPECT_TRUE(box->IsTableParagraph(1));
    EXPECT_TRUE(t->Flag);
    EXPECT_NE(t->Control(), nullptr) << "its control was made on the page";
    expectStacked();
}

TEST_F(TextEdit, ABreakSplitsTheParagraphAndItsUndoJoinsItAgain)
{
    load("<Z S0 A2 >head<Y g1 >tail");
    caret(0, 6);
    TVekTextEditor(a).InsertParagraphBreak();
    EXPECT_EQ(texts(), (std::vector<std::string>{"headta", "il"}));
    EXPECT_EQ(box->Paragraphs[1]->Style.GetAlignment(), 2) << "the new paragraph has the same style";
    EXPECT_EQ(box->Caret.ParaIndex, 1);
    EXPECT_EQ(box->Caret.CharIndex, 0);
    // The split falls two characters into the bold run. The first half keeps a run tag for "ta",
    // while the second half is bold from its first character to its last, so y1 stands in its
    // paragraph tag. The g1 of the loaded text is written as y1.
    EXPECT_EQ(text(), "<Z S0 A2 >head<Y y1 >ta<Z S0 y1 A2 >il");
    undo();
    EXPECT_EQ(texts(), std::vector<std::string>{"headtail"});
    expectStacked();
}

TEST_F(TextEdit, LinkParagraphsGoBetweenTheHalvesLinkedAndSelected)
{
    load("<Z S0 >abcd");
    caret(0, 2);
    TVekTextEditor(a).InsertLinkParagraph("link", 0x01000002);
    EXPECT_EQ(texts(), (std::vector<std::string>{"ab", "link", "cd"}));
    // The link is held by the characters, not by the paragraph, so the id is looked up on the
    // first of them.
    EXPECT_EQ(box->Paragraphs[1]->Chars[0].LinkId, 0x01000002);
    EXPECT_TRUE(box->SelectionExists);
    EXPECT_EQ(box->GetSelStart(), std::make_pair(1, 0));
    // The end is exclusive: 4 is the length of "link", so the selection covers the new paragraph
    // and neither half of the old one.
    EXPECT_EQ(box->GetSelEnd(), std::make_pair(1, 4));
}

TEST_F(TextEdit, CommandsThatNeedASelectionSayWhenThereIsNone)
{
    load("<Z S0 >abc");
    caret(0, 1);
    testing_support::ScriptedPrompter prompts;
    // The two commands word the message differently, and the expected texts must match what they
    // say letter by letter, spelling included. The prompter has to be in place before the commands
    // run.
    prompts.expectMessage("SelectionMustExists").expectMessage("Selection must exists!");
    TVekTextEditor(a).DeleteSelection();
    TVekTextEditor(a).SetLink(nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"abc"});
    EXPECT_EQ(undoEntries(), 0);
}

TEST_F(TextEdit, ReplacingASelectionKeepsTheLookAroundIt)
{
    load("<Z S0 >one <Y g1 >two<Y g0 > three");
    select(0, 4, 0, 7);
    TVekTextEditor(a).ReplaceSelection("2");
    EXPECT_EQ(texts(), std::vector<std::string>{"one 2 three"});
    // The selection ends behind the inserted text: start 4 plus the one character of "2" gives 5,
    // not the 7 where the old word ended.
    EXPECT_EQ(box->GetSelEnd(), std::make_pair(0, 5));
    select(0, 4, 0, 5);
    TVekTextEditor(a).ReplaceSelection("TWO!");
    EXPECT_EQ(texts(), std::vector<std::string>{"one TWO! three"});
    // A replacement deletes and inserts but is undone as one step, so two undos take back two
    // replacements.
    undo();
    undo();
    EXPECT_EQ(texts(), std::vector<std::string>{"one two three"});
}

// ---------------------------------------------------------------------------------------------------------------
// The transfer stream

namespace {

// A second page and box on a document of their own, to paste into.
struct OtherDocument {
    TVekset doc;
    FixedTextMeasurer m;
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    std::unique_ptr<TestBox> box = std::make_unique<TestBox>(*page, doc, m);
    std::unique_ptr<TVektesto> text = std::make_unique<TVektesto>();
    OtherDocument()
    {
        doc.New();
        // The page text is tied to the document and then to the box. Objects local to the page
        // that come in with a paste are found through it, in Work().LocalObjects and by
        // ObjectById.
        text->Set = &doc;
        box->PageText = text.get();
        page->objectOf = [](QObject *control) -> TVekoggetto * {
            auto *c = dynamic_cast<FakeControl *>(control);
            return c ? c->object : nullptr;
        };
        fs->UndoIndex();
        page->UndoIndex();
    }
    // The box holds a plain pointer to `text`, which is declared after it and would be destroyed
    // first; dropping the box here keeps that pointer from outliving its target.
    ~OtherDocument() { box.reset(); }
};

// The stream is binary and contains zero bytes, so it has to be carried with its length, as a
// std::string does, and never as a C string.
std::string saved(TVekTextAttributes &a, int local)
{
    plat::MemoryStream out;
    a.SaveSelection(out, local);
    return out.data();
}

} // namespace

TEST_F(TextEdit, ATransferStreamRoundTripsWithinTheDocumentAndIntoAnother)
{
    InstallTextEditor();
    load("<Z S0 >one two<Z S0 A2 >three<Y y1 >four");
    // From the word "two" to the end of the second paragraph, whose length is 5 + 4 = 9. The
    // stream therefore starts with part of a paragraph and ends with a whole one.
    select(0, 4, 1, 9);
    const std::string stream = saved(a, 0);

    // Into the same box, at the end: the text comes back with its look.
    caret(1, 9);
    ASSERT_TRUE(a.InsertFromStream(stream, "Clipboard insertion", false));
    // "two" continues the paragraph the caret stood in, and the break in the stream opens a new
    // paragraph for "threefour". The selection after the paste runs over what was inserted, from 9
    // in the old paragraph to the end of the new one.
    EXPECT_EQ(texts(), (std::vector<std::string>{"one two", "threefourtwo", "threefour"}));
    EXPECT_EQ(undoEntries(), 1);
    EXPECT_EQ(box->GetSelStart(), std::make_pair(1, 9));
    EXPECT_EQ(box->GetSelEnd(), std::make_pair(2, 9));
    undo();
    EXPECT_EQ(texts(), (std::vector<std::string>{"one two", "threefour"}));

    // Into an empty paragraph of another document: the style travels with it.
    OtherDocument other;
    TVekset &d2 = other.doc;
    // The other document gets one more paragraph style before the paste. Register takes over
    // ownership, so `style` is empty afterwards.
    auto style = d2.Objects().NewObject(stileParagrafo);
    style->InitNew();
    TVekoggetto *extra = d2.Objects().Register(std::move(style));
    (void)extra;
    plat::MemoryStream empty(std::string("<Z S0 >") + '\0');
    other.box->LoadText(0, &empty, nullptr, nullptr);
    other.box->LayoutAll(600);
    TVekTextAttributes &b = other.box->TextAttributes();
    ASSERT_TRUE(b.InsertFromStream(stream, "Clipboard insertion", false));
    std::vector<std::string> got;
    for (const auto &p : other.box->Paragraphs)
        got.push_back(p->Text);
    EXPECT_EQ(got, (std::vector<std::string>{"two", "threefour"}));
    EXPECT_EQ(other.box->Paragraphs[1]->Style.GetAlignment(), 2);
    // In "threefour" the bold part runs from 5 to 8, so 6 lies within it.
    EXPECT_TRUE(other.box->Paragraphs[1]->RunFormatAt(6)->GetStyle().has(fsBold));
}

TEST_F(TextEdit, PicturesAndSpecialLinksOfAStreamFindTheirNewIdentities)
{
    InstallTextEditor();
    // A picture of the document shown by an image on the page, and a page-local special link leading to a
    // page-local link, all copied with the text.
    auto picture = doc.Objects().NewObject(immagine);
    picture->InitNew();
    picture->NewPrimary().writeBytes("GIF89a picture bytes");
    TVekoggetto *pic = doc.Objects().Register(std::move(picture));
    auto image = doc.Objects().NewObject(immagineNew);
    image->InitNew();
    // The image does not hold the picture; it refers to it by its number in the document. That
    // number has no meaning in another document, so a paste has to rewrite it.
    vek::PlacedPictureEdit(*image).SetPicture(pic->Number);
    // The bare pointer is taken before the move, because `image` is null afterwards.
    TVekoggetto *shown = image.get();
    loose.push_back(std::move(image));
    shown->CreateControl(page);
    page->objects = {nullptr, nullptr, nullptr};
    // The page looks objects up by the index of their control, so the image goes into exactly that
    // place. The list has three places, hence the index must be below 3.
    page->objects[static_cast<std::size_t>(dynamic_cast<FakeControl *>(shown->Control())->index)] = shown;

    auto link = doc.Objects().NewObject(internetLink);
    link->InitNew();
    link->SetName("http://example.org/");
    link->LocalId = MakeObjectId(LocalIdKind, 0);
    auto jump = doc.Objects().NewObject(speclink);
    jump->InitNew();
    jump->SetSubtype(static_cast<std::uint8_t>(vek::SpecialAction::Jump));
    jump->LocalId = MakeObjectId(LocalIdKind, 1);
    // The jump leads to the link by its page-local id, which a paste must replace with the id the
    // link receives on the new page.
    vek::SpecialLinkEdit(*jump).SetTarget(link->LocalId);
    page->locals[link->LocalId] = link.get();
    page->locals[jump->LocalId] = jump.get();

    const int index = dynamic_cast<FakeControl *>(shown->Control())->index;
    char tagText[64];
    // The index becomes the six hex digits after FF, as 1 gives <$FF000001>, and %% leaves a
    // single percent sign in the tag that ends the link. The special link is named by its local
    // number 1. The result is about 40 characters, well within the buffer.
    std::snprintf(tagText, sizeof tagText, "<Z S0 >see<$6f000001>here<%%> <$FF%06x>", index);
    load(tagText);
    select(0, 0, 0, box->Paragraphs[0]->Length());
    const std::string stream = saved(a, 0);

    // One stream goes into two fresh documents in turn, so nothing remembered from the first may
    // make the picture count as already copied in the second.
    for (int round = 0; round < 2; ++round) {
        OtherDocument other;
        plat::MemoryStream empty(std::string("<Z S0 >") + '\0');
        other.box->LoadText(0, &empty, nullptr, nullptr);
        other.box->LayoutAll(600);
        TVekTextAttributes &b = other.box->TextAttributes();
        ASSERT_TRUE(b.InsertFromStream(stream, "Clipboard insertion", false));
        ASSERT_TRUE(b.InsertFromStream(stream, "Clipboard insertion", false));
        // One picture in the other document, however often it is pasted.
        int pictures = 0;
        // SlotCount counts places, not live objects, so places that are empty or freed are passed
        // over.
        for (int i = 0; i < other.doc.Objects().SlotCount(immagine); ++i)
            if (TVekoggetto *o = other.doc.Objects().GetObject(immagine, i); o && !o->IsFree())
                ++pictures;
        EXPECT_EQ(pictures, 1);
        // The special link leads to the link copied with it, both local to the new page.
        ASSERT_FALSE(other.text->Work().LocalObjects.empty());
        // The stream was pasted twice, so there may be more than one special link; the last one
        // found is checked.
        TVekoggetto *newJump = nullptr;
        for (TVekoggetto *o : other.text->Work().LocalObjects)
            if (o->Kind == speclink)
                newJump = o;
        ASSERT_NE(newJump, nullptr);
        // The target is looked up in the new page's text. An id carried over unchanged from the
        // old page would not be sure to lead to the copied link.
        TVekoggetto *target = other.text->ObjectById(vek::SpecialLink(*newJump).Target());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Kind, internetLink);
        // The pasted image shows the other document's copy of the picture.
        const TVekparag &p = *other.box->Paragraphs[0];
        TVekoggetto *pasted = nullptr;
        for (TVekoggetto *o : p.Objects)
            if (o)
                pasted = o;
        ASSERT_NE(pasted, nullptr);
        TVekoggetto *copy = other.doc.Objects().GetObject(immagine, vek::PlacedPicture(*pasted).Picture());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->PrimaryBytes(), "GIF89a picture bytes");
    }
}

TEST_F(TextEdit, StreamsOfOtherVersionsAndDamagedStreamsInsertNothing)
{
    InstallTextEditor();
    load("<Z S0 >abc<Z S0 >def");
    select(0, 1, 0, 2);
    const std::string good = saved(a, 0);
    caret(1, 1);
    // First the undamaged stream is shown to go in at this very place, so that the refusals below
    // are due to the damage. The text and the undo count to compare with are taken after it is
    // undone.
    ASSERT_TRUE(a.InsertFromStream(good, "x", false));
    undo();
    const std::string before = text();
    const int entries = undoEntries();

    std::string version2 = good;
    // The stream opens with its version, four bytes long, and the count of referenced entries
    // follows at byte 4.
    version2[0] = 2;
    std::string cutShort = good.substr(0, good.size() / 2);
    std::string hugeCount = good;
    hugeCount[4] = '\x7f'; // a referenced count the bytes cannot hold
    // The text's zero byte stands before the code page the stream says.
    const std::size_t said = good.rfind(std::string(transfer::CodePageMark));
    ASSERT_NE(said, std::string::npos);
    // The mark is searched from the end because the text before it could hold the same bytes. One
    // byte less than its position cuts off the text's zero byte together with everything after it.
    std::string noZero = good.substr(0, said - 1);
    std::string badSharedKind = good;
    // The first shared entry's kind becomes a page.
    const std::size_t sharedKindAt = 4 + 4 + 4;
    badSharedKind[sharedKindAt] = static_cast<char>(testoHtml);
    struct Case {
        const char *what;
        std::string stream;
        // Null where the stream is turned down without a message to the user.
        const char *message;
    };
    const Case cases[] = {
        {"version 2", version2, nullptr},
        {"cut short", cutShort, nullptr},
        {"a count beyond the data", hugeCount,
         "#12: Internal error!\r\nIt may be possible to use \"Save as...\" to "
         "save your work. You should save and exit from the program."},
        {"no end of text", noZero, nullptr},
        {"a shared page", badSharedKind, "Error reading data from a stream!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScriptedPrompter prompts;
        if (c.message)
            prompts.expectMessage(c.message);
        caret(1, 1);
        EXPECT_FALSE(a.InsertFromStream(c.stream, "x", false));
        // A refused stream must leave no trace: neither a half-inserted text nor an empty undo
        // entry.
        EXPECT_EQ(text(), before);
        EXPECT_EQ(undoEntries(), entries);
    }
}

// A stream says the code page of the book it was copied from, after its text. Pasted into a book of another code page
// its text and the names it carries go in as the same letters, or not at all: refused whole with the letters named,
// nothing changed. A stream that says no code page (a writer of before; the clipboard's rounding bytes after it) is
// read in the book's own, byte for byte as it always was; one that names a code page of none of ours, or whose number
// is cut short, inserts nothing.
TEST_F(TextEdit, AStreamIsInsertedInTheLettersOfTheBookItWasCopiedFrom)
{
    InstallTextEditor();
    // The code page is set before the styles are named and the text is loaded, as the bytes below
    // mean these letters in windows-1251 alone among the code pages used here.
    doc.SetCharSet("windows-1251");
    // Two styles named in Cyrillic: one of a look of its own, one that looks as a new book's first style does.
    const auto style = [&](const std::string &name, int size) {
        auto made = doc.Objects().NewObject(stileParagrafo);
        made->InitNew();
        made->SetName(name);
        // Size 0 leaves the new style's size as InitNew made it, so that nothing but the name sets
        // it apart.
        if (size)
            vek::StyleEdit(*made).SetSize(static_cast<std::int16_t>(size));
        return std::to_string(doc.Objects().Register(std::move(made))->Number);
    };
    const std::string heading = style("\xC7\xE0\xE3", 30), body = style("\xD2\xE5\xEA", 0); // Заг, Тек
    // "сад €" in the default style, then "€ 5" in each of the Cyrillic-named ones.
    load("<Z S0 >\xF1\xE0\xE4 \x88<Z S" + heading + " >\x88 5<Z S" + body + " >\x88 6");
    const auto copied = [&](int p0, int c0, int p1, int c1) {
        select(p0, c0, p1, c1);
        return saved(a, 0);
    };
    // In the first paragraph the letters are at 0 to 2, the blank at 3 and the euro at 4. `euro`
    // thus holds one character that windows-1252 also has, and `garden` holds that one and three
    // that it lacks.
    const std::string euro = copied(0, 4, 0, 5), garden = copied(0, 0, 0, 5), styled = copied(1, 0, 1, 3),
                      plainStyled = copied(2, 0, 2, 3);
    const std::size_t said = euro.rfind(std::string(transfer::CodePageMark));
    ASSERT_NE(said, std::string::npos);
    // The mark is four bytes long and the number follows, low byte first: 0xE3 + 4 * 256 = 227 +
    // 1024 = 1251. The length is given because the literal contains zero bytes.
    ASSERT_EQ(euro.substr(said + 4), std::string("\xE3\x04\0\0", 4)); // 1251
    // Cut right at the mark, this still ends with the text's zero byte and is a whole stream that
    // says no code page.
    const std::string before = euro.substr(0, said);
    const auto saying = [&](std::int32_t codePage) {
        return before + std::string(transfer::CodePageMark) + std::string(reinterpret_cast<const char *>(&codePage), 4);
    };

    struct Case {
        const char *what;
        const char *charset; // the book pasted into
        std::string stream;
        std::string inserted; // the bytes the pasted paragraph gains; empty: nothing is inserted
        QString lacking;      // the letters named when refused for them
    };
    // The euro is 0x88 in windows-1251 and 0x80 in windows-1252, so the byte that arrives tells
    // whether it was converted. Where no code page is said, 0x88 goes in as it is. For the refused
    // texts just the Cyrillic letters are named, not the euro copied with them. A style's name
    // counts as well, unless the book has an equal style and the name is not needed.
    const Case cases[] = {
        {"the euro from windows-1251 into windows-1252", "windows-1252", euro, "\x80", {}},
        {"the same with the clipboard's rounding bytes after it", "windows-1252", euro + std::string(7, '\0'),
         "\x80", {}},
        {"the euro into windows-1251: byte for byte", "windows-1251", euro, "\x88", {}},
        {"a stream of before, saying no code page: the book's own", "windows-1252", before, "\x88", {}},
        {"the same with rounding bytes", "windows-1252", before + std::string(3, '\0'), "\x88", {}},
        {"Cyrillic text into windows-1252", "windows-1252", garden, "", QString::fromUtf8("сад")},
        {"Cyrillic into windows-1250", "windows-1250", garden, "", QString::fromUtf8("сад")},
        {"a style named in Cyrillic into windows-1252", "windows-1252", styled, "", QString::fromUtf8("Заг")},
        {"one the book has an equal of (its name is not taken)", "windows-1252", plainStyled, "\x80 6", {}},
        {"a code page of none of ours", "windows-1252", saying(1234), "", {}},
        {"the code page said as 0", "windows-1252", saying(0), "", {}},
        {"the code page's number cut short", "windows-1252", before + std::string(transfer::CodePageMark) + "\xE3",
         "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OtherDocument other;
        other.doc.SetCharSet(c.charset);
        plat::MemoryStream empty(std::string("<Z S0 >ab") + '\0');
        other.box->LoadText(0, &empty, nullptr, nullptr);
        other.box->LayoutAll(600);
        // The caret stands between the two letters, so a paste must give "a", the inserted bytes
        // and "b".
        other.box->SetSelectionEnds(testing_support::TextPos(0, 1), testing_support::TextPos(0, 1));
        const int styles = other.doc.Objects().SlotCount(stileParagrafo);
        TVekTextAttributes &b = other.box->TextAttributes();
        // Filled beforehand to show that a refusal for a reason other than letters empties it, as
        // with the unknown code pages.
        QString lacking = "stale";
        const bool done = b.InsertFromStream(c.stream, "Clipboard insertion", false, &lacking);
        std::string text;
        for (const auto &p : other.box->Paragraphs)
            text += p->Text;
        if (!c.inserted.empty()) {
            EXPECT_TRUE(done);
            EXPECT_EQ(text, "a" + c.inserted + "b");
            EXPECT_EQ(other.doc.UndoList().UndoStack().size(), 1u);
            continue;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(lacking.toStdString(), c.lacking.toStdString());
        EXPECT_EQ(text, "ab");
        EXPECT_TRUE(other.doc.UndoList().UndoStack().empty());
        // Refusal comes before any style is brought in: a style registered for a paste that then
        // fails would show here as one more slot.
        EXPECT_EQ(other.doc.Objects().SlotCount(stileParagrafo), styles);
    }

    // Into a book that holds them, the names go in as the same letters: windows-1251 to windows-1251 byte for byte.
    OtherDocument same;
    same.doc.SetCharSet("windows-1251");
    plat::MemoryStream empty(std::string("<Z S0 >") + '\0');
    same.box->LoadText(0, &empty, nullptr, nullptr);
    same.box->LayoutAll(600);
    ASSERT_TRUE(same.box->TextAttributes().InsertFromStream(styled, "Clipboard insertion", false));
    std::vector<std::string> names;
    for (int i = 0; i < same.doc.Objects().SlotCount(stileParagrafo); ++i)
        if (const TVekoggetto *style = same.doc.Objects().GetObject(stileParagrafo, i); style && !style->IsFree())
            names.push_back(vek::Style(*style).Name());
    // The name is compared as raw bytes, which shows that it was neither converted nor replaced on
    // the way.
    EXPECT_NE(std::find(names.begin(), names.end(), "\xC7\xE0\xE3"), names.end());
}
