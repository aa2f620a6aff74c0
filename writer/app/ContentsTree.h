// The contents tree beside the page host ("See &TOC tree") and the "&Skin" switch. The tree shows the document's
// page order; a click or a key (but Delete) in it shows the chosen page a moment later, so that moving through
// the tree with the keys does not build every page passed on the way.
#pragma once

#include "document/uVekorderedTree.h"
#include "writer/app/WindowPorts.h"

#include <QObject>

class QAction;
class QDockWidget;
class QTreeWidgetItem;
class TVekorderedTreeView;
namespace plat {
class Timer;
}

class TContentsTree : public QObject {
    Q_OBJECT
public:
    TContentsTree(TDocumentWindow &window, TWindowFrame &frame);

    // How long after a click or key the page follows.
    static constexpr int FollowDelay = 300;

    QAction *Seetree1 = nullptr; // "See &TOC tree", checked while the tree shows
    QAction *Skin1 = nullptr;    // "&Skin", never shown
    QDockWidget *TocSplit = nullptr;
    TVekorderedTreeView *TocTree = nullptr;
    TVekorderedTree Tree;

    void Seetree1Click();
    // A click on the tree, or a key let go in it (Key: its Qt key code).
    void TreeClicked();
    void TreeKeyUp(int key);
    void Skin1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The commands' handlers: the items' checks as they were, then the clicks.
    void Seetree1Triggered();
    void Skin1Triggered();
    void showSelectedPage();

    TDocumentWindow &window_;
    plat::Timer *timer_ = nullptr;
};
