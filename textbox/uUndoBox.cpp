/*
 * Runs a modal choice of how many undo steps to take. RunUndoHistoryBox fills a box, places it,
 * shows it and spins a local event loop until the box is hidden, then counts the selected entries
 * if the user accepted. Mouse and keys alike keep the selection an unbroken run from the first
 * item, so a single number describes it. The handlers set accepted_ before CloseBox, because
 * hiding emits Hidden, which ends the loop.
 */
#include "uUndoBox.h"

#include "document/EngineServices.h"
#include "document/uVekundo.h"
#include "platform/Win1252.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>

#include <algorithm>

TUndoBox::TUndoBox(QWidget *owner) : QListWidget(owner)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Several items must be able to stay selected at once, since selectLeading marks a whole run.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The height of row 0 can then stand for all rows when the box is sized.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(BoxWidth, height());
    hide();
    // The box goes when the program loses the user's attention.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // accepted_ is left alone, so a box closed this way without a choice yields 0.
        if (state != Qt::ApplicationActive && isVisible())
            CloseBox();
    });
}

void TUndoBox::Popup(const QPoint &screenPoint)
{
    move(screenPoint);
    // Both flags are reset before showing, so an earlier run's answer cannot leak into this one.
    accepted_ = false;
    tracking_ = false;
    selectLeading(1);
    show();
    raise();
}

void TUndoBox::CloseBox()
{
    // The button is held by a guarded pointer: if it has been destroyed, both casts give null and
    // the box is merely hidden.
    if (auto *action = qobject_cast<QAction *>(button_.data()))
        action->setEnabled(false);
    else if (auto *widget = qobject_cast<QWidget *>(button_.data()))
        widget->setEnabled(false);
    hide();
}

// Counting stops at the first gap: with items 0, 1 and 3 selected the answer is 2.
int TUndoBox::LeadingSelected() const
{
    int n = 0;
    while (n < count() && item(n)->isSelected())
        ++n;
    return n;
}

void TUndoBox::selectLeading(int n)
{
    // Items past the run are deselected too, so the run can shrink as well as grow; 0 clears it.
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(i < n);
    if (n > 0 && n <= count())
        scrollToItem(item(n - 1));
}

void TUndoBox::trackTo(const QPoint &viewportPoint)
{
    const QModelIndex at = indexAt(viewportPoint);
    // Rows count from 0, so pointing at row 3 selects four items.
    if (at.isValid())
        selectLeading(at.row() + 1);
}

void TUndoBox::mousePressEvent(QMouseEvent *event)
{
    // The base class is not called, as its multi-selection would toggle single items and break the
    // run.
    tracking_ = true;
    trackTo(event->position().toPoint());
    event->accept();
}

void TUndoBox::mouseMoveEvent(QMouseEvent *event)
{
    if (tracking_)
        trackTo(event->position().toPoint());
    event->accept();
}

void TUndoBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release without a press in the box, such as one that began elsewhere, closes it without
    // accepting.
    if (!tracking_) {
        CloseBox();
        return;
    }
    // Released outside the items, the last tracked run stands and is still accepted.
    trackTo(event->position().toPoint());
    tracking_ = false;
    accepted_ = true;
    CloseBox();
}

void TUndoBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    accepted_ = true;
    CloseBox();
}

void TUndoBox::keyPressEvent(QKeyEvent *event)
{
    const int n = LeadingSelected();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accepted_ = true;
        CloseBox();
        break;
    case Qt::Key_Escape: break; // closes when the key goes up
    case Qt::Key_Left:
    // At least one entry stays selected: Up at 1 remains 1, and Down stops at the item count.
    case Qt::Key_Up: selectLeading(std::max(1, n - 1)); break;
    case Qt::Key_Right:
    case Qt::Key_Down: selectLeading(std::min(count(), n + 1)); break;
    default:
        // Other keys would move the selection away from the newest entry.
        event->ignore();
        return;
    }
    event->accept();
}

void TUndoBox::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        accepted_ = false;
        CloseBox();
        return;
    }
    QListWidget::keyReleaseEvent(event);
}

void TUndoBox::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    // Emitted for every hide, including one that did not come through CloseBox, so the waiting
    // loop cannot be left running.
    emit Hidden();
}

bool TUndoBox::event(QEvent *event)
{
    // An accepted box is already closing, so a deactivation that comes with it does not start a
    // second close.
    if (event->type() == QEvent::WindowDeactivate && !accepted_ && isVisible())
        CloseBox();
    return QListWidget::event(event);
}

// ---- placing and running the box

QPoint UndoHistoryBoxPosition(const QRect &buttonOnScreen, const QSize &boxSize, const QRect &screen)
{
    // Edges are computed as position plus size because QRect::right() and bottom() lie one pixel
    // short of them.
    const int buttonRight = buttonOnScreen.x() + buttonOnScreen.width();
    const int buttonBottom = buttonOnScreen.y() + buttonOnScreen.height();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    QPoint at(buttonOnScreen.x(), buttonBottom);
    // On a 1920 by 1080 screen, a button at (1800, 1040) sized 60 by 24 and a box of 200 by 162:
    // 1800 + 200 passes 1920, so x becomes 1860 - 200 = 1660; 1064 + 162 passes 1080, so y becomes
    // 1040 - 162 = 878.
    if (at.x() + boxSize.width() > screenRight)
        at.setX(buttonRight - boxSize.width());
    if (at.y() + boxSize.height() > screenBottom)
        at.setY(buttonOnScreen.y() - boxSize.height());
    return at;
}

QPoint PlaceUndoHistoryBox(TUndoBox &box, QWidget *button)
{
    // An empty box or a missing size hint falls back to the font height.
    int itemHeight = box.count() > 0 ? box.sizeHintForRow(0) : 0;
    if (itemHeight <= 0)
        itemHeight = box.fontMetrics().height();
    const int rows = std::min(box.count(), TUndoBox::MaxVisibleItems);
    // The extra 2 is the one-pixel frame at top and bottom: 25 captions of height 16 give 16 * 10
    // + 2 = 162.
    const QSize size(TUndoBox::BoxWidth, itemHeight * rows + 2);
    box.resize(size);

    // Without a button, an empty rectangle at the mouse cursor takes its place.
    QRect buttonOnScreen(QCursor::pos(), QSize(0, 0));
    QScreen *screen = QGuiApplication::primaryScreen();
    if (button) {
        buttonOnScreen = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (button->screen())
            screen = button->screen();
    }
    // With no screen known, the huge rectangle keeps the box from being shifted at ordinary
    // coordinates.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
    return UndoHistoryBoxPosition(buttonOnScreen, size, screenRect);
}

QWidget *UndoHistoryButtonWidget(QObject *button)
{
    if (auto *widget = qobject_cast<QWidget *>(button))
        return widget;
    auto *action = qobject_cast<QAction *>(button);
    // Null makes the caller place the box at the cursor and create it without an owner.
    if (!action)
        return nullptr;
    // The action's button in a tool bar on screen; a menu's item has no place to hang the box under.
    for (QObject *shown : action->associatedObjects())
        if (auto *widget = qobject_cast<QWidget *>(shown); widget && !qobject_cast<QMenu *>(widget) &&
                                                            !qobject_cast<QToolBar *>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

int RunUndoHistoryBox(TVekundoList &list, const std::vector<std::string> &captions, QObject *buttonObject)
{
    if (captions.empty())
        return 0;
    QWidget *button = UndoHistoryButtonWidget(buttonObject);
    QWidget *form = button ? button->window() : nullptr;
    // Owned by the button's form; freed here when the form has not taken it with it meanwhile.
    struct Owned {
        QPointer<TUndoBox> box;
        ~Owned() { delete box.data(); }
    } owned{new TUndoBox(form)};
    // This raw pointer serves only until the loop runs; afterwards the guarded one is asked, since
    // the form may have deleted the box.
    TUndoBox *box = owned.box;
    box->SetButton(buttonObject);
    for (const std::string &caption : captions)
        box->addItem(plat::toQString(caption));

    // The captions must be in before this call, because the height depends on their number.
    const QPoint at = PlaceUndoHistoryBox(*box, button);
    QEventLoop loop;
    QObject::connect(box, &TUndoBox::Hidden, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    list.SetHistoryBox(box);
    // The box may be hidden again before the loop starts, and a quit sent that early is lost;
    // hence the visibility test that follows.
    box->Popup(at);
    // Messages run until the box is hidden (or its form goes and takes it along).
    if (owned.box && owned.box->isVisible())
        loop.exec();
    // Withdrawn even when the box is gone, so the list keeps no dangling pointer. The list must
    // therefore outlive the loop.
    list.SetHistoryBox(nullptr);
    if (!owned.box)
        return 0;
    // Read before clear(), which would remove the selection being counted.
    const int chosen = owned.box->Accepted() ? owned.box->LeadingSelected() : 0;
    owned.box->clear();
    owned.box->setParent(nullptr);
    return chosen;
}

void InstallUndoHistoryBox()
{
    // Installs the function as the engine's hook, so the engine reaches the box without depending
    // on this widget code.
    Engine().UndoHistory = RunUndoHistoryBox;
}
