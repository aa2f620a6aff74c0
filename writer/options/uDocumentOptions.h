// The open document's own properties as the "Hypertext options" dialog edits them: the header's texts, switches
// and pages, the character set, and the global page passwords with the pages each protects. Widget-free: the
// dialog's view only shows this state.
#pragma once

#include "writer/options/uSpellerLanguage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVekset;
class TVekoggetto;
struct TVekPictureResult;

namespace writeroptions {

inline constexpr const char *PasswordKoMessage =
    "Password KO. Please exit from the application without saving, correct the problem, then restart it.";
inline constexpr const char *SureQuestion = "Are you sure?\rYou will not undo.";
inline constexpr const char *ApplyToAllQuestion = "Apply this password to all pages?";
inline constexpr const char *CoverNameError = "The file name should end in .htm or .html";
// Why a page password typed with Characters (spaced, as shown) is refused: the store keeps no character but the
// letters A to Z, the digits and blanks.
inline std::string PagePasswordRefusal(const std::string &characters)
{
    return "A page password cannot hold these characters: " + characters +
           ".\nThe page-password store keeps only the letters A to Z and a to z, the digits 0 to 9 and blanks: any "
           "other character would become a blank, and the password would not be the one typed. Nothing was changed.";
}
// The highest number "Add password" gives, so that a protection byte N + 128 stays below 255.
inline constexpr int MaxNewPasswordNumber = 126;

// What the dialog needs of the main window.
struct DocumentOptionsHost {
    // Leaves the page host's page before pages change, and shows it again afterwards.
    std::function<void()> leavePage, showPageAgain;
    // The page host's page is rebuilt (header, footer or language changed).
    std::function<void()> rebuildPage;
    std::function<void()> markModified;
    // The program's speller (none: no language is listed and the document's stays) and the page host's
    // read-only switch, held while the speller changes language.
    ProgramSpeller *speller = nullptr;
    PageReadOnlyHooks page;
    // The choosers of the page settings tab, reached through the main window's tool windows: the link dialog
    // choosing a page (its mode 5) from `start`, the pictures dialog choosing a picture (its mode 0) with
    // `current` preselected. Each gives nothing when cancelled; unset, its button does nothing.
    std::function<TVekoggetto *(TVekoggetto *start)> choosePage;
    std::function<TVekPictureResult(TVekoggetto *current)> choosePicture;
    // The link dialog showing a page of the password tab (its mode 6); the page chosen there, nothing when cancelled.
    std::function<TVekoggetto *(TVekoggetto *page)> showPage;
    // The dialog comes to the front again after the page host showed its page (the dialog's view sets it).
    std::function<void()> bringToFront;
};

// One row of the password list.
struct TPasswordRow {
    std::string caption; // the password
    int number = 0;      // its slot, 1 to 127
};

// One page of the page list of the Password tab. The page is held by its number: leaving the page on screen
// stores its working copy in the page's place, so the page object the tab was filled from may be gone by OK.
struct TPasswordPage {
    std::int32_t number = -1;
    // The protection byte OK gives the page: the ticks of each password are gathered here, and only OK writes
    // them, once the page on screen has been left (its working copy would put back the byte it was shown with).
    std::uint8_t protection = 0;
    bool ticked = false;
    // False for a page whose text could not be decoded: it keeps its byte, and its tick cannot change.
    bool tickable = true;
};

class TDocumentOptions {
public:
    TDocumentOptions(TVekset &document, DocumentOptionsHost host = {});
    ~TDocumentOptions();

    // Fills the fields from the header (the dialog's showing): also checks the first protected page, warning
    // when the store is missing.
    void Load();
    // The "Charset:" field's change, asked before OK writes anything: when the code page changes and the book holds
    // letters beyond A to Z, whether to convert its text so that every letter stays the same (Yes; refused, with
    // the letters named, when the new code page cannot hold them), keep the bytes (No), or change nothing
    // (Cancel). False: nothing may change and the dialog stays open.
    bool AgreeCharsetChange();
    // Writes everything back (the dialog's OK); the result for the dialog.
    int Ok();

    // Information tab.
    std::string title, authors, company, copyright, info, prefix, charset, version;
    int language = 1033;
    // The speller's installed languages, sorted by name; the document's language is one of them when any is.
    std::vector<TSpellerLanguageEntry> languages;
    bool readOnly = false;
    std::string password;
    bool copyDisabled = false, printDisabled = false, showToc = false, fullScreenOnly = false, openFullScreen = false,
         cellPicturesAtOrigin = false;
    bool coverAsIndex = false;
    std::string index;
    // The permission switches may be changed only when the protected pages can be read.
    bool permissionsEnabled = true;

    // Page settings tab: page numbers (-1: none) and the colour of new pages.
    std::int32_t coverPage = 0, contentsPage = 0, headerPage = -1, footerPage = -1;
    std::uint32_t pageColor = 0;
    // Choosing a header or footer page also stamps every older page as changed; "None" (-1) does not.
    void ChooseHeader(std::int32_t page);
    void ChooseFooter(std::int32_t page);
    void StampAllPages();
    // The "browse..." buttons: the link dialog chooses from the current choice; true when a page was chosen.
    enum class PageChoice { Cover, Contents, Header, Footer };
    bool BrowsePage(PageChoice which);
    std::int32_t &PageOf(PageChoice which);
    // The page's display name for its label; empty for none.
    std::string PageName(std::int32_t page) const;

    // The background of new pages: the colour, and the picture while "use image" is checked. A picture the
    // pictures dialog made new is registered only by OK or by "This background for all hypertext".
    bool useImage = false;
    TVekoggetto *BackgroundPicture() const;
    bool BrowsePicture();
    bool BrowseColour();
    // Asks, then gives every page the colour and picture (-1 without one) and stamps the older pages.
    void ApplyBackgroundToAll();

    // Password tab: the first visit reads the store and decodes every page.
    void VisitPasswordTab();
    bool passwordTabVisited = false;
    std::vector<TPasswordRow> rows;
    std::vector<TPasswordPage> pages;
    // The page of row Index of the page list; nil when it no longer exists.
    TVekoggetto *Page(std::size_t index) const;
    // The selected row's number; 0: none (the pages without password are shown).
    int selected = 0;
    // Takes the ticks for the previously selected password, then shows the ticks of `number`'s pages.
    void SelectPassword(int number);
    void Tick(std::size_t page, bool on);
    void TickAll();
    // Asks, then ticks every page.
    void ApplyToAll();
    // A new row under the lowest free number from 1 to 126; -1 when none is free. The row index otherwise.
    int AddPassword();
    bool CanAddPassword() const;
    // Asks, then unticks the row's pages (OK unprotects them) and removes the row; the first row becomes the
    // selection. The store keeps its key, so the row is listed again on the next first visit.
    void DeletePassword();
    // A typed caption is cleaned to letters, digits and blanks; the only row may be applied to every page.
    void RenamePassword(int number, const std::string &typed);
    // A double click on a page of the list shows it in the link dialog; the row of the page chosen there, or -1.
    int PreviewPage(std::size_t page);
    // "Apply %s to all pages" and the page list's label for the selection.
    std::string ApplyAllCaption() const;
    std::string PagesLabel() const;

private:
    int AddPasswordNumber() const;
    void showPasswordPages();
    void applyPasswordPages();
    // OK: every page the tab could read gets the protection its ticks gave it.
    void storePasswordPages();
    TVekoggetto *pageAt(std::int32_t number) const;
    // The picture's slot for the header and pages (registering a new one), -1 without a picture in use.
    std::int32_t backgroundSlot();

    // OK writes the book's texts in the new character set's code page (AgreeCharsetChange's Yes).
    void changeCharset();
    bool convertCharset_ = false;
    TVekset &doc_;
    DocumentOptionsHost host_;
    std::int32_t headerAtShow_ = -1, footerAtShow_ = -1;
    int languageAtShow_ = 1033;
    TVekoggetto *picture_ = nullptr;          // a registered picture
    std::unique_ptr<TVekoggetto> newPicture_; // or a new one, freed with the dialog unless registered
};

} // namespace writeroptions
