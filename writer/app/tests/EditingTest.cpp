// The writer window's editing side offscreen: edit and preview mode with the edit password, the window's own keys,
// undo, the page history and browsing by number, the recent-page lists, the status panels and the character,
// paragraph and style commands checked on the text they write and on the undo that restores it.
#include "document/VekHeader.h"
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekundo.h"
#include "edit/uVekParaEdit.h"
#include "edit/uVekTextEdit.h"
#include "foundation/FontcombView.h"
#include "foundation/OxSpinView.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyTable.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekParaAttributes.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/EditingWindowFixture.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/dialogs/styles/StyleDialogsView.h"
#include "writer/dialogs/search/SearchWindowView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// A focusable widget of the window that records the keys that reach it.
class KeyProbe : public QWidget {
public:
    // QWidget starts with no focus policy. StrongFocus lets the probe take the focus by click and
    // Tab like a real control, which the page key test relies on when it compares the window's
    // focus widget with the probe.
    explicit KeyProbe(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    std::vector<int> keys;

protected:
    // The base handler is not called, so the event stays accepted and the press ends here instead
    // of travelling on to the status bar and the window. A key missing from the list was therefore
    // taken before it got to the widget.
    void keyPressEvent(QKeyEvent *event) override
    {
        // The presses of the modifier keys themselves are no shortcut.
        if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Shift && event->key() != Qt::Key_Alt)
            keys.push_back(event->key());
    }
};

// The helpers look up the page and the edit box again on each call and keep no pointer, because
// tests change pages and reopen the window between calls. A test has to call openPages first:
// before that, form is null.
class Editing : public EditingWindowFixture {
protected:
    // Gives an empty string when the host has no main page, so a comparison fails with a readable
    // message instead of dereferencing null.
    std::string shownTitle()
    {
        TVektesto *page = host().MainPageObject();
        return page ? page->DisplayName() : std::string();
    }
    // Positions count within paragraph 0, and equal values place a bare caret. The ASSERT leaves
    // only this helper, not the calling test, so after a missing box the test still runs on with
    // the failure recorded.
    void select(int from, int to)
    {
        TVekbox *b = box();
        ASSERT_NE(b, nullptr);
        testing_support::SelectInBox(*b, 0, from, to);
    }
    // Text and formatting of the box as one string, paragraph after paragraph. Comparing two such
    // snapshots shows whether an undo brought back the formatting as well as the letters, which
    // comparing Text alone would miss.
    std::string tagged()
    {
        plat::MemoryStream out;
        for (const auto &paragraph : box()->Model().Paragraphs)
            paragraph->WriteTagged(out, 0);
        return out.data();
    }
    // Writes straight to the open document's header and does not switch the window's mode. The
    // password takes part the next time edit mode is requested.
    void setPassword(const std::string &password)
    {
        VekHeader &h = form->Document().Header();
        h.setReadOnly(true);
        h.setEditPassword(password);
    }
    // trigger() flips a checkable action before its handler runs, so the opposite state is set
    // first. For down = true the button is put up, the trigger brings it down, and the handler
    // sees it as after a user's click.
    void clickEditButton(bool down)
    {
        ui().EditButton->setChecked(!down);
        ui().EditButton->trigger();
    }
    // Tests compare this with an earlier value rather than with a fixed number, to see how many
    // undo entries a command added.
    int undoDepth() { return static_cast<int>(form->Document().UndoList().UndoStack().size()); }
};

// ---- edit and preview mode ----------------------------------------------------------------------------------------

TEST_F(Editing, ThePasswordDecidesTheModeAndTheItemsFollowIt)
{
    // cancel is needed beside asked because an unset answer has two meanings: with cancel false no
    // question comes, with cancel true the question comes and is dismissed.
    struct Case {
        std::string password;
        std::optional<std::string> asked; // the answer typed, unset when no box comes
        bool cancel, edit;
    };
    // The first two rows enter edit mode without a question. "secret" against "Secret" shows that
    // the comparison respects case, and the last row that a dismissed question is refused just
    // like a wrong answer.
    const Case cases[] = {
        {".", std::nullopt, false, true},   {"", std::nullopt, false, true},       {"Secret", "Secret", false, true},
        {"Secret", "secret", false, false}, {"Secret", std::nullopt, true, false},
    };
    openPages(2);
    for (const Case &c : cases) {
        SCOPED_TRACE("password '" + c.password + "'");
        // Each round starts in preview, set directly and without a question, so the result of the
        // previous row cannot carry over.
        form->SetEditMode(false);
        ASSERT_FALSE(ui().EditButton->isChecked());
        setPassword(c.password);
        // The answers are queued before the click because the prompts come up while the click is
        // being handled.
        if (c.asked || c.cancel)
            prompts.expect({.kind = ScriptedPrompter::Kind::Input,
                            .caption = std::string("Editor mode"),
                            .text = std::string("Please insert edit password"),
                            .inputAnswer = c.asked});
        if (!c.edit)
            prompts.expect({.text = std::string("Password KO!"), .icon = plat::MsgIcon::Error});
        clickEditButton(true);
        // The click itself leaves the button down. In the refused cases it is expected up, so the
        // window has to put it back when the password fails.
        EXPECT_EQ(form->EditMode(), c.edit);
        EXPECT_EQ(ui().EditButton->isChecked(), c.edit);
        EXPECT_EQ(ui().Sololettura1->isChecked(), !c.edit);
        EXPECT_EQ(host().ReadOnly(), !c.edit);
        for (const char *item : {"ToolbarEdit", "&Undo", "Cu&t", "&Paste", "Page +1", "Fo&rmat", "Save &as..."})
            EXPECT_EQ(ui().ModeItemVisible(item), c.edit) << item;
        EXPECT_EQ(ui().ModeItemVisible("Reload pa&ge"), !c.edit);
        // ModeItem may give null for this caption. The item has to be visible if it exists, and
        // its absence is accepted.
        EXPECT_TRUE(ui().ModeItemVisible("&Copy") || !ui().ModeItem("&Copy")) << "copying stays in preview";
    }
    // "&Read only" switches: to preview without a question, back to edit mode with it.
    setPassword(".");
    // The last row was refused, so the loop ends in preview with the item checked. The next
    // trigger unchecks it and so asks for edit mode, which the password "." grants with no prompt
    // queued.
    ASSERT_TRUE(ui().Sololettura1->isChecked());
    ui().Sololettura1->trigger();
    EXPECT_TRUE(form->EditMode()) << "checked before the click: edit mode";
    ui().Sololettura1->trigger();
    EXPECT_FALSE(form->EditMode());
    EXPECT_TRUE(ui().Sololettura1->isChecked());
    setPassword("Secret");
    prompts.expectInput(std::string("Secret"));
    ui().Sololettura1->trigger();
    EXPECT_TRUE(form->EditMode());
    EXPECT_FALSE(ui().Sololettura1->isChecked());
    EXPECT_FALSE(ui().RedoItem->isVisible()) << "there is no redo";
}

TEST_F(Editing, TheEditedTextBoxTurnsOnTheTextToolbarsAndNoObjectMenu)
{
    openPages(2);
    // Calls the handler directly with the box as the edited control, so the toolbars are checked
    // without depending on how the focus moves in an offscreen window.
    ui().EditorEditStart(box());
    EXPECT_TRUE(ui().ToolbarFormato->isEnabled());
    EXPECT_TRUE(ui().ToolbarParag->isEnabled());
    EXPECT_FALSE(ui().ToolbarImage->isEnabled());
    EXPECT_FALSE(ui().ToolbarTable->isEnabled());
    EXPECT_TRUE(ui().InsertMenu->menuAction()->isVisible());
    EXPECT_TRUE(ui().Nuovostile1->isEnabled());
    for (QMenu *m : {ui().ImageMenu, ui().TableMenu, ui().ButtonMenu, ui().FloatingMenu, ui().ObjectMenu})
        EXPECT_FALSE(m->menuAction()->isVisible());
    // Anything that is no page object turns them off again.
    QObject other;
    ui().EditorEditStart(&other);
    EXPECT_FALSE(ui().ToolbarFormato->isEnabled());
    EXPECT_FALSE(ui().InsertMenu->menuAction()->isVisible());
    EXPECT_FALSE(ui().Nuovostile1->isEnabled());
}

// Entering preview reloads a page that names a next slide; a pending zone refresh is done once and cleared.
TEST_F(Editing, PreviewReloadsASlidePageAndClearsThePendingZoneRefresh)
{
    openPages(3);
    int shown = 0;
    const auto previous = host().OnPageChanged;
    // The counter wraps the handler that was installed before and still calls it, so the window
    // goes on doing its own work on a page change while the calls are counted.
    host().OnPageChanged = [&](QObject *sender) {
        ++shown;
        previous(sender);
    };
    // The counter is cleared after edit mode is set and before the click, so the result holds the
    // page changes of the switch to preview alone.
    const auto toPreviewCountingPages = [&] {
        form->SetEditMode(true);
        shown = 0;
        clickEditButton(false);
        return shown;
    };
    // The plain switch is the baseline, and the later counts are compared with it so that the test
    // does not depend on how often an ordinary switch shows the page.
    const int plain = toPreviewCountingPages();
    // A next slide is named by object id, not by page number, so page 1 is looked up for its Id().
    // Setting -1 further down takes the slide away again.
    vek::PageEdit(*form->Document().Objects().GetObject(0, 0))
        .SetNextSlide(form->Document().Objects().GetObject(0, 1)->Id());
    ui().ZoneAdded = true;
    // Two more page changes than the baseline come with the next slide and the pending zone
    // refresh together. The refresh without the slide adds none, as the last round shows, yet its
    // flag is cleared in both.
    EXPECT_EQ(toPreviewCountingPages(), plain + 2) << "the slide page is shown again";
    EXPECT_FALSE(ui().ZoneAdded);
    vek::PageEdit(*form->Document().Objects().GetObject(0, 0)).SetNextSlide(-1);
    ui().ZoneAdded = true;
    EXPECT_EQ(toPreviewCountingPages(), plain) << "an unchanged page needs no refresh";
    EXPECT_FALSE(ui().ZoneAdded);
}

// ---- keys, clipboard and undo -------------------------------------------------------------------------------------

TEST_F(Editing, CtrlShortcutsActInEveryModeOnlyWithCtrlAlone)
{
    openPages(2);
    // The probe sits in the status bar, outside the text box, so a shortcut missing from its list
    // was taken by the window and not by the text editor.
    auto *probe = new KeyProbe(form->statusBar());
    form->statusBar()->addWidget(probe);
    probe->show();
    struct Case {
        const char *mode;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool taken;
    };
    // taken means the probe recorded nothing. The four false rows keep the boundaries: an extra
    // Shift or Alt, a letter that is not one of the window's own, and a plain letter must all get
    // through.
    const Case cases[] = {
        {"edit", Qt::Key_Z, Qt::ControlModifier, true},
        {"preview", Qt::Key_Z, Qt::ControlModifier, true},
        {"edit", Qt::Key_C, Qt::ControlModifier, true},
        {"preview", Qt::Key_V, Qt::ControlModifier, true},
        {"edit", Qt::Key_X, Qt::ControlModifier, true},
        {"edit", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"edit", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, false},
        {"edit", Qt::Key_A, Qt::ControlModifier, false},
        {"edit", Qt::Key_Z, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " key " + std::to_string(c.key) + " mods " + std::to_string(c.mods.toInt()));
        form->SetEditMode(std::string(c.mode) == "edit");
        probe->keys.clear();
        QTest::keyClick(probe, c.key, c.mods);
        EXPECT_EQ(probe->keys.empty(), c.taken);
    }

    // In help mode Ctrl+Z is taken too and undoes nothing.
    form.reset();
    // The old window is destroyed first and takes the old probe with it as a child of its status
    // bar, so a new probe is made below. SettleSteps is set to 0 again because that setting
    // belonged to the old window.
    form = CreateMainForm({"/HELP", book});
    form->SettleSteps = 0;
    form->show();
    probe = new KeyProbe(form->statusBar());
    form->statusBar()->addWidget(probe);
    probe->show();
    QTest::keyClick(probe, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(probe->keys.empty());
    EXPECT_FALSE(ui().UndoItem->isEnabled());
}

TEST_F(Editing, CutPasteAndUndoByKeysAndTheUndoControlsFollowTheList)
{
    openPages(2);
    EXPECT_FALSE(ui().UndoItem->isEnabled()) << "nothing to undo yet";
    const std::string before = box()->Model().Paragraphs[0]->Text;
    select(0, 6); // "Words "
    ui().UpdateTextControls();
    EXPECT_TRUE(ui().EditCutItem->isEnabled());
    EXPECT_TRUE(ui().CopyButton->isEnabled());
    QTest::keyClick(box(), Qt::Key_X, Qt::ControlModifier);
    // The page text is "Words of page 0.", so cutting positions 0 to 6 leaves "of page 0.", which
    // is before.substr(6). The paste at position 0 then has to give back the whole sentence.
    EXPECT_EQ(box()->Model().Paragraphs[0]->Text, before.substr(6));
    EXPECT_TRUE(ui().UndoItem->isEnabled());
    EXPECT_FALSE(ui().EditCutItem->isEnabled()) << "no selection after the cut";
    select(0, 0);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box()->Model().Paragraphs[0]->Text, before);

    // Undo as the window runs it: every step back, then the controls disabled and the box focused again.
    TVekbox *edited = box();
    // The number of undo entries is left open, since the cut and the paste may take several. The
    // loop ends only if each key press removes an entry, so an undo that removes none would hang
    // the test instead of failing it.
    while (form->Document().UndoList().CanUndo())
        QTest::keyClick(edited, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->focusWidget(), edited) << "the focus goes back to the box undone";
    EXPECT_EQ(box()->Model().Paragraphs[0]->Text, before);
    EXPECT_FALSE(ui().UndoItem->isEnabled());
    EXPECT_FALSE(ui().UndoButton->isEnabled());
    // A disabled action ignores trigger(), so the button is enabled by hand to get to the handler
    // with an empty undo list.
    ui().UndoButton->setEnabled(true);
    ui().UndoButton->trigger();
    EXPECT_FALSE(ui().UndoButton->isEnabled()) << "an empty list leaves Undo disabled";
    EXPECT_EQ(box()->Model().Paragraphs[0]->Text, before);
}

TEST_F(Editing, PageKeysGiveAReadOnlyPageTheFocus)
{
    openPages(2);
    auto *probe = new KeyProbe(form->statusBar());
    form->statusBar()->addWidget(probe);
    probe->show();
    for (bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit" : "preview");
        form->SetEditMode(edit);
        probe->setFocus();
        ASSERT_EQ(form->focusWidget(), probe);
        QTest::keyClick(probe, Qt::Key_PageDown);
        // One comparison covers both modes: in edit mode the probe must keep the focus, in preview
        // it must have lost it.
        EXPECT_EQ(form->focusWidget() == probe, edit);
    }
}

TEST_F(Editing, SearchAgainOpensTheWordPageFirstAndReplacesOnlyInEditMode)
{
    openPages(2);
    ui().SearchAgainItem->trigger();
    ASSERT_NE(form->SearchDialog(), nullptr);
    EXPECT_EQ(form->SearchDialog()->ActiveTab(), TFcercaModel::Tab::Word);
    ui().ReplaceItem->trigger();
    EXPECT_EQ(form->SearchDialog()->ActiveTab(), TFcercaModel::Tab::Replace);
    form->SetEditMode(false);
    // The window was left on the Replace tab, which preview does not offer, so the search command
    // has to move it back to Word instead of reopening the last tab.
    ui().SearchDocumentItem->trigger();
    EXPECT_EQ(form->SearchDialog()->ActiveTab(), TFcercaModel::Tab::Word) << "F4 on Replace in preview";
}

// ---- history and browsing ----------------------------------------------------------------------------------------

TEST_F(Editing, TheHistoryInsertsAfterTheSelectedEntry)
{
    openPages(8);
    const auto entry = [&](int page) { return "pellio://" + book + "|" + std::to_string(page); };
    // Traced: opening gives [0], pages 1 and 2 make it [0, 1, 2], and two steps back select index
    // 0. Page 5 then goes in at index 1, giving [0, 5, 1, 2]. The entries after it are kept, so
    // the next step forward leads to page 1.
    host().SetMainPageNumber(1);
    host().SetMainPageNumber(2);
    form->BPrecedente->trigger();
    form->BPrecedente->trigger();
    host().SetMainPageNumber(5); // as a link to page 5 does
    EXPECT_EQ(form->History().Entries(), (std::vector<std::string>{entry(0), entry(5), entry(1), entry(2)}));
    EXPECT_EQ(form->HistoryCombo->currentIndex(), 1);
    form->Bseguente->trigger();
    EXPECT_EQ(shownTitle(), "P1");
    EXPECT_EQ(ui().PageNumber->text(), "1");

    host().SetMainPageNumber(1);
    EXPECT_EQ(form->History().Entries().size(), 4u) << "the page already selected adds nothing";
    // The flag covers just this one page change and is put back at once. Page 6 is shown while it
    // is set, yet the history must stay at four entries.
    host().SetIsShowingTmpFrameSet(true);
    host().SetMainPageNumber(6);
    host().SetIsShowingTmpFrameSet(false);
    EXPECT_EQ(form->History().Entries().size(), 4u) << "a temporary frame set adds nothing";
}

TEST_F(Editing, TypedPageNumbersAndPagePlusOne)
{
    openPages(10);
    // Beyond the end, typed or by Page +1 on the last page: red, and a new page numbered by the slot count.
    host().SetMainPageNumber(2);
    // Ten pages fill slots 0 to 9, so the typed 14 lands on the new page 10 and the slot count
    // becomes 11. Page +1 from there makes page 11 in the same way.
    ui().PageNumber->setText("14");
    ui().BrowseToTypedPage();
    EXPECT_EQ(host().MainPageNumber(), 10);
    EXPECT_TRUE(ui().PageNumberRed());
    EXPECT_EQ(form->Document().Objects().SlotCount(0), 11);
    ui().Pagina11->trigger();
    EXPECT_EQ(host().MainPageNumber(), 11);
    EXPECT_TRUE(ui().PageNumberRed());
    EXPECT_EQ(form->Document().Objects().SlotCount(0), 12);

    // Deleting leaves the slot in place, empty, so the later pages keep their numbers and browsing
    // has to step over slot 3.
    TVeksetEditor(form->Document()).DeleteObject(form->Document().Objects().GetObject(0, 3)->Id());
    struct Case {
        int current;
        const char *typed;
        int shown;
    };
    // An empty slot is passed by the distance just moved. From 2 to 3 the distance is +1, so 3 + 1
    // = 4; from 5 to 3 it is -2, so 3 - 2 = 1. Text that is no number and negative numbers end at
    // page 0.
    const Case cases[] = {
        {2, "3", 4},   // the deleted slot skipped upward
        {5, "3", 1},   // downward by the distance moved (-2)
        {2, "7", 7},   //
        {2, "xyz", 0}, // not a number gives 0
        {4, "-5", 0},  //
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        host().SetMainPageNumber(c.current);
        ui().PageNumber->setText(c.typed);
        ui().BrowseToTypedPage();
        EXPECT_EQ(host().MainPageNumber(), c.shown);
        // Red marks a page made by browsing past the end. These targets exist already, so the mark
        // left by the new pages above has to be gone.
        EXPECT_FALSE(ui().PageNumberRed());
        EXPECT_EQ(ui().PageNumber->text().toStdString(), std::to_string(c.shown));
    }
    host().SetMainPageNumber(2);
    ui().Pagina11->trigger();
    EXPECT_EQ(host().MainPageNumber(), 4) << "Page +1 skips the deleted slot";
    ui().Pagina12->trigger();
    EXPECT_EQ(host().MainPageNumber(), 2) << "and so does Page -1";
}

TEST_F(Editing, RecentPagesOfAFortyPageDocument)
{
    openPages(40);
    // Counts down and includes both ends, matching the menu order with the highest page on top:
    // range(14, 0) has 15 entries.
    const auto range = [](int from, int to) {
        std::vector<int> v;
        for (int p = from; p >= to; --p)
            v.push_back(p);
        return v;
    };
    EXPECT_EQ(ui().RecentPages(ui().Vaiapagina1), range(14, 0));
    EXPECT_EQ(ui().RecentPages(ui().PopupMenuChPag), range(14, 4)) << "the pop-up keeps 11";
    // Fifteen pages and two further entries make 17. The cover page closes the menu, so the two
    // extra entries stand somewhere above it.
    EXPECT_EQ(ui().Vaiapagina1->actions().size(), 17);
    EXPECT_EQ(ui().Vaiapagina1->actions().back()->text().toStdString(), "Cover (@0)");

    ui().AddRecentPageItem(20);
    // The list holds 15 pages. Putting 20 on top pushes out page 0 at the bottom, so what remains
    // is 20 followed by 14 down to 1.
    std::vector<int> expected = range(14, 1);
    expected.insert(expected.begin(), 20);
    EXPECT_EQ(ui().RecentPages(ui().Vaiapagina1), expected) << "the 16th drops the bottom";
    ui().AddRecentPageItem(7);
    EXPECT_EQ(ui().RecentPages(ui().Vaiapagina1), expected) << "a listed page keeps its place";

    TVeksetEditor(form->Document()).DeleteObject(form->Document().Objects().GetObject(0, 30)->Id());
    ui().AddRecentPageItem(30);
    EXPECT_EQ(ui().RecentPages(ui().Vaiapagina1), expected) << "a deleted slot is not added";

    ui().GoToRecentPage(20);
    EXPECT_EQ(shownTitle(), "P20");
}

// ---- status and command state ------------------------------------------------------------------------------------

TEST_F(Editing, StatusPanelsFollowTheCaretAndTheMode)
{
    openPages(3);
    select(2, 2);
    ui().UpdateTextControls();
    EXPECT_EQ(ui().PanelText(0), "0: 2");
    const std::string panel3 = ui().PanelText(3);
    // rfind with start position 0 can match only at the beginning, so this tests a prefix. The
    // text that follows the opening quote is left unchecked.
    EXPECT_EQ(panel3.rfind("Text: \"Cover\" @0/2; \"", 0), 0u) << panel3;
    EXPECT_FALSE(ui().EditCopyItem->isEnabled()) << "no selection, nothing to copy";

    ui().ExportProgress(3, 8, 2);
    // 3 of 8 is 37.5 percent and the fraction is dropped, not rounded up to 38. The third argument
    // is the phase.
    EXPECT_EQ(ui().PanelText(-1), "Exporting, phase 2: 37%");

    clickEditButton(false);
    for (int panel : {0, 1, 2, 3})
        EXPECT_EQ(ui().PanelText(panel), "");
    host().SetCurrentControl(box());
    EXPECT_EQ(ui().PanelText(-1), "Text: \"Cover\" ");
}

TEST_F(Editing, ModifiedMarksInEditMode)
{
    openPages(2);
    EXPECT_EQ(ui().PanelText(1), "");
    select(0, 0);
    QTest::keyClicks(box(), "New ");
    ui().UpdateTextControls();
    EXPECT_EQ(ui().PanelText(1), "HY modified");
    EXPECT_EQ(ui().PanelText(2), "P modified");
}

// Inside a table's cell the row and column deletions are offered only when more than one would be left.
TEST_F(Editing, DeletingTheOnlyColumnOfATableIsNotOffered)
{
    // Each shape has two of one kind and one of the other, so every round checks one enabled and
    // one disabled command. 2 x 1 allows deleting a row but not the column, and 1 x 2 the reverse.
    // Two are enough, even though only one is then left.
    for (const auto &shape : {std::pair{2, 1}, std::pair{1, 2}}) {
        const int rows = shape.first, cols = shape.second;
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        openPages(1, [&](DocumentBuilder &b) {
            TVekoggetto *table = b.gridTable(rows, cols);
            // The table is placed in the page text by its id in hexadecimal, followed by one "<Z
            // S0 >cell<T>" piece for each cell. Both shapes have two cells, and "<Z S0 >after"
            // continues the page behind the table.
            std::string body = "<$" + testing_support::hex(table->Id()) + ">";
            for (int i = 0; i < rows * cols; ++i)
                body += "<Z S0 >cell<T>";
            DocumentBuilder::setText(b.doc.Objects().GetObject(0, 0), "Before" + body + "<Z S0 >after");
        });
        const QList<TMyyTable *> tables = form->findChildren<TMyyTable *>();
        ASSERT_EQ(tables.size(), 1);
        TVekbox *cell = tables.front()->CellAt(0, 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->IsEmbedded());
        testing_support::SelectInBox(*cell, 0, 1, 1);
        host().SetCurrentControl(cell);
        EXPECT_EQ(ui().CancColonna->isEnabled(), cols > 1);
        EXPECT_EQ(ui().CancRiga->isEnabled(), rows > 1);
        // The next round saves a new document under the same path, so the window holding the old
        // one is closed first. The table and cell pointers of this round are dead from here on.
        form.reset();
    }
}

// A click on a frame of an editable page marks the document changed; a read-only page's click changes nothing.
// The colour box's custom colour comes from the colour dialog.
TEST_F(Editing, FrameClicksMarkTheDocumentAndTheCustomColourIsAsked)
{
    openPages(2);
    host().OnClickFrame(&host());
    EXPECT_TRUE(form->IsModified());
    // The mark is cleared first. Otherwise the edit mode click above would still show, and the
    // preview check could not tell whether the second click had set it.
    form->SetModified(false);
    form->SetEditMode(false);
    host().OnClickFrame(&host());
    EXPECT_FALSE(form->IsModified());

    prompts.expectColor(0x123456);
    ui().FontColor->OnCustomColor(ui().FontColor);
    EXPECT_EQ(ui().FontColor->ColorValue(), 0x123456);
}

// Toolbars keep their widgets when they are docked elsewhere: what the boxes show survives.
TEST_F(Editing, ToolbarContentsSurviveRedocking)
{
    openPages(3);
    host().SetMainPageNumber(2);
    ui().FontSize->setText("17");
    ui().ParStyle->setEditText("Body text");
    // addToolBar on a toolbar the window already has moves it to the new area and creates nothing,
    // so the same widgets must still show their values afterwards.
    form->addToolBar(Qt::LeftToolBarArea, ui().ToolbarFormato);
    form->addToolBar(Qt::BottomToolBarArea, ui().ToolbarParag);
    form->addToolBar(Qt::BottomToolBarArea, ui().ToolbarEdit);
    form->addToolBar(Qt::LeftToolBarArea, form->ToolbarHistory);
    EXPECT_EQ(ui().FontSize->text(), "17");
    EXPECT_EQ(ui().ParStyle->currentText(), "Body text");
    EXPECT_EQ(ui().PageNumber->text(), "2");
    EXPECT_EQ(form->HistoryCombo->currentText().toStdString(), "pellio://" + book + "|2");
}

// ---- formatting --------------------------------------------------------------------------------------------------

TEST_F(Editing, FontSizeFromTheBoxAndItsUndo)
{
    openPages(2);
    // "0" is raised to the smallest size, 1, text that is no number gives 10, and an ordinary
    // number is taken as typed. The box must show the size really applied, not what was typed.
    const std::pair<const char *, int> cases[] = {{"0", 1}, {"x", 10}, {"24", 24}};
    for (const auto &[typed, size] : cases) {
        SCOPED_TRACE(typed);
        select(0, 5);
        // Size 30 differs from the three expected sizes, so each command really changes the text
        // and the snapshot gives the undo something to restore.
        TVekTextEditor(box()->Model()).SetSize(30);
        const std::string before = tagged();
        ui().FontSize->setText(typed);
        ui().ApplyFontSize();
        EXPECT_EQ(ui().FontSize->text().toStdString(), std::to_string(size));
        // Read from inside the formatted stretch 0 to 5, so that a neighbouring format at its
        // borders cannot influence the size reported.
        select(1, 4);
        EXPECT_EQ(TVekTextEditor(box()->Model()).GetSize(), size);
        EXPECT_NE(tagged(), before);
        ui().UndoButtonClick();
        EXPECT_EQ(tagged(), before) << "undo restores the text";
    }
}

TEST_F(Editing, AFontPickedAndConfirmedWithReturnAppliesOnce)
{
    openPages(2);
    select(0, 5);
    const std::string name = ui().FontName->List().Items().size() > 1 ? ui().FontName->List().Items()[1] : "";
    ASSERT_FALSE(name.empty());
    const int before = undoDepth();
    ui().FontName->SetFontName(name);
    ui().FontNameClick();
    ui().FontNameReturn();
    // Picking a name and confirming it with Return both run the font command. The second run finds
    // the font already applied and must not leave another undo entry, or the user would have to
    // undo twice.
    EXPECT_EQ(undoDepth(), before + 1);
    EXPECT_EQ(TVekTextEditor(box()->Model()).GetFontName(), name);
}

TEST_F(Editing, IndentButtonsRulerAndLists)
{
    openPages(2);
    select(0, 0);
    TVekParaAttributes &para = box()->Model().ParaAttributes();
    TVekParaEditor(para).SetMeasureUnit(1); // millimetres
    struct Case {
        float left, first, newLeft, newFirst;
    };
    // The button takes 10 mm off the left margin and stops at zero. 25 becomes 15 and the first
    // indent stays at 10, while 5 becomes 0 and the first indent of 8 falls to 0 with it.
    for (const Case &c : {Case{5, 8, 0, 0}, Case{25, 10, 15, 10}}) {
        TVekParaEditor(para).SetLeftMargin(c.left);
        TVekParaEditor(para).SetFirstIndent(c.first);
        const std::string before = tagged();
        ui().RiduciRientroButton->trigger();
        // The paragraph keeps its lengths in whole pixels: a millimetre comes back within a quarter.
        EXPECT_NEAR(para.GetLeftMargin(), c.newLeft, 0.25);
        EXPECT_NEAR(para.GetFirstIndent(), c.newFirst, 0.25);
        // Setting the margins may take more than one undo entry, so steps are undone until the
        // text matches. CanUndo ends the loop when it never does, and the comparison below then
        // reports it.
        while (tagged() != before && form->Document().UndoList().CanUndo())
            ui().UndoButtonClick();
        EXPECT_EQ(tagged(), before) << "undo restores the margins";
        select(0, 0);
    }
    ui().RulerChanged(TEditingUi::TRulerMove::Left, 0, 12.7, 0);
    // The fraction of a millimetre is cut off, not rounded to 13. The tolerance of 0.25 is narrow
    // enough to tell 12 from both 12.7 and 13.
    EXPECT_NEAR(para.GetLeftMargin(), 12, 0.25) << "12.7 mm on the ruler sets 12 mm";

    // The two list buttons are one group: at most one down, both may be up.
    ui().NumberButton->trigger();
    // The paragraph holds one numbering value for both buttons: 6 after the number button, 10
    // after the bullets button. Pressing the button that is already down clears it to 0.
    EXPECT_EQ(para.GetNumbering(), 6);
    ui().BulletsButton->trigger();
    EXPECT_EQ(para.GetNumbering(), 10);
    EXPECT_FALSE(ui().NumberButton->isChecked());
    ui().BulletsButton->trigger();
    EXPECT_EQ(para.GetNumbering(), 0);
}

TEST_F(Editing, NewStylesAreProposedCreatedAndApplied)
{
    // The names with 0 and 1 are taken beforehand, so the first free proposal has to be "New style
    // 2".
    openPages(2, [](DocumentBuilder &b) {
        b.paragraphStyle("New style 0");
        b.paragraphStyle("New style 1");
    });
    // The real styles dialog, its mode and the style it proposes recorded, ended with its OK.
    std::vector<std::pair<int, std::string>> calls;
    // Takes the place of the modal loop, which would wait for a user. Dialogs of other types are
    // rejected at once. For the styles dialog the proposal is recorded before OK is clicked, and
    // result() then carries the code that the click has set.
    form->RunModal = [&calls](QDialog &dialog) {
        auto *styles = dynamic_cast<TFstili *>(&dialog);
        if (!styles)
            return static_cast<int>(QDialog::Rejected);
        calls.emplace_back(static_cast<int>(styles->Model.Mode), styles->Enome->text().toStdString());
        styles->BOk->click();
        return dialog.result();
    };
    select(0, 0);
    ui().Nuovostile1->trigger();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<int, std::string>{2, "New style 2"}));
    EXPECT_NE(TVekParaEditor(box()->Model()).GetStyleName(), "New style 2") << "proposed, not applied";

    select(0, 0);
    // A name unknown to the document, confirmed as with Return, opens the same dialog in the same
    // mode as the menu item. The difference lies afterwards: here the new style is also applied to
    // the paragraph.
    ui().ParStyle->setEditText("Quote");
    ui().ParStyleReturn();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (std::pair<int, std::string>{2, "Quote"}));
    EXPECT_EQ(TVekParaEditor(box()->Model()).GetStyleName(), "Quote") << "created and applied";
    EXPECT_GE(ui().ParStyle->findText("Quote"), 0);
}

TEST_F(Editing, ReformatRemovesAddedBoldAndStyleNamesBecomeUnique)
{
    openPages(2, [](DocumentBuilder &b) {
        b.paragraphStyle("Body");
        b.paragraphStyle("body");
    });
    ui().RefillStyleCombo();
    // insert() reports false when the lower-case name is already in the set, so two entries
    // differing only in case fail here. The builder made just such a pair, "Body" and "body".
    std::set<std::string> lower;
    for (int i = 0; i < ui().ParStyle->count(); ++i) {
        std::string name = ui().ParStyle->itemText(i).toLower().toStdString();
        EXPECT_TRUE(lower.insert(name).second) << "names differing in case were renamed: " << name;
    }

    select(0, 0);
    // The paragraph gets the style first, so that the bold added below is a deviation from it that
    // the second reformat has to remove.
    ui().ParStyle->setEditText("Body");
    ui().Riformatta1->trigger();
    ASSERT_EQ(TVekParaEditor(box()->Model()).GetStyleName(), "Body");
    select(0, 5);
    ui().BoldButton->setChecked(true);
    ui().BoldButtonClick();
    EXPECT_TRUE(TVekTextEditor(box()->Model()).GetStyle().has(fsBold));
    const std::string bold = tagged();
    ui().ParStyle->setEditText("Body");
    ui().Riformatta1->trigger();
    select(1, 4);
    EXPECT_FALSE(TVekTextEditor(box()->Model()).GetStyle().has(fsBold)) << "the style's own look again";
    ui().UndoButtonClick();
    EXPECT_EQ(tagged(), bold) << "undo brings the bold back";
}

// ---- a session as the author works ----------------------------------------------------------------------------------

TEST_F(Editing, ASessionTypeBoldPreviewBackWithThePasswordAndBrowse)
{
    openPages(5);
    setPassword("Pw");
    select(0, 0);
    QTest::keyClicks(box(), "Hello ");
    select(0, 5);
    // The click goes to the toolbar's own widget for the action, so the whole path from mouse to
    // bold text is exercised, unlike the direct handler call in the reformat test.
    QTest::mouseClick(ui().ToolbarFormato->widgetForAction(ui().BoldButton), Qt::LeftButton);
    select(1, 3);
    EXPECT_TRUE(TVekTextEditor(box()->Model()).GetStyle().has(fsBold));

    clickEditButton(false);
    EXPECT_FALSE(form->EditMode());
    // Leaving edit mode asks nothing, so the answer is queued only before the way back.
    prompts.expectInput(std::string("Pw"));
    clickEditButton(true);
    EXPECT_TRUE(form->EditMode());
    EXPECT_EQ(box()->Model().Paragraphs[0]->Text.rfind("Hello ", 0), 0u) << "the typing survived the switch";

    ui().PageNumber->setFocus();
    // The box already shows the current page number. With its text selected the typed 3 replaces
    // it instead of being added to it.
    ui().PageNumber->selectAll();
    QTest::keyClicks(ui().PageNumber, "3");
    QTest::keyClick(ui().PageNumber, Qt::Key_Return);
    EXPECT_EQ(shownTitle(), "P3");
    ui().UpdateTextControls();
    SaveRendering(form->grab().toImage(), "editing_session");
}

} // namespace
