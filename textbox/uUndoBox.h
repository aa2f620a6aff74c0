// The history box: a pop-up list of undo captions under a toolbar button, newest first, in which the user drags
// or keys down from the newest entry to undo several at once.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <QListWidget>
#include <QPointer>

#include <string>
#include <vector>

class TVekundoList;

class TUndoBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int BoxWidth = 200;
    static constexpr int MaxVisibleItems = 10;

    explicit TUndoBox(QWidget *owner);

    // Shows the box on top at a screen point without resizing it; the first item is selected.
    void Popup(const QPoint &screenPoint);
    // Disables the button that opened the box (the caller enables it again by the state of the stacks) and
    // hides the box. A tool bar's button is disabled through its action, which would otherwise enable it again only
    // on a change of its own state.
    void CloseBox();
    void SetButton(QObject *button) { button_ = button; }
    bool Accepted() const { return accepted_; }
    bool Tracking() const { return tracking_; }
    // How many items from the first on are selected.
    int LeadingSelected() const;

Q_SIGNALS:
    void Hidden();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Selects the items from the first to the one under the point; a point outside the items changes nothing.
    void trackTo(const QPoint &viewportPoint);
    void selectLeading(int n);

    QPointer<QObject> button_;
    bool accepted_ = false;
    bool tracking_ = false;
};

// Where a box of the given size goes: under the button's bottom-left corner, moved left to end at the button's
// right edge when it would leave the screen on the right, moved above the button when it would leave it at the
// bottom. Rectangles in screen coordinates.
QPoint UndoHistoryBoxPosition(const QRect &buttonOnScreen, const QSize &boxSize, const QRect &screen);
// Sizes the filled box (its item height times at most ten items, plus its frame) and returns where it goes
// under the button.
QPoint PlaceUndoHistoryBox(TUndoBox &box, QWidget *button);
// The widget that shows Button: Button itself when it is a widget, the tool bar button of an action.
QWidget *UndoHistoryButtonWidget(QObject *button);
// Shows the captions (newest first) in a box under the button (a widget, or an action shown in a tool bar) until
// it is hidden; returns how many leading entries the user accepted, 0 when none.
int RunUndoHistoryBox(TVekundoList &list, const std::vector<std::string> &captions, QObject *button);
// Makes the document's undo lists show this box (TVekundoList::ShowHistory).
void InstallUndoHistoryBox();
