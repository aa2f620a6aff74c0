// The commands on the current page as a whole and on its frames: the page-properties dialog on a tab, no header
// or footer, select all, the background to the clipboard, keywords, slides, the album, frame-set layouts (".frm"
// files written whole or not at all), showing frames, one frame by itself and printing the current frame.
#include "writer/app/ObjectCommands.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/u3LowResources.h"
#include "foundation/uMsgDir.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"
#include "textbox/uVekboxView.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/ObjectCommandRules.h"
#include "writer/dialogs/pages/PageDialogs.h"
#include "writer/dialogs/pictures/PictureDialogs.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <filesystem>

using namespace writerapp;

namespace {

// The frame that holds a box's page view (nil for a box outside frames).
TVekFrame *frameOfBox(QObject *box)
{
    // The frame is cast as well, so a view held by something other than a TVekFrame also gives
    // null.
    TVekpage *view = PageViewOfBox(box);
    return view ? qobject_cast<TVekFrame *>(view->GetFrame()) : nullptr;
}

} // namespace

// Ties the page and frame commands to their handlers. The numbers given to DiPagina1Click are tags
// that PagePropertiesOpening turns into the dialog's mode, so the two must be changed together.
void TObjectCommands::buildPage()
{
    BpropPagina = addItems({"format.page-properties-background", "popup-child-frame.page-properties",
                            "popup-single-frame.page-properties", "popup-table.page-properties"},
                           PM_CALLS(DiPagina1Click, 2));
    BpropPagina->setToolTip("Page/frame properties");
    addItem("popup-child-frame.choose-page-in-frame", PM_CALLS(DiPagina1Click, 1));
    addItem("insert.slides", PM_CALLS(DiPagina1Click, 4));
    for (const char *id : {"format.header-and-footer", "popup-header.header-and-footer"})
        addItem(id, PM_CALLS(DiPagina1Click, 3));
    Nessunaintestazione1 = addItem("format.no-header", PM_CALLS(Nessunaintestazione1Click));
    Nessunaintestazione1->setVisible(false);
    Nessunpidipagina1 = addItem("format.no-footer", PM_CALLS(Nessunpidipagina1Click));
    Nessunpidipagina1->setVisible(false);
    PropCorn = addItem("format.advanced-frameset-manager", PM_CALLS(PropCornClick));
    PropCorn->setToolTip("Advanced frameset management");
    // The argument says whether the command comes from a child frame's pop-up; only there does
    // loading a layout ask first.
    Caricadisposizionecornici2 =
        addItem("format.load-frameset-layout", PM_CALLS(CaricadisposizionecorniciClick, false));
    // The frame pop-ups' items.
    SalvaDispCornici = addItem("popup-child-frame.save-frameset-layout", PM_CALLS(SalvaDispCorniciClick));
    Editacornicedasola1 = addItem("popup-child-frame.edit-frame", PM_CALLS(Editacornicedasola1Click));
    addItem("popup-child-frame.load-frameset-layout", PM_CALLS(CaricadisposizionecorniciClick, true));
    addItem("popup-single-frame.load-frameset-layout", PM_CALLS(CaricadisposizionecorniciClick, false));
    for (const char *id :
         {"popup-child-frame.select-all", "popup-single-frame.select-all", "popup-table.select-text-in-cell"})
        addItem(id, PM_CALLS(Selezionatutto3Click));
    for (const char *id : {"popup-single-frame.copy-background", "popup-table.copy-background"})
        addItem(id, PM_CALLS(CopiaSfondoincartellaappuntiClick));
    // Hidden in this program: no menu holds it.
    Stampacorrentecornice1 = looseItem("Print current for&m", [this] { Stampacorrentecornice1Click(); });
    Selezionabrano1 = addItem("edit.select-all", PM_CALLS(Selezionabrano1Click));
    CopiaSfondo = addItem("popup-child-frame.copy-background", PM_CALLS(CopiaSfondoincartellaappuntiClick));
    KeyPageButton = addItem("hypertext.keywords", PM_CALLS(KeyPageButtonClick));
    KeyPageButton->setToolTip("Page keywords");
    Slides1 = addItem("hypertext.slides", PM_CALLS(Slides1Click));
    Slides1->setVisible(false);
    Cancellapagine1 = addItem("hypertext.delete-pages", PM_CALLS(Cancellapagine1Click));
    addItem("file.all-pages", PM_CALLS(Cancellapagine1Click));
    Albumimmaginiefiles1 =
        addItem("hypertext.images-files-link-archive-and-erase", PM_CALLS(Albumimmaginiefiles1Click));

    // The show-frames button is down at start, as the page host shows nested frame sets.
    NestedButton = addItem("toolbar-main.show-frames", PM_CALLS(NestedButtonClick));
    NestedButton->setCheckable(true);
    NestedButton->setChecked(true);
    // The Hypertext menu's item is the one the browsing side made.
    Mostracornici1 = addItem("hypertext.show-frames", PM_CALLS(Mostracornici1Click));
    Mostracornici1->setCheckable(true);
    Mostracornici1->setChecked(true);
}

// An unknown tag, help mode, low resources or a missing box each end the command before a dialog
// opens.
void TObjectCommands::DiPagina1Click(int tag)
{
    const std::optional<TPagePropsOpening> opening = PagePropertiesOpening(tag);
    if (!opening || window_.HelpMode() || CheckLowResources(true))
        return;
    TVekbox *textBox = currentBox();
    if (!textBox)
        return;
    // A box inside the page (a table cell's) stands for the page it is on.
    TVektesto *page = PageTextOfBox(textBox);
    // The function borrows the local variables by reference, so it has to have run by the time
    // this method returns.
    window_.Command([&] {
        OpenDialog<PagePropertiesDialog>(window_.Dialogs(), {opening->Mode, page, frameOfBox(textBox)});
    });
}

namespace {

// Takes the header or footer off the current page, for both menu commands. Without an editor host
// or a page nothing is changed or marked as modified.
void noHeaderOrFooter(TDocumentWindow &window, bool footer)
{
    TInsiemeCornici *host = window.EditorHost();
    TVektesto *page = host ? PageTextOfBox(host->CurrentBox()) : nullptr;
    if (!page)
        return;
    const vek::PageEdit edit(*page);
    footer ? edit.SetFooterPage(NoHeaderPage) : edit.SetHeaderPage(NoHeaderPage);
    // The page number stays the same; posting it again has the page shown with its new setting.
    // After that both the host and the window are marked, as each keeps its own modified state.
    host->Navigator.PostShowPage(host->MainPageNumber());
    host->SetModified();
    window.SetModified(true);
}

} // namespace

void TObjectCommands::Nessunaintestazione1Click()
{
    if (!window_.HelpMode())
        noHeaderOrFooter(window_, false);
}

void TObjectCommands::Nessunpidipagina1Click()
{
    if (!window_.HelpMode())
        noHeaderOrFooter(window_, true);
}

// Selects everything in the box's model and then asks for a repaint, because the selection is made
// in the model and not through the widget. A null box is ignored.
void TObjectCommands::selectAllIn(TVekbox *box, bool takeFocus)
{
    if (!box)
        return;
    // A disabled or hidden box is not given the focus, but its text is still selected.
    if (takeFocus && box->isEnabled() && box->isVisible())
        box->setFocus();
    box->Model().SelectAll();
    box->update();
    if (!window_.HelpMode())
        parts_.Editing().UpdateTextControls();
}

// The Edit menu's command works on the current box and moves the focus there; the pop-ups' command
// below uses the current text box and leaves the focus alone.
void TObjectCommands::Selezionabrano1Click()
{
    selectAllIn(currentBox(), true);
}

void TObjectCommands::Selezionatutto3Click()
{
    selectAllIn(currentTextBox(), false);
}

void TObjectCommands::CopiaSfondoincartellaappuntiClick()
{
    TVektesto *page = PageTextOfBox(currentBox());
    // A page without a background picture, or no page at all, leaves the clipboard as it was.
    if (TVekoggetto *background = page ? page->ImageObject() : nullptr)
        CopyObjectToClipboard(*background);
}

void TObjectCommands::KeyPageButtonClick()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    OpenDialog<KeywordsDialog>(window_.Dialogs(), PageTextOfBox(currentBox()));
}

// The host is tested here, before the command starts, since the function inside uses it by
// reference.
void TObjectCommands::Slides1Click()
{
    if (window_.HelpMode() || CheckLowResources(true) || !host())
        return;
    window_.Command([this] {
        TInsiemeCornici &h = *host();
        // Read before the next line overwrites it with -1. The host has no page number while the
        // slides dialog is open and gets this one back afterwards.
        const int page = h.MainPageNumber();
        h.SetMainPageNumber(-1);
        OpenDialog<SlidesDialog>(window_.Dialogs(), document().Objects().GetObject(testoHtml, page));
        h.SetMainPageNumber(page);
    });
}

// Runs for both the Hypertext menu's delete-pages item and the File menu's all-pages item. It
// opens the same album dialog as the images command, but on its pages tab, after refreshing the
// current page.
void TObjectCommands::Cancellapagine1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    window_.Command([this] {
        parts_.Editing().RefreshCurrentPage();
        OpenDialog<AlbumDialog>(window_.Dialogs(), {TAlbumRequest::PagesTab});
    });
}

void TObjectCommands::Albumimmaginiefiles1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    window_.Command([this] {
        parts_.Editing().RefreshCurrentPage();
        OpenDialog<AlbumDialog>(window_.Dialogs(), {});
    });
}

void TObjectCommands::PropCornClick()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    window_.Command([this] { OpenDialog<FrameSetManagerDialog>(window_.Dialogs(), false); });
}

// Opens the dialog of PropCornClick with true instead of false. From a child frame, any answer but
// Yes ends it before the command begins.
void TObjectCommands::CaricadisposizionecorniciClick(bool fromChildFrame)
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    if (fromChildFrame && AskYesNo(AreYouSureText) != plat::IdYes)
        return;
    window_.Command([this] { OpenDialog<FrameSetManagerDialog>(window_.Dialogs(), true); });
}

// Asks for a file name, confirms replacing an existing file, builds the layout in memory and only
// then writes it. Each refusal returns before the disk is touched.
void TObjectCommands::SalvaDispCorniciClick()
{
    TInsiemeCornici *h = host();
    if (!h || window_.HelpMode())
        return;
    window_.Command([&] {
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.filter = FrameLayoutFilter;
        request.defaultExt = FrameLayoutExt;
        // The plain name is a folder string, used when it is set; the global function of the same
        // name supplies the folder when that string is empty.
        request.initialDir = FrameTemplatesFolder.empty() ? ::FrameTemplatesFolder() : FrameTemplatesFolder;
        // An empty list and an empty first name are both taken as no choice.
        const std::vector<std::string> chosen = plat::prompter().files(request);
        if (chosen.empty() || chosen.front().empty())
            return;
        // The extension is settled before the check below, so the question is about the file that
        // will really be written.
        const std::string file = WithLayoutExtension(chosen.front());
        // With an error code exists does not throw; a path that cannot be examined counts as not
        // there, and any trouble then shows up when writing.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::u8path(file), ec) &&
            AskYesNo(Utf8Text{ReplaceFileQuestion(file)}) != plat::IdYes)
            return;
        // The layout is made in memory first, so a failing page host leaves the old file whole.
        plat::MemoryStream bytes;
        SaveFrameLayout(*h, bytes, 0);
        // A stream error while writing skips commit and is shown to the user. Keep commit last,
        // after all bytes are written.
        try {
            plat::ReplacingFile out(file);
            out.stream().writeBytes(bytes.data());
            out.commit();
        } catch (const plat::StreamError &e) {
            ShowErrorBox(e.what());
        }
    });
}

// The button's check is the one state the others follow: the host's nested frames, the menu item's
// check and whether the frameset manager item can be seen. Code that changes the button by hand
// calls this afterwards.
void TObjectCommands::NestedButtonClick()
{
    TInsiemeCornici *h = host();
    const bool down = NestedButton->isChecked();
    // The host is told only when its state differs, so a repeated call does not set the frames
    // again.
    if (h && h->ShowNested != down)
        h->SetShowNested(down);
    if (Mostracornici1)
        Mostracornici1->setChecked(down);
    PropCorn->setVisible(down);
    focusBack();
}

void TObjectCommands::Mostracornici1Click()
{
    // Qt has already turned the item's check over: the button takes its new state.
    NestedButton->setChecked(Mostracornici1->isChecked());
    // This sets the menu item to the state it already has and passes the new state to the host.
    NestedButtonClick();
}

// Turns nested frames off and shows the page of the current frame by itself. Help mode is handled
// by passing on a null box instead of returning early.
void TObjectCommands::Editacornicedasola1Click()
{
    TInsiemeCornici *h = host();
    TVekbox *box = window_.HelpMode() ? nullptr : currentBox();
    TVekpage *view = PageViewOfBox(box);
    if (!view || view->NewText)
        return;
    // The page the view shows, else the one its frame was given.
    int number = view->ShownPageNumber;
    // A negative number means the view shows no numbered page; the page object given to its frame
    // is tried next. If that is missing too, the number stays negative.
    if (number < 0)
        if (auto *frame = qobject_cast<TVekFrame *>(view->GetFrame()); frame && frame->PageObject())
            number = frame->PageObject()->Number;
    // The page number is already held as a plain int, so nothing from here on uses the view or its
    // frame, whatever switching the frames off does to them.
    NestedButton->setChecked(false);
    NestedButtonClick();
    // Without a page number the frames are still switched off, but no page is posted.
    if (number >= 0)
        h->Navigator.PostShowPage(number);
}

void TObjectCommands::Stampacorrentecornice1Click()
{
    TInsiemeCornici *h = host();
    if (!h || CheckLowResources(true))
        return;
    // The host pointer is captured by value, so the function does not depend on this method's
    // local variable.
    window_.Command([h] { h->PrintPage(true, nullptr); });
}
