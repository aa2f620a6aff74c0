/*
 * Handles the widgets of option pages: panels, check box handlers, centring, typed text and dialog
 * buttons. Text passes between a box and its stored bytes by one of two conversions, chosen by a
 * property that SetLocalNameBox sets and that BoxText and ControlText both consult. A box must
 * therefore be marked before its text is filled in or read.
 */
#include "camera/profiles/FormUtilsView.h"

#include "camera/profiles/FormUtils.h"
#include "camera/profiles/ProfileText.h"
#include "platform/Prompter.h"
#include "platform/TypedText.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace cam {

namespace {

// The attached handler lives in a child object of the box: deleting it takes the connection with it.
constexpr char kHandlerName[] = "camCheckBoxClickHandler";

// Walks the widget tree depth first, so check boxes inside nested panels are found too, but the
// container itself is not visited. Children that are no widgets, such as layouts, are passed over.
template <typename Visit> void ForEachCheckBox(QWidget *container, const Visit &visit)
{
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w)
            continue;
        if (!w->children().isEmpty())
            ForEachCheckBox(w, visit);
        if (auto *box = qobject_cast<QCheckBox *>(w))
            visit(box);
    }
}

} // namespace

void ShowTabPanel(QFrame *panel)
{
    panel->setFrameStyle(QFrame::NoFrame);
    if (QWidget *parent = panel->parentWidget())
        panel->setGeometry(parent->contentsRect());
    // Sibling panels can fill the same rectangle, so the panel has to be raised above them to be
    // seen.
    panel->raise();
    panel->show();
}

void DetachCheckBoxClicks(QWidget *container)
{
    ForEachCheckBox(container, [](QCheckBox *box) {
        for (QObject *o : box->children())
            if (o->objectName() == QLatin1String(kHandlerName))
                delete o;
    });
}

void AttachCheckBoxClicks(QWidget *container, const std::function<void(QCheckBox *)> &handler)
{
    // Detaching first lets a second call replace the earlier handler instead of running both on
    // one click.
    DetachCheckBoxClicks(container);
    ForEachCheckBox(container, [&handler](QCheckBox *box) {
        auto *context = new QObject(box);
        context->setObjectName(QLatin1String(kHandlerName));
        // The handler is captured by value because the connection outlives this call. The toggled
        // signal also fires when code changes the box's state, not just when the user clicks it.
        QObject::connect(box, &QCheckBox::toggled, context, [box, handler](bool) { handler(box); });
    });
}

void CenterInScrollBox(QScrollArea *box, QWidget *control)
{
    box->horizontalScrollBar()->setValue(0);
    box->verticalScrollBar()->setValue(0);
    const QSize client = box->viewport()->size();
    // In a 400 by 300 viewport a 200 by 500 control lands at left 100, top 0. The inner widget
    // then becomes 400 by 500, which leaves the excess height to scroll.
    const TPlace place = CenteredPlace(client.width(), client.height(), control->width(), control->height());
    control->setGeometry(place.Left, place.Top, control->width(), control->height());
    if (QWidget *inner = box->widget())
        inner->resize(std::max(client.width(), place.Left + control->width()),
                      std::max(client.height(), place.Top + control->height()));
}

void SetLocalNameBox(QWidget *edit)
{
    edit->setProperty("localName", true);
}

bool IsLocalNameBox(const QWidget *edit)
{
    return edit->property("localName").toBool();
}

QString BoxText(const QWidget *edit, std::string_view kept)
{
    return IsLocalNameBox(edit) ? LocalNameText(kept) : ProfileText(kept);
}

// The box must be a QPlainTextEdit or a QLineEdit; any other widget fails both casts and reaches
// Watch as a null pointer.
plat::TypedText *WatchTypedText(QWidget *box)
{
    const auto codePage = [] { return ProfileCodec().CodePage(); };
    const auto refused = [](const QString &lacking) { ShowLettersRefused(lacking, "They were not typed."); };
    if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
        return plat::TypedText::Watch(memo, codePage, refused);
    return plat::TypedText::Watch(qobject_cast<QLineEdit *>(box), codePage, refused);
}

void KeepTypedText(QLineEdit *edit, std::function<void(const std::string &kept)> store)
{
    // With edit as the context object, store is no longer called once the box is destroyed.
    QObject::connect(WatchTypedText(edit), &plat::TypedText::Held, edit, std::move(store));
}

plat::CodePageText ControlText(QWidget *control)
{
    QString text = plat::boxText(control);
    // Text from a multi-line box gets CR LF line ends before it is encoded, so "a\nb" becomes
    // "a\r\nb"; a QLineEdit holds a single line and is left as it is.
    if (!qobject_cast<QLineEdit *>(control))
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (IsLocalNameBox(control))
        return {LocalName(text), {}};
    return ProfileBytes(text);
}

// The OK button is returned and the Cancel button is handed out through cancel, which is written
// unconditionally and so must not be null.
QPushButton *AddOkCancelButtons(QDialog *dialog, QBoxLayout *layout, QPushButton **cancel)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    *cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return ok;
}

} // namespace cam
