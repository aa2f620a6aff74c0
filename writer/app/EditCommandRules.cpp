/*
 * Decides from plain values, a callback or a port, with no widget in sight: whether edit mode may
 * be entered, which captions follow the mode, which toolbars and menu suit an edited control, and
 * which command a key gives. No state is kept between calls, and the one table is constant. The
 * two search-again functions go a step further and act on their decision, through the port they
 * are given.
 */
#include "EditCommandRules.h"

namespace writerapp {

bool HasEditPassword(const std::string &password)
{
    return !password.empty() && password != ".";
}

bool EditModeAllowed(const std::string &password, const TPasswordAsk &ask)
{
    if (!HasEditPassword(password))
        return true;
    // An empty ask counts as a cancelled box; calling it would throw std::bad_function_call.
    const std::optional<std::string> answer = ask ? ask() : std::nullopt;
    return answer && *answer == password;
}

const std::vector<TModeItem> &EditModeItems()
{
    using R = TModeRule;
    // The names are matched as whole strings, ampersand included, so a caption changed in the
    // window must be changed here too. "&Save all" and "Save all" are two entries for that reason.
    static const std::vector<TModeItem> items = {
        // the Hypertext menu and the page toolbar
        {"&Show frames", R::EditOnly},
        {"Page +1", R::EditOnly},
        {"Page -1", R::EditOnly},
        {"ToolbarEdit", R::EditOnlyEnabled},
        // the main menu
        {"Cu&t", R::EditOnly},
        {"&Paste", R::EditOnly},
        {"&Undo", R::EditOnly},
        {"&Save all", R::EditOnly},
        {"Save SFX .exe ebook", R::EditOnly},
        {"Save other formats / e&xport pages...", R::EditOnly},
        {"New ebook importing .doc; .rtf; ...", R::EditOnly},
        {"Pass&word...", R::EditOnly},
        {"Save &as...", R::EditOnly},
        {"Save as template...", R::EditOnly},
        {"&Import pages...", R::EditOnly},
        {"&All pages...", R::EditOnly},
        {"&Delete pages...", R::EditOnly},
        {"Add new page...", R::EditOnly},
        {"Current hypertext &properties...", R::EditOnly},
        {"Search / &Replace...", R::EditOnly},
        {"&Insert", R::EditOnly},
        {"Fo&rmat", R::EditOnly},
        {"&Tools", R::EditOnly},
        {"Paste pa&ge from...", R::EditOnly},
        {"&Go to page", R::EditOnly},
        {"All h&ypertext pages...", R::EditOnly},
        {"&Images - files - link archive and erase...", R::EditOnly},
        {"Predefined page &order - TOC...", R::EditOnly},
        {"Sli&des...", R::EditOnly},
        {"&Keywords...", R::EditOnly},
        {"&Hypertext search...", R::EditOnly},
        {"&Link diagram...", R::EditOnly},
        // the pop-ups (every Cut and Paste of them too, by the captions above)
        {"&Page properties, background...", R::EditOnly},
        {"&Edit frame...", R::EditOnly},
        {"&Choose page in frame...", R::EditOnly},
        {"Save &frameset layout...", R::EditOnly},
        {"&Load frameset layout...", R::EditOnly},
        {"&Image properties...", R::EditOnly},
        {"&Edit...", R::EditOnly},
        {"&Add area / hot spot", R::EditOnly},
        {"&Define link...", R::EditOnly},
        {"D&efine special link...", R::EditOnly},
        {"50%", R::EditOnly},
        {"100%", R::EditOnly},
        {"&Table/cell properties", R::EditOnly},
        {"Select &table", R::EditOnly},
        {"Colu&mns...", R::EditOnly},
        {"&Rows...", R::EditOnly},
        {"&Add...", R::EditOnly},
        {"Pa&ge properties...", R::EditOnly},
        {"&Properties...", R::EditOnly},
        {"&Go to related page...", R::EditOnly},
        // the toolbar buttons
        {"New hypertext", R::EditOnly},
        {"Export", R::EditOnly},
        {"Save all", R::EditOnly},
        {"Save as SFX EXE", R::EditOnly},
        {"Reload pa&ge", R::PreviewOnly},
    };
    return items;
}

bool VisibleInMode(TModeRule rule, bool editMode)
{
    // Both edit rules give the same answer here: true in edit mode, false in preview.
    return rule == TModeRule::PreviewOnly ? !editMode : editMode;
}

TEditStart EditStartFor(TEditedKind kind)
{
    switch (kind) {
    case TEditedKind::Picture: return {tbImage, false, false, TObjectMenu::Image, TRefresh::Image};
    case TEditedKind::Table: return {tbTable, true, true, TObjectMenu::Table, TRefresh::Text};
    case TEditedKind::FloatingFrame: return {tbFloating, false, false, TObjectMenu::Floating, TRefresh::Floating};
    case TEditedKind::TextBox:
        // The bits add up to 8 + 16 + 32 = 56. An embedded box adds tbTable (2) for 58, and gets
        // the table's menu as well.
        return {tbInsert | tbFormat | tbParagraph, true, true, TObjectMenu::None, TRefresh::Text};
    case TEditedKind::EmbeddedTextBox:
        return {tbInsert | tbFormat | tbParagraph | tbTable, true, true, TObjectMenu::Table, TRefresh::Text};
    case TEditedKind::FormButton: return {0, false, false, TObjectMenu::Button, TRefresh::Object};
    case TEditedKind::OtherObject: return {0, false, false, TObjectMenu::Object, TRefresh::Object};
    case TEditedKind::Other: break;
    }
    // Other ends here, with the toolbars off and no object menu.
    return {0, false, false, TObjectMenu::None, TRefresh::Object};
}

TKeyCommand KeyCommandFor(TKey key, bool ctrl, bool otherModifiers, bool hostReadOnly)
{
    if (ctrl && !otherModifiers) {
        switch (key) {
        case TKey::C: return TKeyCommand::Copy;
        case TKey::V: return TKeyCommand::Paste;
        case TKey::X: return TKeyCommand::Cut;
        case TKey::Z: return TKeyCommand::Undo;
        default: break;
        }
    }
    // Reached with Ctrl held too, and the modifiers are not looked at: Ctrl+PageDown on a
    // read-only host gives FocusHost, while Ctrl+Shift+Z gives None.
    const bool moves = key == TKey::PageUp || key == TKey::PageDown || key == TKey::Up || key == TKey::Down;
    return moves && hostReadOnly ? TKeyCommand::FocusHost : TKeyCommand::None;
}

void SearchAgainInPage(TSearchAgainPort &dialog, bool hostReadOnly)
{
    // DialogOpen comes first because the other questions need a dialog to ask. On the replace page
    // of a read-only host nothing happens.
    if (!dialog.DialogOpen())
        dialog.OpenOnWordPage();
    else if (!dialog.OnReplacePage())
        dialog.SearchAgainInPage();
    else if (!hostReadOnly)
        dialog.ReplaceAgain();
}

void SearchAgainInDocument(TSearchAgainPort &dialog, bool editMode)
{
    if (!dialog.DialogOpen())
        dialog.OpenOnWordPage();
    else if (!dialog.OnReplacePage())
        dialog.ContinueInDocument();
    else if (!editMode) {
        // Reached from the replace page in preview. A window that stays on top can be seen over a
        // maximised main window, so just the other sort needs the main window restored. In edit
        // mode the replace page is left as it is.
        dialog.OpenOnWordPage();
        if (!dialog.StaysOnTop())
            dialog.RestoreMainWindow();
    }
}

} // namespace writerapp
