// Keywords given to a page in the real penmoor window are kept: a saved book opened, Ctrl+K, a new keyword
// "harbour" named and added to the page with "^"; the page and the book show modified, closing the window asks and
// Yes saves, and the book opened again lists the keyword on the page. After a save, which reads the book again, the
// window still works on the page being edited: another keyword added and the first taken off are kept.
#include "foundation/ProgramSwitches.h"
#include "testing/WidgetEvents.h"
#include "writer/app/StatusBarTexts.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/pages/KeywordsView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

class KeywordsWindow : public StartedWriterTest {
protected:
    KeywordsWindow() : StartedWriterTest("keywords.vek") {}

    // Ctrl+K in the window: the keywords window, shown.
    TFKeywords &openKeywords()
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_K,
                        Qt::ControlModifier);
        TFKeywords *shown = nullptr;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                shown = form->findChild<TFKeywords *>();
                return shown && shown->isVisible();
            },
            60000));
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    static std::vector<std::string> pageKeywords(const TFKeywords &window)
    {
        std::vector<std::string> out;
        for (int i = 0; i < window.KeyList->count(); ++i)
            out.push_back(window.KeyList->item(i)->text().toStdString());
        return out;
    }
    // A new keyword named Caption in the window's list, selected and given to the page with "^".
    static void addToPage(TFKeywords &window, const char *caption)
    {
        QTest::mouseClick(window.NuovaParolaGlobale, Qt::LeftButton);
        auto *editor = window.VekListViewKW->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "the new keyword's caption is not being edited";
        editor->selectAll();
        QTest::keyClicks(editor, caption);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate takes the caption once the key has been handled, from the event loop.
        const QPointer<QLineEdit> open(editor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 60000));
        const QList<QListWidgetItem *> made = window.VekListViewKW->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(made.size(), 1) << "the new keyword is not named " << caption;
        QTest::mouseClick(window.VekListViewKW->viewport(), Qt::LeftButton, {},
                          window.VekListViewKW->visualItemRect(made[0]).center());
        QTest::mouseClick(window.AddKeyGloToPage, Qt::LeftButton);
    }
    // The page and the book show modified in the status bar.
    void expectModified()
    {
        EXPECT_EQ(form->Editing().PanelText(writerapp::spPageModified), writerapp::PageModifiedPanel(true));
        EXPECT_EQ(form->Editing().PanelText(writerapp::spDocModified), writerapp::DocModifiedPanel(true));
    }
    // The window closed as its user closes it, Yes to the save question; then opened again on the book.
    void closeSavingAndReopen()
    {
        prompts->expectMessage("Save modifications to " + book + "?", plat::IdYes);
        QCloseEvent event;
        QCoreApplication::sendEvent(form.get(), &event);
        ASSERT_TRUE(event.isAccepted());
        Switches().ProgramClosing = false;
        form.reset();
        form = StartEditingWriter(book);
        ASSERT_TRUE(ShowActive(*form));
    }
};

TEST_F(KeywordsWindow, KeywordsAddedAndTakenOffAreKeptThroughSaveCloseAndReopen)
{
    startOn({{"Quay", "Boats come in."}});
    TFKeywords &window = openKeywords();
    ASSERT_TRUE(pageKeywords(window).empty());
    addToPage(window, "harbour");
    ASSERT_EQ(pageKeywords(window), std::vector<std::string>{"harbour"});
    expectModified();

    closeSavingAndReopen();
    TFKeywords &again = openKeywords();
    ASSERT_EQ(pageKeywords(again), std::vector<std::string>{"harbour"}) << "the keyword is not kept";

    // Another keyword added, the book saved (which reads it again), then the first one taken off the page: the
    // window works on the page as it is after the save, and both changes are kept.
    addToPage(again, "quay");
    ASSERT_TRUE(ShowActive(*form));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_S,
                    Qt::ControlModifier);
    ASSERT_FALSE(form->IsModified());
    QListWidgetItem *first = again.KeyList->findItems(QStringLiteral("harbour"), Qt::MatchExactly).value(0);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(again.KeyList->viewport(), Qt::LeftButton, {}, again.KeyList->visualItemRect(first).center());
    QTest::mouseClick(again.CancellaParolaChiave, Qt::LeftButton);
    ASSERT_EQ(pageKeywords(again), std::vector<std::string>{"quay"});
    expectModified();
    closeSavingAndReopen();
    EXPECT_EQ(pageKeywords(openKeywords()), std::vector<std::string>{"quay"}) << "the change after the save is lost";
}

} // namespace
