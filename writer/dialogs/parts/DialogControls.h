// Small builders the table, style and multimedia windows share: the OK and Cancel row, a row of radio buttons in a
// group, a spin box with its range, a colour swatch painted from an engine colour (red + green * 256 + blue *
// 65536), the place kept under the program's "forms" key and F1 asking for the help on dialogs.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QDialog;
class QPushButton;
class QSpinBox;
class QWidget;

namespace dialogbits {

// "&Ok" (the default button) and "&Cancel" at the right of a new row of Layout; the caller connects them.
void OkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel);
// One radio button per item, numbered from 0 in the group.
QButtonGroup *RadioGroup(QWidget *parent, QBoxLayout *layout, std::initializer_list<const char *> items);
// A group over a form's buttons, numbered from 0 in the order given.
QButtonGroup *NumberedGroup(QWidget *parent, std::initializer_list<QAbstractButton *> buttons);
QSpinBox *SpinBox(QWidget *parent, int low, int high, int value = 0);
QPushButton *SwatchButton(QWidget *parent);
void PaintSwatch(QPushButton *swatch, std::uint32_t colour);

// The dialog's place kept under FormName (position only: the dialog keeps its own size).
void KeepPlace(QDialog *dialog, const char *formName, bool positionOnly);

// F1 anywhere in a dialog (a key its controls leave alone reaches the dialog) runs Help, the program's help on
// dialogs (a dialog opened from another without its own Help asks its owner's); without one the key does nothing. Owned
// by the dialog; the program fills Help before running it.
class TDialogHelpKey : public QObject {
    Q_OBJECT
public:
    explicit TDialogHelpKey(QDialog *dialog);
    std::function<void()> Help;
    // The dialog's key, nil when it has none.
    static TDialogHelpKey *Of(const QDialog &dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace dialogbits
