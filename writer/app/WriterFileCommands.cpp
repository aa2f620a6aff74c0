/*
 * Opens, saves, exports and prints the window's document, and keeps its name, caption and recent
 * files in step. Most commands run inside window_.Command; opening ends in OpenDocument,
 * NewBlankDocument or an import, and saving goes through SaveDocumentAs, which picks the native,
 * text or export route. The methods share the document name, the caret path kept across a save,
 * and savedOK_, which tells SaveNow and nested saves whether a complete native save took place. A
 * Cancel to the save question throws ESilentAbort, so the code after the question is skipped.
 * LoadRecentFiles has to run before files are opened, or their names are not remembered.
 */
#include "writer/app/WriterFileCommands.h"

#include "convert/uVekexp.h"
#include "document/VekHeader.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/PageSetup.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/RecentDocs.h"
#include "foundation/u3LowResources.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "foundation/uOxLangs.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "print/uVekpageP.h"
#include "write/VeksetEditor.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/HelpCommandRules.h"
#include "writer/app/ObjectCommandRules.h"
#include "writer/app/WindowConverters.h"
#include "writer/app/WriterCommandHandlers.h"
#include "writer/dialogs/choosers/ChooserDialogs.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/parts/DialogFactory.h"
#include "writer/dialogs/print/PrintDialogView.h"
#include "writer/dialogs/print/PrintDialogs.h"
#include "writer/shared/RecentFilesMenu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using namespace writerapp;

namespace {

// Pairs of a label and its patterns, each ended by a bar. The order of the pairs counts: the
// position of the chosen one, from 1, goes to SaveDocumentAs as the save type.
constexpr const char *SaveFilter =
    "Save Quillmere ebook (*.vek)|*.vek|Save in other formats|*.htm;*.rtf;*.txt;*.asc;*.c;*.pas;*.doc|";
// The HTML export names its pages ".html" as well as ".htm": both open (and find their hypertext).
constexpr const char *OpenFilter =
    "Load Quillmere ebook (*.vek)|*.vek|Import other formats|*.htm;*.html;*.rtf;*.txt;*.asc;*.c;"
    "*.pas;*.doc;*.wri;*.mcw;*.wpd;*.wps;|";
constexpr const char *FailSaveText = "Unknown error. File saved as ";
constexpr const char *FailSaveTail = ". Please exit from the program! You might have to reboot.";
// Gives the extension with its dot and in lower case, so "Book.VEK" gives ".vek" and a name
// without an extension gives an empty string. Lists compared with it must be written the same way.
std::string lowerExt(const std::string &path)
{
    return plat::lowerAscii(fs::path(path).extension().string());
}

bool oneOf(const std::string &ext, std::initializer_list<const char *> list)
{
    for (const char *e : list)
        if (ext == e)
            return true;
    return false;
}

std::string writerProgramFolder()
{
    return plat::programFolder(Identity().program);
}

// The Qt save dialog: the filter's items as name filters, the chosen one's index reported.
class QtSaveDialog : public TSaveDialogPort {
public:
    explicit QtSaveDialog(QWidget *parent) : parent_(parent) {}
    std::optional<TSaveChoice> Save(const plat::FileRequest &request) override
    {
        QStringList filters;
        // The filter arrives in cp1252 and Qt needs Unicode. The closing bar leaves an empty last
        // part: "A|*.x|B|*.y;*.z|" splits into five parts, and the loop below stops after two
        // pairs, giving "A (*.x)" and "B (*.y *.z)".
        const QStringList parts = QString::fromStdString(plat::cp1252ToUtf8(request.filter)).split('|');
        for (int i = 0; i + 1 < parts.size(); i += 2)
            filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
        QFileDialog dialog(parent_, QString::fromStdString(request.title));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The commands ask about replacing a file themselves, after the name has been made safe.
        // With Qt's own question on, the user would be asked twice, perhaps about two different
        // names.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
        // No folder of its own (a new book): the home folder, not the file dialog's list of drives.
        dialog.setDirectory(request.initialDir.empty() ? QDir::homePath() : QString::fromStdString(request.initialDir));
        dialog.selectFile(QString::fromStdString(request.fileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // The index counts from 1, as the save type does. A filter that is not in the list is
        // found at -1 and so reported as 0.
        return TSaveChoice{dialog.selectedFiles().front().toStdString(),
                           static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
    }

private:
    QWidget *parent_;
};

} // namespace

std::unique_ptr<TSaveDialogPort> MakeQtSaveDialog(QWidget *parent)
{
    return std::make_unique<QtSaveDialog>(parent);
}

TWriterFileCommands::TWriterFileCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts,
                                         TFileWindow &fileWindow)
    : window_(window), frame_(frame), parts_(parts), fileWindow_(fileWindow)
{
    txt_.LinkedVekset = &window.Document();
    // The reminder stays quiet in help mode and while the window is not ready, for instance while
    // a dialog picks a reference. The functions hold the window by reference, so it must outlive
    // this object.
    reminder_.CanRemind = [&window] { return !window.HelpMode() && window.Ready(); };
    reminder_.IsModified = [&window] { return window.IsModified(); };
    // The reminder saves by way of the menu command, so a document that needs a name gets the Save
    // as dialog here too.
    reminder_.Save = [this] { FileSave(); };
    SaveDialog = MakeQtSaveDialog(&frame.Widget());
    SetDocumentTitle(Untitled);

    Items.New = frame.Item("file.new-ebook", PM_CALLS(FileNew));
    Items.Open = frame.Item("file.open-ebook", PM_CALLS(FileOpen));
    Items.Save = frame.Item("file.save-ebook", PM_CALLS(FileSave));
    // The main tool bar's buttons for them keep their hints of old.
    Items.New->setToolTip("New hypertext");
    Items.Save->setToolTip("Save all");
    Items.SaveAs = frame.Item("file.save-as", PM_CALLS(FileSaveAs));
    Items.SaveTemplate = frame.Item("file.save-as-template", PM_CALLS(SaveAsTemplate));
    Items.Print = frame.Item("file.print", PM_CALLS(FilePrint));
    Items.PrintAll = frame.Item("file.print-all", PM_CALLS(PrintAll));
    Items.PrintPage = frame.Item("file.print-current-page", PM_CALLS(PrintCurrentPage));
    Items.PageOrder = frame.Item("file.predefined-page-order-toc", PM_CALLS(PageOrder));
    Items.PrinterSetup = frame.Item("file.printer-setup", PM_CALLS(PrinterSetup));
    Items.Margins = frame.Item("file.margins-setup", PM_CALLS(MarginsSetup));
    Items.Exit = frame.Item("file.exit", PM_CALLS(FileExit));
    // Starts hidden, because the recent list stays empty until LoadRecentFiles fills it.
    Items.RecentSeparator = frame.CommandMenus().Menu("&File")->addSeparator();
    Items.RecentSeparator->setVisible(false);
}

TWriterFileCommands::~TWriterFileCommands() = default;

void TWriterFileCommands::LoadRecentFiles()
{
    recent_.Load();
    // From here on AddRecentFile accepts names, and StoreForNextRun may write the list.
    recentActive_ = true;
    rebuildRecentMenu();
}

void TWriterFileCommands::StoreForNextRun()
{
    // A last file that no longer exists is not written, so the option keeps its earlier value.
    if (IsExistingFile(lastFileName_))
        WriteOption("LastFile", lastFileName_);
    // A run that did not load the list must not save it, or the stored list would be replaced by
    // an empty one.
    if (recentActive_)
        recent_.Save();
}

// ---- opening -----------------------------------------------------------------------------------------------------

void TWriterFileCommands::SetDocumentTitle(const std::string &name)
{
    std::string caption;
    // Help mode ignores the name passed in and leaves documentName_ as it was; the caption comes
    // from the title in the document's header, which is cp1252.
    if (window_.HelpMode()) {
        caption = plat::cp1252ToUtf8(window_.Document().Header().title()) + " - (" + Identity().title + ") - " +
                  WebAddress + " - ";
    } else {
        // Saving, exporting and the file dialogs read this name later. Setting it together with
        // the caption keeps the file being worked on and the one shown to the user the same.
        documentName_ = name;
        caption = DocumentCaption(name, isExampleDocument(name), Identity().title);
    }
    frame_.Widget().setWindowTitle(QString::fromStdString(caption));
}

// True means that the caller may replace or close the document. A document without changes, and
// any document in help mode, passes without a question.
bool TWriterFileCommands::AskSaveChanges()
{
    if (window_.HelpMode() || !window_.IsModified())
        return true;
    // Asked to end from outside (a logout, a shutdown): nobody is there to answer, and the document's own file is
    // not replaced by changes nobody chose to save. They go to an emergency copy, and the caller goes on.
    if (plat::EndAskedFromOutside()) {
        saveEndingCopy();
        return true;
    }
    // No goes on and drops the changes. Yes goes on only after a complete native save, so a
    // cancelled Save as or a text export gives false. Cancel throws, so callers need no branch of
    // their own for it.
    switch (AskYesNoCancel(Utf8Text{SaveQuestion(documentName_)})) {
    case plat::IdNo: return true;
    case plat::IdYes: return SaveNow();
    default: throw ESilentAbort();
    }
}

// Runs without any dialog, as no one may be there to answer one: the folder is chosen here and the
// outcome goes to standard error.
void TWriterFileCommands::saveEndingCopy()
{
    // Copied now because AdoptFileName changes documentName_ further down, while the message has
    // to name the document as it was before.
    const std::string name = documentName_;
    std::error_code ec;
    std::string folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    // The home folder steps in when the system names no documents folder or the named one does not
    // exist.
    if (folder.empty() || !fs::is_directory(folder, ec))
        folder = QDir::homePath().toStdString();
    // A name is free when neither the copy nor its password store is there; the save itself then takes the name
    // only if it is still free, so no file is replaced, even one made in between.
    const auto taken = [](const std::string &path) {
        // The link itself is examined, not its target, so a link that points nowhere counts as
        // taken. A path whose state cannot be read has a type other than not_found and counts as
        // taken too.
        std::error_code ec;
        return fs::symlink_status(path, ec).type() != fs::file_type::not_found ||
               fs::symlink_status(fs::path(path).replace_extension(".vpx"), ec).type() != fs::file_type::not_found;
    };
    // The callback keeps a name taken in the meantime apart from a failed write. A standard
    // exception thrown by the save becomes a failure, so it does not escape while the program is
    // ending.
    const EndingCopy made = WriteEndingCopy(name, folder, taken, [this](const std::string &copy) {
        try {
            switch (TVeksetEditor(window_.Document()).SaveAsNewFile(copy, 2, window_.EditorHost()->Broken)) {
            case TVeksetEditor::NewFile::Saved: return CopyWrite::Written;
            case TVeksetEditor::NewFile::NameTaken: return CopyWrite::NameTaken;
            case TVeksetEditor::NewFile::Failed: break;
            }
        } catch (const std::exception &) {
        }
        return CopyWrite::Failed;
    });
    const std::string &copy = made.name;
    const bool written = made.outcome == CopyWrite::Written;
    // The copy is the document's name from now on, as after any emergency save: the next start opens it.
    if (written)
        AdoptFileName(copy, true);
    std::string said = Identity().program + ": ";
    if (written) {
        said += "the unsaved changes of " + name + " were saved to " + copy;
    } else {
        said += "the unsaved changes of " + name + " could not be saved to " + copy;
        // The document's messages are cp1252, while the rest of the text is UTF-8.
        for (const std::string &error : window_.Document().ErrorList())
            said += "\n  " + plat::cp1252ToUtf8(error);
    }
    std::cerr << said << std::endl;
}

// Replaces the document without asking about unsaved changes; callers settle that first. With
// asNew the content is loaded but the file's name is not kept, so the document is untitled.
void TWriterFileCommands::OpenDocument(const std::string &fileName, bool asNew)
{
    window_.Command([&] {
        // The page host is cleared before New empties the document, so it does not go on showing
        // pages of the old one.
        window_.EditorHost()->Clear();
        fileWindow_.Settle();
        window_.Document().New();
        window_.EditorHost()->SetPreviewMode(false);
        window_.Document().SetVekFileName(fileName);
        // The character set belongs to the loaded document, so this switch can be set only after
        // the load.
        Switches().KeepHighChars = !window_.Document().GetCharSet().empty();
        // A failed load shows in the name: the document then does not hold the one it was given.
        // The file leaves the recent list, and the caption becomes untitled if no name is left.
        if (window_.Document().VekFileName() != fileName) {
            RemoveRecentFile(fileName);
            if (window_.Document().VekFileName().empty())
                SetDocumentTitle(Untitled);
        } else if (asNew) {
            // The file served as a pattern, so it enters neither the program's recent list nor the
            // system's.
            window_.Document().MarkUntitled();
            SetDocumentTitle(Untitled);
        } else {
            SetDocumentTitle(fileName);
            AddRecentFile(fileName);
            AddToRecentDocs(fileName);
        }
        // The cover is first shown read-only. SetEditMode below then decides from the edit
        // password, which can be read only once the document is loaded.
        window_.EditorHost()->SetReadOnly(true);
        window_.EditorHost()->Navigator.ShowCoverPage();
        parts_.Editing().ClearRecentPages();
        parts_.Editing().FillRecentPages();
        parts_.Editing().RefillStyleCombo();
        // Editing starts at once only for a document without an edit password and outside help
        // mode. The next line records the mode the window really took.
        window_.SetEditMode(!HasEditPassword(TVeksetEditor(window_.Document()).EditPassword()) && !window_.HelpMode());
        fileWindow_.SetEditModeUsed(window_.EditMode());
        // Showing pages may commit them, which marks the document; it opens unmodified all the same.
        window_.SetModified(false);
    });
}

void TWriterFileCommands::NewBlankDocument()
{
    window_.Command([&] {
        SetDocumentTitle(Untitled);
        window_.EditorHost()->Clear();
        fileWindow_.Settle();
        window_.Document().New();
        window_.EditorHost()->SetPreviewMode(false);
        parts_.Editing().ClearRecentPages();
        parts_.Editing().RefillStyleCombo();
        // Help mode ends here with the cover shown and editing off; the steps below are for a book
        // that can be edited.
        if (window_.HelpMode()) {
            window_.EditorHost()->Navigator.ShowCoverPage();
            window_.SetEditMode(false);
            return;
        }
        // The empty book has no cover yet, and a page host in preview makes no page: edit mode comes first, from
        // preview too, and the cover is then made and shown.
        window_.SetEditMode(true);
        window_.EditorHost()->Navigator.ShowCoverPage();
        // Cleared after the cover is made, so closing an untouched new book raises no save
        // question.
        window_.SetModified(false);
    });
}

// The extension alone decides what happens to the file. Callers that have already asked about
// unsaved changes pass false for askFirst, which spares the user a second question.
void TWriterFileCommands::OpenFileByType(const std::string &fileName, bool askFirst)
{
    window_.Command([&] {
        const std::string ext = lowerExt(fileName);
        if (ext == ".vek") {
            if (askFirst && !AskSaveChanges())
                return;
            OpenDocument(fileName, false);
        } else if (oneOf(ext, {".gif", ".jpg", ".wmf", ".jpeg", ".bmp"})) {
            // pictures are inserted through the picture dialog, not opened
        } else if (oneOf(ext, {".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri"})) {
            // The question comes before anything is cleared, so a refusal leaves the old document
            // whole.
            if (askFirst && !AskSaveChanges())
                return;
            window_.EditorHost()->Clear();
            window_.Document().New();
            SetDocumentTitle(fileName);
            AddRecentFile(fileName);
            // The import goes to the page on screen: without one the pages it made were never shown.
            window_.EditorHost()->Navigator.ShowCoverPage();
            // Cleared before the import and not after it, so that changes the import marks stay
            // marked and will be offered for saving.
            window_.SetModified(false);
            window_.SetEditMode(true);
            RunImport(window_, parts_, {TImportRequest::AtOnce, {fileName}});
            fileWindow_.SetEditModeUsed(true);
        } else if (ext == ".htm" || ext == ".html") {
            openHtml(fileName, askFirst);
        } else {
            // Other types go to the system's own program for them; the open document stays as it
            // is, and no save question is needed.
            plat::ShellOpen(fileName);
        }
    });
}

void TWriterFileCommands::openHtml(const std::string &fileName, bool askFirst)
{
    // A page this program exported names its hypertext (beside the page when the name has no folder).
    int page = -1;
    std::string source;
    TVektoHtml().ReadPageMarker(fileName, page, source);
    // A page number means something only together with its hypertext, so without one it is
    // dropped. A relative source is taken from the page's folder: "site/p3.htm" naming "book.vek"
    // gives "site/book.vek".
    if (source.empty())
        page = -1;
    else if (fs::path(source).is_relative())
        source = (fs::path(fileName).parent_path() / source).string();
    const std::optional<TOpenHtmlAnswer> chosen = OpenDialog<OpenHtmlChoiceDialog>(window_.Dialogs(), source);
    if (!chosen)
        return;
    // The dialog's answer replaces the source read from the page, so the test for an existing file
    // has to wait until now.
    source = chosen->Source;
    std::error_code ec;
    const bool found = !source.empty() && fs::is_regular_file(source, ec);
    // Without its hypertext a page is imported: as a site (native edit or copy), as a new book's first page, or
    // into this one.
    int choice = chosen->Choice;
    // Each choice that needs the hypertext falls back to the nearest one that does not. Choice 5,
    // for example, becomes 1: there is still a new book, but its first page is imported instead of
    // copied.
    if (!found && (choice == 3 || choice == 4))
        choice = 2;
    else if (!found && choice == 5)
        choice = 1;
    else if (!found && choice == 6)
        choice = 0;
    // Gives false when the wish to save did not end in a complete save, and the current document
    // then stays. A Cancel leaves through the exception.
    const auto replaced = [&] {
        if (askFirst && !AskSaveChanges())
            return false;
        NewBlankDocument();
        return true;
    };
    const auto import = [&] { RunImport(window_, parts_, {TImportRequest::AtOnce, {fileName}}); };
    switch (choice) {
    case 0: import(); return;
    case 1:
        if (!replaced())
            return;
        import();
        break;
    case 2:
        if (!replaced())
            return;
        // When the site import reports failure, the cover is shown, so the window does not stay
        // without a page.
        if (!RunImport(window_, parts_, {TImportRequest::Site, {fileName}}))
            window_.EditorHost()->Navigator.ShowCoverPage();
        break;
    case 3:
        OpenFileByType(source, false);
        // The page number is valid in this hypertext alone, so the jump is made only when the
        // document's name proves that the load worked.
        if (page >= 0 && window_.Document().VekFileName() == source)
            window_.EditorHost()->SetMainPageNumber(page);
        // The hypertext is as it was saved, in the mode its edit password allows: nothing to mark.
        return;
    case 4: {
        // The new book is chosen before the save question is asked, so backing out of the choice
        // raises no question and changes nothing.
        const std::optional<std::string> path = ChooseNewHypertext(window_, parts_, source);
        if (!path || (askFirst && !AskSaveChanges()))
            return;
        // An empty path stands for a blank book; any other file is opened for its content, without
        // its name.
        path->empty() ? NewBlankDocument() : OpenDocument(*path, true);
        break;
    }
    case 5:
        if (!replaced())
            return;
        window_.EditorHost()->Navigator.ShowCoverPage();
        PastePageFrom(window_.Dialogs(), source, page);
        break;
    default: PastePageFrom(window_.Dialogs(), source, page); return;
    }
    // Reached by the choices that made a new book: 1, 2, 4 and 5. Its content is in no hypertext
    // file of its own yet, so it is marked, and closing it offers to save.
    window_.SetModified(true);
    window_.SetEditMode(true);
}

void TWriterFileCommands::OpenLastOrNew()
{
    window_.Document().New();
    const std::string last = ReadOption("LastFile");
    // Only the value "1" asks for a blank start; an option not set, or set to anything else, opens
    // the last file. No save question is needed, as the document has just been emptied.
    if (IsExistingFile(last) && ReadOption("AtStartBlank") != "1")
        OpenFileByType(last, false);
    else
        NewBlankDocument();
}

void TWriterFileCommands::AddRecentFile(const std::string &fileName)
{
    if (!recentActive_)
        return;
    // The last file is noted before the test for examples: an example is opened again at the next
    // start, although the recent menu does not list it.
    lastFileName_ = fileName;
    if (isExampleDocument(fileName))
        return;
    recent_.Add(fileName);
    rebuildRecentMenu();
}

void TWriterFileCommands::RemoveRecentFile(const std::string &fileName)
{
    if (recent_.Remove(fileName))
        rebuildRecentMenu();
}

void TWriterFileCommands::rebuildRecentMenu()
{
    RebuildRecentMenu(frame_.CommandMenus().Menu("&File"), Items.RecentSeparator, recentActions_, recent_.Items(),
                      &frame_.Widget(), [this](const std::string &path) { OpenRecent(path); });
}

void TWriterFileCommands::EditorDropFile(const std::vector<std::string> &files)
{
    if (files.empty())
        return;
    window_.Command([&] {
        // The first file decides what the drop means. A hypertext replaces the document after the
        // save question, in help mode too, and any further files are ignored. Other known types go
        // to the import as a whole list and are added to the current document, so nothing is
        // asked.
        const std::string &first = files.front();
        const std::string ext = lowerExt(first);
        if (ext == ".vek") {
            if (AskSaveChanges())
                OpenDocument(first, false);
            return;
        }
        if (window_.HelpMode())
            return;
        if (oneOf(ext, {".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri", ".htm", ".html"}))
            RunImport(window_, parts_, {TImportRequest::WithFiles, files});
    });
}

void TWriterFileCommands::FileNew()
{
    window_.Command([this] {
        if (AskSaveChanges())
            NewBlankDocument();
    });
}

void TWriterFileCommands::FileOpen()
{
    window_.Command([this] {
        if (!AskSaveChanges())
            return;
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Open;
        request.filter = OpenFilter;
        // An untitled document has no folder, so the request then names none.
        if (documentName_ != Untitled)
            request.initialDir = fs::path(documentName_).parent_path().string();
        const std::vector<std::string> chosen = plat::prompter().files(request);
        // AskSaveChanges has already run above, hence the false.
        if (!chosen.empty())
            OpenFileByType(chosen.front(), false);
    });
}

void TWriterFileCommands::OpenRecent(const std::string &path)
{
    window_.Command([&] {
        if (AskSaveChanges())
            OpenFileByType(path, false);
    });
}

void TWriterFileCommands::FileExit()
{
    // Closing the widget sends a close event, which the window can still refuse; quitting the
    // application directly would pass that by.
    frame_.Widget().close();
}

// ---- saving ------------------------------------------------------------------------------------------------------

bool TWriterFileCommands::isExampleDocument(const std::string &path) const
{
    // Examples may lie in the program folder or in the resource folder, and a match in either is
    // enough.
    return IsExampleDocument(path, writerProgramFolder()) ||
           IsExampleDocument(path, plat::resourceFolder(Identity().program));
}

std::string TWriterFileCommands::templatesFolder() const
{
    return TemplatesFolder("HypTemplates", writerProgramFolder(), plat::resourceFolder(Identity().program));
}

bool TWriterFileCommands::isTemplateFile(const std::string &path) const
{
    return IsTemplateFile(path, writerProgramFolder(), plat::resourceFolder(Identity().program));
}

// Counts the live objects of kind testoHtml. exportText lets the document take the text file's
// name only when the result is 1.
int TWriterFileCommands::livePageCount() const
{
    int count = 0;
    window_.Document().Objects().ForEachLive([&](const TVekoggetto &o) { count += o.Kind == testoHtml; });
    return count;
}

void TWriterFileCommands::CommitCurrentPage()
{
    const int page = window_.EditorHost()->MainPageNumber();
    // Nothing is committed without a page, without edits, or when the host is broken, since a
    // broken host must keep its views as they are.
    if (page < 0 || window_.EditorHost()->Broken || !window_.EditorHost()->Modified)
        return;
    SaveCaretPath(*window_.EditorHost(), caretPath_);
    // Taking the page off the host is what writes its edits into the document; the second call
    // brings the same page back. The caret would be lost on the way, so its path is saved before
    // and restored after.
    window_.EditorHost()->SetMainPageNumber(-1);
    window_.EditorHost()->SetMainPageNumber(page);
    RestoreCaretPath(*window_.EditorHost(), caretPath_);
}

void TWriterFileCommands::FileSave()
{
    // Disabled until the save is over, so the command cannot be started again while one of its
    // questions is open.
    Items.Save->setEnabled(false);
    window_.Command([this] {
        if (window_.HelpMode())
            return;
        if (SaveNeedsSaveAs(documentName_)) {
            FileSaveAs();
        } else if (window_.EditorHost()->Broken) {
            // With a broken host the document goes to an emergency name and not over its own file,
            // which keeps its last good state. The message then asks the user to leave the
            // program.
            const std::string emergency = EmergencyName(documentName_);
            const bool saved = SaveDocumentAs(emergency, -1, true, false);
            if (saved)
                ShowErrorBox(Utf8Text{FailSaveText + emergency + FailSaveTail});
            else
                ShowErrorBox("Unknown error. The document could not be saved.");
        } else {
            SaveCaretPath(*window_.EditorHost(), caretPath_);
            // The save type is -1 because no filter was chosen, which leaves the file name to
            // decide the format.
            SaveDocumentAs(documentName_, -1, true, false);
            RestoreCaretPath(*window_.EditorHost(), caretPath_);
        }
    });
    Items.Save->setEnabled(true);
}

bool TWriterFileCommands::SaveNow()
{
    // Cleared first, because FileSave can end without reaching SaveDocumentAs, for example when
    // Save as is cancelled. The success of an earlier save would otherwise be taken for this one.
    savedOK_ = false;
    FileSave();
    return savedOK_;
}

void TWriterFileCommands::FileSaveAs()
{
    if (window_.HelpMode())
        return;
    const bool broken = window_.EditorHost()->Broken;
    int page = -1;
    bool saved = false;
    std::string file;
    window_.Command([&] {
        // The page stays drawn behind the file dialog; its edits are committed now.
        if (!broken) {
            // Done before the dialog opens, so SaveDocumentAs below can be told not to commit
            // again. The page number is kept so that the page can be put back afterwards.
            CommitCurrentPage();
            SaveCaretPath(*window_.EditorHost(), caretPath_);
            page = window_.EditorHost()->MainPageNumber();
        }
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.filter = SaveFilter;
        request.defaultExt = "vek";
        if (documentName_ != Untitled)
            request.initialDir = fs::path(documentName_).parent_path().string();
        // From "books/atlas.vek" the dialog gets the folder "books" and the name "atlas", and the
        // default extension supplies the rest.
        request.fileName =
            (documentName_ == Untitled ? fs::path(documentName_) : fs::path(documentName_).stem()).filename().string();
        const std::optional<TSaveChoice> choice = SaveDialog ? SaveDialog->Save(request) : std::nullopt;
        // The destructor runs its steps however the block is left: after a save, a cancelled
        // dialog, a refused overwrite or an exception.
        struct Finally {
            std::function<void()> run;
            ~Finally() { run(); }
        } finally{[&] {
            // The page is put back only if there was one and the host no longer shows it. A
            // closing window or a broken host is left alone.
            if (!broken && !fileWindow_.Closing() && page >= 0 && window_.EditorHost()->MainPageNumber() != page)
                window_.EditorHost()->SetMainPageNumber(page);
            window_.EditorHost()->setEnabled(true);
            if (!broken)
                RestoreCaretPath(*window_.EditorHost(), caretPath_);
        }};
        if (!choice)
            return;
        // The name is made safe first, so the overwrite question names the file that is really written.
        file = safeChosenName(choice->file);
        if (IsExistingFile(file) && AskYesNo(Utf8Text{ReplaceFileQuestion(file)}) != plat::IdYes)
            return;
        // The export prefix follows the new name only once that name is settled; a cancelled or
        // refused choice leaves the old prefix.
        window_.Document().SetExpPrefix(ExportPrefixFor(file));
        saved = SaveDocumentAs(file, choice->filterIndex, false, false);
    });
    // Shown after the command has ended, and only for a complete native save, as SaveDocumentAs
    // gives false for the other formats.
    if (broken && saved)
        ShowErrorBox(Utf8Text{FailSaveText + file + FailSaveTail});
}

std::string TWriterFileCommands::safeChosenName(const std::string &chosen)
{
    std::string file = SafeTargetName(chosen);
    // The user hears about the name only when it had to change, and before the overwrite question
    // that will use the changed name.
    if (file != chosen)
        ShowInfoBox(Utf8Text{"A file name cannot hold control characters: the file is saved as " + file});
    return file;
}

void TWriterFileCommands::SaveAsTemplate()
{
    if (window_.HelpMode())
        return;
    window_.Command([this] {
        std::string folder = templatesFolder();
        std::error_code ec;
        // A missing templates folder is made on first use. A failure stays in the error code, and
        // the dialog opens all the same.
        if (!fs::is_directory(folder, ec))
            fs::create_directories(folder, ec);
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.filter = SaveFilter;
        request.defaultExt = "vek";
        request.initialDir = folder;
        request.fileName =
            documentName_ == Untitled ? std::string("Untitled1.vek") : fs::path(documentName_).filename().string();
        SaveCaretPath(*window_.EditorHost(), caretPath_);
        if (auto choice = SaveDialog ? SaveDialog->Save(request) : std::nullopt) {
            const std::string file = safeChosenName(choice->file);
            if (!IsExistingFile(file) || AskYesNo(Utf8Text{ReplaceFileQuestion(file)}) == plat::IdYes) {
                window_.Document().SetExpPrefix(ExportPrefixFor(file));
                // The last argument spares the user the question about the templates folder; the
                // one about the examples folder can still come. After a native save the template
                // file is the window's current document, since SaveDocumentAs adopts its name.
                SaveDocumentAs(file, choice->filterIndex, true, true);
            }
        }
        RestoreCaretPath(*window_.EditorHost(), caretPath_);
    });
}

// True lets the save go on to this target. At most one question is asked, and the examples folder
// is tested first.
bool TWriterFileCommands::askFolderGuard(const std::string &target, bool asTemplate)
{
    const char *question = nullptr;
    if (isExampleDocument(target))
        question = "Are you sure you want to save this file in the examples directory? Choose No to change file path.";
    else if (!asTemplate && isTemplateFile(target))
        question = "Are you sure you want to save this file as a template? Choose No to change file path.";
    if (!question)
        return true;
    switch (AskYesNoCancel(question)) {
    case plat::IdYes: return true;
    // No starts a whole new Save as from within this save. False then stops the outer save, and
    // savedOK_ holds what the inner one achieved.
    case plat::IdNo: FileSaveAs(); return false;
    default: return false;
    }
}

// Gives true only for a complete native save; a text or other export gives false even when it
// succeeds. Only the text route uses commitFirst, as the native save commits through the page host
// and ExportOther commits by itself.
bool TWriterFileCommands::SaveDocumentAs(const std::string &fileName, int saveType, bool commitFirst, bool asTemplate)
{
    if (window_.HelpMode())
        return false;
    bool native = false;
    window_.Command([&] {
        // Only a complete native save counts as saved: the close question relies on it.
        savedOK_ = false;
        switch (RouteFor(fileName, saveType)) {
        case SaveRoute::Native: {
            const std::string target = SafeTargetName(fileName);
            if (!askFolderGuard(target, asTemplate)) {
                // After a No the nested Save as may have saved under another name, and its success
                // counts as this call's. After a Cancel the flag is still false from above.
                native = savedOK_;
                return;
            }
            // The page host, like every frame set on the document, lets go of its page for the save, which commits
            // the edits into the document, and takes it back after unless the window is closing. A broken host
            // keeps its views as they are.
            const bool written = TVeksetEditor(window_.Document()).SaveToFile(target, 2, window_.EditorHost()->Broken);
            if (written) {
                // The name is adopted and the mark cleared only after a good write. A failed save
                // leaves both, so the document still counts as modified. The reminder then starts
                // its wait afresh.
                AdoptFileName(target, true);
                reminder_.Restart();
                savedOK_ = native = true;
            } else {
                showErrorListOnSaveFailure();
            }
            break;
        }
        case SaveRoute::Text: exportText(fileName, commitFirst); break;
        case SaveRoute::Export: ExportOther(fileName); break;
        }
    });
    return native;
}

void TWriterFileCommands::exportText(const std::string &fileName, bool commitFirst)
{
    if (commitFirst)
        CommitCurrentPage();
    // The target folder is made if needed, and an error in doing so does not throw. A bare file
    // name has no folder, and none is made.
    std::error_code ec;
    const fs::path folder = fs::path(fileName).parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    txt_.LinkedVekset = &window_.Document();
    txt_.ExportPath = folder.string();
    txt_.ExportFileName = fileName;
    const TProtectedExport protectedPage({&txt_});
    // Only the page on screen is written, which is why the edits in it were committed first where
    // the caller asked for that.
    txt_.ExportPage(window_.EditorHost()->MainPageNumber());
    // The text holds one page without its objects: the document takes the name but stays modified, so the close
    // question still offers to save it natively.
    if (livePageCount() == 1)
        AdoptFileName(fileName, false);
}

void TWriterFileCommands::ExportOther(const std::string &fileName)
{
    // Committed before the test below, so that edits still held by the page count as changes.
    CommitCurrentPage();
    if (window_.IsModified()) {
        if (AskYesNo("You must save the file locally first.") != plat::IdYes)
            return;
        FileSave();
        // The mark is the proof of the save: if it is still set, the save was cancelled or failed,
        // or went to another format, and the export is given up.
        if (window_.IsModified())
            return;
    }
    // Without a name the export takes the document's own with another extension, so "atlas.vek"
    // gives "atlas.htm".
    OpenDialog<ExportDialog>(window_.Dialogs(),
                             fileName.empty() ? fs::path(documentName_).replace_extension(".htm").string() : fileName);
}

void TWriterFileCommands::AdoptFileName(const std::string &fileName, bool saved)
{
    SetDocumentTitle(fileName);
    if (saved)
        window_.SetModified(false);
    AddRecentFile(fileName);
}

void TWriterFileCommands::showErrorListOnSaveFailure()
{
    if (window_.HelpMode() || window_.Document().ErrorList().empty())
        return;
    OpenDialog<ErrorListDialog>(window_.Dialogs(),
                                {EnglishMessage("Salvataggio non riuscito!"), window_.Document().ErrorList()});
}

// ---- printing ----------------------------------------------------------------------------------------------------

bool TWriterFileCommands::PrintDisabled()
{
    const std::string password = TVeksetEditor(window_.Document()).EditPassword();
    // The document's permission counts only while it is read-only and has an edit password; a
    // password of "." is treated here like none. The message is shown in this method, so callers
    // need only return.
    if (!window_.EditorHost()->ReadOnly() || password == "." || password.empty())
        return false;
    const bool disabled = window_.Document().Header().printDisabled();
    if (disabled)
        ShowInfoBox("Print disabled!");
    return disabled;
}

void TWriterFileCommands::FilePrint()
{
    if (PrintDisabled())
        return;
    window_.Command([this] {
        if (window_.IsModified())
            CommitCurrentPage();
        // The stored printer settings are loaded before the dialog opens, so it starts from them.
        window_.Shared().PageSetupDialog()->SetIniSettings("PrinterSettings1");
        OpenDialog<PrintDialog>(window_.Dialogs(), 0);
    });
}

// The start the printing commands share: refused on low resources or by the document's permission; the page being
// edited is committed, so what prints is what is shown; a missing printer is reported before anything starts.
void TWriterFileCommands::printCommand(const std::function<void()> &print)
{
    if (CheckLowResources(true) || PrintDisabled())
        return;
    window_.Command([&] {
        if (window_.IsModified())
            CommitCurrentPage();
        window_.Shared().PageSetupDialog()->SetIniSettings("PrinterSettings1");
        // Tested only after the settings are loaded, since they can decide which printer is meant.
        if (window_.Shared().PageSetupDialog()->NoPrinter() || !window_.Shared().PageSetupDialog()->Printer()) {
            ShowErrorBox(kNoPrinterMessage);
            return;
        }
        print();
    });
}

void TWriterFileCommands::PrintAll()
{
    printCommand([this] {
        // The dialog does the printing: every page in the contents order, never shown.
        TFprint dialog(&frame_.Widget());
        // These calls do what a user would do in the dialog: it is set up, all pages are taken,
        // and OK is pressed. They depend on each other, so their order must stay.
        dialog.PrintDialogMode = 0;
        dialog.FormShow();
        dialog.BtutteClick();
        dialog.BOkClick();
    });
}

void TWriterFileCommands::PrintCurrentPage()
{
    printCommand([this] {
        TVektesto *page = window_.EditorHost()->MainPageObject();
        if (!page)
            return;
        TPrintDestination destination(window_.Shared().PageSetupDialog(), documentName_);
        // A destination that is not ready ends the command before anything is printed; Finish
        // belongs after the page and is reached only when printing was begun.
        if (!destination.Ready())
            return;
        TPrintPageOptions options;
        options.Background = true;
        options.TableBackground = false;
        PrintPageOnPrinter(*page, options, window_.Shared().PageSetupDialog());
        destination.Finish();
    });
}

void TWriterFileCommands::PageOrder()
{
    if (window_.HelpMode())
        return;
    window_.Command([this] { OpenDialog<PrintDialog>(window_.Dialogs(), 1); });
}

void TWriterFileCommands::PrinterSetup()
{
    window_.Command([this] {
        window_.Shared().PageSetupDialog()->SetIniSettings("PrinterSettings1");
        // PrinterSetupDialog may be unset, and the settings are then saved as loaded. When it is
        // set, a false result keeps the stored settings as they were.
        if (!window_.EditorHost()->PrinterSetupDialog || window_.EditorHost()->PrinterSetupDialog())
            window_.Shared().PageSetupDialog()->SaveSettings();
    });
}

void TWriterFileCommands::MarginsSetup()
{
    window_.Command([this] {
        // Loaded first, so the margins dialog shows the stored values and SaveSettings writes back
        // to the same group the printing commands read.
        window_.Shared().PageSetupDialog()->SetIniSettings("PrinterSettings1");
        window_.Shared().PageSetupDialog()->Execute();
        window_.Shared().PageSetupDialog()->SaveSettings();
    });
}
