// A program's command table: each menu item, tool bar button, pop-up item and key command is one row. What runs a
// row is not typed into it: the place that binds the command to its handler records its own file and the handler's
// name, so the page docs/COMMANDS.md, made from the rows and the bindings of the running program, cannot name a
// handler that is not there.
#pragma once

#include "platform/SourcePlace.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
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
    // The dialog the command opens: its id ("styles.font"), else the unit of what it opens (a prompter's box,
    // another program's window); empty when it opens none.
    std::string DialogUnit;
    // The icon theme's name for the item's picture; empty for none.
    std::string Icon;
    // A tool bar ("Toolbar <name>") that shows the same item as a button besides its menu.
    std::string AlsoOn;
    // A separator line comes before the item.
    bool Separated = false;
    // Items of one group in one menu or tool bar exclude each other: choosing one unchecks the rest.
    std::string Group;
    // Where the item stands on its tool bar (its own or AlsoOn's), counted from 0: a tool bar shows menu items and
    // buttons of its own in an order of its own. Items without a place follow those with one, in table order.
    int ToolbarPlace = -1;
};

struct ProgramCommands {
    std::string Program;
    std::vector<CommandRow> Rows;
};

// What a command's status says of it now, from the model's state.
struct CommandState {
    bool Enabled = true;
    bool Visible = true;
    // Set for an item that is checked or not (it shows a check box); unset for a plain command.
    std::optional<bool> Checked;
};

// Where a command is bound: the source file of the binding (as the compiler names it) and the function the binding
// calls, as written there; without a name, the function that makes the binding.
struct HandlerSite {
    std::string File;
    std::string Function;
    // Function is the handler itself, named at the binding (PM_CALLS), not the function that makes the binding.
    bool Named = false;
    bool operator==(const HandlerSite &) const = default;
};

// The function that makes a binding, from a compiler's function signature: "void ns::TForm::build(int)" and a lambda
// within it both give "TForm::build"; leading lower-case namespaces go.
std::string EnclosingFunction(const std::string &signature);

// What runs a command and where it was bound. Made from any callable at the binding, which records its place; the
// macro PM_CALLS(Fn, args...) also records Fn's name: `menus.Handle("format.styles", PM_CALLS(StyleParButtonClick))`.
struct Handler {
    template <class F, class = std::enable_if_t<std::is_invocable_v<F &>>>
    Handler(F run, plat::SourcePlace where = plat::SourcePlace::current())
        : Run(std::move(run)), File(where.file_name()), Binder(where.function_name())
    {
    }
    template <class F, class = std::enable_if_t<std::is_invocable_v<F &>>>
    Handler(F run, const char *name, plat::SourcePlace where = plat::SourcePlace::current())
        : Run(std::move(run)), File(where.file_name()), Name(name)
    {
    }

    // The place as the compiler and the binding give it, texts that live as long as the program: the file, the
    // handler's name as written (nil when none was), else the signature of the function that binds it, made into
    // a name only when the sites are asked for (CommandHandlers::Sites), not at every binding of a start.
    HandlerSite Site() const;

    std::function<void()> Run;
    const char *File = "";
    const char *Name = nullptr;
    const char *Binder = "";
};

// A member function's call as a command's handler, named as written (within a member function: it captures this and
// copies the arguments).
#define PM_CALLS(fn, ...) ::plat::Handler([=, this] { fn(__VA_ARGS__); }, #fn)

// The functions that run a program's commands and tell their state, by command id. The program registers them in
// one place; menus, tool bars, pop-ups and tests all run a command through here.
class CommandHandlers {
public:
    using Run = std::function<void()>;
    using Status = std::function<CommandState()>;

    // Registers (or replaces) the handler of Id; without Status the command is always enabled and unchecked.
    void Add(const std::string &id, Handler run, Status status = {});
    // Id's handler runs Command (a tool bar button or pop-up item repeating a menu command): Id is bound where
    // Command is, whenever that is bound. A handler added for Id later ends this.
    void Repeats(const std::string &id, const std::string &command);
    bool Has(const std::string &id) const { return handlers_.count(id) != 0; }
    bool HasStatus(const std::string &id) const;
    // The state now: disabled when Id has no handler.
    CommandState State(const std::string &id) const;
    // Runs Id when it has a handler and its state is enabled and visible; false when it did not run.
    bool Invoke(const std::string &id) const;
    // The ids with a handler, sorted.
    std::vector<std::string> Ids() const;
    // Where each id's handler was bound.
    std::map<std::string, HandlerSite> Sites() const;

private:
    struct Entry {
        Handler handler;
        Status status;
    };
    std::map<std::string, Entry> handlers_;
    // The commands the repeating ids run, by id.
    std::map<std::string, std::string> repeats_;
};

// A program's rows with where the running program binds each (by id; files relative to the source tree).
struct BoundCommands {
    const ProgramCommands &Table;
    std::map<std::string, HandlerSite> Sites;
};

// The Markdown page of the tables: a section per program, a table row per command in the table's order.
std::string CommandsMarkdown(const std::vector<BoundCommands> &programs);
// One program's section of that page ("## <program>" and its table).
std::string CommandsSection(const BoundCommands &program);
// The section of Program in a page (up to the next section or the end); empty when the page has none.
std::string CommandsPageSection(const std::string &page, const std::string &program);
// The page with Program's section replaced by its table's (added at the end when the page has none).
std::string WithCommandsSection(const std::string &page, const BoundCommands &program);

// What repeats within one menu: each caption (its "&" ignored) and each shortcut given to more than one row, as
// "<menu>: <caption or shortcut>".
std::vector<std::string> RepeatsWithinMenus(const std::vector<CommandRow> &rows);

} // namespace plat
