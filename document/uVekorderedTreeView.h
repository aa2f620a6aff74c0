// The ordered tree of pages or custom components on screen: a thin Qt view over the widget-free tree model,
// which decides what may be dragged where, whose caption may be edited and what the Delete key removes.
#pragma once

#include "document/uVekorderedTree.h"

#include <QTreeWidget>

#include <functional>

class TVekorderedTreeView : public QTreeWidget {
public:
    // The view edits Tree, which its owner keeps (the print dialog's model, say).
    explicit TVekorderedTreeView(TVekorderedTree &tree, QWidget *parent = nullptr);

    TVekorderedTree &Tree() { return tree_; }
    // Reloads the model from the document's stored order and shows it.
    void Reload();
    // Shows the model as it is, selecting its selected node.
    void Rebuild();
    QTreeWidgetItem *ItemOf(const TVekOrderNode *node) const;
    static TVekOrderNode *NodeOf(const QTreeWidgetItem *item);
    // A new chapter under the selected node (see the model), whose caption is then edited in place.
    TVekOrderNode *AddChapter(const std::string &caption, bool first);

    // A drop of objects dragged from an object list onto a node; the owner adds them.
    std::function<void(TVekOrderNode *target, QDropEvent *event)> OnListDrop;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The node under a drag, when this tree or an object list may drop there.
    TVekOrderNode *dropTarget(QDropEvent *event, bool &fromList) const;
    void add(QTreeWidgetItem *parent, TVekOrderNode *node);
    QString shownCaption(const TVekOrderNode *node) const;

    TVekorderedTree &tree_;
    bool filling_ = false;
};
