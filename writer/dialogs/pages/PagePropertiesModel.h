// The page properties dialog's logic: the stored attributes of a text page (title, alias, colours, background,
// browse sequence, header and footer pages, the next slide, the head HTML) read into fields and written back on
// Ok, the password button's text, and the frame attributes of the frame showing the page. Widget-free; the
// window (`TFpropTesto`) and the commands reach the link, picture and colour dialogs through `TPageDialogHooks`.
#pragma once

#include "document/VekKinds.h"
#include "frames/uVekCorniceModel.h"
#include "writer/dialogs/pages/FramePageChoice.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TVekoggetto;
class TVekset;

// What the page dialogs ask of other dialogs and of the main window; a command fills them before showing.
struct TPageDialogHooks {
    // The link dialog in its choose-page mode, preset with a page (-1 none); nothing when cancelled.
    std::function<std::optional<ObjectId>(ObjectId preset)> ChoosePage;
    // The picture dialog in pick mode: a picture of the document (registered, or new and unregistered).
    std::function<std::unique_ptr<TVekoggetto>(TVekoggetto *&registered)> PickPicture;
    // The main window's colour dialog; without one the prompter's.
    std::function<std::optional<std::uint32_t>(std::uint32_t start)> ChooseColor;
    // The document options on their passwords tab.
    std::function<void()> ShowPasswords;
    // The raw-HTML panel's reference buttons: the main window's picture or link dialog in pick mode.
    wrapper::TReferencePick PickReference;
    std::optional<std::uint32_t> Color(std::uint32_t start) const;
};

class TFpropTestoModel {
public:
    enum class Tab { ScriptMeta = 0, Frame = 1, HeaderFooter = 2, Text = 3, More = 4 };
    enum class Edge { None, Global, Here };

    explicit TFpropTestoModel(TVekset *document);
    ~TFpropTestoModel();

    TVekoggetto *Page = nullptr;
    TPageDialogHooks Hooks;

    std::string Title, Alias;
    std::uint32_t BackColor = 0, TextColor = 0, LinkColor = 0, VisitedColor = 0;
    bool UseBackPicture = false;
    bool FixedBackground = false;
    bool AvoidSingleFrame = false;
    std::string GroupText, OrderText; // "Group:" and "Number:", whole numbers
    bool InSequence = true;
    Edge Header = Edge::Global, Footer = Edge::Global;
    ObjectId HeaderPage = -1, FooterPage = -1; // the pages chosen for "defined here"
    bool ChangePage = false;
    int Seconds = 0;
    ObjectId NextPage = -1;
    std::int32_t Revision = 0;
    bool ContainsFrame = false, Popup = false;
    std::string PasswordText;
    bool PasswordShown = false;
    // The head HTML's editor writes the page's secondary stream itself when it was changed.
    std::function<void(TVekoggetto &page)> WriteHeadHtml;

    // The frame showing the page, when it is a frame of a frame set.
    bool InFrame = false, TopFrame = false;
    TFrameRecord Frame;
    int BorderBetween = 0;
    // "Page in frame:"; the frame's page is written on Ok by its action.
    TFramePageChoice FramePage;

    // The background picture chosen: a picture of the document, or a new one owned until Ok registers it.
    TVekoggetto *BackPicture() const;
    void SetBackPicture(TVekoggetto *registered, std::unique_ptr<TVekoggetto> created);

    // Fills the fields; False (after the error box "OggettoTesto NIL") without a page.
    bool Load();
    // The password button's caption read again (after the passwords were edited).
    void LoadPassword();
    // A tab shown: the frame tab and the slides tab are written back only once they were opened.
    void OpenTab(Tab tab);
    bool FrameTabOpened() const { return frameOpened_; }
    bool SlidesTabOpened() const { return slidesOpened_; }
    // The "Global" buttons: the document's default background (colour and picture) or text and link colours.
    void UseGlobalBackground();
    void UseGlobalColors();
    // "browse page..." for the header, the footer and the next slide.
    bool BrowseHeader();
    bool BrowseFooter();
    bool BrowseNextPage();
    // The alias typed while the page host shows the cover page: a warning, once per dialog.
    void AliasTyped(const std::string &text, bool showsCoverPage);
    // Writes the page; True when the header or footer reference changed (the page is then shown again).
    bool Ok();

private:
    // The link dialog preset with Page; Page takes the choice.
    bool browse(ObjectId &page);
    TVekset *document_;
    std::unique_ptr<TVekoggetto> createdPicture_;
    TVekoggetto *registeredPicture_ = nullptr;
    bool frameOpened_ = false, slidesOpened_ = false, coverWarned_ = false;
};

// The page-password button's caption for a protection byte: "Pass: [none]" or "Pass: #slot (password)".
std::string PasswordCaption(std::uint8_t protection, const std::function<std::string(int slot)> &passwordOf,
                            bool *shown = nullptr);
