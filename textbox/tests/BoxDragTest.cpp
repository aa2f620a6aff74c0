// Dragging text in a writer's boxes: where a drop lands once the moved text is gone, moving and copying within
// one box and between two, the drops that change nothing, and the mouse gestures that start a drag.
#include "document/EngineServices.h"
#include "document/uVekset.h"
#include "foundation/uScreenCursors.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestBox.h"
#include "testing/WidgetEvents.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/UndoEditor.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeFrameSet;
using testing_support::FakePageView;

using testing_support::TextPos;

// The fixture puts two boxes of one document on one page, so a drag within a box and a drag
// between boxes share a single undo list. A test loads tagged text, selects in the first box, sets
// that box's drag fields and then either calls drop() directly or sends mouse and drop events. The
// first box is the source of each drop() call; the texts, selections and undo stack left behind
// are what gets checked.
class BoxDrag : public ::testing::Test {
protected:
    TVekset doc;
    FixedTextMeasurer m;
    // Declared after doc and m because the boxes inside work on both, so these two must outlive
    // the frame set.
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    TVekbox *box = nullptr;   // where the text is dragged from
    TVekbox *other = nullptr; // a second box on the same page
    // Owns the table objects handed to the page. The page gets bare pointers, so an entry has to
    // stay here as long as the page may use it.
    std::vector<std::unique_ptr<TVekoggetto>> loose;

    void SetUp() override
    {
        doc.New();
        InstallBoxEditing();
        fs->resize(400, 600);
        page->resize(400, 600);
        // The boxes meet at y 300: the first takes the upper half of the 600 pixel page, the
        // second the lower. A point mapped from one to the other therefore falls in exactly one of
        // them.
        box = new TVekbox(&doc, m, page, false, page);
        box->SetBounds(0, 0, 400, 300);
        other = new TVekbox(&doc, m, page, false, page);
        other->SetBounds(0, 300, 400, 300);
        fs->UndoIndex();
        page->UndoIndex();
    }
    // The frame set goes first, while the document, the measurer and the loose table objects that
    // its page and boxes point to still exist.
    void TearDown() override { fs.reset(); }

    // Replaces the whole text of a box, so a loop can reuse the same box for its next case. It
    // must leave no undo step behind: the tests that undo down to an empty stack count on that.
    static void load(TVekbox *b, const std::string &body)
    {
        // The terminating zero is added as a real byte of the stream. The layout below is needed
        // too, because at() reads line positions and character widths that exist only once the
        // text is laid out.
        plat::MemoryStream s(body + '\0');
        b->Model().LoadText(0, &s, nullptr, nullptr);
        b->Model().LayoutAll(400);
    }
    // Returns copies of the paragraph texts, so a snapshot taken before a drop stays as it was
    // when the model changes.
    static std::vector<std::string> texts(const TVekbox *b)
    {
        std::vector<std::string> out;
        for (const auto &p : b->Model().Paragraphs)
            out.push_back(p->Text);
        return out;
    }
    // Paragraph and character numbers count from 0 and the end is exclusive: (0, 0) to (0, 6) in
    // "alpha beta" takes "alpha " with its space.
    void select(int sp, int sc, int ep, int ec) { box->SetSelection(TextPos(sp, sc), TextPos(ep, ec)); }
    // Goes straight to the installed drop routine, without a mouse. Whether it moves, copies or
    // asks the menu depends on DragShift and PressButton of the source box, so a test sets those
    // first.
    void drop(TVekbox *target, TVekTextPos at) { BoxEditing().Drop(*box, *target, at); }
    void undoAll()
    {
        // Steps back until the stack is empty, so a drop recorded as several steps is undone as a
        // whole.
        while (!doc.UndoList().UndoStack().empty())
            TVekundoListEditor(doc.UndoList()).UndoStep();
    }
    // A one-cell table object of the page.
    TVekoggetto *table()
    {
        // The vector keeps the object and the caller gets a bare pointer, good until the fixture
        // is destroyed.
        loose.push_back(testing_support::OneCellTable(doc));
        return loose.back().get();
    }
    // A point inside character Index of the first paragraph of B.
    static QPoint at(const TVekbox *b, int index)
    {
        // Multiplying by the first character's width works because the measurer gives fixed
        // widths, and only on the first line. The extra pixel lands just inside the character's
        // left edge, so a hit test there gives the position before it: index 7 gives 7.
        const TVekparag &p = *b->Model().Paragraphs[0];
        return {p.Lines[0].Left + index * p.Chars[0].DrawWidth + 1, p.Top + p.Style.GetTopMargin() + 2};
    }
};

} // namespace

// Checks the arithmetic alone, without a box. The drop point is measured in the text before the
// move, but the insertion happens after the selection has been taken out, so points behind the
// selection have to shift.
TEST(DropPosition, IsCorrectedForTheTextTheMoveTookAway)
{
    struct Case {
        const char *what;
        TVekTextPos at, start, end, expected;
    };
    // Worked through: 10 behind a selection 5 to 8 becomes 10 - 3 = 7. With a selection from (0,
    // 5) to (2, 3), a drop at (2, 6) lies 3 characters past the end, and its paragraph is joined
    // to the first, giving (0, 5 + 3). Paragraph 4 loses the two breaks and becomes 2, while its
    // character number stays.
    const Case cases[] = {
        {"before the selection: unchanged", TextPos(0, 2), TextPos(0, 5), TextPos(0, 8), TextPos(0, 2)},
        {"on a paragraph before it: unchanged", TextPos(0, 9), TextPos(1, 0), TextPos(2, 3), TextPos(0, 9)},
        {"after it on its paragraph: less the length", TextPos(0, 10), TextPos(0, 5), TextPos(0, 8), TextPos(0, 7)},
        {"at its very end: its start", TextPos(0, 8), TextPos(0, 5), TextPos(0, 8), TextPos(0, 5)},
        {"on the end's paragraph of several: joined to the start", TextPos(2, 6), TextPos(0, 5), TextPos(2, 3),
         TextPos(0, 8)},
        {"a later paragraph: less the breaks removed", TextPos(4, 1), TextPos(0, 5), TextPos(2, 3), TextPos(2, 1)},
    };
    for (const Case &c : cases) {
        const TVekTextPos p = DropPositionAfterMove(c.at, c.start, c.end);
        EXPECT_EQ(std::make_pair(p.ParaIndex, p.CharIndex), std::make_pair(c.expected.ParaIndex, c.expected.CharIndex))
            << c.what;
    }
}

// Runs a drop within one box through text, selection and undo. Drop points are given in the text
// as it stood before the move, the expected selections in the text after it.
TEST_F(BoxDrag, MovingAndCopyingWithinABoxPutTheTextAtTheDropAndUndoGivesItBack)
{
    struct Case {
        const char *what;
        std::string body;
        int sp, sc, ep, ec;
        TVekTextPos dropAt;
        bool ctrl;
        std::vector<std::string> expected;
        std::pair<int, int> selStart, selEnd; // the dropped text, selected
    };
    // In the first case the drop at 16 becomes 10 once the six characters of "alpha " are gone, so
    // the selection is 10 to 16. The copy removes nothing, so its drop at 10 stays 10. In the last
    // case "ne", a break and "two" leave "o three"; "four" is now paragraph 1 and is split after
    // "fo", giving "fone" and "twour".
    const Case cases[] = {
        {"move a word forward",
         "<Z S0 >alpha beta gamma",
         0,
         0,
         0,
         6,
         TextPos(0, 16),
         false,
         {"beta gammaalpha "},
         {0, 10},
         {0, 16}},
        {"move a word back",
         "<Z S0 >alpha beta gamma",
         0,
         11,
         0,
         16,
         TextPos(0, 0),
         false,
         {"gammaalpha beta "},
         {0, 0},
         {0, 5}},
        {"copy a word", "<Z S0 >alpha beta", 0, 0, 0, 5, TextPos(0, 10), true, {"alpha betaalpha"}, {0, 10}, {0, 15}},
        {"move over a break to a later paragraph",
         "<Z S0 >one<Z S0 >two three<Z S0 >four",
         0,
         1,
         1,
         3,
         TextPos(2, 2),
         false,
         {"o three", "fone", "twour"},
         {1, 2},
         {2, 3}},
    };
    for (const Case &c : cases) {
        load(box, c.body);
        const std::vector<std::string> before = texts(box);
        select(c.sp, c.sc, c.ep, c.ec);
        // The source box carries the choice between move and copy: true leaves the selected text
        // where it is and inserts a second one.
        box->DragShift = c.ctrl;
        drop(box, c.dropAt);
        EXPECT_EQ(texts(box), c.expected) << c.what;
        EXPECT_EQ(box->Model().GetSelStart(), c.selStart) << c.what;
        EXPECT_EQ(box->Model().GetSelEnd(), c.selEnd) << c.what;
        // Besides testing undo, this empties the stack, so the next case undoes its own drop and
        // nothing older.
        undoAll();
        EXPECT_EQ(texts(box), before) << c.what << ": undone";
    }
}

// The drop at 8 lies within the selected "beta", 6 to 10. The empty undo stack shows that the text
// was left alone, not taken out and put back, which would give the same letters.
TEST_F(BoxDrag, ADropInsideItsOwnSelectionChangesNothing)
{
    load(box, "<Z S0 >alpha beta gamma");
    select(0, 6, 0, 10);
    drop(box, TextPos(0, 8));
    EXPECT_EQ(texts(box), std::vector<std::string>{"alpha beta gamma"});
    EXPECT_TRUE(box->Model().SelectionExists);
    EXPECT_TRUE(doc.UndoList().UndoStack().empty());
}

TEST_F(BoxDrag, MovingIntoAnotherBoxTakesTheTextAcrossButNeverIntoATableParagraph)
{
    load(box, "<Z S0 >alpha beta");
    load(other, "<Z S0 >xyz");
    // Takes "alpha " with its space, six characters. Dropped at 1 of "xyz" they end at 7, which is
    // the selection expected in the other box.
    select(0, 0, 0, 6);
    drop(other, TextPos(0, 1));
    EXPECT_EQ(texts(box), std::vector<std::string>{"beta"});
    EXPECT_EQ(texts(other), std::vector<std::string>{"xalpha yz"});
    EXPECT_FALSE(box->CaretMark()->Blinking()) << "the source's caret stops";
    EXPECT_EQ(other->Model().GetSelStart(), std::make_pair(0, 1)) << "the dropped text is selected";
    EXPECT_EQ(other->Model().GetSelEnd(), std::make_pair(0, 7));

    // The page is given its table before the text with the table paragraph is loaded. The
    // assertion that follows matters because a refusal at paragraph 1 would prove nothing if that
    // paragraph had come in as plain text.
    page->objects = {table()};
    load(other, "<Z S0 >before<Z S0 ><$FF000000><Z S0 >cell<T><Z S0 >after");
    ASSERT_TRUE(other->Model().IsTableParagraph(1));
    // The source now holds just "beta", so this selects "be". The refused move has to leave both
    // the text and this selection, since the copy below uses it again.
    select(0, 0, 0, 2);
    drop(other, TextPos(1, 0));
    EXPECT_EQ(texts(box), std::vector<std::string>{"beta"}) << "a move into a table paragraph is refused";
    // With the copy flag set, "be" goes in before "before" and gives "bebefore", while the source
    // keeps its two letters.
    box->DragShift = true;
    drop(other, TextPos(0, 0));
    EXPECT_EQ(texts(box), std::vector<std::string>{"beta"});
    EXPECT_EQ(texts(other)[0], "bebefore") << "a copy leaves the source as it was";
}

// Text dragged into a box of a book of another code page goes in as the same letters, or not at all: a move that
// would bring letters the book cannot hold is refused before it takes the text from its place.
TEST_F(BoxDrag, TextDroppedIntoABookOfAnotherCodePageKeepsItsLettersOrStaysWhereItWas)
{
    doc.SetCharSet("windows-1251");
    // The second book needs its own frame set and page, and its own undo list. It keeps the
    // character set that New() gives it, while the source book has just been switched to
    // windows-1251.
    TVekset western;
    western.New();
    auto westernFs = std::make_unique<FakeFrameSet>(&western);
    westernFs->resize(400, 300);
    auto *westernPage = new FakePageView(westernFs.get(), westernFs.get());
    westernPage->resize(400, 300);
    auto *target = new TVekbox(&western, m, westernPage, false, westernPage);
    target->SetBounds(0, 0, 400, 300);
    westernFs->UndoIndex();
    westernPage->UndoIndex();

    struct Case {
        int from, to; // the letters of "сад €" moved
        std::vector<std::string> source, dropped;
        const char *lacking; // the refusal's letters; empty: moved
    };
    // The euro sign is byte 88 in windows-1251 and 80 in the western book, so the first case moves
    // the letter and changes its byte. The second case also takes three Cyrillic letters, which
    // the western book lacks; it is refused as a whole, the euro sign and the space included. The
    // refusal names the missing letters in UTF-8.
    const Case cases[] = {
        {4, 5, {"\xF1\xE0\xE4 "}, {"x\x80yz"}, ""},
        {0, 5, {"\xF1\xE0\xE4 \x88"}, {"xyz"}, "\xD1\x81 \xD0\xB0 \xD0\xB4"}, // с а д
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lacking);
        load(box, "<Z S0 >\xF1\xE0\xE4 \x88");
        load(target, "<Z S0 >xyz");
        select(0, c.from, 0, c.to);
        // Counted anew for each case, because the western book's stack is not cleared between them
        // and the successful move comes first.
        const std::size_t steps = western.UndoList().UndoStack().size();
        testing_support::ScriptedPrompter prompts;
        // A message is announced only for the refused case. In the other the script stays empty.
        if (*c.lacking)
            prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
        drop(target, TextPos(0, 1));
        EXPECT_TRUE(prompts.finished());
        EXPECT_EQ(texts(box), c.source);
        EXPECT_EQ(texts(target), c.dropped);
        if (*c.lacking) {
            const std::string said = prompts.seen().back().text;
            // The full stop after the letters is part of the comparison, so the list has to end
            // there: the euro sign and the space, which the book can hold, must not be named.
            EXPECT_TRUE(said.starts_with(std::string("This page cannot hold these letters: ") + c.lacking + "."))
                << said;
            EXPECT_NE(said.find("Nothing was dropped."), std::string::npos) << said;
            EXPECT_EQ(western.UndoList().UndoStack().size(), steps);
        }
    }
    // The frame set with its page and box is destroyed while the western document is still there.
    westernFs.reset();
}

// With the right button as the one that pressed, the menu's answer decides: 0 moves, 1 copies, and
// 3 or -1 leave both texts alone. The copy flag is not set here, so the copy in the second case
// comes from the answer.
TEST_F(BoxDrag, ARightButtonDragDoesWhatTheDropMenuChose)
{
    struct Case {
        int choice;
        std::vector<std::string> source, target;
    };
    const Case cases[] = {
        {0, {"beta"}, {"alpha xyz"}},
        {1, {"alpha beta"}, {"alpha xyz"}},
        {3, {"alpha beta"}, {"xyz"}},
        {-1, {"alpha beta"}, {"xyz"}}, // no menu: nothing
    };
    for (const Case &c : cases) {
        load(box, "<Z S0 >alpha beta");
        load(other, "<Z S0 >xyz");
        select(0, 0, 0, 6);
        box->PressButton = Qt::RightButton;
        // Stands in for the user's pick in the menu and has to be set before the drop, which asks
        // for it.
        fs->dropChoice = c.choice;
        drop(other, TextPos(0, 0));
        EXPECT_EQ(texts(box), c.source) << "choice " << c.choice;
        EXPECT_EQ(texts(other), c.target) << "choice " << c.choice;
    }
}

// The mouse drags the selection from the press inside it to the release: over another editable box the text is
// dropped there. A read-only box, Escape or the other button's release end the drag with nothing changed, and a
// drag of plain text from outside the program is not taken.
TEST_F(BoxDrag, TheMouseDragsTheSelectionIntoTheBoxWhereItIsReleased)
{
    using testing_support::SendMouse;
    // Unlike the tests that call drop(), this one works with a window that is really shown, and
    // points are mapped through the screen from one box to the other. If the window is not
    // exposed, the test stops here.
    fs->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fs.get()));
    struct Case {
        const char *what;
        bool readOnly;
        // The whole gesture is sent to the source box, as for a mouse held since the press, so a
        // point over the other box is given in coordinates outside the source.
        std::function<void(QPoint)> release; // at the drop point, in the source box's coordinates
        std::vector<std::string> source, target;
    };
    const auto left = [this](QPoint p) { SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, p); };
    const Case cases[] = {
        {"released over another box", false, left, {"beta"}, {"xalpha yz"}},
        {"released over a read-only box", true, left, {"alpha beta"}, {"xyz"}},
        {"Escape first",
         false,
         [&](QPoint p) {
             QTest::keyClick(box, Qt::Key_Escape);
             left(p);
         },
         {"alpha beta"},
         {"xyz"}},
        {"the right button released",
         false,
         [&](QPoint p) {
             // Here too the left release comes afterwards and must find no drag left to finish.
             SendMouse(box, QEvent::MouseButtonRelease, Qt::RightButton, p);
             left(p);
         },
         {"alpha beta"},
         {"xyz"}},
    };
    for (const Case &c : cases) {
        load(box, "<Z S0 >alpha beta");
        load(other, "<Z S0 >xyz");
        other->SetReadOnly(c.readOnly);
        select(0, 0, 0, 6);
        // One pixel is taken off again, so the point is exactly the left edge of character 1. The
        // text goes in between "x" and "yz" and gives "xalpha yz".
        const QPoint into = box->mapFromGlobal(other->mapToGlobal(at(other, 1) - QPoint(1, 0)));
        // Character 2 lies inside the selection 0 to 6, so this press can begin a drag. The 10
        // pixel move sets it going before the pointer jumps to the other box.
        SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, at(box, 2));
        SendMouse(box, QEvent::MouseMove, Qt::LeftButton, at(box, 2) + QPoint(10, 0));
        SendMouse(box, QEvent::MouseMove, Qt::LeftButton, into);
        // Checked while the button is still held: an editable target shows its caret, a read-only
        // one does not.
        EXPECT_EQ(other->CaretMark()->Blinking(), !c.readOnly) << c.what << ": the caret shows where it would land";
        c.release(into);
        EXPECT_EQ(texts(box), c.source) << c.what;
        EXPECT_EQ(texts(other), c.target) << c.what;
        // An override cursor belongs to the whole application, so one left behind after a drop or
        // a cancelled drag would stay on every window.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.what << ": the drag's pointer is gone";
    }

    // The last case above left the other box editable, so the refusal comes from the kind of data
    // and not from a read-only target.
    QMimeData plain;
    plain.setText("alpha");
    QDragEnterEvent enter(at(other, 1), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(other, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Hidden while the frame set is whole: the box that has the focus tells it that it loses it.
    fs->hide();
}

TEST_F(BoxDrag, APressInTheSelectionDragsItOnceTheMouseMovesAndOnlyPlacesTheCaretOtherwise)
{
    load(box, "<Z S0 >alpha beta gamma");
    int started = 0;
    bool copying = false;
    // Replaces the start of a drag with a counter, so the gesture is tested apart from the drop.
    // The copy flag is read at the moment of the call, since it has to be settled by then.
    BoxEditing().StartDrag = [&](TVekbox &b) {
        ++started;
        copying = b.DragShift;
    };
    const int w = box->Model().Paragraphs[0]->Chars[0].DrawWidth;

    select(0, 6, 0, 10);
    // Press and release at the same point inside the selection. The selection cannot be dropped at
    // the press already, because the mouse might still move; it goes at the release, which leaves
    // the caret at 7.
    QTest::mousePress(box, Qt::LeftButton, {}, at(box, 7));
    QTest::mouseRelease(box, Qt::LeftButton, {}, at(box, 7));
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(box->Model().SelectionExists) << "a click in the selection only places the caret";
    EXPECT_EQ(box->Model().Caret.CharIndex, 7);

    select(0, 6, 0, 10);
    QTest::mousePress(box, Qt::LeftButton, Qt::ControlModifier, at(box, 7));
    // Built by hand because QTest::mouseMove takes no modifiers. A move has no button of its own,
    // so the held left button goes in the second button argument. Two character widths are far
    // enough to count as a drag.
    QMouseEvent move(QEvent::MouseMove, at(box, 7) + QPoint(2 * w, 0), box->mapToGlobal(at(box, 7) + QPoint(2 * w, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(box, &move);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(copying) << "Ctrl held as the drag starts copies";
    EXPECT_TRUE(box->Model().SelectionExists) << "the selection stays for the drop";

    // A press outside the selection selects anew instead.
    select(0, 6, 0, 10);
    // Character 1 lies outside the selection 6 to 10, so the same movement makes a new selection
    // that starts at 1, and the drag count stays where it was.
    QTest::mousePress(box, Qt::LeftButton, {}, at(box, 1));
    QTest::mouseMove(box, at(box, 1) + QPoint(2 * w, 0));
    QTest::mouseRelease(box, Qt::LeftButton, {}, at(box, 1) + QPoint(2 * w, 0));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(box->Model().GetSelStart(), std::make_pair(0, 1));
}

// The second and third cases differ in order: a read-only box passes the whole list when the first
// file is a document, in either letter case, and passes nothing when the document comes second.
TEST_F(BoxDrag, FilesFromTheDesktopGoToTheFrameSetWhenTheBoxCanTakeThem)
{
    struct Case {
        const char *what;
        bool readOnly, wrapper;
        std::vector<std::string> files, passed;
    };
    const Case cases[] = {
        {"an editable box passes any files", false, false, {"/tmp/a.txt", "/tmp/b.gif"}, {"/tmp/a.txt", "/tmp/b.gif"}},
        {"a read-only box passes a document", true, false, {"/tmp/B.VEK", "/tmp/a.txt"}, {"/tmp/B.VEK", "/tmp/a.txt"}},
        {"a read-only box keeps other files", true, false, {"/tmp/a.txt", "/tmp/b.vek"}, {}},
        {"wrapper mode takes none", false, true, {"/tmp/a.txt"}, {}},
    };
    for (const Case &c : cases) {
        load(other, "<Z S0 >xyz");
        other->SetReadOnly(c.readOnly);
        fs->wrapper = c.wrapper;
        // Has to be emptied for each case, since a drop that passes nothing is recognised by this
        // list staying empty.
        fs->droppedFiles.clear();
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string &f : c.files)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
        data.setUrls(urls);
        // The drop goes where the drag entered and was taken.
        QDragEnterEvent enter(at(other, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(other, &enter);
        // The drag is accepted on entry in all four cases, even where nothing is passed on
        // afterwards; the decision about the files falls at the drop.
        EXPECT_TRUE(enter.isAccepted()) << c.what;
        QDropEvent dropped(at(other, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(other, &dropped);
        EXPECT_EQ(fs->droppedFiles, c.passed) << c.what;
        // The caret is checked only where the box can be edited and the frame set is not in
        // wrapper mode.
        if (!c.readOnly && !c.wrapper) {
            EXPECT_EQ(other->Model().Caret.CharIndex, 2) << c.what << ": the caret goes to the drop point";
        }
    }
}

// The pointer follows the mouse without a button held and shows the set the program options chose: its text cursor
// over editable text and its edit hand over a link; a read-only box shows the link hand over a link and the plain
// arrow elsewhere.
TEST_F(BoxDrag, ThePointerShowsTheChosenPointerSet)
{
    std::unique_ptr<TVekoggetto> made = doc.Objects().NewObject(internetLink);
    made->InitNew();
    // Registering hands the object to the document. The bare pointer is kept for the number that
    // the text's tag refers to.
    TVekoggetto *link = doc.Objects().Register(std::move(made));
    char tag[16];
    std::snprintf(tag, sizeof tag, "<$%08X>", static_cast<unsigned>(link->Id()));
    // The tags take no place among the characters: the text is "plain link end", so 1 lies in
    // "plain" and 7 in "link", which covers 6 to 9.
    load(box, std::string("<Z S0 >plain ") + tag + "link<%> end");
    // Must come before the table of cases, because the expected pointers are fetched while that
    // table is built.
    LoadCursorSet("2");
    struct Case {
        const char *what;
        bool readOnly;
        int index;
        QCursor expected;
    };
    const Case cases[] = {
        {"editable text", false, 1, EditTextCursor()},
        {"a link in editable text", false, 7, ScreenCursor(crs::EditHand)},
        {"a link in a read-only box", true, 7, ScreenCursor(crs::HandPoint)},
        {"text in a read-only box", true, 1, QCursor(Qt::ArrowCursor)},
    };
    for (const Case &c : cases) {
        box->SetReadOnly(c.readOnly);
        // No button is given, neither as the cause nor as held, so the box sees a hovering mouse
        // and not a drag.
        QMouseEvent move(QEvent::MouseMove, at(box, c.index), box->mapToGlobal(at(box, c.index)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &move);
        EXPECT_EQ(box->cursor(), c.expected) << c.what;
    }
    // The comparisons above take both sides from the same program tables and would hold with any
    // set. The width shows that the chosen set is really the one loaded.
    EXPECT_EQ(EditTextCursor().pixmap().width(), 32) << "the large set's own I-beam";
}

// A link's hint names what it leads to in its book's code page, as every list of the book does.
TEST_F(BoxDrag, ALinksHintReadsWhatItLeadsToInTheBooksCodePage)
{
    doc.SetCharSet("windows-1251");
    std::unique_ptr<TVekoggetto> made = doc.Objects().NewObject(testoHtml);
    made->InitNew();
    // The name is stored as the book's own bytes, so the hint has to be decoded with the character
    // set chosen above to read as Cyrillic.
    made->SetName("\xCC\xEE\xE9 \xF1\xE0\xE4"); // "Мой сад" in windows-1251
    // This local hides the fixture's page of the same name for the rest of the test.
    TVekoggetto *page = doc.Objects().Register(std::move(made));
    char tag[16];
    std::snprintf(tag, sizeof tag, "<$%08X>", static_cast<unsigned>(page->Id()));
    load(box, std::string("<Z S0 >plain ") + tag + "link<%> end");
    QMouseEvent move(QEvent::MouseMove, at(box, 7), box->mapToGlobal(at(box, 7)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    // Compared by its beginning, so the hint is free to say more after the name.
    EXPECT_TRUE(box->toolTip().startsWith(QString::fromUtf8("Мой сад"))) << box->toolTip().toStdString();
}
