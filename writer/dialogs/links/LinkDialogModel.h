// The link dialog's logic: which tabs each mode offers and its caption, the automatic link text into another
// hypertext (a relative path with backslashes), OK's gating and what OK makes on each tab (the chosen page, a new
// unregistered link object, a new page with copied text). The main window's part is reached through hooks.
#pragma once

#include "document/VekKinds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

namespace collega {

enum class Tab {
    LinkInterno,     // "Hypertext page"
    AltroIpertesto,  // "Other hypertext page"
    Internet,        // "Internet address - run program"
    Zip,             // "Included file"
    Modelli,         // "From template"
    LinkInternoC,    // copy from this hypertext
    AltroIpertestoC, // copy from other hypertext
    Html,            // copy from an HTML page
    Vuota            // "New empty page"
};

struct ModeLayout {
    const char *caption;
    std::vector<Tab> tabs;
};
// The caption and tabs of a mode (0-11); an unknown mode gets mode 0's.
const ModeLayout &LayoutOf(int mode);
// The tab caption as the mode shows it (the copy tabs and the other-hypertext tab change with the mode).
std::string TabCaption(Tab tab, int mode);

// Target relative to the main document's file, "..\" for each folder up and backslashes between names; the full
// path when the main document has no file (untitled) or the two share no root.
std::string RelativeLinkPath(const std::string &mainDocument, const std::string &target);
// "pellio://" + the relative path + "|" + the page id, as a link stores it (engine text: a character the code page
// lacks as escapes, platform/Win1252.h `addressToCp1252`).
std::string AutomaticLink(const std::string &mainDocument, const std::string &target, ObjectId page);
// The refusal of a link text longer than a link holds.
std::string LinkTooLongText(std::size_t length);

class TFCollegaModel {
public:
    explicit TFCollegaModel(TVekset &document) : document_(document) {}

    // Inputs.
    int Mode = 0;
    int InitialTab = 0;
    std::int32_t AnchorNumber = -1;
    // Hooks of the main window: OnLink gets the chosen or made object when OK succeeds; ShowPage shows a page in
    // the editor; InsertCopy puts copied text at the editor's caret as one undo step, with the page background when
    // one is given (a background record, empty: the editor's stays), and the caret at the page's start when asked.
    std::function<void(TVekoggetto *object)> OnLink;
    std::function<void(TVekoggetto *page)> ShowPage;
    std::function<void(const std::string &text, const std::string &background, bool caretToStart)> InsertCopy;
    // Asked before a copy changes anything (a new page made for it): False when the copied text cannot go into this
    // book (it said why), and the dialog stays open. Unset: every copy goes.
    std::function<bool(const std::string &text)> CopyFits;

    // Outputs.
    TVekoggetto *ResultObject = nullptr;
    std::unique_ptr<TVekoggetto> MadeObject; // the result when it is new and unregistered: the caller keeps it
    int Jump = 1;

    // FormShow: the mode's tabs, the first (or InitialTab in modes 0 and 1) active, nothing chosen.
    void Show();
    const std::vector<Tab> &Tabs() const { return LayoutOf(Mode).tabs; }
    Tab Active() const { return active_; }
    bool SetActive(Tab tab);
    bool AnchorPanelVisible() const { return Mode >= 1 && Mode <= 3; }
    bool ImportBackgroundVisible() const { return Mode == 9 || Mode == 10; }

    // "Hypertext page": the selected page of the main document.
    TVekoggetto *SelectedPage = nullptr;
    // "Other hypertext page": a file chosen in the browser. Loaded (through LoadOther) only when it exists, has
    // the ".vek" extension and is not the main document; the link text follows the chosen page.
    std::function<bool(const std::string &path)> LoadOther;
    void ChooseOtherFile(const std::string &path);
    void ChooseOtherPage(ObjectId page);
    void EditLinkText(const std::string &text);
    const std::string &LinkText() const { return linkText_; }
    bool OtherLoaded() const { return otherLoaded_; }
    // "Internet address - run program": the selected link object of the main document.
    TVekoggetto *SelectedAddress = nullptr;
    // "Included file": a file of the disk (ZipFromDisk; copied into the document on OK) or an embedded file object.
    bool ZipFromDisk = false;
    std::string SelectedDiskFile;
    TVekoggetto *SelectedArchive = nullptr;
    // A copy tab: the previewed page's text in transfer form (empty: no page previewed) and its background record
    // (the colour, then the picture's snapshot).
    std::string CopiedText;
    std::string CopiedBackground;
    bool ImportBackground = false;
    bool HtmlPreviewed = false;

    bool OkEnabled() const;
    // OK or the don't-jump button (Jump 0). False when nothing was done and the dialog stays open.
    bool Ok(bool jump = true);
    void Cancel();

private:
    TVekoggetto *newPage();

    TVekset &document_;
    Tab active_ = Tab::LinkInterno;
    std::string otherFile_;
    ObjectId otherPage_ = 0;
    std::string linkText_;
    bool otherLoaded_ = false;
    bool linkEdited_ = false;
};

} // namespace collega
