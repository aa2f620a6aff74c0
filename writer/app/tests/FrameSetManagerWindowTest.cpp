// The frame-set manager in the real penmoor window: a line typed on the page, Format > Advanced frameset manager...,
// the editing frame set's left edge dragged into the page picture, Ok. The page leaves its editor on Ok (its
// committed copy takes the page's slot); the page gets its two frames, one of them still showing the page with the
// typed line, the window goes on and the book saved and opened again keeps both.
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "testing/WidgetEvents.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testing_support;

class FrameSetManagerWindow : public StartedWriterTest {
protected:
    FrameSetManagerWindow() : StartedWriterTest("framesetmanager.vek") {}

    // The words of the pages the window's frames show (a frame set nested in a frame is the window's child).
    std::string shownWords() const
    {
        std::string words;
        for (const TVekbox *shown : form->findChildren<TVekbox *>())
            for (const auto &p : shown->Model().Paragraphs)
                words += p->Text + "\n";
        return words;
    }
    // The text stored for the page.
    std::string storedText() const
    {
        const TVekoggetto *page = form->Document().Objects().GetObject(testoHtml, 0);
        return page ? page->PrimaryBytes() : std::string("no page");
    }
    // The frames the editor shows the page in: the child frames of its top frame.
    int shownFrames() const
    {
        const TVekFrame *top = form->EditorHost()->TopFrame;
        return top ? static_cast<int>(top->ChildFrames.size()) : 0;
    }
};

TEST_F(FrameSetManagerWindow, OkMakesTheFramesAndKeepsTheTypedLine)
{
    startOn({{"Harbour", "The first words."}});
    TVekbox &page = box();
    const int last = static_cast<int>(page.Model().Paragraphs.size()) - 1;
    ClickInWindow(page, Qt::LeftButton,
                  PointInBox(page, last, page.Model().Paragraphs[static_cast<std::size_t>(last)]->Length()));
    QTest::keyClick(&page, Qt::Key_Return);
    QTest::keyClicks(&page, "A typed line.");
    ASSERT_NE(shownWords().find("A typed line."), std::string::npos);

    const auto answered = WhenModalShown<TFpropCorn>(form.get(), [](TFpropCorn &dialog) {
        TVekFrame *top = dialog.Editing->TopFrame;
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(top->LeftEdgeSplitter->isVisible()) << "the page picture has no edge to drag";
        // The left border dragged into the page picture: two columns.
        SendMouse(top->LeftEdgeSplitter, QEvent::MouseButtonPress, Qt::LeftButton, {0, 20});
        SendMouse(top->LeftEdgeSplitter, QEvent::MouseMove, Qt::LeftButton, {top->width() / 3, 20});
        SendMouse(top->LeftEdgeSplitter, QEvent::MouseButtonRelease, Qt::LeftButton, {top->width() / 3, 20});
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(top->ChildFrames.size(), 2u);
        QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "Ok left the dialog open";
            dialog.reject();
        }
    });
    ASSERT_TRUE(ChooseFromMenuBar(*form->menuBar(), "Fo&rmat", "&Advanced frameset manager..."));
    ASSERT_TRUE(answered());
    static_cast<void>(QTest::qWaitFor([this] { return !form->EditorHost()->PageChanging; }, 60000));
    QCoreApplication::processEvents();

    EXPECT_EQ(form->EditorHost()->MainPageNumber(), 0);
    EXPECT_TRUE(form->IsModified());
    ASSERT_NE(form->Document().PageFrameSet(0), nullptr) << "Ok made no frame set";
    EXPECT_EQ(shownFrames(), 2);
    EXPECT_NE(storedText().find("A typed line."), std::string::npos) << storedText();
    // The frame that kept the page when the edge was dragged goes on showing it, the typed line with it.
    EXPECT_NE(shownWords().find("A typed line."), std::string::npos) << shownWords();

    ASSERT_TRUE(ShowActive(*form));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_S,
                    Qt::ControlModifier);
    ASSERT_FALSE(form->IsModified());
    form.reset();
    form = StartEditingWriter(book);
    ASSERT_TRUE(ShowActive(*form));
    ASSERT_NE(form->Document().PageFrameSet(0), nullptr) << "the frame set is not kept";
    EXPECT_EQ(shownFrames(), 2);
    EXPECT_NE(storedText().find("A typed line."), std::string::npos) << storedText();
    EXPECT_NE(shownWords().find("A typed line."), std::string::npos) << shownWords();
}

} // namespace
