/*
 * Builds the table that defines the writer's menus, tool bars and pop-ups, once, on first use. The
 * main rows are written out in WriterCommands, popupRows generates those of most right-click
 * menus, and the two are joined before placeRows goes over the whole list and fills in what the
 * rows' text leaves out. Row ids tie it all together: placeRows matches on them, and the command
 * handlers are registered under them. Row order matters as well, since it is the order in which
 * items are shown.
 */
#include "writer/app/WriterCommands.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One row per item, in the order the window shows them: the menu bar's menus left to right, then the tool bar
// buttons no menu holds. A row without a function is an item that runs nothing yet.
namespace {

// What the builder needs besides the rows' text: the tool bars that show menu items too, the separators, the
// exclusive groups and the icons.
void placeRows(std::vector<plat::CommandRow> &rows)
{
    // The tool bars' buttons besides their own rows: a menu item a bar shows too. An ordered bar lists all its
    // buttons left to right, its own rows among them: the main bar the file commands, the history, search, clipboard
    // and undo, then the mode switch and the ebook package; the page bar a new page, then the page's properties,
    // keywords and frame set. The other bars show their menu items after their own buttons.
    struct Bar {
        // Has to be spelled exactly as the Menu text of the bar's own rows, such as Toolbar Main,
        // because the loop below compares the two to tell own buttons from borrowed menu items.
        // Some bars, such as Toolbar Table, have no rows of their own and get their buttons from
        // this list alone.
        const char *name;
        // True makes an id's position in the list its place on the bar; false leaves the place at
        // the row's default.
        bool ordered;
        // Ids of rows in the table, matched in full. An id that fits no row is passed over without
        // any message, so renaming a row means changing it here too.
        std::vector<const char *> ids;
    };
    // No id stands under more than one bar, and it has to stay so: a row has a single AlsoOn, and
    // the loop does not stop at the first match, so the last bar listing the id would win. A new
    // button of an ordered bar has to be added here as well as to the table, otherwise it gets no
    // place among the others.
    const Bar bars[] = {
        {"Toolbar Main",
         true,
         {"file.new-ebook", "file.open-ebook", "file.save-ebook", "file.print", "toolbar-main.export",
          "toolbar-main.previous", "toolbar-main.next", "toolbar-main.search-by-keyword", "toolbar-main.cut",
          "toolbar-main.copy", "toolbar-main.paste", "toolbar-main.undo", "toolbar-main.undo-list", "toolbar-main.redo",
          "toolbar-main.edit-preview", "file.save-sfx-exe-ebook", "toolbar-main.show-frames"}},
        {"Toolbar Page",
         true,
         {"insert.new-page", "format.page-properties-background", "hypertext.keywords",
          "format.advanced-frameset-manager"}},
        {"Toolbar Insert",
         false,
         {"insert.image-map", "insert.table", "insert.animation-sound", "insert.floating-frame"}},
        {"Toolbar Image", false, {"image.properties", "image.edit", "image.add-click-area-hot-spot"}},
        {"Toolbar Table",
         false,
         {"table.delete-column", "table.delete-row", "table.table-cell-properties", "table.add-column", "table.add-row",
          "table.add"}},
        {"Toolbar Floating frame",
         false,
         {"floating-frame.properties", "floating-frame.edit", "floating-frame.previous"}},
    };
    // Marks for rows of the main table, whose text columns have no room for a separator. The
    // generated pop-up rows bring their own mark from popupRows; the page-change menu is written
    // out in the main table, which is why its go-to-header row is listed here.
    const std::set<std::string> separated{"file.save-ebook",
                                          "file.print",
                                          "file.exit",
                                          "edit.cut",
                                          "edit.symbol",
                                          "edit.read-only",
                                          "tools.page-spell-check",
                                          "tools.toolbars",
                                          "help.contact-us-online",
                                          "help.info",
                                          "toolbar-main.previous",
                                          "popup-page-change.go-to-header"};
    // Icon names by row id, in the style of the freedesktop icon naming scheme. Rows for the same
    // action in different places need an entry apiece, as edit.cut and toolbar-main.cut show,
    // because nothing is carried over from one row to another.
    const std::map<std::string, std::string> icons{
        {"file.new-ebook", "document-new"},
        {"file.open-ebook", "document-open"},
        {"file.save-ebook", "document-save"},
        {"file.save-as", "document-save-as"},
        {"file.print", "document-print"},
        {"file.exit", "application-exit"},
        {"hypertext.previous-page", "go-previous"},
        {"hypertext.next-page", "go-next"},
        {"toolbar-main.previous", "go-previous"},
        {"toolbar-main.next", "go-next"},
        {"toolbar-main.search-by-keyword", "edit-find"},
        {"toolbar-main.cut", "edit-cut"},
        {"toolbar-main.copy", "edit-copy"},
        {"toolbar-main.paste", "edit-paste"},
        {"toolbar-main.undo", "edit-undo"},
        {"toolbar-main.redo", "edit-redo"},
        {"edit.cut", "edit-cut"},
        {"edit.copy", "edit-copy"},
        {"edit.paste", "edit-paste"},
        {"edit.undo", "edit-undo"},
        {"edit.redo", "edit-redo"},
        {"search.search", "edit-find"},
        {"search.search-replace", "edit-find-replace"},
        {"toolbar-format.font", "preferences-desktop-font"},
        {"toolbar-format.bold", "format-text-bold"},
        {"toolbar-format.italic", "format-text-italic"},
        {"toolbar-format.link", "insert-link"},
        {"toolbar-paragraphs.align-left", "format-justify-left"},
        {"toolbar-paragraphs.center", "format-justify-center"},
        {"toolbar-paragraphs.align-right", "format-justify-right"},
        {"toolbar-paragraphs.justified", "format-justify-fill"},
        {"toolbar-paragraphs.reduce-indent", "format-indent-less"},
        {"toolbar-paragraphs.increase-indent", "format-indent-more"},
        {"insert.image-map", "insert-image"},
        {"insert.new-page", "document-new"},
    };
    // Rows are changed in place and none is added, removed or moved, so the order set up by the
    // caller survives. The steps for one row do not depend on any other row.
    for (plat::CommandRow &row : rows) {
        // For file.print the match is at index 3 of Toolbar Main: its Menu is &File, so AlsoOn
        // becomes Toolbar Main, and its place becomes 3. For toolbar-main.export the match is at
        // index 4: it already belongs to that bar, so just the place is set.
        for (const Bar &bar : bars)
            for (std::size_t place = 0; place < bar.ids.size(); ++place)
                if (row.Id == bar.ids[place]) {
                    // Without this test a bar's own button would be entered as a borrowed item of
                    // the very bar it belongs to.
                    if (row.Menu != bar.name)
                        row.AlsoOn = bar.name;
                    // Places count from 0 within one bar, so insert.new-page on the page bar and
                    // file.new-ebook on the main bar both have place 0. A borrowed item of an
                    // unordered bar, such as image.edit, gets AlsoOn but no place.
                    if (bar.ordered)
                        row.ToolbarPlace = static_cast<int>(place);
                }
        // The old value is kept in the test because the pop-up rows arrive with their marks
        // already set; plain assignment from the set would wipe the one on popup-table.cut, which
        // is not listed.
        row.Separated = row.Separated || separated.count(row.Id) != 0;
        // A row without an entry keeps the Icon it came with.
        if (const auto icon = icons.find(row.Id); icon != icons.end())
            row.Icon = icon->second;
        // The group is defined by exclusion: of the bar's nine rows the two lists, the two indents
        // and the style box are taken out, which leaves left, center, right and justified. A new
        // row on this bar therefore joins the exclusive group unless it is excluded here. The
        // lists are recognised by caption and the others by id, so rewording Bullet list or
        // Numbered list in the table has to be followed here.
        if (row.Menu == "Toolbar Paragraphs" && row.Caption != "Bullet list" && row.Caption != "Numbered list" &&
            row.Id != "toolbar-paragraphs.reduce-indent" && row.Id != "toolbar-paragraphs.increase-indent" &&
            row.Id != "toolbar-paragraphs.style")
            row.Group = "align";
    }
}

// The rows of the pop-ups a right click on the page shows, menu by menu in the order they show their items.
std::vector<plat::CommandRow> popupRows()
{
    // Dialog ids that several pop-ups share, kept in one place so that their rows cannot drift
    // apart. They are the same ids the menu bar's rows use, so format.header-and-footer and the
    // pop-ups' page properties name one dialog.
    const std::string pageProperties = "pages.page-properties", frameSetEditor = "pages.frame-set-manager";
    const std::string link = "links.link", specialLink = "links.special-link";
    std::vector<plat::CommandRow> rows;
    // Menu is the pop-up's name in the table, Prefix its ids' ("popup-table"); Sub a nested menu of it.
    std::string menu, prefix;
    // Works on whichever menu was opened last, as menu and prefix are captured by reference.
    // Calling it before the first open would give ids starting with a bare dot. The defaults stand
    // for a plain item: no dialog, no separator, directly in the pop-up.
    const auto add = [&](const std::string &id, const std::string &caption, const std::string &dialog = "",
                         bool separated = false, const std::string &sub = "") {
        // After opening Table, add-column with the nested menu Colu&mns... becomes id
        // popup-table.add-column in menu Popup Table > Colu&mns..., the same path form the main
        // table uses for entries such as &Insert > Html. The empty fourth value is the shortcut:
        // no generated row has one.
        plat::CommandRow row{prefix + "." + id, "Popup " + menu + (sub.empty() ? "" : " > " + sub), caption, "",
                             dialog};
        row.Separated = separated;
        rows.push_back(std::move(row));
    };
    // Switches the target of the add calls that follow; rows already added keep the names they
    // were given. The prefix is passed separately because it is not derived from the name:
    // SpecialLink goes with popup-special-link.
    const auto open = [&](const char *name, const char *idPrefix) {
        menu = name;
        prefix = idPrefix;
    };
    // Cut, copy and paste of what the page host has selected, as the Edit menu's.
    const auto clipboard = [&] {
        // The mark on the first of the three sets the block off from the items above it. The ids
        // take the current prefix, so popup-button.cut and popup-zone.cut are separate commands
        // that need a handler apiece, and neither is the Edit menu's edit.cut.
        add("cut", "Cu&t", "", true);
        add("copy", "&Copy");
        add("paste", "&Paste");
    };
    // The frames' menus end alike: the clipboard, the page's background, the whole text.
    const auto frameTail = [&] {
        // The clipboard block brings its own separator, and the next row starts another group.
        clipboard();
        add("copy-background", "Copy &background in clipboard", "", true);
        add("select-all", "&Select all");
    };
    // Carries no dialog id, unlike the special-link rows beside it. The nested menu's text matches
    // the one used under &Insert and &Image in the main table.
    const auto quickLinkCover = [&] { add("cover", "Cover", "", false, "&Quick special link to"); };

    // Menus are built one after another, and the calls between one open and the next belong to the
    // menu opened. Moving an add call across an open changes both the menu and the id of its row,
    // and a handler registered for the old id no longer finds it.
    open("ChildFrame", "popup-child-frame");
    add("page-properties", "&Page properties, background...", pageProperties);
    add("choose-page-in-frame", "&Choose page in frame...", pageProperties);
    add("edit-frame", "&Edit frame...");
    add("save-frameset-layout", "Save &frameset layout...");
    add("load-frameset-layout", "&Load frameset layout...", frameSetEditor);
    frameTail();

    // Shorter than the child frame's menu: choosing a page for the frame, editing the frame and
    // saving the layout are left out. The ids still differ by prefix, so
    // popup-single-frame.page-properties is a row of its own.
    open("SingleFrame", "popup-single-frame");
    add("page-properties", "&Page properties, background...", pageProperties);
    add("load-frameset-layout", "&Load frameset layout...", frameSetEditor);
    frameTail();

    // The nested menu's text is part of the row's Menu, so the add and delete rows have to spell
    // it alike to end up in one submenu. The tail is written out instead of using frameTail,
    // because here the separator belongs to selecting the cell's text and copying the background
    // follows without one.
    open("Table", "popup-table");
    add("table-cell-properties", "&Table/cell properties", "tables.properties");
    add("select-table", "Select &table");
    add("add-column", "&Add column", "", false, "Colu&mns...");
    add("delete-column", "&Delete column", "", false, "Colu&mns...");
    add("add-row", "&Add row", "", false, "&Rows...");
    add("delete-row", "&Delete row", "", false, "&Rows...");
    add("add", "&Add...", "tables.add");
    add("page-properties", "Pa&ge properties...", pageProperties);
    clipboard();
    add("select-text-in-cell", "&Select text in cell", "", true);
    add("copy-background", "Copy &background in clipboard");

    // Both menus get the same five rows and differ just in name and id prefix,
    // popup-simple.properties against popup-input.properties. An item that one of them alone
    // should have must be added outside this loop.
    for (const auto &[name, idPrefix] : {std::pair{"Simple", "popup-simple"}, std::pair{"Input", "popup-input"}}) {
        open(name, idPrefix);
        add("properties", "&Properties...");
        add("go-to-related-page", "&Go to related page...");
        clipboard();
    }

    // Repeats the &Floating frame menu's three items under ids of its own; as there, just the
    // properties row names a dialog.
    open("Floating", "popup-floating");
    add("properties", "&Properties...", "pages.floating-properties");
    add("edit", "&Edit...");
    add("previous", "P&revious...");
    clipboard();

    open("Button", "popup-button");
    add("properties", "&Properties...");
    add("follow-link", "&Follow link...");
    clipboard();

    // The one menu built here that has no clipboard rows. The page-change pop-up in the main table
    // has header and footer rows too, under the prefix popup-page-change.
    open("Header", "popup-header");
    add("go-to-header", "Go to &header");
    add("go-to-footer", "Go to &footer");
    add("header-and-footer", "H&eader and footer...", pageProperties);

    open("SpecialLink", "popup-special-link");
    add("link-properties", "&Link properties...");
    add("follow-link", "&Follow link");
    clipboard();

    open("GeneralLink", "popup-general-link");
    add("follow-link", "Follow lin&k");
    add("edit-file", "Edit file...", "pictures.album");
    clipboard();

    // The items fall into three groups: the picture itself, its links from follow-link on, and the
    // clipboard. The cover row is added between the last two, so it stays with the links. The ids
    // 100 and 50 become popup-image.100 and popup-image.50, next to the menu bar's image.100 and
    // image.50.
    open("Image", "popup-image");
    add("image-properties", "&Image properties...", "pictures.properties");
    add("edit", "&Edit...", "pictures.edit");
    add("100", "100%");
    add("50", "50%");
    add("add-area-hot-spot", "&Add area / hot spot");
    add("follow-link", "&Follow link", "", true);
    add("define-link", "&Define link...", link);
    add("define-special-link", "D&efine special link...", specialLink);
    quickLinkCover();
    clipboard();

    // Shares the link items with the image menu but orders them its own way: follow-link comes
    // first here and so needs no separator, which goes to bring-to-front instead.
    open("Zone", "popup-zone");
    add("follow-link", "&Follow link");
    add("define-link", "&Define link...", link);
    add("define-special-link", "D&efine special link...", specialLink);
    add("define-link-to-last-inserted-anchor", "Define link to last inserted anchor");
    quickLinkCover();
    add("bring-to-front", "&Bring to front", "", true);
    add("send-to-back", "&Send to back");
    clipboard();
    return rows;
}

} // namespace

// The reference stays valid for the rest of the program and always leads to the same table. It is
// const, so a window can attach handlers and states to the rows' ids but cannot change the rows
// for another caller.
const plat::ProgramCommands &WriterCommands()
{
    // A local static is initialised when the function is first called, and the language makes
    // threads that arrive meanwhile wait for it. The lambda allows the table to be changed while
    // it is built and const afterwards.
    static const plat::ProgramCommands table = [] {
        // A row's columns are its id, its menu path with nested menus after " > ", the caption,
        // the shortcut and the id of the dialog it opens; the last two may be empty. Ids are fixed
        // keys and need not follow the caption: Page +1 is hypertext.page-1 and Page -1 is
        // hypertext.page-1-2. Several rows may name one dialog, as the export items do with
        // convert.export, but an id has to be unique, since handlers are registered by it.
        plat::ProgramCommands t{
            "Penmoor",
            {
                {"file.new-ebook", "&File", "&New ebook", "Ctrl+N", ""},
                {"file.open-ebook", "&File", "&Open ebook", "Ctrl+O", ""},
                {"file.new-from", "&File", "Ne&w from...", "", "links.new-hypertext"},
                {"file.new-ebook-importing-doc-rtf", "&File", "New ebook importing .doc; .rtf; ...", "",
                 "convert.import"},
                {"file.search-file", "&File", "Search &file...", "", "choosers.file-search"},
                {"file.save-ebook", "&File", "&Save ebook", "Ctrl+S", ""},
                {"file.save-as", "&File", "Save &as...", "", ""},
                {"file.save-as-template", "&File", "Save as template...", "", ""},
                {"file.save-sfx-exe-ebook", "&File", "Save SFX .exe ebook", "", ""},
                {"file.save-other-formats-export-pages", "&File", "Save other formats / e&xport pages...", "",
                 "convert.export"},
                {"file.export-html", "&File", "Export &Html...", "", "convert.export"},
                {"file.export-winhelp", "&File", "Export &WinHelp...", "", "convert.export"},
                {"file.export-html-help", "&File", "Export H&tml Help...", "", "convert.export"},
                {"file.print", "&File", "&Print...", "", "print.print"},
                {"file.print-all", "&File", "Print all", "", ""},
                {"file.print-current-page", "&File", "Print &current page", "", ""},
                {"file.predefined-page-order-toc", "&File", "Predefined page &order - TOC...", "", "print.print"},
                {"file.printer-setup", "&File", "Printer se&tup...", "", ""},
                {"file.margins-setup", "&File", "&Margins setup...", "", ""},
                {"file.exit", "&File", "&Exit", "", ""},
                {"file.add-new-page", "&File", "Add new page...", "", "links.link"},
                {"file.all-pages", "&File", "&All pages...", "", "pictures.album"},
                {"edit.undo", "&Edit", "&Undo", "Alt+Backspace", ""},
                {"edit.redo", "&Edit", "&Redo", "", ""},
                {"edit.cut", "&Edit", "Cu&t", "", ""},
                {"edit.copy", "&Edit", "&Copy", "", ""},
                {"edit.paste", "&Edit", "&Paste", "", ""},
                {"edit.symbol", "&Edit", "&Symbol...", "Shift+F2", "pages.symbol"},
                {"edit.import-pages", "&Edit", "&Import pages...", "", "convert.import"},
                {"edit.read-only", "&Edit", "&Read only", "F11", ""},
                {"edit.select-all", "&Edit", "&Select all", "Ctrl+F2", ""},
                {"search.search", "&Search", "&Search...", "Ctrl+F", "search.search"},
                {"search.boolean-search", "&Search", "&Boolean search...", "", "search.search"},
                {"search.search-replace", "&Search", "Search / &Replace...", "Ctrl+R", "search.search"},
                {"search.search-again-in-page", "&Search", "Search &again in page", "F3", "search.search"},
                {"search.search-again-in-the-hypertext", "&Search", "Repeat in to the eboo&k", "F4", "search.search"},
                {"search.search-by-keyword", "&Search", "Search by &keyword...", "Ctrl+F3", "search.search"},
                {"hypertext.previous-page", "&Hypertext", "P&revious page", "", ""},
                {"hypertext.next-page", "&Hypertext", "&Next page", "", ""},
                {"hypertext.page-1", "&Hypertext", "Page +1", "Ctrl++", ""},
                {"hypertext.page-1-2", "&Hypertext", "Page -1", "Ctrl+-", ""},
                {"hypertext.show-frames", "&Hypertext", "&Show frames", "", ""},
                {"hypertext.select-page-from-preview", "&Hypertext > &Go to page", "&Select page from preview...", "",
                 "links.link"},
                {"hypertext.all-hypertext-pages", "&Hypertext", "All h&ypertext pages...", "Ctrl+F12", "links.link"},
                {"hypertext.cover", "&Hypertext", "&Cover", "", ""},
                {"hypertext.contents", "&Hypertext", "C&ontents", "", ""},
                {"hypertext.reload-page", "&Hypertext", "Reload pa&ge", "", ""},
                {"hypertext.keywords", "&Hypertext", "&Keywords...", "Ctrl+K", "pages.keywords"},
                {"hypertext.slides", "&Hypertext", "Sli&des...", "", "pages.slides"},
                {"hypertext.delete-pages", "&Hypertext", "&Delete pages...", "", "pictures.album"},
                {"hypertext.images-files-link-archive-and-erase", "&Hypertext",
                 "&Images - files - link archive and erase...", "F12", "pictures.album"},
                {"hypertext.see-toc-tree", "&Hypertext", "See &TOC tree", "", ""},
                {"hypertext.current-hypertext-properties", "&Hypertext", "Current hypertext &properties...", "",
                 "options.document"},
                {"hypertext.password", "&Hypertext", "Pass&word...", "", "options.document"},
                {"hypertext.hypertext-search", "&Hypertext", "&Hypertext search...", "", "links.explorer"},
                {"insert.paste-page-from", "&Insert", "Paste pa&ge from...", "", "links.link"},
                {"insert.cover", "&Insert > &Quick special link to", "Cover", "", ""},
                {"insert.autoreferenced-link", "&Insert", "Autore&ferenced link", "Shift+F6", ""},
                {"insert.link-to-following-page", "&Insert", "Link to following page...", "", ""},
                {"insert.link", "&Insert", "&Link...", "Ctrl+F5", "links.link"},
                {"insert.special-link", "&Insert", "&Special link...", "F5", "links.special-link"},
                {"insert.link-to-shopping-cart", "&Insert", "Lin&k to shopping cart...", "", "links.special-link"},
                {"insert.link-to-external-file", "&Insert", "Link to external file...", "", "links.link"},
                {"insert.link-to-embedded-file", "&Insert", "Link to embedded file...", "", "links.link"},
                {"insert.image-map", "&Insert", "&Image/map...", "Ctrl+I", "pictures.insert"},
                {"insert.table", "&Insert", "&Table...", "Ctrl+T", "tables.new-table"},
                {"insert.animation-sound", "&Insert", "&Animation/sound...", "", "media.multimedia"},
                {"insert.flash", "&Insert", "Flash...", "", ""},
                {"insert.floating-frame", "&Insert", "&Floating frame...", "", "pages.floating-frame"},
                {"insert.within-text", "&Insert > Html", "&Within text...", "Ctrl+H", "links.insert-object"},
                {"insert.annotations", "&Insert", "Annota&tions...", "", "links.insert-object"},
                {"insert.open-close-windows", "&Insert > Page functions", "&Open/close windows...", "",
                 "links.insert-object"},
                {"insert.slides", "&Insert > Page functions", "&Slides...", "", "pages.page-properties"},
                {"insert.custom-component", "&Insert", "&Custom component...", "", ""},
                {"insert.contents", "&Insert", "Contents...", "", "pages.contents"},
                {"insert.anchor", "&Insert", "Anc&hor", "Shift+F5", ""},
                {"insert.new-page", "&Insert", "&New page...", "Ctrl+Shift+N", "links.link"},
                {"format.font", "Fo&rmat", "&Font...", "", "styles.font"},
                {"format.normal", "Fo&rmat > &Superscript - Subscript", "N&ormal", "", ""},
                {"format.superscript", "Fo&rmat > &Superscript - Subscript", "&Superscript", "", ""},
                {"format.subscript", "Fo&rmat > &Superscript - Subscript", "S&ubscript", "", ""},
                {"format.styles", "Fo&rmat", "&Styles...", "", "styles.styles"},
                {"format.paragraph-style", "Fo&rmat", "Paragraph s&tyle...", "", "styles.styles"},
                {"format.new-style", "Fo&rmat", "&New style...", "", "styles.styles"},
                {"format.reformat", "Fo&rmat", "&Reformat", "Ctrl+F6", ""},
                {"format.link-properties", "Fo&rmat", "Link &properties...", "", ""},
                {"format.follow-link-double-click", "Fo&rmat", "Follow lin&k (double click)", "F9", ""},
                {"format.page-properties-background", "Fo&rmat", "&Page properties, background...", "Ctrl+F11",
                 "pages.page-properties"},
                {"format.header-and-footer", "Fo&rmat", "&Header and footer...", "", "pages.page-properties"},
                {"format.no-header", "Fo&rmat", "No header", "Shift+F3", ""},
                {"format.no-footer", "Fo&rmat", "No footer", "Shift+F4", ""},
                {"format.advanced-frameset-manager", "Fo&rmat", "&Advanced frameset manager...", "",
                 "pages.frame-set-manager"},
                {"format.load-frameset-layout", "Fo&rmat", "&Load frameset layout...", "", "pages.frame-set-manager"},
                {"tools.skin", "&Tools", "&Skin", "", ""},
                {"tools.program-options", "&Tools", "&Program options...", "", "options.program"},
                {"tools.email-options", "&Tools", "E&mail options...", "", "mail.settings"},
                {"tools.page-spell-check", "&Tools", "&Page spell check...", "F7", "spelling.check"},
                {"tools.hypertext-spell-check", "&Tools", "&Hypertext spell check...", "Ctrl+F7", "spelling.check"},
                {"tools.toolbars", "&Tools", "&Toolbars...", "", "options.toolbars"},
                {"tools.windows", "&Tools", "&Windows...", "Alt+0", "options.windows"},
                {"tools.link-diagram", "&Tools", "&Link diagram...", "", "links.explorer"},
                {"image.cover", "&Image > &Quick special link to", "Cover", "", ""},
                {"image.define-link", "&Image", "&Define link...", "", "links.link"},
                {"image.define-special-link", "&Image", "D&efine special link...", "", "links.special-link"},
                {"image.follow-link", "&Image", "&Follow link", "", ""},
                {"image.properties", "&Image", "&Properties...", "", "pictures.properties"},
                {"image.edit", "&Image", "&Edit...", "", "pictures.edit"},
                {"image.100", "&Image", "100%", "", ""},
                {"image.50", "&Image", "50%", "", ""},
                {"image.add-click-area-hot-spot", "&Image", "&Add click area / hot spot", "", ""},
                {"button.properties", "&Button", "&Properties...", "", ""},
                {"button.follow-link", "&Button", "&Follow link...", "", ""},
                {"table.delete-column", "T&able", "&Delete column", "", ""},
                {"table.delete-row", "T&able", "&Delete row", "", ""},
                {"table.table-cell-properties", "T&able", "&Table/cell properties...", "", "tables.properties"},
                {"table.select-table", "T&able", "&Select table", "", ""},
                {"table.add-column", "T&able", "&Add column", "", ""},
                {"table.add-row", "T&able", "&Add row", "", ""},
                {"table.add", "T&able", "&Add...", "", "tables.add"},
                {"floating-frame.properties", "&Floating frame", "&Properties...", "", "pages.floating-properties"},
                {"floating-frame.edit", "&Floating frame", "&Edit...", "", ""},
                {"floating-frame.previous", "&Floating frame", "P&revious...", "", ""},
                {"object.properties", "&Object", "&Properties...", "", ""},
                {"help.help", "&Help", "&Help...", "F1", ""},
                {"help.support", "&Help", "&Support", "", ""},
                {"help.help-examples", "&Help", "Help - &Examples...", "", ""},
                {"help.examples-in-editor", "&Help", "Examples (in editor)...", "", ""},
                {"help.show-demo", "&Help", "Show &demo...", "", "help.demo"},
                {"help.contact-us-online", "&Help", "Contact us (online)...", "", ""},
                {"help.other-corvane-programs-online", "&Help", "Other programs from Corvane (online)...", "", ""},
                {"help.info", "&Help", "&Info...", "", "about.info"},
                {"publish.options-and-browsers", "&Publish > Browser preview", "&Options and browsers...", "",
                 "options.program"},
                {"toolbar-main.export", "Toolbar Main", "Export", "", "convert.export"},
                {"toolbar-main.previous", "Toolbar Main", "Previous", "", ""},
                {"toolbar-main.next", "Toolbar Main", "Next", "", ""},
                {"toolbar-main.search-by-keyword", "Toolbar Main", "Search by keyword", "", "search.search"},
                {"toolbar-main.cut", "Toolbar Main", "Cut", "", ""},
                {"toolbar-main.copy", "Toolbar Main", "Copy", "", ""},
                {"toolbar-main.paste", "Toolbar Main", "Paste", "", ""},
                {"toolbar-main.undo", "Toolbar Main", "Undo", "", ""},
                {"toolbar-main.undo-list", "Toolbar Main", "Undo list", "", ""},
                {"toolbar-main.redo", "Toolbar Main", "Redo", "", ""},
                {"toolbar-main.edit-preview", "Toolbar Main", "Edit / Preview", "", ""},
                {"toolbar-main.show-frames", "Toolbar Main", "Show frames", "", ""},
                {"toolbar-format.font", "Toolbar Format", "Font", "", "styles.font"},
                {"toolbar-format.bold", "Toolbar Format", "Bold", "", ""},
                {"toolbar-format.italic", "Toolbar Format", "Italic", "", ""},
                {"toolbar-format.link", "Toolbar Format", "Link", "", "links.link"},
                {"toolbar-paragraphs.align-left", "Toolbar Paragraphs", "Align left", "", ""},
                {"toolbar-paragraphs.center", "Toolbar Paragraphs", "Center", "", ""},
                {"toolbar-paragraphs.align-right", "Toolbar Paragraphs", "Align right", "", ""},
                {"toolbar-paragraphs.justified", "Toolbar Paragraphs", "Justified", "", ""},
                {"toolbar-paragraphs.bullet-list", "Toolbar Paragraphs", "Bullet list", "", ""},
                {"toolbar-paragraphs.numbered-list", "Toolbar Paragraphs", "Numbered list", "", ""},
                {"toolbar-paragraphs.reduce-indent", "Toolbar Paragraphs", "Reduce indent", "", ""},
                {"toolbar-paragraphs.increase-indent", "Toolbar Paragraphs", "Increase indent", "", ""},
                {"toolbar-paragraphs.style", "Toolbar Paragraphs", "Style", "", "styles.styles"},
                {"toolbar-image.link-for-image", "Toolbar Image", "Link for image", "", "links.link"},
                {"toolbar-image.link-zone", "Toolbar Image", "Link zone", "", ""},
                {"toolbar-image.bring-to-front", "Toolbar Image", "Bring to front", "", ""},
                {"toolbar-image.send-to-back", "Toolbar Image", "Send to back", "", ""},
                {"toolbar-image.delete-zone", "Toolbar Image", "Delete zone", "", ""},
                {"toolbar-image.text-plug-ins", "Toolbar Image", "Text plug-ins", "", ""},
                {"toolbar-image.image-plug-ins", "Toolbar Image", "Image plug-ins", "", ""},
                {"toolbar-image.object-plug-ins", "Toolbar Image", "Object plug-ins", "", ""},
                {"popup-page-change.go-to-page", "Popup PageChange", "&Go to page...", "", "links.link"},
                {"popup-page-change.go-to-next-slide", "Popup PageChange", "Go to next sli&de", "", ""},
                {"popup-page-change.go-to-header", "Popup PageChange", "Go to &header", "", ""},
                {"popup-page-change.go-to-footer", "Popup PageChange", "Go to &footer", "", ""},
            }};
        // The pop-ups' rows go before the page-change menu's, which ends the table.
        const auto pageChange = std::find_if(t.Rows.begin(), t.Rows.end(),
                                             [](const plat::CommandRow &r) { return r.Menu == "Popup PageChange"; });
        // Built as a separate vector, so pageChange stays valid up to the insertion and the
        // inserted range does not come from the vector that is growing.
        const std::vector<plat::CommandRow> popups = popupRows();
        // The insertion may move the rows in memory, after which pageChange must not be used
        // again. Were there no page-change row, the search would have given the end and the
        // pop-ups would simply be appended.
        t.Rows.insert(pageChange, popups.begin(), popups.end());
        // Has to follow the insertion so that the pop-up rows pass through it as well; an icon or
        // separator entered there for a pop-up id would otherwise have no effect.
        placeRows(t.Rows);
        return t;
    }();
    return table;
}
