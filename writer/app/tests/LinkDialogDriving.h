// Working the real link dialog as an author does, with the mouse: a row of one of its lists clicked, a tab
// clicked, and the dialog worked once a click (a menu item, a button) has opened it modally.
#pragma once

#include "writer/dialogs/links/LinkDialogView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace linkdialog_driving {

// Clicks with the mouse the row named Name of a list, in whichever view shows the list (itself, or the icon view
// over its items) once one does; False when there is no such row or no view shows.
inline bool ClickRow(QTreeWidget *list, const std::string &name)
{
    int row = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toStdString() == name)
            row = i;
    if (row < 0)
        return false;
    QAbstractItemView *view = nullptr;
    // A panel moved onto the tab just chosen shows once the events queued by the move are handled.
    const bool shown = QTest::qWaitFor(
        [&] {
            view = list->isVisible() ? list : nullptr;
            for (QListView *icons : list->window()->findChildren<QListView *>())
                if (icons->model() == list->model() && icons->isVisible())
                    view = icons;
            return view != nullptr;
        },
        2000);
    if (!shown)
        return false;
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

inline void ClickTab(TFCollega &dialog, collega::Tab tab)
{
    QTabBar *bar = dialog.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dialog.PageControl1->indexOf(dialog.PageOf(tab))).center());
}

// Runs Open, which opens the link dialog modally; once the dialog runs, Drive works it, and a dialog Drive left
// open is cancelled. False when no link dialog came; another modal dialog that came in its place is cancelled.
inline bool WithLinkDialog(const std::function<void()> &open, const std::function<void(TFCollega &)> &drive)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<TFCollega *>(modal);
        if (auto *other = qobject_cast<QDialog *>(modal); other && !dialog) {
            other->reject();
            return;
        }
        if (!dialog || seen)
            return;
        seen = true;
        poll.stop();
        drive(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start(10);
    open();
    return seen;
}

} // namespace linkdialog_driving
