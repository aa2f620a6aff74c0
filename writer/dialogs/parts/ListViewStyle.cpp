/*
 * Pairs a tree widget with an icon view and lets three buttons switch between them. Both views
 * work on one model and one selection model, so a choice made in either holds in the other, and a
 * double click on an icon is passed on to the tree. SetStyle and SetShown each store their half of
 * the state and end in apply, which works out from both halves which view is visible.
 */
#include "writer/dialogs/parts/ListViewStyle.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

TListViewStyle::TListViewStyle(QTreeWidget *list, QBoxLayout *buttons) : QObject(list), list_(list)
{
    QWidget *holder = list->parentWidget();
    Icons = new QListView(holder);
    Icons->setModel(list->model());
    // Must follow setModel, which gives the view a fresh selection model of its own and would undo
    // the sharing.
    Icons->setSelectionModel(list->selectionModel());
    Icons->setSelectionMode(list->selectionMode());
    Icons->setResizeMode(QListView::Adjust);
    Icons->setMovement(QListView::Static);
    Icons->setWrapping(true);
    Icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Icons->hide();
    if (auto *box = qobject_cast<QBoxLayout *>(holder ? holder->layout() : nullptr)) {
        const int at = box->indexOf(list);
        // The icon view takes over the list's stretch as well, so it fills the same share of the
        // layout when it stands in for the list.
        if (at >= 0)
            box->insertWidget(at + 1, Icons, box->stretch(at));
    }
    // Small buttons with the style's icons, named by their tool tips, so that the lists' panels stay narrow.
    const auto add = [buttons, holder](const char *caption, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(holder);
        b->setIcon(holder ? holder->style()->standardIcon(icon) : QIcon());
        b->setText(QString::fromLatin1(caption));
        b->setToolTip(QString::fromLatin1(caption));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        if (buttons)
            buttons->addWidget(b);
        return b;
    };
    BBig = add("Big icons", QStyle::SP_FileDialogContentsView);
    BSmall = add("Small icons", QStyle::SP_FileDialogListView);
    BList = add("List", QStyle::SP_FileDialogDetailedView);
    connect(BBig, &QToolButton::clicked, this, [this] { SetStyle(BigIcons); });
    connect(BSmall, &QToolButton::clicked, this, [this] { SetStyle(SmallIcons); });
    connect(BList, &QToolButton::clicked, this, [this] { SetStyle(List); });
    connect(Icons, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        // Made current first, since the signal below reports the list's current item.
        list_->setCurrentIndex(index);
        // The list opens a folder on Enter and tells its owner of a double click, as a double click on it does.
        QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        // sendEvent returns only after delivery, so the event can live on the stack and the key is
        // dealt with before the signal goes out.
        QCoreApplication::sendEvent(list_, &enter);
        emit list_->itemDoubleClicked(list_->currentItem(), 0);
    });
}

void TListViewStyle::SetStyle(Style style)
{
    style_ = style;
    if (style != List) {
        const bool big = style == BigIcons;
        Icons->setViewMode(big ? QListView::IconMode : QListView::ListMode);
        // List mode runs top to bottom by default; this makes small icons fill rows too.
        Icons->setFlow(QListView::LeftToRight);
        Icons->setIconSize(big ? QSize(32, 32) : QSize(16, 16));
        // An invalid QSize turns the grid off, so small icons are spaced by their own size.
        Icons->setGridSize(big ? QSize(96, 64) : QSize());
        Icons->setWordWrap(big);
    }
    apply();
}

void TListViewStyle::SetShown(bool shown)
{
    shown_ = shown;
    for (QToolButton *b : {BBig, BSmall, BList})
        b->setVisible(shown);
    apply();
}

void TListViewStyle::apply()
{
    // At most one of the two views is visible, and neither while shown_ is false.
    Icons->setVisible(shown_ && style_ != List);
    list_->setVisible(shown_ && style_ == List);
}
