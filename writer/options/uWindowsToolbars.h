// The "Windows" and "Toolbars" dialogs without widgets: the list of the program's other windows with their
// closing and showing, and the list of the main window's docked toolbars with their visibility modes.
#pragma once

#include "foundation/uTB97ext.h"

#include <functional>
#include <string>
#include <vector>

namespace writeroptions {

// One of the program's other visible windows.
struct ListedWindow {
    std::string caption;
    std::function<bool()> close; // the window's own closing: false when it refuses
    std::function<void()> show;
};

class TWindowsList {
public:
    explicit TWindowsList(std::vector<ListedWindow> windows) : lines(std::move(windows)) {}
    std::vector<ListedWindow> lines;
    // Asks the window to close and removes its line when it did.
    void Close(int line);
    void Show(int line);
    // Asks every window in list order; true (the dialog ends with 1) when all closed. A window that refuses
    // stays listed.
    bool CloseAll();
};

enum class DockArea { Top, Bottom, Left, Right };

// One toolbar of the main window.
struct ListedToolbar {
    std::string caption;
    DockArea area = DockArea::Top;
    int order = 0; // its place in its dock
    bool floating = false;
    std::function<TVisibleMode()> mode;
    std::function<void(TVisibleMode)> setMode;
};

class TToolbarsList {
public:
    // Lists the docked toolbars by dock (top, bottom, left, right) and their order in it; floating ones are left
    // out.
    explicit TToolbarsList(std::vector<ListedToolbar> toolbars);
    std::vector<ListedToolbar> lines;
    // Every choice applies at once; OK and Cancel only close the dialog.
    TVisibleMode ModeOf(int line) const;
    void SetMode(int line, TVisibleMode mode);
    void ApplyGlobal(TVisibleMode mode);
};

} // namespace writeroptions
