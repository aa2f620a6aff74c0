// The options dialog on screen: the page of each kind with its caption and size, real clicks and typing on the
// general page reaching the working copy only, OK and Cancel, the number box's keys and arrows, and a page
// outside a dialog.
#include "camera/options/OptionsView.h"
#include "foundation/tests/Rendered.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace cam;

namespace {

// Drives the options dialog with real mouse clicks and key strokes, then compares two profiles:
// the dialog's working copy, which the page's controls write to, and the caller's own, which
// changes on OK. Tests that click or type show the dialog and run the pending events first, so
// that the page is laid out. Click aims 8 pixels from the left edge at half height, because a
// stretched check box or radio button takes clicks just on its indicator and caption, and the
// middle of the widget may lie beyond both.
void Click(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

} // namespace

TEST(OptionsView, GeneralPageEditsTheWorkingCopyAndOkCopiesItBack)
{
    TUserProfile current;
    current.BorderWidth = 3;
    int applied = 0, saved = 0;
    TOptionsDlg dlg(current, opGeneral);
    // Both hooks count their calls; Save also reports success, since the count is raised before it
    // is compared with 0.
    dlg.Model().Apply = [&](int) { ++applied; };
    dlg.Model().Save = [&](TUserProfile &) { return ++saved > 0; };
    dlg.show();
    QApplication::processEvents();
    auto *page = dynamic_cast<TGenOptionsFrm *>(dlg.Page());
    ASSERT_TRUE(page);
    EXPECT_EQ(dlg.windowTitle(), "Program Options");
    const QSize pageSize = page->sizeHint().expandedTo(page->minimumSize());
    // expandedTo takes the larger of hint and minimum for width and height separately. The dialog
    // adds nothing to the width, and the button bar plus 2 pixels to the height.
    EXPECT_EQ(dlg.size(), QSize(pageSize.width(), pageSize.height() + TOptionsDlg::kButtonBarHeight + 2));
    EXPECT_FALSE(page->Modified()) << "filling changes nothing";
    EXPECT_EQ(page->txtBorderWidth->Edit->text(), "3");

    Click(page->Boxes[TGenOptions::MinimizeToTray]);
    EXPECT_TRUE(dlg.Working().MinimizeToTray);
    EXPECT_FALSE(current.MinimizeToTray);
    Click(page->optWebCamMode1);
    EXPECT_EQ(dlg.Working().WebCamMode, 1);

    // Letters go nowhere; 12 is clamped to 10 on leaving.
    QLineEdit *edit = page->txtBorderWidth->Edit;
    // Entering and leaving are called by hand, so this part does not depend on the window having
    // the focus; keyClicks sends its events straight to the edit.
    page->EditEntered(edit);
    edit->clear();
    QTest::keyClicks(edit, "1a2");
    EXPECT_EQ(edit->text(), "12");
    page->EditLeft(edit);
    EXPECT_EQ(edit->text(), "10");
    EXPECT_EQ(dlg.Working().BorderWidth, 10);
    // The arrows commit at once, inside the range.
    QTest::mouseClick(page->txtBorderWidth->Up, Qt::LeftButton);
    // Up finds the value at its upper limit of 10 and leaves it there; Down then takes one step,
    // to 9.
    EXPECT_EQ(dlg.Working().BorderWidth, 10);
    QTest::mouseClick(page->txtBorderWidth->Down, Qt::LeftButton);
    EXPECT_EQ(dlg.Working().BorderWidth, 9);
    SaveRendering(dlg.grab().toImage(), "camera_options_general");

    dlg.btnOk->click();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(current.MinimizeToTray);
    EXPECT_EQ(current.WebCamMode, 1);
    EXPECT_EQ(current.BorderWidth, 9);
}

TEST(OptionsView, CancelKeepsTheProfile)
{
    TUserProfile current;
    const bool before = current.ConnectAtStart;
    int saved = 0;
    TOptionsDlg dlg(current, opTimers);
    dlg.Model().Save = [&](TUserProfile &) { return ++saved > 0; };
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), "Camera Timers");
    auto *page = dynamic_cast<TGenOptionsFrm *>(dlg.Page());
    ASSERT_TRUE(page);
    Click(page->Boxes[TGenOptions::ConnectAtStart]);
    dlg.btnCancel->click();
    // The working copy still holds the click after Cancel, which proves that the click arrived and
    // that the unchanged profile is the work of Cancel.
    EXPECT_NE(dlg.Working().ConnectAtStart, before);
    EXPECT_EQ(current.ConnectAtStart, before);
    EXPECT_EQ(saved, 0);
}

TEST(OptionsView, EmptiedNumberBoxGetsItsTextAndFocusBack)
{
    TUserProfile current;
    current.BorderWidth = 6;
    TOptionsDlg dlg(current, opGeneral);
    dlg.show();
    QApplication::processEvents();
    // A widget has the keyboard focus only in the active window, so the focus checks below need
    // this.
    QApplication::setActiveWindow(&dlg);
    auto *page = dynamic_cast<TGenOptionsFrm *>(dlg.Page());
    QLineEdit *edit = page->txtBorderWidth->Edit;
    edit->setFocus();
    page->EditEntered(edit);
    edit->clear();
    page->txtGalleryFolder->setFocus();
    // Running the event loop for a moment lets pending focus changes finish before the checks.
    QTest::qWait(20);
    EXPECT_EQ(edit->text(), "6");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(page->Modified());
}

TEST(OptionsView, PageOutsideADialog)
{
    TGenOptionsFrm page;
    EXPECT_THROW(
        {
            try {
                page.Attach();
            } catch (const std::logic_error &e) {
                // EXPECT_THROW looks at the type alone, so the text is checked here and the
                // exception thrown on.
                EXPECT_STREQ(e.what(), "ParentDlg is nil!");
                throw;
            }
        },
        std::logic_error);
}

// Every caption with an access key on every page reaches a control: a label without a buddy would show its "&".
TEST(OptionsView, EveryLabelWithAnAccessKeyHasItsControl)
{
    for (int kind : {opGeneral, opUpload, opImage}) {
        SCOPED_TRACE(kind);
        TUserProfile current;
        TOptionsDlg dlg(current, kind);
        dlg.show();
        QApplication::processEvents();
        for (QLabel *label : dlg.findChildren<QLabel *>()) {
            const QString text = label->text();
            // Rich text has its own use for "&", and "&&" is a literal ampersand, not an access
            // key.
            if (label->textFormat() == Qt::RichText || !text.contains('&') || text.contains("&&"))
                continue;
            EXPECT_NE(label->buddy(), nullptr) << text.toStdString();
        }
    }
}
