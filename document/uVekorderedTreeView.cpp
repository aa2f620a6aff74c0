/*
 * Shows the nodes of an ordered tree model as widget items and passes selection, caption edits,
 * deletions and drops back to that model. Items hold the address of their node, so after a change
 * to the tree's shape Rebuild throws the items away and makes them again. While items are being
 * filled, filling_ keeps the selection and caption signals from writing back into the model. A
 * drag is judged by dropTarget on each move and once more on release; a node of this tree is then
 * moved by the model, while objects from a list go to OnListDrop.
 */
#include "document/uVekorderedTreeView.h"

#include "document/uVekListView.h"
#include "document/uVekset.h"
#include "platform/ShellIcons.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

TVekorderedTreeView::TVekorderedTreeView(TVekorderedTree &tree, QWidget *parent) : QTreeWidget(parent), tree_(tree)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    const int size = plat::smallSystemImages().iconSize();
    setIconSize(QSize(size, size));
    // The model's selection follows the current item, and Delete and drops act on the model's
    // selection. Rebuild raises this signal too, through clear() and setCurrentItem; without the
    // guard it would overwrite the selection it is about to restore.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *) {
        if (!filling_)
            tree_.Select(NodeOf(current));
    });
    // Qt raises itemChanged for icon, flags and data as well as for text, so a rename is passed on
    // only when the text differs from the node's caption.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (filling_)
            return;
        TVekOrderNode *node = NodeOf(item);
        const std::string caption = item->text(0).toStdString();
        if (node && caption != node->Caption)
            tree_.Rename(node, caption);
        // The node's caption may differ from what was typed (an object's display name) or stay (refused).
        filling_ = true;
        // Setting the text raises itemChanged again; with filling_ set, that nested call returns
        // at once.
        if (node)
            item->setText(0, shownCaption(node));
        filling_ = false;
    });
}

QString TVekorderedTreeView::shownCaption(const TVekOrderNode *node) const
{
    // A page's or object's node shows its title, the book's text; the root names the file, a chapter keeps what
    // was typed.
    if (node->NodeType == TVekOrderNode::Type::Object)
        return CodecOf(tree_.LinkedVekset()).Decode(node->Caption);
    return QString::fromStdString(node->Caption);
}

// The address was stored by add as an integer. It holds only while the model keeps the node.
TVekOrderNode *TVekorderedTreeView::NodeOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<TVekOrderNode *>(static_cast<quintptr>(item->data(0, Qt::UserRole).toULongLong()))
                : nullptr;
}

QTreeWidgetItem *TVekorderedTreeView::ItemOf(const TVekOrderNode *node) const
{
    for (QTreeWidgetItemIterator it(const_cast<TVekorderedTreeView *>(this)); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

void TVekorderedTreeView::add(QTreeWidgetItem *parent, TVekOrderNode *node)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, shownCaption(node));
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(reinterpret_cast<quintptr>(node)));
    const std::string icon = tree_.IconName(node);
    if (!icon.empty())
        item->setIcon(0, plat::smallSystemImages().icon(plat::systemIconIndex(icon)));
    // Qt lets new items be dragged and dropped on by default, so these rights are cleared first
    // and given back only where the model allows them.
    Qt::ItemFlags flags = item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    if (tree_.CanEditCaption(node))
        flags |= Qt::ItemIsEditable;
    if (tree_.Editable && node->NodeType != TVekOrderNode::Type::Root)
        flags |= Qt::ItemIsDragEnabled;
    if (tree_.HasData(node))
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    for (const auto &child : node->Children)
        add(item, child.get());
}

void TVekorderedTreeView::Rebuild()
{
    // Until clear() has run, items may hold addresses of nodes the model has already dropped; the
    // guard keeps the handlers from using them.
    filling_ = true;
    clear();
    for (const auto &top : tree_.TopNodes())
        add(nullptr, top.get());
    expandAll();
    if (QTreeWidgetItem *selected = ItemOf(tree_.Selected()))
        setCurrentItem(selected);
    filling_ = false;
}

void TVekorderedTreeView::Reload()
{
    tree_.Reload();
    Rebuild();
}

TVekOrderNode *TVekorderedTreeView::AddChapter(const std::string &caption, bool first)
{
    TVekOrderNode *chapter =
        tree_.AddChapter(caption, first ? TVekorderedTree::Place::First : TVekorderedTree::Place::Last);
    if (!chapter)
        return nullptr;
    // The chapter has no item before Rebuild, so the caption editor can open only after it.
    Rebuild();
    if (QTreeWidgetItem *item = ItemOf(chapter))
        editItem(item, 0);
    return chapter;
}

void TVekorderedTreeView::keyReleaseEvent(QKeyEvent *event)
{
    // During a caption edit Delete belongs to the editor, and with Shift held the key goes on to
    // the base class.
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ShiftModifier) && state() != EditingState) {
        if (TVekOrderNode *node = tree_.Selected()) {
            tree_.DeleteNode(node);
            Rebuild();
        }
        event->accept();
        return;
    }
    QTreeWidget::keyReleaseEvent(event);
}

TVekOrderNode *TVekorderedTreeView::dropTarget(QDropEvent *event, bool &fromList) const
{
    fromList = dynamic_cast<const TVekListView *>(event->source()) != nullptr;
    // Drags from this tree carry its item data; a drag the tree did not start and no list gave is refused.
    const bool fromHere =
        event->source() == this || (!event->source() && event->mimeData()->hasFormat(mimeTypes().value(0)));
    if (!tree_.Editable || !(fromHere || fromList))
        return nullptr;
    TVekOrderNode *target = NodeOf(itemAt(event->position().toPoint()));
    if (!tree_.HasData(target))
        return nullptr;
    // The node being moved is the model's selected one. A drag from a list moves no node, so
    // CanDrop is not asked.
    if (!fromList && !tree_.CanDrop(tree_.Selected(), target))
        return nullptr;
    return target;
}

void TVekorderedTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends move events only to a widget that accepted the entry, so entry is accepted
    // everywhere and dragMoveEvent decides for each position.
    event->acceptProposedAction();
}

void TVekorderedTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    bool fromList = false;
    if (dropTarget(event, fromList))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TVekorderedTreeView::dropEvent(QDropEvent *event)
{
    bool fromList = false;
    TVekOrderNode *target = dropTarget(event, fromList);
    if (!target) {
        event->ignore();
        return;
    }
    if (fromList) {
        if (OnListDrop)
            OnListDrop(target, event);
    } else if (tree_.Drop(tree_.Selected(), target)) {
        Rebuild();
    }
    // The model moved the node; the widget must not move its item a second time.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
