// What the camera line's option pages do to their widgets while they are filled and shown: the panel of a tab
// made to fill its parent, check-box handlers taken off and put back (so filling a page raises no clicks), a
// picture centred in its scroll box, and the text of an edit or a memo.
#pragma once

#include "camera/profiles/ProfileText.h"
#include "platform/CodePages.h"

#include <QPointer>
#include <functional>
#include <string>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace plat {
class TypedText;
}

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

// An edit's text as the profile keeps it (ProfileText.h); for a memo its lines joined with CR LF. A box marked as
// holding a name of this computer (a folder, a file) gives the name as the file system spells it; any other box
// its text in the profile's code page, or the letters the code page lacks and no bytes.
plat::CodePageText ControlText(QWidget *control);
void SetLocalNameBox(QWidget *edit);
bool IsLocalNameBox(const QWidget *edit);
// A kept text as a box shows it: the reverse of ControlText.
QString BoxText(const QWidget *edit, std::string_view kept);
// Keeps a line edit's text in the profile's code page as it is typed or pasted (the programs' watcher,
// platform/TypedText.h): every change the code page holds goes to Store as its kept form; an edit with a letter it
// lacks is taken back at once and the user is told ("... They were not typed.").
void KeepTypedText(QLineEdit *edit, std::function<void(const std::string &kept)> store);
// The same watcher on a line or a memo whose text the caller reads when it needs it.
plat::TypedText *WatchTypedText(QWidget *box);

// "OK" (the default button, accepting) and "Cancel" (rejecting) at the end of a dialog's layout; returns OK.
QPushButton *AddOkCancelButtons(QDialog *dialog, QBoxLayout *layout, QPushButton **cancel);

} // namespace cam
