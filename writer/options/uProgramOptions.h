// The writer's program-wide options as the "Program options" dialog edits them: the editor switches and limits,
// the pointer set, the save reminder, the speller, the file-extension rules and the preview browsers. Widget-free:
// the dialog view (uProgramOptionsView.h) only shows this state and hands the buttons to it.
#pragma once

#include "foundation/SpellEngine.h"
#include "foundation/uScreenCursors.h"
#include "writer/options/uSpellerLanguage.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace writeroptions {

// One option-table entry: how a value of the section "options" is shown and written back.
enum class OptionKind {
    SwitchOffUnlessOne, // checked only when "1"
    SwitchOnUnlessZero, // checked unless "0"
    SwitchOnWhenOneOrMissing,
    Number, // spin edit; a text that is not a number is not written
};
struct OptionField {
    const char *name;
    OptionKind kind;
    int def = 0; // the number shown when missing or not a number
    int min = 0, max = 0;
};
// Every value of the table, in the order OK writes them.
const std::vector<OptionField> &ProgramOptionFields();

// A row of the extension list or of the browser list.
struct TExtData {
    std::string caption; // the extension with its dot, or the browser's menu name
    int behaviour = 0;   // 0 ask, 1 save, 2 run by the registered application, 3 run by appPath
    std::string appPath;
    std::string description;
};

// The pointer sets (TCursorSet, CursorSetFor) are the screen cursor table's.
using ::CursorSetFor;
using ::TCursorSet;

// The main window's side of the dialog.
struct ProgramOptionsHost {
    std::function<int()> formLim;
    std::function<void(int)> setFormLim;
    ProgramSpeller *speller = nullptr; // none: the Spell tab shows only its notice
    // A speller found closed is opened in the default language, which the document's spell-check language takes.
    std::function<void(int lcid)> setDocumentLanguage;
    std::function<bool()> autoSpell;   // the page host's automatic check
    std::function<void(bool)> setAutoSpell;
    PageReadOnlyHooks page;
    // The kept window places were deleted: the main window stops keeping its own.
    std::function<void()> placesReset;
    // Re-applies the options and shows the page again after OK.
    std::function<void()> applied;
};

inline constexpr const char *SpellNotice =
    "Microsoft spell check engine not available or incorrectly installed. See the Web forum for a patch.";
inline constexpr const char *ResetQuestion =
    "You should close the program immediately in order the reset to take effect. Proceed with the reset?";

class TProgramOptions {
public:
    explicit TProgramOptions(ProgramOptionsHost host);

    // Fills the state from the registry and the running program (the dialog's showing).
    void Load();
    // Writes everything back, re-applies and returns 1 (the dialog's result).
    int Ok();

    // The values of the table: switches by name, numbers as their spin text.
    std::map<std::string, bool> switches;
    std::map<std::string, std::string> numbers;
    std::string formLim; // "Windows cache:"
    int cursors = 0;
    bool promemSave = false;
    std::string timeSave;
    bool folderMonitor = true, suppressDrive = true;

    // The speller tab.
    bool spellerShown() const { return host_.speller != nullptr && spellerAvailable_; }
    std::vector<TSpellerLanguageEntry> languages; // sorted by name
    int language = 1033;
    std::map<std::string, bool> orto; // "userDic", "caps", ... "auto", "progr"

    // The two lists and their buttons.
    std::vector<TExtData> extensions, browsers;
    // A new row taken from the detail fields, its caption opened for editing; the row index.
    int AddExtension(const TExtData &details);
    int AddBrowser(const std::string &path);
    // Removes the row; an extension's registry subkey goes at once, so a Cancel keeps the deletion.
    void DeleteExtension(int row);
    void DeleteBrowser(int row);

    // While a row caption is edited the dialog may not close.
    bool editingCaption = false;
    bool CanClose() const { return !editingCaption; }
    // Asks, then deletes the kept window positions; true when they went (the dialog and the main window stop
    // keeping theirs, so that closing does not write them again).
    bool ResetWindowSettings();

private:
    ProgramOptionsHost host_;
    bool spellerAvailable_ = false;
};

} // namespace writeroptions
