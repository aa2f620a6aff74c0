/*
 * Draws and drives the spin edit and its button pair. A press on a half first goes to the pair's
 * ButtonPressed, which settles the focus; the click that follows runs OnUpClick or OnDownClick,
 * which the edit has tied to its own UpClick and DownClick. Those, like the arrow keys, end in
 * Step, which asks the model for the next value and writes it back as text. The text is the only
 * store of the value, so each reading parses it again. Typed keys are turned into single-byte
 * characters and checked before QLineEdit sees them.
 */
#include "foundation/OxSpinView.h"

#include "platform/Win1252.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <memory>
#include <optional>

namespace {

// The default arrow glyphs: a small black triangle pointing up or down.
QPixmap arrowGlyph(bool up)
{
    // Row 0 of the up arrow has one pixel at x = 3, and row 3 fills x = 0 to 6; the down arrow
    // takes the rows in reverse.
    QImage image(7, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int row = 0; row < 4; ++row) {
        const int half = up ? row : 3 - row;
        for (int x = 3 - half; x <= 3 + half; ++x)
            image.setPixel(x, row, qRgb(0, 0, 0));
    }
    return QPixmap::fromImage(image);
}

// Enter as a key pressed in `target`, for it (or the first of its parents that wants it) to act on, as a form
// does with its default button.
void postReturnKey(QWidget *target)
{
    // Posted, not sent, so the current key handler finishes first. The event must come from the
    // heap because Qt's queue deletes it.
    if (target)
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
}

bool isReturn(const QKeyEvent &e)
{
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

// The character a key types in engine text, with control characters where the keyboard makes them (Ctrl with a
// letter, Backspace, Enter, Escape); -1 for a character engine text cannot hold; nothing for a key that types
// none.
std::optional<int> typedChar(const QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (isReturn(e))
        return '\r';
    // Ctrl+Backspace gives 0x7F, which is not below 32, so the character check refuses it while
    // plain Backspace passes.
    if (e.key() == Qt::Key_Backspace)
        return (mods & Qt::ControlModifier) ? 0x7F : '\b';
    if (e.key() == Qt::Key_Escape)
        return 0x1B;
    if (mods & Qt::ControlModifier) {
        // Ctrl+A gives 1 and Ctrl+Z gives 26, all control characters that the check lets through
        // to QLineEdit's own shortcuts.
        if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
            return e.key() - Qt::Key_A + 1;
        return std::nullopt;
    }
    const QString text = e.text();
    // Delete and Tab can carry a text of their own; they are left out here so that they count as
    // keys and not as typed characters.
    if (text.isEmpty() || e.key() == Qt::Key_Delete || e.key() == Qt::Key_Tab)
        return std::nullopt;
    return plat::unicodeToCp1252(text.toUcs4().value(0));
}

char decimalSeparator()
{
    const int ch = plat::unicodeToCp1252(QLocale().decimalPoint().toUcs4().value(0));
    // A decimal point without a positive code in the engine's character set falls back to the dot.
    return ch > 0 ? static_cast<char>(ch) : '.';
}

} // namespace

// ---- TOxSpinSpeedButton ----------------------------------------------------------------------------------------

TOxSpinSpeedButton::TOxSpinSpeedButton(TOxSpinButton *owner, bool up)
    : QAbstractButton(owner), owner_(owner), up_(up), glyph_(arrowGlyph(up))
{
    // The halves never hold the focus themselves; the pair or its focus control does, which is why
    // painting asks the owner.
    setFocusPolicy(Qt::NoFocus);
}

void TOxSpinSpeedButton::SetGlyph(const QPixmap &Value)
{
    // The default arrow is a single picture, so the count goes back to 1 with it. Another image
    // keeps the count already set.
    if (Value.isNull()) {
        glyph_ = arrowGlyph(up_);
        numGlyphs_ = 1;
    } else {
        glyph_ = Value;
    }
    update();
}

void TOxSpinSpeedButton::SetNumGlyphs(int Value)
{
    // GlyphPicture divides by this count, so it must not fall below 1.
    numGlyphs_ = std::max(1, Value);
    update();
}

QPixmap TOxSpinSpeedButton::GlyphPicture() const
{
    // A 21 pixel wide image with three pictures gives 7 each: disabled starts at x = 7, pressed at
    // x = 14. Disabled is tested first, and a state without a picture of its own uses the first.
    const int width = glyph_.width() / numGlyphs_;
    int picture = 0;
    if (!isEnabled() && numGlyphs_ > 1)
        picture = 1;
    else if (isDown() && numGlyphs_ > 2)
        picture = 2;
    QPixmap picturePixmap = glyph_.copy(picture * width, 0, width, glyph_.height());
    // With one picture only, the style makes the greyed look from the normal glyph.
    if (!isEnabled() && numGlyphs_ == 1) {
        QStyleOption option;
        option.initFrom(this);
        picturePixmap = style()->generatedIconPixmap(QIcon::Disabled, picturePixmap, &option);
    }
    return picturePixmap;
}

void TOxSpinSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool down = isDown();
    const QBrush face = palette().button();
    qDrawWinButton(&painter, rect(), palette(), down, &face);
    const QPixmap picture = GlyphPicture();
    const int shift = down ? 1 : 0;
    painter.drawPixmap((width() - picture.width()) / 2 + shift, (height() - picture.height()) / 2 + shift, picture);
    if (owner_->hasFocus() && owner_->FocusedButton() == this) {
        // Dotted, as the classic focus frame; styles that show focus only after keyboard use would hide it here.
        QPen dots(palette().color(QPalette::ButtonText), 1, Qt::CustomDashLine);
        dots.setDashPattern({1, 1});
        painter.setPen(dots);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so -4 leaves
        // the same margin of 3 as on the left and top.
        painter.drawRect(rect().adjusted(3, 3, -4, -4).translated(shift, shift));
    }
}

void TOxSpinSpeedButton::mousePressEvent(QMouseEvent *event)
{
    // Runs before the base class handles the press, so the focus is settled by the time the half
    // goes down and later clicks.
    if (event->button() == Qt::LeftButton)
        owner_->ButtonPressed(this);
    QAbstractButton::mousePressEvent(event);
}

// ---- TOxSpinButton ---------------------------------------------------------------------------------------------

TOxSpinButton::TOxSpinButton(QWidget *parent)
    : QWidget(parent), up_(new TOxSpinSpeedButton(this, true)), down_(new TOxSpinSpeedButton(this, false)),
      focused_(up_)
{
    // The two halves cover the whole widget, so its background need not be cleared before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(SpinButtonMinWidth);
    // The handler is looked up at each click, so it can be set or replaced after construction, or
    // left empty.
    connect(up_, &QAbstractButton::clicked, this, [this] {
        if (OnUpClick)
            OnUpClick(this);
    });
    connect(down_, &QAbstractButton::clicked, this, [this] {
        if (OnDownClick)
            OnDownClick(this);
    });
    resize(20, 25);
}

bool TOxSpinButton::CanTakeFocus() const
{
    return TabStop() && isEnabled() && isVisible();
}

void TOxSpinButton::SetFocusedButton(TOxSpinSpeedButton *Button)
{
    // A pair that cannot take the focus shows no focus frame, so its focused half stays as it was.
    if (Button == focused_ || !CanTakeFocus())
        return;
    TOxSpinSpeedButton *previous = focused_;
    focused_ = Button;
    previous->update();
    focused_->update();
}

void TOxSpinButton::ButtonPressed(TOxSpinSpeedButton *Button)
{
    SetFocusedButton(Button);
    QWidget *target = focusControl_;
    // The focus control comes first, provided it can be tabbed to, is usable and lacks the focus.
    // Otherwise the pair takes the focus itself, but only with TabStop on; in the spin edit it
    // starts off, so the edit keeps the focus while its buttons are pressed.
    if (target && (target->focusPolicy() & Qt::TabFocus) && target->isEnabled() && target->isVisible() &&
        !target->hasFocus())
        target->setFocus(Qt::MouseFocusReason);
    else if (CanTakeFocus() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TOxSpinButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto [upRect, downRect] = SpinButtonHalves(width(), height());
    up_->setGeometry(upRect);
    down_->setGeometry(downRect);
}

void TOxSpinButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    // Enter does not click a half; it is handed to the window.
    case Qt::Key_Enter: postReturnKey(window()); break;
    case Qt::Key_Space: focused_->click(); break;
    case Qt::Key_Up:
        // The half is made the focused one before its click, so a handler that asks for
        // FocusedButton already sees it.
        SetFocusedButton(up_);
        up_->click();
        break;
    case Qt::Key_Down:
        SetFocusedButton(down_);
        down_->click();
        break;
    // Returns without accepting, leaving the base class to decide whether the key goes on to the
    // parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TOxSpinButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Only the focused half draws the frame, so it alone needs repainting.
    focused_->update();
}

void TOxSpinButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    focused_->update();
}

// ---- TOxSpinEdit -----------------------------------------------------------------------------------------------

TOxSpinEdit::TOxSpinEdit(QWidget *parent) : QLineEdit(parent), button_(new TOxSpinButton(this))
{
    // The width set here lasts: FitHeightAndButton reads it back and changes only the button's
    // place and height.
    button_->resize(15, 17);
    button_->SetFocusControl(this);
    button_->setCursor(Qt::ArrowCursor);
    button_->OnUpClick = [this](QObject *) { UpClick(); };
    button_->OnDownClick = [this](QObject *) { DownClick(); };
    // Text dropped in would bypass the character check, and the edit of the design takes no drops.
    setAcceptDrops(false);
    setText("0");
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    FitHeightAndButton();
}

TOxSpinEditModel TOxSpinEdit::Rules() const
{
    // The read-only state lives in QLineEdit and not in model_, so a decision that depends on it
    // must use this copy.
    TOxSpinEditModel rules = model_;
    rules.ReadOnly = isReadOnly();
    return rules;
}

int TOxSpinEdit::Value() const
{
    // Not clamped: with a maximum of 100, a typed 500 reads as 500 until the field is left or
    // stepped.
    return model_.ValueOf(plat::fromQString(text(), '?'));
}

void TOxSpinEdit::SetValue(int Value)
{
    setText(plat::toQString(model_.TextOf(Value)));
}

void TOxSpinEdit::SetCtl3D(bool Value)
{
    // The frame decides both the button's offset and its height, so the layout is done again.
    setFrame(Value);
    FitHeightAndButton();
}

bool TOxSpinEdit::IsValidChar(unsigned char Ch) const
{
    return model_.IsValidChar(Ch, decimalSeparator());
}

void TOxSpinEdit::Step(int Direction)
{
    // A step beyond a limit is no failure: at a maximum of 100, 100 up stays 100 without a beep.
    // Only a read-only field gives nothing. OnBtnClick follows in both cases.
    if (const std::optional<int> next = Rules().Step(Value(), Direction))
        SetValue(*next);
    else
        MessageBeep();
    if (OnBtnClick)
        OnBtnClick(this);
}

void TOxSpinEdit::UpClick()
{
    Step(+1);
}

void TOxSpinEdit::DownClick()
{
    Step(-1);
}

void TOxSpinEdit::MessageBeep()
{
    QApplication::beep();
}

void TOxSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Goes through the virtual methods, so an override covers the keys and the buttons alike.
        event->key() == Qt::Key_Up ? UpClick() : DownClick();
        event->accept();
        return;
    }
    // Must come before the character check: Ctrl+V would count as control character 22, pass it
    // and paste into a closed editor.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        if (Rules().ClipboardEdits())
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    // The Delete key types no character, so the character check alone would let it empty a closed editor.
    if (event->key() == Qt::Key_Delete && !model_.EditorEnabled) {
        event->accept();
        return;
    }
    const std::optional<int> ch = typedChar(*event);
    // Keys that type nothing, such as Home or Left, go straight to QLineEdit.
    if (!ch) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The -1 of a character outside the engine's set is tested before the cast, which would turn
    // it into 255.
    if (*ch < 0 || !IsValidChar(static_cast<unsigned char>(*ch))) {
        MessageBeep();
        event->accept();
        return;
    }
    if (*ch == '\r') {
        // QLineEdit never sees Enter, so its returnPressed signal is not sent; OnReturn takes that
        // place and runs before the parent gets the posted key.
        if (OnReturn)
            OnReturn(this);
        postReturnKey(parentWidget());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TOxSpinEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A mouse button held down means a click brought the focus; selecting everything then would
    // spoil the cursor position it chose.
    if (AutoSelect && QGuiApplication::mouseButtons() == Qt::NoButton)
        selectAll();
}

void TOxSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu takes the focus for a moment without the field being left.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // Typing is not held to the limits, so they are applied on leaving: with a maximum of 100, 500
    // becomes 100. A value within them keeps its text as typed, such as "007".
    const int value = Value();
    if (CheckValue(value) != value)
        SetValue(value);
}

void TOxSpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // Growing the field in FitHeightAndButton can lead back here; it stops there because the new
    // height is then enough.
    FitHeightAndButton();
}

void TOxSpinEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // The least height comes from font metrics, and a new font or style can change them.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitHeightAndButton();
}

void TOxSpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The caller owns the menu Qt creates; exec waits until it closes, so it can be deleted on
    // return.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!Rules().ClipboardEdits())
        for (QAction *action : menu->actions())
            if (action->objectName() == "edit-cut" || action->objectName() == "edit-paste")
                action->setEnabled(false);
    menu->exec(event->globalPos());
}

void TOxSpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection on this window system.
    if (event->button() == Qt::MiddleButton && !Rules().ClipboardEdits()) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TOxSpinEdit::FitHeightAndButton()
{
    const int minHeight = SpinEditMinHeight(fontMetrics().height(), QFontMetrics(QApplication::font()).height());
    if (height() < minHeight)
        resize(width(), minHeight);
    // Moves the client coordinates past a frame of 2 pixels: in a 100 by 21 field with a 15 wide
    // button, x = 81 becomes 83, leaving 2 pixels free on the right.
    const int client = Ctl3D() ? 2 : 0;
    button_->setGeometry(SpinEditButtonRect(width(), height(), button_->width(), Ctl3D()).translated(client, client));
    setTextMargins(0, 0, SpinEditTextRightMargin(button_->width()), 0);
}
