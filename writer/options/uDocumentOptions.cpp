/*
 * Holds the document's header settings, page references, background and page-password assignments
 * as plain fields while a dialog edits them. Load fills the fields and Ok writes them back; in
 * between, choosing a header or footer page and applying the background to all pages change page
 * objects at once. Protection travels in steps: ticks belong to the selected password,
 * applyPasswordPages turns them into a pending byte per page, and storePasswordPages writes those
 * bytes during Ok. AgreeCharsetChange has to run before Ok, because it sets the flag that makes
 * changeCharset convert the text. The host leaves its page before pages are changed in bulk and
 * shows it again afterwards.
 */
#include "writer/options/uDocumentOptions.h"

#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/Prompter.h"
#include "write/ObjectEditor.h"
#include "writer/options/CharsetChange.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace writeroptions {

namespace {

std::uint8_t protectionOf(const TVekoggetto &page)
{
    return vek::Page(page).Protection();
}
void setProtection(TVekoggetto &page, std::uint8_t value)
{
    vek::PageEdit(page).SetProtection(value);
}

void error(const std::string &text)
{
    plat::prompter().message({"", text, plat::MsgIcon::Error, plat::MsgButtons::Ok});
}

// Lower-cases its own copy of the text, so tail must already be in lower case. The unsigned char
// parameter keeps bytes above 127 within the range tolower accepts, and the size test stops the
// subtraction from wrapping on short names. "HOME.HTM" with ".htm" is compared from position 8 - 4
// = 4 and matches.
bool endsWith(std::string s, const std::string &tail)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Any answer but Yes counts as a refusal, closing the box included.
bool yes(const char *question)
{
    return plat::prompter().message({"", question, plat::MsgIcon::Question, plat::MsgButtons::YesNo}) == plat::IdYes;
}

} // namespace

TDocumentOptions::TDocumentOptions(TVekset &document, DocumentOptionsHost host) : doc_(document), host_(std::move(host))
{
}

TDocumentOptions::~TDocumentOptions() = default;

// Serves as lookup and as validity test: a negative number, an empty slot and a freed page all
// give null.
TVekoggetto *TDocumentOptions::pageAt(std::int32_t number) const
{
    TVekoggetto *p = number >= 0 ? doc_.Objects().GetObject(testoHtml, number) : nullptr;
    return p && !p->IsFree() ? p : nullptr;
}

void TDocumentOptions::Load()
{
    VekHeader &h = doc_.Header();
    title = h.title();
    authors = h.authors();
    company = h.company();
    copyright = h.copyright();
    h.terminateInfo(); // the text never runs past its area
    info = h.info();
    version = std::to_string(h.saveCounter());
    prefix = ReplaceUnsafeChars(h.expPrefix());
    charset = doc_.GetCharSet();
    language = h.language();
    // Taken before the fallback below. When the document's language is not installed, language
    // moves to the first listed one, so Ok sees a difference and asks for a rebuild even if the
    // user touched nothing.
    languageAtShow_ = language;
    languages.clear();
    if (host_.speller) {
        languages = SortedLanguages(host_.speller->Languages());
        const bool listed =
            std::any_of(languages.begin(), languages.end(), [this](const auto &l) { return l.lcid == language; });
        // With no speller, or one that lists nothing, the document's own language stays.
        if (!listed && !languages.empty())
            language = languages.front().lcid;
    }
    readOnly = h.readOnly();
    password = h.editPassword();
    copyDisabled = h.copyDisabled();
    printDisabled = h.printDisabled();
    showToc = h.showContentsTree();
    fullScreenOnly = h.fullScreenOnly();
    openFullScreen = h.openFullScreen();
    cellPicturesAtOrigin = h.cellPicturesAtOrigin();
    coverAsIndex = h.coverAsIndex();
    coverPage = doc_.CoverPage();
    contentsPage = doc_.ContentsPage();
    headerPage = headerAtShow_ = h.defaultHeader();
    footerPage = footerAtShow_ = h.defaultFooter();
    pageColor = static_cast<std::uint32_t>(h.pageColor());
    // A picture chosen earlier but not yet registered is dropped here, so loading again starts
    // from what the header names.
    newPicture_.reset();
    picture_ = nullptr;
    // A slot that holds no live picture counts as no picture: useImage becomes false, and Ok then
    // writes -1 unless the user turns the image on with a picture.
    if (const std::int32_t slot = h.backPicture(); slot >= 0)
        if (TVekoggetto *p = doc_.Objects().GetObject(immagine, slot); p && !p->IsFree())
            picture_ = p;
    useImage = picture_ != nullptr;
    TVekoggetto *settings = doc_.SettingsObject();
    index = settings ? settings->GetSetting("index") : std::string();

    // The permissions mean something only when the protected pages can be read.
    permissionsEnabled = true;
    TVekoggetto *firstProtected = nullptr;
    doc_.Objects().ForEachLive([&](TVekoggetto &o) {
        // Both 0 and 255 stand for a page without password. The first page with another value is
        // the sample on which the permissions are decided.
        if (!firstProtected && o.Kind == testoHtml && protectionOf(o) != 0 && protectionOf(o) != 255)
            firstProtected = &o;
    });
    if (firstProtected) {
        const std::string store = PagePasswordStoreName(doc_.PrivateFolder().PasswordStoreName());
        // With no store there is nothing to decode the sample page with, so it is not tried and
        // the permissions stay off.
        if (std::filesystem::exists(store)) {
            permissionsEnabled = firstProtected->DecodifIfNeeded();
        } else {
            plat::prompter().message({"", "File not found: " + store, plat::MsgIcon::Warning, plat::MsgButtons::Ok});
            permissionsEnabled = false;
        }
    }
}

// Leaving the page comes first: that stores the page's working copy in its place, which would
// otherwise replace a page stamped here.
void TDocumentOptions::StampAllPages()
{
    if (host_.leavePage)
        host_.leavePage();
    const std::int32_t stamp = doc_.Header().saveCounterPlus(-1);
    doc_.Objects().ForEachLive([&](TVekoggetto &o) {
        // Revisions are raised but not lowered: with a stamp of 7, a page at 5 becomes 7 and a
        // page at 9 keeps 9.
        if (o.Kind == testoHtml && o.Revision() < stamp)
            o.SetRevision(stamp);
    });
    if (host_.showPageAgain)
        host_.showPageAgain();
    if (host_.bringToFront)
        host_.bringToFront();
}

// The header itself gets the number in Ok, but the page stamps are changed right away and stay if
// the dialog is cancelled.
void TDocumentOptions::ChooseHeader(std::int32_t page)
{
    headerPage = page;
    if (page >= 0)
        StampAllPages();
}

void TDocumentOptions::ChooseFooter(std::int32_t page)
{
    footerPage = page;
    if (page >= 0)
        StampAllPages();
}

// Gives a reference so that callers can read or assign the choice. Assigning through it does not
// stamp the pages, which ChooseHeader and ChooseFooter do.
std::int32_t &TDocumentOptions::PageOf(PageChoice which)
{
    switch (which) {
    case PageChoice::Cover: return coverPage;
    case PageChoice::Contents: return contentsPage;
    case PageChoice::Header: return headerPage;
    case PageChoice::Footer: break;
    }
    return footerPage;
}

bool TDocumentOptions::BrowsePage(PageChoice which)
{
    if (!host_.choosePage)
        return false;
    TVekoggetto *chosen = host_.choosePage(pageAt(PageOf(which)));
    // What is kept is a bare number, which has meaning only within this document's pages. A page
    // of another set, or one not registered, could share its number with a different page here.
    if (!chosen || chosen->Kind != testoHtml || chosen->Set != &doc_ || !chosen->Registered)
        return false;
    // Header and footer take the route that stamps the older pages; cover and contents are just
    // noted.
    if (which == PageChoice::Header)
        ChooseHeader(chosen->Number);
    else if (which == PageChoice::Footer)
        ChooseFooter(chosen->Number);
    else
        PageOf(which) = chosen->Number;
    return true;
}

std::string TDocumentOptions::PageName(std::int32_t page) const
{
    TVekoggetto *p = pageAt(page);
    return p ? p->DisplayName() : std::string();
}

// The new, unregistered picture comes before the registered one. The result does not depend on
// useImage, so unticking the image keeps the choice for a later tick.
TVekoggetto *TDocumentOptions::BackgroundPicture() const
{
    return newPicture_ ? newPicture_.get() : picture_;
}

bool TDocumentOptions::BrowsePicture()
{
    if (!host_.choosePicture)
        return false;
    // The chooser gets a current picture only when that one is registered; after a new picture was
    // made it starts without a preselection.
    TVekPictureResult chosen = host_.choosePicture(picture_ && !newPicture_ ? picture_ : nullptr);
    if (!chosen.get())
        return false;
    // The earlier choice goes when it was never registered.
    newPicture_ = std::move(chosen.Created);
    // Keeps one source at a time: a new picture clears the pointer to the registered one, and an
    // existing picture leaves newPicture_ empty.
    picture_ = newPicture_ ? nullptr : chosen.Existing;
    useImage = true;
    return true;
}

bool TDocumentOptions::BrowseColour()
{
    // The stored colour may be an identifier rather than plain RGB, so it is resolved first and
    // the mask keeps its low 24 bits for the chooser.
    const auto chosen = plat::prompter().color(
        {"", static_cast<std::uint32_t>(ColorToRGB(static_cast<TColor>(pageColor))) & 0xFFFFFFu});
    if (!chosen)
        return false;
    pageColor = *chosen;
    return true;
}

std::int32_t TDocumentOptions::backgroundSlot()
{
    // Returns before registering, so a new picture that is switched off does not enter the
    // document.
    if (!useImage)
        return -1;
    // Registering hands ownership to the document's objects. picture_ keeps the result, so Ok
    // after ApplyBackgroundToAll uses the same slot instead of adding the picture twice.
    if (newPicture_) {
        picture_ = doc_.Objects().Register(std::move(newPicture_));
    }
    return picture_ ? picture_->Number : -1;
}

// Works on the pages at once, without waiting for Ok, so cancelling the dialog later does not
// bring the old backgrounds back.
void TDocumentOptions::ApplyBackgroundToAll()
{
    if (!yes(SureQuestion))
        return;
    if (host_.leavePage)
        host_.leavePage();
    // Fetched before the walk below, since registering a new picture adds an object to the same
    // collection that is being walked.
    const std::int32_t slot = backgroundSlot();
    const std::int32_t stamp = doc_.Header().saveCounterPlus(-1);
    doc_.Objects().ForEachLive([&](TVekoggetto &o) {
        if (o.Kind != testoHtml)
            return;
        const vek::PageEdit page(o);
        page.SetBackColor(static_cast<TColor>(pageColor));
        page.SetBackPicture(slot);
        if (o.Revision() < stamp)
            o.SetRevision(stamp);
    });
    doc_.Modified = true;
    if (host_.showPageAgain)
        host_.showPageAgain();
    if (host_.bringToFront)
        host_.bringToFront();
}

void TDocumentOptions::VisitPasswordTab()
{
    // A later visit does not read the store or the pages again, which would lose pending changes.
    // SelectPassword gathers the current ticks before it moves to the pages without password.
    if (passwordTabVisited) {
        SelectPassword(0);
        return;
    }
    passwordTabVisited = true;
    pages.clear();
    doc_.Objects().ForEachLive([&](TVekoggetto &o) {
        if (o.Kind == testoHtml)
            pages.push_back({o.Number});
    });
    rows.clear();
    const std::string store = doc_.PrivateFolder().PasswordStoreName();
    // Empty slots get no row, so a row's position and its number can differ: with passwords in
    // slots 1 and 3, row 1 holds number 3.
    for (int n = 1; n <= MaxPasswordSlot; ++n) {
        const std::string pass = GetPagePassword(n, store);
        if (!pass.empty())
            rows.push_back({pass, n});
    }
    // Every page is decoded now; one that fails keeps its encoded text and byte, and no tick may change it, or
    // the save would write its still encoded bytes as plain text or under another password.
    bool failed = false;
    for (TPasswordPage &p : pages) {
        TVekoggetto &page = *pageAt(p.number);
        // Both signs count: decoding must report success, and the byte must no longer be one that
        // marks encoded text.
        if (!page.DecodifIfNeeded() || IsEncodedProtection(protectionOf(page))) {
            p.tickable = false;
            failed = true;
        }
        // Read after the decoding attempt, so the pending byte starts from the state the page is
        // in now.
        p.protection = protectionOf(page);
    }
    if (failed)
        error(PasswordKoMessage);
    selected = 0;
    showPasswordPages();
}

TVekoggetto *TDocumentOptions::Page(std::size_t index) const
{
    return index < pages.size() ? pageAt(pages[index].number) : nullptr;
}

void TDocumentOptions::showPasswordPages()
{
    for (TPasswordPage &p : pages) {
        const std::uint8_t b = p.protection;
        // Password 3 ticks the pages whose byte is 131; with none selected, 0 and 255 are ticked.
        // The sum is an int, so it does not wrap.
        p.ticked = selected > 0 ? b == selected + 128 : (b == 0 || b == 255);
    }
}

// The reverse of showPasswordPages: turns the ticks into pending bytes for the password in
// selected. It has to run before selected changes.
void TDocumentOptions::applyPasswordPages()
{
    const std::uint8_t mine = static_cast<std::uint8_t>(selected > 0 ? selected + 128 : 0);
    for (TPasswordPage &p : pages) {
        if (!p.tickable)
            continue;
        // A page has one password, so a tick takes it from any other. With 3 selected, a ticked
        // page at 130 becomes 131, an unticked one at 131 becomes 0, and an unticked one at 130
        // stays with password 2.
        if (p.ticked)
            p.protection = mine;
        else if (p.protection == mine)
            p.protection = 0;
    }
}

// Pages whose byte is unchanged are not touched, so their titles stay too. If the password tab was
// not visited, the list is empty and nothing happens.
void TDocumentOptions::storePasswordPages()
{
    for (const TPasswordPage &p : pages)
        if (TVekoggetto *page = pageAt(p.number); page && p.tickable && protectionOf(*page) != p.protection) {
            setProtection(*page, p.protection);
            // The page left the screen just before: a title it took from its words then goes with protection.
            TVekoggettoEditor(*page).HideTakenTitle();
        }
}

// The order matters: going from 2 to 5, a ticked page must get 130. Changing selected first would
// give it 133, the byte of the password just chosen.
void TDocumentOptions::SelectPassword(int number)
{
    applyPasswordPages();
    selected = number;
    showPasswordPages();
}

// Changes the tick alone; the protection byte follows at the next applyPasswordPages. A row out of
// range or a page that could not be decoded is ignored.
void TDocumentOptions::Tick(std::size_t page, bool on)
{
    if (page < pages.size() && pages[page].tickable)
        pages[page].ticked = on;
}

void TDocumentOptions::TickAll()
{
    for (std::size_t i = 0; i < pages.size(); ++i)
        Tick(i, true);
}

bool TDocumentOptions::CanAddPassword() const
{
    return AddPasswordNumber() > 0;
}

// Finds the lowest gap: rows 1, 2 and 4 give 3. The number of a deleted row is free again, and 0
// means that none is left.
int TDocumentOptions::AddPasswordNumber() const
{
    for (int n = 1; n <= MaxNewPasswordNumber; ++n)
        if (std::none_of(rows.begin(), rows.end(), [n](const TPasswordRow &r) { return r.number == n; }))
            return n;
    return 0;
}

// The row goes to the end whatever its number, so the returned index is a position in the list,
// not the slot.
int TDocumentOptions::AddPassword()
{
    const int n = AddPasswordNumber();
    if (n == 0)
        return -1;
    rows.push_back({"pass" + std::to_string(n), n});
    return static_cast<int>(rows.size()) - 1;
}

void TDocumentOptions::ApplyToAll()
{
    if (yes(SureQuestion))
        TickAll();
}

void TDocumentOptions::DeletePassword()
{
    auto it = std::find_if(rows.begin(), rows.end(), [this](const TPasswordRow &r) { return r.number == selected; });
    // With no password selected no row matches, so the method ends before it asks.
    if (it == rows.end() || !yes(SureQuestion))
        return;
    // With all ticks cleared, applyPasswordPages sets the pages of this password to 0 and leaves
    // those of others alone. It must run while selected still names the deleted row.
    for (TPasswordPage &p : pages)
        if (p.tickable)
            p.ticked = false;
    applyPasswordPages();
    rows.erase(it);
    selected = rows.empty() ? 0 : rows.front().number;
    showPasswordPages();
}

void TDocumentOptions::RenamePassword(int number, const std::string &typed)
{
    for (TPasswordRow &r : rows)
        if (r.number == number) {
            // The store keeps no blanks at the ends of a value: the row shows what will be read back.
            r.caption = AlphaNumOnly(CleanCaption(typed));
            // For a caption of blanks only, the search gives npos, and npos + 1 wraps to 0, so the
            // whole text is erased. The next line then works on an empty string without harm.
            r.caption.erase(r.caption.find_last_not_of(' ') + 1);
            r.caption.erase(0, r.caption.find_first_not_of(' '));
        }
    // Asked at each rename while there is a single row. The ticks count for the password that is
    // selected.
    if (rows.size() == 1 && yes(ApplyToAllQuestion))
        TickAll();
}

int TDocumentOptions::PreviewPage(std::size_t page)
{
    if (page >= pages.size() || !host_.showPage)
        return -1;
    const TVekoggetto *chosen = host_.showPage(Page(page));
    // The rows are looked up after the call returns, because showing a page may have put new
    // objects in their places. A null choice ends the loop before its first step.
    for (std::size_t i = 0; chosen && i < pages.size(); ++i)
        if (Page(i) == chosen)
            return static_cast<int>(i);
    return -1;
}

std::string TDocumentOptions::ApplyAllCaption() const
{
    std::string name = "*none*";
    for (const TPasswordRow &r : rows)
        if (r.number == selected)
            name = "'" + r.caption + "'";
    return "Apply " + name + " to all pages";
}

std::string TDocumentOptions::PagesLabel() const
{
    std::string name = "*none*";
    for (const TPasswordRow &r : rows)
        if (r.number == selected)
            name = "'" + r.caption + "'";
    return "The password on the left (" + name + ") applies to these pages: (double click for the page preview)";
}

namespace {

// An empty or unknown name stands for the Western code page, so a conversion has a target in
// either case.
int codePageNamed(const std::string &charset)
{
    const int named = plat::codePageOfCharset(charset);
    return named != 0 ? named : plat::kWesternCodePage;
}

} // namespace

bool TDocumentOptions::AgreeCharsetChange()
{
    // Cleared at each call, so that a Yes from an earlier attempt cannot make Ok convert after a
    // different answer.
    convertCharset_ = false;
    const int from = doc_.CodePage();
    const int to = codePageNamed(charset);
    // The code pages are compared, not the names: another name for the same code page needs no
    // question.
    if (to == from)
        return true;
    const TCharsetConversion found = CheckCharsetConversion(doc_, to);
    if (!found.holdsLettersBeyondAscii)
        return true;
    const std::string fromName = plat::codePageCharsetName(from);
    const std::string toName = plat::codePageCharsetName(to);
    std::string question = "This hypertext holds letters beyond A to Z, written in " + fromName +
                           ".\n\nConvert its text to " + toName +
                           ", so that every letter stays the same?\n\nYes: convert the text.\nNo: keep the "
                           "bytes; each is then read as the letter " +
                           toName + " has for it.\nCancel: change nothing.";
    if (found.lockedPages > 0)
        question += "\n\n" + std::to_string(found.lockedPages) +
                    " protected pages whose password is not known keep their bytes in any case.";
    switch (AskYesNoCancel(Utf8Text{question})) {
    case plat::IdYes:
        // Letters the new code page lacks matter only for Yes, since No leaves the bytes as they
        // are.
        if (!found.lacking.isEmpty()) {
            ShowWarningBox(Utf8Text{plat::lackingLettersText("The character set " + toName, found.lacking, to) +
                                    " Nothing was changed."});
            return false;
        }
        // Just a note for changeCharset; no text has been changed yet when this returns.
        convertCharset_ = true;
        return true;
    case plat::IdNo: return true;
    // Cancel, or closing the box, leaves the document as it was.
    default: return false;
    }
}

void TDocumentOptions::changeCharset()
{
    if (convertCharset_) {
        // The page on screen lets go of its text first: its working copy would write the old bytes back.
        if (host_.leavePage)
            host_.leavePage();
        // Must come before SetCharSet: the call is given the target alone, and the document still
        // has to carry the character set its bytes are written in.
        ConvertCharsetTexts(doc_, codePageNamed(charset));
        convertCharset_ = false;
    }
    doc_.SetCharSet(charset);
}

int TDocumentOptions::Ok()
{
    VekHeader &h = doc_.Header();
    if (TVekoggetto *settings = doc_.SettingsObject())
        settings->SetSetting("index", index);
    // Runs before the header texts are written. The dialog supplies those in the new code page
    // already, so converting after them could change them a second time.
    changeCharset();
    // The exported pages' letters follow the character set at once, as they do when a document is opened: a
    // named one writes them as they are, for its meta tag to name.
    Switches().KeepHighChars = !charset.empty();

    h.setTitle(title);
    h.setAuthors(authors);
    h.setCompany(company);
    h.setCopyright(copyright);
    // Cleaned again because the prefix may have been edited since Load; the field then equals what
    // the header gets.
    prefix = ReplaceUnsafeChars(prefix);
    h.setExpPrefix(prefix);
    h.setEditPassword(password);
    // A text that fills the area to its last byte is cut one shorter: the last byte stays the terminator.
    h.setInfo(info.size() > VekHeader::InfoLen ? std::string_view(info).substr(0, VekHeader::InfoLen - 1)
                                               : std::string_view(info));
    // A number that names no page keeps what the header held.
    if (pageAt(contentsPage))
        h.setContentsPage(contentsPage);
    if (pageAt(coverPage))
        h.setCoverPage(coverPage);
    // Unlike cover and contents, these are written without a check, because -1 is a valid choice
    // here and means no header or footer.
    h.setDefaultHeader(headerPage);
    h.setDefaultFooter(footerPage);
    h.setPageColor(static_cast<std::int32_t>(pageColor));
    // A new picture is registered at this point if the image is in use.
    h.setBackPicture(backgroundSlot());
    h.setReadOnly(readOnly);
    h.setOpenFullScreen(openFullScreen);
    h.setShowContentsTree(showToc);
    // The speller follows the document's language (back to its own when the new one cannot be opened).
    if (host_.speller && host_.speller->IsOpen())
        SwitchSpellerLanguage(*host_.speller, language, host_.page);
    h.setLanguage(language);

    // Using the cover as index needs a file name, so an empty one switches it off. A name with
    // another ending brings up the message, but saving goes on.
    const bool asIndex = coverAsIndex && !index.empty();
    if (asIndex && !endsWith(index, ".htm") && !endsWith(index, ".html"))
        error(CoverNameError);
    h.setCoverAsIndex(asIndex);
    h.setCellPicturesAtOrigin(cellPicturesAtOrigin);
    h.setCopyDisabled(copyDisabled);
    h.setPrintDisabled(printDisabled);
    h.setFullScreenOnly(fullScreenOnly);

    if (host_.leavePage)
        host_.leavePage();
    // Gathers the ticks made since the last change of selection; without this call they would be
    // lost. The bytes are then stored while the host has left its page, so the page shown again
    // has them.
    applyPasswordPages();
    storePasswordPages();
    if (host_.showPageAgain)
        host_.showPageAgain();
    if (passwordTabVisited) {
        const std::string store = doc_.PrivateFolder().PasswordStoreName();
        for (const TPasswordRow &r : rows)
            SetPagePassword(r.number, store, r.caption);
    }
    // Compared with the values Load noted, so the page is rebuilt only when its header, footer or
    // language differs.
    if ((headerPage != headerAtShow_ || footerPage != footerAtShow_ || language != languageAtShow_) &&
        host_.rebuildPage)
        host_.rebuildPage();
    doc_.Modified = true;
    if (host_.markModified)
        host_.markModified();
    // The dialog closes with this value, which equals QDialog::Accepted.
    return 1;
}

} // namespace writeroptions
