// The page dialogs by id, as the Edit, Insert, Hypertext and Format menus and the object pop-ups open them.
#pragma once

#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/parts/DialogFactory.h"

#include <optional>
#include <string>
#include <string_view>

class TVekoggetto;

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

void RegisterPageDialogs(TDialogFactory &factory);
