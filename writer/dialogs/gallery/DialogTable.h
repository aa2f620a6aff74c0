// The table of the dialogs both programs show: for each window the menu items that open it, its class, and the
// files of its model and its view. The dialog gallery renders every row; docs/DIALOGS.md is the page it makes.
// Widget-free.
#pragma once

#include <string>
#include <vector>

namespace gallery {

struct TDialogEntry {
    std::string Menu;      // the menu items (or the window) that open it, "; " between them
    std::string ClassName; // the window's class
    std::string Model;     // the header of its logic, from the source root
    std::string View;      // the header of its window
};

const std::vector<TDialogEntry> &DialogTable();

// docs/DIALOGS.md: the table as a page, one row per window.
std::string DialogIndex(const std::vector<TDialogEntry> &table);

} // namespace gallery
