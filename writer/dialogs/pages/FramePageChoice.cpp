/*
 * Keeps the choice of a frame's page consistent between a page list, three radio kinds and the
 * final action. Load sets the starting state, PageClicked, Choose and Search change Choice and
 * Page together, and OkAction compares the result with that state. Page is -1 while a new page is
 * chosen. Reload must run before Row or Search can find anything.
 */
#include "writer/dialogs/pages/FramePageChoice.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"

TFramePageChoice::TFramePageChoice(TVekset *document)
{
    Pages.LinkedVekset = document;
    Pages.Objects = testoHtml;
}

void TFramePageChoice::Reload()
{
    Pages.Reload();
    Pages.Sort(0);
    loadedCount_ = Pages.Items.size();
}

bool TFramePageChoice::ReloadIfChanged()
{
    // A separate model does the counting, so an unchanged list keeps its items and order.
    TVekListViewModel counted;
    counted.LinkedVekset = Pages.LinkedVekset;
    counted.Objects = Pages.Objects;
    counted.Reload();
    if (counted.Items.size() == loadedCount_)
        return false;
    Reload();
    return true;
}

void TFramePageChoice::Load(int framePage, bool showsNew, int master)
{
    MasterPage = master;
    ShowedNew = showsNew || framePage < 0;
    PageAtOpening = ShowedNew ? -1 : framePage;
    Page = PageAtOpening;
    if (ShowedNew)
        Choice = Kind::New;
    else
        Choice = framePage == master ? Kind::Master : Kind::Existing;
}

void TFramePageChoice::PageClicked(int page)
{
    if (page < 0)
        return;
    Page = page;
    Choice = page == MasterPage ? Kind::Master : Kind::Existing;
}

void TFramePageChoice::Choose(Kind kind)
{
    Choice = kind;
    switch (kind) {
    case Kind::Master: Page = MasterPage; break;
    case Kind::Existing:
        // After "new" has dropped the page, the one at opening comes back; it can itself be -1.
        if (Page < 0)
            Page = PageAtOpening;
        break;
    case Kind::New: Page = -1; break;
    }
}

int TFramePageChoice::Row() const
{
    return Page < 0 ? -1 : Pages.IndexOfId(MakeObjectId(testoHtml, static_cast<std::uint32_t>(Page)));
}

bool TFramePageChoice::Search(const std::string &text)
{
    const int found = Pages.Search(text, Row());
    if (found < 0)
        return false;
    PageClicked(static_cast<int>(NumberOfId(Pages.Items[static_cast<std::size_t>(found)].Id)));
    return true;
}

TFramePageChoice::Action TFramePageChoice::OkAction() const
{
    if (Choice == Kind::New)
        return ShowedNew ? Action::Keep : Action::ShowNew;
    if (Page < 0)
        return Action::Keep;
    // Opened on page 4, choosing 4 again keeps the frame and choosing 7 shows page 7.
    return Page != PageAtOpening || ShowedNew ? Action::ShowPage : Action::Keep;
}
