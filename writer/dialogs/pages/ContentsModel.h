// The contents dialog's logic (the pages of a contents list: picked from the list of all pages in the order shown,
// or the document's predefined order with its chapters, and where a click on an entry shows its page) and the
// anchor number dialog's. Widget-free.
#pragma once

#include "document/uVekListViewModel.h"
#include "document/uVekorderedTree.h"

#include <set>
#include <string>
#include <vector>

class TFindiceModel {
public:
    enum class Tab { Linear, Predefined };
    enum LinkModes { WholePage = 0, CurrentFrame = 1, NamedFrame = 2 };

    explicit TFindiceModel(TVekset *document);

    TVekListViewModel PageList; // VekListViewPag: its Items in the order shown
    std::set<ObjectId> Selected;
    bool SelectedOnly = false; // CBsel
    TVekorderedTree Tree;      // VekorderedTree1
    Tab Active = Tab::Linear;
    int LinkMode = CurrentFrame; // RGcoll
    std::string FrameName;       // Eframe
    // "level.caption" with the page, or without one for a chapter; filled by Ok only.
    std::vector<TVekOutlineLine> Lines;

    // The page list and the tree read from the document.
    void Load();
    void SortBy(int column) { PageList.Sort(column); }
    void Ok();
};

struct TFancoraModel {
    int Value = 0;
    // The spin edit's text as the caller reads it: a text that is not a number reads as 0.
    static int Parse(const std::string &text);
};
