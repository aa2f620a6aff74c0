/*
 * Keeps three linked views of a document's keywords: those on one page, the global list, and the
 * pages that carry the chosen one. A page record holds bare slot numbers in fixed places, so the
 * page's list is rebuilt from the places after a change, and the selections are row indexes that a
 * rebuild can make stale. A click in either keyword list leads to GlobalClick, which sets the slot
 * the page filter compares. Adding to the page or deleting from it first goes through
 * followEditedPage, so the change lands on the page being edited now.
 */
#include "writer/dialogs/pages/KeywordsModel.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/Win1252.h"

#include <algorithm>

namespace {

std::int32_t placeOf(const TVekoggetto &page, int place)
{
    return vek::Page(page).Keyword(place);
}

void setPlace(TVekoggetto &page, int place, std::int32_t slot)
{
    vek::PageEdit(page).SetKeyword(place, slot);
}

} // namespace

TFKeywordsModel::TFKeywordsModel(TVekset *document) : document_(document)
{
    Globals.LinkedVekset = document;
    Globals.Objects = keyword;
    Pages.LinkedVekset = document;
    Pages.Objects = testoHtml;
    // The filter reads SelectedKeyword while Pages reloads, so the slot must be set before the
    // reload. The idle value -2 matches no place, whereas -1 would match a page with an empty one.
    Pages.OnFilter = [this](TVekoggetto &page) {
        for (int i = 0; i < kPlaces; ++i)
            if (placeOf(page, i) == SelectedKeyword)
                return true;
        return false;
    };
}

void TFKeywordsModel::Clear()
{
    KeyList.clear();
    KeyListSelected.clear();
    Pages.Items.clear();
    PageText = nullptr;
    SelectedKeyword = -2;
}

void TFKeywordsModel::Reload(TVekoggetto *currentPageText)
{
    // The held page pointer is dropped first, as it may belong to what was open before. With a
    // null page the page's list then stays empty.
    Clear();
    ReloadGlobals();
    SetPageText(currentPageText);
}

void TFKeywordsModel::SetPageText(TVekoggetto *text)
{
    PageText = text;
    pageNumber_ = text ? text->Number : -1;
    FillPageKeywords();
}

void TFKeywordsModel::FillPageKeywords()
{
    if (!PageText)
        return;
    KeyList.clear();
    KeyListSelected.clear();
    for (int i = 0; i < kPlaces; ++i) {
        const std::int32_t slot = placeOf(*PageText, i);
        if (slot == -1 || !document_)
            continue;
        // A place naming a keyword that is gone keeps its number but is not listed.
        if (TVekoggetto *k = document_->Objects().GetObject(keyword, slot); k && !k->IsFree())
            KeyList.push_back({k->DisplayName(), i});
    }
    // Sorting separates row from place, which is why an entry carries its Place: with "Zoo" in
    // place 0 and "apple" in place 3, row 0 has Place 3. Captions equal but for case stay in place
    // order.
    std::stable_sort(KeyList.begin(), KeyList.end(), [](const TPageKeyword &a, const TPageKeyword &b) {
        return plat::lowerCase(a.Caption) < plat::lowerCase(b.Caption);
    });
}

void TFKeywordsModel::ReloadGlobals()
{
    Globals.Reload();
    GlobalIndex = -1;
}

void TFKeywordsModel::GlobalClick()
{
    TVekoggetto *k = Globals.ItemObject(GlobalIndex);
    if (!k)
        return;
    PagesCaption = "Pages containing \"" + Globals.Items[static_cast<std::size_t>(GlobalIndex)].Caption + "\"";
    // The low 24 bits of the identifier are the slot, the form in which a page's places name a
    // keyword. KeyListClick goes the other way with MakeObjectId.
    SelectedKeyword = static_cast<std::int32_t>(k->Id() & 0xFFFFFF);
    if (PagesShown)
        Pages.Reload();
}

void TFKeywordsModel::KeyListClick()
{
    if (KeyListSelected.empty() || !PageText)
        return;
    const TPageKeyword &item = KeyList[static_cast<std::size_t>(KeyListSelected.front())];
    GlobalIndex = Globals.IndexOfId(MakeObjectId(keyword, static_cast<std::uint32_t>(placeOf(*PageText, item.Place))));
    GlobalClick();
}

void TFKeywordsModel::SetPagesShown(bool on)
{
    PagesShown = on;
    if (on)
        GlobalClick();
    else
        Pages.Items.clear();
}

bool TFKeywordsModel::followEditedPage()
{
    if (!EditedPage)
        return PageText != nullptr;
    TVekoggetto *now = EditedPage();
    if (now == PageText)
        return now != nullptr;
    // The same page stored anew keeps its places, so the list and its selection stand; another page is listed.
    if (now && now->Number == pageNumber_)
        PageText = now;
    else
        SetPageText(now);
    return PageText != nullptr;
}

void TFKeywordsModel::DeleteSelectedPageKeywords()
{
    // The page is followed before the selection is tested: a switch to another page empties the
    // selection, so rows picked on the old page can't clear places of the new one.
    if (!followEditedPage() || KeyListSelected.empty())
        return;
    for (int index : KeyListSelected)
        setPlace(*PageText, KeyList[static_cast<std::size_t>(index)].Place, -1);
    FillPageKeywords();
    if (PageModified)
        PageModified();
}

bool TFKeywordsModel::AddSelectedToPage()
{
    TVekoggetto *k = Globals.ItemObject(GlobalIndex);
    if (!k || !followEditedPage())
        return false;
    const auto slot = static_cast<std::int32_t>(k->Id() & 0xFFFFFF);
    int free = -1;
    // The loop runs to the end before anything is written, since a duplicate may sit behind a free
    // place. With places 4, -1, 9 at the start, adding 9 is refused at the third, while 7, if in
    // no other place, goes into the second.
    for (int i = 0; i < kPlaces; ++i) {
        if (placeOf(*PageText, i) == slot)
            return false;
        if (free < 0 && placeOf(*PageText, i) == -1)
            free = i;
    }
    if (free < 0)
        return false; // a full page refuses silently
    setPlace(*PageText, free, slot);
    FillPageKeywords();
    if (PageModified)
        PageModified();
    return true;
}

ObjectId TFKeywordsModel::NewGlobalKeyword()
{
    if (!document_)
        return NoObject;
    KeyListSelected.clear();
    auto fresh = document_->Objects().NewObject(keyword);
    fresh->InitNew();
    fresh->SetName("New keyword");
    // Register takes over the pointer, so the identifier comes from the object it returns. The row
    // is looked up after the reload, which resets GlobalIndex.
    const ObjectId id = document_->Objects().Register(std::move(fresh))->Id();
    ReloadGlobals();
    GlobalIndex = Globals.IndexOfId(id);
    return id;
}

bool TFKeywordsModel::Search(const std::string &text)
{
    if (text.empty())
        return false;
    KeyListSelected.clear();
    const int found = Globals.Search(text, GlobalIndex);
    if (found < 0)
        return false;
    GlobalIndex = found;
    GlobalClick();
    return true;
}

bool TFKeywordsModel::DeleteGlobalKeyword()
{
    TVekoggetto *k = Globals.ItemObject(GlobalIndex);
    if (!k || !document_)
        return false;
    if (AskYesNo("This will delete the selected global key and remove it from all pages. Are you sure?") != plat::IdYes)
        return false;
    // The slot is read while the object is intact; clearing it comes last, once no live page names
    // the slot.
    const auto slot = static_cast<std::int32_t>(k->Id() & 0xFFFFFF);
    {
        plat::BusyScope busy;
        // Every place that names the keyword is cleared: a page read from a file may carry it twice, and a place
        // left behind would later name whatever keyword reuses the slot.
        for (int n = 0; n < document_->Objects().SlotCount(testoHtml); ++n) {
            TVekoggetto *page = document_->Objects().GetObject(testoHtml, n);
            if (!page || page->IsFree())
                continue;
            for (int i = 0; i < kPlaces; ++i)
                if (placeOf(*page, i) == slot)
                    setPlace(*page, i, -1);
        }
    }
    k->Clear();
    Globals.Items.erase(Globals.Items.begin() + GlobalIndex);
    GlobalIndex = -1;
    Pages.Items.clear();
    FillPageKeywords();
    return true;
}
