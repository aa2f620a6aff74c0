/*
 * Builds the small widgets that dialogs share and gives F1 its help. The widgets are parented to
 * the dialog or widget passed in, so they go when it goes, and their signals are left unconnected.
 * The F1 filter is a named direct child of its dialog, so Of can find it from the dialog alone;
 * eventFilter uses that to climb from a dialog without Help to its owners.
 */
#include "writer/dialogs/parts/DialogControls.h"

#include "foundation/uFormPlaceKeeper.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

namespace dialogbits {

void OkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(QStringLiteral("&Ok"), dialog);
    cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

QButtonGroup *RadioGroup(QWidget *parent, QBoxLayout *layout, std::initializer_list<const char *> items)
{
    auto *group = new QButtonGroup(parent);
    int id = 0;
    for (const char *item : items) {
        auto *radio = new QRadioButton(QString::fromLatin1(item), parent);
        // The explicit id makes checkedId() the item's index in the list; left to itself the group
        // would hand out negative ids.
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return group;
}

QButtonGroup *NumberedGroup(QWidget *parent, std::initializer_list<QAbstractButton *> buttons)
{
    auto *group = new QButtonGroup(parent);
    int id = 0;
    for (QAbstractButton *button : buttons)
        group->addButton(button, id++);
    return group;
}

QSpinBox *SpinBox(QWidget *parent, int low, int high, int value)
{
    auto *s = new QSpinBox(parent);
    // The range goes first because setValue clamps to the range in force: a new spin box holds 0
    // to 99, so 500 set before a range up to 1000 would end as 99.
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QPushButton *SwatchButton(QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setFixedSize(36, 20);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void PaintSwatch(QPushButton *swatch, std::uint32_t colour)
{
    // Red is the lowest byte: 0xFF8040 gives rgb(64, 128, 255). Bits above the lowest 24 are
    // masked away.
    swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
                              .arg(colour & 0xFF)
                              .arg((colour >> 8) & 0xFF)
                              .arg((colour >> 16) & 0xFF));
}

void KeepPlace(QDialog *dialog, const char *formName, bool positionOnly)
{
    auto *keeper = new TFormPlaceKeeper(*dialog, formName);
    keeper->PositionOnly = positionOnly;
}

TDialogHelpKey::TDialogHelpKey(QDialog *dialog) : QObject(dialog)
{
    setObjectName(QStringLiteral("DialogHelpKey"));
    dialog->installEventFilter(this);
}

TDialogHelpKey *TDialogHelpKey::Of(const QDialog &dialog)
{
    // Direct children only: a dialog opened from this one can be its child, and a recursive search
    // could return that dialog's key instead.
    return dialog.findChild<TDialogHelpKey *>(QStringLiteral("DialogHelpKey"), Qt::FindDirectChildrenOnly);
}

bool TDialogHelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            // A dialog opened from another one asks for the help its owner was given.
            TDialogHelpKey *with = this;
            // The climb stops at the first key whose Help is filled; widgets that are no dialogs,
            // and dialogs without a key, are passed over.
            for (QWidget *w = static_cast<QWidget *>(parent())->parentWidget(); w && !with->Help; w = w->parentWidget())
                if (auto *owner = qobject_cast<QDialog *>(w))
                    if (TDialogHelpKey *k = Of(*owner))
                        with = k;
            if (with->Help)
                with->Help();
            // F1 is consumed even when no Help was found.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dialogbits
