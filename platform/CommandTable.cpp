/*
 * Keeps the handlers and status functions of a program's commands by id, and writes the Markdown
 * page that shows where each command is bound. A command runs only after its state has been asked,
 * so menus and other callers meet the same rule. For the page, the recorded binding places are
 * turned into function names, joined with the table's rows and written as one section per program.
 * Replacing a section finds it again by its heading, so the heading's form must stay the same in
 * the writer and in the search.
 */
#include "platform/CommandTable.h"

#include <cctype>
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

// Empty text stays empty, since a pair of backticks around nothing would show up in the cell.
std::string code(const std::string &text)
{
    return text.empty() ? std::string() : "`" + cell(text) + "`";
}

// Drops a "&" that marks a letter and keeps one of a doubled pair: "&File" gives "File" and "A &&
// B" gives "A & B". A "&" at the very end stays.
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

std::string EnclosingFunction(const std::string &signature)
{
    std::string name = signature.substr(0, signature.find("::<lambda"));
    // These go before the scan below, because the parenthesis and the space in "(anonymous
    // namespace)" would otherwise be taken for the end and the start of the name.
    for (const char *anonymous : {"{anonymous}::", "(anonymous namespace)::"})
        for (std::size_t at; (at = name.find(anonymous)) != std::string::npos;)
            name.erase(at, std::string(anonymous).size());
    // The name ends at the parameter list's "(" outside template brackets; it starts after the return type's space.
    int depth = 0;
    // For "void ns::TForm::build(int)" the space moves start to 5 and the parenthesis sets end to
    // 21, leaving "ns::TForm::build". Spaces and parentheses inside template brackets are passed
    // over by depth.
    std::size_t start = 0, end = name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0 && c == ' ')
            start = i + 1;
        else if (depth == 0 && c == '(') {
            end = i;
            break;
        }
    }
    name = name.substr(start, end - start);
    while (true) {
        // Leading parts go while they begin with a lower-case letter: "ns::TForm::build" becomes
        // "TForm::build". The last part has no "::" after it, so a lower-case function name
        // survives.
        const std::size_t colons = name.find("::");
        if (colons == std::string::npos || !std::islower(static_cast<unsigned char>(name[0])))
            break;
        name.erase(0, colons + 2);
    }
    return name;
}

HandlerSite Handler::Site() const
{
    return {File, Name ? std::string(Name) : EnclosingFunction(Binder), Name != nullptr};
}

void CommandHandlers::Add(const std::string &id, Handler run, Status status)
{
    handlers_.insert_or_assign(id, Entry{std::move(run), std::move(status)});
    // A handler of its own ends an earlier repeat, so for an id that needs both, Repeats must be
    // called after Add.
    repeats_.erase(id);
}

void CommandHandlers::Repeats(const std::string &id, const std::string &command)
{
    // Records the link for Sites only; State and Invoke look at the added handlers alone.
    repeats_[id] = command;
}

std::map<std::string, HandlerSite> CommandHandlers::Sites() const
{
    std::map<std::string, HandlerSite> sites;
    for (const auto &[id, entry] : handlers_)
        sites[id] = entry.handler.Site();
    // Bound later than the item that repeats it, a command is looked up only now.
    for (const auto &[id, command] : repeats_)
        if (const auto site = sites.find(command); site != sites.end())
            sites[id] = site->second;
    return sites;
}

bool CommandHandlers::HasStatus(const std::string &id) const
{
    const auto it = handlers_.find(id);
    return it != handlers_.end() && it->second.status;
}

CommandState CommandHandlers::State(const std::string &id) const
{
    const auto it = handlers_.find(id);
    // An entry whose function is empty counts as no handler. The item is reported disabled but
    // still visible.
    if (it == handlers_.end() || !it->second.handler.Run)
        return CommandState{false, true, std::nullopt};
    return it->second.status ? it->second.status() : CommandState{};
}

bool CommandHandlers::Invoke(const std::string &id) const
{
    // State gives disabled for an unknown id or an empty function, so past this check the lookup
    // by id finds an entry that can be called.
    const CommandState state = State(id);
    if (!state.Enabled || !state.Visible)
        return false;
    // A copy: the handler may replace itself while it runs.
    const Run run = handlers_.at(id).handler.Run;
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

std::string CommandsSection(const BoundCommands &program)
{
    std::string section = "\n## " + program.Table.Program + "\n\n";
    section += "| Command | Menu | Caption | Shortcut | Handler | Dialog unit |\n";
    section += "|---|---|---|---|---|---|\n";
    for (const CommandRow &r : program.Table.Rows) {
        // A row that is bound nowhere still gets its line, with an empty handler cell.
        const auto site = program.Sites.find(r.Id);
        const std::string handler =
            site == program.Sites.end()
                ? std::string()
                : code(site->second.File) + (site->second.Function.empty() ? "" : " " + code(site->second.Function));
        section += "| " + code(r.Id) + " | " + cell(r.Menu) + " | " + cell(r.Caption) + " | " + cell(r.Shortcut) +
                   " | " + handler + " | " + code(r.DialogUnit) + " |\n";
    }
    return section;
}

std::string CommandsMarkdown(const std::vector<BoundCommands> &programs)
{
    std::string page = "# Commands\n\n"
                       "Generated from each program's command table and the bindings of its running window; a test "
                       "fails when this page and the programs differ. Each row is a menu item, tool bar button, "
                       "pop-up item or key command: where it is, its shortcut, the file that binds it with the "
                       "function it runs (or, for a binding that names none, the function that binds it) and the "
                       "dialog it opens.\n";
    for (const BoundCommands &program : programs)
        page += CommandsSection(program);
    return page;
}

namespace {

// Where Program's section starts and ends in Page; npos when it has none.
std::pair<std::size_t, std::size_t> SectionBounds(const std::string &page, const std::string &program)
{
    // The line break after the name makes the match exact: looking for "Edit" does not find the
    // heading of "Editor".
    const std::string heading = "\n## " + program + "\n";
    const std::size_t start = page.find(heading);
    if (start == std::string::npos)
        return {std::string::npos, std::string::npos};
    // The section stops before the line break that opens the next heading, so that break stays
    // with the following section.
    const std::size_t next = page.find("\n## ", start + heading.size());
    return {start, next == std::string::npos ? page.size() : next};
}

} // namespace

std::string CommandsPageSection(const std::string &page, const std::string &program)
{
    const auto [start, end] = SectionBounds(page, program);
    return start == std::string::npos ? std::string() : page.substr(start, end - start);
}

std::string WithCommandsSection(const std::string &page, const BoundCommands &program)
{
    const auto [start, end] = SectionBounds(page, program.Table.Program);
    if (start == std::string::npos)
        return page + CommandsSection(program);
    // The new section brings its own leading line break, so the text before and after it is kept
    // unchanged and the spacing stays the same.
    return page.substr(0, start) + CommandsSection(program) + page.substr(end);
}

std::vector<std::string> RepeatsWithinMenus(const std::vector<CommandRow> &rows)
{
    std::map<std::pair<std::string, std::string>, int> captions, shortcuts;
    std::vector<std::string> repeats;
    for (const CommandRow &r : rows) {
        // Testing for exactly 2 reports a repeat once: three rows captioned "Save" count 1, 2, 3
        // and add a single entry. "&Save" and "S&ave" count as the same caption.
        if (++captions[{r.Menu, withoutAccelerator(r.Caption)}] == 2)
            repeats.push_back(r.Menu + ": " + withoutAccelerator(r.Caption));
        // Rows without a shortcut are left out of the count, or they would be reported as
        // repeating each other.
        if (!r.Shortcut.empty() && ++shortcuts[{r.Menu, r.Shortcut}] == 2)
            repeats.push_back(r.Menu + ": " + r.Shortcut);
    }
    return repeats;
}

} // namespace plat
