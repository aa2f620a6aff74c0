/*
 * Watches one form's show and hide events through an event filter, restoring the stored place at
 * the first show and storing the current one at later hides. The keeper is a child of the form,
 * which therefore deletes it.
 */
#include "foundation/uFormPlaceKeeper.h"

#include "foundation/uFormPlace.h"

#include <QEvent>
#include <QWidget>

TFormPlaceKeeper::TFormPlaceKeeper(QWidget &form, std::string formName)
    : QObject(&form), form_(form), name_(std::move(formName))
{
    // Of finds the keeper by this name, so the two strings must stay equal.
    setObjectName("FormPlaceKeeper");
    form.installEventFilter(this);
}

TFormPlaceKeeper *TFormPlaceKeeper::Of(const QWidget &form)
{
    return form.findChild<TFormPlaceKeeper *>("FormPlaceKeeper", Qt::FindDirectChildrenOnly);
}

bool TFormPlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &form_) {
        if (event->type() == QEvent::Show && !placed_) {
            // Set even when no place is stored: later shows leave the form where it is, and hiding
            // may now write.
            placed_ = true;
            if (const auto place = ReadFormPlace(name_)) {
                if (PositionOnly)
                    form_.setGeometry(QRect(place->topLeft(), form_.size()));
                else
                    form_.setGeometry(*place);
            }
        } else if (event->type() == QEvent::Hide && Keep && placed_) {
            WriteFormPlace(name_, form_.geometry());
        }
    }
    return QObject::eventFilter(watched, event);
}
