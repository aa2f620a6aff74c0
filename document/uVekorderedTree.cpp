/*
 * Builds the order tree from stored text or from the live objects, lets callers edit it and turns
 * it back into text. top_ owns the top nodes and every node owns its children, while Parent,
 * selected_ and the pointers handed out are borrowed and die with their node. Reload or
 * LoadFromText fills the tree, most edits work around selected_, and changes to the structure stay
 * in memory until StoreOrder runs. Object nodes keep an id and a caption, so the object itself is
 * looked up again through liveObject whenever it is wanted.
 */
#include "document/uVekorderedTree.h"

#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/WinPaths.h"

#include <algorithm>

// Counted by climbing the Parent links, so a top node is at 0 and its children at 1. Nothing is
// cached, which is why moving a branch needs no renumbering.
int TVekOrderNode::Level() const
{
    int level = 0;
    for (const TVekOrderNode *p = Parent; p; p = p->Parent)
        ++level;
    return level;
}

// The position is searched for at each call and so stays right after siblings move. A top node
// gives -1 although it has a place in top_; code that must handle top nodes goes through
// siblingsOf instead.
int TVekOrderNode::IndexInParent() const
{
    if (!Parent)
        return -1;
    for (std::size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// The climb starts at the node's parent, so a node is not its own ancestor and callers test
// equality separately. Null gives false.
bool TVekOrderNode::IsAncestorOf(const TVekOrderNode *node) const
{
    for (const TVekOrderNode *p = node ? node->Parent : nullptr; p; p = p->Parent)
        if (p == this)
            return true;
    return false;
}

namespace {

void collect(const std::vector<std::unique_ptr<TVekOrderNode>> &nodes, std::vector<TVekOrderNode *> &out)
{
    for (const auto &n : nodes) {
        // The parent goes out before its children. LoadFromText depends on this order, because it
        // hangs each line on nodes it has already read.
        out.push_back(n.get());
        collect(n->Children, out);
    }
}

} // namespace

void TVekorderedTree::SetLinkedVekset(TVekset *document)
{
    // Linking the same document again keeps the tree and the selection. A different one leaves the
    // tree empty until Reload is called.
    if (document == document_)
        return;
    document_ = document;
    top_.clear();
    selected_ = nullptr;
}

TVekoggetto *TVekorderedTree::orderObject() const
{
    if (!document_)
        return nullptr;
    switch (Objects) {
    case testoHtml: return document_->PageOrderObject();
    case custom: return document_->CustomOrderObject();
    default: return nullptr;
    }
}

TVekoggetto *TVekorderedTree::storedOrder() const
{
    return document_ ? FindOrderHolder(*document_, Objects) : nullptr;
}

// Turns an id into an object only if its kind matches this tree and the object is not free. The
// default id of -1 is turned away before its kind is worked out.
TVekoggetto *TVekorderedTree::liveObject(ObjectId id) const
{
    if (!document_ || id < 0 || KindOfId(id) != Objects)
        return nullptr;
    TVekoggetto *o = document_->Objects().ObjectById(id);
    return o && !o->IsFree() ? o : nullptr;
}

void TVekorderedTree::Reload()
{
    top_.clear();
    // The selection pointed into the nodes just destroyed, so it has to be dropped together with
    // them.
    selected_ = nullptr;
    if (!document_ || (Objects != testoHtml && Objects != custom))
        return;
    // Reading leaves the document as it was: the default order lives in the tree until an edit stores it.
    if (TVekoggetto *order = storedOrder(); order && order->HasPrimary() && !order->PrimaryBytes().empty()) {
        // An order object with empty bytes does not get here and is treated like a missing one, so
        // the default tree below is built.
        LoadFromText(order->PrimaryBytes());
        return;
    }
    auto root = std::make_unique<TVekOrderNode>();
    root->NodeType = TVekOrderNode::Type::Root;
    root->Caption = std::string(plat::windowsFileName(document_->VekFileName()));
    // Slot numbers can have gaps: liveObject gives null for a slot without a usable object, and
    // that number is passed over.
    for (int n = 0; n < document_->Objects().SlotCount(Objects); ++n)
        if (TVekoggetto *page = liveObject(MakeObjectId(Objects, static_cast<std::uint32_t>(n)))) {
            auto node = std::make_unique<TVekOrderNode>();
            node->NodeType = TVekOrderNode::Type::Object;
            node->Id = page->Id();
            node->Caption = page->DisplayName();
            node->Parent = root.get();
            root->Children.push_back(std::move(node));
        }
    top_.push_back(std::move(root));
}

void TVekorderedTree::StoreOrder()
{
    // Null without a document or for a kind that has no order, and then nothing is written.
    TVekoggetto *order = orderObject();
    if (!order)
        return;
    plat::MemoryStream &stream = order->NewPrimary();
    // The text is made from the nodes alone, so it does not matter that the old bytes were already
    // replaced.
    stream.data() = SaveToText();
}

void TVekorderedTree::ClearStoredOrder()
{
    // Only looks the holder up, so none is created just to be emptied. The nodes in memory stay as
    // they are until the next Reload.
    if (TVekoggetto *order = storedOrder())
        order->ClearPrimary();
}

std::string TVekorderedTree::SaveToText() const
{
    std::string text;
    for (const TVekOrderNode *n : Nodes()) {
        TreeNodeLine line;
        line.Level = n->Level();
        line.Caption = n->Caption;
        switch (n->NodeType) {
        // The id itself serves as the code of an object line; the other node types use fixed codes
        // that LoadFromText compares against.
        case TVekOrderNode::Type::Object: line.Code = n->Id; break;
        case TVekOrderNode::Type::Root: line.Code = TreeNodeLine::RootCode; break;
        case TVekOrderNode::Type::Chapter: line.Code = TreeNodeLine::ChapterCode; break;
        case TVekOrderNode::Type::Plain: line.Code = TreeNodeLine::PlainCode; break;
        }
        text += EncodeTreeNodeLine(line) + "\r\n";
    }
    return text;
}

// Rebuilds the nesting from the level numbers alone by remembering the last node placed. Levels 0,
// 1, 2, 1 give a top node, its child, a grandchild and then a second child of the top node.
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
            // previous is left unchanged, so the next line is measured against the last node that
            // was really placed.
            continue;
        }
        const int level = decoded->Level;
        const std::int64_t code = decoded->Code;
        auto node = std::make_unique<TVekOrderNode>();
        node->Caption = decoded->Caption;
        if (code == TreeNodeLine::ChapterCode)
            node->NodeType = TVekOrderNode::Type::Chapter;
        else if (code == TreeNodeLine::RootCode)
            node->NodeType = TVekOrderNode::Type::Root;
        else if (code >= 0 && code <= 0x7FFFFFFF && KindOfId(static_cast<ObjectId>(code)) == Objects) {
            // A line naming an object that is gone keeps its stored caption as a node with no data, and is
            // stored back as one: its identifier could be handed to a new object later.
            if (TVekoggetto *page = liveObject(static_cast<ObjectId>(code))) {
                // The type is set only once the object is found; otherwise the node keeps its
                // defaults, Plain and -1. The caption comes from the object, so a title changed
                // since the order was stored shows up.
                node->NodeType = TVekOrderNode::Type::Object;
                node->Id = static_cast<ObjectId>(code);
                node->Caption = page->DisplayName();
            }
        }

        // Placement against the previous node's level.
        TVekOrderNode *parent = nullptr;
        // The first node has nothing to be measured against and goes to the top, whatever level
        // its line gives.
        if (previous) {
            const int prevLevel = previous->Level();
            // A line may go down one level at most. After a node at level 1, level 3 is refused
            // because no node at level 2 could be its parent.
            if (level > prevLevel + 1) {
                ShowErrorBox("error loading nodes");
                continue;
            }
            if (level == prevLevel + 1)
                parent = previous;
            else {
                parent = previous->Parent;
                // Starts from the parent of a sibling and climbs one step for each level given
                // back. From level 3 to level 1 that is two steps; running out of parents puts the
                // node at the top.
                for (int l = prevLevel; l > level && parent; --l)
                    parent = parent->Parent;
            }
        }
        node->Parent = parent;
        // Taken before the move, because node is empty once the vector owns it.
        TVekOrderNode *placed = node.get();
        (parent ? parent->Children : top_).push_back(std::move(node));
        previous = placed;
    }
}

std::vector<TVekOrderNode *> TVekorderedTree::Nodes() const
{
    std::vector<TVekOrderNode *> out;
    collect(top_, out);
    return out;
}

// The lookup is made at each call, so an object freed after loading gives null although its node
// remains.
TVekoggetto *TVekorderedTree::ObjectOf(const TVekOrderNode *node) const
{
    return node && node->NodeType == TVekOrderNode::Type::Object ? liveObject(node->Id) : nullptr;
}

bool TVekorderedTree::HasData(const TVekOrderNode *node) const
{
    if (!node)
        return false;
    switch (node->NodeType) {
    case TVekOrderNode::Type::Root:
    case TVekOrderNode::Type::Chapter: return true;
    case TVekOrderNode::Type::Object: return ObjectOf(node) != nullptr;
    case TVekOrderNode::Type::Plain: return false;
    }
    return false;
}

std::string TVekorderedTree::IconName(const TVekOrderNode *node) const
{
    if (!node)
        return {};
    switch (node->NodeType) {
    case TVekOrderNode::Type::Root: return "i.vek";
    case TVekOrderNode::Type::Chapter: return "i.hlp";
    case TVekOrderNode::Type::Object: return Objects == custom ? "i.ini" : "i.txt";
    case TVekOrderNode::Type::Plain: return {};
    }
    return {};
}

// A node whose object is gone still gets its line, with a null object. A chapter "Intro" directly
// under the root reads "1.Intro".
std::vector<TVekOutlineLine> TVekorderedTree::GetOutline() const
{
    std::vector<TVekOutlineLine> lines;
    for (const TVekOrderNode *n : Nodes())
        if (n->NodeType == TVekOrderNode::Type::Object || n->NodeType == TVekOrderNode::Type::Chapter)
            lines.push_back({std::to_string(n->Level()) + "." + n->Caption, ObjectOf(n)});
    return lines;
}

// There is no check for repeats: an object named by two nodes is listed twice.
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

std::string TVekorderedTree::SelectedChapterName() const
{
    return selected_ && selected_->NodeType == TVekOrderNode::Type::Chapter ? selected_->Caption : std::string();
}

// Takes the first match in tree order. When none is found the earlier selection stays.
TVekOrderNode *TVekorderedTree::SelectObjectId(ObjectId id)
{
    for (TVekOrderNode *n : Nodes())
        if (n->NodeType == TVekOrderNode::Type::Object && n->Id == id) {
            selected_ = n;
            return n;
        }
    return nullptr;
}

// Shared end of both Add methods. It takes ownership at once, so a refused node is destroyed and
// the tree and selection stay unchanged.
TVekOrderNode *TVekorderedTree::insert(std::unique_ptr<TVekOrderNode> node, Place place)
{
    if (!Editable || !orderObject() || !HasData(selected_))
        return nullptr;
    // An object node takes no children, so the new node becomes its sibling; a chapter or root
    // receives it directly.
    TVekOrderNode *parent = selected_->NodeType == TVekOrderNode::Type::Object ? selected_->Parent : selected_;
    if (!parent || (parent->NodeType != TVekOrderNode::Type::Chapter && parent->NodeType != TVekOrderNode::Type::Root))
        return nullptr;
    node->Parent = parent;
    TVekOrderNode *placed = node.get();
    auto &children = parent->Children;
    int at = static_cast<int>(children.size());
    // With the second of three siblings selected, First gives 0, Last gives 3 and AfterSelected
    // gives 2. If the selection is itself the parent, AfterSelected has no sibling to follow and
    // the node goes last.
    if (place == Place::First)
        at = 0;
    else if (place == Place::AfterSelected && selected_->Parent == parent)
        at = selected_->IndexInParent() + 1;
    children.insert(children.begin() + at, std::move(node));
    selected_ = placed;
    return placed;
}

TVekOrderNode *TVekorderedTree::AddChapter(const std::string &caption, Place place)
{
    auto node = std::make_unique<TVekOrderNode>();
    node->NodeType = TVekOrderNode::Type::Chapter;
    node->Caption = caption;
    return insert(std::move(node), place);
}

TVekOrderNode *TVekorderedTree::AddObjectNode(ObjectId id, Place place)
{
    TVekoggetto *object = liveObject(id);
    if (!object)
        return nullptr;
    auto node = std::make_unique<TVekOrderNode>();
    node->NodeType = TVekOrderNode::Type::Object;
    node->Id = id;
    node->Caption = object->DisplayName();
    return insert(std::move(node), place);
}

// Top nodes have no parent and live in top_, so code that moves nodes asks here for the owning
// vector.
std::vector<std::unique_ptr<TVekOrderNode>> &TVekorderedTree::siblingsOf(const TVekOrderNode *node)
{
    return node->Parent ? node->Parent->Children : top_;
}

std::unique_ptr<TVekOrderNode> TVekorderedTree::detach(TVekOrderNode *node)
{
    auto &siblings = siblingsOf(node);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto &n) { return n.get() == node; });
    if (it == siblings.end())
        return nullptr;
    // Ownership is taken out before the erase, which would otherwise destroy the whole branch. The
    // node keeps its address and children, so pointers to it stay valid.
    std::unique_ptr<TVekOrderNode> owned = std::move(*it);
    siblings.erase(it);
    owned->Parent = nullptr;
    return owned;
}

void TVekorderedTree::moveSelected(int delta)
{
    if (!Editable || !selected_)
        return;
    auto &siblings = siblingsOf(selected_);
    const int at = static_cast<int>(
        std::find_if(siblings.begin(), siblings.end(), [this](const auto &n) { return n.get() == selected_; }) -
        siblings.begin());
    const int to = at + delta;
    // The first node cannot go up nor the last one down, and a node never leaves its parent this
    // way.
    if (to < 0 || to >= static_cast<int>(siblings.size()))
        return;
    // Only the owning pointers trade places, so selected_ and the Parent links need no update.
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
    if (!Editable || !node || node->NodeType == TVekOrderNode::Type::Root)
        return;
    // Custom components are deleted only when the owner agrees.
    if (Objects == custom && !(OnDel && OnDel(node)))
        return;
    // The selection may lie in the deleted branch.
    if (selected_ == node || node->IsAncestorOf(selected_))
        selected_ = nullptr;
    // The returned owner is a temporary that dies with this condition, so the branch is already
    // gone when OnAfterDel runs.
    if (!detach(node))
        return;
    if (OnAfterDel)
        OnAfterDel();
}

// HasData keeps plain nodes from being targets, though they may be dragged. The ancestor test
// prevents a branch from being hung inside itself, cut off from top_.
bool TVekorderedTree::CanDrop(const TVekOrderNode *dragged, const TVekOrderNode *target) const
{
    return Editable && dragged && HasData(target) && dragged->NodeType != TVekOrderNode::Type::Root &&
           dragged != target && !dragged->IsAncestorOf(target);
}

bool TVekorderedTree::Drop(TVekOrderNode *dragged, TVekOrderNode *target)
{
    if (!CanDrop(dragged, target))
        return false;
    const bool intoTarget =
        target->NodeType == TVekOrderNode::Type::Chapter || target->NodeType == TVekOrderNode::Type::Root;
    // Detaching comes before the search for the place, because erasing shifts the siblings.
    // Dropping A onto C in A, B, C leaves B, C, finds C at 1 and gives B, A, C.
    std::unique_ptr<TVekOrderNode> owned = detach(dragged);
    if (!owned)
        return false;
    TVekOrderNode *parent = intoTarget ? target : target->Parent;
    auto &siblings = intoTarget ? target->Children : siblingsOf(target);
    const auto at = intoTarget ? siblings.begin()
                               : std::find_if(siblings.begin(), siblings.end(),
                                              [target](const auto &n) { return n.get() == target; });
    owned->Parent = parent;
    siblings.insert(at, std::move(owned));
    return true;
}

bool TVekorderedTree::CanEditCaption(const TVekOrderNode *node) const
{
    if (!node)
        return false;
    switch (node->NodeType) {
    case TVekOrderNode::Type::Root: return true;
    case TVekOrderNode::Type::Chapter: return Editable;
    case TVekOrderNode::Type::Object: return Editable && Objects == custom;
    case TVekOrderNode::Type::Plain: return false;
    }
    return false;
}

bool TVekorderedTree::Rename(TVekOrderNode *node, const std::string &caption)
{
    if (!CanEditCaption(node))
        return false;
    // Root and chapter captions exist only in the tree, so no object is touched and OnRenameItem
    // is not called.
    if (node->NodeType != TVekOrderNode::Type::Object) {
        node->Caption = caption;
        return true;
    }
    TVekoggetto *object = ObjectOf(node);
    if (!object)
        return false;
    object->SetName(caption);
    // Read back from the object, so that the node shows the name as the object presents it and not
    // the raw input.
    node->Caption = object->DisplayName();
    if (OnRenameItem)
        OnRenameItem(node);
    return true;
}
