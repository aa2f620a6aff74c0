/*
 * Keeps the list of pages to print free of duplicates and walks it to print, beside a tree that
 * holds the page order. Pages join the list here through AddPageToList, which does the checking
 * for the bulk additions as well. Print and AcceptOrder both store the tree's order, so printing
 * also keeps edits made to it. Show should run before Close, because Close writes the two preview
 * switches as they stand, read or not.
 */
#include "writer/dialogs/print/PrintDialogModel.h"

#include "document/ProtectedOutput.h"
#include "document/VekPagePass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"

#include <algorithm>

TFprintModel::TFprintModel(TVekset *document) : Tree(document), document_(document) {}

bool TFprintModel::ReaderBuild() const
{
    return Identity().reader;
}

std::string TFprintModel::Caption() const
{
    return PrintDialogMode == 1 ? "Predefined page order; Chapters;" : "Print";
}

void TFprintModel::Show()
{
    Tree.Editable = !ReaderBuild();
    Tree.Reload();
    const auto nodes = Tree.Nodes();
    Tree.Select(nodes.empty() ? nullptr : nodes.front());
    // "0" is off; anything else, an absent value too, is on.
    PreviewOnListClick = ReadOption(ClickPreviewOption) != "0";
    PreviewOnNodeSelect = ReadOption(SelectPreviewOption) != "0";
}

void TFprintModel::Close()
{
    WriteOption(ClickPreviewOption, PreviewOnListClick ? "1" : "0");
    WriteOption(SelectPreviewOption, PreviewOnNodeSelect ? "1" : "0");
}

bool TFprintModel::AddPageToList(std::int64_t id)
{
    // The range is checked before the cast, so only values from 0 to 0x7FFFFFFF are narrowed to an
    // ObjectId.
    if (id < 0 || !document_ || id > 0x7FFFFFFF)
        return false;
    TVekoggetto *object = document_->Objects().ObjectById(static_cast<ObjectId>(id));
    if (!object || object->IsFree())
        return false;
    if (std::any_of(Items.begin(), Items.end(), [id](const TPrintListItem &i) { return i.Data == id; }))
        return false;
    Items.push_back({object->DisplayName(), id, false});
    return true;
}

void TFprintModel::AddAllInDefaultOrder()
{
    Items.clear();
    // Only an empty tree is loaded; one already filled is used as it stands, with its unsaved
    // edits.
    if (Tree.TopNodes().empty())
        Tree.Reload();
    for (TVekoggetto *page : Tree.GetObjectsInOrder())
        AddPageToList(page->Id());
}

void TFprintModel::AddAllByNumber()
{
    Items.clear();
    if (!document_)
        return;
    TVekPagePass pass(document_); // the list keeps what it shows, not the pages
    for (int n = 0; n < document_->Objects().SlotCount(testoHtml); ++n) {
        // The pass reads the page before AddPageToList asks for the same object, so that the page
        // is under the pass's control. Freed slots are counted too, and AddPageToList turns them
        // away.
        pass.Page(n);
        AddPageToList(n);
    }
}

void TFprintModel::Select(int index)
{
    // At most one item ends up selected; an index outside the list, such as -1, clears the
    // selection.
    for (std::size_t i = 0; i < Items.size(); ++i)
        Items[i].Selected = static_cast<int>(i) == index;
}

int TFprintModel::SelectedIndex() const
{
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Selected)
            return static_cast<int>(i);
    return -1;
}

int TFprintModel::MoveUp(int index)
{
    // The first item and an index of -1 come back unchanged, with the selection untouched.
    if (index <= 0 || index >= static_cast<int>(Items.size()))
        return index;
    std::swap(Items[static_cast<std::size_t>(index)], Items[static_cast<std::size_t>(index - 1)]);
    Select(index - 1);
    return index - 1;
}

int TFprintModel::MoveDown(int index)
{
    // With three items, index 2 gives 3 >= 3 and stays where it is.
    if (index < 0 || index + 1 >= static_cast<int>(Items.size()))
        return index;
    std::swap(Items[static_cast<std::size_t>(index)], Items[static_cast<std::size_t>(index + 1)]);
    Select(index + 1);
    return index + 1;
}

void TFprintModel::DeleteSelected()
{
    std::erase_if(Items, [](const TPrintListItem &i) { return i.Selected; });
}

int TFprintModel::Print(int previewPage)
{
    // If the preview page is refused as well, the list stays empty and the loop below, with its
    // division by count, never runs.
    if (Items.empty())
        AddPageToList(previewPage);
    Tree.StoreOrder();
    int printed = 0;
    if (OnProgress)
        OnProgress(0);
    const std::size_t count = Items.size();
    // The author's print of a protected page needs its password, once per password for the whole print; the
    // reader's decoding asks the reader for it anyway.
    std::optional<TProtectedOutput> protectedPages;
    if (!ReaderBuild())
        protectedPages.emplace(TProtectedOutput::Use::Print);
    TVekPagePass pass(document_); // the pages read for the print go back to the file as it walks on
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t data = Items[i].Data;
        if (data >= FirstNonPageId)
            continue;
        TVekoggetto *page = pass.Page(data);
        // A page can have been freed since it was listed, so it is checked again here.
        if (page && !page->IsFree() && PrintOne) {
            const TPageTextUse use(page); // a long print holds one page's text at a time
            // In the reader protectedPages is empty and the page goes straight through; a page
            // refused for its password is not counted.
            if (!protectedPages || protectedPages->MayWrite(*page)) {
                PrintOne(*page, Options);
                ++printed;
            }
        }
        // Counted by list position, not by pages printed: three pages report 33, 66 and 100.
        if (OnProgress)
            OnProgress(static_cast<int>((i + 1) * 100 / count));
    }
    return printed;
}

void TFprintModel::AcceptOrder()
{
    Tree.StoreOrder();
}

bool TFprintModel::CanAddChapter() const
{
    const TVekOrderNode *n = Tree.Selected();
    return n && Tree.Editable &&
           (n->NodeType == TVekOrderNode::Type::Chapter || n->NodeType == TVekOrderNode::Type::Root);
}

bool TFprintModel::CanAddPage() const
{
    const TVekOrderNode *n = Tree.Selected();
    return n && Tree.Editable && n->NodeType != TVekOrderNode::Type::Plain;
}

void TFprintModel::ResetOrderToAllPages()
{
    // The stored order is cleared first, so that the reload does not bring it back.
    Tree.ClearStoredOrder();
    Tree.Reload();
    const auto nodes = Tree.Nodes();
    Tree.Select(nodes.empty() ? nullptr : nodes.front());
}
