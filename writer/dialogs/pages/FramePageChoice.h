// "Page in frame:" of the page-properties dialog and of the frame-set editor, without widgets: a frame's page is
// one chosen from the list of pages ("choose existing one"), the frame set's main page ("master") or a new page
// ("new"); the list of pages, its incremental search, and what Ok does to the frame.
#pragma once

#include "document/uVekListViewModel.h"

#include <string>

class TFramePageChoice {
public:
    enum class Kind { Existing = 0, Master = 1, New = 2 };

    explicit TFramePageChoice(TVekset *document);

    TVekListViewModel Pages; // the document's pages, by title
    Kind Choice = Kind::Existing;
    int Page = -1;       // the page chosen (the preview's), -1 none
    int MasterPage = -1; // the frame set's main page
    int PageAtOpening = -1;
    bool ShowedNew = false; // the frame showed a new page when the choice was loaded

    // The list read again (by title).
    void Reload();
    // Reloads only when the number of pages changed; True when it did.
    bool ReloadIfChanged();
    // From a frame showing FramePage (-1 with ShowsNew: a new page): "new", "master" or "choose existing one".
    void Load(int framePage, bool showsNew, int master);
    // A page clicked or found in the list: it becomes the choice, as "master" when it is the main page.
    void PageClicked(int page);
    // The radio group switched: "master" chooses the main page, "choose existing one" keeps the page chosen (the
    // frame's own one at first), "new" drops it.
    void Choose(Kind kind);
    // The row of the chosen page in the list; -1 none.
    int Row() const;
    // The list's incremental search from the chosen row; the page found becomes the choice. False: none found.
    bool Search(const std::string &text);

    // What Ok does to the frame: nothing, a page of the document shown in it, or a new page.
    enum class Action { Keep, ShowPage, ShowNew };
    // A page ("choose existing one" or "master") is shown only when it differs from the one at opening or the
    // frame showed a new page; "new" only for a frame that did not show a new page.
    Action OkAction() const;

private:
    std::size_t loadedCount_ = 0;
};
