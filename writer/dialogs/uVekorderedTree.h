// The predefined page order of a document: a tree of chapters and pages kept as text lines in the document's
// page-order object, which printing "all, with default order" and the help-project exports follow. Widget-free:
// the print dialog's order tab shows it and edits it through these operations.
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
};

class TVekorderedTree {
public:
    explicit TVekorderedTree(TVekset *document = nullptr) : document_(document) {}

    // Setting another document empties the tree.
    void SetLinkedVekset(TVekset *document);
    TVekset *LinkedVekset() const { return document_; }
    // Moving, inserting and deleting are refused unless set.
    bool Editable = false;
    std::function<void()> OnAfterDel;

    // Rebuilt from the stored order; without one, the document's root with every live page in slot order, and
    // that order is stored.
    void Reload();
    void StoreOrder();
    // Forgets the stored order, so that the next Reload lists all pages by number.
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
    TVekoggetto *ObjectOf(const TVekOrderNode *node) const;

    TVekOrderNode *Selected() const { return selected_; }
    void Select(TVekOrderNode *node) { selected_ = node; }
    TVekoggetto *SelectedObject() const;
    TVekOrderNode *SelectObjectId(ObjectId id);

    // A new chapter or object node under the selected chapter (or the root, or the parent of a selected object
    // node): appended, or inserted right after the selected node when After. Nil when nothing fits.
    TVekOrderNode *AddChapter(const std::string &caption, bool after = false);
    TVekOrderNode *AddObjectNode(ObjectId id, bool after = false);
    void MoveSelectedUp();
    void MoveSelectedDown();
    // Not the root; OnAfterDel follows.
    void DeleteNode(TVekOrderNode *node);

private:
    TVekOrderNode *insert(std::unique_ptr<TVekOrderNode> node, bool after);
    TVekoggetto *orderObject() const;
    void moveSelected(int delta);

    TVekset *document_;
    std::vector<std::unique_ptr<TVekOrderNode>> top_;
    TVekOrderNode *selected_ = nullptr;
};
