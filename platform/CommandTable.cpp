#include "platform/CommandTable.h"

#include <map>
#include <utility>

namespace plat {

namespace {

// A table cell: "|" would end it.
std::string cell(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

std::string code(const std::string &text)
{
    return text.empty() ? std::string() : "`" + cell(text) + "`";
}

std::string withoutAccelerator(const std::string &caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&')
            continue;
        out += caption[i];
    }
    return out;
}

} // namespace

std::string CommandsMarkdown(const std::vector<ProgramCommands> &programs)
{
    std::string page = "# Commands\n\n"
                       "Generated from each program's command table; a test fails when this page and the tables "
                       "differ. Each row is a menu item, tool bar button, pop-up item or key command: where it is, "
                       "its shortcut, the function that runs it and the dialog it opens.\n";
    for (const ProgramCommands &program : programs) {
        page += "\n## " + program.Program + "\n\n";
        page += "| Command | Menu | Caption | Shortcut | Handler | Dialog unit |\n";
        page += "|---|---|---|---|---|---|\n";
        for (const CommandRow &r : program.Rows)
            page += "| " + code(r.Id) + " | " + cell(r.Menu) + " | " + cell(r.Caption) + " | " + cell(r.Shortcut) +
                    " | " + code(r.HandlerFile) + (r.Handler.empty() ? "" : " " + code(r.Handler)) + " | " +
                    code(r.DialogUnit) + " |\n";
    }
    return page;
}

std::vector<std::string> RepeatsWithinMenus(const std::vector<CommandRow> &rows)
{
    std::map<std::pair<std::string, std::string>, int> captions, shortcuts;
    std::vector<std::string> repeats;
    for (const CommandRow &r : rows) {
        if (++captions[{r.Menu, withoutAccelerator(r.Caption)}] == 2)
            repeats.push_back(r.Menu + ": " + withoutAccelerator(r.Caption));
        if (!r.Shortcut.empty() && ++shortcuts[{r.Menu, r.Shortcut}] == 2)
            repeats.push_back(r.Menu + ": " + r.Shortcut);
    }
    return repeats;
}

} // namespace plat
