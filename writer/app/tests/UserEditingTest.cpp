// The writer window as an author uses it with the mouse and the keyboard: a selection made by the mouse turns on
// the commands that act on a selection, and a table inserted from the Insert menu is laid out, takes the caret
// and moves between its cells by Tab and Shift+Tab.
#include "document/VekKinds.h"
#include "foundation/tests/Rendered.h"
#include "objects/uMyyTable.h"
#include "testing/DocumentBuilder.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "edit/uVekTextEdit.h"
#include "writer/app/tests/EditingWindowFixture.h"
#include "writer/app/tests/LinkToPage.h"
#include "writer/app/ObjectCommands.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for tests that work one window with synthetic mouse and key events. A test opens its
// page first, then aims each event with at(), which asks the box's model where a character lies,
// and reads the result back from the actions' enabled flags, the model or the focused widget.
// NewTable builds on it for tables. The order matters: at() and the mouse helpers use box()
// unchecked, so open(), or the same checks written out in the test, has to come before them.
class UserEditing : public EditingWindowFixture {
protected:
    void open(const std::string &text)
    {
        // One page is asked for, and the callback gives text to page object 0, the one the box
        // shows.
        openPages(1, [&](testing_support::DocumentBuilder &b) {
            testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 0), text);
        });
        // These ASSERTs need a function returning void, and a failing one leaves only open(), not
        // the test that called it.
        ASSERT_TRUE(testing_support::ShowActive(*form));
        ASSERT_NE(box(), nullptr);
        box()->setFocus();
    }
    // A point inside character Index of the first paragraph, in the box's coordinates.
    QPoint at(int index)
    {
        // Only CharIndex is set, so the paragraph stays at the default of TVekTextPos;
        // ResolvePosition then fills in the coordinates and the height.
        TVekTextPos pos;
        pos.CharIndex = index;
        box()->Model().ResolvePosition(pos);
        // One pixel to the right puts the point inside the character instead of on its left edge.
        // Half the height aims at the middle of the line, and the minimum of 2 keeps the offset at
        // 1 or more: height 20 gives 10, height 0 gives 1.
        return {pos.X + 1, pos.Y + std::max(pos.Height, 2) / 2};
    }
    QAction *insertItem(const QString &text)
    {
        // The text must match exactly, ampersand included. With no match the result is null, which
        // selectionCommands() counts as disabled.
        for (QAction *a : ui().InsertMenu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Cut, Copy and Insert > Link... as the window shows them.
    std::vector<bool> selectionCommands()
    {
        QAction *link = insertItem("&Link...");
        return {ui().EditCutItem->isEnabled(), ui().EditCopyItem->isEnabled(), ui().CutButton->isEnabled(),
                ui().CopyButton->isEnabled(), link && link->isEnabled()};
    }
};

// Five entries each, one for every flag selectionCommands() returns; a command added there needs
// these lengths changed too, or the vectors never compare equal.
const std::vector<bool> kAllOn(5, true), kAllOff(5, false);

TEST_F(UserEditing, EveryMouseSelectionTurnsOnTheSelectionCommandsAndAClickTurnsThemOff)
{
    open("Alpha beta gamma delta");
    struct Gesture {
        const char *what;
        std::function<void()> make;
    };
    const Gesture gestures[] = {
        {"double click on a word",
         [&] {
             // What the window system delivers for a double click: press, release, double click, release.
             using testing_support::SendMouse;
             // Character 7 is the "e" of "beta", which fills 6 to 9, so the double click lands
             // inside a word and not on a space.
             for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                       QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
                 SendMouse(box(), type, Qt::LeftButton, at(7));
         }},
        {"drag over characters",
         [&] {
             using testing_support::SendMouse;
             SendMouse(box(), QEvent::MouseButtonPress, Qt::LeftButton, at(1));
             // The move to 5 gives the drag a step on its way before 12, so the selection runs
             // from inside "Alpha" to inside "gamma", across two spaces.
             SendMouse(box(), QEvent::MouseMove, Qt::LeftButton, at(5));
             SendMouse(box(), QEvent::MouseMove, Qt::LeftButton, at(12));
             SendMouse(box(), QEvent::MouseButtonRelease, Qt::LeftButton, at(12));
         }},
        {"select all", [&] { form->Objects->Selezionabrano1->trigger(); }},
    };
    for (const Gesture &g : gestures) {
        SCOPED_TRACE(g.what);
        // Clears what the previous gesture selected. Without it a gesture that selects nothing
        // could still pass on the selection left over from the one before.
        QTest::mouseClick(box(), Qt::LeftButton, {}, at(2));
        ASSERT_FALSE(box()->Model().SelectionExists);
        EXPECT_EQ(selectionCommands(), kAllOff);
        g.make();
        ASSERT_TRUE(box()->Model().SelectionExists);
        EXPECT_EQ(selectionCommands(), kAllOn);
    }
    // The last gesture was select all, so this click has a whole page's selection to end.
    QTest::mouseClick(box(), Qt::LeftButton, {}, at(3));
    EXPECT_EQ(selectionCommands(), kAllOff) << "a click ends the selection";
}

// A word double-clicked is linked to another page through Insert > Link...: the link dialog's page goes on the word
// only, and the page shows it as a link.
TEST_F(UserEditing, AWordDoubleClickedIsLinkedThroughInsertLink)
{
    openPages(2, [&](testing_support::DocumentBuilder &b) {
        testing_support::DocumentBuilder::setText(b.doc.Objects().GetObject(testoHtml, 0), "Alpha beta gamma delta");
    });
    ASSERT_TRUE(testing_support::ShowActive(*form));
    ASSERT_NE(box(), nullptr);
    box()->setFocus();
    // Object 1 is the second page. It is kept as a pointer because GetLink() is compared with it
    // by address below.
    TVekoggetto *target = form->Document().Objects().GetObject(testoHtml, 1);
    ASSERT_NE(target, nullptr);
    using testing_support::SendMouse;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
        SendMouse(box(), type, Qt::LeftButton, at(7));
    QAction *link = insertItem("&Link...");
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isEnabled());
    int asked = 0;
    // Stands in for running the dialog modally, so trigger() comes back with the dialog already
    // answered; the counter proves that exactly one was asked for.
    form->RunModal = [&](QDialog &dialog) {
        ++asked;
        return LinkToPageInLinkDialog(dialog, *target);
    };
    link->trigger();
    EXPECT_EQ(asked, 1);
    // Each click moves the caret, and GetLink() is then read there: 1 lies in "Alpha", 8 in
    // "beta", 13 in "gamma". The neighbours on both sides show that the link did not spread past
    // the word.
    QTest::mouseClick(box(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(TVekTextEditor(box()->Model()).GetLink(), nullptr) << "Alpha";
    QTest::mouseClick(box(), Qt::LeftButton, {}, at(8));
    EXPECT_EQ(TVekTextEditor(box()->Model()).GetLink(), target) << "beta";
    QTest::mouseClick(box(), Qt::LeftButton, {}, at(13));
    EXPECT_EQ(TVekTextEditor(box()->Model()).GetLink(), nullptr) << "gamma";
    SaveRendering(form->grab().toImage(), "word_linked_after_mouse_selection");
}

// The tool bars show the desktop theme's icons for the standard commands, their captions as tips.
TEST_F(UserEditing, TheToolBarsShowTheDesktopThemesIcons)
{
    open("Icons");
    const std::pair<const char *, QAction *> commands[] = {
        {"new", form->NewAction},     {"open", form->OpenAction}, {"save", form->SaveAction},
        {"print", form->PrintAction}, {"cut", ui().CutButton},    {"copy", ui().CopyButton},
        {"paste", ui().PasteButton},  {"bold", ui().BoldButton},  {"italic", ui().ItalicButton},
        {"centre", ui().CenterAlign}, {"undo", ui().UndoButton},  {"previous", form->BPrecedente},
    };
    for (const auto &[what, action] : commands) {
        SCOPED_TRACE(what);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->icon().isNull());
        // An icon that is not null can still fail to produce a picture, so one is really drawn at
        // 22 by 22.
        EXPECT_FALSE(action->icon().pixmap(22, 22).isNull());
    }
    SaveRendering(form->grab().toImage(), "main_window_theme_icons");
}

// Adds the table dialog's answer and ways to look into the table that results. The cells are
// TVekbox widgets like the page itself, so focused() can be compared directly with CellAt().
class NewTable : public UserEditing {
protected:
    // Insert > Table... answered with Rows x Cols and OK.
    void insertTable(int rows, int cols)
    {
        form->RunModal = [rows, cols](QDialog &dialog) {
            auto *d = dynamic_cast<TFnewTab *>(&dialog);
            // Any other dialog is rejected, so no table appears and the test stops at its null
            // check.
            if (!d)
                return int(QDialog::Rejected);
            d->ERows->setValue(rows);
            d->ECols->setValue(cols);
            d->BOk->click();
            return dialog.result();
        };
        form->Objects->TableButton->trigger();
        // Cleared so that the canned answer serves this one insertion only.
        form->RunModal = nullptr;
    }
    static TMyyTable *table(TVekbox *page)
    {
        // Returns the first table in paragraph order, or null if the page has none or its control
        // is of another type.
        for (const auto &paragraph : page->Model().Paragraphs)
            for (TVekoggetto *o : paragraph->Objects)
                if (o && o->Kind == tabellaHtml)
                    return qobject_cast<TMyyTable *>(o->Control());
        return nullptr;
    }
    TVekbox *focused() { return qobject_cast<TVekbox *>(QApplication::focusWidget()); }
    static std::string cellText(TMyyTable *table, int row, int col)
    {
        std::string all;
        // Paragraphs are joined without a separator, so a paragraph break inside a cell does not
        // show in the result.
        for (const auto &paragraph : table->Cell(row, col).Paragraphs)
            all += paragraph->Text;
        return all;
    }
};

TEST_F(NewTable, IsLaidOutAtOnceTakesWhatIsTypedAndTabMovesBetweenItsCells)
{
    open("Before the table.");
    // "Before the table." has 17 characters, so index 17 is the end of the text and the table goes
    // in after it.
    QTest::mouseClick(box(), Qt::LeftButton, {}, at(17));
    TVekbox *const pageBox = box(); // the focus moves into the table's cells from here on
    insertTable(3, 3);
    TMyyTable *t = table(pageBox);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->RowCount(), 3);
    ASSERT_EQ(t->ColCount(), 3);
    // Laid out across the page, each cell a box of its own with one empty paragraph.
    EXPECT_GT(t->width(), pageBox->width() / 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            TVekbox *cell = t->CellAt(r, c);
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(cell->isVisible());
            EXPECT_GT(cell->width(), 20);
            EXPECT_GT(cell->height(), 5);
            EXPECT_EQ(cell->Model().Paragraphs.size(), 1u);
        }
    // The table must be at least three times as high as its first cell: with a cell of 20 the
    // height must exceed 59.
    EXPECT_GT(t->height(), 3 * t->CellAt(0, 0)->height() - 1);
    ASSERT_EQ(focused(), t->CellAt(0, 0)) << "the caret goes into the first cell";

    QTest::keyClicks(focused(), "one");
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), t->CellAt(0, 1));
    QTest::keyClicks(focused(), "two");
    // From cell 0,1 the first Tab reaches 0,2 and the second wraps to 1,0.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), t->CellAt(1, 0)) << "Tab goes on in the next row";
    QTest::keyClicks(focused(), "four");
    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), t->CellAt(0, 2)) << "Shift+Tab goes back to the previous row's end";
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), t->CellAt(1, 0));
    // "four" is already in this cell, so where the "!" ends up tells where Tab put the caret.
    QTest::keyClicks(focused(), "!");
    t->CellAt(2, 2)->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), t->CellAt(2, 2)) << "Tab in the last cell keeps the caret there";
    t->CellAt(0, 0)->setFocus();
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), t->CellAt(0, 0)) << "Shift+Tab in the first cell keeps the caret there";

    EXPECT_EQ(cellText(t, 0, 0), "one");
    EXPECT_EQ(cellText(t, 0, 1), "two");
    EXPECT_EQ(cellText(t, 1, 0), "!four") << "Tab enters a cell at its start";
    SaveRendering(form->grab().toImage(), "new_table_typed");

    // What was typed is in the stored page.
    ui().RefreshCurrentPage();
    // Delivers the events still queued after the refresh before the stored text is read.
    QCoreApplication::sendPostedEvents();
    const std::string stored = testing_support::text(form->Document().Objects().GetObject(testoHtml, 0));
    for (const char *word : {"one", "two", "!four"})
        EXPECT_NE(stored.find(word), std::string::npos) << word << " in " << stored;
}

} // namespace
