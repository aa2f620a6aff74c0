/*
 * Builds the reader's command table from two sources: a literal list of menu and tool bar rows,
 * and rows generated from the set of pop-up menus. The pop-up set gives each menu its items and
 * separators; a pass over it drops the separators, marks the item after each one and asks the
 * caption and row id functions for the texts. ReaderCommands joins both sources on its first call,
 * after it has marked separators and tool bar places on the literal rows. The table and the pop-up
 * set are function statics, so callers share one constant copy of each.
 */
#include "reader/app/ReaderCommands.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Item = TReaderPopupItem;

// The tail every menu ends with: full screen where the reader's background is, exit, the about box.
std::vector<Item> withTail(std::vector<Item> head, bool resize)
{
    // An empty head gets no separator, so the menu doesn't open with a line: the Input menu is
    // just Exit, Separator, Info, Maker.
    if (!head.empty())
        head.push_back(Item::Separator);
    if (resize)
        head.push_back(Item::Resize);
    // Exit follows Resize directly, without a line between them. With head Copy and resize false
    // the result is Copy, Separator, Exit, Separator, Info, Maker.
    head.insert(head.end(), {Item::Exit, Item::Separator, Item::Info, Item::Maker});
    return head;
}

const char *popupItemId(Item item)
{
    // The four follow items share one id, which keeps row ids unique only as long as no menu holds
    // two of them. The menu part of the id tells the rows apart: popup-picture.follow-link,
    // popup-button.follow-link.
    switch (item) {
    case Item::Separator: return "";
    case Item::Copy: return "copy";
    case Item::CopyBackground: return "copy-background";
    case Item::SelectAll: return "select-all";
    case Item::SelectTextInCell: return "select-text-in-cell";
    case Item::FollowZoneLink:
    case Item::FollowImageLink:
    case Item::FollowButtonLink:
    case Item::FollowSpecialLink: return "follow-link";
    case Item::PreviousFloating: return "previous";
    case Item::Resize: return "resize";
    case Item::Exit: return "exit";
    case Item::Info: return "info";
    case Item::Maker: return "maker";
    }
    return "";
}

// The rows of the pop-ups: each item in its menu's order, a line before the item that follows a separator.
std::vector<plat::CommandRow> popupRows()
{
    std::vector<plat::CommandRow> rows;
    for (const TReaderPopupMenu &menu : ReaderPopupSet()) {
        // A separator makes no row of its own; it is remembered here until the next item takes it
        // as its Separated mark. Two in a row would count as one, and one at the end of a menu
        // would be lost. The Floating frame menu gives seven rows, with the mark on Copy, Resize
        // and Info.
        bool separated = false;
        for (Item item : menu.items) {
            if (item == Item::Separator) {
                separated = true;
                continue;
            }
            // Info and Maker both lead to the about box, so these two rows alone name a function;
            // the other pop-up rows leave that field empty.
            const bool about = item == Item::Info || item == Item::Maker;
            plat::CommandRow row{ReaderPopupRowId(menu, item), "Popup " + menu.name, ReaderPopupCaption(item), "",
                                 about ? "about.info" : ""};
            row.Separated = separated;
            separated = false;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

} // namespace

// The order of the menus here is the order of their rows in the command table. A menu's name goes
// into both the row's menu title and its id, so renaming a menu changes the ids of all its rows.
const std::vector<TReaderPopupMenu> &ReaderPopupSet()
{
    // "&Resize" sits in the five menus of the page's background (frames, tables, floating frames): in full screen
    // without a menu bar they are the way back.
    static const std::vector<TReaderPopupMenu> set = {
        {TFramePopup::Frame, "Frame", withTail({Item::Copy, Item::SelectAll, Item::CopyBackground}, true)},
        {TFramePopup::FrameChild, "Frame child", withTail({Item::Copy, Item::SelectAll, Item::CopyBackground}, true)},
        {TFramePopup::Table, "Table", withTail({Item::Copy, Item::SelectTextInCell, Item::CopyBackground}, true)},
        {TFramePopup::TableChild, "Table child",
         withTail({Item::Copy, Item::SelectTextInCell, Item::CopyBackground}, true)},
        {TFramePopup::Floating, "Floating frame",
         withTail({Item::PreviousFloating, Item::Separator, Item::Copy, Item::SelectAll}, true)},
        {TFramePopup::MapZone, "Click zone", withTail({Item::FollowZoneLink}, false)},
        {TFramePopup::Image, "Picture",
         withTail({Item::FollowImageLink, Item::Separator, Item::CopyBackground}, false)},
        {TFramePopup::Button, "Button", withTail({Item::FollowButtonLink}, false)},
        {TFramePopup::SpecLink, "Special link",
         withTail({Item::FollowSpecialLink, Item::Separator, Item::Copy}, false)},
        {TFramePopup::Input, "Input", withTail({}, false)},
        {TFramePopup::FormStart, "Form start", withTail({}, false)},
        {TFramePopup::Multimedia, "Multimedia", withTail({}, false)},
        {TFramePopup::Comment, "Comment", withTail({Item::Copy}, false)},
        {TFramePopup::Din, "Din", withTail({}, false)},
    };
    return set;
}

const char *ReaderPopupCaption(TReaderPopupItem item)
{
    // The ampersand marks the letter that chooses the item from the keyboard. The separator's
    // empty caption never reaches the table, because popupRows skips separators.
    switch (item) {
    case Item::Separator: return "";
    case Item::Copy: return "&Copy";
    case Item::CopyBackground: return "Copy &background in clipboard";
    case Item::SelectAll: return "&Select all";
    case Item::SelectTextInCell: return "&Select text in cell";
    case Item::FollowZoneLink:
    case Item::FollowImageLink: return "&Follow link";
    case Item::FollowButtonLink: return "Follo&w link";
    case Item::FollowSpecialLink: return "&Follow link...";
    case Item::PreviousFloating: return "P&revious...";
    case Item::Resize: return "&Resize";
    case Item::Exit: return "E&xit";
    case Item::Info: return "&Info...";
    case Item::Maker: return "Corvane";
    }
    return "";
}

std::string ReaderPopupRowId(const TReaderPopupMenu &menu, TReaderPopupItem item)
{
    std::string slug;
    // Spaces become hyphens and letters lower case: "Floating frame" with PreviousFloating gives
    // "popup-floating-frame.previous". The cast to unsigned char is needed because tolower is
    // undefined for negative char values other than EOF.
    for (char c : menu.name)
        slug += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "popup-" + slug + "." + popupItemId(item);
}

// One row per item, in the order the window shows them: the menu bar's menus left to right, the tool bar buttons no
// menu holds, then the page host's pop-ups.
const plat::ProgramCommands &ReaderCommands()
{
    // The lambda runs once, on the first call, so the table can be filled in steps and still be
    // const afterwards.
    static const plat::ProgramCommands table = [] {
        plat::ProgramCommands t{
            "Glassleaf",
            {
                {"file.open", "&File", "&Open...", "Ctrl+F12", "platform/Prompter files"},
                {"file.printer-settings", "&File", "Printer se&ttings...", "", "foundation/PageSetup printer"},
                {"file.margin-settings", "&File", "&Margin settings...", "", "foundation/PageSetup"},
                {"file.print", "&File", "&Print...", "", "print.print"},
                {"file.print-current", "&File", "Print &current", "", ""},
                {"file.print-all", "&File", "Print all", "", "print.print"},
                {"file.exit", "&File", "&Exit", "Alt+X", ""},
                {"copy.copy", "C&opy", "&Copy", "Ctrl+Ins", ""},
                {"copy.select-all", "C&opy", "&Select all", "Ctrl+F2", ""},
                {"search.search", "&Search", "&Search...", "Ctrl+F", "search.search"},
                {"search.search-again-in-page", "&Search", "&Search again in page", "F3",
                 "search.search"},
                {"search.search-again-in-the-ebook", "&Search", "Search again in the ebook...", "F4",
                 "search.search"},
                {"search.search-by-keyword", "&Search", "Search by keyword...", "Ctrl+F3",
                 "search.search"},
                {"search.boolean-search", "&Search", "&Boolean search...", "",
                 "search.search"},
                {"ebook.cover", "&Ebook", "&Cover", "", ""},
                {"ebook.contents", "&Ebook", "&Contents", "", ""},
                {"ebook.previous-page", "&Ebook", "P&revious page", "", ""},
                {"ebook.next-page", "&Ebook", "&Next page", "", ""},
                {"ebook.current-hypertext-properties", "&Ebook", "&Current hypertext properties...", "", ""},
                {"ebook.show-frames", "&Ebook", "&Show frames", "", ""},
                {"ebook.go-to-page", "&Ebook", "&Go to page...", "", ""},
                {"help.contents", "&?", "&Contents...", "F1", "writer/shared/HelpWindow"},
                {"help.info", "&?", "&Info...", "", "about.info"},
                {"help.reset-passwords", "&?", "&Reset passwords", "", ""},
                {"help.help-index", "&?", "&Help index...", "", ""},
                {"help.search-help", "&?", "&Search help...", "", ""},
                {"help.skin", "&?", "&Skin", "", ""},
                {"help.email-options", "&?", "&Email options...", "", "mail.settings"},
                {"help.program-options", "&?", "Program &options...", "", ""},
                {"toolbar-main.print", "Toolbar Main", "Print", "", "print.print"},
                {"toolbar-main.search", "Toolbar Main", "Search", "", "search.search"},
                {"toolbar-main.show-frames", "Toolbar Main", "Show frames", "", ""},
            }};
        // The main tool bar's buttons left to right: its own rows and the menu items it shows too.
        const std::vector<std::string> mainBar{
            "ebook.previous-page", "ebook.next-page", "file.open",           "toolbar-main.print",
            "ebook.cover",         "ebook.contents",  "toolbar-main.search", "toolbar-main.show-frames"};
        // Ids of the rows that get a line before them. They must match the row ids above exactly,
        // since an id without a row is ignored silently.
        const std::set<std::string> separated{"file.printer-settings", "file.exit", "copy.select-all",
                                              "search.search-by-keyword", "ebook.previous-page"};
        // This loop must run before the pop-up rows are added: it assigns Separated on every row
        // it meets and would clear the marks popupRows has set.
        for (plat::CommandRow &row : t.Rows) {
            row.Separated = separated.count(row.Id) != 0;
            // A row's place is its index in mainBar: file.open gets 2 and, being a File menu row,
            // is also listed on the tool bar; toolbar-main.print gets 3 and already belongs there.
            // Rows not in mainBar keep their default place.
            if (const auto place = std::find(mainBar.begin(), mainBar.end(), row.Id); place != mainBar.end()) {
                row.ToolbarPlace = static_cast<int>(place - mainBar.begin());
                if (row.Menu != "Toolbar Main")
                    row.AlsoOn = "Toolbar Main";
            }
        }
        // The temporary vector lives until the loop ends, so its rows can be moved out instead of
        // copied.
        for (plat::CommandRow &row : popupRows())
            t.Rows.push_back(std::move(row));
        return t;
    }();
    return table;
}
