// The page dialogs by id, as the Edit, Insert, Hypertext and Format menus and the object pop-ups open them.
#pragma once

#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/parts/DialogFactory.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QObject;
class TVekoggetto;
class TVektesto;

// The insert-symbol dialog in a font: the character chosen, nothing when cancelled.
struct SymbolDialog {
    using Request = std::string;
    using Answer = std::optional<unsigned char>;
    static constexpr std::string_view Id = "pages.symbol";
};

// The contents dialog: the lines, link mode and frame name to insert; nothing when cancelled.
struct ContentsDialog {
    using Request = TNoRequest;
    using Answer = std::optional<TContentsChoice>;
    static constexpr std::string_view Id = "pages.contents";
};

// The anchor dialog on a number: the new number, nothing when cancelled.
struct AnchorDialog {
    using Request = int;
    using Answer = std::optional<int>;
    static constexpr std::string_view Id = "pages.anchor";
};

// The slide show of a page (nil: none, and nothing opens); the document is modified after OK.
struct SlidesDialog {
    using Request = TVekoggetto *;
    using Answer = void;
    static constexpr std::string_view Id = "pages.slides";
};

// The frame-set manager of the editor, on its "Load from template" tab when asked; the document is modified after
// OK.
struct FrameSetManagerDialog {
    using Request = bool;
    using Answer = void;
    static constexpr std::string_view Id = "pages.frame-set-manager";
};

// The new floating frame on the editor's page: the frame made, nil when cancelled.
struct FloatingFrameDialog {
    using Request = TNoRequest;
    using Answer = std::unique_ptr<TVekoggetto>;
    static constexpr std::string_view Id = "pages.floating-frame";
};

// The properties of a floating frame on the page; after OK the page is shown anew.
struct FloatingPropertiesDialog {
    using Request = TVekoggetto *;
    using Answer = void;
    static constexpr std::string_view Id = "pages.floating-properties";
};

// The page-properties dialog on a page text, opened on the tab Mode names, for the frame that shows the page (nil
// none); after OK the page is shown anew. Nothing opens without a page or with a mode no tab has.
struct TPagePropertiesRequest {
    int Mode = 0;
    TVektesto *Page = nullptr;
    QObject *Frame = nullptr;
};
struct PagePropertiesDialog {
    using Request = TPagePropertiesRequest;
    using Answer = void;
    static constexpr std::string_view Id = "pages.page-properties";
};

// The keywords window on a page text: made the first time, kept with the main window and shown.
struct KeywordsDialog {
    using Request = TVektesto *;
    using Answer = void;
    static constexpr std::string_view Id = "pages.keywords";
};
// The keywords window Window keeps follows the page the editor shows, when it is open and shown.
void KeywordsFollowPage(QWidget &window, TVektesto &page);

void RegisterPageDialogs(TDialogFactory &factory);
