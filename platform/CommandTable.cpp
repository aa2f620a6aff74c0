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

void CommandHandlers::Add(const std::string &id, Run run, Status status)
{
    handlers_[id] = Entry{std::move(run), std::move(status)};
}

bool CommandHandlers::HasStatus(const std::string &id) const
{
    const auto it = handlers_.find(id);
    return it != handlers_.end() && it->second.status;
}

CommandState CommandHandlers::State(const std::string &id) const
{
    const auto it = handlers_.find(id);
    if (it == handlers_.end() || !it->second.run)
        return CommandState{false, true, std::nullopt};
    return it->second.status ? it->second.status() : CommandState{};
}

bool CommandHandlers::Invoke(const std::string &id) const
{
    const CommandState state = State(id);
    if (!state.Enabled || !state.Visible)
        return false;
    // A copy: the handler may replace itself while it runs.
    const Run run = handlers_.at(id).run;
    run();
    return true;
}

std::vector<std::string> CommandHandlers::Ids() const
{
    std::vector<std::string> ids;
    for (const auto &[id, entry] : handlers_)
        ids.push_back(id);
    return ids;
}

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
