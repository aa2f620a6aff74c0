/*
 * Shows the rows of the list model in a tree widget and carries clicks, key presses and caption
 * edits back to the model and the owner's callbacks. Row i of the tree stands for model_.Items[i],
 * so code that adds, removes or reorders one side must do the same to the other. filling_ marks
 * changes the view makes itself, which must not be taken for renames. ListEditorDelegate shares
 * editor_ and cancelling_ with the view, so that an open edit can be kept or dropped from outside.
 */
#include "document/uVekListView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ShellIcons.h"
#include "platform/Win1252.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A type name takes precedence over a fixed index; with neither, as for a keyword item, the icon
// is blank.
QIcon iconOf(const TVekListItem &item)
{
    const plat::SystemImageList &images = plat::smallSystemImages();
    if (!item.IconType.empty())
        return images.icon(plat::systemIconIndex(item.IconType));
    return item.IconIndex >= 0 ? images.icon(item.IconIndex) : QIcon();
}

} // namespace

// Keeps the view told which in-place editor is open, so that the view can end or drop that edit itself.
class ListEditorDelegate : public QStyledItemDelegate {
public:
    // The view is also the delegate's QObject parent, which is what frees it, since
    // setItemDelegate takes no ownership.
    explicit ListEditorDelegate(TVekListView *view) : QStyledItemDelegate(view), view_(view) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Recorded because FinishEditing has to hand this widget to commitData and closeEditor.
        view_->editor_ = QStyledItemDelegate::createEditor(parent, option, index);
        return view_->editor_;
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // Only the recorded editor clears the pointer, so the late end of an older editor cannot
        // make the view forget a newer one.
        if (view_->editor_ == editor)
            view_->editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // While an edit is being dropped, text that the closing editor still commits must not
        // reach the item.
        if (!view_->cancelling_)
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TVekListView *view_;
};

TVekListView::TVekListView(QWidget *parent) : QTreeWidget(parent)
{
    setItemDelegate(new ListEditorDelegate(this));
    setColumnCount(5);
    setHeaderLabels({"Title", "Size", "File name", "# page", ""});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setIconSize(QSize(plat::smallSystemImages().iconSize(), plat::smallSystemImages().iconSize()));
    setDragEnabled(true);
    header()->setSectionsClickable(true);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Column 4 shows a page's hexadecimal number and has no order of its own in the model.
        if (column >= 0 && column <= 3)
            SortByColumn(column);
    });
    connect(this, &QTreeWidget::itemClicked, this, [this] {
        if (OnClick)
            OnClick();
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // itemChanged also fires for the text, icon and flags the view sets itself; what arrives
        // with filling_ clear is treated as the user's edit.
        if (!filling_)
            itemEdited(item, column);
    });
}

void TVekListView::SetLinkedVekset(TVekset *document)
{
    model_.LinkedVekset = document;
    // The old identifiers belong to the previous document, so they go at once; the list then stays
    // empty until Reload or AddObject.
    model_.Items.clear();
    fill();
}

ObjectId TVekListView::idOf(const QTreeWidgetItem *item)
{
    return item ? static_cast<ObjectId>(item->data(0, Qt::UserRole).toLongLong()) : NoObject;
}

void TVekListView::fill()
{
    filling_ = true;
    clear();
    for (const TVekListItem &listed : model_.Items)
        addItem(listed);
    for (int c = 0; c < columnCount(); ++c)
        resizeColumnToContents(c);
    filling_ = false;
}

QString TVekListView::captionText(const std::string &caption) const
{
    // A link's name is its address, kept in the address form; every other name and title is the book's text.
    if (model_.Objects == internetLink)
        return QString::fromStdString(plat::addressFromCp1252(caption));
    return CodecOf(model_.LinkedVekset).Decode(caption);
}

QTreeWidgetItem *TVekListView::addItem(const TVekListItem &listed)
{
    // The caption takes column 0, so column c shows SubItems[c - 1]: the size in 1, the file name
    // in 2.
    QStringList texts{captionText(listed.Caption)};
    for (const std::string &sub : listed.SubItems)
        texts << QString::fromStdString(sub);
    auto *item = new QTreeWidgetItem(this, texts);
    item->setData(0, Qt::UserRole, static_cast<qlonglong>(listed.Id));
    item->setIcon(0, iconOf(listed));
    // Decided when the item is made: RenameObject has to be set before the list is filled, or the
    // captions stay read-only until the next fill.
    if (RenameObject)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void TVekListView::AddObject(TVekoggetto &object)
{
    const std::size_t before = model_.Items.size();
    model_.AddObject(object);
    // The model refuses a free object; back() would then give an older item, or be undefined on an
    // empty list.
    if (model_.Items.size() == before)
        return;
    filling_ = true;
    addItem(model_.Items.back());
    filling_ = false;
}

void TVekListView::Reload()
{
    model_.Reload();
    fill();
    if (OnReload)
        OnReload();
}

void TVekListView::SortByColumn(int column)
{
    // fill() destroys the tree items, so the selection is remembered as objects and an identifier
    // and looked up again in the new order.
    const std::vector<TVekoggetto *> selected = GetSelectedObjects();
    const ObjectId current = SelectedId();
    model_.Sort(column);
    fill();
    for (TVekoggetto *o : selected)
        if (QTreeWidgetItem *item = topLevelItem(model_.IndexOfId(o->Id())))
            item->setSelected(true);
    // NoUpdate moves the current item without disturbing the selection just restored.
    if (current != NoObject)
        setCurrentItem(topLevelItem(model_.IndexOfId(current)), 0, QItemSelectionModel::NoUpdate);
}

ObjectId TVekListView::SelectedId() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    // A Ctrl+click can leave the current item unselected, so it counts only while selected;
    // otherwise the first selected item stands in.
    QTreeWidgetItem *item = currentItem() && currentItem()->isSelected() ? currentItem()
                            : items.isEmpty()                            ? nullptr
                                                                         : items.front();
    return item ? idOf(item) : -1;
}

TVekoggetto *TVekListView::SelectedObject() const
{
    const ObjectId id = SelectedId();
    const int index = id < 0 ? -1 : model_.IndexOfId(id);
    return index < 0 ? nullptr : model_.ItemObject(index);
}

void TVekListView::SelectObjectId(ObjectId id)
{
    if (!model_.LinkedVekset)
        return;
    const int index = model_.IndexOfId(id);
    if (QTreeWidgetItem *item = index < 0 ? nullptr : topLevelItem(index)) {
        setCurrentItem(item);
        scrollToItem(item);
    }
}

std::vector<TVekoggetto *> TVekListView::GetSelectedObjects() const
{
    std::vector<TVekoggetto *> list;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = topLevelItem(i);
        if (!item->isSelected() || idOf(item) == 0)
            continue;
        if (TVekoggetto *o = model_.ItemObject(i))
            list.push_back(o);
    }
    return list;
}

std::vector<TVekoggetto *> TVekListView::SelectAllObjects()
{
    selectAll();
    return GetSelectedObjects();
}

void TVekListView::FinishEditing(bool keep)
{
    QWidget *editor = editor_;
    if (!editor || cancelling_ || !currentItem())
        return;
    QTreeWidgetItem *item = currentItem();
    if (keep) {
        // commitData runs the delegate's setModelData, whose itemChanged leads to itemEdited, so
        // it must come before closeEditor gives the editor up.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        scrollToItem(item);
        return;
    }
    cancelling_ = true;
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    cancelling_ = false;
}

void TVekListView::mousePressEvent(QMouseEvent *event)
{
    if (RightMouseSelect && event->button() == Qt::RightButton) {
        if (QTreeWidgetItem *item = itemAt(event->position().toPoint())) {
            // The base handler is skipped for this button, so OnClick is fired here on the press,
            // while a left click reaches it through itemClicked.
            setCurrentItem(item);
            if (OnClick)
                OnClick();
        }
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TVekListView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ShiftModifier) && state() != EditingState &&
        OnDel) {
        // OnDel is called even with nothing selected, but with -1 no row is removed and OnAfterDel
        // stays silent.
        const ObjectId id = SelectedId();
        if (OnDel(id) && id != -1) {
            // Looked up only after OnDel returns, because the owner may have reloaded or reordered
            // the list meanwhile; -1 means the row is already gone.
            const int index = model_.IndexOfId(id);
            if (index >= 0) {
                model_.Items.erase(model_.Items.begin() + index);
                filling_ = true;
                // takeTopLevelItem hands over ownership, hence the delete; the same index has just
                // left model_.Items.
                delete takeTopLevelItem(index);
                filling_ = false;
            }
            if (OnAfterDel)
                OnAfterDel();
        }
        event->accept();
        return;
    }
    QTreeWidget::keyReleaseEvent(event);
}

void TVekListView::itemEdited(QTreeWidgetItem *item, int column)
{
    const int index = indexOfTopLevelItem(item);
    TVekoggetto *object = index < 0 || column != 0 ? nullptr : model_.ItemObject(index);
    if (!object || !model_.LinkedVekset || !RenameObject || cancelling_)
        return;
    if (OnEditStart)
        OnEditStart();
    RenameObject(*model_.LinkedVekset, *object, item->text(0));
    // The list shows the name the object took (keywords may get a unique one).
    auto &listed = model_.Items[static_cast<std::size_t>(index)];
    listed.Caption = object->DisplayName();
    // Writing the caption back raises itemChanged again; without the flag the rename would start
    // over from inside itself.
    filling_ = true;
    item->setText(0, captionText(listed.Caption));
    filling_ = false;
    if (OnEditStop)
        OnEditStop();
}
