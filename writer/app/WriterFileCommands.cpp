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
#include "writer/app/WindowConverters.h"
#include "writer/app/WriterCommandHandlers.h"
#include "writer/app/WriterDialogHost.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/HelpCommandRules.h"
#include "writer/app/ObjectCommandRules.h"
#include "writer/dialogs/choosers/ChooserDialogs.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/print/PrintDialogView.h"
#include "writer/dialogs/print/PrintDialogs.h"
#include "writer/shared/RecentFilesMenu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QStringList>

#include <filesystem>

namespace fs = std::filesystem;
using namespace writerapp;

namespace {

constexpr const char *SaveFilter =
    "Save Quillmere ebook (*.vek)|*.vek|Save in other formats|*.htm;*.rtf;*.txt;*.asc;*.c;*.pas;*.doc|";
// The HTML export names its pages ".html" as well as ".htm": both open (and find their hypertext).
constexpr const char *OpenFilter =
    "Load Quillmere ebook (*.vek)|*.vek|Import other formats|*.htm;*.html;*.rtf;*.txt;*.asc;*.c;"
    "*.pas;*.doc;*.wri;*.mcw;*.wpd;*.wps;|";
constexpr const char *FailSaveText = "Unknown error. File saved as ";
constexpr const char *FailSaveTail = ". Please exit from the program! You might have to reboot.";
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
        const QStringList parts = QString::fromStdString(plat::cp1252ToUtf8(request.filter)).split('|');
        for (int i = 0; i + 1 < parts.size(); i += 2)
            filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
        QFileDialog dialog(parent_, QString::fromStdString(request.title));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
        // No folder of its own (a new book): the home folder, not the file dialog's list of drives.
        dialog.setDirectory(request.initialDir.empty() ? QDir::homePath() : QString::fromStdString(request.initialDir));
        dialog.selectFile(QString::fromStdString(request.fileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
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

TWriterFileCommands::TWriterFileCommands(TMainForm &form) : form_(form)
{
    txt_.LinkedVekset = &form.Document();
    reminder_.CanRemind = [&form] { return !form.HelpMode() && form.Ready(); };
    reminder_.IsModified = [&form] { return form.IsModified(); };
    reminder_.Save = [this] { FileSave(); };
    SaveDialog = MakeQtSaveDialog(&form);
    SetDocumentTitle(Untitled);

    form.NewAction = form.Item("file.new-ebook", PM_CALLS(FileNew));
    form.OpenAction = form.Item("file.open-ebook", PM_CALLS(FileOpen));
    form.SaveAction = form.Item("file.save-ebook", PM_CALLS(FileSave));
    // The main tool bar's buttons for them keep their hints of old.
    form.NewAction->setToolTip("New hypertext");
    form.SaveAction->setToolTip("Save all");
    form.SaveAsAction = form.Item("file.save-as", PM_CALLS(FileSaveAs));
    form.SaveTemplateAction = form.Item("file.save-as-template", PM_CALLS(SaveAsTemplate));
    form.PrintAction = form.Item("file.print", PM_CALLS(FilePrint));
    form.PrintAllAction = form.Item("file.print-all", PM_CALLS(PrintAll));
    form.PrintPageAction = form.Item("file.print-current-page", PM_CALLS(PrintCurrentPage));
    form.PageOrderAction = form.Item("file.predefined-page-order-toc", PM_CALLS(PageOrder));
    form.PrinterSetupAction = form.Item("file.printer-setup", PM_CALLS(PrinterSetup));
    form.MarginsAction = form.Item("file.margins-setup", PM_CALLS(MarginsSetup));
    form.ExitAction = form.Item("file.exit", PM_CALLS(FileExit));
    form.RecentSeparator = form.FileMenu->addSeparator();
    form.RecentSeparator->setVisible(false);
}

TWriterFileCommands::~TWriterFileCommands() = default;

void TWriterFileCommands::LoadRecentFiles()
{
    recent_.Load();
    recentActive_ = true;
    rebuildRecentMenu();
}

void TWriterFileCommands::StoreForNextRun()
{
    if (IsExistingFile(lastFileName_))
        WriteOption("LastFile", lastFileName_);
    if (recentActive_)
        recent_.Save();
}

// ---- opening -----------------------------------------------------------------------------------------------------

void TWriterFileCommands::SetDocumentTitle(const std::string &name)
{
    std::string caption;
    if (form_.HelpMode()) {
        caption = plat::cp1252ToUtf8(form_.Document().Header().title()) + " - (" + Identity().title + ") - " +
                  WebAddress + " - ";
    } else {
        documentName_ = name;
        caption = DocumentCaption(name, isExampleDocument(name), Identity().title);
    }
    form_.setWindowTitle(QString::fromStdString(caption));
}

bool TWriterFileCommands::AskSaveChanges()
{
    if (form_.HelpMode() || !form_.IsModified())
        return true;
    switch (AskYesNoCancel(Utf8Text{SaveQuestion(documentName_)})) {
    case plat::IdNo: return true;
    case plat::IdYes: return SaveNow();
    default: throw ESilentAbort();
    }
}

void TWriterFileCommands::OpenDocument(const std::string &fileName, bool asNew)
{
    form_.Command([&] {
        form_.EditorHost()->Clear();
        form_.settle();
        form_.Document().New();
        form_.EditorHost()->SetPreviewMode(false);
        form_.Document().SetVekFileName(fileName);
        Switches().KeepHighChars = !form_.Document().GetCharSet().empty();
        if (form_.Document().VekFileName() != fileName) {
            RemoveRecentFile(fileName);
            if (form_.Document().VekFileName().empty())
                SetDocumentTitle(Untitled);
        } else if (asNew) {
            form_.Document().MarkUntitled();
            SetDocumentTitle(Untitled);
        } else {
            SetDocumentTitle(fileName);
            AddRecentFile(fileName);
            AddToRecentDocs(fileName);
        }
        form_.EditorHost()->SetReadOnly(true);
        form_.EditorHost()->Navigator.ShowCoverPage();
        form_.Editing().ClearRecentPages();
        form_.Editing().FillRecentPages();
        form_.Editing().RefillStyleCombo();
        form_.SetEditMode(!HasEditPassword(TVeksetEditor(form_.Document()).EditPassword()) && !form_.HelpMode());
        form_.editModeUsed_ = form_.editMode_;
        // Showing pages may commit them, which marks the document; it opens unmodified all the same.
        form_.SetModified(false);
    });
}

void TWriterFileCommands::NewBlankDocument()
{
    form_.Command([&] {
        SetDocumentTitle(Untitled);
        form_.EditorHost()->Clear();
        form_.settle();
        form_.Document().New();
        form_.EditorHost()->SetPreviewMode(false);
        form_.Editing().ClearRecentPages();
        form_.Editing().RefillStyleCombo();
        if (form_.HelpMode()) {
            form_.EditorHost()->Navigator.ShowCoverPage();
            form_.SetEditMode(false);
            return;
        }
        // The empty book has no cover yet, and a page host in preview makes no page: edit mode comes first, from
        // preview too, and the cover is then made and shown.
        form_.SetEditMode(true);
        form_.EditorHost()->Navigator.ShowCoverPage();
        form_.SetModified(false);
    });
}

void TWriterFileCommands::OpenFileByType(const std::string &fileName, bool askFirst)
{
    form_.Command([&] {
        const std::string ext = lowerExt(fileName);
        if (ext == ".vek") {
            if (askFirst && !AskSaveChanges())
                return;
            OpenDocument(fileName, false);
        } else if (oneOf(ext, {".gif", ".jpg", ".wmf", ".jpeg", ".bmp"})) {
            // pictures are inserted through the picture dialog, not opened
        } else if (oneOf(ext, {".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri"})) {
            if (askFirst && !AskSaveChanges())
                return;
            form_.EditorHost()->Clear();
            form_.Document().New();
            SetDocumentTitle(fileName);
            AddRecentFile(fileName);
            // The import goes to the page on screen: without one the pages it made were never shown.
            form_.EditorHost()->Navigator.ShowCoverPage();
            form_.SetModified(false);
            form_.SetEditMode(true);
            RunImport(form_, {TImportRequest::AtOnce, {fileName}});
            form_.editModeUsed_ = true;
        } else if (ext == ".htm" || ext == ".html") {
            openHtml(fileName, askFirst);
        } else {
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
    if (source.empty())
        page = -1;
    else if (fs::path(source).is_relative())
        source = (fs::path(fileName).parent_path() / source).string();
    const std::optional<TOpenHtmlAnswer> chosen = OpenDialog<OpenHtmlChoiceDialog>(*form_.DialogHost, source);
    if (!chosen)
        return;
    source = chosen->Source;
    std::error_code ec;
    const bool found = !source.empty() && fs::is_regular_file(source, ec);
    // Without its hypertext a page is imported: as a site (native edit or copy), as a new book's first page, or
    // into this one.
    int choice = chosen->Choice;
    if (!found && (choice == 3 || choice == 4))
        choice = 2;
    else if (!found && choice == 5)
        choice = 1;
    else if (!found && choice == 6)
        choice = 0;
    const auto replaced = [&] {
        if (askFirst && !AskSaveChanges())
            return false;
        NewBlankDocument();
        return true;
    };
    const auto import = [&] { RunImport(form_, {TImportRequest::AtOnce, {fileName}}); };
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
        if (!RunImport(form_, {TImportRequest::Site, {fileName}}))
            form_.EditorHost()->Navigator.ShowCoverPage();
        break;
    case 3:
        OpenFileByType(source, false);
        if (page >= 0 && form_.Document().VekFileName() == source)
            form_.EditorHost()->SetMainPageNumber(page);
        // The hypertext is as it was saved, in the mode its edit password allows: nothing to mark.
        return;
    case 4: {
        const std::optional<std::string> path = ChooseNewHypertext(form_, source);
        if (!path || (askFirst && !AskSaveChanges()))
            return;
        path->empty() ? NewBlankDocument() : OpenDocument(*path, true);
        break;
    }
    case 5:
        if (!replaced())
            return;
        form_.EditorHost()->Navigator.ShowCoverPage();
        PastePageFrom(*form_.DialogHost, source, page);
        break;
    default: PastePageFrom(*form_.DialogHost, source, page); return;
    }
    form_.SetModified(true);
    form_.SetEditMode(true);
}

void TWriterFileCommands::OpenLastOrNew()
{
    form_.Document().New();
    const std::string last = ReadOption("LastFile");
    if (IsExistingFile(last) && ReadOption("AtStartBlank") != "1")
        OpenFileByType(last, false);
    else
        NewBlankDocument();
}

void TWriterFileCommands::AddRecentFile(const std::string &fileName)
{
    if (!recentActive_)
        return;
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
    RebuildRecentMenu(form_.FileMenu, form_.RecentSeparator, recentActions_, recent_.Items(), &form_,
                      [this](const std::string &path) { OpenRecent(path); });
}

void TWriterFileCommands::EditorDropFile(const std::vector<std::string> &files)
{
    if (files.empty())
        return;
    form_.Command([&] {
        const std::string &first = files.front();
        const std::string ext = lowerExt(first);
        if (ext == ".vek") {
            if (AskSaveChanges())
                OpenDocument(first, false);
            return;
        }
        if (form_.HelpMode())
            return;
        if (oneOf(ext, {".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri", ".htm", ".html"}))
            RunImport(form_, {TImportRequest::WithFiles, files});
    });
}

void TWriterFileCommands::FileNew()
{
    form_.Command([this] {
        if (AskSaveChanges())
            NewBlankDocument();
    });
}

void TWriterFileCommands::FileOpen()
{
    form_.Command([this] {
        if (!AskSaveChanges())
            return;
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Open;
        request.filter = OpenFilter;
        if (documentName_ != Untitled)
            request.initialDir = fs::path(documentName_).parent_path().string();
        const std::vector<std::string> chosen = plat::prompter().files(request);
        if (!chosen.empty())
            OpenFileByType(chosen.front(), false);
    });
}

void TWriterFileCommands::OpenRecent(const std::string &path)
{
    form_.Command([&] {
        if (AskSaveChanges())
            OpenFileByType(path, false);
    });
}

void TWriterFileCommands::FileExit()
{
    form_.close();
}

// ---- saving ------------------------------------------------------------------------------------------------------

bool TWriterFileCommands::isExampleDocument(const std::string &path) const
{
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

int TWriterFileCommands::livePageCount() const
{
    int count = 0;
    form_.Document().Objects().ForEachLive([&](const TVekoggetto &o) { count += o.Kind == testoHtml; });
    return count;
}

void TWriterFileCommands::CommitCurrentPage()
{
    const int page = form_.EditorHost()->MainPageNumber();
    if (page < 0 || form_.EditorHost()->Broken || !form_.EditorHost()->Modified)
        return;
    SaveCaretPath(*form_.EditorHost(), caretPath_);
    form_.EditorHost()->SetMainPageNumber(-1);
    form_.EditorHost()->SetMainPageNumber(page);
    RestoreCaretPath(*form_.EditorHost(), caretPath_);
}

void TWriterFileCommands::FileSave()
{
    form_.SaveAction->setEnabled(false);
    form_.Command([this] {
        if (form_.HelpMode())
            return;
        if (SaveNeedsSaveAs(documentName_)) {
            FileSaveAs();
        } else if (form_.EditorHost()->Broken) {
            const std::string emergency = EmergencyName(documentName_);
            const bool saved = SaveDocumentAs(emergency, -1, true, false);
            if (saved)
                ShowErrorBox(Utf8Text{FailSaveText + emergency + FailSaveTail});
            else
                ShowErrorBox("Unknown error. The document could not be saved.");
        } else {
            SaveCaretPath(*form_.EditorHost(), caretPath_);
            SaveDocumentAs(documentName_, -1, true, false);
            RestoreCaretPath(*form_.EditorHost(), caretPath_);
        }
    });
    form_.SaveAction->setEnabled(true);
}

bool TWriterFileCommands::SaveNow()
{
    savedOK_ = false;
    FileSave();
    return savedOK_;
}

void TWriterFileCommands::FileSaveAs()
{
    if (form_.HelpMode())
        return;
    const bool broken = form_.EditorHost()->Broken;
    int page = -1;
    bool saved = false;
    std::string file;
    form_.Command([&] {
        // The page stays drawn behind the file dialog; its edits are committed now.
        if (!broken) {
            CommitCurrentPage();
            SaveCaretPath(*form_.EditorHost(), caretPath_);
            page = form_.EditorHost()->MainPageNumber();
        }
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.filter = SaveFilter;
        request.defaultExt = "vek";
        if (documentName_ != Untitled)
            request.initialDir = fs::path(documentName_).parent_path().string();
        request.fileName =
            (documentName_ == Untitled ? fs::path(documentName_) : fs::path(documentName_).stem()).filename().string();
        const std::optional<TSaveChoice> choice = SaveDialog ? SaveDialog->Save(request) : std::nullopt;
        struct Finally {
            std::function<void()> run;
            ~Finally() { run(); }
        } finally{[&] {
            if (!broken && !form_.closing_ && !form_.closeQueryRunning_ && page >= 0 &&
                form_.EditorHost()->MainPageNumber() != page)
                form_.EditorHost()->SetMainPageNumber(page);
            form_.EditorHost()->setEnabled(true);
            if (!broken)
                RestoreCaretPath(*form_.EditorHost(), caretPath_);
        }};
        if (!choice)
            return;
        // The name is made safe first, so the overwrite question names the file that is really written.
        file = safeChosenName(choice->file);
        if (IsExistingFile(file) && AskYesNo(Utf8Text{ReplaceFileQuestion(file)}) != plat::IdYes)
            return;
        form_.Document().SetExpPrefix(ExportPrefixFor(file));
        saved = SaveDocumentAs(file, choice->filterIndex, false, false);
    });
    if (broken && saved)
        ShowErrorBox(Utf8Text{FailSaveText + file + FailSaveTail});
}

std::string TWriterFileCommands::safeChosenName(const std::string &chosen)
{
    std::string file = SafeTargetName(chosen);
    if (file != chosen)
        ShowInfoBox(Utf8Text{"A file name cannot hold control characters: the file is saved as " + file});
    return file;
}

void TWriterFileCommands::SaveAsTemplate()
{
    if (form_.HelpMode())
        return;
    form_.Command([this] {
        std::string folder = templatesFolder();
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            fs::create_directories(folder, ec);
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.filter = SaveFilter;
        request.defaultExt = "vek";
        request.initialDir = folder;
        request.fileName =
            documentName_ == Untitled ? std::string("Untitled1.vek") : fs::path(documentName_).filename().string();
        SaveCaretPath(*form_.EditorHost(), caretPath_);
        if (auto choice = SaveDialog ? SaveDialog->Save(request) : std::nullopt) {
            const std::string file = safeChosenName(choice->file);
            if (!IsExistingFile(file) || AskYesNo(Utf8Text{ReplaceFileQuestion(file)}) == plat::IdYes) {
                form_.Document().SetExpPrefix(ExportPrefixFor(file));
                SaveDocumentAs(file, choice->filterIndex, true, true);
            }
        }
        RestoreCaretPath(*form_.EditorHost(), caretPath_);
    });
}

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
    case plat::IdNo: FileSaveAs(); return false;
    default: return false;
    }
}

bool TWriterFileCommands::SaveDocumentAs(const std::string &fileName, int saveType, bool commitFirst, bool asTemplate)
{
    if (form_.HelpMode())
        return false;
    bool native = false;
    form_.Command([&] {
        // Only a complete native save counts as saved: the close question relies on it.
        savedOK_ = false;
        switch (RouteFor(fileName, saveType)) {
        case SaveRoute::Native: {
            const std::string target = SafeTargetName(fileName);
            if (!askFolderGuard(target, asTemplate)) {
                native = savedOK_;
                return;
            }
            // The page host, like every frame set on the document, lets go of its page for the save, which commits
            // the edits into the document, and takes it back after unless the window is closing. A broken host
            // keeps its views as they are.
            const bool written = TVeksetEditor(form_.Document()).SaveToFile(target, 2, form_.EditorHost()->Broken);
            if (written) {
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
    std::error_code ec;
    const fs::path folder = fs::path(fileName).parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    txt_.LinkedVekset = &form_.Document();
    txt_.ExportPath = folder.string();
    txt_.ExportFileName = fileName;
    const TProtectedExport protectedPage({&txt_});
    txt_.ExportPage(form_.EditorHost()->MainPageNumber());
    // The text holds one page without its objects: the document takes the name but stays modified, so the close
    // question still offers to save it natively.
    if (livePageCount() == 1)
        AdoptFileName(fileName, false);
}

void TWriterFileCommands::ExportOther(const std::string &fileName)
{
    CommitCurrentPage();
    if (form_.IsModified()) {
        if (AskYesNo("You must save the file locally first.") != plat::IdYes)
            return;
        FileSave();
        if (form_.IsModified())
            return;
    }
    OpenDialog<ExportDialog>(*form_.DialogHost,
                             fileName.empty() ? fs::path(documentName_).replace_extension(".htm").string() : fileName);
}

void TWriterFileCommands::AdoptFileName(const std::string &fileName, bool saved)
{
    SetDocumentTitle(fileName);
    if (saved)
        form_.SetModified(false);
    AddRecentFile(fileName);
}

void TWriterFileCommands::showErrorListOnSaveFailure()
{
    if (form_.HelpMode() || form_.Document().ErrorList().empty())
        return;
    OpenDialog<ErrorListDialog>(*form_.DialogHost,
                                {EnglishMessage("Salvataggio non riuscito!"), form_.Document().ErrorList()});
}

// ---- printing ----------------------------------------------------------------------------------------------------

bool TWriterFileCommands::PrintDisabled()
{
    const std::string password = TVeksetEditor(form_.Document()).EditPassword();
    if (!form_.EditorHost()->ReadOnly() || password == "." || password.empty())
        return false;
    const bool disabled = form_.Document().Header().printDisabled();
    if (disabled)
        ShowInfoBox("Print disabled!");
    return disabled;
}

void TWriterFileCommands::FilePrint()
{
    if (PrintDisabled())
        return;
    form_.Command([this] {
        if (form_.IsModified())
            CommitCurrentPage();
        form_.PageSetupDialog()->SetIniSettings("PrinterSettings1");
        OpenDialog<PrintDialog>(*form_.DialogHost, 0);
    });
}

// The start the printing commands share: refused on low resources or by the document's permission; the page being
// edited is committed, so what prints is what is shown; a missing printer is reported before anything starts.
void TWriterFileCommands::printCommand(const std::function<void()> &print)
{
    if (CheckLowResources(true) || PrintDisabled())
        return;
    form_.Command([&] {
        if (form_.IsModified())
            CommitCurrentPage();
        form_.PageSetupDialog()->SetIniSettings("PrinterSettings1");
        if (form_.PageSetupDialog()->NoPrinter() || !form_.PageSetupDialog()->Printer()) {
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
        TFprint dialog(&form_);
        dialog.PrintDialogMode = 0;
        dialog.FormShow();
        dialog.BtutteClick();
        dialog.BOkClick();
    });
}

void TWriterFileCommands::PrintCurrentPage()
{
    printCommand([this] {
        TVektesto *page = form_.EditorHost()->MainPageObject();
        if (!page)
            return;
        const TPrintDestination destination(form_.PageSetupDialog(), documentName_);
        if (!destination.Ready())
            return;
        TPrintPageOptions options;
        options.Background = true;
        options.TableBackground = false;
        PrintPageOnPrinter(*page, options, form_.PageSetupDialog());
    });
}

void TWriterFileCommands::PageOrder()
{
    if (form_.HelpMode())
        return;
    form_.Command([this] { OpenDialog<PrintDialog>(*form_.DialogHost, 1); });
}

void TWriterFileCommands::PrinterSetup()
{
    form_.Command([this] {
        form_.PageSetupDialog()->SetIniSettings("PrinterSettings1");
        if (!form_.EditorHost()->PrinterSetupDialog || form_.EditorHost()->PrinterSetupDialog())
            form_.PageSetupDialog()->SaveSettings();
    });
}

void TWriterFileCommands::MarginsSetup()
{
    form_.Command([this] {
        form_.PageSetupDialog()->SetIniSettings("PrinterSettings1");
        form_.PageSetupDialog()->Execute();
        form_.PageSetupDialog()->SaveSettings();
    });
}
