// The page toolbar's number field and Page +1/-1, the recent-page lists in the Go to page submenu and the
// page-change pop-up, the header and footer jumps and choosing a page from the picker.
#include "writer/app/EditingCommands.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/OxSpinView.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/CommandMenus.h"
#include "platform/Win1252.h"
#include "textbox/uVekboxView.h"
#include "writer/app/LinkCommands.h"
#include "writer/app/PageBrowsingRules.h"
#include "writer/dialogs/links/LinkDialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>

#include <iterator>

using namespace writerapp;

namespace {

// Marks a menu entry as a recent page and holds its page number. Items without the property are
// fixed ones, which clearing, listing and caption refreshing pass over.
constexpr const char *RecentPageProperty = "recentPage";

// Gives null for a slot with no object or with one of another type, so callers test the result
// before using it.
TVektesto *pageObject(TVekset &document, int page)
{
    return dynamic_cast<TVektesto *>(document.Objects().GetObject(0, page));
}

} // namespace

// Makes the page field, the separators and the pop-up that the rest of the browsing code uses
// without a null test, so it has to run before pages are shown or recent entries added.
void TEditingUi::buildBrowsing()
{
    plat::CommandMenus &menus = frame_.CommandMenus();
    ToolbarEdit = qobject_cast<TOxToolBar97 *>(menus.ToolBar("Page"));
    ToolbarEdit->setObjectName("ToolbarEdit");
    PageNumber = new TOxSpinEdit(ToolbarEdit);
    PageNumber->setObjectName("PageNumber");
    PageNumber->setToolTip("Browse pages by number");
    PageNumber->setStatusTip("Browse pages by number; number of current master page");
    PageNumber->setFixedWidth(70);
    // The field takes any int, so a number past the last page can be entered; TypedPageTarget
    // brings it down to the slot count.
    PageNumber->SetMaxValue(0x7fffffff);
    PageNumber->OnReturn = [this](QObject *) {
        if (!host().Navigator.FollowingLink)
            BrowseToTypedPage();
    };
    // The buttons browse by the field's text just as Return does, but they also do nothing in a
    // read-only document.
    PageNumber->OnBtnClick = [this](QObject *) {
        if (host().ReadOnly() || host().Navigator.FollowingLink)
            return;
        // Kept from a second click while the page is being shown.
        PageNumber->setEnabled(false);
        BrowseToTypedPage();
        PageNumber->setEnabled(true);
    };
    // Puts the field before the toolbar's first action. With no action yet, value(0) is null and
    // Qt appends the field instead.
    ToolbarEdit->insertWidget(ToolbarEdit->actions().value(0), PageNumber);

    QMenu *hyper = frame_.CommandMenus().Menu("&Hypertext");
    Pagina11 = menus.Action("hypertext.page-1");
    menus.Handle("hypertext.page-1", PM_CALLS(Pagina11Click, 1));
    Pagina12 = menus.Action("hypertext.page-1-2");
    menus.Handle("hypertext.page-1-2", PM_CALLS(Pagina11Click, -1));
    // The show-frames command of TObjectCommands runs it.
    ShowFramesItem = menus.Action("hypertext.show-frames");

    // The recent pages follow the one item.
    Vaiapagina1 = menus.Menu("&Hypertext > &Go to page");
    menus.Handle("hypertext.select-page-from-preview", PM_CALLS(ScegliDaAnteprima1Click));
    // Divides the fixed items from the recent pages: addRecentEntry inserts right below it and
    // makes it visible with the first entry, so it stays hidden until then.
    N37 = Vaiapagina1->addSeparator();
    N37->setObjectName("N37");
    N37->setVisible(false);
    menus.Handle("hypertext.all-hypertext-pages", PM_CALLS(ScegliDaAnteprima1Click));
    // Hooked to the whole Hypertext menu, so the captions are renewed before the submenu inside it
    // can be opened.
    connect(hyper, &QMenu::aboutToShow, this, [this] { RefreshRecentPageCaptions(); });

    // The page-change pop-up is the page number box's own menu; the recent pages follow its items.
    PopupMenuChPag = menus.Popup("PageChange");
    PopupMenuChPag->setObjectName("PopupMenuChPag");
    PageNumber->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PageNumber, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuChPag->popup(PageNumber->mapToGlobal(at)); });
    menus.Handle("popup-page-change.go-to-page", PM_CALLS(ScegliDaAnteprima1Click));
    // Enabled when the shown page names the next page of its slide show.
    Vaiaprossimaslide1 = item("popup-page-change.go-to-next-slide", PM_CALLS(Vaiaprossimaslide1Click),
                              [this] { return plat::CommandState{NextSlidePage() != nullptr}; });
    // Enabled when the shown page has a header (footer) page.
    for (const bool footer : {false, true})
        menus.Handle(footer ? "popup-page-change.go-to-footer" : "popup-page-change.go-to-header",
                     AsWindowCommand(window_, PM_CALLS(GoToHeaderOrFooter, footer)),
                     [this, footer] { return plat::CommandState{HeaderOrFooterPage(footer) != nullptr}; });
    N39 = PopupMenuChPag->addSeparator();
    N39->setObjectName("N39");
    N39->setVisible(false);
    // The next slide depends on the page shown at that moment, so its item is set up anew at each
    // opening.
    connect(PopupMenuChPag, &QMenu::aboutToShow, this, [this] { PopupMenuChPagPopup(); });
}

// Looks the next slide up again at the click and does nothing if there is none. The slide's
// number, not its object id, is what showPage takes.
void TEditingUi::Vaiaprossimaslide1Click()
{
    if (TVekoggetto *next = NextSlidePage())
        command([this, next] { showPage(static_cast<int>(next->Number)); });
}

// Fills QuickLinkMenus and quickSeparators_ under the same index; AddRecentPageItem later relies
// on both to place its entries, so this must come first.
void TEditingUi::buildQuickLinkMenus()
{
    // The first four stand in the Insert and Image menus and the picture and zone pop-ups, as the command table
    // has them; the last goes into each frame pop-up as it opens.
    const char *separators[] = {"N38", "N40", "N41", "N43", "N50"};
    const char *tableMenus[] = {"&Insert > &Quick special link to", "&Image > &Quick special link to",
                                "Popup Image > &Quick special link to", "Popup Zone > &Quick special link to"};
    // Their "Cover" items are the link commands'; the frame pop-ups' runs the same.
    const auto cover = [this] {
        // The link part is fetched at the click rather than when the menu is built, and a null one
        // makes the item do nothing.
        if (parts_.LinkPart())
            parts_.LinkPart()->Copertina2Click();
    };
    // The index picks the separator name as well, so the array of menus may not outgrow the five
    // names. Indexes 0 to 3 take a menu of the command table; index 4 is past tableMenus and gets
    // a menu of its own.
    for (std::size_t i = 0; i < QuickLinkMenus.size(); ++i) {
        QMenu *menu = nullptr;
        if (i < std::size(tableMenus)) {
            menu = frame_.CommandMenus().Menu(tableMenus[i]);
        } else {
            // The main window is the parent and deletes this menu, which belongs to no menu of the
            // command table.
            menu = new QMenu("&Quick special link to", &frame_.Widget());
            connect(menu->addAction("Cover"), &QAction::triggered, this, cover);
        }
        // Object names count from 1, so index 0 becomes "Collegamentospecialevelocea1".
        menu->setObjectName(QString("Collegamentospecialevelocea%1").arg(i + 1));
        quickSeparators_[i] = menu->addSeparator();
        quickSeparators_[i]->setObjectName(separators[i]);
        QuickLinkMenus[i] = menu;
    }
}

// The common end of browsing by number, by step, by recent entry and by picker. The page may equal
// the slot count, which asks the page host for a new page, so it must not be used as an index
// here.
void TEditingUi::showPage(int page)
{
    PageNumber->SetValue(page);
    host().SetMainPageNumber(page);
}

// A slot without a text object counts as not live, just like a deleted one, so browsing skips
// both.
bool TEditingUi::pageIsLive(int page) const
{
    const TVektesto *text = pageObject(document(), page);
    return text && !text->IsFree();
}

// Starts from the application's palette each time, so turning red off brings back the normal text
// colour without having to remember it. The flag is kept apart because PageNumberRed answers from
// it, not from the palette.
void TEditingUi::setPageNumberRed(bool red)
{
    pageNumberRed_ = red;
    QPalette palette = QApplication::palette(PageNumber);
    if (red)
        palette.setColor(QPalette::Text, Qt::red);
    PageNumber->setPalette(palette);
}

bool TEditingUi::PageNumberRed() const
{
    return pageNumberRed_;
}

// Brings the field in line with the page shown. The guard must stay alive across SetValue, as it
// marks the controls as being updated; the red state is left as it was.
void TEditingUi::PageChanged(int page)
{
    TUpdatingGuard guard(frame_.UpdatingControls());
    PageNumber->SetValue(page);
}

// Reads the field, lets TypedPageTarget choose the page and shows it. With page 3 shown, 10 slots
// and 5 typed, a live slot 5 is shown as it is; 12 leads to page 10 in red, a new page.
void TEditingUi::BrowseToTypedPage()
{
    // While the host is reporting a page change, the field is being brought up to date, and
    // browsing from here would start a second change inside the first.
    if (host().ReportingPageChange())
        return;
    command([this] {
        const int slotCount = document().Objects().SlotCount(0);
        const TPageTarget target =
            TypedPageTarget(TypedPageValue(PageNumber->text().toStdString()), host().MainPageNumber(), slotCount,
                            [this](int p) { return !pageIsLive(p); });
        setPageNumberRed(target.red);
        showPage(target.page);
    });
}

// Tag is the step, 1 or -1, and it counts from the number in the field, not from the page shown.
// Text that is no number counts as 0. With 4 in the field, tag 1 and slot 5 deleted among 10, page
// 6 is shown if it is live.
void TEditingUi::Pagina11Click(int tag)
{
    if (host().ReadOnly() || host().ReportingPageChange())
        return;
    command([this, tag] {
        const int slotCount = document().Objects().SlotCount(0);
        const TPageTarget target = SteppedPageTarget(WholeNumber(PageNumber->text().toStdString()).value_or(0), tag,
                                                     slotCount, [this](int p) { return !pageIsLive(p); });
        setPageNumberRed(target.red);
        showPage(target.page);
    });
}

// ---- recent pages ------------------------------------------------------------------------------------------------

void TEditingUi::addRecentEntry(QMenu *menu, QAction *separator, int page, const std::function<void(int)> &onClick)
{
    // Deleted or missing pages get no entry, so callers may pass any slot number.
    TVektesto *text = pageObject(document(), page);
    if (!text || text->IsFree())
        return;
    const QString caption = QString::fromStdString(plat::cp1252ToUtf8(RecentPageCaption(text->DisplayName(), page)));
    const QList<QAction *> items = menu->actions();
    // Only items below the separator are searched, and new entries go in at this index, above the
    // older ones.
    const int start = static_cast<int>(items.indexOf(separator)) + 1;
    // A page already listed gets a fresh caption but keeps its place. isValid is needed beside the
    // number because an item without the property reads as 0, which is a real page.
    for (int i = start; i < items.size(); ++i)
        if (items[i]->property(RecentPageProperty).toInt() == page &&
            items[i]->property(RecentPageProperty).isValid()) {
            items[i]->setText(caption);
            return;
        }
    // Fixed items count towards the limit. With 17 items, the one at index 16 goes before the new
    // one comes in, so the menu stays at 17. removeAction only detaches the action, hence the
    // delete.
    if (items.size() >= RecentMenuLimit) {
        QAction *bottom = items[RecentMenuLimit - 1];
        menu->removeAction(bottom);
        delete bottom;
    }
    auto *entry = new QAction(caption, menu);
    entry->setProperty(RecentPageProperty, page);
    connect(entry, &QAction::triggered, this, [onClick, page] { onClick(page); });
    // The list is read again because the bottom item may be gone. If nothing follows the
    // separator, value(start) is null and Qt appends the entry.
    menu->insertAction(menu->actions().value(start), entry);
    separator->setVisible(true);
}

// Adds the page to both browsing menus, where a click shows it, and to the quick link menus, where
// a click makes a special link to it instead.
void TEditingUi::AddRecentPageItem(int page)
{
    const auto go = [this](int p) { GoToRecentPage(p); };
    addRecentEntry(Vaiapagina1, N37, page, go);
    addRecentEntry(PopupMenuChPag, N39, page, go);
    const auto quick = [this](int p) {
        if (parts_.LinkPart())
            parts_.LinkPart()->QuickSpecialLink(p);
    };
    for (std::size_t i = 0; i < QuickLinkMenus.size(); ++i)
        addRecentEntry(QuickLinkMenus[i], quickSeparators_[i], page, quick);
}

// Gives the page numbers from top to bottom, so the page added last comes first.
std::vector<int> TEditingUi::RecentPages(QMenu *menu) const
{
    std::vector<int> pages;
    for (QAction *a : menu->actions())
        if (a->property(RecentPageProperty).isValid())
            pages.push_back(a->property(RecentPageProperty).toInt());
    return pages;
}

void TEditingUi::ClearRecentPages()
{
    std::vector<QMenu *> menus{Vaiapagina1, PopupMenuChPag};
    menus.insert(menus.end(), QuickLinkMenus.begin(), QuickLinkMenus.end());
    // actions() returns a copy of the list, so entries can be removed and deleted while looping
    // over it.
    for (QMenu *menu : menus)
        for (QAction *a : menu->actions())
            if (a->property(RecentPageProperty).isValid()) {
                menu->removeAction(a);
                delete a;
            }
    N37->setVisible(false);
    N39->setVisible(false);
}

// Each new entry goes on top, so three live pages in empty menus read 2, 1, 0 downwards. Nothing
// is cleared here; old entries need ClearRecentPages first.
void TEditingUi::FillRecentPages()
{
    for (int page : FirstRecentPages(document().Objects().SlotCount(0)))
        AddRecentPageItem(page);
}

// Picks up pages renamed since they were listed. An entry whose page object is gone keeps its old
// caption.
void TEditingUi::RefreshRecentPageCaptions()
{
    for (QMenu *menu : {Vaiapagina1, PopupMenuChPag})
        for (QAction *a : menu->actions())
            if (a->property(RecentPageProperty).isValid())
                if (TVektesto *text = pageObject(document(), a->property(RecentPageProperty).toInt()))
                    a->setText(QString::fromStdString(plat::cp1252ToUtf8(text->DisplayName())));
}

// Page entries come here from both browsing menus; as with a typed number, nothing happens while
// the host is reporting a page change.
void TEditingUi::GoToRecentPage(int page)
{
    if (host().ReportingPageChange())
        return;
    command([this, page] { showPage(page); });
}

// Goes from the current box to its page view and that view's working copy, which names the next
// slide by object id; -1 means none. A missing link anywhere on the way gives null, which also
// disables the menu item.
TVekoggetto *TEditingUi::NextSlidePage() const
{
    auto *box = qobject_cast<TVekbox *>(host().CurrentBox());
    TVekpage *view = box ? PageViewOfBox(box) : nullptr;
    TVektesto *page = view ? view->WorkingCopy() : nullptr;
    const std::int32_t next = page ? vek::Page(*page).NextSlide() : -1;
    return next != -1 ? document().Objects().ObjectById(next) : nullptr;
}

void TEditingUi::PopupMenuChPagPopup()
{
    // Reset first, so that the caption of a slide found at an earlier opening does not linger when
    // this page has none.
    Vaiaprossimaslide1->setEnabled(false);
    Vaiaprossimaslide1->setText("Go to next &slide");
    if (TVekoggetto *target = NextSlidePage()) {
        Vaiaprossimaslide1->setEnabled(true);
        // A slide named Intro on page 4 reads "Go to next &slide (Intro @4)". Display names are in
        // Windows-1252, so the text is converted before Qt gets it.
        Vaiaprossimaslide1->setText(QString::fromStdString(plat::cp1252ToUtf8(
            "Go to next &slide (" + target->DisplayName() + " @" + std::to_string(target->Number) + ")")));
        Vaiaprossimaslide1->setData(static_cast<int>(target->Number));
    }
}

// Serves both the enabled state of the two items and the jump itself, so they agree. The page
// stores an object id, -1 for none, and a missing box, view or working copy gives null as well.
TVekoggetto *TEditingUi::HeaderOrFooterPage(bool footer) const
{
    auto *box = qobject_cast<TVekbox *>(host().CurrentBox());
    TVekpage *view = box ? PageViewOfBox(box) : nullptr;
    TVektesto *page = view ? view->WorkingCopy() : nullptr;
    const std::int32_t id = !page ? -1 : footer ? vek::Page(*page).FooterPage() : vek::Page(*page).HeaderPage();
    return id != -1 ? document().Objects().ObjectById(id) : nullptr;
}

// Takes the target's page number, as the navigator shows pages by number and not by object id.
// Without a target the focus goes back to the current box.
void TEditingUi::GoToHeaderOrFooter(bool footer)
{
    TVekoggetto *target = HeaderOrFooterPage(footer);
    if (target)
        host().Navigator.PostShowPage(static_cast<int>(target->Number));
    else
        host().FocusCurrentBox();
}

// Three commands share this: the preview item, the list of all pages and the pop-up's go-to-page.
// The help and resource checks come before anything is opened.
void TEditingUi::ScegliDaAnteprima1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    command([this] {
        // The link dialog showing pages (its mode 6) on the shown page; the editor follows the page chosen.
        TVekoggetto *chosen = ChooseWithLink(
            window_.Dialogs(), 6, 0, window_.Document().Objects().GetObject(testoHtml, host().MainPageNumber()));
        // The dialog may return nothing or an object of another kind; only a page can be shown,
        // and otherwise the focus returns to the text.
        if (chosen && chosen->Kind == testoHtml)
            showPage(static_cast<int>(chosen->Number));
        else
            host().FocusCurrentBox();
    });
}
