// The view buttons of the dialogs' lists: "Big icons", "Small icons" and "List". The list itself (a tree of items
// with their columns) is the list style; the icon styles show a list view over the same model and selection in its
// place, so that the dialog reads what is chosen from the list whichever style is shown.
#pragma once

#include <QObject>

class QBoxLayout;
class QListView;
class QToolButton;
class QTreeWidget;

class TListViewStyle : public QObject {
public:
    enum Style { BigIcons, SmallIcons, List };

    // Puts the icon view beside List in List's own layout and the three buttons into Buttons.
    TListViewStyle(QTreeWidget *list, QBoxLayout *buttons);

    void SetStyle(Style style);
    Style CurrentStyle() const { return style_; }
    // Shows or hides whichever view the style shows, with the buttons.
    void SetShown(bool shown);

    QListView *Icons;
    QToolButton *BBig, *BSmall, *BList;

private:
    void apply();

    QTreeWidget *list_;
    Style style_ = List;
    bool shown_ = true;
};
