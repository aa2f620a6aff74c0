// The order of a document's pages (or of its custom components): a tree of chapters and objects kept as text
// lines in the document's order object, which printing "all, with default order", the tables of contents and the
// help-project exports follow. Widget-free: the print dialog's order tab and the tree view show it and edit it
// through these operations.
#pragma once

#include "document/VekKinds.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

struct TVekOrderNode {
    enum class Type { Root, Chapter, Object, Plain };

    Type NodeType = Type::Plain;
    std::string Caption;
    ObjectId Id = -1; // object nodes
    TVekOrderNode *Parent = nullptr;
    std::vector<std::unique_ptr<TVekOrderNode>> Children;

    int Level() const;
    int IndexInParent() const;
    bool IsAncestorOf(const TVekOrderNode *node) const;
};

// One line of the outline: "level.caption", with the object of an object node (nil for chapters).
struct TVekOutlineLine {
    std::string Text;
    TVekoggetto *Object = nullptr;
};

class TVekorderedTree {
public:
    explicit TVekorderedTree(TVekset *document = nullptr) : document_(document) {}

    // Setting another document empties the tree.
    void SetLinkedVekset(TVekset *document);
    TVekset *LinkedVekset() const { return document_; }
    // Pages or custom components; other kinds have no order object, and such a tree stays empty.
    TOggettiHel Objects = testoHtml;
    // Moving, inserting, renaming and deleting are refused unless set.
    bool Editable = false;
    // Asked before a custom-component node is deleted; without it such nodes stay.
    std::function<bool(TVekOrderNode *)> OnDel;
    std::function<void()> OnAfterDel;
    // After an object node's object got a new name.
    std::function<void(TVekOrderNode *)> OnRenameItem;

    // Rebuilt from the stored order; without one, the document's root with every live object of the kind in
    // slot order. Reading never changes the document: that default order is stored only by StoreOrder.
    void Reload();
    void StoreOrder();
    // Forgets the stored order, so that the next Reload lists all objects by number.
    void ClearStoredOrder();
    // The stored form: one line per node, depth first, each ended by CR LF.
    std::string SaveToText() const;
    // Lines not starting with "a" and lines more than one level deeper than the one before are reported and
    // skipped.
    void LoadFromText(const std::string &text);

    const std::vector<std::unique_ptr<TVekOrderNode>> &TopNodes() const { return top_; }
    // Depth first, the tree's display order.
    std::vector<TVekOrderNode *> Nodes() const;
    // The live objects of the object nodes in tree order.
    std::vector<TVekoggetto *> GetObjectsInOrder() const;
    // Every chapter and object node in tree order.
    std::vector<TVekOutlineLine> GetOutline() const;
    // Nil for chapters, the root, plain nodes and nodes whose object is gone.
    TVekoggetto *ObjectOf(const TVekOrderNode *node) const;
    // The root, chapters and object nodes whose object lives.
    bool HasData(const TVekOrderNode *node) const;
    // The icon's file extension: "i.vek" the root, "i.hlp" chapters, "i.txt" pages, "i.ini" custom components.
    std::string IconName(const TVekOrderNode *node) const;

    TVekOrderNode *Selected() const { return selected_; }
    void Select(TVekOrderNode *node) { selected_ = node; }
    TVekoggetto *SelectedObject() const;
    std::string SelectedChapterName() const;
    TVekOrderNode *SelectObjectId(ObjectId id);

    // Where a new node goes under its parent: last or first child, or right after the selected node.
    enum class Place { Last, First, AfterSelected };
    // A new chapter or object node under the selected chapter or root, or under the parent of a selected object
    // node; it becomes selected. Nil when nothing fits.
    TVekOrderNode *AddChapter(const std::string &caption, Place place = Place::Last);
    TVekOrderNode *AddObjectNode(ObjectId id, Place place = Place::Last);
    void MoveSelectedUp();
    void MoveSelectedDown();
    // Not the root; OnAfterDel follows.
    void DeleteNode(TVekOrderNode *node);

    // Dragging a node of this tree onto another: never the root, onto itself or into its own branch.
    bool CanDrop(const TVekOrderNode *dragged, const TVekOrderNode *target) const;
    // Onto a chapter or the root the node becomes the first child; onto an object node it goes before it.
    bool Drop(TVekOrderNode *dragged, TVekOrderNode *target);
    // Chapters when editable, the root always, object nodes only of custom components when editable (page
    // captions follow the page titles).
    bool CanEditCaption(const TVekOrderNode *node) const;
    // An object node renames its object and OnRenameItem follows.
    bool Rename(TVekOrderNode *node, const std::string &caption);

private:
    TVekOrderNode *insert(std::unique_ptr<TVekOrderNode> node, Place place);
    // The order holder, made when missing (for storing), or only looked up (for reading).
    TVekoggetto *orderObject() const;
    TVekoggetto *storedOrder() const;
    TVekoggetto *liveObject(ObjectId id) const;
    std::vector<std::unique_ptr<TVekOrderNode>> &siblingsOf(const TVekOrderNode *node);
    std::unique_ptr<TVekOrderNode> detach(TVekOrderNode *node);
    void moveSelected(int delta);

    TVekset *document_;
    std::vector<std::unique_ptr<TVekOrderNode>> top_;
    TVekOrderNode *selected_ = nullptr;
};
