/*
 * Builds, paints and fills small widgets for dialogs with a search field and a list. Enter in the
 * field can be served in two ways: searchOnEnter catches the key before the field sees it, while
 * okOrSearch lets the OK button decide by where the focus is. List rows carry their item's id
 * under Qt::UserRole, so a choice can be traced back without relying on its caption.
 */
#include "writer/dialogs/parts/PagesViewKit.h"

#include "platform/CodePages.h"
#include "platform/Win1252.h"

#include <QBoxLayout>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace pagesview {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

void buttonRow(QBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel, QWidget *parent, const char *cancelText)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(text("&Ok"), parent);
    cancel = new QPushButton(text(cancelText), parent);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

QToolButton *toolButton(const char *caption, const char *hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text(caption));
    b->setToolTip(text(hint));
    b->setAutoRaise(true);
    return b;
}

void paintSwatch(QPushButton *button, std::uint32_t color)
{
    // The lowest byte is red: 0x0080FF gives red 255, green 128, blue 0, written as "#ff8000".
    const QColor c(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                   static_cast<int>((color >> 16) & 0xFF));
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

namespace {

class EnterSearches : public QObject {
public:
    EnterSearches(QLineEdit *field, std::function<void()> search) : QObject(field), search_(std::move(search)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                search_();
                // Consuming the key keeps Enter from travelling on to the dialog, where it would
                // press the default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> search_;
};

} // namespace

void searchOnEnter(QLineEdit *field, std::function<void()> search)
{
    // The field is the filter's parent and deletes it, so nobody has to keep the pointer.
    field->installEventFilter(new EnterSearches(field, std::move(search)));
}

void okOrSearch(QPushButton *ok, QLineEdit *field, std::function<void()> search, std::function<void()> accept)
{
    // Enter pressed in the field clicks the default button without moving the focus, so it
    // searches; a mouse click normally moves the focus to the button first and so accepts. The
    // field is held as a bare pointer and must still exist whenever the button is clicked.
    QObject::connect(ok, &QPushButton::clicked, ok, [field, search = std::move(search), accept = std::move(accept)] {
        if (field->hasFocus())
            search();
        else
            accept();
    });
}

void fill(QListWidget *list, const std::vector<TVekListItem> &items, int selected)
{
    fill(list, items, selected, plat::TextCodec(plat::kWesternCodePage));
}

void fill(QListWidget *list, const std::vector<TVekListItem> &items, int selected, const plat::TextCodec &codec)
{
    // Keeps clear and setCurrentRow from emitting the list's selection signals; a caller that
    // reacts to the selection must handle the initial one itself.
    const QSignalBlocker block(list);
    list->clear();
    for (const TVekListItem &item : items) {
        // Passing the list as parent appends the row and gives the list ownership of it.
        auto *row = new QListWidgetItem(codec.Decode(item.Caption), list);
        row->setData(Qt::UserRole, item.Id);
    }
    // An index outside the rows, such as -1 or 0 in an empty list, selects nothing.
    if (selected >= 0 && selected < list->count())
        list->setCurrentRow(selected);
}

} // namespace pagesview
