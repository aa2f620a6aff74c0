#include "reader/app/ReaderCommands.h"

#include <set>
#include <string>
#include <utility>

// One row per item, in the order the window shows them: the menu bar's menus left to right, then the tool bar
// buttons no menu holds.
const plat::ProgramCommands &ReaderCommands()
{
    static const plat::ProgramCommands table = [] {
        plat::ProgramCommands t{
            "Glassleaf",
            {
                {"file.open", "&File", "&Open...", "Ctrl+F12", "reader/app/u3MainFormReader.cpp", "FileOpen", ""},
                {"file.printer-settings", "&File", "Printer se&ttings...", "", "reader/app/u3MainFormReader.cpp",
                 "Impostastampante1Click", ""},
                {"file.margin-settings", "&File", "&Margin settings...", "", "reader/app/u3MainFormReader.cpp",
                 "Impostamargini1Click", ""},
                {"file.print", "&File", "&Print...", "", "reader/app/u3MainFormReader.cpp", "FilePrint",
                 "writer/dialogs/print/PrintDialogView"},
                {"file.print-current", "&File", "Print &current", "", "reader/app/u3MainFormReader.cpp", "buildMenus",
                 ""},
                {"file.print-all", "&File", "Print all", "", "reader/app/u3MainFormReader.cpp", "FilePrint",
                 "writer/dialogs/print/PrintDialogView"},
                {"file.exit", "&File", "&Exit", "Alt+X", "reader/app/u3MainFormReader.cpp", "FileExit", ""},
                {"copy.copy", "C&opy", "&Copy", "Ctrl+Ins", "reader/app/u3MainFormReader.cpp", "CopySelection", ""},
                {"copy.select-all", "C&opy", "&Select all", "Ctrl+F2", "reader/app/u3MainFormReader.cpp", "buildMenus",
                 ""},
                {"search.search", "&Search", "&Search...", "Ctrl+F", "reader/app/u3MainFormReader.cpp",
                 "Cercasostituisci1Click", "writer/dialogs/search/SearchWindowView"},
                {"search.search-again-in-page", "&Search", "&Search again in page", "F3",
                 "reader/app/u3MainFormReader.cpp", "Ripetiultimaricerca1Click", ""},
                {"search.search-again-in-the-ebook", "&Search", "Search again in the ebook...", "F4",
                 "reader/app/u3MainFormReader.cpp", "Ripetinellipertesto1Click", ""},
                {"search.search-by-keyword", "&Search", "Search by keyword...", "Ctrl+F3",
                 "reader/app/u3MainFormReader.cpp", "CercaKeyButtonClick", "writer/dialogs/search/SearchWindowView"},
                {"search.boolean-search", "&Search", "&Boolean search...", "", "reader/app/u3MainFormReader.cpp",
                 "Cercasostituisci1Click", "writer/dialogs/search/SearchWindowView"},
                {"ebook.cover", "&Ebook", "&Cover", "", "reader/app/u3MainFormReader.cpp", "ShowCoverPage", ""},
                {"ebook.contents", "&Ebook", "&Contents", "", "reader/app/u3MainFormReader.cpp", "ShowContentsPage",
                 ""},
                {"ebook.previous-page", "&Ebook", "P&revious page", "", "reader/app/u3MainFormReader.cpp", "GoBack",
                 ""},
                {"ebook.next-page", "&Ebook", "&Next page", "", "reader/app/u3MainFormReader.cpp", "GoForward", ""},
                {"ebook.current-hypertext-properties", "&Ebook", "&Current hypertext properties...", "",
                 "reader/app/u3MainFormReader.cpp", "buildHiddenItems", ""},
                {"ebook.show-frames", "&Ebook", "&Show frames", "", "reader/app/u3MainFormReader.cpp",
                 "buildHiddenItems", ""},
                {"ebook.go-to-page", "&Ebook", "&Go to page...", "", "reader/app/u3MainFormReader.cpp",
                 "buildHiddenItems", ""},
                {"help.contents", "&?", "&Contents...", "F1", "reader/app/u3MainFormReader.cpp", "ShowHelp",
                 "writer/shared/uHelpWindow"},
                {"help.info", "&?", "&Info...", "", "reader/app/u3MainFormReader.cpp", "TFabout",
                 "writer/shared/u3abouts"},
                {"help.reset-passwords", "&?", "&Reset passwords", "", "reader/app/u3MainFormReader.cpp",
                 "Resetpasswords1Click", ""},
                {"help.help-index", "&?", "&Help index...", "", "reader/app/u3MainFormReader.cpp", "buildHiddenItems",
                 ""},
                {"help.search-help", "&?", "&Search help...", "", "reader/app/u3MainFormReader.cpp", "buildHiddenItems",
                 ""},
                {"help.skin", "&?", "&Skin", "", "reader/app/u3MainFormReader.cpp", "buildHiddenItems", ""},
                {"help.email-options", "&?", "&Email options...", "", "reader/app/u3MainFormReader.cpp",
                 "buildHiddenItems", "writer/shared/u3email"},
                {"help.program-options", "&?", "Program &options...", "", "reader/app/u3MainFormReader.cpp",
                 "buildHiddenItems", ""},
                {"toolbar-main.print", "Toolbar Main", "Print", "", "reader/app/u3MainFormReader.cpp", "FilePrint",
                 "writer/dialogs/print/PrintDialogView"},
                {"toolbar-main.search", "Toolbar Main", "Search", "", "reader/app/u3MainFormReader.cpp",
                 "CercaKeyButtonClick", "writer/dialogs/search/SearchWindowView"},
                {"toolbar-main.show-frames", "Toolbar Main", "Show frames", "", "reader/app/u3MainFormReader.cpp",
                 "NestedButtonClick", ""},
            }};
        // The main tool bar shows these menu items too.
        const std::set<std::string> onToolbar{"file.open", "ebook.cover", "ebook.contents", "ebook.previous-page",
                                              "ebook.next-page"};
        const std::set<std::string> separated{"file.printer-settings", "file.exit", "copy.select-all",
                                              "search.search-by-keyword", "ebook.previous-page"};
        for (plat::CommandRow &row : t.Rows) {
            if (onToolbar.count(row.Id))
                row.AlsoOn = "Toolbar Main";
            row.Separated = separated.count(row.Id) != 0;
        }
        return t;
    }();
    return table;
}
