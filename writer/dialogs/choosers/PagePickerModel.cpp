/*
 * Fills the picker's list of available pages from the document's page slots and copies entries
 * from it to the chosen list. Show rebuilds the available list and clears its index; Search and
 * SelectObjectId then move that index, and AddCurrentPage works on the entry it points to, so an
 * index has to be set before a page can be added. The object id ties an entry to its page across
 * both lists.
 */
#include "writer/dialogs/choosers/PagePickerModel.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/Win1252.h"

#include <algorithm>

void TFscegliPagModel::Show()
{
    Available.clear();
    AvailableIndex = -1;
    Accepted = false;
    if (!document_)
        return;
    // A slot may hold no page or a freed one, so positions in Available can differ from slot
    // numbers.
    for (int n = 0; n < document_->Objects().SlotCount(testoHtml); ++n)
        if (TVekoggetto *page = document_->Objects().GetObject(testoHtml, n); page && !page->IsFree())
            Available.push_back({page->DisplayName(), std::to_string(page->DataSize()), page->Id(), false});
}

int TFscegliPagModel::Search()
{
    const int count = static_cast<int>(Available.size());
    if (SearchText.empty() || count == 0)
        return -1;
    const std::string wanted = plat::lowerCase(SearchText);
    // With item 4 of 10 selected the search starts at 5. With the last item selected, start equals
    // count: the short search wraps to 0 by the modulo, while the loop for longer texts does not
    // run at all.
    const int start = AvailableIndex >= 0 ? AvailableIndex + 1 : 0;
    const auto caption = [this](int i) { return plat::lowerCase(Available[static_cast<std::size_t>(i)].Caption); };
    int found = -1;
    if (wanted.size() <= 2)
        for (int i = 0; i < count && found < 0; ++i)
            if (caption((start + i) % count).rfind(wanted, 0) == 0)
                found = (start + i) % count;
    // A text of 1 or 2 characters that begins no caption is looked for here too, inside the
    // captions from start on, without wrapping.
    if (found < 0)
        for (int i = start; i < count && found < 0; ++i)
            if (caption(i).find(wanted) != std::string::npos)
                found = i;
    // A failed search clears the selection, so the next one starts again from the first item.
    AvailableIndex = found;
    return found;
}

bool TFscegliPagModel::AddCurrentPage()
{
    if (AvailableIndex < 0 || AvailableIndex >= static_cast<int>(Available.size()))
        return false;
    const TPickedPage &page = Available[static_cast<std::size_t>(AvailableIndex)];
    if (std::any_of(Chosen.begin(), Chosen.end(), [&](const TPickedPage &c) { return c.Id == page.Id; }))
        return false;
    Chosen.push_back({page.Caption, page.Detail, page.Id, false});
    return true;
}

void TFscegliPagModel::DeleteSelected()
{
    std::erase_if(Chosen, [](const TPickedPage &c) { return c.Selected; });
}

int TFscegliPagModel::SelectObjectId(ObjectId id)
{
    // An id that is not listed leaves AvailableIndex as it was.
    for (std::size_t i = 0; i < Available.size(); ++i)
        if (Available[i].Id == id)
            return AvailableIndex = static_cast<int>(i);
    return -1;
}

void TFscegliPagModel::PageBrowsed(ObjectId id)
{
    if (SelectObjectId(id) >= 0 && AddBrowsed)
        AddCurrentPage();
}

std::vector<ObjectId> TFscegliPagModel::ChosenIds() const
{
    std::vector<ObjectId> ids;
    for (const TPickedPage &c : Chosen)
        ids.push_back(c.Id);
    return ids;
}
