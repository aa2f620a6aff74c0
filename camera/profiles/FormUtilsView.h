// What the camera line's option pages do to their widgets while they are filled and shown: the panel of a tab
// made to fill its parent, check-box handlers taken off and put back (so filling a page raises no clicks), a
// picture centred in its scroll box, and the text of an edit or a memo.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFrame;
class QPushButton;
class QScrollArea;
class QWidget;

namespace cam {

void ShowTabPanel(QFrame *panel);

// Every check box below the container (group boxes and other containers visited first, in child order) loses
// the handler AttachCheckBoxClicks gave it; radio buttons and other controls keep theirs.
void DetachCheckBoxClicks(QWidget *container);
// The handler runs when a box's state changes, whoever changed it.
void AttachCheckBoxClicks(QWidget *container, const std::function<void(QCheckBox *)> &handler);

// The control is a child of the box's widget: both scroll bars go back to 0 and the control is centred in the
// visible area in each dimension it fits, else put at 0; its size stays.
void CenterInScrollBox(QScrollArea *box, QWidget *control);

// An edit's text; for a memo its lines joined with CR LF. Engine text (Windows-1252).
std::string ControlText(QWidget *control);

// "OK" (the default button, accepting) and "Cancel" (rejecting) at the end of a dialog's layout; returns OK.
QPushButton *AddOkCancelButtons(QDialog *dialog, QBoxLayout *layout, QPushButton **cancel);

} // namespace cam
