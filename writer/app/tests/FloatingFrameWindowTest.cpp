// A floating frame inserted in the real penmoor window with the dialog's defaults (70 x 70 percent, the next page
// shown): it takes 70 percent of its line's width and of the page's visible height and shows its page's words at
// once, after the author leaves the page and comes back, after the book is saved and opened again, and when the
// window gets shorter; a right click on it opens the floating frame's menu.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "pageview/uVekpage.h"
#include "testing/WidgetEvents.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/pages/FloatingFrameView.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

class FloatingFrameWindow : public StartedWriterTest {
protected:
    FloatingFrameWindow() : StartedWriterTest("floating.vek") {}

    // The one floating frame on the page shown; nil when there is none.
    TMyyFloating *frame() const
    {
        const QList<TMyyFloating *> frames = form->findChildren<TMyyFloating *>();
        for (TMyyFloating *f : frames)
            if (f->isVisible())
                return f;
        return nullptr;
    }
    // Hypertext > Item, then the page host settled.
    void hypertext(const char *item)
    {
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", item)) << item;
        QTest::qWaitFor([this] { return !form->EditorHost()->PageChanging; }, 60000);
        QCoreApplication::processEvents();
    }
    // The frame at its size in its place, showing the second page's words, drawn with them; What names the step.
    void expectDrawnAtItsSize(const char *what)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame() != nullptr; }, 60000)) << "no floating frame shown";
        TMyyFloating &f = *frame();
        TVekbox *box = f.ParentBox();
        ASSERT_NE(box, nullptr);
        TVekpage *view = PageViewOfBox(box);
        ASSERT_NE(view, nullptr);
        // Percent: of the width its line offers and of the page's visible height (a frame that has to change its
        // size lays its line out again once the layout in course is over).
        QTest::qWaitFor([&] { return f.height() == view->ClientHeight() * 70 / 100; }, 60000);
        EXPECT_EQ(f.width(), f.AvailableWidth * 70 / 100);
        EXPECT_GT(f.AvailableWidth, 300);
        EXPECT_EQ(f.height(), view->ClientHeight() * 70 / 100);
        EXPECT_GT(view->ClientHeight(), 200);
        const QRect inside = f.geometry().intersected(box->rect());
        EXPECT_EQ(inside, f.geometry()) << "the frame stands outside its box";

        TVekNestedFrameSet *inner = f.InnerFrameSet();
        ASSERT_NE(inner, nullptr);
        auto *innerHost = qobject_cast<TVekCustomFrameSet *>(inner->FrameSetObject());
        ASSERT_NE(innerHost, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([innerHost] { return innerHost->MainPageBox() != nullptr; }, 60000))
            << "the frame shows no page";
        auto *shown = qobject_cast<TVekbox *>(innerHost->MainPageBox());
        ASSERT_NE(shown, nullptr);
        std::string words;
        for (const auto &p : shown->Model().Paragraphs)
            words += p->Text;
        EXPECT_NE(words.find("Words of the second page."), std::string::npos) << words;
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(static_cast<QWidget *>(innerHost)->geometry(), f.rect()) << "the inner page does not fill the frame";

        // The grab shows the words: dark pixels on the page's light ground.
        QCoreApplication::processEvents();
        const QImage grab = f.grab().toImage();
        int dark = 0;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                dark += qGray(grab.pixel(x, y)) < 100;
        EXPECT_GT(dark, 20) << "the frame is drawn without its page's words";
    }
    // A right click on the frame opens the floating frame's menu.
    void expectItsMenu()
    {
        TMyyFloating *f = frame();
        ASSERT_NE(f, nullptr);
        testing_support::ClickInWindow(*f, Qt::RightButton, QPoint(f->width() / 2, 3));
        ASSERT_TRUE(QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 60000))
            << "no menu opened on the frame";
        QMenu *menu = testing_support::OpenPopupMenu();
        EXPECT_EQ(menu, form->EditorHost()->Menus.Popup(TFramePopup::Floating));
        testing_support::ClosePopups();
    }
};

TEST_F(FloatingFrameWindow, IsDrawnAtItsSizeAfterInsertLeavingTheSaveAndTheReopen)
{
    startOn({{"Cover", "Start here."}, {"Second", "Words of the second page."}});
    // The caret at the end of the cover's words, then Insert > Floating frame with the dialog's defaults (Enter).
    TVekbox &cover = box();
    const int last = static_cast<int>(cover.Model().Paragraphs.size()) - 1;
    testing_support::ClickInWindow(
        cover, Qt::LeftButton,
        testing_support::PointInBox(cover, last, cover.Model().Paragraphs[static_cast<std::size_t>(last)]->Length()));
    const auto answered = testing_support::WhenModalShown<TFFloat>(form.get(), [](TFFloat &dialog) {
        EXPECT_EQ(dialog.EX->value(), 70);
        EXPECT_EQ(dialog.EY->value(), 70);
        EXPECT_TRUE(dialog.CBpercent->isChecked());
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "Enter left the dialog open";
            dialog.reject();
        }
    });
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Insert", "&Floating frame..."));
    ASSERT_TRUE(answered());
    expectDrawnAtItsSize("inserted");
    expectItsMenu();

    hypertext("Page +1");
    ASSERT_EQ(form->EditorHost()->MainPageNumber(), 1);
    hypertext("Page -1");
    ASSERT_EQ(form->EditorHost()->MainPageNumber(), 0);
    expectDrawnAtItsSize("after leaving the page and coming back");

    ASSERT_TRUE(testing_support::ShowActive(*form));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_S,
                    Qt::ControlModifier);
    ASSERT_FALSE(form->IsModified());
    form.reset();
    form = StartEditingWriter(book);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    expectDrawnAtItsSize("after the save and the reopen");
    expectItsMenu();

    form->resize(form->width(), form->height() - 150);
    expectDrawnAtItsSize("after the window got shorter");
}

} // namespace
