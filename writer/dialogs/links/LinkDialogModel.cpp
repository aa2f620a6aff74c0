/*
 * Decides what the link dialog offers and what its OK button produces, without touching widgets.
 * Mode selects a fixed row of tabs; Show resets the choices for that mode, and the view then fills
 * in the selections and the copied text. OkEnabled judges the active tab's choice, and Ok turns it
 * into ResultObject, calling the hooks as it goes. A link object made by Ok is owned by
 * MadeObject, with ResultObject pointing at it, whereas pages and embedded files belong to the
 * document.
 */
#include "writer/dialogs/links/LinkDialogModel.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "write/VeksetEditor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace collega {

namespace fs = std::filesystem;

// The table is static, so the reference returned here, and the tab list that Tabs hands out from
// it, stay valid after the call. Rows are found by position: inserting one in the middle would
// renumber the modes after it.
const ModeLayout &LayoutOf(int mode)
{
    using enum Tab;
    static const std::vector<Tab> all{LinkInterno,  AltroIpertesto,  Internet, Zip,  Modelli,
                                      LinkInternoC, AltroIpertestoC, Html,     Vuota};
    static const ModeLayout layouts[] = {
        {"Link to...", all},
        {"Link to...", all},
        {"Link to...", {LinkInterno, AltroIpertesto, Internet, Zip}},
        {"Link to...", {LinkInterno}},
        {"Link to...", {LinkInterno, Internet, Zip}},
        {"Link to...", {LinkInterno}},
        {"Show...", {LinkInterno}},
        {"Link to...", {LinkInterno, AltroIpertesto, Internet}},
        {"Link to...", {Internet}},
        {"New...", {LinkInternoC, AltroIpertestoC, Modelli, Html, Vuota}},
        {"Paste...", {LinkInternoC, AltroIpertestoC, Modelli, Html}},
        {"Link to...", {Zip}},
    };
    return mode >= 0 && mode < 12 ? layouts[mode] : layouts[0];
}

std::string TabCaption(Tab tab, int mode)
{
    const bool making = mode == 9 || mode == 10;
    switch (tab) {
    case Tab::LinkInterno: return "Hypertext page";
    case Tab::AltroIpertesto: return mode <= 1 ? "Other hypertext page" : "Another hypertext page";
    case Tab::Internet: return "Internet address - run program";
    case Tab::Zip: return "Included file";
    case Tab::Modelli: return "From template";
    case Tab::LinkInternoC: return making ? "From existing one" : "New page by copying existing one";
    case Tab::AltroIpertestoC: return making ? "From other hypertext" : "New page by copying from other hypertext";
    case Tab::Html: return mode == 10 ? "From Html file" : "New page by copying Html page";
    case Tab::Vuota: return "New empty page";
    }
    return {};
}

std::string RelativeLinkPath(const std::string &mainDocument, const std::string &target)
{
    // From "/books/a/main.vek" to "/books/b/x.vek", the folder "/books/a" gives the relative path
    // "../b/x.vek", stored as "..\b\x.vek". The work is done on the text of the paths, so neither
    // file has to exist.
    const fs::path from = fs::path(mainDocument).parent_path().lexically_normal();
    const fs::path to = fs::path(target).lexically_normal();
    if (mainDocument.empty() || from.empty() || from.root_path() != to.root_path())
        return target;
    const fs::path relative = to.lexically_relative(from);
    // An empty result means that no relative path could be formed from the names, so the target is
    // kept whole.
    if (relative.empty())
        return target;
    std::string text;
    for (const fs::path &part : relative) {
        if (!text.empty())
            text += '\\';
        text += part.string();
    }
    return text;
}

std::string LinkTooLongText(std::size_t length)
{
    return "This link needs " + std::to_string(length) + " characters, more than the " +
           std::to_string(vek::Link::AddressMax) +
           " a link holds (a letter the Windows code page lacks takes 6 or more): give the hypertext a shorter name "
           "or keep it nearer to this one.";
}

std::string AutomaticLink(const std::string &mainDocument, const std::string &target, ObjectId page)
{
    return "pellio://" + plat::addressToCp1252(RelativeLinkPath(mainDocument, target)) + "|" + std::to_string(page);
}

// Mode and InitialTab must be set before this call, since they choose the first tab. Those inputs,
// AnchorNumber and the hooks survive it; the selections and the results of an earlier showing do
// not.
void TFCollegaModel::Show()
{
    ResultObject = nullptr;
    MadeObject.reset();
    Jump = 1;
    SelectedPage = nullptr;
    SelectedAddress = nullptr;
    SelectedArchive = nullptr;
    SelectedDiskFile.clear();
    CopiedText.clear();
    CopiedBackground.clear();
    otherFile_.clear();
    linkText_.clear();
    otherLoaded_ = linkEdited_ = false;
    const std::vector<Tab> &tabs = Tabs();
    active_ = tabs.front();
    // Mode 9 lists the empty page last but opens on it.
    if (Mode == 9)
        active_ = Tab::Vuota;
    if (Mode <= 1) {
        static constexpr Tab initial[] = {Tab::LinkInterno, Tab::Internet, Tab::Zip};
        // InitialTab 2 opens Zip; a number outside 0 to 2 opens the first of the three.
        active_ = initial[InitialTab >= 0 && InitialTab < 3 ? InitialTab : 0];
    }
}

bool TFCollegaModel::SetActive(Tab tab)
{
    // Refusing a tab that the mode lacks keeps active_ within the row shown, and so keeps Ok to
    // actions the mode offers.
    const std::vector<Tab> &tabs = Tabs();
    if (std::find(tabs.begin(), tabs.end(), tab) == tabs.end())
        return false;
    active_ = tab;
    return true;
}

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

void TFCollegaModel::ChooseOtherFile(const std::string &path)
{
    otherFile_ = path;
    otherPage_ = 0;
    std::error_code ec;
    // The extension and both full paths are compared in lower case, so "BOOK.VEK" passes as a
    // hypertext, and the main document is recognised under another spelling of its case. Errors go
    // to ec instead of being thrown.
    const bool candidate = fs::is_regular_file(path, ec) && lower(fs::path(path).extension().string()) == ".vek" &&
                           lower(fs::absolute(path, ec).lexically_normal().string()) !=
                               lower(fs::absolute(document_.VekFileName(), ec).lexically_normal().string());
    // LoadOther is asked just for a file that passed the tests above; with no hook set, such a
    // file counts as loaded.
    otherLoaded_ = candidate && (!LoadOther || LoadOther(path));
    if (otherLoaded_)
        linkText_ = AutomaticLink(document_.VekFileName(), path, otherPage_);
}

// Choosing a page rebuilds the link and replaces text typed by hand. With no file loaded the typed
// text stays.
void TFCollegaModel::ChooseOtherPage(ObjectId page)
{
    otherPage_ = page;
    if (otherLoaded_)
        linkText_ = AutomaticLink(document_.VekFileName(), otherFile_, otherPage_);
}

void TFCollegaModel::EditLinkText(const std::string &text)
{
    linkText_ = text;
    linkEdited_ = true;
}

bool TFCollegaModel::OkEnabled() const
{
    switch (active_) {
    // Mode 3 links to an anchor, so a page alone is not enough there: AnchorNumber must be 0 or
    // more.
    case Tab::LinkInterno: return SelectedPage && (Mode != 3 || AnchorNumber >= 0);
    case Tab::AltroIpertesto: return otherLoaded_ || linkEdited_;
    case Tab::Internet: return SelectedAddress != nullptr;
    case Tab::Zip: return ZipFromDisk ? !SelectedDiskFile.empty() : SelectedArchive != nullptr;
    // A chosen HTML file enables OK before there is text, because the view imports the file when
    // OK is pressed.
    case Tab::Html: return HtmlPreviewed || !CopiedText.empty();
    case Tab::Vuota: return true;
    default: return !CopiedText.empty();
    }
}

// The page is registered first, so both hooks receive an object that the document already owns.
TVekoggetto *TFCollegaModel::newPage()
{
    auto page = document_.Objects().NewObject(testoHtml);
    page->InitNew();
    TVekoggetto *registered = document_.Objects().Register(std::move(page));
    if (OnLink)
        OnLink(registered);
    if (ShowPage)
        ShowPage(registered);
    return registered;
}

bool TFCollegaModel::Ok(bool jump)
{
    Jump = jump ? 1 : 0;
    switch (active_) {
    case Tab::LinkInternoC:
    case Tab::AltroIpertestoC:
    case Tab::Modelli:
    case Tab::Html: {
        // The notice is shown once per user: the option remembers it.
        if (active_ == Tab::Html && ReadOption("impHTML") != "1") {
            plat::prompter().message({"",
                                      "This program is not intended for perfect HTML import. You might obtain a "
                                      "better result with Copy and Paste from the browser.",
                                      plat::MsgIcon::Information, plat::MsgButtons::Ok});
            WriteOption("impHTML", "1");
        }
        if (CopiedText.empty())
            return false; // no page previewed: the dialog stays open
        // This question comes before newPage, so that a refusal leaves no empty page behind.
        if (CopyFits && !CopyFits(CopiedText))
            return false;
        const bool pasting = Mode == 10;
        if (!pasting)
            ResultObject = newPage();
        // Mode 10 pastes into the page being edited: its background is replaced just when
        // ImportBackground is set, and the caret is not sent to the start. A new page takes the
        // copied background and starts with the caret at the top.
        if (InsertCopy)
            InsertCopy(CopiedText, !pasting || ImportBackground ? CopiedBackground : std::string(), !pasting);
        break;
    }
    case Tab::Vuota: ResultObject = newPage(); break;
    case Tab::LinkInterno:
        if (!OkEnabled())
            return false;
        ResultObject = SelectedPage;
        if (OnLink)
            OnLink(ResultObject);
        // Modes 0 and 9 honour the caller's jump; in the others the page is linked without being
        // shown.
        if (Mode != 0 && Mode != 9)
            Jump = 0;
        if (Jump == 1 && ShowPage)
            ShowPage(ResultObject);
        break;
    case Tab::AltroIpertesto:
        // Nothing loaded and no text typed: there is nothing to link to.
        if (!OkEnabled())
            return false;
        // Typing and then erasing the text still counts as edited, so an empty link can get this
        // far and is built again from the chosen file and page.
        if (linkText_.empty())
            linkText_ = AutomaticLink(document_.VekFileName(), otherFile_, otherPage_);
        // A link cut short would lead nowhere: the author shortens it instead.
        if (linkText_.size() > vek::Link::AddressMax) {
            plat::prompter().message(
                {"", LinkTooLongText(linkText_.size()), plat::MsgIcon::Warning, plat::MsgButtons::Ok});
            return false;
        }
        MadeObject = TVeksetEditor(document_).NewLinkObject(linkText_);
        ResultObject = MadeObject.get();
        if (OnLink)
            OnLink(ResultObject);
        break;
    case Tab::Internet:
        if (!SelectedAddress)
            return false;
        // The selected address is copied into a new link object, and the listed object itself is
        // left alone.
        MadeObject = TVeksetEditor(document_).NewLinkObject(vek::Link(*SelectedAddress).Address());
        ResultObject = MadeObject.get();
        if (OnLink)
            OnLink(ResultObject);
        break;
    case Tab::Zip:
        if (ZipFromDisk) {
            // The file becomes an embedded file object of the document, then the choice of the archive list.
            if (SelectedDiskFile.empty())
                return false;
            // SelectedArchive then holds the object just added, so the disk and archive choices
            // share the steps below.
            SelectedArchive = TVeksetEditor(document_).AddFileObject(SelectedDiskFile);
            if (!SelectedArchive) {
                plat::prompter().message({"", "Cannot copy the file \"" + SelectedDiskFile + "\".",
                                          plat::MsgIcon::Error, plat::MsgButtons::Ok, true});
                return false;
            }
        }
        if (!SelectedArchive)
            return false;
        ResultObject = SelectedArchive;
        if (OnLink)
            OnLink(ResultObject);
        break;
    }
    return true;
}

// AnchorNumber is cleared too, so that an abandoned choice is not taken for an anchor.
void TFCollegaModel::Cancel()
{
    ResultObject = nullptr;
    MadeObject.reset();
    AnchorNumber = -1;
}

} // namespace collega
