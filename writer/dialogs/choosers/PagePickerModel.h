// The page picker's logic: the document's live pages to choose from, a search by title, and the ordered list of
// chosen pages, which lasts as long as the picker does (a picker used again keeps what was chosen). Widget-free.
#pragma once

#include "document/VekKinds.h"

#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

struct TPickedPage {
    std::string Caption;
    std::string Detail; // the available item's first sub-item (its size)
    ObjectId Id = -1;
    bool Selected = false;
};

class TFscegliPagModel {
public:
    explicit TFscegliPagModel(TVekset *document) : document_(document) {}

    std::vector<TPickedPage> Available; // VekListViewPag
    int AvailableIndex = -1;            // its selected item
    std::vector<TPickedPage> Chosen;    // PagScelte
    std::string SearchText;             // Edit1
    bool AddBrowsed = false;            // CBsegna
    bool Accepted = false;

    // FormShow: the available pages reloaded, the chosen ones kept.
    void Show();
    // A text of at most 2 characters finds the next caption beginning with it (wrapping), a longer one the next
    // caption holding it, without case, from after the selected item. The index found, -1 when none.
    int Search();
    // "Add current page": the selected available page, unless already chosen.
    bool AddCurrentPage();
    void DeleteSelected();
    // A page link followed in the preview: that page selected, and chosen too while AddBrowsed.
    void PageBrowsed(ObjectId id);
    int SelectObjectId(ObjectId id);
    void Ok() { Accepted = true; }
    std::vector<ObjectId> ChosenIds() const;

private:
    TVekset *document_;
};
