#include "u3MainForm.h"
#include "HelpAndToolWindows.h"
#include "HelpCommandRules.h"
#include "OptionsCommands.h"
#include "WindowConverters.h"
#include "WriterCommandHandlers.h"
#include "WriterCommands.h"
#include "WriterDialogHost.h"

#include "foundation/Langs.h"
#include "foundation/OxSpellers.h"

#include "convert/uVekexp.h"
#include "document/VekHeader.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "edit/uMyyImageEdit.h"
#include "edit/uMyyTableEdit.h"
#include "edit/uMyyVisualEdit.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/PageSetup.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/RecentDocs.h"
#include "foundation/ThemeIcons.h"
#include "foundation/uTB97extView.h"
#include "foundation/u3LowResources.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "foundation/uOxLangs.h"
#include "foundation/uScreenCursors.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/CommandMenus.h"
#include "platform/FirstPaint.h"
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
#include "write/uVekconvWrite.h"
#include "writer/app/ContentsTree.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommands.h"
#include "writer/app/ObjectCommands.h"
#include "writer/app/ObjectPopups.h"
#include "writer/app/PluginMenus.h"
#include "writer/dialogs/print/PrintDialogView.h"
#include "writer/dialogs/search/ReplaceInBox.h"
#include "writer/dialogs/search/SearchDialogs.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/shared/AppActivation.h"
#include "writer/shared/FileLinkDialog.h"
#include "writer/shared/LinkControls.h"
#include "writer/shared/RecentFilesMenu.h"
#include "writer/shared/SeparateWindow.h"
#include "writer/shared/SeparateWindowModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <utility>

namespace fs = std::filesystem;
using namespace writerapp;

namespace {

constexpr const char *ToolbarKey = "\\SOFTWARE\\Corvane\\Quillmere_E\\toolbar";
constexpr const char *ToolbarLayoutValue = "Layout";

} // namespace

// ---- creation ---------------------------------------------------------------------------------------------------

TMainForm::TMainForm(QWidget *parent) : TMainWindowBase(parent), library_(std::make_unique<TVekset>())
{
    library_->MaxCacheImg = 20;
    library_->SetUndoDeep(0);
    setWindowTitle(QString::fromStdString(Identity().title));
    Switches().QuestionCaption = "Quillmere";

    // Printer setup is the desktop's print dialog: a printer queue or a PDF file.
    editor_->PrinterSetupDialog = [this] {
        return PageSetupDialog()->ExecutePrinterSetup(this, [this](QDialog &dialog) { return runModal(dialog); });
    };
    editor_->SetHintMoveToCreate("Move this for creating frames");
    editor_->OnDropFile = [this](const std::vector<std::string> &files, QObject *) { Files->EditorDropFile(files); };
    editor_->OnPageChanged = [this](QObject *) { EditorPageChanged(); };
    joinLinkFollower();

    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    buildMenus();
    buildHistoryBar();
    arrangeToolBars();
    replace_ = std::make_unique<TReplaceInBox>(editor_);

    formLim_ = FormLimFrom(ReadOption("FormLim"));
    if (ReadOption("NotSaveTool") == "0")
        loadToolbarLayout();
    std::error_code ec;
    fs::create_directories(programFolder() + "FrameTemplates", ec);

    appshared::WatchApplicationState(*this, *this);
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
    // The word processor is looked for again in every run, when a dialog first needs it.
    plat::services().Get<WordAutomationService>().Kind = -10;
    WritePublishingDefaults();
    // The speller as designed (Italian, suggestions from the user dictionary, capitals, digits and Roman numerals
    // ignored) until the options say otherwise; outside help mode the language is then the user's or, on a first
    // run, one with an installed dictionary (LoadSpellerOptions).
    OxSpellChecker1 = new TOxSpellChecker(this);
    OxSpellChecker1->SetLanguage(1040);
    LoadProgramOptions();
    editing_ = std::make_unique<TEditingUi>(*this, *this, *this);
    // The form fields of the pages take their sizes from this window's font and its paragraph-style box.
    SetFormMetricsFrom(*this, editing_->ParStyle);
    resize(900, 640);
    Tools = new TMainFormTools(*this, *this, *this, *this);
    Plugins = new TPluginMenus(*this, *this, *this);
    Links = new TLinkCommands(*this, *this, *this);
    Objects = new TObjectCommands(*this, *this, *this);
    Contents = new TContentsTree(*this, *this);
    InstallOptionsCommands(*this, *this, *this, *this);
    editing_->JoinProgress(Files->TextConverter());
    Popups = new TObjectPopups(*this, *this, *this);
    // The dialogs the commands open by id, and the converters of the export and import dialogs.
    DialogHost = std::make_unique<TWriterDialogHost>(*this, *this, *this, *this);
    InstallWindowConverters({*this, *this, *this, *this});
    const TDialogCommandItems dialogItems = InstallWriterCommandHandlers(*this, *this, *this);
    NewFromAction = dialogItems.NewFrom;
    SearchFileAction = dialogItems.SearchFile;
    ExportAction = dialogItems.Export;
    ExportButton = dialogItems.ExportButton;
}

TMainForm::~TMainForm()
{
    saveToolbarLayout();
    editing_.reset();
    delete search_.data();
    releasePageHost();
}

void TMainForm::buildMenus()
{
    // Every menu, tool bar and item comes from the command table; each part of the window registers the handlers
    // of its rows by id.
    // The desktop's icons on the tool bars and beside the menu items, as the table names them; a command the theme
    // has no icon for shows its caption.
    UseIconTheme();
    // The window's bars follow their visibility modes (Tools > Toolbars...).
    Menus = new plat::CommandMenus(*this, WriterCommands().Rows, Commands, [](const QString &title, QWidget *parent) {
        return new TOxToolBar97(title, parent);
    });
    FileMenu = Menus->Menu("&File");
    SearchMenu = Menus->Menu("&Search");
    HypertextMenu = Menus->Menu("&Hypertext");
    ToolbarFile = Menus->ToolBar("Main");
    ToolbarFile->setObjectName("ToolbarFile");

    Files = std::make_unique<TWriterFileCommands>(*this, *this, *this, *this);
    const TWriterFileCommands::TItems &file = Files->Items;
    NewAction = file.New;
    OpenAction = file.Open;
    SaveAction = file.Save;
    SaveAsAction = file.SaveAs;
    SaveTemplateAction = file.SaveTemplate;
    PrintAction = file.Print;
    PrintAllAction = file.PrintAll;
    PrintPageAction = file.PrintPage;
    PageOrderAction = file.PageOrder;
    PrinterSetupAction = file.PrinterSetup;
    MarginsAction = file.Margins;
    ExitAction = file.Exit;
    RecentSeparator = file.RecentSeparator;

    CercaKeyItem = Item("search.search-by-keyword", PM_CALLS(CercaKeyButtonClick, CercaKeyItem));
    const auto back = [this] { return plat::CommandState{history_.CanGoBack()}; };
    const auto forward = [this] { return plat::CommandState{history_.CanGoForward()}; };
    Indietro1 = Item("hypertext.previous-page", PM_CALLS(StepHistory, -1), back);
    Avanti1 = Item("hypertext.next-page", PM_CALLS(StepHistory, 1), forward);
    BPrecedente = Menus->Action("toolbar-main.previous");
    Bseguente = Menus->Action("toolbar-main.next");
    Menus->Handle("toolbar-main.previous", PM_CALLS(StepHistory, -1), back);
    Menus->Handle("toolbar-main.next", PM_CALLS(StepHistory, 1), forward);
    CercaKeyButton = Item("toolbar-main.search-by-keyword", PM_CALLS(CercaKeyButtonClick, CercaKeyButton));
}

// Previous and Next wait while the page host follows a link: the history moves with that link.
void TMainForm::StepHistory(int by)
{
    if (!editor_->Navigator.FollowingLink)
        GoToHistoryItem(history_.Index() + by);
}

QAction *TMainForm::Item(const std::string &id, plat::Handler run, plat::CommandHandlers::Status status)
{
    run.Run = [this, command = std::move(run.Run)] { Command(command); };
    Menus->Handle(id, std::move(run), std::move(status));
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
    Files->SaveReminder().Load(ReadOption("PromemSave"), ReadOption("TimeSave"));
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

void TMainForm::CommandEnded()
{
    if (!closing_) {
        SetStatusText("");
        focusCurrentBox();
    }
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
            Files->OpenLastOrNew();
        else if (IsExistingFile(name))
            // A name relative to the folder the program was started in stays valid in the recent files and saves.
            Files->OpenFileByType(fs::absolute(name).lexically_normal().string(), false);
        else
            Files->OpenLastOrNew();
        started_ = true;
        if (!helpMode_) {
            Files->LoadRecentFiles();
            LoadCustomLibrary();
            LoadSpellerOptions();
            editor_->LinkedSpellChecker = OxSpellChecker1;
            // The dictionaries are read once the window is on screen: read beside the window's making, they took
            // a core from it. A window not painted within a second (started minimised) has them read then; a call
            // that needs them sooner reads them itself. Without a usable engine the page host checks nothing and
            // the document opens all the same.
            // The reading starts once, whichever comes first.
            OxSpellChecker1->OpenInBackground([this](const std::function<void()> &read) {
                plat::AfterFirstPaint(*this, read);
                QTimer::singleShot(1000, this, read);
            });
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
    if (IsExistingFile(path)) {
        library_->SetVekFileName(path);
        return;
    }
    library_->New();
    TVeksetEditor(*library_).SaveToFile(path);
}

// ---- opening ------------------------------------------------------------------------------------------------------

// ---- saving -------------------------------------------------------------------------------------------------------

std::string TMainForm::programFolder() const
{
    return plat::programFolder(Identity().program);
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
        if (!helpMode_ && !Files->AskSaveChanges()) {
            ok = false;
            // The page host lost its page to the save: it shows the cover again, still to be saved.
            editor_->Navigator.ShowCoverPage();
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
    Files->StoreForNextRun();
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
    Files->EditorDropFile(files);
}

// ---- links --------------------------------------------------------------------------------------------------------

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
            Files->CommitCurrentPage();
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
        TMainWindowBase::ShowInNamedTarget(name, target, anchor, showFrames);
    });
}

void TMainForm::OpenDocumentForLink(const std::string &fileName)
{
    if (!Files->AskSaveChanges())
        throw ESilentAbort();
    Files->OpenDocument(fileName, false);
}

bool TMainForm::OpenAddressDocument(const std::string &file)
{
    if (fs::path(file).filename() == Untitled)
        return false;
    if (!helpMode_ && IsModified()) {
        const int answer = AskYesNoCancel("I will load a new file. \rDo you want to save current one?");
        if (answer == plat::IdCancel)
            return false;
        if (answer == plat::IdYes) {
            if (!Files->SaveNow())
                return false; // the document stays: it could not be saved
        }
    }
    Files->OpenDocument(file, false);
    return true;
}

// The tool bars' rows as a new window shows them (a saved layout replaces them): the main bar alone, so that its
// buttons all show; the history beside the page bar; the formatting, insertion and object bars; the ruler.
void TMainForm::arrangeToolBars()
{
    const std::vector<std::vector<QToolBar *>> rows{{ToolbarFile},
                                                    {ToolbarHistory, Menus->ToolBar("Page")},
                                                    {Menus->ToolBar("Format"), Menus->ToolBar("Paragraphs"),
                                                     Menus->ToolBar("Insert"), Menus->ToolBar("Image"),
                                                     Menus->ToolBar("Table"), Menus->ToolBar("Floating frame")},
                                                    {findChild<QToolBar *>("ToolbarRuler")}};
    for (const auto &row : rows) {
        if (&row != &rows.front())
            addToolBarBreak(Qt::TopToolBarArea);
        for (QToolBar *bar : row) {
            if (!bar)
                continue;
            // Taking a bar out of the layout hides it: it keeps the visibility it had.
            const bool hidden = bar->isHidden();
            removeToolBar(bar);
            addToolBar(Qt::TopToolBarArea, bar);
            bar->setHidden(hidden);
        }
    }
}

// ---- the history of pages shown ------------------------------------------------------------------------------------

void TMainForm::buildHistoryBar()
{
    ToolbarHistory = new TOxToolBar97("Browsed pages", this);
    addToolBar(ToolbarHistory);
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
        if (!updatingControls_ && !closing_ && !editor_->Navigator.FollowingLink)
            GoToHistoryItem(index);
    });
    connect(HistoryCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!updatingControls_ && !closing_ && !editor_->Navigator.FollowingLink)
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
        HistoryCombo->addItem(QString::fromStdString(entry));
    HistoryCombo->setCurrentIndex(history_.Index());
    updatingControls_ = updating;
}

// ---- the search window --------------------------------------------------------------------------------------------

void TMainForm::ShowSearchDialog(TFcercaModel::Tab tab, bool onTop)
{
    search_ = OpenDialog<::SearchDialog>(*DialogHost, {tab, replace_.get(), onTop});
}

void TMainForm::CercaKeyButtonClick(QObject *sender)
{
    if (CheckLowResources(true))
        return;
    bool keywords = false;
    vekset_->Objects().ForEachLive([&](const TVekoggetto &o) { keywords = keywords || o.Kind == keyword; });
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

void TMainForm::ShowProgramOptions(ProgramOptionsPage)
{
    OpenDialog<ProgramOptionsDialog>(*DialogHost,
                                     ProgramOptionsRequest(*this, *this, TProgramOptionsRequest::Page::Extensions));
}

// ---- printing: the file commands print
// -----------------------------------------------------------------------------------------------------

bool TMainForm::PrintDisabled()
{
    return Files->PrintDisabled();
}

void TMainForm::FilePrint()
{
    Files->FilePrint();
}

void TMainForm::Impostastampante1Click()
{
    Files->PrinterSetup();
}

void TMainForm::Impostamargini1Click()
{
    Files->MarginsSetup();
}

int TMainForm::runModal(QDialog &dialog)
{
    return RunModal ? RunModal(dialog) : dialog.exec();
}

void TMainForm::SetPrinter(std::unique_ptr<QPrinter> printer)
{
    printing_.Replace(std::move(printer));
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
    // Every dialog the commands open by id.
    writerapp::RegisterWriterDialogs(DialogFactory());
    Switches().QuestionCaption = "Quillmere";
}

std::unique_ptr<TMainForm> CreateMainForm(const std::vector<std::string> &args)
{
    InstallWriterServices();
    auto form = std::make_unique<TMainForm>();
    form->Start(args);
    return form;
}
