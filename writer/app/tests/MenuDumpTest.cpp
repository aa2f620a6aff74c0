// Every menu, tool bar and pop-up of the started penmoor window written out (build/rendered/menus-penmoor.txt) and
// held to the items the program's design names for them: each named item is in its place, or is left out on purpose
// with the reason.
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/CommandTable.h"
#include "platform/ReplacingFile.h"
#include "platform/Services.h"
#include "testing/MenuWalk.h"
#include "testing/ScriptedPrompter.h"
#include "writer/app/WriterCommands.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/u3MainForm.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// An item matches by whole-string equality on both members, so accelerator marks and trailing dots
// count: "&Copy" is the Edit menu's item and "Copy" the tool bar's. Levels of a nested menu are
// joined with " > ", as in "Popup Table > &Rows...".
struct Named {
    const char *place; // the menu path as the walk names it; "" for anywhere
    const char *caption;
};

// The items the design names for the menus, tool bars and pop-ups, place by place.
const std::vector<Named> &namedItems()
{
    // Built once, on the first call, and handed out as a const reference; the test copies it
    // before adding the clipboard items. A caption that belongs in several menus needs an entry
    // for each, since an entry with a place is satisfied only there.
    static const std::vector<Named> items = {
        // the window's captions settled at creation
        {"&File", "&New ebook"},
        {"&File", "&Open ebook"},
        {"&File", "&Save ebook"},
        {"&File", "Save SFX .exe ebook"},
        {"&File", "Save other formats / e&xport pages..."},
        {"&File", "New ebook importing .doc; .rtf; ..."},
        {"&File", "Save &as..."},
        {"&File", "Save as template..."},
        {"&File", "&All pages..."},
        {"", "Pass&word..."},
        {"", "Current hypertext &properties..."},
        {"&Search", "Repeat in to the eboo&k"},
        {"&Help", "Other programs from Corvane (online)..."},
        {"", "See &TOC tree"},
        {"&Insert", "Contents..."},
        {"", "Link to following page..."},
        {"&Insert", "Flash..."},
        {"&Tools", "&Page spell check..."},
        {"&Tools", "&Hypertext spell check..."},
        // edit and search commands
        {"&Edit", "Cu&t"},
        {"&Edit", "&Copy"},
        {"&Edit", "&Paste"},
        {"&Edit", "&Undo"},
        {"&Edit", "&Symbol..."},
        {"&Edit", "&Import pages..."},
        {"&Edit", "&Read only"},
        {"&Edit", "&Select all"},
        {"", "Paste pa&ge from..."},
        {"&Search", "&Search..."},
        {"&Search", "&Boolean search..."},
        {"&Search", "Search / &Replace..."},
        {"&Search", "Search &again in page"},
        {"&Search", "Search by &keyword..."},
        {"", "&Export pages..."},
        {"", "Export &Html..."},
        {"", "Export &WinHelp..."},
        {"", "Export H&tml Help..."},
        {"", "Te&xt files..."},
        {"Toolbar Main", "Export"},
        {"Toolbar Main", "Cut"},
        {"Toolbar Main", "Copy"},
        {"Toolbar Main", "Paste"},
        {"Toolbar Main", "Undo"},
        {"Toolbar Main", "Undo list"},
        {"Toolbar Main", "Edit / Preview"},
        // browsing pages
        {"&Hypertext", "P&revious page"},
        {"&Hypertext", "&Next page"},
        {"&Hypertext", "Page +1"},
        {"&Hypertext", "Page -1"},
        {"&Hypertext > &Go to page", "&Select page from preview..."},
        {"&Hypertext", "All h&ypertext pages..."},
        {"&Hypertext", "Reload pa&ge"},
        {"&Hypertext", "&Cover"},
        {"&Hypertext", "C&ontents"},
        {"&Hypertext", "&Show frames"},
        {"&Hypertext", "Sli&des..."},
        {"&Hypertext", "&Keywords..."},
        {"&Hypertext", "&Delete pages..."},
        {"", "Add new page..."},
        {"", "&Images - files - link archive and erase..."},
        {"", "Predefined page &order - TOC..."},
        {"", "&Hypertext search..."},
        {"", "&Link diagram..."},
        {"Toolbar Main", "Previous"},
        {"Toolbar Main", "Next"},
        {"Popup PageChange", "&Go to page..."},
        {"Popup PageChange", "Go to next sli&de"},
        {"Popup PageChange", "Go to &header"},
        {"Popup PageChange", "Go to &footer"},
        {"Popup Header", "Go to &header"},
        {"Popup Header", "Go to &footer"},
        {"Popup Header", "H&eader and footer..."},
        {"&Insert > &Quick special link to", "Cover"},
        {"&Image > &Quick special link to", "Cover"},
        {"Popup Image > &Quick special link to", "Cover"},
        {"Popup Zone > &Quick special link to", "Cover"},
        {"Popup SingleFrame > &Quick special link to", "Cover"},
        // formatting
        {"Fo&rmat", "&Font..."},
        {"Fo&rmat > &Superscript - Subscript", "N&ormal"},
        {"Fo&rmat > &Superscript - Subscript", "&Superscript"},
        {"Fo&rmat > &Superscript - Subscript", "S&ubscript"},
        {"Toolbar Format", "Bold"},
        {"Toolbar Format", "Italic"},
        {"Toolbar Paragraphs", "Align left"},
        {"Toolbar Paragraphs", "Center"},
        {"Toolbar Paragraphs", "Align right"},
        {"Toolbar Paragraphs", "Justified"},
        {"Toolbar Paragraphs", "Bullet list"},
        {"Toolbar Paragraphs", "Numbered list"},
        {"Toolbar Paragraphs", "Reduce indent"},
        {"Toolbar Paragraphs", "Increase indent"},
        // pages, headers and frames
        {"Fo&rmat", "&Page properties, background..."},
        {"Fo&rmat", "&Header and footer..."},
        {"Fo&rmat", "&Advanced frameset manager..."},
        {"Fo&rmat", "&Load frameset layout..."},
        {"&Insert > Page functions", "&Meta..."},
        {"&Insert > Page functions", "&Slides..."},
        {"", "No header"},
        {"", "No footer"},
        {"", "Print current for&m"},
        {"Popup ChildFrame", "&Page properties, background..."},
        {"Popup ChildFrame", "&Choose page in frame..."},
        {"Popup ChildFrame", "&Edit frame..."},
        {"Popup ChildFrame", "Save &frameset layout..."},
        {"Popup ChildFrame", "&Load frameset layout..."},
        {"Popup ChildFrame", "Copy &background in clipboard"},
        {"Popup ChildFrame", "&Select all"},
        {"Popup SingleFrame", "&Page properties, background..."},
        {"Popup SingleFrame", "&Load frameset layout..."},
        {"Popup SingleFrame", "Copy &background in clipboard"},
        {"Popup SingleFrame", "&Select all"},
        // objects, pictures and tables
        {"&Image", "&Properties..."},
        {"&Image", "&Edit..."},
        {"&Image", "100%"},
        {"&Image", "50%"},
        {"&Image", "&Add click area / hot spot"},
        {"Popup Image", "&Image properties..."},
        {"Popup Image", "&Edit..."},
        {"Popup Image", "100%"},
        {"Popup Image", "50%"},
        {"Popup Image", "&Add area / hot spot"},
        {"Popup Image", "&Define link..."},
        {"Popup Image", "D&efine special link..."},
        {"Popup Zone", "&Define link..."},
        {"Popup Zone", "D&efine special link..."},
        {"Popup Zone", "&Bring to front"},
        {"Popup Zone", "&Send to back"},
        {"T&able", "&Table/cell properties..."},
        {"T&able", "&Select table"},
        {"T&able", "&Add column"},
        {"T&able", "&Add row"},
        {"T&able", "&Add..."},
        {"T&able", "&Delete column"},
        {"T&able", "&Delete row"},
        {"Popup Table", "&Table/cell properties"},
        {"Popup Table", "Select &table"},
        {"Popup Table > Colu&mns...", "&Add column"},
        {"Popup Table > Colu&mns...", "&Delete column"},
        {"Popup Table > &Rows...", "&Add row"},
        {"Popup Table > &Rows...", "&Delete row"},
        {"Popup Table", "&Add..."},
        {"Popup Table", "Pa&ge properties..."},
        {"Popup Table", "&Select text in cell"},
        {"Popup Table", "Copy &background in clipboard"},
        {"&Floating frame", "&Properties..."},
        {"&Floating frame", "&Edit..."},
        {"&Floating frame", "P&revious..."},
        {"Popup Floating", "&Properties..."},
        {"Popup Floating", "&Edit..."},
        {"Popup Floating", "P&revious..."},
        {"&Button", "&Properties..."},
        {"&Button", "&Follow link..."},
        {"Popup Button", "&Properties..."},
        {"Popup Button", "&Follow link..."},
        {"&Object", "&Properties..."},
        {"Popup Simple", "&Properties..."},
        {"Popup Simple", "&Go to related page..."},
        {"Popup Input", "&Properties..."},
        {"Popup Input", "&Go to related page..."},
        {"Toolbar Image", "Delete click area / hot spot"},
        {"Toolbar Image", "Bring to front"},
        {"Toolbar Image", "Send to back"},
    };
    return items;
}

// Named items the window leaves out on purpose, with the reason.
const std::map<std::string, std::string> &leftOut()
{
    // Keys are spelled as the test builds them: the place, " | ", then the caption. An item named
    // for anywhere has an empty place, so its key starts with the separator: {"", "&Export
    // pages..."} becomes " | &Export pages...". A key that differs from its entry in namedItems()
    // by a single character excuses nothing.
    static const std::map<std::string, std::string> out = {
        {" | &Export pages...", "the same command is the File menu's \"Save other formats / e&xport pages...\""},
        {" | Te&xt files...", "the same command is the Edit menu's \"&Import pages...\""},
        {"&Insert > Page functions | &Meta...", "hidden at creation and never shown"},
        {" | Print current for&m", "hidden at creation and never shown"},
        {"Popup SingleFrame > &Quick special link to | Cover",
         "the submenu joins the single-frame pop-up as it opens, where the pop-up tests find it"},
        {"Toolbar Image | Delete click area / hot spot", "the button is captioned \"Delete zone\", with this hint"},
    };
    return out;
}

// The clipboard items every object pop-up holds ("Cu&t" of the floating frame's is there, never shown).
const std::vector<const char *> &clipboardPopups()
{
    // The test pairs each of these eleven menus with three captions, cut, copy and paste, which
    // adds 33 items to the named ones. The header and page-change pop-ups are not among them. Only
    // presence in the walked list is asked for, not visibility, which is why an item that is never
    // shown can still satisfy its entry.
    static const std::vector<const char *> popups = {"Popup ChildFrame",  "Popup SingleFrame", "Popup Table",
                                                     "Popup Simple",      "Popup Input",       "Popup Floating",
                                                     "Popup Button",      "Popup Image",       "Popup Zone",
                                                     "Popup SpecialLink", "Popup GeneralLink"};
    return popups;
}

// The key that ties a live command to leftOut(). The separator has to stay the same here, in the
// keys of that map and in the key built for a missing item, or the comparison between them stops
// matching without any error.
std::string place(const testing_support::LiveCommand &c)
{
    return c.Menu + " | " + c.Caption;
}

} // namespace

// The test gathers live commands in two steps, first those of the window and then those of pop-ups
// reached separately, and writes the list out. It then compares both ways: named items must be
// live or excused, and excused items must not be live under their key.
TEST(MenuDump, EveryItemTheDesignNamesIsInItsPlaceInTheRunningWindow)
{
    InstallWriterProgram(plat::services());
    // Declared before the window, so it is destroyed after it: locals go in reverse order, and the
    // prompter still exists while the window is torn down.
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form = StartWriterWindow({});
    // An assertion rather than an expectation, because it ends the test here; the lines below
    // dereference the window.
    ASSERT_NE(form, nullptr);
    std::vector<testing_support::LiveCommand> live = testing_support::LiveCommands(*form);
    // The pop-ups the page host shows for each kind of thing, and the other menus that no menu bar item or menu
    // holds (the spelling and plug-in pop-ups), each under the name the command table gives it, else its object
    // name.
    std::map<const QMenu *, std::string> tableNames;
    // Many rows can share one menu, and emplace keeps the first entry, so repeats change nothing.
    // The rfind call with position 0 is a starts-with test. Rows of nested menus are passed over:
    // "Popup Table" is taken, "Popup Table > &Rows..." is not, because the walk of the outer menu
    // is what reaches the inner one. A row whose menu the window does not have is skipped.
    for (const plat::CommandRow &r : WriterCommands().Rows)
        if (r.Menu.rfind("Popup ", 0) == 0 && r.Menu.find(" > ") == std::string::npos)
            if (QMenu *menu = form->Menus->Menu(r.Menu))
                tableNames.emplace(menu, r.Menu);
    std::vector<QMenu *> popups;
    // Runs through Frame inclusive, so it relies on the kinds being numbered from 0 without gaps
    // and on Frame being the last. A kind added after Frame would not be asked for here.
    for (int kind = 0; kind <= static_cast<int>(TFramePopup::Frame); ++kind)
        popups.push_back(form->EditorHost()->Menus.Popup(static_cast<TFramePopup>(kind)));
    // A pop-up of the table is walked only as the page host shows it, but for the page-change one, which the page
    // bar's number box shows.
    for (QMenu *menu : form->findChildren<QMenu *>())
        if (menu->menuAction()->associatedObjects().isEmpty() &&
            (!tableNames.count(menu) || tableNames[menu] == "Popup PageChange"))
            popups.push_back(menu);
    // The same menu can enter the list more than once, from two kinds or from both loops. Without
    // this set its items would be written twice and the total at the end of the file would be too
    // high.
    std::set<const QMenu *> walked;
    // The null test comes first because a kind may have no menu. The second member of insert's
    // result is true only the first time a menu is seen.
    for (QMenu *menu : popups)
        if (menu && walked.insert(menu).second) {
            // The table's name wins because namedItems() uses those names. A menu without one
            // falls back to its object name: one called "Spell" would be listed under "Popup
            // Spell".
            const auto name = tableNames.find(menu);
            testing_support::menuwalk::walkMenu(
                *menu, name != tableNames.end() ? name->second : "Popup " + menu->objectName().toStdString(), live);
        }

    std::string dump;
    // Only the presence of a key is read below; the counts themselves are not compared.
    std::map<std::string, int> byPlace;
    for (const testing_support::LiveCommand &c : live) {
        ++byPlace[place(c)];
        // The shortcut column is added only when there is one, so a line has two or three parts.
        dump += c.Menu + " | " + c.Caption + (c.Shortcut.empty() ? "" : " | " + c.Shortcut) + "\n";
    }
    // The list is written before any expectation runs, so it can be read even when the checks
    // below fail. mkpath also creates missing parent directories and succeeds when the directory
    // is already there.
    QDir().mkpath(PM_RENDER_DIR);
    plat::replaceFileWith(std::string(PM_RENDER_DIR) + "/menus-penmoor.txt",
                          dump + std::to_string(live.size()) + " items\n");

    // An empty place accepts the first command with the caption, wherever it is. With a place,
    // both parts must be equal: "Toolbar Main" and "Copy" are not satisfied by "&Copy" under
    // "&Edit".
    const auto found = [&](const std::string &where, const std::string &caption) {
        for (const testing_support::LiveCommand &c : live)
            if (c.Caption == caption && (where.empty() || c.Menu == where))
                return true;
        return false;
    };
    // A copy, since the clipboard items are appended to it and the shared list is const.
    std::vector<Named> named = namedItems();
    for (const char *popup : clipboardPopups())
        for (const char *caption : {"Cu&t", "&Copy", "&Paste"})
            named.push_back({popup, caption});
    // Misses are collected instead of failing one at a time, so one run reports them all, a key to
    // a line.
    std::string missing;
    for (const Named &n : named) {
        // Has the form place() gives a live command, so {"&Edit", "Cu&t"} becomes "&Edit | Cu&t".
        const std::string key = std::string(n.place) + " | " + n.caption;
        // An item counts as missing only when it is neither live nor excused.
        if (!found(n.place, n.caption) && !leftOut().count(key))
            missing += key + "\n";
    }
    EXPECT_EQ(missing, "") << "named items the window does not hold";
    // Keeps the exceptions honest: if "Toolbar Image | Delete click area / hot spot" became a live
    // command, its entry would fail here, with its reason printed, until it is removed from
    // leftOut().
    for (const auto &[key, reason] : leftOut())
        EXPECT_FALSE(byPlace.count(key)) << key << " is held now: it is no longer left out (" << reason << ")";
    // Clears the modified mark before the window is destroyed at the end of the scope, as the
    // window's other tests do in their teardown.
    form->SetModified(false);
}
