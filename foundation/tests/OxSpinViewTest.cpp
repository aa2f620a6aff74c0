// The spin edit and the spin button on screen, offscreen: typing, leaving the field, the buttons, Enter and the
// clipboard.
#include "foundation/OxSpinView.h"
#include "Rendered.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts its beeps instead of sounding them.
class QuietSpinEdit : public TOxSpinEdit {
public:
    using TOxSpinEdit::TOxSpinEdit;
    // Counts up for the whole test and is not reset between steps. Each test starts at zero
    // because the fixture creates a new field.
    int beeps = 0;

protected:
    void MessageBeep() override { ++beeps; }
};

// A shown, active dialog: the controls under test in a row, then a default button that records its presses.
class DialogTest : public ::testing::Test {
protected:
    // Owns the button and the controls, which are created with it as parent, so the raw pointers
    // in the fixtures need no delete. It has to be declared before them because their initialisers
    // use its address.
    QDialog dialog;
    QPushButton *ok = new QPushButton("OK", &dialog);
    // Handlers append here in the order they run, so comparing the whole vector checks the order
    // and number of calls as well as their kind.
    std::vector<std::string> events;

    // Called at the end of a fixture's SetUp. If the window does not become active, the ASSERT
    // fails there and the test body is not run.
    void ShowWith(std::initializer_list<QWidget *> controls)
    {
        auto *layout = new QHBoxLayout(&dialog);
        for (QWidget *control : controls)
            layout->addWidget(control);
        layout->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { events.emplace_back("default button"); });
        dialog.show();
        // Qt gives keyboard focus only within the active window, so without this the hasFocus
        // checks would fail.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

// The spin edit and another field to move the focus to.
class SpinDialog : public DialogTest {
protected:
    QuietSpinEdit *spin = new QuietSpinEdit(&dialog);
    QLineEdit *other = new QLineEdit(&dialog);

    void SetUp() override
    {
        spin->OnReturn = [this](QObject *sender) {
            EXPECT_EQ(sender, spin);
            events.emplace_back("return");
        };
        // Records the text as the handler sees it, which shows that the step has been applied
        // before the report: "button 5", not "button 0".
        spin->OnBtnClick = [this](QObject *) { events.emplace_back("button " + spin->text().toStdString()); };
        ShowWith({spin, other});
    }

    void typeInto(const QString &text)
    {
        // The focus goes elsewhere first because focusing a field that already has it sends no
        // focus event. Arriving by Tab makes a line edit select its text, so the typed characters
        // replace it.
        other->setFocus(Qt::TabFocusReason);
        spin->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(spin, text);
    }
    // Moving the focus is what triggers the clamping. The ASSERT ends only this helper, and the
    // calling test goes on.
    void leave()
    {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(spin->hasFocus());
    }
    void click(TOxSpinSpeedButton *half) { QTest::mouseClick(half, Qt::LeftButton, {}, half->rect().center()); }
};

} // namespace

TEST_F(SpinDialog, LeavingTheFieldKeepsTheValueToTheLimits)
{
    struct Case {
        int min, max;
        const char *typed, *left;
    };
    // The typed 25 is above 10 and is rewritten on leaving. "1.5" reads as 1, which needs no
    // clamping, so the text is not touched.
    const Case cases[] = {
        {1, 10, "25", "10"},
        {1, 10, "-4", "1"},
        {1, 10, "7", "7"},
        {0, 0, "25", "25"},
        {0, 0, "-999", "-999"},
        // Text that is no number reads as the minimum, which is inside the limits: it stays.
        {1, 10, "1.5", "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        spin->SetMinValue(c.min);
        spin->SetMaxValue(c.max);
        // Gives the typing something to replace: without the selection, the zero would remain
        // beside the typed digits.
        spin->setText("0");
        typeInto(c.typed);
        // Checked while the field still has the focus, when even a value outside the limits has to
        // stand as typed.
        EXPECT_EQ(spin->text(), c.typed) << "entering by keyboard selected the old text";
        leave();
        EXPECT_EQ(spin->text(), c.left);
    }
    EXPECT_EQ(spin->beeps, 0);
}

TEST_F(SpinDialog, TextOfLettersReadsAsTheMinimum)
{
    spin->SetMinValue(3);
    spin->SetMaxValue(9);
    spin->setText("abc");
    EXPECT_EQ(spin->Value(), 3);
    // SetValue clamps at once, without waiting for the field to lose the focus.
    spin->SetValue(42);
    EXPECT_EQ(spin->text(), "9");
    spin->SetValue(-42);
    EXPECT_EQ(spin->text(), "3");
}

TEST_F(SpinDialog, OnlyTheCharactersOfANumberCanBeTyped)
{
    spin->setText("");
    // The letter a, the blank and the x are refused with one beep each. Characters are judged
    // singly, so "1-2.3" gets in although it is no number.
    typeInto("1a-2 x.3");
    EXPECT_EQ(spin->text(), "1-2.3");
    EXPECT_EQ(spin->beeps, 3);
}

TEST_F(SpinDialog, TheButtonsAndArrowKeysStepTheValue)
{
    spin->SetIncrement(5);
    spin->SetMinValue(-10);
    spin->SetMaxValue(12);
    spin->SetValue(0);
    // The clicks lead from 0 to 5, to 10, and then to 15, which is cut to 12.
    click(spin->Button()->UpButton());
    click(spin->Button()->UpButton());
    click(spin->Button()->UpButton());
    EXPECT_EQ(spin->text(), "12");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->text(), "7");
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->text(), "12");
    // The arrow keys report through the same handler as the buttons, and the last click reports
    // the clamped value.
    EXPECT_EQ(events, (std::vector<std::string>{"button 5", "button 10", "button 12", "button 7", "button 12"}));
    EXPECT_TRUE(spin->hasFocus());
}

TEST_F(SpinDialog, PressingAButtonGivesTheFieldTheFocus)
{
    other->setFocus();
    // Press and release are sent separately so that the focus can be checked while the mouse
    // button is still down.
    QTest::mousePress(spin->Button()->DownButton(), Qt::LeftButton);
    EXPECT_TRUE(spin->hasFocus());
    // Pressing the down half does not make it the focused one, because that choice moves only in a
    // pair that is a tab stop.
    EXPECT_EQ(spin->Button()->FocusedButton(), spin->Button()->UpButton()) << "the owned button is no tab stop";
    QTest::mouseRelease(spin->Button()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(spin->text(), "-1");
}

TEST_F(SpinDialog, AReadOnlyFieldBeepsOnTheButtonsButStillReports)
{
    spin->setReadOnly(true);
    // Being read-only blocks the user's steps, not a value set by code.
    spin->SetValue(4);
    click(spin->Button()->UpButton());
    click(spin->Button()->DownButton());
    EXPECT_EQ(spin->text(), "4");
    EXPECT_EQ(spin->beeps, 2);
    // The handler runs even when the step is refused, so it can't take a call as proof that the
    // value changed.
    EXPECT_EQ(events, (std::vector<std::string>{"button 4", "button 4"}));
}

TEST_F(SpinDialog, AClosedEditorTakesNoTypingButTheButtonsStillStep)
{
    spin->SetEditorEnabled(false);
    spin->SetValue(5);
    typeInto("7");
    // Puts the cursor behind the digit, so that Backspace would have something to remove.
    spin->setCursorPosition(1);
    QTest::keyClick(spin, Qt::Key_Backspace);
    spin->setCursorPosition(0);
    QTest::keyClick(spin, Qt::Key_Delete);
    EXPECT_EQ(spin->text(), "5");
    // Delete is swallowed without a sound, unlike Backspace, so the count stays at two.
    EXPECT_EQ(spin->beeps, 2) << "the digit and the backspace";

    QApplication::clipboard()->setText("42");
    // With everything selected, a paste would leave "42" and a cut would leave nothing, so either
    // one getting through would show.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spin->text(), "5") << "no paste, no cut";

    click(spin->Button()->UpButton());
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->text(), "7");
}

TEST_F(SpinDialog, TheClipboardFillsAnOpenEditor)
{
    QApplication::clipboard()->setText("42");
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin->text(), "42");
    spin->selectAll();
    // The cut works on the text pasted just before. Neither shortcut may count as a refused
    // character, which the beep check below confirms.
    QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spin->text(), "");
    EXPECT_EQ(spin->beeps, 0);
}

TEST_F(SpinDialog, EnterReportsAndThenPressesTheDefaultButton)
{
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(events, std::vector<std::string>{"return"}) << "the key is passed on by a posted message";
    // Delivers the posted key by hand, as the test runs no event loop at this point. Only then
    // does the dialog press its default button.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"return", "default button"}));

    events.clear();
    spin->SetEditorEnabled(false);
    // Key_Enter is the keypad's key, distinct from Key_Return, and has to take the same path.
    QTest::keyClick(spin, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"return", "default button"})) << "also with a closed editor";
}

TEST_F(SpinDialog, ALowFieldGrowsAndTheButtonSitsInsideItsRightEdge)
{
    // Removes the widget's own minimum, so that the growth comes from the field's answer to the
    // resize.
    spin->setMinimumHeight(0);
    spin->resize(120, 4);
    // Computed from the fonts in use, because text heights differ between systems. The border is
    // left at its default.
    const int minHeight = SpinEditMinHeight(spin->fontMetrics().height(), QFontMetrics(QApplication::font()).height());
    EXPECT_EQ(spin->height(), minHeight);
    spin->resize(120, 40);
    const QRect button = spin->Button()->geometry();
    // Two pixels stay free at the top, right and bottom, hence 40 - 4 = 36 rows.
    EXPECT_EQ(button, QRect(120 - 15 - 2, 2, 15, 36));
    EXPECT_EQ(spin->textMargins().right(), 17);
    spin->SetCtl3D(false);
    // Switching the border off moves the button at once, with no resize. It now touches the right
    // edge and covers rows 1 to 37 of 0 to 39.
    EXPECT_EQ(spin->Button()->geometry(), QRect(120 - 15, 1, 15, 37));
}

TEST_F(SpinDialog, Rendered)
{
    spin->SetValue(128);
    spin->resize(90, spin->height());
    ASSERT_TRUE(SaveRendering(spin->grab().toImage(), "spin-edit"));
    // Held down while the picture is taken, to show the pressed look. The release below completes
    // the click and takes 128 to 129.
    QTest::mousePress(spin->Button()->UpButton(), Qt::LeftButton);
    ASSERT_TRUE(SaveRendering(spin->grab().toImage(), "spin-edit-up-pressed"));
    QTest::mouseRelease(spin->Button()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin->text(), "129");
}

namespace {

// A stand-alone button pair that is a tab stop, beside the field it hands the focus to.
class SpinButtonPair : public DialogTest {
protected:
    QLineEdit *field = new QLineEdit(&dialog);
    TOxSpinButton *pair = new TOxSpinButton(&dialog);

    void SetUp() override
    {
        pair->OnUpClick = [this](QObject *sender) {
            EXPECT_EQ(sender, pair);
            events.emplace_back("up");
        };
        pair->OnDownClick = [this](QObject *) { events.emplace_back("down"); };
        // A new pair is no tab stop, and without this neither the pair's focus nor its focused
        // half would move in the tests below.
        pair->SetTabStop(true);
        ShowWith({field, pair});
    }
};

} // namespace

TEST_F(SpinButtonPair, HasItsSizesAndHalves)
{
    TOxSpinButton fresh;
    EXPECT_EQ(fresh.size(), QSize(20, 25));
    EXPECT_FALSE(fresh.TabStop());
    EXPECT_EQ(fresh.FocusedButton(), fresh.UpButton());
    fresh.resize(5, 30);
    EXPECT_EQ(fresh.width(), SpinButtonMinWidth);
    // Qt holds back the resize event of a hidden widget, so the halves are laid out only once it
    // is shown. At height 30 the up half gets rows 0 to 14 and the down half rows 14 to 29.
    fresh.show();
    EXPECT_EQ(fresh.UpButton()->geometry(), QRect(0, 0, 15, 15));
    EXPECT_EQ(fresh.DownButton()->geometry(), QRect(0, 14, 15, 16));
}

TEST_F(SpinButtonPair, APressMovesTheFocusToTheFocusControlOrElseToItself)
{
    pair->SetFocusControl(field);
    // Starts the focus on a third control, so that the press has to move it to the field.
    ok->setFocus();
    QTest::mouseClick(pair->DownButton(), Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(pair->FocusedButton(), pair->DownButton());

    // The focus control has the focus already: the pair takes it.
    QTest::mouseClick(pair->UpButton(), Qt::LeftButton);
    EXPECT_TRUE(pair->hasFocus());
    EXPECT_EQ(pair->FocusedButton(), pair->UpButton());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

    // A right press does neither.
    ok->setFocus();
    // Only the left button moves the focus or the focused half, so both stay as they were.
    QTest::mousePress(pair->DownButton(), Qt::RightButton);
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_EQ(pair->FocusedButton(), pair->UpButton());
}

TEST_F(SpinButtonPair, KeysClickTheHalves)
{
    pair->setFocus();
    // Space clicks the focused half, which is the up half at first. The arrow keys both choose a
    // half and click it, so each of these first four keys adds one event.
    QTest::keyClick(pair, Qt::Key_Space);
    QTest::keyClick(pair, Qt::Key_Down);
    EXPECT_EQ(pair->FocusedButton(), pair->DownButton());
    QTest::keyClick(pair, Qt::Key_Space);
    QTest::keyClick(pair, Qt::Key_Up);
    // Return clicks neither half. It is passed on by a posted message and reaches the default
    // button only when that is delivered below.
    QTest::keyClick(pair, Qt::Key_Return);
    EXPECT_EQ(events, (std::vector<std::string>{"up", "down", "down", "up"}));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(events.back(), "default button");
}

TEST_F(SpinButtonPair, WithoutTabStopTheFocusedHalfStays)
{
    pair->SetTabStop(false);
    QTest::mouseClick(pair->DownButton(), Qt::LeftButton);
    // The key still clicks the down half, but the focused half remains the up one.
    QTest::keyClick(pair, Qt::Key_Down);
    EXPECT_EQ(pair->FocusedButton(), pair->UpButton());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "down"}));
}

TEST_F(SpinButtonPair, TheFocusControlIsForgottenWhenItGoes)
{
    auto *doomed = new QLineEdit(&dialog);
    pair->SetFocusControl(doomed);
    // Deleting the control takes it out of the dialog's children, so it is not deleted twice. The
    // pair must drop its pointer too, or the next press would use a dead object.
    delete doomed;
    EXPECT_EQ(pair->FocusControl(), nullptr);
    QTest::mouseClick(pair->UpButton(), Qt::LeftButton);
    EXPECT_TRUE(pair->hasFocus());
}

TEST_F(SpinButtonPair, GlyphsCanBeReplacedAndRestored)
{
    // Kept as a copy before the glyph is replaced, to compare with after the reset.
    const QPixmap defaultUp = pair->UpGlyph();
    EXPECT_FALSE(defaultUp.isNull());
    QPixmap strip(30, 10);
    strip.fill(Qt::red);
    pair->SetUpGlyph(strip);
    // Splits the strip into three glyphs of 30 / 3 = 10 pixels each. UpGlyph still returns the
    // whole strip, so its width remains 30.
    pair->SetUpNumGlyphs(3);
    EXPECT_EQ(pair->UpGlyph().width(), 30);
    EXPECT_EQ(pair->UpNumGlyphs(), 3);
    const QImage shown = pair->UpButton()->grab().toImage();
    const QPoint centre = pair->UpButton()->rect().center();
    EXPECT_EQ(shown.pixel(centre), qRgb(255, 0, 0));

    // A null pixmap brings back the default picture and also sets the count from 3 back to 1. The
    // pictures are compared as images because QPixmap has no comparison of its own.
    pair->SetUpGlyph(QPixmap());
    EXPECT_EQ(pair->UpGlyph().toImage(), defaultUp.toImage());
    EXPECT_EQ(pair->UpNumGlyphs(), 1);
    EXPECT_EQ(pair->DownNumGlyphs(), 1);
}

TEST_F(SpinButtonPair, Rendered)
{
    pair->resize(20, 40);
    pair->setFocus();
    QTest::keyClick(pair, Qt::Key_Down);
    const QImage image = pair->grab().toImage();
    ASSERT_TRUE(SaveRendering(image, "spin-button"));
    // The dotted focus frame runs 3 pixels inside the focused half only.
    const auto darkOnLine = [&](const QRect &half) {
        int n = 0;
        for (int x = half.left() + 3; x < half.right() - 3; ++x)
            n += qGray(image.pixel(x, half.top() + 3)) < 100 ? 1 : 0;
        return n;
    };
    EXPECT_GE(darkOnLine(pair->DownButton()->geometry()), 4);
    EXPECT_EQ(darkOnLine(pair->UpButton()->geometry()), 0);
}
