// The object list: a thin Qt view over the widget-free list model, with the system's small icons, sorting by a
// column click, deleting with the Delete key through the owner's events and, in the writer, renaming in place.
#pragma once

#include "document/uVekListViewModel.h"

#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class TVekListView : public QTreeWidget {
public:
    explicit TVekListView(QWidget *parent = nullptr);

    TVekListViewModel &Model() { return model_; }
    void SetLinkedVekset(TVekset *document);
    TVekset *LinkedVekset() const { return model_.LinkedVekset; }
    void SetObjects(TOggettiHel kind) { model_.Objects = kind; }

    // Asked with the selected object's identifier (-1 none) when the Delete key is released; True deletes the
    // item (deleting the object is the owner's work) and OnAfterDel follows.
    std::function<bool(ObjectId)> OnDel;
    std::function<void()> OnAfterDel;
    std::function<void()> OnReload;
    std::function<void()> OnEditStart, OnEditStop;
    // The writer renames the listed object through this, given the caption as typed (the owner takes it into the
    // bytes its object keeps, or refuses it); without it captions are not editable.
    std::function<void(TVekset &, TVekoggetto &, const QString &)> RenameObject;
    // A right-button press selects the item under the mouse and fires OnClick.
    bool RightMouseSelect = true;
    std::function<void()> OnClick;

    void Reload();
    ObjectId SelectedId() const;
    TVekoggetto *SelectedObject() const;
    void SelectObjectId(ObjectId id);
    // The live objects of the selected items, the document's own entry (identifier 0) left out.
    std::vector<TVekoggetto *> GetSelectedObjects() const;
    // Selects every item and gives their live objects, the document's own entry left out.
    std::vector<TVekoggetto *> SelectAllObjects();
    // Appends one item for a live object, without the filter.
    void AddObject(TVekoggetto &object);
    // Ends an in-place edit of the selected item: Keep renames it with the text typed and scrolls it into view;
    // otherwise the edit is dropped and the item keeps the caption it had. Nothing when no edit is open.
    void FinishEditing(bool keep);
    // The in-place caption editor while one is open.
    QWidget *CaptionEditor() const { return editor_; }
    // Sorts the items by the column (0 to 3) ascending, keeping the selection.
    void SortByColumn(int column);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fill();
    QTreeWidgetItem *addItem(const TVekListItem &listed);
    QString captionText(const std::string &caption) const;
    void itemEdited(QTreeWidgetItem *item, int column);
    static ObjectId idOf(const QTreeWidgetItem *item);

    TVekListViewModel model_;
    bool filling_ = false;
    // Set while an edit is dropped, so that nothing is renamed.
    bool cancelling_ = false;
    QWidget *editor_ = nullptr;
    friend class ListEditorDelegate;
};
