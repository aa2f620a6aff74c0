// The writer's main window as its command objects see it: one interface per need, so that none of them depends on
// the window (u3MainForm.h) that owns them and joins them together. TMainForm implements the window's five, the file
// commands (TWriterFileCommands) the sixth; writer/app/README.md says which object takes which.
#pragma once

#include "platform/CommandTable.h"
#include "writer/dialogs/search/SearchWindowModel.h"
#include "writer/shared/MainWindowServices.h"

#include <QMainWindow>

#include <functional>
#include <string>

class QAction;
class QDialog;
class TDialogHost;
class TEditingUi;
class TFcerca;
class TInsiemeCornici;
class TLinkCommands;
class TMainFormTools;
class TObjectCommands;
class TOxSpellChecker;
class TVekset;
namespace plat {
class CommandMenus;
}

// The document a command works on, the page host that shows it, the modes, and how a command runs.
class TDocumentWindow {
public:
    virtual ~TDocumentWindow() = default;
    virtual TVekset &Document() = 0;
    virtual TInsiemeCornici *EditorHost() const = 0;
    virtual bool HelpMode() const = 0;
    virtual bool EditMode() const = 0;
    virtual void SetEditMode(bool on) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool value) = 0;
    // Cleared while a command or a dialog runs; commands that arrive meanwhile do nothing.
    virtual bool Ready() const = 0;
    virtual void SetReady(bool value) = 0;
    // Runs Body as one command: Ready cleared and restored, the silent abort caught, the command's end applied.
    virtual bool Command(const std::function<void()> &body) = 0;
    // The dialogs the commands open by id, and what the shared windows ask of the window (links, separate windows).
    virtual TDialogHost &Dialogs() = 0;
    virtual TMainFormServices &Shared() = 0;
};

// The window as a widget, and where commands put their items: its menus and bars built from the command table.
class TWindowFrame {
public:
    virtual ~TWindowFrame() = default;
    // The parent of the objects' dialogs, tool bars and docks; its status line.
    virtual QMainWindow &Widget() = 0;
    virtual plat::CommandMenus &CommandMenus() = 0;
    // The item of the table's row Id, Run registered as its handler inside the window's command wrapper.
    virtual QAction *Item(const std::string &id, plat::Handler run,
                          std::function<plat::CommandState()> status = {}) = 0;
    // True while the window itself sets toolbar controls: their change events are no commands then.
    virtual bool &UpdatingControls() = 0;
    // A modal dialog of the window, run as the window runs them (a test acts on the dialog instead).
    virtual int RunDialog(QDialog &dialog) = 0;
};

// What the file commands alone need of the window besides: the pauses that let the page host settle once a
// document is shown, the note that edit mode was used on the document, and whether the window is closing.
class TFileWindow {
public:
    virtual ~TFileWindow() = default;
    virtual void Settle() = 0;
    virtual void SetEditModeUsed(bool used) = 0;
    // True while the window closes or asks whether it may: a page the host showed is not shown again then.
    virtual bool Closing() const = 0;
};

// The file commands as the other commands hand work on to them.
class TDocumentFiles {
public:
    virtual ~TDocumentFiles() = default;
    virtual const std::string &DocumentName() const = 0;
    // True when the last save wrote the document natively and completely.
    virtual bool SavedOK() const = 0;
    virtual bool AskSaveChanges() = 0;
    virtual void NewBlankDocument() = 0;
    virtual void OpenDocument(const std::string &fileName, bool asNew) = 0;
    virtual void OpenFileByType(const std::string &fileName, bool askFirst) = 0;
    virtual void FileSave() = 0;
    virtual void FileSaveAs() = 0;
    virtual void ExportOther(const std::string &fileName) = 0;
};

// The window's other command objects and its search window, which a command hands work on to. The link commands
// and the tools come after the objects made before them: null until then.
class TWindowParts {
public:
    virtual ~TWindowParts() = default;
    virtual TEditingUi &Editing() = 0;
    virtual TLinkCommands *LinkPart() = 0;
    virtual TObjectCommands *ObjectPart() = 0;
    virtual TMainFormTools *ToolPart() = 0;
    virtual TDocumentFiles &FileCommands() = 0;
    virtual TFcerca *SearchDialog() const = 0;
    virtual void ShowSearchDialog(TFcercaModel::Tab tab, bool onTop) = 0;
};

// What the window keeps of the program's options: the speller, the tool-window limit, the custom components and
// the word processor the converters use.
class TProgramSettings {
public:
    virtual ~TProgramSettings() = default;
    virtual TOxSpellChecker *SpellChecker() const = 0;
    virtual int FormLim() const = 0;
    // The program options read again and applied.
    virtual void LoadProgramOptions() = 0;
    virtual TVekset &VeksetLib() = 0;
    // True when a word processor can convert for the import and export dialogs (detected once per run).
    virtual bool DetectWordAutomation() = 0;
};
