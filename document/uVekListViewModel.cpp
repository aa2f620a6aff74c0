/*
 * Builds and orders the rows of the object list from a document's objects, and finds rows by
 * identifier or by text. Reload walks the slots of one kind, turns each accepted object into an
 * item of plain strings and sorts the result, while AddObject appends a single one. Items keep the
 * identifier and no pointer, so ItemObject asks the document again on each call. LinkedVekset and
 * Objects have to be set before Reload; without a document the list ends up empty.
 */
#include "uVekListViewModel.h"

#include "VekRecords.h"
#include "platform/DelphiMath.h"
#include "platform/Win1252.h"
#include "uVekogge.h"
#include "uVekset.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr int kGenericIcon = 3;

// The extension keeps its dot: "a.tar.gz" gives ".gz". A dot before the last slash belongs to a
// folder, so "dir.x/readme" gives an empty string.
std::string extensionOf(const std::string &name)
{
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

void setIcon(TVekListItem &item, TVekoggetto &o)
{
    switch (o.Kind) {
    case testoHtml: item.IconType = "i.txt"; return;
    case internetLink: {
        const char first = item.Caption.empty() ? '\0' : plat::upperCase(item.Caption.substr(0, 1))[0];
        // The address decides by its first letter or its extension: "www/page.html" counts as a
        // web page because ".html" begins with ".htm", and "mailto:" takes the next branch by its
        // M.
        if (first == 'H' || plat::lowerCase(extensionOf(item.Caption)).rfind(".htm", 0) == 0)
            item.IconType = "i.htm";
        else if (first == 'M')
            item.IconType = "i.msg";
        else
            item.IconIndex = kGenericIcon;
        return;
    }
    case zipLink:
    case genLink:
    // Without an extension the type is just "i", which is not empty, so the view still looks the
    // icon up by type.
    case immagine: item.IconType = "i" + extensionOf(o.FileName()); return;
    case keyword: return;
    case custom: item.IconType = "i.ini"; return;
    case dbloc: item.IconType = "i.dsn"; return;
    default: item.IconIndex = kGenericIcon; return;
    }
}

TVekListItem itemOf(TVekoggetto &o)
{
    TVekListItem item;
    item.Id = o.Id();
    item.Caption = o.DisplayName();
    // The order is fixed: CompareListViewItems and the view's columns rely on the size at 0 and
    // the file name at 1.
    item.SubItems = {std::to_string(o.DataSize()), o.FileName()};
    setIcon(item, o);
    return item;
}

// A sub-item as an integer; nothing when it is missing or no number.
std::optional<std::int64_t> numberAt(const TVekListItem &item, std::size_t index)
{
    if (index >= item.SubItems.size())
        return std::nullopt;
    const std::string &s = item.SubItems[index];
    std::int64_t v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be a number: "12" gives 12, while "12 k", an empty string or a value
    // beyond 64 bits gives nothing.
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

int compareText(const std::string &a, const std::string &b)
{
    return plat::lowerCase(a).compare(plat::lowerCase(b));
}

} // namespace

int CompareListViewItems(const TVekListItem &a, const TVekListItem &b, int column)
{
    const bool descending = column < 0;
    // The offset by one gives column 0 a descending form too: -1 becomes 0 and -2 becomes 1.
    const int c = descending ? -1 - column : column;
    int result = 0;
    switch (c) {
    case 0: result = compareText(a.Caption, b.Caption); break;
    case 1:
    case 3: {
        // Column 1 reads SubItems[0] and column 3 reads SubItems[2], the page number that Reload
        // adds for pages.
        const auto x = numberAt(a, c == 1 ? 0 : 2), y = numberAt(b, c == 1 ? 0 : 2);
        result = x && y ? (*x < *y ? -1 : *x > *y ? 1 : 0) : 0;
        break;
    }
    case 2:
        result = compareText(a.SubItems.size() > 1 ? a.SubItems[1] : std::string(),
                             b.SubItems.size() > 1 ? b.SubItems[1] : std::string());
        break;
    default: break;
    }
    return descending ? -result : result;
}

void TVekListViewModel::Reload()
{
    Items.clear();
    if (!LinkedVekset)
        return;
    const int slotCount = LinkedVekset->Objects().SlotCount(Objects);
    for (int n = 0; n < slotCount; ++n) {
        TVekoggetto *o = LinkedVekset->Objects().GetObject(Objects, n);
        // Slots may be empty or hold freed objects, so the slot count can exceed the number of
        // rows.
        if (!o || o->IsFree() || o->IsDocumentLink())
            continue;
        if (o->Kind == dbloc && o->Record.u8(rec::datasource::Use) != rec::datasource::UseListed)
            continue;
        if (OnFilter && !OnFilter(*o))
            continue;
        TVekListItem item = itemOf(*o);
        if (o->Kind == testoHtml) {
            // Page number 26 adds "26" for column 3 and "00001A" for column 4.
            item.SubItems.push_back(std::to_string(o->Number));
            item.SubItems.push_back(plat::IntToHex(o->Number, 6));
        }
        Items.push_back(std::move(item));
    }
    // The sort is stable, so objects of equal size stay in slot order.
    Sort(1);
}

void TVekListViewModel::AddObject(TVekoggetto &object)
{
    if (object.IsFree())
        return;
    TVekListItem item = itemOf(object);
    if (object.IsDocumentLink()) {
        // "Main|More text" shows as "Main"; without a bar, find gives npos and the whole caption
        // stays.
        item.Caption = item.Caption.substr(0, item.Caption.find('|'));
        item.IconType = "i.vek";
        item.IconIndex = -1;
    }
    Items.push_back(std::move(item));
}

// Returns null for an index out of range or without a document, and otherwise whatever the
// document finds for the identifier, so callers test the result.
TVekoggetto *TVekListViewModel::ItemObject(int index) const
{
    if (!LinkedVekset || index < 0 || index >= static_cast<int>(Items.size()))
        return nullptr;
    return LinkedVekset->Objects().ObjectById(Items[static_cast<std::size_t>(index)].Id);
}

int TVekListViewModel::IndexOfId(ObjectId id) const
{
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Id == id)
            return static_cast<int>(i);
    return -1;
}

void TVekListViewModel::Sort(int column)
{
    std::stable_sort(Items.begin(), Items.end(), [column](const TVekListItem &a, const TVekListItem &b) {
        return CompareListViewItems(a, b, column) < 0;
    });
}

int TVekListViewModel::Search(const std::string &text, int selected) const
{
    const int count = static_cast<int>(Items.size());
    if (count == 0 || text.empty())
        return -1;
    // The search starts after the selected row, so repeating it moves on to the next match; an
    // invalid selection starts at row 0.
    const int start = selected >= 0 && selected < count ? selected + 1 : 0;
    const std::string wanted = plat::lowerCase(text);
    if (text.size() <= 2) {
        for (int k = 0; k < count; ++k) {
            // With 3 rows and row 1 selected, the rows tried are 2, 0 and 1, so the selected row
            // itself comes last and can be found again.
            const int i = (start + k) % count;
            if (plat::lowerCase(Items[static_cast<std::size_t>(i)].Caption).rfind(wanted, 0) == 0)
                return i;
        }
    }
    // With the last row selected, start equals count and this loop does not run, which gives -1.
    for (int i = start; i < count; ++i)
        if (plat::lowerCase(Items[static_cast<std::size_t>(i)].Caption).find(wanted) != std::string::npos)
            return i;
    return -1;
}
