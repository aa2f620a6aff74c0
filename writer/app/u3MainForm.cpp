#include "u3MainForm.h"
#include "WriterCommands.h"
#include "u3MainFormTools.h"
#include "uConvertCommands.h"
#include "uDialogJoin.h"
#include "uHelpCommands.h"
#include "uOptionsCommands.h"

#include "foundation/Langs.h"
#include "foundation/OxSpellers.h"

#include "convert/uVekconvWrite.h"
#include "convert/uVekexp.h"
#include "document/VekHeader.h"
#include "document/VekRecords.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "foundation/PageSetup.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/RecentDocs.h"
#include "foundation/ThemeIcons.h"
#include "foundation/u3LowResources.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "foundation/uOxLangs.h"
#include "foundation/uScreenCursors.h"
#include "frames/uVekCorniceEdit.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyImageEdit.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyTableEdit.h"
#include "objects/uMyyVisual.h"
#include "objects/uMyyVisualEdit.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/CommandMenus.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "print/uVekpageP.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"
#include "writer/app/uContentsTree.h"
#include "writer/app/uEditingUi.h"
#include "writer/app/uLinkCommandsUi.h"
#include "writer/app/uObjectCommandsUi.h"
#include "writer/app/uObjectPopupsUi.h"
#include "writer/app/uPluginMenusUi.h"
#include "writer/dialogs/u3cercaFView.h"
#include "writer/dialogs/u3printFView.h"
#include "writer/dialogs/uReplaceInBox.h"
#include "writer/shared/uAppActivation.h"
#include "writer/shared/uFFiles.h"
#include "writer/shared/uLinkControls.h"
#include "writer/shared/uRecentMenu.h"
#include "writer/shared/uSeparato.h"
#include "writer/shared/uSeparatoModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <filesystem>

namespace fs = std::filesystem;
using namespace writerapp;

namespace {

constexpr const char *SaveFilter =
    "Save Quillmere ebook (*.vek)|*.vek|Save in other formats|*.htm;*.rtf;*.txt;*.asc;*.c;*.pas;*.doc|";
constexpr const char *OpenFilter =
    "Load Quillmere ebook (*.vek)|*.vek|Import other formats|*.htm;*.rtf;*.txt;*.asc;*.c;"
    "*.pas;*.doc;*.wri;*.mcw;*.wpd;*.wps;|";
constexpr const char *FailSaveText = "Unknown error. File saved as ";
constexpr const char *FailSaveTail = ". Please exit from the program! You might have to reboot.";
constexpr const char *ToolbarKey = "\\SOFTWARE\\Corvane\\Quillmere_E\\toolbar";
constexpr const char *ToolbarLayoutValue = "Layout";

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

bool fileExists(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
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
        dialog.setDirectory(QString::fromStdString(request.initialDir));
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

// ---- creation ---------------------------------------------------------------------------------------------------

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), vekset_(std::make_unique<TVekset>()), library_(std::make_unique<TVekset>())
{
    library_->MaxCacheImg = 20;
    library_->SetUndoDeep(0);
    setWindowTitle(QString::fromStdString(Identity().title));
    Switches().QuestionCaption = "Quillmere";
    plat::services().Part<MainFormPart>().Main = this;

    printer_ = std::make_unique<QPrinter>();
    pageSetup_ = std::make_unique<TPageSetupDialog>(printer_.get());
    pageSetup_->RegString = "\\Software\\Corvane\\printerProfiles";

    editor_ = new TInsiemeCornici(this);
    editor_->SetLinkedVekset(vekset_.get());
    editor_->PageSetupDialog = pageSetup_.get();
    // Printer setup is the desktop's print dialog: a printer queue or a PDF file.
    editor_->PrinterSetupDialog = [this] {
        return pageSetup_->ExecutePrinterSetup(this, [this](QDialog &dialog) { return runModal(dialog); });
    };
    editor_->SetHintMoveToCreate("Move this for creating frames");
    // The window follows every link itself: the page host does not jump, and its sound and video objects play.
    editor_->SetAutoJump(false);
    editor_->OnDoLink = [this](QObject *sender, TVekoggetto *link) { EditorDoLink(editor_, sender, link); };
    editor_->OnDropFile = [this](const std::vector<std::string> &files, QObject *) { EditorDropFile(files); };
    editor_->OnPageChanged = [this](QObject *) { EditorPageChanged(); };
    setCentralWidget(editor_);
    setAcceptDrops(true);
    joinLinkFollower();

    txt_.LinkedVekset = vekset_.get();

    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    buildMenus();
    buildHistoryBar();
    replace_ = std::make_unique<TReplaceInBox>(editor_);

    formLim_ = FormLimFrom(ReadOption("FormLim"));
    if (ReadOption("NotSaveTool") == "0")
        loadToolbarLayout();
    std::error_code ec;
    fs::create_directories(programFolder() + "FrameTemplates", ec);

    appshared::WatchApplicationState(*this, *this);
    reminder_.CanRemind = [this] { return !helpMode_ && ready_; };
    reminder_.IsModified = [this] { return IsModified(); };
    reminder_.Save = [this] { FileSave(); };
    SaveDialog = MakeQtSaveDialog(this);
    // The action asked for at start runs once the window has been shown and has settled.
    nextActionTimer_ = new plat::Timer(this);
    nextActionTimer_->setEnabled(false);
    nextActionTimer_->setInterval(300);
    nextActionTimer_->setOnTimer([this] {
        nextActionTimer_->setEnabled(false);
        Command([this] {
            if (nextActionCode_ == 1)
                FilePrint();
            else if (nextActionCode_ == 6)
                focusCurrentBox();
        });
        nextActionCode_ = 7;
    });
    SetDocumentTitle(Untitled);
    // The word processor is looked for again in every run, when a dialog first needs it.
    plat::services().Part<WordAutomationPart>().Kind = -10;
    WritePublishingDefaults();
    // The speller as designed (Italian, suggestions from the user dictionary, capitals, digits and Roman numerals
    // ignored) until the options say otherwise; outside help mode the language is then the user's or, on a first
    // run, one with an installed dictionary (LoadSpellerOptions).
    OxSpellChecker1 = new TOxSpellChecker(this);
    OxSpellChecker1->SetLanguage(1040);
    LoadProgramOptions();
    editing_ = std::make_unique<TEditingUi>(*this);
    resize(900, 640);
    Tools = new TMainFormTools(*this);
    Plugins = new TPluginMenus(*this);
    Links = new TLinkCommands(*this);
    Objects = new TObjectCommands(*this);
    Contents = new TContentsTree(*this);
    InstallOptionsCommands(*this);
    InstallConvertCommands(*this);
    editing_->JoinProgress(txt_);
    Popups = new TObjectPopups(*this);
    writerapp::InstallWriterDialogs(*this);
}

TMainForm::~TMainForm()
{
    saveToolbarLayout();
    editing_.reset();
    delete search_.data();
    if (plat::services().Part<MainFormPart>().Main == this)
        plat::services().Part<MainFormPart>().Main = nullptr;
    separate_.CloseAll();
    // The page host lets go of its page before the document it shows goes.
    delete editor_;
    editor_ = nullptr;
}

TVekCustomFrameSet *TMainForm::Editor()
{
    return editor_;
}

void TMainForm::buildMenus()
{
    // Every menu, tool bar and item comes from the command table; each part of the window registers the handlers
    // of its rows by id.
    // The desktop's icons on the tool bars and beside the menu items, as the table names them; a command the theme
    // has no icon for shows its caption.
    UseIconTheme();
    Menus = new plat::CommandMenus(*this, WriterCommands().Rows, Commands);
    FileMenu = Menus->Menu("&File");
    SearchMenu = Menus->Menu("&Search");
    HypertextMenu = Menus->Menu("&Hypertext");
    ToolbarFile = Menus->ToolBar("Main");
    ToolbarFile->setObjectName("ToolbarFile");

    NewAction = Item("file.new-ebook", [this] { FileNew(); });
    OpenAction = Item("file.open-ebook", [this] { FileOpen(); });
    // Enabled once its dialog is given.
    NewFromAction = Item(
        "file.new-from",
        [this] {
            if (auto path = Dialogs.NewHypertext ? Dialogs.NewHypertext({}) : std::nullopt) {
                if (!AskSaveChanges())
                    return;
                path->empty() ? NewBlankDocument() : OpenDocument(*path, true);
            }
        },
        [this] {
            return plat::CommandState{bool(Dialogs.NewHypertext), !helpMode_};
        });
    SearchFileAction = Item(
        "file.search-file",
        [this] {
            if (auto found = Dialogs.FileSearch ? Dialogs.FileSearch() : std::nullopt)
                if (AskSaveChanges())
                    OpenFileByType(*found, false);
        },
        [this] { return plat::CommandState{bool(Dialogs.FileSearch)}; });
    SaveAction = Item("file.save-ebook", [this] { FileSave(); });
    SaveAsAction = Item("file.save-as", [this] { FileSaveAs(); });
    SaveTemplateAction = Item("file.save-as-template", [this] { SaveAsTemplate(); });
    PrintAction = Item("file.print", [this] { FilePrint(); });
    PrintAllAction = Item("file.print-all", [this] { PrintAll(); });
    PrintPageAction = Item("file.print-current-page", [this] { PrintCurrentPage(); });
    PageOrderAction = Item("file.predefined-page-order-toc", [this] { PageOrder(); });
    PrinterSetupAction = Item("file.printer-setup", [this] { Impostastampante1Click(); });
    MarginsAction = Item("file.margins-setup", [this] { Impostamargini1Click(); });
    ExitAction = Item("file.exit", [this] { FileExit(); });
    RecentSeparator = FileMenu->addSeparator();
    RecentSeparator->setVisible(false);

    CercaKeyItem = Item("search.search-by-keyword", [this] { CercaKeyButtonClick(CercaKeyItem); });
    const auto back = [this] { return plat::CommandState{history_.CanGoBack()}; };
    const auto forward = [this] { return plat::CommandState{history_.CanGoForward()}; };
    Indietro1 = Item(
        "hypertext.previous-page", [this] { GoToHistoryItem(history_.Index() - 1); }, back);
    Avanti1 = Item(
        "hypertext.next-page", [this] { GoToHistoryItem(history_.Index() + 1); }, forward);
    BPrecedente = Menus->Action("toolbar-main.previous");
    Bseguente = Menus->Action("toolbar-main.next");
    Menus->Handle(
        "toolbar-main.previous", [this] { GoToHistoryItem(history_.Index() - 1); }, back);
    Menus->Handle(
        "toolbar-main.next", [this] { GoToHistoryItem(history_.Index() + 1); }, forward);
    CercaKeyButton = Item("toolbar-main.search-by-keyword", [this] { CercaKeyButtonClick(CercaKeyButton); });
    // The File menu's export item is handled with the other export items; the tool bar's button runs the same.
    ExportAction = Menus->Action("file.save-other-formats-export-pages");
    ExportButton = Item(
        "toolbar-main.export", [this] { exportOther({}); },
        [this] {
            return plat::CommandState{true, !helpMode_};
        });
}

QAction *TMainForm::Item(const std::string &id, std::function<void()> run, plat::CommandHandlers::Status status)
{
    Menus->Handle(
        id, [this, run = std::move(run)] { Command(run); }, std::move(status));
    QAction *action = Menus->Action(id);
    Q_ASSERT_X(action, "TMainForm::Item", id.c_str());
    return action;
}

void TMainForm::LoadProgramOptions()
{
    const bool before = ready_;
    ready_ = false;
    vekset_->MaxCacheImg = DigitsToIntDef(ReadOption("maxCacheImg"), 20);
    vekset_->SetUndoDeep(DigitsToIntDef(ReadOption("undoDeep"), 20));
    reminder_.Load(ReadOption("PromemSave"), ReadOption("TimeSave"));
    LoadCursorSet(ReadOption("Cursors"));
    if (!helpMode_) {
        editor_->AutoEngQuoteOn = ReadOption("Virgolette") == "1";
        vekset_->AlternativeTexts = ReadOption("Alt") == "1";
        vekset_->KeepBackup = ReadOption("Bak") != "0";
    }
    // The speller's settings once the start has told whether this is help mode.
    if (started_ && !helpMode_)
        LoadSpellerOptions();
    if (search_) {
        search_->hide();
        search_->setWindowFlag(Qt::WindowStaysOnTopHint, ReadOption("CercaTop") == "1");
    }
    ready_ = before;
}

// ---- the command wrapper ------------------------------------------------------------------------------------------

bool TMainForm::Command(const std::function<void()> &body)
{
    return RunCommand(ready_, body, [this] {
        if (!closing_) {
            SetStatusText("");
            focusCurrentBox();
        }
    });
}

void TMainForm::settle()
{
    for (int i = 0; i < SettleSteps; ++i)
        QCoreApplication::sendPostedEvents();
}

void TMainForm::focusCurrentBox()
{
    if (editor_ && !editor_->ReadOnly())
        editor_->FocusCurrentBox();
}

void TMainForm::SetStatusText(const std::string &text)
{
    status_->setText(QString::fromStdString(plat::cp1252ToUtf8(text)));
}

QImage TMainForm::BackgroundImage() const
{
    return {};
}

std::function<bool()> TMainForm::PrinterSetupDialog()
{
    return editor_->PrinterSetupDialog;
}

// ---- modified state and edit mode ---------------------------------------------------------------------------------

bool TMainForm::IsModified() const
{
    return !helpMode_ && editModeUsed_ && (editor_->Modified || vekset_->Modified);
}

void TMainForm::SetModified(bool value)
{
    if (helpMode_)
        return;
    vekset_->Modified = value;
    if (!value)
        editor_->Modified = false;
    if (editing_)
        editing_->ShowModifiedState();
}

void TMainForm::SetEditMode(bool on)
{
    editMode_ = on && !helpMode_;
    // A page view takes the commit-on-leave switch when it is made: the page shown is shown again under the new
    // mode.
    const int page = editor_->MainPageNumber();
    if (page >= 0)
        editor_->SetMainPageNumber(-1);
    editor_->SetSaveOnExit(editMode_);
    editor_->SetReadOnly(!editMode_);
    if (page >= 0)
        editor_->SetMainPageNumber(page);
    if (editMode_)
        editModeUsed_ = true;
    if (editing_)
        editing_->ModeApplied(editMode_);
}

// ---- first showing ------------------------------------------------------------------------------------------------

void TMainForm::Start(const std::vector<std::string> &args)
{
    TStartArgs start;
    Command([&] {
        start = ParseStartArgs(args);
        nextActionCode_ = start.nextActionCode;
        if (start.helpMode) {
            helpMode_ = true;
            editor_->SetReadOnly(true);
            for (QAction *a : {NewAction, NewFromAction, SaveAsAction, SaveTemplateAction})
                a->setVisible(false);
            ToolbarHistory->setVisible(false);
            HypertextMenu->menuAction()->setVisible(false);
            move(pos() + QPoint(20, 20));
        }
        // Help without a document shows the examples.
        const std::string name =
            start.helpMode && start.documentName.empty()
                ? ExamplesIndexPath(ExamplesBase(programFolder(), plat::resourceFolder(Identity().program)))
                : start.documentName;
        if (name.empty())
            OpenLastOrNew();
        else if (fileExists(name))
            OpenFileByType(name, false);
        else
            OpenLastOrNew();
        started_ = true;
        if (!helpMode_) {
            recent_.Load();
            recentActive_ = true;
            rebuildRecentMenu();
            LoadCustomLibrary();
            LoadSpellerOptions();
            editor_->LinkedSpellChecker = OxSpellChecker1;
            try {
                OxSpellChecker1->Open();
            } catch (const ESpellError &) {
                // No usable engine: the page host checks nothing and the document opens all the same.
            }
        }
    });
    Tools->Started(start.playDemo);
    nextActionTimer_->setEnabled(true);
}

void TMainForm::LoadSpellerOptions()
{
    const auto orto = [](const std::string &name) { return ReadWriterKey("orto", name); };
    OxSpellChecker1->SetOptions(SpellOptionsFromSettings(OxSpellChecker1->Options(), orto));
    if (const std::string progress = orto("progr"); progress == "1" || progress == "0")
        OxSpellChecker1->ShowProgressWin = progress == "1";
    std::vector<int> registered;
    for (const TSpellerLanguage &language : GetSpellerLanguages(0))
        registered.push_back(language.Lcid);
    if (const auto language = SpellLanguageFromSettings(
            orto("lang"), LcidOfLocaleName(QLocale::system().name().toStdString()), registered))
        OxSpellChecker1->SetLanguage(*language);
    editor_->AutoSpellCheckOn = orto("auto") != "0";
}

void TMainForm::LoadCustomLibrary()
{
    const std::string path = DefaultLibPath(ReadOption("DefaultLib"), programFolder());
    if (fileExists(path)) {
        library_->SetVekFileName(path);
        return;
    }
    library_->New();
    TVeksetEditor(*library_).SaveToFile(path);
}

void TMainForm::OpenLastOrNew()
{
    vekset_->New();
    const std::string last = ReadOption("LastFile");
    if (fileExists(last) && ReadOption("AtStartBlank") != "1")
        OpenFileByType(last, false);
    else
        NewBlankDocument();
}

// ---- opening ------------------------------------------------------------------------------------------------------

bool TMainForm::AskSaveChanges()
{
    if (helpMode_ || !IsModified())
        return true;
    switch (AskYesNoCancel(SaveQuestion(documentName_))) {
    case plat::IdNo: return true;
    case plat::IdYes:
        savedOK_ = false;
        FileSave();
        return savedOK_;
    default: throw ESilentAbort();
    }
}

void TMainForm::SetDocumentTitle(const std::string &name)
{
    std::string caption;
    if (helpMode_) {
        caption = vekset_->Header().title() + " - (" + Identity().title + ") - " + WebAddress + " - ";
    } else {
        documentName_ = name;
        caption = DocumentCaption(name, isExampleDocument(name), Identity().title);
    }
    setWindowTitle(plat::toQString(caption));
}

void TMainForm::OpenDocument(const std::string &fileName, bool asNew)
{
    Command([&] {
        editor_->Clear();
        settle();
        vekset_->New();
        editor_->SetPreviewMode(false);
        vekset_->SetVekFileName(fileName);
        Switches().KeepHighChars = !vekset_->GetCharSet().empty();
        if (vekset_->VekFileName() != fileName) {
            RemoveRecentFile(fileName);
            if (vekset_->VekFileName().empty())
                SetDocumentTitle(Untitled);
        } else if (asNew) {
            vekset_->MarkUntitled();
            SetDocumentTitle(Untitled);
        } else {
            SetDocumentTitle(fileName);
            AddRecentFile(fileName);
            AddToRecentDocs(fileName);
        }
        editor_->SetReadOnly(true);
        editor_->ShowCoverPage();
        editing_->ClearRecentPages();
        editing_->FillRecentPages();
        editing_->RefillStyleCombo();
        SetEditMode(!HasEditPassword(TVeksetEditor(*vekset_).EditPassword()) && !helpMode_);
        editModeUsed_ = editMode_;
        // Showing pages may commit them, which marks the document; it opens unmodified all the same.
        SetModified(false);
    });
}

void TMainForm::NewBlankDocument()
{
    Command([&] {
        SetDocumentTitle(Untitled);
        editor_->Clear();
        settle();
        vekset_->New();
        editor_->SetPreviewMode(false);
        editing_->ClearRecentPages();
        editing_->RefillStyleCombo();
        if (helpMode_) {
            editor_->ShowCoverPage();
            SetEditMode(false);
            return;
        }
        editor_->ShowCoverPage();
        SetEditMode(true);
        SetModified(false);
    });
}

void TMainForm::OpenFileByType(const std::string &fileName, bool askFirst)
{
    Command([&] {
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
            editor_->Clear();
            vekset_->New();
            SetDocumentTitle(fileName);
            AddRecentFile(fileName);
            SetModified(false);
            if (Dialogs.Import) {
                SetEditMode(true);
                Dialogs.Import({fileName}, true);
            } else if (oneOf(ext, {".txt", ".ini", ".asc", ".pas", ".c", ".cpp"})) {
                // Without the import dialog, plain text still comes in through the text converter.
                const int first = txt_.ImportFiles({fileName}, 0);
                editor_->SetReadOnly(true);
                first >= 0 ? editor_->SetMainPageNumber(first) : void(editor_->ShowCoverPage());
                SetEditMode(true);
            } else {
                editor_->ShowCoverPage();
                SetEditMode(true);
            }
            editModeUsed_ = true;
        } else if (ext == ".htm" || ext == ".html") {
            openHtml(fileName, askFirst);
        } else {
            plat::ShellOpen(fileName);
        }
    });
}

void TMainForm::openHtml(const std::string &fileName, bool askFirst)
{
    if (!Dialogs.OpenHtmlChoice) {
        if (Dialogs.Import)
            Dialogs.Import({fileName}, false);
        return;
    }
    // A page this program exported names its hypertext (beside the page when the name has no folder).
    int page = -1;
    std::string source;
    TVektoHtml().ReadPageMarker(fileName, page, source);
    if (source.empty())
        page = -1;
    else if (fs::path(source).is_relative())
        source = (fs::path(fileName).parent_path() / source).string();
    const std::optional<int> chosen = Dialogs.OpenHtmlChoice(source);
    if (!chosen)
        return;
    std::error_code ec;
    const bool found = !source.empty() && fs::is_regular_file(source, ec);
    // Without its hypertext a page is imported: as a site (native edit or copy), as a new book's first page, or
    // into this one.
    int choice = *chosen;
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
    const auto import = [&] {
        if (Dialogs.Import)
            Dialogs.Import({fileName}, true);
    };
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
        if (!Dialogs.ImportSite || !Dialogs.ImportSite(fileName))
            editor_->ShowCoverPage();
        break;
    case 3:
        OpenFileByType(source, false);
        if (page >= 0 && vekset_->VekFileName() == source)
            editor_->SetMainPageNumber(page);
        break;
    case 4: {
        const std::optional<std::string> path = Dialogs.NewHypertext ? Dialogs.NewHypertext(source) : std::nullopt;
        if (!path || (askFirst && !AskSaveChanges()))
            return;
        path->empty() ? NewBlankDocument() : OpenDocument(*path, true);
        break;
    }
    case 5:
        if (!replaced())
            return;
        editor_->ShowCoverPage();
        if (Dialogs.PastePage)
            Dialogs.PastePage(source, page);
        break;
    default:
        if (Dialogs.PastePage)
            Dialogs.PastePage(source, page);
        return;
    }
    SetModified(true);
    SetEditMode(true);
}

void TMainForm::AddRecentFile(const std::string &fileName)
{
    if (!recentActive_)
        return;
    lastFileName_ = fileName;
    if (isExampleDocument(fileName))
        return;
    recent_.Add(fileName);
    rebuildRecentMenu();
}

void TMainForm::RemoveRecentFile(const std::string &fileName)
{
    if (recent_.Remove(fileName))
        rebuildRecentMenu();
}

void TMainForm::rebuildRecentMenu()
{
    RebuildRecentMenu(FileMenu, RecentSeparator, recentActions_, recent_.Items(), this,
                      [this](const std::string &path) { OpenRecent(path); });
}

void TMainForm::EditorDropFile(const std::vector<std::string> &files)
{
    if (files.empty())
        return;
    Command([&] {
        const std::string &first = files.front();
        const std::string ext = lowerExt(first);
        if (ext == ".vek") {
            if (AskSaveChanges())
                OpenDocument(first, false);
            return;
        }
        if (helpMode_)
            return;
        if (oneOf(ext, {".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri", ".htm", ".html"}) &&
            Dialogs.Import)
            Dialogs.Import(files, false);
    });
}

void TMainForm::FileNew()
{
    Command([this] {
        if (AskSaveChanges())
            NewBlankDocument();
    });
}

void TMainForm::FileOpen()
{
    Command([this] {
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

void TMainForm::OpenRecent(const std::string &path)
{
    Command([&] {
        if (AskSaveChanges())
            OpenFileByType(path, false);
    });
}

void TMainForm::FileExit()
{
    close();
}

// ---- saving -------------------------------------------------------------------------------------------------------

std::string TMainForm::programFolder() const
{
    return plat::programFolder(Identity().program);
}

bool TMainForm::isExampleDocument(const std::string &path) const
{
    return IsExampleDocument(path, programFolder()) ||
           IsExampleDocument(path, plat::resourceFolder(Identity().program));
}

std::string TMainForm::templatesFolder() const
{
    return TemplatesFolder("HypTemplates", programFolder(), plat::resourceFolder(Identity().program));
}

bool TMainForm::isTemplateFile(const std::string &path) const
{
    return IsTemplateFile(path, programFolder(), plat::resourceFolder(Identity().program));
}

int TMainForm::livePageCount() const
{
    int count = 0;
    vekset_->ForEachLive([&](const TVekoggetto &o) { count += o.Kind == testoHtml; });
    return count;
}

void TMainForm::commitCurrentPage()
{
    const int page = editor_->MainPageNumber();
    if (page < 0 || editor_->Broken || !editor_->Modified)
        return;
    editor_->SaveCaretPath(caretPath_);
    editor_->SetMainPageNumber(-1);
    editor_->SetMainPageNumber(page);
    editor_->RestoreCaretPath(caretPath_);
}

void TMainForm::FileSave()
{
    SaveAction->setEnabled(false);
    Command([this] {
        if (helpMode_)
            return;
        if (SaveNeedsSaveAs(documentName_)) {
            FileSaveAs();
        } else if (editor_->Broken) {
            const std::string emergency = EmergencyName(documentName_);
            const bool saved = SaveDocumentAs(emergency, -1, true, false);
            ShowErrorBox(saved ? FailSaveText + plat::utf8ToCp1252(emergency) + FailSaveTail
                               : std::string("Unknown error. The document could not be saved."));
        } else {
            editor_->SaveCaretPath(caretPath_);
            SaveDocumentAs(documentName_, -1, true, false);
            editor_->RestoreCaretPath(caretPath_);
        }
    });
    SaveAction->setEnabled(true);
}

void TMainForm::FileSaveAs()
{
    if (helpMode_)
        return;
    const bool broken = editor_->Broken;
    int page = -1;
    bool saved = false;
    std::string file;
    Command([&] {
        // The page stays drawn behind the file dialog; its edits are committed now.
        if (!broken) {
            commitCurrentPage();
            editor_->SaveCaretPath(caretPath_);
            page = editor_->MainPageNumber();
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
            if (!broken && !closing_ && !closeQueryRunning_ && page >= 0 && editor_->MainPageNumber() != page)
                editor_->SetMainPageNumber(page);
            editor_->setEnabled(true);
            if (!broken)
                editor_->RestoreCaretPath(caretPath_);
        }};
        if (!choice)
            return;
        // The name is made safe first, so the overwrite question names the file that is really written.
        file = safeChosenName(choice->file);
        if (fileExists(file) &&
            AskYesNo(plat::utf8ToCp1252(file) + " already exists.\rDo you want to replace it?") != plat::IdYes)
            return;
        vekset_->SetExpPrefix(ExportPrefixFor(file));
        saved = SaveDocumentAs(file, choice->filterIndex, false, false);
    });
    if (broken && saved)
        ShowErrorBox(FailSaveText + plat::utf8ToCp1252(file) + FailSaveTail);
}

std::string TMainForm::safeChosenName(const std::string &chosen)
{
    const std::string file = SafeTargetName(chosen);
    if (file != chosen)
        ShowInfoBox("A file name cannot hold control characters: the file is saved as " + plat::utf8ToCp1252(file));
    return file;
}

void TMainForm::SaveAsTemplate()
{
    if (helpMode_)
        return;
    Command([this] {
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
        editor_->SaveCaretPath(caretPath_);
        if (auto choice = SaveDialog ? SaveDialog->Save(request) : std::nullopt) {
            const std::string file = safeChosenName(choice->file);
            if (!fileExists(file) ||
                AskYesNo(plat::utf8ToCp1252(file) + " already exists.\rDo you want to replace it?") == plat::IdYes) {
                vekset_->SetExpPrefix(ExportPrefixFor(file));
                SaveDocumentAs(file, choice->filterIndex, true, true);
            }
        }
        editor_->RestoreCaretPath(caretPath_);
    });
}

bool TMainForm::askFolderGuard(const std::string &target, bool asTemplate)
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

bool TMainForm::SaveDocumentAs(const std::string &fileName, int saveType, bool commitFirst, bool asTemplate)
{
    if (helpMode_)
        return false;
    bool native = false;
    Command([&] {
        // Only a complete native save counts as saved: the close question relies on it.
        savedOK_ = false;
        switch (RouteFor(fileName, saveType)) {
        case SaveRoute::Native: {
            const std::string target = SafeTargetName(fileName);
            if (!askFolderGuard(target, asTemplate)) {
                native = savedOK_;
                return;
            }
            // The page host lets go of its page, which commits the edits into the document, and takes it back
            // after the save unless the window is closing. A broken host commits nothing.
            const int page = editor_->MainPageNumber();
            const bool release = !editor_->Broken && page >= 0;
            if (release)
                editor_->SetMainPageNumber(-1);
            const bool written = TVeksetEditor(*vekset_).SaveToFile(target, 2, editor_->Broken);
            if (release && !Switches().ProgramClosing)
                editor_->SetMainPageNumber(page);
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
        case SaveRoute::Export: exportOther(fileName); break;
        }
    });
    return native;
}

void TMainForm::exportText(const std::string &fileName, bool commitFirst)
{
    if (commitFirst)
        commitCurrentPage();
    std::error_code ec;
    const fs::path folder = fs::path(fileName).parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    txt_.LinkedVekset = vekset_.get();
    txt_.ExportPath = folder.string();
    txt_.ExportFileName = fileName;
    txt_.ExportPage(editor_->MainPageNumber());
    // The text holds one page without its objects: the document takes the name but stays modified, so the close
    // question still offers to save it natively.
    if (livePageCount() == 1)
        AdoptFileName(fileName, false);
}

void TMainForm::exportOther(const std::string &fileName)
{
    if (!Dialogs.Export) {
        ShowInfoBox("Saving in other formats is not available in this version: the document was not saved.");
        return;
    }
    commitCurrentPage();
    if (IsModified()) {
        if (AskYesNo("You must save the file locally first.") != plat::IdYes)
            return;
        FileSave();
        if (IsModified())
            return;
    }
    Dialogs.Export(fileName.empty() ? fs::path(documentName_).replace_extension(".htm").string() : fileName);
}

void TMainForm::AdoptFileName(const std::string &fileName, bool saved)
{
    SetDocumentTitle(fileName);
    if (saved)
        SetModified(false);
    AddRecentFile(fileName);
}

void TMainForm::showErrorListOnSaveFailure()
{
    if (helpMode_ || vekset_->ErrorList().empty())
        return;
    if (Dialogs.ErrorList) {
        Dialogs.ErrorList(EnglishMessage("Salvataggio non riuscito!"), vekset_->ErrorList());
        return;
    }
    std::string text = EnglishMessage("Salvataggio non riuscito!");
    for (const std::string &e : vekset_->ErrorList())
        text += "\r" + e;
    ShowErrorBox(text);
}

// ---- closing ------------------------------------------------------------------------------------------------------

bool TMainForm::closeQuery()
{
    if (editor_->Broken)
        return true;
    const bool before = ready_;
    ready_ = false;
    closeQueryRunning_ = true;
    Switches().ProgramClosing = true;
    bool ok = true;
    try {
        if (!helpMode_ && !AskSaveChanges()) {
            ok = false;
            // The page host lost its page to the save: it shows the cover again, still to be saved.
            editor_->ShowCoverPage();
            editor_->setEnabled(true);
            editor_->Modified = true;
        }
    } catch (const std::exception &) {
        ok = false;
    }
    Switches().ProgramClosing = ok;
    closeQueryRunning_ = false;
    ready_ = before;
    return ok;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        event->accept();
        return;
    }
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    closing_ = true;
    ready_ = false;
    if (fileExists(lastFileName_))
        WriteOption("LastFile", lastFileName_);
    if (recentActive_)
        recent_.Save();
    for (const QPointer<TFseparato> &w : separate_.Windows())
        if (w)
            w->close();
    // The search window keeps its switches and place for the next run.
    if (search_)
        search_->close();
    editor_->SetMainPageNumber(-1);
    settle();
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    std::vector<std::string> files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    EditorDropFile(files);
}

// ---- links --------------------------------------------------------------------------------------------------------

void TMainForm::EditorDoLink(TVekCustomFrameSet *sender, QObject *control, TVekoggetto *link)
{
    if (closing_ || editor_->MainPageNumber() == -1 || !link || !ready_)
        return;
    Command([&] { links_.DoLink(control, link); });
    (void)sender;
}

void TMainForm::FollowObjectLink(TVekoggetto *link, int anchor, QObject *control)
{
    links_.FollowObjectLink(link, anchor, control);
}

void TMainForm::FollowSpecialLink(TVekoggetto *link, QObject *control)
{
    links_.FollowSpecialLink(link, control);
}

void TMainForm::joinLinkFollower()
{
    links_.PageModified = [this] {
        return editor_->Modified && !editor_->IsShowingTmpFrameSet() && !editor_->PreviewMode;
    };
    links_.DropPageChanges = [this] {
        if (AskYesNo("Save modifications to current page?") == plat::IdYes) {
            commitCurrentPage();
            return false;
        }
        editor_->Modified = false;
        return true;
    };
    // Without the import dialog only a link whose page exists already is followed.
    links_.AutoImport = [this](TVekoggetto *link, QObject *control) {
        if (TVekoggetto *existing = TVekoggettoEditor(*link).AutoImportTarget(); existing && existing != link)
            FollowObjectLink(existing, -1, control);
    };
    links_.HideMainWindow = [this] { hide(); };
}

void TMainForm::ShowInNamedTarget(const std::string &name, TVekoggetto *target, int anchor, int showFrames)
{
    Command([&] {
        if (Tools->ShowInDemo(name, target, anchor, showFrames))
            return;
        if (!editor_->ShowInNamedFrame(name, target, anchor, showFrames))
            separate_.ShowInNamed(name, target, anchor, showFrames);
    });
}

void TMainForm::CloseSeparateWindow(const std::string &name)
{
    separate_.Close(name);
}

TFseparato *TMainForm::FindOrCreateSeparateWindow(const std::string &name)
{
    return separate_.FindOrCreate(name);
}

bool TMainForm::EnsureDocumentOpen(const std::string &fileName)
{
    if (vekset_->VekFileName() == fileName)
        return true;
    if (!AskSaveChanges())
        throw ESilentAbort();
    OpenDocument(fileName, false);
    return false;
}

void TMainForm::ShowFileLink(TVekoggetto *link)
{
    TLinkFollower::ShowFileLink(link, this);
}

void TMainForm::OpenLinkAddress(const std::string &address)
{
    Command([&] {
        links_.OpenAddress(address, [this](const std::string &file) {
            if (fs::path(file).filename() == Untitled)
                return false;
            if (!helpMode_ && IsModified()) {
                const int answer = AskYesNoCancel("I will load a new file. \rDo you want to save current one?");
                if (answer == plat::IdCancel)
                    return false;
                if (answer == plat::IdYes) {
                    savedOK_ = false;
                    FileSave();
                    if (!savedOK_)
                        return false; // the document stays: it could not be saved
                }
            }
            OpenDocument(file, false);
            return true;
        });
    });
}

void TMainForm::RunProgramLink(const std::string &address, TVekoggetto *link)
{
    appshared::RunProgramLink(*vekset_, address, link);
}

// ---- the history of pages shown ------------------------------------------------------------------------------------

void TMainForm::buildHistoryBar()
{
    // A row of its own: the addresses are long and the main toolbar keeps its buttons.
    addToolBarBreak(Qt::TopToolBarArea);
    ToolbarHistory = addToolBar("Browsed pages");
    ToolbarHistory->setObjectName("ToolbarHistory");
    HistoryCombo = new QComboBox(ToolbarHistory);
    HistoryCombo->setObjectName("HistoryCombo");
    HistoryCombo->setToolTip("URL");
    HistoryCombo->setEditable(true);
    // Return goes to the entry chosen and never adds the typed text to the list.
    HistoryCombo->setInsertPolicy(QComboBox::NoInsert);
    HistoryCombo->setMinimumWidth(240);
    ToolbarHistory->addWidget(HistoryCombo);
    connect(HistoryCombo, &QComboBox::activated, this, [this](int index) {
        if (!updatingControls_ && !closing_)
            GoToHistoryItem(index);
    });
    connect(HistoryCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!updatingControls_ && !closing_)
            GoToHistoryItem(HistoryCombo->currentIndex());
    });
}

void TMainForm::EditorPageChanged()
{
    if (closing_)
        return;
    const bool updating = updatingControls_;
    updatingControls_ = true;
    struct Restore {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{updatingControls_, updating};
    if (search_)
        search_->ResetPageSearch();
    const int page = editor_->MainPageNumber();
    if (page < 0)
        return;
    editing_->PageChanged(page);
    if (!recordHistory_ || editor_->IsShowingTmpFrameSet())
        return;
    const int index = history_.Reached(PageAddress(vekset_->VekFileName(), page));
    if (index >= 0) {
        editing_->AddRecentPageItem(page);
        GoToHistoryItem(index);
    }
}

void TMainForm::GoToHistoryItem(int index)
{
    const int count = static_cast<int>(history_.Entries().size());
    if (closing_ || index < 0 || index >= count)
        return;
    const std::string address = history_.Entries()[static_cast<std::size_t>(index)];
    recordHistory_ = false;
    Command([&] {
        OpenLinkAddress(address);
        history_.Select(index);
        syncHistoryCombo();
        for (QAction *a : {BPrecedente, Indietro1})
            a->setEnabled(index > 0);
        for (QAction *a : {Bseguente, Avanti1})
            a->setEnabled(index < count - 1);
    });
    recordHistory_ = true;
}

void TMainForm::syncHistoryCombo()
{
    const bool updating = updatingControls_;
    updatingControls_ = true;
    HistoryCombo->clear();
    for (const std::string &entry : history_.Entries())
        HistoryCombo->addItem(QString::fromStdString(plat::cp1252ToUtf8(entry)));
    HistoryCombo->setCurrentIndex(history_.Index());
    updatingControls_ = updating;
}

// ---- the search window --------------------------------------------------------------------------------------------

void TMainForm::ShowSearchDialog(TFcercaModel::Tab tab, bool onTop)
{
    if (!search_) {
        search_ = new TFcerca(replace_.get(), this);
        search_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    search_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    search_->ShowTab(tab);
    search_->show();
    search_->raise();
}

void TMainForm::CercaKeyButtonClick(QObject *sender)
{
    if (CheckLowResources(true))
        return;
    bool keywords = false;
    vekset_->ForEachLive([&](const TVekoggetto &o) { keywords = keywords || o.Kind == keyword; });
    // The keyword button of a document without keywords opens on the word page: there is nothing to pick.
    ShowSearchDialog(keywords || sender != CercaKeyButton ? TFcercaModel::Tab::Keyword : TFcercaModel::Tab::Word,
                     ReadOption("CercaTop") == "1");
}

// ---- toolbar layout -----------------------------------------------------------------------------------------------

void TMainForm::loadToolbarLayout()
{
    try {
        plat::Registry registry(plat::RegRoot::CurrentUser);
        const auto value = registry.readValue(ToolbarKey, ToolbarLayoutValue);
        if (value && value->type == plat::RegType::Binary)
            restoreState(QByteArray::fromStdString(value->data));
    } catch (const std::exception &) {
        // a layout that cannot be read leaves the toolbars where they are made
    }
}

void TMainForm::saveToolbarLayout()
{
    try {
        plat::Registry(plat::RegRoot::CurrentUser)
            .writeBinary(ToolbarKey, ToolbarLayoutValue, saveState().toStdString());
    } catch (const std::exception &) {
        // the layout is a convenience: closing goes on without it
    }
}

void TMainForm::FreeWindow(QObject *form)
{
    separate_.Free(form);
}

bool TMainForm::DetectWordAutomation()
{
    return writerapp::DetectWordAutomation(helpMode_);
}

void TMainForm::AppActivate()
{
    if (closing_)
        return;
    focusCurrentBox();
    // A command that ended while the program was in the background has given Ready back already: it stays.
    ready_ = ready_ || readyOnActivate_;
}

void TMainForm::AppDeActivate()
{
    // In the background nothing reminds of saving and no link is followed.
    SetStatusText("Background...");
    readyOnActivate_ = ready_;
    ready_ = false;
}

// ---- printing -----------------------------------------------------------------------------------------------------

bool TMainForm::PrintDisabled()
{
    const std::string password = TVeksetEditor(*vekset_).EditPassword();
    if (!editor_->ReadOnly() || password == "." || password.empty())
        return false;
    const bool disabled = vekset_->Header().u8(VekHeader::OfsPrintDisabled) != 0;
    if (disabled)
        ShowInfoBox("Print disabled!");
    return disabled;
}

void TMainForm::FilePrint()
{
    if (PrintDisabled())
        return;
    Command([this] {
        if (IsModified())
            commitCurrentPage();
        pageSetup_->SetIniSettings("PrinterSettings1");
        TFprint dialog(this);
        dialog.PrintDialogMode = 0;
        runModal(dialog);
    });
}

int TMainForm::runModal(QDialog &dialog)
{
    return RunModal ? RunModal(dialog) : dialog.exec();
}

void TMainForm::SetPrinter(std::unique_ptr<QPrinter> printer)
{
    auto setup = std::make_unique<TPageSetupDialog>(printer.get());
    setup->RegString = pageSetup_->RegString;
    editor_->PageSetupDialog = setup.get();
    pageSetup_ = std::move(setup);
    printer_ = std::move(printer);
}

// The start the printing commands share: refused on low resources or by the document's permission; the page being
// edited is committed, so what prints is what is shown; a missing printer is reported before anything starts.
void TMainForm::printCommand(const std::function<void()> &print)
{
    if (CheckLowResources(true) || PrintDisabled())
        return;
    Command([&] {
        if (IsModified())
            commitCurrentPage();
        pageSetup_->SetIniSettings("PrinterSettings1");
        if (pageSetup_->NoPrinter() || !pageSetup_->Printer()) {
            ShowErrorBox(kNoPrinterMessage);
            return;
        }
        print();
    });
}

void TMainForm::PrintAll()
{
    printCommand([this] {
        // The dialog does the printing: every page in the contents order, never shown.
        TFprint dialog(this);
        dialog.PrintDialogMode = 0;
        dialog.FormShow();
        dialog.BtutteClick();
        dialog.BOkClick();
    });
}

void TMainForm::PrintCurrentPage()
{
    printCommand([this] {
        TVektesto *page = editor_->MainPageObject();
        if (!page)
            return;
        const TPrintDestination destination(pageSetup_.get(), documentName_);
        if (!destination.Ready())
            return;
        TPrintPageOptions options;
        options.Background = true;
        options.TableBackground = false;
        PrintPageOnPrinter(*page, options, pageSetup_.get());
    });
}

void TMainForm::PageOrder()
{
    if (helpMode_)
        return;
    Command([this] {
        TFprint dialog(this);
        dialog.PrintDialogMode = 1;
        runModal(dialog);
    });
}

void TMainForm::Impostastampante1Click()
{
    Command([this] {
        pageSetup_->SetIniSettings("PrinterSettings1");
        if (!editor_->PrinterSetupDialog || editor_->PrinterSetupDialog())
            pageSetup_->SaveSettings();
    });
}

void TMainForm::Impostamargini1Click()
{
    Command([this] {
        pageSetup_->SetIniSettings("PrinterSettings1");
        pageSetup_->Execute();
        pageSetup_->SaveSettings();
    });
}

// ---- the program's window -----------------------------------------------------------------------------------------

void InstallWriterServices()
{
    InstallTextBoxFactory();
    InstallBoxEditing();
    InstallTextEditor();
    InstallFrameSetEditing();
    InstallObjectEditing();
    InstallImageControl();
    InstallImageEditing();
    InstallTableControl();
    InstallTableEditing();
    // Form elements, anchors, floating frames, buttons, placeholders and media show as controls of their own.
    InstallFormControls();
    InstallMediaControls();
    InstallPrintables();
    InstallTextImport();
    Switches().QuestionCaption = "Quillmere";
}

std::unique_ptr<TMainForm> CreateMainForm(const std::vector<std::string> &args)
{
    InstallWriterServices();
    auto form = std::make_unique<TMainForm>();
    form->Start(args);
    return form;
}
