// Penmoor started as `main` starts it, on a book whose cover shows its page "Tides" in the window "side": the
// window lives through Ctrl+S after an edit, Ctrl+N and Ctrl+O. It shows its page from the document it holds (the
// main one, read again, after a save; its own copy of the old book after a new or another book), takes a click,
// follows its link in that book and closes without a message.
#include "testing/SeparateWindowBook.h"
#include "writer/app/tests/StartedWriter.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace testing_support;

class WriterSeparateWindow : public StartedWriterTest {
protected:
    WriterSeparateWindow() : StartedWriterTest("beside.vek") {}

    // The book opened, and the cover's link clicked in read-only mode (F11), as an author tries a link: the window
    // beside, showing "Tides", and the main window back in edit mode.
    OpenedSeparateWindow openBeside()
    {
        form = StartEditingWriter(book);
        EXPECT_TRUE(ShowActive(*form));
        QTest::keyClick(form.get(), Qt::Key_F11);
        EXPECT_FALSE(form->EditMode());
        OpenedSeparateWindow side = ClickToOpenSeparateWindow(*form->EditorHost());
        EXPECT_NE(side.Window, nullptr);
        EXPECT_TRUE(ShowActive(*form));
        QTest::keyClick(form.get(), Qt::Key_F11);
        EXPECT_TRUE(form->EditMode());
        return side;
    }
};

TEST_F(WriterSeparateWindow, TheWindowBesideLivesThroughSaveNewAndOpen)
{
    ASSERT_TRUE(WriteSeparateWindowBook(book));
    const std::string other = testing_support::testRoot() + "/other.vek";
    {
        DocumentBuilder b;
        b.page("Other cover", "Another book.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(other));
    }
    struct Case {
        const char *what;
        std::function<void()> act;
        bool ownCopy; // the window holds the old book in its own document after
    };
    const Case cases[] = {
        {"Ctrl+S after an edit",
         [&] {
             SelectInBox(box(), 0, 0, 0);
             QTest::keyClicks(&box(), "Now ");
             ASSERT_TRUE(ShowActive(*form));
             QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
             EXPECT_FALSE(form->Document().Modified);
             EXPECT_EQ(form->EditorHost()->MainPageNumber(), 0) << "the cover is shown again";
             EXPECT_EQ(box().Model().Paragraphs.front()->Text.rfind("Now Open ", 0), 0u);
         },
         false},
        {"Ctrl+N",
         [&] {
             ASSERT_TRUE(ShowActive(*form));
             QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
             EXPECT_EQ(form->Document().VekFileName(), "");
         },
         true},
        {"Ctrl+O",
         [&] {
             ASSERT_TRUE(ShowActive(*form));
             prompts->expectFiles({other});
             QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
             EXPECT_EQ(form->Document().VekFileName(), other);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const OpenedSeparateWindow side = openBeside();
        ASSERT_NE(side.Window, nullptr);

        c.act();
        ExpectSeparateWindowKept(side, c.ownCopy ? side.Window->Vekset1.get() : &form->Document(), book);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(prompts->finished());
        form->SetModified(false);
        form.reset();
        ASSERT_TRUE(WriteSeparateWindowBook(book)); // the edit saved above goes
    }
}

} // namespace
