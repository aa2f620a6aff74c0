// A page longer than its view in the real penmoor window: whatever changes the height of the page's view (preview
// and edit mode with their tool bars, a picture clicked that brings its own bar, a shorter window), the page's last
// line is there when the page is scrolled to its end, takes a click, and in edit mode the typing. File > New ebook
// from preview shows the new empty cover ready to type.
#include "objects/tests/ObjectsOnPage.h"
#include "testing/PageEnd.h"
#include "testing/WidgetEvents.h"
#include "writer/app/tests/StartedWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

class LongPageWindow : public StartedWriterTest {
protected:
    LongPageWindow() : StartedWriterTest("longpage/book.vek") {}

    QTemporaryDir files;
    int nextPage = -1;

    void SetUp() override
    {
        StartedWriterTest::SetUp();
        std::filesystem::create_directories(testRoot() + "/longpage");
    }

    // The book whose cover is a page longer than the window, with a picture at its top, opened in edit mode.
    void startOnLongPage()
    {
        DocumentBuilder b;
        TVekoggetto *placed = PlacedPictureFromBitmap(b, files, "meadow.bmp", {80, 60}, Qt::darkGreen);
        ASSERT_NE(placed, nullptr);
        nextPage = SaveLongPageBook(b, *placed, book);
        ASSERT_GE(nextPage, 0);
        form = StartEditingWriter(book);
        ASSERT_TRUE(ShowActive(*form));
    }
    TVekbox *mainBox() const { return qobject_cast<TVekbox *>(form->EditorHost()->MainPageBox()); }
    void pressKey(Qt::Key key)
    {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : form.get(), key);
        QCoreApplication::processEvents();
    }
    void clickEditButton()
    {
        auto *main = form->findChild<QToolBar *>("ToolbarFile");
        ASSERT_NE(main, nullptr);
        QTest::mouseClick(main->widgetForAction(form->Editing().EditButton), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void shrinkWindow()
    {
        const int before = mainBox()->Page()->ClientHeight();
        form->resize(form->width(), form->height() - 180);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainBox()->Page()->ClientHeight() < before; }, 60000));
    }

    // Scrolled to the end by its bar, the page shows its last line; in preview a click on its link follows it, in
    // edit mode a click puts the caret before its first letter and a letter typed goes there.
    void lastLineShownAndTaken(bool editing)
    {
        TVekbox *box = mainBox();
        ASSERT_NE(box, nullptr);
        TVekpage *page = PageOf(*box);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ScrollToEnd(*page));
        const int last = LastParagraph(*box);
        ASSERT_EQ(box->Model().Paragraphs[static_cast<std::size_t>(last)]->Text, LongPageEnd);
        const QPoint start = LastParagraphPoint(*box, 0);
        ASSERT_TRUE(InPageView(*box, start)) << "the end of the scroll range shows the last line";
        EXPECT_GT(DarkPixelsOnLastParagraph(*box), 20) << "the last line is drawn";
        if (!editing) {
            const int link = static_cast<int>(std::string(LongPageEnd).find(LongPageEndLink)) + 2;
            ClickInWindow(*box, Qt::LeftButton, LastParagraphPoint(*box, link));
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->EditorHost()->MainPageNumber() == nextPage; }, 60000))
                << "the link of the last line is followed";
            return;
        }
        ClickInWindow(*box, Qt::LeftButton, start);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->Model().Caret.ParaIndex, last);
        EXPECT_EQ(box->Model().Caret.CharIndex, 0);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(QApplication::focusWidget(), "Q");
        EXPECT_EQ(box->Model().Paragraphs[static_cast<std::size_t>(last)]->Text, std::string("Q") + LongPageEnd);
    }
};

} // namespace

// Each step changes the height of the page's view and leaves the page whole: its end can be scrolled to, is drawn
// and takes the mouse and the keys.
TEST_F(LongPageWindow, TheLastLineIsShownAndTakesClickAndTypingAfterEachStep)
{
    struct Step {
        const char *what;
        std::function<void()> act;
        bool editing;
    };
    const std::vector<Step> steps = {
        {"F11 into preview", [this] { pressKey(Qt::Key_F11); }, false},
        {"F11 into preview and back",
         [this] {
             pressKey(Qt::Key_F11);
             pressKey(Qt::Key_F11);
         },
         true},
        {"Edit / Preview into preview", [this] { clickEditButton(); }, false},
        {"Edit / Preview into preview and back",
         [this] {
             clickEditButton();
             clickEditButton();
         },
         true},
        {"a click on the picture", [this] { clickPicture(); }, true},
        {"a shorter window", [this] { shrinkWindow(); }, true},
        {"a shorter window in preview",
         [this] {
             pressKey(Qt::Key_F11);
             shrinkWindow();
         },
         false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        startOnLongPage();
        step.act();
        ASSERT_EQ(form->EditMode(), step.editing);
        lastLineShownAndTaken(step.editing);
        form->SetModified(false);
        form.reset();
    }
}

// File > New ebook chosen in preview: the window shows the new book's empty cover in edit mode, names no page of the
// old book, and what is typed lands on the cover.
TEST_F(LongPageWindow, NewEbookFromPreviewShowsTheEmptyCoverReadyToType)
{
    startOn({{"Cover", "The old cover."}, {"Two", "The old second page."}});
    pressKey(Qt::Key_F11);
    ASSERT_FALSE(form->EditMode());

    ASSERT_TRUE(ChooseFromMenuBar(*form->menuBar(), "&File", "&New ebook"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 60000))
        << "the menu closed";
    EXPECT_TRUE(form->EditMode());
    EXPECT_TRUE(form->Document().VekFileName().empty());
    EXPECT_TRUE(form->windowTitle().startsWith("Untitled")) << form->windowTitle().toStdString();
    EXPECT_FALSE(form->HistoryCombo->currentText().contains("book.vek"))
        << form->HistoryCombo->currentText().toStdString();
    TVekbox *box = mainBox();
    ASSERT_NE(box, nullptr) << "a page is shown";
    EXPECT_TRUE(box->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(QApplication::focusWidget(), "Fresh");
    EXPECT_EQ(page(), (std::vector<std::string>{"<Z S0 >Fresh"}));
    EXPECT_EQ(form->EditorHost()->MainPageNumber(), form->Document().CoverPage());
}
