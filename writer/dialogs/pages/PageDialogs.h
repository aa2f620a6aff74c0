// The page dialogs by id, as the Edit, Insert, Hypertext and Format menus and the object pop-ups open them.
#pragma once

#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <memory>
#include <optional>
#include <string>

class QObject;
class TVekoggetto;
class TVektesto;

// The insert-symbol dialog in a font: the character chosen, nothing when cancelled.
struct SymbolDialog : DialogTag<std::string, std::optional<unsigned char>, "pages.symbol"> {};

// The contents dialog: the lines, link mode and frame name to insert; nothing when cancelled.
struct ContentsDialog : DialogTag<TNoRequest, std::optional<TContentsChoice>, "pages.contents"> {};

// The anchor dialog on a number: the new number, nothing when cancelled.
struct AnchorDialog : DialogTag<int, std::optional<int>, "pages.anchor"> {};

// The slide show of a page (nil: none, and nothing opens); the document is modified after OK.
struct SlidesDialog : DialogTag<TVekoggetto *, void, "pages.slides"> {};

// The frame-set manager of the editor, on its "Load from template" tab when asked; the document is modified after
// OK.
struct FrameSetManagerDialog : DialogTag<bool, void, "pages.frame-set-manager"> {};

// The new floating frame on the editor's page: the frame made, nil when cancelled.
struct FloatingFrameDialog : DialogTag<TNoRequest, std::unique_ptr<TVekoggetto>, "pages.floating-frame"> {};

// The properties of a floating frame on the page; after OK the page is shown anew.
struct FloatingPropertiesDialog : DialogTag<TVekoggetto *, void, "pages.floating-properties"> {};

// The page-properties dialog on a page text, opened on the tab Mode names, for the frame that shows the page (nil
// none); after OK the page is shown anew. Nothing opens without a page or with a mode no tab has.
struct TPagePropertiesRequest {
    int Mode = 0;
    TVektesto *Page = nullptr;
    QObject *Frame = nullptr;
};
struct PagePropertiesDialog : DialogTag<TPagePropertiesRequest, void, "pages.page-properties"> {};

// The keywords window on a page text: made the first time, kept with the main window and shown.
struct KeywordsDialog : DialogTag<TVektesto *, void, "pages.keywords"> {};
// The keywords window Window keeps follows the page the editor shows, when it is open and shown.
void KeywordsFollowPage(QWidget &window, TVektesto &page);

void RegisterPageDialogs(TDialogFactory &factory);
