// Focus and clicks in the real penmoor window, started as `main` starts it: the keys go where the author last put
// them, and a click lands where the mouse is.
#include "document/VekKinds.h"
#include "edit/uVekCorniceEdit.h"
#include "edit/uVekParaEdit.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/OxSpellerDialogView.h"
#include "foundation/OxSpellers.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyTable.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class FocusAndClicks : public StartedWriterTest {
protected:
    FocusAndClicks() : StartedWriterTest("focus.vek") {}

    void open(const std::function<void(testing_support::DocumentBuilder &)> &extra,
              const std::function<std::string(testing_support::DocumentBuilder &)> &cover = {})
    {
        testing_support::DocumentBuilder b;
        TVekoggetto *first = b.page("Cover", "Words of the cover.");
        if (cover)
            testing_support::DocumentBuilder::setText(first, cover(b));
        extra(b);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
    }
    // The keys as the window system delivers them: to the widget with the focus.
    static void type(const char *keys)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, keys);
    }
    // A box of a tool bar on screen, through the bar's extension button when the bar is too narrow to show it.
    bool showToolBarBox(QWidget *widget)
    {
        if (widget->isVisible())
            return true;
        auto *bar = qobject_cast<QToolBar *>(widget->parentWidget());
        auto *more = bar ? bar->findChild<QToolButton *>("qt_toolbar_ext_button") : nullptr;
        if (!more)
            return false;
        QTest::mouseClick(more, Qt::LeftButton);
        return QTest::qWaitFor([&] { return widget->isVisible(); }, 60000);
    }
    // The speller's window while it asks about a word; nil otherwise.
    TOxSpellerDialogForm *askingSpeller()
    {
        TOxSpellerDialog *dialog = form->SpellChecker()->Dialog();
        auto *window = dialog ? dynamic_cast<TOxSpellerDialogForm *>(dialog->View()) : nullptr;
        return window && window->isVisible() && window->Buttons[sbSkip]->isEnabled() ? window : nullptr;
    }
    // A point inside character Index of paragraph Para of the page's box.
    QPoint at(int para, int index) { return testing_support::PointInBox(box(), para, index); }
    void clickAt(int para, int index) { QTest::mouseClick(&box(), Qt::LeftButton, {}, at(para, index)); }
    // The mouse pressed on character From of paragraph Para, moved and let go on character To.
    void dragOver(int para, int from, int to)
    {
        using testing_support::SendMouse;
        SendMouse(&box(), QEvent::MouseButtonPress, Qt::LeftButton, at(para, from));
        SendMouse(&box(), QEvent::MouseMove, Qt::LeftButton, at(para, (from + to) / 2) + QPoint(5, 0));
        SendMouse(&box(), QEvent::MouseMove, Qt::LeftButton, at(para, to));
        SendMouse(&box(), QEvent::MouseButtonRelease, Qt::LeftButton, at(para, to));
    }
    TVekbox &box()
    {
        TVekbox *b = testing_support::CurrentEditBox(*form->EditorHost());
        EXPECT_NE(b, nullptr);
        return *b;
    }
};

// A style chosen from the paragraph tool bar's style box with the mouse applies to the caret's paragraph and hands
// the keys back to the page; Escape in the box does the same without choosing.
TEST_F(FocusAndClicks, TheStyleBoxGivesTheKeysBackToThePage)
{
    open([](testing_support::DocumentBuilder &b) {
        b.paragraphStyle("Body");
        b.paragraphStyle("Quote");
    });
    QComboBox *styles = form->Editing().ParStyle;
    ASSERT_TRUE(showToolBarBox(styles));

    clickAt(0, 0);
    QStyleOptionComboBox arrow;
    arrow.initFrom(styles);
    arrow.editable = true;
    QTest::mouseClick(
        styles, Qt::LeftButton, {},
        styles->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, styles).center());
    QAbstractItemView *list = styles->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 60000));
    // A release this soon after the list opened would be taken as the end of the click that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex quote = list->model()->index(styles->findText("Quote"), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(quote).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 60000));
    EXPECT_EQ(TVekParaEditor(box().Model()).GetStyleName(), "Quote");
    type("ab");
    EXPECT_EQ(box().Model().Paragraphs.front()->Text, "abWords of the cover.");

    // Into the box's text, then Escape.
    QTest::mouseClick(styles->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), styles);
    QTest::keyClick(styles, Qt::Key_Escape);
    type("c");
    EXPECT_EQ(box().Model().Paragraphs.front()->Text, "abcWords of the cover.");
    EXPECT_EQ(styles->currentText(), "Quote");
}

} // namespace

// A click on a tab of the link dialogs picks that tab. The name of the tab under the mouse shows above the tabs; it
// must not push them away from under the mouse between the move and the click.
TEST_F(FocusAndClicks, AClickOnATabOfTheLinkDialogsPicksIt)
{
    open([](testing_support::DocumentBuilder &b) { b.page("Second", "More words."); });
    struct Case {
        const char *item;
        std::function<QTabWidget *(QWidget *)> tabs;
    };
    const Case cases[] = {
        {"&Link...",
         [](QWidget *w) {
             auto *d = qobject_cast<TFCollega *>(w);
             return d ? d->PageControl1 : nullptr;
         }},
        {"&Special link...",
         [](QWidget *w) {
             auto *d = qobject_cast<TFLinkSpec *>(w);
             return d ? d->Kinds : nullptr;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        dragOver(0, 0, 5);
        std::vector<int> shown, picked;
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QTabWidget *tabs = dialog ? c.tabs(dialog) : nullptr;
            if (!tabs || seen)
                return;
            seen = true;
            poll.stop();
            QTabBar *bar = tabs->tabBar();
            // Each tab the bar shows whole, from the last to the first: the mouse comes to rest on it, then presses
            // where it rests.
            for (int i = tabs->count() - 1; i >= 0; --i) {
                if (!bar->isTabVisible(i) || !bar->rect().contains(bar->tabRect(i)))
                    continue;
                const QPoint screen = bar->mapToGlobal(bar->tabRect(i).center());
                testing_support::SendMouse(bar, QEvent::MouseMove, Qt::NoButton, bar->mapFromGlobal(screen));
                QApplication::processEvents();
                if (QWidget *under = dialog->childAt(dialog->mapFromGlobal(screen)))
                    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(screen));
                shown.push_back(i);
                picked.push_back(tabs->currentIndex());
            }
            dialog->close();
        });
        poll.start(10);
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Insert", c.item));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }, 10000));
        EXPECT_GT(shown.size(), 1u);
        EXPECT_EQ(picked, shown);
    }
}

// A click below a table that ends the page puts the caret after the table, where typing goes on below it.
TEST_F(FocusAndClicks, AClickBelowATableThatEndsThePagePutsTheCaretAfterIt)
{
    open([](testing_support::DocumentBuilder &) {},
         [](testing_support::DocumentBuilder &b) {
             TVekoggetto *t = b.gridTable(1, 2);
             return "Before<Z S0 ><$" + testing_support::hex(t->Id()) + "><Z S0 >Left<T><Z S0 >Right<T>";
         });
    const TVekboxModel &m = box().Model();
    ASSERT_EQ(m.Paragraphs.size(), 2u);
    const TVekparag &table = *m.Paragraphs.back();
    ASSERT_NE(table.GetTableObject(), nullptr);
    clickAt(0, 2);
    // Below the table's middle, where the window shows the page under it.
    const QPoint screen = box().mapToGlobal(QPoint(box().width() / 4, table.Bottom + 30));
    QWidget *under = form->childAt(form->mapFromGlobal(screen));
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(screen));
    EXPECT_FALSE(m.SelectionExists);
    EXPECT_EQ(m.Caret.ParaIndex, 1);
    EXPECT_EQ(m.Caret.CharIndex, table.Length());
    type("x");
    ASSERT_EQ(m.Paragraphs.size(), 3u);
    EXPECT_EQ(m.Paragraphs[0]->Text, "Before");
    EXPECT_TRUE(m.IsTableParagraph(1));
    EXPECT_EQ(m.Paragraphs[2]->Text, "x");
}

// The page check (F7, from the caret) and the hypertext check (Ctrl+F7) say when they have run to their end, also
// when nothing was left to check; a check the author closes ends without a word.
TEST_F(FocusAndClicks, ASpellingCheckSaysWhenItIsComplete)
{
    open([](testing_support::DocumentBuilder &b) { b.page("Second", "More words."); },
         [](testing_support::DocumentBuilder &) { return std::string("Words of the cover.<Z S0 >Wrold news."); });
    ASSERT_TRUE(form->SpellChecker()->IsOpen());
    struct Case {
        const char *what;
        Qt::KeyboardModifiers keys;
        int para, index; // the caret
        bool closed;     // the author closes the check at its first question
    };
    const Case cases[] = {
        {"the page from the caret at its end", Qt::NoModifier, 1, 11, false},
        {"the page from its start, closed", Qt::NoModifier, 0, 0, true},
        {"every page", Qt::ControlModifier, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testing_support::ShowActive(*form)) << "back in front after the check before";
        clickAt(c.para, c.index);
        int asked = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            TOxSpellerDialogForm *window = askingSpeller();
            if (!window)
                return;
            ++asked;
            QTest::mouseClick(window->Buttons[c.closed ? sbClose : sbSkip], Qt::LeftButton);
        });
        answer.start(20);
        if (!c.closed)
            prompts->expectMessage(SpellCheckCompleteText);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7, c.keys);
        EXPECT_TRUE(prompts->finished());
        EXPECT_EQ(asked, c.para == 1 ? 0 : 1) << "\"Wrold\" asked about";
    }
}

// The speller's window stands off the word it asks about, which the page shows selected.
TEST_F(FocusAndClicks, TheSpellersWindowLeavesTheWordInSight)
{
    open([](testing_support::DocumentBuilder &) {},
         [](testing_support::DocumentBuilder &) {
             std::string text = "Words of the cover.";
             for (int i = 0; i < 9; ++i)
                 text += "<Z S0 >Line of words.";
             return text + "<Z S0 >Here is a line of many words with a wrold in the middle of the page.";
         });
    ASSERT_TRUE(form->SpellChecker()->IsOpen());
    clickAt(0, 0);
    QRect word, window;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        TOxSpellerDialogForm *shown = askingSpeller();
        if (!shown)
            return;
        look.stop();
        const TVekboxModel &m = box().Model();
        ASSERT_TRUE(m.SelectionExists);
        const TVekTextPos from = m.GetSelStartPos(), to = m.GetSelEndPos();
        word = QRect(box().mapToGlobal(QPoint(from.X, from.Y)), QSize(to.X - from.X, from.Height));
        window = shown->frameGeometry();
        QTest::mouseClick(shown->Buttons[sbClose], Qt::LeftButton);
    });
    look.start(20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    ASSERT_FALSE(word.isEmpty()) << "the check asked about a word";
    EXPECT_FALSE(window.intersects(word)) << "window " << window.x() << "," << window.y() << " " << window.width()
                                          << "x" << window.height() << ", word " << word.x() << "," << word.y();
}

// Under a window manager the window is the author's again only after the New table dialog is gone and its command
// has ended. What is typed then still goes into the table's first cells, Tab between them; and Tab in the page's
// own text keeps the keys in the page.
TEST_F(FocusAndClicks, ANewTableTakesTheTypingWhenTheWindowComesBackAfterItsDialog)
{
    open([](testing_support::DocumentBuilder &) {});
    TVekbox *const page = &box();
    clickAt(0, 0);
    QWidget elsewhere; // the window the window manager keeps active meanwhile
    elsewhere.resize(120, 80);
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = dynamic_cast<TFnewTab *>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        answer.stop();
        elsewhere.show();
        elsewhere.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    answer.start(10);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Insert", "&Table..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 10000));
    const QList<TMyyTable *> tables = form->findChildren<TMyyTable *>();
    ASSERT_EQ(tables.size(), 1);
    TMyyTable &table = *tables.front();
    ASSERT_FALSE(form->isActiveWindow());
    elsewhere.hide();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), table.CellAt(0, 0)) << "the window gives the keys to the first cell";
    type("Month");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type("Sales");
    const auto cellText = [&](int col) { return table.Cell(0, col).Paragraphs.front()->Text; };
    EXPECT_EQ(cellText(0), "Month");
    EXPECT_EQ(cellText(1), "Sales");

    // Tab and Shift+Tab at the end of the page's own text: the keys stay in the page.
    QTest::mouseClick(page, Qt::LeftButton, {}, testing_support::PointInBox(*page, 1, 2));
    ASSERT_EQ(QApplication::focusWidget(), page);
    QTest::keyClick(page, Qt::Key_End, Qt::ControlModifier);
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QWidget *now = QApplication::focusWidget();
        EXPECT_EQ(now, page) << "the keys went to " << (now ? now->metaObject()->className() : "nothing");
    }
    type("!");
    const TVekboxModel &m = page->Model();
    EXPECT_EQ(m.Paragraphs.back()->Text, "Words of the cover.!");
}
