// What a separate or pop-up window decides without a widget: the look a window record gives it, where a pop-up
// goes beside the clicked object, its own list of visited pages, and the step a special link clicked in it takes.
// The window itself (SeparateWindow.h) only carries these decisions out.
#pragma once

#include "foundation/uDatiFinestra.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

// Reserved window names: they never match an open window, so each link naming them gets a window of its own.
inline constexpr const char *NewWindowName = "<<<new";
inline constexpr const char *PopupWindowName = "<<<pop";

// How a separate window looks after a window record was applied.
struct TSeparateLook {
    bool ToolPanel = true;  // the top panel that holds both toolbars
    bool HistoryBar = true; // "Browsed pages"
    bool FileBar = true;    // "Main"
    bool StatusBar = true;
    bool Menu = true;
    bool MaximizeButton = true;
    bool Maximized = false;
    // Resizable 0: the window keeps the record's width and height and cannot be resized.
    bool FixedSize = false;
    std::optional<QPoint> Position; // unset: the window stays where it is
    std::optional<QSize> Size;      // unset: it keeps its size
};

// The look a window record gives: Record null (no stream, or an empty one) shows every bar and the menu at the
// main window's size. ScreenX, ScreenY, Dependent and ScrollBars are not used by the window.
TSeparateLook LookFromWindowData(const TDatiFinestraRec *record, QSize mainWindowSize);

// The place of a pop-up of WindowSize beside the point where the mouse was last released (screen coordinates),
// kept on a screen of ScreenSize: moved 50 pixels left of the point (when there is room), never past the right
// edge, above the point when it would run off the bottom, and at most as tall as the screen.
QRect PlacePopup(QPoint mouse, QSize windowSize, QSize screenSize);

// The address a separate window's history keeps for a page of a document.
std::string PageAddress(const std::string &documentFile, int page);

// The caption a separate window shows for its page; the writer names the window too.
std::string SeparateCaption(const std::string &pageName, const std::string &windowName, bool writer);

// The window's list of visited pages: a page reached is put after the current entry and becomes current (the
// entries after it stay, as the main window's history does); Back and Next move through it.
class TSeparateHistory {
public:
    const std::vector<std::string> &Entries() const { return entries_; }
    int Index() const { return index_; }
    // The index to go to for a page reached, or -1 when the current entry already names it.
    int Reached(const std::string &address);
    // Selects entry Index; False (nothing changed) outside the list.
    bool Select(int index);
    bool CanGoBack() const { return index_ > 0; }
    bool CanGoForward() const { return index_ >= 0 && index_ + 1 < static_cast<int>(entries_.size()); }
    const std::string &Current() const;

private:
    std::vector<std::string> entries_;
    int index_ = -1;
};

// The step a special link clicked in a separate window takes.
enum class TSeparateStep {
    Nothing,
    ShowInPageFrame,   // in the frame that holds the clicked box's page
    ShowInNamedTarget, // the main window looks for the frame or window of the link's name
    NamedWindow,       // a separate window of the link's name, without its tool panel
    NewWindow,         // a new window at the main window's size
    PopupWindow,       // a pop-up at the clicked object
    FollowTarget,      // the target followed like a plain link
    GotoAnchor,        // this window's page scrolls to the link's anchor
    CloseThisWindow,
    CloseNamedWindow,
    KeywordSearch,
    PreviousPage,
    NextPage,
};

// Action: the special link's kind (1 show a target, 2 close a window, 3 keywords, 4 previous, 5 next; others do
// nothing here). Mode: its show mode. HasTarget: its target object was found; HasBox: the click came from a text
// box (or from an object inside one).
TSeparateStep SpecialLinkStep(int action, int mode, int anchor, bool hasTarget, bool hasBox);

// Display modes of TFseparato::ShowLinkTarget.
enum TSeparateKind : int { skMainSize = 0, skNamed = 1, skPopup = 2, skUnchanged = 3 };
