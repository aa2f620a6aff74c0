// What the writer's edit/preview switch and its editing commands decide without widgets: the edit password, the
// items that exist only in edit mode, the toolbars and object menu that follow the edited control, the window's own
// key shortcuts, and what "search again" does with the search window as it is.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace writerapp {

// ---- edit and preview mode ----------------------------------------------------------------------------------------

// "." and empty mean the document has no edit password.
bool HasEditPassword(const std::string &password);

// Asks for the edit password: the text entered, nothing when the box was cancelled.
using TPasswordAsk = std::function<std::optional<std::string>()>;
// Whether edit mode may be entered: always without a password, else only for the exact password (a cancelled box
// counts as wrong). Ask runs only when a password is set.
bool EditModeAllowed(const std::string &password, const TPasswordAsk &ask);

// How an item of the window follows the mode.
enum class TModeRule {
    EditOnly,        // visible only in edit mode
    EditOnlyEnabled, // visible and enabled only in edit mode (the page toolbar)
    PreviewOnly,     // visible only in preview mode
};
struct TModeItem {
    const char *name; // the item's caption, or a toolbar's object name
    TModeRule rule;
};
// The items of the main window that change the document, with the one item that only preview mode offers.
const std::vector<TModeItem> &EditModeItems();
// An item's visibility in a mode.
bool VisibleInMode(TModeRule rule, bool editMode);

// The class of the control the page host starts editing.
enum class TEditedKind { Picture, Table, FloatingFrame, TextBox, EmbeddedTextBox, FormButton, OtherObject, Other };
// Toolbars enabled while a control is edited (the others disabled).
enum TEditToolbar : unsigned {
    tbImage = 1,
    tbTable = 2,
    tbFloating = 4,
    tbInsert = 8,
    tbFormat = 16,
    tbParagraph = 32,
};
// The five object menus, at most one shown.
enum class TObjectMenu { None, Image, Button, Table, Floating, Object };
// Which controls are brought up to date once the toolbars follow the control.
enum class TRefresh { Image, Text, Floating, Object };
struct TEditStart {
    unsigned toolbars = 0;
    bool rulerControls = false; // the ruler is always visible; its markers only for text
    bool textItems = false;     // the Insert menu and the text-only Format items
    TObjectMenu menu = TObjectMenu::None;
    TRefresh refresh = TRefresh::Object;
    bool operator==(const TEditStart &) const = default;
};
TEditStart EditStartFor(TEditedKind kind);

// ---- keys the window takes before the focused control ------------------------------------------------------------

enum class TKeyCommand { None, Copy, Paste, Cut, Undo, FocusHost };
enum class TKey { Other, C, V, X, Z, PageUp, PageDown, Up, Down };
// Ctrl with C, V, X or Z, when Ctrl is the only modifier, and the page-moving keys for a read-only page host.
TKeyCommand KeyCommandFor(TKey key, bool ctrl, bool otherModifiers, bool hostReadOnly);

// ---- search again ------------------------------------------------------------------------------------------------

// The search window as "search again" sees it.
class TSearchAgainPort {
public:
    virtual ~TSearchAgainPort() = default;
    virtual bool DialogOpen() const = 0;
    virtual bool OnReplacePage() const = 0;
    virtual bool StaysOnTop() const = 0;
    // Opens the window on its word page (made when missing).
    virtual void OpenOnWordPage() = 0;
    virtual void SearchAgainInPage() = 0;
    virtual void ReplaceAgain() = 0;
    virtual void ContinueInDocument() = 0;
    // Brings the main window back from maximised, so the window left beside it can be seen.
    virtual void RestoreMainWindow() = 0;
};
// F3: again in the page, or replace again in an editable page.
void SearchAgainInPage(TSearchAgainPort &dialog, bool hostReadOnly);
// F4: on through the document; from the replace page only in preview mode, which turns it to the word page.
void SearchAgainInDocument(TSearchAgainPort &dialog, bool editMode);

} // namespace writerapp
