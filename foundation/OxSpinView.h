// The spin edit on screen: an integer edit field with a pair of up and down buttons inside its right edge, and the
// button pair itself, which can also stand alone beside any control it hands the focus to.
#pragma once

#include "foundation/OxSpin.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include <functional>

class TOxSpinButton;

// One half of the button pair: a raised face with its glyph, sunk while pressed; it clicks when let go over it.
class TOxSpinSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    TOxSpinSpeedButton(TOxSpinButton *owner, bool up);

    // The glyph image holds NumGlyphs pictures side by side: normal, disabled, pressed.
    QPixmap Glyph() const { return glyph_; }
    int NumGlyphs() const { return numGlyphs_; }
    // A null image restores the default arrow with one picture.
    void SetGlyph(const QPixmap &Value);
    void SetNumGlyphs(int Value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap GlyphPicture() const;

    TOxSpinButton *owner_;
    bool up_;
    QPixmap glyph_;
    int numGlyphs_ = 1;
};

class TOxSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TOxSpinButton(QWidget *parent = nullptr);

    std::function<void(QObject *Sender)> OnUpClick;
    std::function<void(QObject *Sender)> OnDownClick;

    TOxSpinSpeedButton *UpButton() const { return up_; }
    TOxSpinSpeedButton *DownButton() const { return down_; }
    // The half that Space clicks and that shows the focus.
    TOxSpinSpeedButton *FocusedButton() const { return focused_; }
    // Gets the focus when a half is pressed; forgotten when it is destroyed.
    QWidget *FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget *Value) { focusControl_ = Value; }
    bool TabStop() const { return (focusPolicy() & Qt::TabFocus) != 0; }
    // Tab focus only: a click gives the focus as ButtonPressed decides, not as the window system would.
    void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus); }

    QPixmap UpGlyph() const { return up_->Glyph(); }
    void SetUpGlyph(const QPixmap &Value) { up_->SetGlyph(Value); }
    QPixmap DownGlyph() const { return down_->Glyph(); }
    void SetDownGlyph(const QPixmap &Value) { down_->SetGlyph(Value); }
    int UpNumGlyphs() const { return up_->NumGlyphs(); }
    void SetUpNumGlyphs(int Value) { up_->SetNumGlyphs(Value); }
    int DownNumGlyphs() const { return down_->NumGlyphs(); }
    void SetDownNumGlyphs(int Value) { down_->SetNumGlyphs(Value); }

    // A left press on a half: it becomes the focused half, and the focus goes where it belongs.
    void ButtonPressed(TOxSpinSpeedButton *Button);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void SetFocusedButton(TOxSpinSpeedButton *Button);
    bool CanTakeFocus() const;

    TOxSpinSpeedButton *up_;
    TOxSpinSpeedButton *down_;
    TOxSpinSpeedButton *focused_;
    QPointer<QWidget> focusControl_;
};

class TOxSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TOxSpinEdit(QWidget *parent = nullptr);

    std::function<void(QObject *Sender)> OnBtnClick;
    std::function<void(QObject *Sender)> OnReturn;
    // Every change of the text, typed or set.
    std::function<void(QObject *Sender)> OnChange;

    int Value() const;
    void SetValue(int Value);
    int MinValue() const { return model_.MinValue; }
    void SetMinValue(int Value) { model_.MinValue = Value; }
    int MaxValue() const { return model_.MaxValue; }
    void SetMaxValue(int Value) { model_.MaxValue = Value; }
    int Increment() const { return model_.Increment; }
    void SetIncrement(int Value) { model_.Increment = Value; }
    bool EditorEnabled() const { return model_.EditorEnabled; }
    void SetEditorEnabled(bool Value) { model_.EditorEnabled = Value; }
    // Entering the field by keyboard selects its whole text.
    bool AutoSelect = true;
    bool Ctl3D() const { return hasFrame(); }
    void SetCtl3D(bool Value);
    int CheckValue(int Value) const { return model_.CheckValue(Value); }
    TOxSpinButton *Button() const { return button_; }

    virtual bool IsValidChar(unsigned char Ch) const;
    virtual void UpClick();
    virtual void DownClick();

protected:
    virtual void MessageBeep();

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The rules with the edit's read-only state as it is now.
    TOxSpinEditModel Rules() const;
    void Step(int Direction);
    // Grows a field too low for its font, else puts the button inside its right edge.
    void FitHeightAndButton();

    TOxSpinEditModel model_;
    TOxSpinButton *button_;
};
