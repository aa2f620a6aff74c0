// What the object list shows of a document, without widgets: the live objects of one kind with their size, file
// name and page number, the order a column click gives, and the incremental search. The list view
// (`TVekListView`) is a thin view over it.
#pragma once

#include "VekKinds.h"

#include <functional>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

struct TVekListItem {
    ObjectId Id = NoObject;
    std::string Caption;
    // Size, file name and, for pages, the page number in decimal and as 6 hexadecimal digits.
    std::vector<std::string> SubItems;
    // The icon: the file type it is looked up by, or a fixed index of the system list (-1 none).
    std::string IconType;
    int IconIndex = -1;
};

class TVekListViewModel {
public:
    TVekset *LinkedVekset = nullptr;
    TOggettiHel Objects = testoHtml;
    // Asked for every object during a reload; False leaves it out.
    std::function<bool(TVekoggetto &object)> OnFilter;

    std::vector<TVekListItem> Items;

    // Every live object of the kind that passes (document links left out, data sources only when listed), in
    // slot order, then sorted by size.
    void Reload();
    // One item for a live object, without the filter; a document link shows the short part of its description.
    void AddObject(TVekoggetto &object);
    TVekoggetto *ItemObject(int index) const;
    int IndexOfId(ObjectId id) const;
    // Column 0 to 3, ascending; a negative column (-1 - column) descending.
    void Sort(int column);
    // The item the search text finds after Selected (-1: from the first item): a text of at most 2 characters
    // by prefix without case, wrapping round; otherwise, or when that finds nothing, by substring without case, not wrapping.
    // -1 when none.
    int Search(const std::string &text, int selected) const;
};

// The list's order: Column 0 compares the captions without case, 1 and 3 the size and the page number as
// integers (a missing value compares equal), 2 the file names without case; a negative column (-1 - column)
// reverses. Less than 0, 0 or more than 0.
int CompareListViewItems(const TVekListItem &a, const TVekListItem &b, int column);

// The writer's renaming of a listed object: its name becomes Caption; keywords and paragraph styles whose name
// differs (without case) take a unique name made of it.
void RenameListedObject(TVekset &document, TVekoggetto &object, const std::string &caption);
