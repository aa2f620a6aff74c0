// A writer's text box driven by keys and the mouse offscreen: the text and the selection each sequence leaves,
// and copying, cutting and pasting through the real clipboard.
#include "document/EngineServices.h"
#include "document/VekHeader.h"
#include "document/uVekset.h"
#include "foundation/DesktopOpen.h"
#include "foundation/OxClipbrd.h"
#include "platform/ByteStream.h"
#include "platform/Shell.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/UndoEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeFrameSet;
using testing_support::FakePageView;

// One key press. A key that types carries its letters in text; for the others text stays empty,
// and the defaults let a plain key be written as {Qt::Key_End}.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
};

// The fixture has one document with one box that fills its page. A test loads tagged text, places
// the caret or a selection, sends events straight to the box and compares what the model holds
// afterwards. Undo and the clipboard are reached through the program's own objects, so their
// effects are seen from outside the box as well.
class BoxKeys : public ::testing::Test {
protected:
    TVekset doc;
    FixedTextMeasurer m;
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    TVekbox *box = nullptr;

    void SetUp() override
    {
        doc.New();
        InstallBoxEditing();
        fs->resize(400, 300);
        page->resize(400, 300);
        box = new TVekbox(&doc, m, page, false, page);
        box->SetBounds(0, 0, 400, 300);
        fs->UndoIndex();
        page->UndoIndex();
    }
    // Destroys the boxes with their frame set while the document and the measurer they use are
    // still there.
    void TearDown() override { fs.reset(); }

    // Replaces the box's text, with a real zero byte to end the stream, and lays it out at the
    // box's width. Moving by lines and hitting characters with the mouse need that layout.
    void load(const std::string &body)
    {
        plat::MemoryStream s(body + '\0');
        box->Model().LoadText(0, &s, nullptr, nullptr);
        box->Model().LayoutAll(400);
    }
    void caret(int paragraph, int character)
    {
        TVekTextPos p;
        p.ParaIndex = paragraph;
        p.CharIndex = character;
        // A selection whose start and end are the same is a bare caret, so this also clears a
        // selection left by an earlier case.
        box->SetSelection(p, p);
    }
    // Sends presses without releases, directly to the box, so the keyboard focus plays no part.
    // sendEvent returns after the key has been handled, so the result can be checked at once.
    void press(const std::vector<Key> &keys)
    {
        for (const Key &k : keys) {
            QKeyEvent down(QEvent::KeyPress, k.key, k.modifiers, k.text);
            QCoreApplication::sendEvent(box, &down);
        }
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &p : box->Model().Paragraphs)
            out.push_back(p->Text);
        return out;
    }
    // Start and end as (paragraph, character) pairs. With no selection both give the caret, and
    // that is how the tables below state a caret position.
    std::pair<std::pair<int, int>, std::pair<int, int>> selection() const
    {
        return {box->Model().GetSelStart(), box->Model().GetSelEnd()};
    }
};

// The key code is 0 on purpose: typing has to work from the event's text alone. QChar reads the
// char as Latin-1, which is enough for the ASCII used here.
Key ch(char c)
{
    return {0, Qt::NoModifier, QString(QChar(c))};
}

} // namespace

// Each case starts from the same two paragraphs, "alpha beta" with 10 characters and "gamma" with
// 5, and states the whole text afterwards, so a key that changes more than it should is noticed.
TEST_F(BoxKeys, KeySequencesLeaveTheirTextAndSelection)
{
    const Key shiftRight{Qt::Key_Right, Qt::ShiftModifier}, shiftLeft{Qt::Key_Left, Qt::ShiftModifier};
    struct Case {
        const char *what;
        int para, character;
        std::vector<Key> keys;
        std::vector<std::string> text;
        std::pair<int, int> selStart, selEnd;
    };
    // From 1, three steps right reach 4 and one left goes back to 3, while the start stays at 1.
    // Backspace at (1, 0) joins the paragraphs, and the caret stands at the old length of the
    // first, 10. Ctrl+Right skips the word and its space, so it stops at 6 and not at 5.
    // Shift+Down keeps column 2 because the characters have equal widths.
    const Case cases[] = {
        {"Shift+Right three times then Shift+Left once selects two",
         0,
         1,
         {shiftRight, shiftRight, shiftRight, shiftLeft},
         {"alpha beta", "gamma"},
         {0, 1},
         {0, 3}},
        {"Right with a selection stops at its end",
         0,
         1,
         {shiftRight, shiftRight, {Qt::Key_Right}},
         {"alpha beta", "gamma"},
         {0, 3},
         {0, 3}},
        {"Left with a selection stops at its start",
         0,
         1,
         {shiftRight, shiftRight, {Qt::Key_Left}},
         {"alpha beta", "gamma"},
         {0, 1},
         {0, 1}},
        {"End and Home", 0, 3, {{Qt::Key_End}}, {"alpha beta", "gamma"}, {0, 10}, {0, 10}},
        {"Ctrl+End goes to the end of the body",
         0,
         3,
         {{Qt::Key_End, Qt::ControlModifier}},
         {"alpha beta", "gamma"},
         {1, 5},
         {1, 5}},
        {"Shift+Down selects to the next line",
         0,
         2,
         {{Qt::Key_Down, Qt::ShiftModifier}},
         {"alpha beta", "gamma"},
         {0, 2},
         {1, 2}},
        {"typing", 0, 5, {ch('!'), ch('?')}, {"alpha!? beta", "gamma"}, {0, 7}, {0, 7}},
        {"typing over a selection", 0, 0, {shiftRight, shiftRight, ch('X')}, {"Xpha beta", "gamma"}, {0, 1}, {0, 1}},
        {"Backspace at a paragraph start joins it to the one before",
         1,
         0,
         {{Qt::Key_Backspace}},
         {"alpha betagamma"},
         {0, 10},
         {0, 10}},
        {"Backspace at the start of the body deletes nothing",
         0,
         0,
         {{Qt::Key_Backspace}},
         {"alpha beta", "gamma"},
         {0, 0},
         {0, 0}},
        {"Delete at the end of the last paragraph deletes nothing",
         1,
         5,
         {{Qt::Key_Delete}},
         {"alpha beta", "gamma"},
         {1, 5},
         {1, 5}},
        {"Delete a character", 0, 0, {{Qt::Key_Delete}}, {"lpha beta", "gamma"}, {0, 0}, {0, 0}},
        {"Enter breaks the paragraph", 0, 5, {{Qt::Key_Return}}, {"alpha", " beta", "gamma"}, {1, 0}, {1, 0}},
        {"Ctrl+Right moves by words",
         0,
         0,
         {{Qt::Key_Right, Qt::ControlModifier}},
         {"alpha beta", "gamma"},
         {0, 6},
         {0, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load("<Z S0 >alpha beta<Z S0 >gamma");
        // The box is shared by the cases. Without this reset, typing in one case could count as
        // the continuation of the typing in an earlier one.
        box->Model().TextAttributes().TypingRun = false;
        caret(c.para, c.character);
        press(c.keys);
        EXPECT_EQ(texts(), c.text);
        EXPECT_EQ(selection(), std::make_pair(c.selStart, c.selEnd));
    }
}

// Three keys make two undo steps: "d" and "e" typed in a row are one, the Backspace after them
// another. The first undo therefore brings back "abcde", and the second goes straight to "abc".
TEST_F(BoxKeys, UndoOfTypedKeysPutsTheTextBack)
{
    load("<Z S0 >abc");
    caret(0, 3);
    press({ch('d'), ch('e'), {Qt::Key_Backspace}});
    EXPECT_EQ(texts(), std::vector<std::string>{"abcd"});
    TVekundoListEditor(doc.UndoList()).UndoStep();
    EXPECT_EQ(texts(), std::vector<std::string>{"abcde"});
    TVekundoListEditor(doc.UndoList()).UndoStep();
    EXPECT_EQ(texts(), std::vector<std::string>{"abc"});
}

TEST_F(BoxKeys, CopyCutAndPasteGoThroughTheClipboard)
{
    load("<Z S0 >one two<Z S0 >three");
    TVekTextPos a, b;
    a.ParaIndex = 0;
    a.CharIndex = 4;
    b.ParaIndex = 1;
    b.CharIndex = 2;
    // Selects "two" from the first paragraph, the break, and "th" from the second.
    box->SetSelection(a, b);
    press({{Qt::Key_C, Qt::ControlModifier}});
    std::string stream;
    // A copy leaves two forms on the clipboard: the program's own stream, and plain text with the
    // break as CR LF for other programs.
    EXPECT_GT(OxClipboard().GetStream(ObjectsClipFormat, stream), 0u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two\r\nth"));

    // The selection has outlived the copy, so the cut takes the same text. What is left of both
    // paragraphs, "one " and "ree", is joined.
    press({{Qt::Key_X, Qt::ControlModifier}});
    EXPECT_EQ(texts(), std::vector<std::string>{"one ree"});
    // End moves the caret behind "one ree", and the pasted break splits the paragraph there: "two"
    // is added to the first part, and "th" stands alone.
    press({{Qt::Key_End}, {Qt::Key_V, Qt::ControlModifier}});
    EXPECT_EQ(texts(), (std::vector<std::string>{"one reetwo", "th"}));

    // Plain text from another program comes in line by line.
    QGuiApplication::clipboard()->setText(QStringLiteral("caf\u00e9\nbar"));
    // Pasting two lines at the very start makes "caf\xE9" a paragraph of its own and puts "bar" in
    // front of the text that was there. The accented letter arrives as one byte of the book's
    // character set.
    caret(0, 0);
    press({{Qt::Key_V, Qt::ControlModifier}});
    EXPECT_EQ(texts(), (std::vector<std::string>{"caf\xE9", "barone reetwo", "th"}));

    // A stream of another version pastes nothing, and no other format is tried.
    OxClipboard().Open();
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    OxClipboard().SetStream(ObjectsClipFormat, std::string("\x02\0\0\0", 4));
    // Usable text lies beside the unusable stream. The unchanged paragraphs show that the paste
    // did not fall back on it.
    OxClipboard().SetText("text");
    OxClipboard().Close();
    press({{Qt::Key_V, Qt::ControlModifier}});
    EXPECT_EQ(texts(), (std::vector<std::string>{"caf\xE9", "barone reetwo", "th"}));
}

TEST_F(BoxKeys, AFrameSetInWrapperModeCopiesAndPastesPlainTextOnly)
{
    // Must be set before the copy, because the mode decides which formats are put on the
    // clipboard.
    fs->wrapper = true;
    load("<Z S0 >one two");
    caret(0, 0);
    press({{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier}});
    std::string stream;
    // A size of 0 means that the program's own format is absent, while the plain text is there.
    EXPECT_EQ(OxClipboard().GetStream(ObjectsClipFormat, stream), 0u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one two"));

    // The objects of another copy are passed over for its text.
    fs->wrapper = false;
    // Outside wrapper mode the same selection, still in place, is copied with the program's own
    // stream as well.
    press({{Qt::Key_C, Qt::ControlModifier}});
    OxClipboard().Open();
    // The comma expression first reads the stream into the variable and then passes that variable
    // on. The text set next differs from what was copied, so the word "plain" in the result tells
    // that the text was pasted and not the objects.
    OxClipboard().SetStream(ObjectsClipFormat, (OxClipboard().GetStream(ObjectsClipFormat, stream), stream));
    OxClipboard().SetText("plain");
    OxClipboard().Close();
    fs->wrapper = true;
    // End drops the selection and goes behind "one two". Without it the paste would replace the
    // selected words.
    press({{Qt::Key_End}, {Qt::Key_V, Qt::ControlModifier}});
    EXPECT_EQ(texts(), std::vector<std::string>{"one twoplain"});
}

TEST_F(BoxKeys, ADocumentThatForbidsCopyingNeitherCopiesNorLosesTextToACut)
{
    load("<Z S0 >secret");
    // Set after loading, so it is the keys that meet the ban. The clipboard is filled beforehand
    // because an empty one could not show that nothing was written.
    doc.Header().setCopyDisabled(true);
    OxClipboard().SetText("before");
    TVekTextPos a, b;
    a.CharIndex = 0;
    b.CharIndex = 3;
    box->SetSelection(a, b);
    // A cut is a copy followed by a deletion. When the copy is refused the deletion must not
    // happen either, or the text would be lost with no copy of it anywhere.
    press({{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}});
    EXPECT_EQ(OxClipboard().GetText(), "before");
    EXPECT_EQ(texts(), std::vector<std::string>{"secret"});
}

TEST_F(BoxKeys, AReadOnlyBoxOnlyScrollsItsPage)
{
    load("<Z S0 >text");
    box->SetReadOnly(true);
    // Starts away from 0, so that moving up is not stopped by the top of the page.
    page->vpos = 100;
    press({{Qt::Key_PageDown}, {Qt::Key_Up}, ch('x'), {Qt::Key_Delete}});
    // Page Down adds the visible height less 20, so a strip of the old view stays in sight; Up
    // then takes off 10. The letter and Delete add nothing.
    EXPECT_EQ(page->vpos, 100 + (page->clientH - 20) - 10);
    EXPECT_EQ(texts(), std::vector<std::string>{"text"});
}

TEST_F(BoxKeys, TurningReadOnlyStopsSpellingAndDropsTheMarksOnlyWhenCheckingIsToStop)
{
    for (bool stopping : {false, true}) {
        // Back to editable first, so that the second round is again a change to read-only and not
        // a repeated setting.
        box->SetReadOnly(false);
        load("<Z S0 >alpha betta<P><Z S0 >gamma");
        // One mark for each character: six blanks for "alpha " and five marks for "betta". The
        // second paragraph gets blanks only, which is still a non-empty string, so dropping it can
        // be seen too.
        box->Model().Paragraphs[0]->SpellMarks = "      !!!!!";
        box->Model().Paragraphs[1]->SpellMarks = "     ";
        fs->stopSpelling = stopping;
        // The page's counter runs on over both rounds, so the test compares it with its value just
        // before the switch. Checking is expected to stop in both rounds, whether or not the marks
        // are dropped.
        const int stops = page->spellStops;
        box->SetReadOnly(true);
        EXPECT_GT(page->spellStops, stops) << stopping;
        EXPECT_EQ(box->Model().Paragraphs[0]->SpellMarks.empty(), stopping) << stopping;
        EXPECT_EQ(box->Model().Paragraphs[1]->SpellMarks.empty(), stopping) << stopping;
    }
}

TEST_F(BoxKeys, F2OpensAnInternetLinkThroughTheShell)
{
    auto link = doc.Objects().NewObject(internetLink);
    link->InitNew();
    link->SetName("http://example.org/page");
    TVekoggetto *l = doc.Objects().Register(std::move(link));
    std::vector<std::string> opened;
    // Replaces the shell's way of opening an address, so the test records what would be opened and
    // starts nothing. Returning true reports success.
    plat::services().Get<plat::ShellService>().Open = [&](const std::string &a) {
        opened.push_back(a);
        return true;
    };
    char text[64];
    // The doubled percent signs are for snprintf; the text receives a single one, which closes the
    // link. The number ties the tag to the object registered above.
    std::snprintf(text, sizeof text, "<Z S0 ><$%08x>link<%%> after", static_cast<unsigned>(l->Id()));
    load(text);
    // Character 1 lies inside "link", because the key acts on the link that the caret is in.
    caret(0, 1);
    press({{Qt::Key_F2}});
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/page"});

    // Any other address is asked about first, as the main window asks.
    l->SetName("file:///etc/passwd");
    opened.clear();
    {
        testing_support::ScriptedPrompter prompter;
        // The script demands exactly this question and answers No. That it is used up proves the
        // question was asked, and the empty list afterwards proves that the answer was obeyed.
        prompter.expect({.text = ProgramLinkQuestion("file:///etc/passwd"), .result = plat::IdNo});
        press({{Qt::Key_F2}});
        EXPECT_TRUE(prompter.finished());
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(BoxKeys, TheMouseSelectsFromWhereItWasPressed)
{
    load("<Z S0 >alpha beta gamma");
    // Taken after load(), because positions and widths come from the layout. The points used below
    // lie one pixel inside a character and a little below the paragraph's top margin.
    const TVekparag &p = *box->Model().Paragraphs[0];
    const int y = p.Top + p.Style.GetTopMargin() + 2;
    const int left = p.Lines[0].Left;
    const int w = p.Chars[0].DrawWidth;
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(left + 1, y));
    QTest::mouseMove(box, QPoint(left + w * 4 + 1, y)); // exactly 4 pixels a character: not yet
    // Released one pixel into character 5, the selection covers 0 to 5, which is "alpha" without
    // the space.
    QTest::mouseMove(box, QPoint(left + 5 * w + 1, y));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(left + 5 * w + 1, y));
    EXPECT_TRUE(box->Model().SelectionExists);
    EXPECT_EQ(selection(), std::make_pair(std::make_pair(0, 0), std::make_pair(0, 5)));
    // A click without movement drops the selection made before and leaves a bare caret at the
    // character hit.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(left + 7 * w + 1, y));
    EXPECT_FALSE(box->Model().SelectionExists);
    EXPECT_EQ(box->Model().Caret.CharIndex, 7);
}

// The page may move under a mouse that stays (tool bars come as the box takes the focus): the click lands on the
// text it was pressed on, and the box's move is no move of the mouse that starts a selection.
TEST_F(BoxKeys, AClickLandsWhereItWasPressedWhenTheBoxMovedUnderTheMouse)
{
    load("<Z S0 >alpha<Z S0 >beta<Z S0 >gamma");
    const TVekparag &beta = *box->Model().Paragraphs[1];
    // A point on "beta" in the box's coordinates at the time of the press, before the box is
    // moved.
    const QPoint at(beta.Lines[0].Left + 1, beta.Top + beta.Style.GetTopMargin() + 2);
    QTest::mousePress(box, Qt::LeftButton, {}, at);
    // The box goes 12 pixels down while the mouse stays, so the same screen point is 12 pixels
    // higher in the box's coordinates. Taken as a fresh hit, that point could fall on other text
    // or look like a drag.
    box->move(box->x(), box->y() + 12);
    const QPoint still = at - QPoint(0, 12); // the same point of the screen
    QTest::mouseMove(box, still);
    QTest::mouseRelease(box, Qt::LeftButton, {}, still);
    EXPECT_FALSE(box->Model().SelectionExists);
    // The caret belongs to the pressed paragraph, number 1, even though the release came with a
    // different y.
    EXPECT_EQ(box->Model().Caret.ParaIndex, 1);
    EXPECT_EQ(box->Model().Caret.CharIndex, 0);
}

TEST_F(BoxKeys, ARightClickFollowsOrOffersTheMenuThatFitsWhatIsUnderIt)
{
    auto web = doc.Objects().NewObject(internetLink);
    web->InitNew();
    web->SetName("http://example.org/");
    TVekoggetto *webLink = doc.Objects().Register(std::move(web));
    auto file = doc.Objects().NewObject(genLink);
    file->InitNew();
    file->SetName("notes.txt");
    TVekoggetto *fileLink = doc.Objects().Register(std::move(file));
    char text[96];
    std::snprintf(text, sizeof text, "<Z S0 ><$%08x>web<%%> plain <$%08x>file<%%>",
                  static_cast<unsigned>(webLink->Id()), static_cast<unsigned>(fileLink->Id()));
    QMenu menu;
    menu.addAction("Paste");
    // The box is given a menu of its own, and whether it is visible after a click tells that case
    // apart from the link and inactive menus.
    box->PopupMenu = &menu;

    struct Case {
        const char *what;
        bool readOnly, locked;
        Qt::MouseButton button;
        int character;
        // Null says that nothing may be followed or offered, and this is checked just as a link
        // would be.
        TVekoggetto *followed, *popupLink;
        // An empty string leaves the log unchecked for that case.
        const char *logged; // the frame set's last news
        bool boxMenu;
    };
    // The text reads "web plain file", so 1 lies in the web link, 5 in the plain words and 12 in
    // the file link, which covers 10 to 13.
    const Case cases[] = {
        {"a file link offers its menu", false, false, Qt::RightButton, 12, nullptr, fileLink, "link popup", false},
        {"a web link is followed", false, false, Qt::RightButton, 1, webLink, nullptr, "", false},
        {"the reader follows a file link on a click", true, false, Qt::LeftButton, 12, fileLink, nullptr, "", false},
        {"plain text shows the box's menu", false, false, Qt::RightButton, 5, nullptr, nullptr, "", true},
        {"a locked box shows the inactive menu", false, true, Qt::RightButton, 5, nullptr, nullptr, "inactive popup",
         false},
    };
    for (const Case &c : cases) {
        load(text);
        box->SetReadOnly(c.readOnly);
        box->SetLocked(c.locked);
        // The frame set collects what happens to it, so its records are cleared to keep one case's
        // links and news out of the next.
        fs->followed.clear();
        fs->popupLink = nullptr;
        fs->log.clear();
        const TVekparag &p = *box->Model().Paragraphs[0];
        const QPoint point(p.Lines[0].Left + c.character * p.Chars[0].DrawWidth + 1,
                           p.Top + p.Style.GetTopMargin() + 2);
        QTest::mouseClick(box, c.button, {}, point);
        EXPECT_EQ(fs->followed, c.followed ? std::vector<TVekoggetto *>{c.followed} : std::vector<TVekoggetto *>{})
            << c.what;
        EXPECT_EQ(fs->popupLink, c.popupLink) << c.what;
        const bool logged = std::find(fs->log.begin(), fs->log.end(), std::string(c.logged)) != fs->log.end();
        EXPECT_TRUE(*c.logged == 0 || logged) << c.what;
        EXPECT_EQ(menu.isVisible(), c.boxMenu) << c.what;
        // Hidden again so that the next case cannot find it visible from this one.
        menu.hide();
    }
    // The last case left the box locked, and the selection below needs a box that takes keys.
    box->SetReadOnly(false);
    box->SetLocked(false);

    // A right click on the selection keeps it for the menu's commands.
    load(text);
    caret(0, 4);
    press({{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}});
    const TVekparag &p = *box->Model().Paragraphs[0];
    // Character 5 lies inside the selection 4 to 6. Elsewhere a click would place the caret and
    // leave the menu's commands nothing to work on.
    QTest::mouseClick(box, Qt::RightButton, {},
                      QPoint(p.Lines[0].Left + 5 * p.Chars[0].DrawWidth + 1, p.Top + p.Style.GetTopMargin() + 2));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(selection(), std::make_pair(std::make_pair(0, 4), std::make_pair(0, 6)));
    menu.hide();
}

TEST_F(BoxKeys, ARightClickOnAMisspeltWordOffersTheSpellingMenuForTheWholeRun)
{
    QMenu menu;
    menu.addAction("Paste");
    box->PopupMenu = &menu;
    std::vector<std::pair<int, int>> offered;
    // Loads the text and sets the marks afresh for each click, then tells whether the box's own
    // menu came up. The mark string is as long as the text, with the marks under "betta" at 6 to
    // 10.
    auto rightClickAt = [&](int character) {
        load("<Z S0 >alpha betta gamma");
        box->Model().Paragraphs[0]->SpellMarks = "      !!!!!      ";
        const TVekparag &p = *box->Model().Paragraphs[0];
        QTest::mouseClick(
            box, Qt::RightButton, {},
            QPoint(p.Lines[0].Left + character * p.Chars[0].DrawWidth + 1, p.Top + p.Style.GetTopMargin() + 2));
        const bool shown = menu.isVisible();
        menu.hide();
        return shown;
    };
    // The reader installs no spelling menu: the box's own menu shows.
    BoxEditing().SpellingPopup = nullptr;
    EXPECT_TRUE(rightClickAt(8));

    // Takes the place of the spelling menu and records the range it is given. It shows nothing, so
    // a visible menu can only be the box's own.
    BoxEditing().SpellingPopup = [&](TVekbox &b, const TVekTextPos &start, const TVekTextPos &end, QPoint) {
        EXPECT_EQ(&b, box);
        EXPECT_EQ(start.ParaIndex, 0);
        offered.emplace_back(start.CharIndex, end.CharIndex);
    };
    // The first, a middle and the last letter of the marked word. Each must give the whole run, 6
    // to 11 with the end exclusive, and must keep the box's own menu away.
    for (int character : {6, 8, 10}) {
        offered.clear();
        EXPECT_FALSE(rightClickAt(character)) << character;
        EXPECT_EQ(offered, (std::vector<std::pair<int, int>>{{6, 11}})) << character;
    }
    offered.clear();
    EXPECT_TRUE(rightClickAt(2)); // unmarked text: the box's menu
    // Character 11 is the space right after the word. The run ends before it, so a click there
    // counts as unmarked text.
    EXPECT_TRUE(rightClickAt(11));
    EXPECT_TRUE(offered.empty());
}
