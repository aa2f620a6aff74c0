// The commands of the writer's Tools menu and their relatives: which dialog each item opens and on which tab,
// under the rules every dialog command shares (help mode, low resources, the window's Ready flag, the dialog
// freed even when showing it fails). The window shows the dialogs through the host.
#pragma once

#include <functional>
#include <string>

namespace writeroptions {

enum class ToolDialog {
    None, // the item does nothing (publishing, CD-ROM, browser preview, hidden items)
    ProgramOptions,
    MailOptions,
    DocumentOptions,
    PageSpellCheck,
    HypertextSpellCheck,
    Toolbars,
    Windows,
    HypertextSearch,
};

// What an item opens: the dialog and its tab (program options: 0 Editor, 1 Browser; document options: 1 the
// Password tab; hypertext search: 0 search, 1 diagram).
struct ToolTarget {
    ToolDialog dialog = ToolDialog::None;
    int tab = 0;
    bool operator==(const ToolTarget &) const = default;
};
// By the item's English caption; an unknown caption opens nothing.
ToolTarget ToolTargetFor(const std::string &caption);

struct ToolCommandsHost {
    std::function<bool()> helpMode;
    std::function<bool()> lowResources;
    std::function<void(bool)> setReady;
    std::function<bool()> ready;
    // Shows the dialog modally (the search dialog modeless) and frees it; may throw.
    std::function<void(const ToolTarget &)> show;
    std::function<void()> focusText;
};

// The hypertext search dialog is made once per run: it stays on top when "&Hypertext search..." makes it while
// "CercaTop" is "1"; "&Link diagram..." makes a normal window without reading the option.
struct SearchDialogState {
    bool created = false;
    bool onTop = false;
    void Open(int tab, const std::string &cercaTop);
};

class TToolCommands {
public:
    explicit TToolCommands(ToolCommandsHost host) : host_(std::move(host)) {}
    // Runs the item; true when a dialog was shown.
    bool Run(const std::string &caption);
    SearchDialogState search;
    // Read at the time "&Hypertext search..." first makes the dialog.
    std::function<std::string()> cercaTop;

private:
    ToolCommandsHost host_;
};

} // namespace writeroptions
