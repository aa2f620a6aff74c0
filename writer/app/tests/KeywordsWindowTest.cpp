// Keywords given to a page in the real penmoor window are kept: a saved book opened, Ctrl+K, a new keyword
// "harbour" named and added to the page with "^"; the page and the book show modified, closing the window asks and
// Yes saves, and the book opened again lists the keyword on the page. Taking it off the page again is kept the
// same way.
#include "foundation/ProgramSwitches.h"
#include "testing/WidgetEvents.h"
#include "writer/app/StatusBarTexts.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/pages/KeywordsView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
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
        QTest::qWaitFor(
            [&] {
                shown = form->findChild<TFKeywords *>();
                return shown && shown->isVisible();
            },
            60000);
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

TEST_F(KeywordsWindow, AKeywordAddedAndOneTakenOffAreKeptThroughCloseAndReopen)
{
    startOn({{"Quay", "Boats come in."}});
    TFKeywords &window = openKeywords();
    ASSERT_TRUE(pageKeywords(window).empty());
    QTest::mouseClick(window.NuovaParolaGlobale, Qt::LeftButton);
    auto *caption = window.VekListViewKW->findChild<QLineEdit *>();
    ASSERT_NE(caption, nullptr) << "the new keyword's caption is not being edited";
    caption->selectAll();
    QTest::keyClicks(caption, "harbour");
    QTest::keyClick(caption, Qt::Key_Return);
    QListWidgetItem *made = nullptr;
    for (int i = 0; i < window.VekListViewKW->count(); ++i)
        if (window.VekListViewKW->item(i)->text() == QStringLiteral("harbour"))
            made = window.VekListViewKW->item(i);
    ASSERT_NE(made, nullptr) << "the new keyword is not named";
    QTest::mouseClick(window.VekListViewKW->viewport(), Qt::LeftButton, {},
                      window.VekListViewKW->visualItemRect(made).center());
    QTest::mouseClick(window.AddKeyGloToPage, Qt::LeftButton);
    ASSERT_EQ(pageKeywords(window), std::vector<std::string>{"harbour"});
    expectModified();

    closeSavingAndReopen();
    TFKeywords &again = openKeywords();
    ASSERT_EQ(pageKeywords(again), std::vector<std::string>{"harbour"}) << "the keyword is not kept";

    // Taken off the page: kept the same way.
    QTest::mouseClick(again.KeyList->viewport(), Qt::LeftButton, {},
                      again.KeyList->visualItemRect(again.KeyList->item(0)).center());
    QTest::mouseClick(again.CancellaParolaChiave, Qt::LeftButton);
    ASSERT_TRUE(pageKeywords(again).empty());
    expectModified();
    closeSavingAndReopen();
    EXPECT_TRUE(pageKeywords(openKeywords()).empty()) << "the keyword taken off came back";
}

} // namespace
