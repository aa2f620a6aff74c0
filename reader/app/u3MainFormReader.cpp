/*
 * Runs the main window of a read-only ebook reader: it picks the document to start on, loads
 * ebooks into vekset_, shows their pages through editor_ and offers browsing, copying, searching
 * and printing as far as the ebook's header permits. Recent files, dropped files, the Open command
 * and the start document all meet in OpenDocument, which clears the page host, loads the file,
 * applies its permissions and shows the cover. Each page change comes back through
 * editor_->OnPageChanged into history_, which feeds Previous, Next and the list of browsed pages.
 * Changes of the window's look, and addresses handed in from outside, wait on one timer whose tag
 * tells RunWindowStep what to do. InstallReaderServices registers the page controls and the
 * dialogs that this window relies on.
 */
#include "u3MainFormReader.h"

#include "reader/app/ReaderCommands.h"
#include "reader/app/u3ReaderPopups.h"
#include "reader/app/uReaderInstall.h"

#include "document/VekHeader.h"
#include "document/uVekPageModel.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "foundation/PageSetup.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/RecentDocs.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyTable.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/CommandMenus.h"
#include "platform/FirstPaint.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "print/uVekpageP.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/print/PrintDialogs.h"
#include "writer/dialogs/search/SearchDialogs.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/shared/AboutAndMailDialogs.h"
#include "writer/shared/AppActivation.h"
#include "writer/shared/FileLinkDialog.h"
#include "writer/shared/HelpFiles.h"
#include "writer/shared/HelpWindow.h"
#include "writer/shared/LinkFollower.h"
#include "writer/shared/RecentFilesMenu.h"
#include "writer/shared/SeparateWindow.h"
#include "writer/shared/SeparateWindowModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <filesystem>

namespace fs = std::filesystem;
using namespace appshared;
using namespace readerapp;

namespace {

constexpr const char *OpenFilter = "Quillmere Vek ebook (*.vek)|*.vek";

// The error_code overload keeps an unreachable path from throwing: it simply counts as no file, as
// do an empty name and a folder.
bool fileExists(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Looks the folder up by the current identity's program name, so the result follows whatever
// identity is set when it is called.
std::string programFolder()
{
    return plat::programFolder(Identity().program);
}

} // namespace

// ---- creation ---------------------------------------------------------------------------------------------------

TMainFormReader::TMainFormReader(QWidget *parent) : TMainWindowBase(parent)
{
    // The default picture cache size; a valid "maxCacheImg" option replaces it further down.
    vekset_->MaxCacheImg = 20;
    vekset_->SetUndoDeep(20);
    setWindowTitle(QString::fromStdString(Identity().title));
    Switches().QuestionCaption = Identity().title;

    // Printer setup is the desktop's print dialog: a printer queue or a PDF file.
    editor_->PrinterSetupDialog = [this] { return printing_.Setup().ExecutePrinterSetup(this); };
    // Set again on every opening, by OpenDocument and viewerSetup, so the page host stays
    // read-only whatever the document.
    editor_->SetSaveOnExit(false);
    editor_->SetReadOnly(true);
    editor_->OnDropFile = [this](const std::vector<std::string> &files, QObject *) { EditorDropFile(files); };
    editor_->OnPageChanged = [this](QObject *) { EditorPageChanged(); };
    appshared::WatchApplicationState(*this, *this);
    // A "close window" link naming the main window ends the reader, once the link's command is over.
    links_.HideMainWindow = [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); };

    // The status bar has two faces: one wide label for hints and sentences, or three panels.
    // setStatusSimple shows one and hides the other, so they never stand side by side.
    StatusSimple = new QLabel(this);
    statusBar()->addWidget(StatusSimple, 1);
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusPanels[0]->setFixedWidth(75);
    StatusPanels[1]->setFixedWidth(250);
    StatusPanels[2]->setMinimumWidth(50);
    setStatusSimple(false);
    buildMenus();

    // One single-shot timer serves all delayed steps. The tag is read when it fires, not when it
    // is connected, so the step requested last is the one that runs.
    timer1_ = new QTimer(this);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, [this] { RunWindowStep(timerTag_); });

    // Each start puts the skin back to "0", so a choice made with ToggleSkin lasts only until the
    // reader is started again.
    WriteOption("skin", "0");
    // A picture cache size that is no number is ignored.
    const std::string cache = ReadOption("maxCacheImg");
    // Only digits, and at most five of them, reach stoi, so it can neither throw nor overflow:
    // "99999" is taken, while "100000", "-5" and "20 " leave the default of 20.
    if (!cache.empty() && cache.find_first_not_of("0123456789") == std::string::npos && cache.size() < 6)
        vekset_->MaxCacheImg = std::stoi(cache);
    // Comes after buildMenus, because the recent files are put into FileMenu next to
    // RecentSeparator, and both are created there.
    recent_.Load();
    rebuildRecentMenu();
    resize(900, 640);
    // The form fields of the pages take their sizes from this window's font.
    SetFormMetricsFrom(*this);
}

TMainFormReader::~TMainFormReader()
{
    // Start reads this option back as the file it may reopen. The value is the name that
    // addRecentFile kept last, so a file that failed to load does not replace it.
    WriteOption("LastFile", lastOpenedFile_);
    recent_.Save();
    releasePageHost();
}

// Gives the keyboard back to the page after a command. During closing it does nothing, since
// focusCurrentBox checks closing_.
void TMainFormReader::CommandEnded()
{
    focusCurrentBox();
}

void TMainFormReader::buildMenus()
{
    // Every menu, tool bar and item comes from the command table; the handlers are registered here by id.
    Menus = new plat::CommandMenus(*this, ReaderCommands().Rows, Commands);
    // Wraps each handler so that it runs inside Command. Commands can nest this way: "file.open"
    // runs FileOpen in Command, and OpenDocument enters Command again, so Command has to bear
    // being called from within itself.
    const auto item = [this](const char *id, plat::Handler run) {
        run.Run = [this, command = std::move(run.Run)] { Command(command); };
        Menus->Handle(id, std::move(run));
        return Menus->Action(id);
    };
    FileMenu = Menus->Menu("&File");
    OpenAction = item("file.open", PM_CALLS(FileOpen));
    PrinterSetupAction = item("file.printer-settings", PM_CALLS(Impostastampante1Click));
    MarginsAction = item("file.margin-settings", PM_CALLS(Impostamargini1Click));
    PrintAction = item("file.print", PM_CALLS(FilePrint));
    PrintCurrentAction = item("file.print-current", PM_CALLS(PrintCurrentPage));
    PrintAllAction = item("file.print-all", PM_CALLS(FilePrint));
    ExitAction = item("file.exit", PM_CALLS(FileExit));
    // Marks the place of the recent files in the File menu; it starts hidden and is handed to
    // RebuildRecentMenu together with the list.
    RecentSeparator = FileMenu->addSeparator();
    RecentSeparator->setVisible(false);

    CopyMenu = Menus->Menu("C&opy");
    CopyAction = item("copy.copy", PM_CALLS(editor_->CopySelection));
    // Ctrl+C copies as well: it is the key every reader tries first, and the page's box only reads.
    CopyAction->setShortcuts({CopyAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C)});
    SelectAllAction = item("copy.select-all", PM_CALLS(SelectAllInCurrentBox));
    // Nothing can be copied before an ebook is loaded; applyPermissions enables the menu when the
    // header allows it.
    CopyMenu->setEnabled(false);

    SearchMenu = Menus->Menu("&Search");
    SearchAction = item("search.search", PM_CALLS(Cercasostituisci1Click));
    item("search.search-again-in-page", PM_CALLS(Ripetiultimaricerca1Click));
    item("search.search-again-in-the-ebook", PM_CALLS(Ripetinellipertesto1Click));
    // SearchMenu is passed as the sender so that CercaKeyButtonClick opens the keyword page even
    // for an ebook without keywords; only its own toolbar button falls back to the word page.
    item("search.search-by-keyword", PM_CALLS(CercaKeyButtonClick, SearchMenu));
    item("search.boolean-search", PM_CALLS(Cercasostituisci1Click));

    QAction *cover = item("ebook.cover", PM_CALLS(editor_->Navigator.ShowCoverPage));
    QAction *contents = item("ebook.contents", PM_CALLS(editor_->Navigator.ShowContentsPage));
    PreviousAction = item("ebook.previous-page", PM_CALLS(GoBack));
    NextAction = item("ebook.next-page", PM_CALLS(GoForward));
    // One action for the "&Resize" items of the pop-ups: they share the check mark.
    ResizeAction = new QAction("&Resize", this);
    // This action is not in the command table, so it is put inside Command by hand. Qt flips the
    // check mark before triggered is sent, so Resize1Click reads the new state.
    connect(ResizeAction, &QAction::triggered, this, [this] { Command([this] { Resize1Click(); }); });
    ResizeAction->setCheckable(true);

    HelpContentsAction = item("help.contents", PM_CALLS(HelpContents));
    item("help.info", PM_CALLS(HelpInfo));
    ResetPasswordsAction = item("help.reset-passwords", PM_CALLS(Resetpasswords1Click));

    ToolbarFile = Menus->ToolBar("Main");
    ToolbarFile->setObjectName("ToolbarFile");
    PrintButton = item("toolbar-main.print", PM_CALLS(FilePrint));
    CercaKeyButton = item("toolbar-main.search", PM_CALLS(CercaKeyButtonClick, CercaKeyButton));
    NestedButton = item("toolbar-main.show-frames", PM_CALLS(NestedButtonClick));
    NestedButton->setCheckable(true);
    // Frames are shown at the start. ShowFramesAction starts checked too, and NestedButtonClick
    // keeps the two equal.
    NestedButton->setChecked(true);
    PreviousAction->setIconText("Previous");
    NextAction->setIconText("Next");
    OpenAction->setIconText("Open");
    cover->setIconText("Cover");
    contents->setIconText("Contents");

    buildHiddenItems();
    popups_ = new TReaderPopups(this, editor_, *Menus, ResizeAction,
                                {[this] { Command([this] { editor_->CopySelection(); }); },
                                 [this] { Command([this] { CopyBackground(); }); },
                                 [this] { Command([this] { SelectAllInCurrentControl(); }); }, [this] { FileExit(); },
                                 [this] { Command([this] { HelpInfo(); }); }});

    ToolbarHistory = addToolBar("Browsed pages");
    ToolbarHistory->setObjectName("ToolbarHistory");
    HistoryCombo = new QComboBox(ToolbarHistory);
    HistoryCombo->setToolTip("URL");
    HistoryCombo->setMinimumWidth(320);
    ToolbarHistory->addWidget(HistoryCombo);
    // The signal activated comes only from a choice by the user, and the row chosen is used
    // directly as the index into history_.
    connect(HistoryCombo, &QComboBox::activated, this, [this](int index) { GoToHistoryItem(index); });
    syncHistoryControls();
}

void TMainFormReader::buildHiddenItems()
{
    // Items the reader keeps from the shared menu set but never shows: the tools menu, the help file's index and
    // search, the skin switch, the mail settings, the program and ebook options, the frames switch and the page
    // picker. Only the skin switch and the mail settings do something, should they ever be reached.
    const auto hidden = [this](const char *id, plat::Handler run) {
        // The same wrapping as in buildMenus. The old handler is moved into the new lambda before
        // the assignment, so the lambda calls the original and not itself.
        run.Run = [this, command = std::move(run.Run)] { Command(command); };
        Menus->Handle(id, std::move(run));
        QAction *a = Menus->Action(id);
        a->setVisible(false);
        HiddenActions.push_back(a);
        return a;
    };
    QMenu *tools = menuBar()->addMenu("&Tools");
    tools->menuAction()->setVisible(false);
    HiddenActions.push_back(tools->menuAction());
    hidden("help.help-index", PM_CALLS(HiddenItemDoesNothing));
    hidden("help.search-help", PM_CALLS(HiddenItemDoesNothing));
    hidden("help.skin", PM_CALLS(ToggleSkin));
    hidden("help.email-options", PM_CALLS(EmailOptions));
    hidden("help.program-options", PM_CALLS(HiddenItemDoesNothing));
    hidden("ebook.current-hypertext-properties", PM_CALLS(HiddenItemDoesNothing));
    ShowFramesAction = hidden("ebook.show-frames", PM_CALLS(HiddenItemDoesNothing));
    ShowFramesAction->setCheckable(true);
    ShowFramesAction->setChecked(true);
    hidden("ebook.go-to-page", PM_CALLS(HiddenItemDoesNothing));
}

void TMainFormReader::HiddenItemDoesNothing() {}

// Any value other than "1", an unset option included, becomes "1"; "1" becomes "0".
void TMainFormReader::ToggleSkin()
{
    WriteOption("skin", ReadOption("skin") == "1" ? "0" : "1");
}

void TMainFormReader::EmailOptions()
{
    OpenDialog<MailSettingsDialog>(dialogHost_, {false});
}

// Prints the page on show without the print dialog. It does nothing when the page number finds no
// object, as on a blank document, or when the ebook forbids printing.
void TMainFormReader::PrintCurrentPage()
{
    TVekoggetto *page = vekset_->Objects().ObjectById(editor_->MainPageNumber());
    if (!page || PrintDisabled())
        return;
    // The settings are chosen before the destination is built, because the destination and the
    // printed page both work from this same setup.
    printing_.Setup().SetIniSettings("PrinterSettings1");
    // Without a printer queue the page goes into a PDF file the reader names, as every other print does.
    TPrintDestination destination(&printing_.Setup(), vekset_->VekFileName());
    // With no destination ready, for instance when no PDF file was named, nothing is laid out and
    // Finish is not called.
    if (!destination.Ready())
        return;
    TVekpageP printable;
    printable.PrintBackground = false;
    printable.PrintTableBackgrounds = false;
    printable.Riempi(page, &printing_.Setup());
    destination.Finish();
}

// Selects in the model first and then has the box show it. A current box that is no TVekbox, or no
// box at all, makes the cast null and the command does nothing.
void TMainFormReader::SelectAllInCurrentBox()
{
    if (auto *box = qobject_cast<TVekbox *>(editor_->CurrentBox())) {
        box->Model().SelectAll();
        box->ShowSelection();
    }
}

void TMainFormReader::HelpContents()
{
    // A package's reader has no help beside it; the installed help's path would name the machine it was built on.
    std::error_code ec;
    // The package notice appears only when both hold: the help document is not found, and the
    // program came with an ebook package. An installed reader whose help is missing still goes to
    // ShowHelp. A failed lookup counts as not found instead of throwing.
    if (!std::filesystem::exists(appshared::HelpDocumentPath("glassleaf"), ec) &&
        readerapp::CameWithEbookPackage(QCoreApplication::applicationFilePath().toStdString(),
                                        plat::programFolder("glassleaf")))
        ShowInfoBox(readerapp::kNoHelpInPackage);
    else
        appshared::ShowHelp(*this, "glassleaf");
}

void TMainFormReader::HelpInfo()
{
    OpenDialog<AboutDialog>(dialogHost_, {QCoreApplication::applicationFilePath().toStdString(), true});
}

void TMainFormReader::NestedButtonClick()
{
    // The button is checkable, so it has already changed when this runs: its state is the one
    // wanted, not the one to leave.
    editor_->SetShowNested(NestedButton->isChecked());
    ShowFramesAction->setChecked(NestedButton->isChecked());
    focusCurrentBox();
}

// The pop-ups' version of SelectAllInCurrentBox: it starts from the current control instead of the
// current box, so the two can select in different places.
void TMainFormReader::SelectAllInCurrentControl()
{
    if (auto *box = qobject_cast<TVekbox *>(editor_->CurrentControl())) {
        box->Model().SelectAll();
        box->ShowSelection();
    }
}

// Follows the chain from box to page model to working text to picture, and any missing link ends
// it. A page without a background picture leaves the clipboard as it was.
void TMainFormReader::CopyBackground()
{
    auto *box = qobject_cast<TVekbox *>(editor_->CurrentBox());
    TVekPageModel *view = box ? box->Page() : nullptr;
    TVektesto *page = view ? view->WorkingPageText() : nullptr;
    if (TVekoggetto *picture = page ? page->ImageObject() : nullptr)
        CopyObjectToClipboard(*picture);
}

// Delivers the events already queued, without waiting for new input. The document methods call it
// between clearing the page host and changing the document, so that what Clear queued is handled
// while the old document is still loaded.
void TMainFormReader::settle()
{
    QCoreApplication::sendPostedEvents();
}

// During closing the focus must stay where it is, because closeEvent is taking pages and windows
// away.
void TMainFormReader::focusCurrentBox()
{
    if (editor_ && !closing_)
        editor_->FocusCurrentBox();
}

// Takes Windows-1252 text. An empty text clears the simple label but does not bring the three
// panels back; an empty status tip does that.
void TMainFormReader::SetStatusText(const std::string &text)
{
    // A sentence is shown as a hint is: in the simple panel, which the panels give way to.
    if (!text.empty())
        setStatusSimple(true);
    StatusSimple->setText(QString::fromStdString(plat::cp1252ToUtf8(text)));
}

void TMainFormReader::setStatusSimple(bool on)
{
    StatusSimple->setVisible(on);
    for (QLabel *panel : StatusPanels)
        panel->setVisible(!on);
}

bool TMainFormReader::event(QEvent *event)
{
    // Status tips are handled here and not passed on: QMainWindow would show them as temporary
    // messages of the status bar, over the labels. A tip switches to the simple label and an empty
    // tip back to the panels. While closing, tips are swallowed.
    if (event->type() == QEvent::StatusTip) {
        if (!closing_) {
            const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
            setStatusSimple(!tip.isEmpty());
            if (!tip.isEmpty())
                StatusSimple->setText(tip);
        }
        return true;
    }
    return QMainWindow::event(event);
}

// ---- first showing ------------------------------------------------------------------------------------------------

void TMainFormReader::Start(const std::vector<std::string> &args, bool cdMode)
{
    cdMode_ = cdMode;
    if (cdMode_)
        setWindowState(windowState() | Qt::WindowMaximized);
    // An address received before the first showing wins over the arguments and the last file, so
    // no start document is looked up.
    if (pendingAddressFlag_) {
        OpenLinkAddress(pendingAddress_);
        windowShown_ = true;
        return;
    }
    TStartEnvironment env;
    env.programFolder = programFolder();
    env.fileExists = fileExists;
    // The callback refers to the local env, so it is valid only while this function runs; the
    // lookup result must not keep it.
    env.firstVekInFolder = [&env] { return FindFirstFileByMask(env.programFolder, "*.vek"); };
    env.lastFile = ReadOption("LastFile");
    env.atStartBlank = ReadOption("AtStartBlank");
    const TStartDocument start = LookupStartDocument(args, cdMode_, env);
    // The lookup may change the mode. It has to be stored before any document is opened, because
    // the caption and the status line both depend on cdMode_. The maximizing above follows the
    // argument alone.
    cdMode_ = start.cdMode;
    switch (start.kind) {
    case TStartDocument::Open:
        OpenDocument(start.file);
        if (!start.pageAddress.empty())
            OpenLinkAddress(start.pageAddress);
        break;
    case TStartDocument::OpenLast:
        // OpenDocument returns early when the file is gone, so this fresh document is what remains
        // if the last file was moved or deleted.
        vekset_->New();
        OpenDocument(start.file);
        break;
    case TStartDocument::Blank:
        vekset_->New();
        NewBlankDocument();
        break;
    }
    // Set last: until then HasMainMenu counts the menu as present, so an ebook opened at the start
    // can still ask for full screen.
    windowShown_ = true;
}

// ---- documents ----------------------------------------------------------------------------------------------------

void TMainFormReader::OpenDocument(const std::string &name)
{
    // A missing file is refused before anything is touched: the open document, its page and the
    // caption all stay.
    if (!fileExists(name)) {
        ShowWarningBox(Utf8Text{"File not found: " + name});
        return;
    }
    Command([&] {
        // The page host lets go of its pages before SetVekFileName replaces the document they are
        // drawn from. Turning these steps round would leave boxes on screen whose objects are
        // being replaced.
        editor_->Clear();
        settle();
        vekset_->SetVekFileName(name);
        applyPermissions();
        // Success is judged by the name: a load that worked leaves exactly the requested name.
        // Otherwise the file leaves the recent list, and the title becomes Untitled if no name is
        // left. For a damaged "b.vek" that leaves the name empty, both happen.
        if (vekset_->VekFileName() != name) {
            RemoveRecentFile(name);
            if (vekset_->VekFileName().empty())
                setWindowTitle(Untitled);
        } else {
            setCaptionFromFile(name);
            addRecentFile(name);
            AddToRecentDocs(name);
        }
        editor_->SetReadOnly(true);
        // Showing the cover also reports a page change, and EditorPageChanged records it under the
        // new file name, so the name must be set by now.
        editor_->Navigator.ShowCoverPage();
        viewerSetup();
        // Results found in the previous document have no meaning in this one.
        if (search_)
            search_->ClearResults();
        // A window whose menu bar is already hidden keeps its look when another ebook is opened.
        // Otherwise the header's two full screen flags and the present mode give the new mode, and
        // only a mode above 0 starts a window step.
        if (HasMainMenu()) {
            const VekHeader &h = vekset_->Header();
            fullScreenMode_ = FullScreenModeFor(h.openFullScreen(), h.fullScreenOnly(), true, fullScreenMode_);
            if (fullScreenMode_ > 0)
                startWindowStep(fullScreenMode_);
        }
    });
}

// Carries the header's copy and print flags to every way in: menu items, pop-up items and the
// toolbar. Adding a new copy or print item means adding it here as well, or it stays usable in an
// ebook that forbids it.
void TMainFormReader::applyPermissions()
{
    const VekHeader &h = vekset_->Header();
    const TPermissions p = PermissionsFor(h.copyDisabled(), h.printDisabled());
    CopyMenu->setEnabled(p.copy);
    CopyAction->setEnabled(p.copy);
    SelectAllAction->setEnabled(p.copy);
    for (TReaderPopupItem kind : {TReaderPopupItem::Copy, TReaderPopupItem::CopyBackground, TReaderPopupItem::SelectAll,
                                  TReaderPopupItem::SelectTextInCell})
        for (QAction *a : popups_->Items(kind))
            a->setEnabled(p.copy);
    PrintButton->setVisible(p.print);
    for (QAction *a : {PrintAction, PrinterSetupAction, MarginsAction, PrintCurrentAction, PrintAllAction})
        a->setEnabled(p.print);
}

void TMainFormReader::viewerSetup()
{
    editor_->SetReadOnly(true);
    // The bar starts on its simple panel; the panels it comes back to hold the maker's line outside CD mode.
    setStatusSimple(true);
    StatusPanels[0]->clear();
    // Narrowed from the 250 pixels of the constructor to 30, which leaves the room to the last
    // panel, the one that stretches.
    StatusPanels[1]->setFixedWidth(30);
    StatusPanels[2]->setText(cdMode_ ? QString() : QString::fromStdString("Corvane ebooks - " + std::string(WebText)));
}

void TMainFormReader::setCaptionFromFile(const std::string &name)
{
    setWindowTitle(QString::fromStdString(ReaderCaption(name, cdMode_, Identity().title)));
}

void TMainFormReader::NewBlankDocument()
{
    Command([this] {
        setWindowTitle(Untitled);
        editor_->Clear();
        settle();
        vekset_->New();
        // Page -1 means no page; EditorPageChanged ignores it, so a blank document leaves no entry
        // among the browsed pages.
        editor_->SetMainPageNumber(-1);
        viewerSetup();
    });
}

// Called only after a load that worked. The name is kept for the "LastFile" option too, which the
// destructor writes.
void TMainFormReader::addRecentFile(const std::string &name)
{
    lastOpenedFile_ = name;
    recent_.Add(name);
    rebuildRecentMenu();
}

void TMainFormReader::RemoveRecentFile(const std::string &name)
{
    // The menu is rebuilt only if the name was in the list.
    if (recent_.Remove(name))
        rebuildRecentMenu();
}

void TMainFormReader::rebuildRecentMenu()
{
    RebuildRecentMenu(FileMenu, RecentSeparator, recentActions_, recent_.Items(), this,
                      [this](const std::string &path) { OpenDocument(path); });
}

void TMainFormReader::EditorDropFile(const std::vector<std::string> &files)
{
    const std::string name = DroppedDocument(files);
    if (!name.empty())
        OpenDocument(name);
}

// The dialog starts in the folder of the open document, if there is one. A cancelled dialog
// returns no names and changes nothing; of several names the first is opened.
void TMainFormReader::FileOpen()
{
    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Open;
    request.filter = OpenFilter;
    if (!vekset_->VekFileName().empty())
        request.initialDir = fs::path(vekset_->VekFileName()).parent_path().string();
    const std::vector<std::string> chosen = plat::prompter().files(request);
    if (!chosen.empty())
        OpenDocument(chosen.front());
}

void TMainFormReader::FileExit()
{
    close();
}

void TMainFormReader::closeEvent(QCloseEvent *event)
{
    // Set before anything is closed, because the closing windows can still cause focus changes and
    // status tips, which focusCurrentBox and event then ignore.
    closing_ = true;
    // A step still waiting would otherwise put a page back or show the window again after it has
    // closed.
    timer1_->stop();
    // Exit ends the program: the help window and the windows special links opened go with the main window.
    for (const QPointer<TFseparato> &w : separate_.Windows())
        if (w)
            w->close();
    // Takes the page off the screen before the window goes.
    editor_->SetMainPageNumber(-1);
    if (search_)
        search_->close();
    event->accept();
}

void TMainFormReader::dragEnterEvent(QDragEnterEvent *event)
{
    // Any dragged address is accepted at this point; which file is opened, if any, is decided at
    // the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainFormReader::dropEvent(QDropEvent *event)
{
    std::vector<std::string> files;
    // Addresses that are not local files are left out. The list may end up empty, and
    // DroppedDocument then has nothing to choose from.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    EditorDropFile(files);
}

void TMainFormReader::keyPressEvent(QKeyEvent *event)
{
    // The scrolling keys go to the page host's current box.
    switch (event->key()) {
    // The press that arrives here only moves the focus; it is not sent on to the box, which
    // receives the presses that follow.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: focusCurrentBox(); break;
    default: break;
    }
    QMainWindow::keyPressEvent(event);
}

void TMainFormReader::Resetpasswords1Click()
{
    const std::string document = vekset_->VekFileName();
    // Without a document the question is not even asked. Any answer but yes keeps the passwords.
    if (document.empty() || AskYesNo("Are you sure?\rYou will not undo.") != plat::IdYes)
        return;
    // Pages decoded already stay readable until the ebook is opened again.
    ForgetPagePasswords(document);
}

// ---- browsed pages ------------------------------------------------------------------------------------------------

void TMainFormReader::EditorPageChanged()
{
    // The search in the page starts afresh on every page change, also on those not recorded below.
    if (search_)
        search_->ResetPageSearch();
    const int page = editor_->MainPageNumber();
    // Three changes are not recorded: the page being taken away (-1), a move through the history
    // itself, and a temporary frame set.
    if (page < 0 || !recordHistory_ || editor_->IsShowingTmpFrameSet())
        return;
    // The address includes the file name, so the history runs across ebooks: after going from one
    // book to another, Previous can lead back into the first.
    const int index = history_.Record(::PageAddress(vekset_->VekFileName(), page));
    if (index >= 0) {
        history_.GoTo(index);
        syncHistoryControls();
    }
}

void TMainFormReader::GoToHistoryItem(int index)
{
    // Goes on only if the history accepts the index. GoBack on entry 0 asks for -1 and GoForward
    // on the last entry asks for one past the end; neither opens a page.
    if (!history_.GoTo(index))
        return;
    // Opening the address changes the page, which would be recorded as a new visit and disturb the
    // position just set. The guard turns recording on again on every way out, an exception
    // included.
    recordHistory_ = false;
    struct Restore {
        bool &flag;
        ~Restore() { flag = true; }
    } restore{recordHistory_};
    OpenLinkAddress(history_.Entries()[static_cast<std::size_t>(index)]);
    syncHistoryControls();
}

void TMainFormReader::GoBack()
{
    GoToHistoryItem(history_.Current() - 1);
}

void TMainFormReader::GoForward()
{
    GoToHistoryItem(history_.Current() + 1);
}

void TMainFormReader::syncHistoryControls()
{
    // Refilling the list must not look like a choice by the user. Entries are added in history
    // order, so row and history index stay the same number.
    const QSignalBlocker block(HistoryCombo);
    HistoryCombo->clear();
    for (const std::string &address : history_.Entries())
        HistoryCombo->addItem(QString::fromStdString(address));
    HistoryCombo->setCurrentIndex(history_.Current());
    PreviousAction->setEnabled(history_.CanGoBack());
    NextAction->setEnabled(history_.CanGoForward());
}

// ---- window states ------------------------------------------------------------------------------------------------

bool TMainFormReader::HasMainMenu() const
{
    // isVisible is false for the menu bar while the window itself is not on screen, so before the
    // first showing the menu counts as present.
    return menuBar()->isVisible() || !windowShown_;
}

void TMainFormReader::startWindowStep(int tag)
{
    // There is one tag and one timer, so a new request replaces a waiting one and the delay starts
    // over.
    timerTag_ = tag;
    timer1_->start(WindowStepDelay);
}

void TMainFormReader::RunWindowStep(int tag)
{
    // The step may also be called directly; stopping the timer keeps a waiting one from running as
    // well.
    timer1_->stop();
    timerTag_ = 0;
    // Tag 0 is the step that opens the address handed in from outside and brings the window to the
    // front; other tags change the window's look.
    if (tag == 0) {
        if (!windowShown_)
            return; // the first showing opens the address
        pendingAddressFlag_ = false;
        OpenLinkAddress(pendingAddress_);
        if (isMinimized())
            showMaximized();
        raise();
        activateWindow();
        focusCurrentBox();
        return;
    }
    const int page = editor_->MainPageNumber();
    // The page is taken away while bars, frame and size change, and ShowAgain puts it back on
    // leaving, after the window is shown again. With no page before (-1) there is none to restore.
    editor_->SetMainPageNumber(-1);
    struct ShowAgain {
        TInsiemeCornici *e;
        int page;
        ~ShowAgain()
        {
            if (page >= 0)
                e->SetMainPageNumber(page);
        }
    } again{editor_, page};
    TWindowLook now;
    // The bars are asked whether they were hidden on purpose. Plain isVisible would call them all
    // hidden whenever the window is not on screen.
    now.menu = menuBar()->isVisibleTo(this) || !menuBar()->isHidden();
    now.toolbars = !ToolbarFile->isHidden();
    now.statusBar = !statusBar()->isHidden();
    now.frameless = windowFlags().testFlag(Qt::FramelessWindowHint);
    now.maximized = isMaximized();
    const TWindowLook look = WindowLookFor(tag, now);
    // Read before the flags change: Qt hides a window when its frame flag changes, so a window
    // that was visible has to be shown again at the end. One that was hidden stays hidden.
    const bool visible = isVisible();
    menuBar()->setVisible(look.menu);
    ToolbarFile->setVisible(look.toolbars);
    ToolbarHistory->setVisible(look.toolbars);
    statusBar()->setVisible(look.statusBar);
    setWindowFlag(Qt::FramelessWindowHint, look.frameless);
    setWindowState(look.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
    if (visible)
        show();
}

void TMainFormReader::Resize1Click()
{
    // An empty result means that the ebook does not let the reader change the size, and the
    // message says so; otherwise the step returned is the tag of the window step.
    const std::optional<int> step = ResizeStep(fullScreenMode_, ResizeAction->isChecked());
    if (!step) {
        ShowInfoBox("This function was disabled by the author.");
        return;
    }
    startWindowStep(*step);
}

void TMainFormReader::NeedHelpExecuteMacro(const std::string &macro)
{
    const std::optional<std::string> address = ParseNeedHelpMacro(macro);
    // A macro that holds no address is ignored, and an address already pending is kept.
    if (!address)
        return;
    pendingAddressFlag_ = true;
    pendingAddress_ = *address;
    // timerTag_ is 0 once a step has run, and tag 0 opens the address. If the window has not been
    // shown yet, that step returns at once and Start opens the address instead.
    startWindowStep(timerTag_);
}

// ---- links --------------------------------------------------------------------------------------------------------

void TMainFormReader::OpenDocumentForLink(const std::string &fileName)
{
    OpenDocument(fileName);
}

bool TMainFormReader::OpenAddressDocument(const std::string &fileName)
{
    OpenDocument(fileName);
    return true;
}

TFcerca *TMainFormReader::SearchDialog() const
{
    return search_;
}

// The window is kept in search_, through which OpenDocument clears its results, EditorPageChanged
// restarts its page search, closeEvent closes it and the two repeat commands run it.
void TMainFormReader::showSearchDialog(bool keywordPage)
{
    // The ebook is read-only: the window gets no replace service.
    search_ = OpenDialog<::SearchDialog>(dialogHost_,
                                         {keywordPage ? TFcercaModel::Tab::Keyword : TFcercaModel::Tab::Word, nullptr});
}

void TMainFormReader::CercaKeyButtonClick(QObject *sender)
{
    // The toolbar button on an ebook without keywords opens on the word page: there is nothing to pick.
    showSearchDialog(vekset_->Objects().SlotCount(keyword) > 0 || sender != CercaKeyButton);
}

void TMainFormReader::Cercasostituisci1Click()
{
    showSearchDialog(false);
}

// With no search made yet there is nothing to repeat, so the search window opens instead. On the
// replace page this command does nothing, while its counterpart for the whole ebook turns to the
// word page.
void TMainFormReader::Ripetiultimaricerca1Click()
{
    if (!search_)
        Cercasostituisci1Click();
    else if (search_->ActiveTab() != TFcercaModel::Tab::Replace)
        search_->BCNellaPaginaClick();
}

void TMainFormReader::Ripetinellipertesto1Click()
{
    if (!search_)
        Cercasostituisci1Click();
    else if (search_->ActiveTab() != TFcercaModel::Tab::Replace)
        search_->BContinuaNellIpertestoClick();
    else
        showSearchDialog(false);
}

void TMainFormReader::AppActivate()
{
    focusCurrentBox();
}

// ---- printing -----------------------------------------------------------------------------------------------------

bool TMainFormReader::PrintDisabled()
{
    // Read from the header each time, so the answer always belongs to the document loaded now.
    return vekset_->Header().printDisabled();
}

void TMainFormReader::FilePrint()
{
    // Checked here as well as in applyPermissions, because several items and the toolbar button
    // lead to this method.
    if (PrintDisabled())
        return;
    printing_.Setup().SetIniSettings("PrinterSettings1");
    OpenDialog<PrintDialog>(dialogHost_, 0);
}

void TMainFormReader::Impostastampante1Click()
{
    printing_.Setup().SetIniSettings("PrinterSettings1");
    // Saved only when the dialog was confirmed; a cancelled one leaves the stored printer settings
    // alone. PrinterSetupDialog is the function the constructor put into the page host.
    if (!editor_->PrinterSetupDialog || editor_->PrinterSetupDialog())
        printing_.Setup().SaveSettings();
}

void TMainFormReader::Impostamargini1Click()
{
    printing_.Setup().SetIniSettings("PrinterSettings1");
    printing_.Setup().Execute();
    printing_.Setup().SaveSettings();
}

void InstallReaderServices()
{
    // These calls register the makers of the controls that pages are built from, so they belong
    // before the first page is shown.
    InstallTextBoxFactory();
    InstallImageControl();
    InstallTableControl();
    // Form fields, buttons, floating frames and media players show as controls here too: the reader's forms post.
    InstallFormControls();
    InstallMediaControls();
    InstallPrintables();
    // Every dialog the commands open by id.
    readerapp::RegisterReaderDialogs(DialogFactory());
    // The window's constructor sets the same caption again, from the identity in force at that
    // moment.
    Switches().QuestionCaption = Identity().title;
}
