/*
 * Walks the chain of next-slide links from a start page into an editable list and writes the
 * edited order back into the page records. The caller sets `StartPage`, then `Show` loads, the
 * edit methods change only `Slides` and `Selected`, and `Ok` is the one step that touches the
 * pages. `Show` also remembers the chain's last page and where it pointed, because `Ok` needs both
 * to close a chain that now ends elsewhere.
 */
#include "writer/dialogs/pages/SlidesModel.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"

#include <algorithm>
#include <charconv>

std::int16_t SlideSeconds(const TVekoggetto &page)
{
    return static_cast<std::int16_t>(vek::Page(page).SlideDelay());
}
std::int32_t NextSlide(const TVekoggetto &page)
{
    return vek::Page(page).NextSlide();
}

namespace {

TVekoggetto *livePage(TVekset *document, std::int32_t id)
{
    TVekoggetto *o = document && id >= 0 ? document->Objects().ObjectById(id) : nullptr;
    return o && o->Kind == testoHtml && !o->IsFree() ? o : nullptr;
}

// The whole text must be a number: "12" gives 12, while "12s", an empty text or an overflowing
// number gives 1. A minus sign is accepted, so "-1" gives -1.
int secondsOf(const std::string &text)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() ? value : 1;
}

} // namespace

TFslidesModel::TFslidesModel(TVekset *document) : document_(document)
{
    PageList.LinkedVekset = document;
    PageList.Objects = testoHtml;
}

// Needs `StartPage` set beforehand. Without it the page list is still loaded, but `Slides` keeps
// its former content.
bool TFslidesModel::Show()
{
    Accepted = false;
    PageList.Reload();
    PageList.Sort(0);
    PageIndex = -1;
    if (!StartPage)
        return false;
    Slides.clear();
    Selected = -1;
    oldEnd_ = StartPage->Id();
    oldEndNext_ = -1;
    TVekoggetto *p = StartPage;
    TVekoggetto *stoppedAt = nullptr;
    while (p) {
        // Negative seconds end the walk at this page. It is still listed below with 0 seconds,
        // unless it is the start page itself.
        if (SlideSeconds(*p) < 0) {
            stoppedAt = p;
            break;
        }
        if (p != StartPage) {
            // A chain that runs into a page listed already (a loop that misses the start page) ends there.
            if (std::any_of(Slides.begin(), Slides.end(), [&](const TSlide &s) { return s.Id == p->Id(); }))
                break;
            // A page with no next slide is listed with 0 seconds, whatever its record holds.
            AddSlide(p, NextSlide(*p) < 0 ? 0 : SlideSeconds(*p), false);
        }
        oldEnd_ = p->Id();
        oldEndNext_ = NextSlide(*p);
        p = livePage(document_, NextSlide(*p));
        // A chain that returns to the start ends here with `oldEndNext_` holding the start page's
        // id, so `Ok` can close the circle again behind a new last slide.
        if (p == StartPage)
            break;
        // The link led to no live page, so it is dropped here and `Ok` won't hand it on to a new
        // end.
        if (!p)
            oldEndNext_ = -1;
    }
    if (stoppedAt && stoppedAt != StartPage) {
        AddSlide(stoppedAt, 0, false);
        oldEnd_ = stoppedAt->Id();
        oldEndNext_ = NextSlide(*stoppedAt);
    }
    loadedEmpty_ = Slides.empty();
    // A start page that links to itself lists nothing but leaves its own id here. Resetting it
    // makes slides added later end the chain instead of circling back.
    if (loadedEmpty_)
        oldEndNext_ = -1;
    Selected = -1;
    return true;
}

// A page is listed once: adding it again only selects the existing row, even when `atSelection` is
// false. Inserting at the selection pushes the selected slide down, and the unchanged index then
// selects the new one.
void TFslidesModel::AddSlide(TVekoggetto *page, int seconds, bool atSelection)
{
    if (!page || (page == StartPage && Slides.empty()))
        return;
    for (std::size_t i = 0; i < Slides.size(); ++i)
        if (Slides[i].Id == page->Id()) {
            Selected = static_cast<int>(i);
            return;
        }
    TSlide slide{page->DisplayName(), page->Id(), std::to_string(seconds)};
    if (atSelection && Selected >= 0 && Selected < static_cast<int>(Slides.size())) {
        Slides.insert(Slides.begin() + Selected, std::move(slide));
    } else {
        Slides.push_back(std::move(slide));
        if (atSelection)
            Selected = static_cast<int>(Slides.size()) - 1;
    }
}

void TFslidesModel::AddSelectedPage()
{
    if (TVekoggetto *page = PageList.ItemObject(PageIndex))
        AddSlide(page, AddSeconds, true);
}

void TFslidesModel::AddAllByNumber()
{
    Slides.clear();
    Selected = -1;
    if (!document_ || !StartPage)
        return;
    // Starts behind the start page's own number and skips empty or freed slots, so pages with
    // lower numbers are not added.
    for (int n = StartPage->Number + 1; n < document_->Objects().SlotCount(testoHtml); ++n)
        if (TVekoggetto *page = document_->Objects().GetObject(testoHtml, n); page && !page->IsFree())
            AddSlide(page, AddSeconds, false);
}

void TFslidesModel::AddAllByTitle()
{
    Slides.clear();
    Selected = -1;
    for (int i = 0; i < static_cast<int>(PageList.Items.size()); ++i)
        AddSlide(PageList.ItemObject(i), AddSeconds, false);
}

void TFslidesModel::RemoveSelected()
{
    if (Selected < 0 || Selected >= static_cast<int>(Slides.size()))
        return;
    Slides.erase(Slides.begin() + Selected);
    // The selection stays on the slide that moved up into the gap, or goes to the new last one; an
    // emptied list gives -1.
    if (Selected >= static_cast<int>(Slides.size()))
        Selected = static_cast<int>(Slides.size()) - 1;
}

void TFslidesModel::MoveUp()
{
    if (Selected > 0 && Selected < static_cast<int>(Slides.size())) {
        std::swap(Slides[Selected], Slides[Selected - 1]);
        --Selected;
    }
}

void TFslidesModel::MoveDown()
{
    if (Selected >= 0 && Selected + 1 < static_cast<int>(Slides.size())) {
        std::swap(Slides[Selected], Slides[Selected + 1]);
        ++Selected;
    }
}

void TFslidesModel::MoveSlide(int from, int to)
{
    const int count = static_cast<int>(Slides.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    TSlide moved = Slides[from];
    Slides.erase(Slides.begin() + from);
    // `to` counts in the list before the erase and still fits afterwards. In A, B, C, moving 0 to
    // 2 gives B, C, A, and moving 2 to 0 gives C, A, B.
    Slides.insert(Slides.begin() + to, std::move(moved));
    Selected = to;
}

void TFslidesModel::DropPage(int target)
{
    // A target outside the list clears the selection, which makes `AddSelectedPage` append.
    Selected = target >= 0 && target < static_cast<int>(Slides.size()) ? target : -1;
    AddSelectedPage();
}

int TFslidesModel::SelectedSeconds() const
{
    return Selected >= 0 && Selected < static_cast<int>(Slides.size()) ? secondsOf(Slides[Selected].Time) : 0;
}

void TFslidesModel::SetSelectedTime(const std::string &text)
{
    if (Selected >= 0 && Selected < static_cast<int>(Slides.size()))
        Slides[Selected].Time = text;
}

void TFslidesModel::Ok()
{
    Accepted = true;
    if (!StartPage || !document_)
        return;
    if (Slides.empty()) {
        // An emptied list ends the chain at the current page.
        if (!loadedEmpty_)
            vek::PageEdit(*StartPage).SetNextSlide(-1);
        return;
    }
    TVekoggetto *previous = StartPage;
    std::string previousTime;
    // Each turn links the previous page to this one and writes the previous page's seconds, so
    // times lag one turn behind. For start S and slides A (5) and B (8), the first turn sets S to
    // A, the second sets A to B and gives A 5 seconds; B's 8 is not written. The start page's own
    // seconds are left alone, and slides whose page is gone are skipped, linking their neighbours
    // directly.
    for (const TSlide &s : Slides) {
        TVekoggetto *slide = livePage(document_, s.Id);
        if (!slide)
            continue;
        vek::PageEdit(*previous).SetNextSlide(slide->Id());
        if (previous != StartPage)
            vek::PageEdit(*previous).SetSlideDelay(std::clamp(secondsOf(previousTime), -1, 10000));
        previous = slide;
        previousTime = s.Time;
    }
    // The last slide keeps its seconds; when the chain now ends elsewhere than before, the new end goes on where
    // the old end went (nowhere, or back to the start), so slides taken off the end leave the chain.
    if (previous->Id() != oldEnd_)
        vek::PageEdit(*previous).SetNextSlide(oldEndNext_);
}
