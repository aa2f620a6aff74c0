// A program's command table: each menu item, tool bar button, pop-up item and key command is one row naming what
// runs it. The rows of every program make the page docs/COMMANDS.md, which a test keeps in step with them.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct CommandRow {
    // Unique within the program.
    std::string Id;
    // The menu the item is in, nested menus joined by " > " ("Insert > Quick special link to"); a tool bar is
    // "Toolbar <name>", a pop-up "Popup <name>".
    std::string Menu;
    // As the item shows it, with its accelerator's "&".
    std::string Caption;
    // In portable text ("Ctrl+S"); empty for none.
    std::string Shortcut;
    // The source that runs the command and the function it calls there.
    std::string HandlerFile;
    std::string Handler;
    // The unit of the dialog the command opens; empty when it opens none.
    std::string DialogUnit;
};

struct ProgramCommands {
    std::string Program;
    std::vector<CommandRow> Rows;
};

// The Markdown page of the tables: a section per program, a table row per command in the table's order.
std::string CommandsMarkdown(const std::vector<ProgramCommands> &programs);

// What repeats within one menu: each caption (its "&" ignored) and each shortcut given to more than one row, as
// "<menu>: <caption or shortcut>".
std::vector<std::string> RepeatsWithinMenus(const std::vector<CommandRow> &rows);

} // namespace plat
