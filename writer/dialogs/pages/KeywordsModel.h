// The keywords window's logic: the keywords of the page being edited (20 places in its record, each a keyword
// slot or -1), the document's global keyword list, and the pages that carry the keyword chosen there. Widget-free;
// the window (`TFKeywords`) only shows these lists and forwards clicks.
#pragma once

#include "document/VekKinds.h"
#include "document/uVekListViewModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

struct TPageKeyword {
    std::string Caption;
    int Place = -1; // 0 to 19
};

class TFKeywordsModel {
public:
    static constexpr int kPlaces = 20;
    static constexpr const char *kPagesCaption = "Pages containg the selection";

    explicit TFKeywordsModel(TVekset *document);

    TVekoggetto *PageText = nullptr;
    std::int32_t SelectedKeyword = -2;
    std::vector<TPageKeyword> KeyList; // sorted by caption
    std::vector<int> KeyListSelected;  // indexes into KeyList
    TVekListViewModel Globals;         // VekListViewKW
    int GlobalIndex = -1;              // its selected item
    TVekListViewModel Pages;           // VekListViewPag
    bool PagesShown = true;            // CBListaPag
    std::string PagesCaption = kPagesCaption;
    // The page host's page-modified flag; the window sets it through the main window.
    std::function<void()> PageModified;
    // The page text being edited now, asked before each change: the one held may be gone since (a save reads the
    // document again, a commit stores the page in place of the one held). Unset, the page given is kept.
    std::function<TVekoggetto *()> EditedPage;

    void Clear();
    // After a document was opened: the global list again and the page text of the editor's current box.
    void Reload(TVekoggetto *currentPageText);
    void SetPageText(TVekoggetto *text);
    void FillPageKeywords();
    void ReloadGlobals();
    // A keyword selected in the global list: the caption names it, the page list shows its pages.
    void GlobalClick();
    // A page keyword selected: the same keyword selected in the global list.
    void KeyListClick();
    void SetPagesShown(bool on);
    void DeleteSelectedPageKeywords();
    // False when nothing changed (no keyword, already on the page, or all 20 places used).
    bool AddSelectedToPage();
    // A new keyword "New keyword" in the first free slot, selected; the window starts editing its caption.
    ObjectId NewGlobalKeyword();
    // The incremental search from the selected keyword; False when nothing was found.
    bool Search(const std::string &text);
    // Asks first; on Yes the keyword is taken off every place of every live page and its slot freed. False on No.
    bool DeleteGlobalKeyword();

private:
    // Takes the page being edited now when it is another than the one held (its keywords listed anew, nothing
    // selected); False when there is none.
    bool followEditedPage();
    TVekset *document_;
    std::int32_t pageNumber_ = -1; // the number of the page given
};
