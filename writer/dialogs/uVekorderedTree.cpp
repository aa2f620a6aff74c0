/*
 * Keeps a document's pages in a tree of chapters and pages, and stores that order as text in the
 * document's page-order object. Reload reads the stored text or, when there is none, builds a root
 * with the live pages under it and stores that. The editing methods change only the nodes;
 * StoreOrder has to be called to write them out. A parent owns its children and top_ owns the top
 * nodes, while selected_ is a bare pointer that must be cleared when its node goes.
 */
#include "uVekorderedTree.h"

#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/WinPaths.h"

#include <algorithm>

// Counts the parents, so a top node has level 0.
int TVekOrderNode::Level() const
{
    int level = 0;
    for (const TVekOrderNode *p = Parent; p; p = p->Parent)
        ++level;
    return level;
}

// A top node gives -1 as well, since it has no parent to search; moveSelected looks in top_ for
// that case.
int TVekOrderNode::IndexInParent() const
{
    if (!Parent)
        return -1;
    for (std::size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

namespace {

// Null for no document, a negative id, an id of another kind or a freed object, so callers need
// only one test.
TVekoggetto *livePage(TVekset *document, ObjectId id)
{
    if (!document || id < 0 || KindOfId(id) != testoHtml)
        return nullptr;
    TVekoggetto *o = document->ObjectById(id);
    return o && !o->IsFree() ? o : nullptr;
}

// Depth first, a parent before its children. LoadFromText depends on this order to rebuild the
// tree from levels alone.
void collect(const std::vector<std::unique_ptr<TVekOrderNode>> &nodes, std::vector<TVekOrderNode *> &out)
{
    for (const auto &n : nodes) {
        out.push_back(n.get());
        collect(n->Children, out);
    }
}

} // namespace

// Only empties the tree for a new document; Reload must follow to fill it. Setting the same
// document again keeps nodes and selection.
void TVekorderedTree::SetLinkedVekset(TVekset *document)
{
    if (document == document_)
        return;
    document_ = document;
    top_.clear();
    selected_ = nullptr;
}

TVekoggetto *TVekorderedTree::orderObject() const
{
    return document_ ? document_->PageOrderObject() : nullptr;
}

void TVekorderedTree::Reload()
{
    top_.clear();
    selected_ = nullptr;
    TVekoggetto *order = orderObject();
    if (!order)
        return;
    // An empty stored text counts as no order and leads to the default tree below.
    if (order->HasPrimary() && !order->PrimaryBytes().empty()) {
        LoadFromText(order->PrimaryBytes());
        return;
    }
    auto root = std::make_unique<TVekOrderNode>();
    root->NodeType = TVekOrderNode::Type::Root;
    root->Caption = std::string(plat::windowsFileName(document_->VekFileName()));
    for (int n = 0; n < document_->SlotCount(testoHtml); ++n)
        if (TVekoggetto *page = livePage(document_, MakeObjectId(testoHtml, static_cast<std::uint32_t>(n)))) {
            auto node = std::make_unique<TVekOrderNode>();
            node->NodeType = TVekOrderNode::Type::Object;
            node->Id = page->Id();
            node->Caption = page->DisplayName();
            node->Parent = root.get();
            root->Children.push_back(std::move(node));
        }
    top_.push_back(std::move(root));
    // Stored at once, so the next Reload finds this text instead of building the tree again.
    StoreOrder();
}

void TVekorderedTree::StoreOrder()
{
    TVekoggetto *order = orderObject();
    if (!order)
        return;
    plat::MemoryStream &stream = order->NewPrimary();
    stream.data() = SaveToText();
}

void TVekorderedTree::ClearStoredOrder()
{
    if (TVekoggetto *order = orderObject())
        order->ClearPrimary();
}

std::string TVekorderedTree::SaveToText() const
{
    std::string text;
    for (const TVekOrderNode *n : Nodes()) {
        TreeNodeLine line;
        line.Level = n->Level();
        line.Caption = n->Caption;
        // Page ids and the special codes share one field.
        switch (n->NodeType) {
        case TVekOrderNode::Type::Object: line.Code = n->Id; break;
        case TVekOrderNode::Type::Root: line.Code = TreeNodeLine::RootCode; break;
        case TVekOrderNode::Type::Chapter: line.Code = TreeNodeLine::ChapterCode; break;
        case TVekOrderNode::Type::Plain: line.Code = TreeNodeLine::PlainCode; break;
        }
        text += EncodeTreeNodeLine(line) + "\r\n";
    }
    return text;
}

void TVekorderedTree::LoadFromText(const std::string &text)
{
    top_.clear();
    selected_ = nullptr;
    TVekOrderNode *previous = nullptr;
    for (const std::string &raw : OrderTextLines(text)) {
        if (raw.empty())
            continue;
        const std::optional<TreeNodeLine> decoded = DecodeTreeNodeLine(raw);
        if (!decoded) {
            ShowErrorBox("error decoding nodes");
            continue;
        }
        const int level = decoded->Level;
        const std::int64_t code = decoded->Code;
        auto node = std::make_unique<TVekOrderNode>();
        node->Caption = decoded->Caption;
        // The special codes are compared before the id range. A code that is none of these leaves
        // the node with the type it was created with.
        if (code == TreeNodeLine::ChapterCode)
            node->NodeType = TVekOrderNode::Type::Chapter;
        else if (code == TreeNodeLine::RootCode)
            node->NodeType = TVekOrderNode::Type::Root;
        else if (code >= 0 && code <= 0x7FFFFFFF && KindOfId(static_cast<ObjectId>(code)) == testoHtml) {
            node->NodeType = TVekOrderNode::Type::Object;
            node->Id = static_cast<ObjectId>(code);
            // A live page shows its present name. A page that is gone keeps the stored caption,
            // and ObjectOf then gives null for its node.
            if (TVekoggetto *page = livePage(document_, node->Id))
                node->Caption = page->DisplayName();
        }

        // Placement against the previous node's level.
        TVekOrderNode *parent = nullptr;
        // The first node goes to the top whatever level its line carries.
        if (previous) {
            const int prevLevel = previous->Level();
            // A line may go at most one level deeper: after level 1, level 3 is refused. The
            // skipped node does not become the previous one, so the next line is placed against
            // the last good node.
            if (level > prevLevel + 1) {
                ShowErrorBox("error loading nodes");
                continue;
            }
            if (level == prevLevel + 1)
                parent = previous;
            else {
                // From level 3 back to level 1, this starts at the parent on level 2 and climbs
                // two steps to level 0, which becomes the new node's parent. Climbing past the top
                // leaves null, and the node goes into top_.
                parent = previous->Parent;
                for (int l = prevLevel; l > level && parent; --l)
                    parent = parent->Parent;
            }
        }
        node->Parent = parent;
        // Taken before the move, which leaves the owning pointer empty.
        TVekOrderNode *placed = node.get();
        (parent ? parent->Children : top_).push_back(std::move(node));
        previous = placed;
    }
}

// The pointers are borrowed and hold only until their nodes are deleted or the tree is reloaded.
std::vector<TVekOrderNode *> TVekorderedTree::Nodes() const
{
    std::vector<TVekOrderNode *> out;
    collect(top_, out);
    return out;
}

TVekoggetto *TVekorderedTree::ObjectOf(const TVekOrderNode *node) const
{
    return node && node->NodeType == TVekOrderNode::Type::Object ? livePage(document_, node->Id) : nullptr;
}

std::vector<TVekoggetto *> TVekorderedTree::GetObjectsInOrder() const
{
    std::vector<TVekoggetto *> list;
    for (const TVekOrderNode *n : Nodes())
        if (TVekoggetto *o = ObjectOf(n))
            list.push_back(o);
    return list;
}

TVekoggetto *TVekorderedTree::SelectedObject() const
{
    return ObjectOf(selected_);
}

// Takes the first node with this id; when there is none, the selection stays as it was.
TVekOrderNode *TVekorderedTree::SelectObjectId(ObjectId id)
{
    for (TVekOrderNode *n : Nodes())
        if (n->NodeType == TVekOrderNode::Type::Object && n->Id == id) {
            selected_ = n;
            return n;
        }
    return nullptr;
}

TVekOrderNode *TVekorderedTree::insert(std::unique_ptr<TVekOrderNode> node, bool after)
{
    if (!Editable || !orderObject() || !selected_)
        return nullptr;
    // With a page selected the new node becomes its sibling; otherwise it goes inside the selected
    // node, which must be a chapter or the root.
    TVekOrderNode *parent = selected_->NodeType == TVekOrderNode::Type::Object ? selected_->Parent : selected_;
    if (!parent || (parent->NodeType != TVekOrderNode::Type::Chapter && parent->NodeType != TVekOrderNode::Type::Root))
        return nullptr;
    node->Parent = parent;
    TVekOrderNode *placed = node.get();
    auto &children = parent->Children;
    // With a page selected at index 1 of 4, after gives 2 and without it the node goes to the end,
    // 4. A selected chapter or root always gets it at the end.
    const int at =
        after && selected_->Parent == parent ? selected_->IndexInParent() + 1 : static_cast<int>(children.size());
    children.insert(children.begin() + at, std::move(node));
    // The new node becomes the selection, so a page added right after a chapter goes into that
    // chapter.
    selected_ = placed;
    return placed;
}

TVekOrderNode *TVekorderedTree::AddChapter(const std::string &caption, bool after)
{
    auto node = std::make_unique<TVekOrderNode>();
    node->NodeType = TVekOrderNode::Type::Chapter;
    node->Caption = caption;
    return insert(std::move(node), after);
}

TVekOrderNode *TVekorderedTree::AddObjectNode(ObjectId id, bool after)
{
    TVekoggetto *page = livePage(document_, id);
    if (!page)
        return nullptr;
    auto node = std::make_unique<TVekOrderNode>();
    node->NodeType = TVekOrderNode::Type::Object;
    node->Id = id;
    node->Caption = page->DisplayName();
    return insert(std::move(node), after);
}

void TVekorderedTree::moveSelected(int delta)
{
    if (!Editable || !selected_)
        return;
    auto &siblings = selected_->Parent ? selected_->Parent->Children : top_;
    const int at = selected_->IndexInParent() >= 0
                       ? selected_->IndexInParent()
                       : static_cast<int>(std::find_if(siblings.begin(), siblings.end(),
                                                       [this](const auto &n) { return n.get() == selected_; }) -
                                          siblings.begin());
    const int to = at + delta;
    // The first node cannot go up nor the last one down; a move never leaves the parent.
    if (to < 0 || to >= static_cast<int>(siblings.size()))
        return;
    // Only the owning pointers change places, so the nodes keep their addresses and children, and
    // selected_ stays valid.
    std::swap(siblings[static_cast<std::size_t>(at)], siblings[static_cast<std::size_t>(to)]);
}

void TVekorderedTree::MoveSelectedUp()
{
    moveSelected(-1);
}

void TVekorderedTree::MoveSelectedDown()
{
    moveSelected(1);
}

void TVekorderedTree::DeleteNode(TVekOrderNode *node)
{
    // The root can't be deleted.
    if (!Editable || !node || node->NodeType == TVekOrderNode::Type::Root)
        return;
    auto &siblings = node->Parent ? node->Parent->Children : top_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto &n) { return n.get() == node; });
    if (it == siblings.end())
        return;
    // The selection may lie in the deleted branch.
    for (const TVekOrderNode *p = selected_; p; p = p->Parent)
        if (p == node) {
            selected_ = nullptr;
            break;
        }
    // Frees the node with its whole branch, so the walk over parents above has to come first.
    siblings.erase(it);
    if (OnAfterDel)
        OnAfterDel();
}
