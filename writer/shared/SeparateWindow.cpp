/*
 * Shows pages of a document in a top-level window of its own and keeps the main window's list of
 * such windows. The page host is linked either to the main document or to the window's own
 * Vekset1, and the page is cleared before the link moves. A clicked link goes through
 * PreviewDoLink to a step that shows a page here, asks the main window through MainForm(), or
 * opens another window. Page changes feed the history, whose entries are addresses opened again
 * through OpenAddressInWindow. Closing sets a flag the handlers test, and the window is freed
 * later from the event queue.
 */
#include "SeparateWindow.h"
#include "LinkControls.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/DesktopOpen.h"
#include "foundation/ProgramSwitches.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "textbox/uVekboxView.h"
#include "writer/shared/HelpFiles.h"
#include "writer/shared/MainWindowServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {

// Runs one step and swallows what it throws, so that the teardown steps after it still run. An
// exception not derived from std::exception passes through.
template <typename F> void ignoringErrors(F f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

void information(const std::string &text)
{
    plat::prompter().message({Identity().title, text, plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

// Size of the top-level window that holds the main page host. Fallback is used when no main window
// is registered or its page host is already gone.
QSize mainWindowSize(const QSize &fallback)
{
    TMainFormServices *main = MainForm();
    TVekCustomFrameSet *editor = main ? main->Editor() : nullptr;
    return editor ? editor->window()->size() : fallback;
}

} // namespace

TFseparato::TFseparato(QWidget *parent) : QMainWindow(parent), Vekset1(std::make_unique<TVekset>())
{
    setWindowTitle("Pellio");
    Vekset1->SetUndoDeep(0);
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QWidget(client);
    Panel1->setObjectName("Panel1");
    auto *dock = new QVBoxLayout(Panel1);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->setSpacing(0);
    buildToolbars();
    dock->addWidget(ToolbarFile);
    dock->addWidget(ToolbarHistory);
    Preview = new TVekframeSet(client);
    Preview->setObjectName("Preview");
    Preview->SetReadOnly(true);
    Preview->SetAnimated(true);
    Preview->SetShowBoundaries(true);
    Preview->ShowNested = true;
    // The window's own link steps show pages, so that the clicked box still lives while they run.
    Preview->SetAutoJump(false);
    layout->addWidget(Panel1);
    layout->addWidget(Preview, 1);
    setCentralWidget(client);
    buildMenus();
    statusBar()->setObjectName("StatusBar");

    // The call-backs are set before the page host gets a document, so that changes made from then
    // on reach the window.
    Preview->OnDoLink = [this](QObject *control, TVekoggetto *link) { PreviewDoLink(control, link); };
    Preview->OnPageChanged = [this](QObject *) { PreviewPageChanged(); };
    Preview->OnNote = [this](const std::string &text) {
        statusBar()->showMessage(QString::fromStdString(plat::cp1252ToUtf8(text)));
    };
    // A click on a frame closes a pop-up; windows of the other kinds ignore it.
    Preview->OnClickFrame = [this](QObject *) {
        if (!Closing && WindowKind == skPopup)
            close();
    };
    // The window starts on the main document, borrowed and not copied. Vekset1 comes into use once
    // loadOwnDocument reads a file into it.
    if (TVekset *main = mainDocument())
        Preview->SetLinkedVekset(main);
    WindowData.Resizable = 1;
    resize(480, 360);
}

TFseparato::~TFseparato()
{
    // The page host goes before the window's own document, which its pages may come from.
    ignoringErrors([this] { Preview->Clear(); });
    ignoringErrors([this] { Preview->SetLinkedVekset(nullptr); });
    // Deleted by hand because Vekset1 is a member: it would be destroyed before the QMainWindow
    // base deletes its child widgets, and the page host would outlive a document it may be linked
    // to.
    delete Preview;
}

// Looked up at each call and not kept, because the main window clears its registration when it
// goes. Callers must expect null.
TVekset *TFseparato::mainDocument() const
{
    TMainFormServices *main = MainForm();
    return main ? main->mainVekset() : nullptr;
}

void TFseparato::buildToolbars()
{
    ToolbarFile = new QToolBar("Main", this);
    ToolbarFile->setObjectName("ToolbarFile");
    // No check on the ends of the list is needed here: at index 0 this asks for -1, which
    // GoToHistoryItem ignores.
    BPrecedente = ToolbarFile->addAction("Previous", this, [this] { GoToHistoryItem(History.Index() - 1); });
    Bseguente = ToolbarFile->addAction("Next", this, [this] { GoToHistoryItem(History.Index() + 1); });
    // Both start disabled; GoToHistoryItem sets them from the history each time an entry becomes
    // current.
    BPrecedente->setEnabled(false);
    Bseguente->setEnabled(false);
    PrintButton = ToolbarFile->addAction("Print");
    PrintButton->setVisible(false);
    CoverButton = ToolbarFile->addAction("Cover", this, [this] {
        if (!Closing)
            Preview->Navigator.ShowCoverPage();
    });
    SummaryButton = ToolbarFile->addAction("Contents", this, [this] {
        if (!Closing)
            Preview->Navigator.ShowContentsPage();
    });
    CercaKeyButton = ToolbarFile->addAction("Search by keyword", this, [this] {
        if (TMainFormServices *main = MainForm(); main && !Closing)
            main->CercaKeyButtonClick(this);
    });
    CercaKeyButton->setVisible(false);

    ToolbarHistory = new QToolBar("Browsed pages", this);
    ToolbarHistory->setObjectName("ToolbarHistory");
    HistoryCombo = new QComboBox(ToolbarHistory);
    HistoryCombo->setObjectName("HistoryCombo");
    HistoryCombo->setToolTip("URL");
    HistoryCombo->setEditable(true);
    HistoryCombo->setMinimumWidth(240);
    ToolbarHistory->addWidget(HistoryCombo);
    // Enter goes to the entry chosen and never adds the typed text to the list.
    HistoryCombo->setInsertPolicy(QComboBox::NoInsert);
    // Qt emits this signal for a choice by the user and not for setCurrentIndex. The flag also
    // keeps out choices that arrive while the code itself changes the page or refills the list.
    connect(HistoryCombo, &QComboBox::activated, this, [this](int index) {
        if (!SuppressHistoryClick && !Closing)
            GoToHistoryItem(index);
    });
    connect(HistoryCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!Closing)
            GoToHistoryItem(HistoryCombo->currentIndex());
    });
    ToolbarHistory->setVisible(false);
}

void TFseparato::buildMenus()
{
    // Makes a menu handler from a method of the main window. The main window is looked up when the
    // item is clicked, not when the menu is built, so an item does nothing once that window is
    // gone or this one is closing.
    const auto mainCall = [this](void (TMainFormServices::*call)()) {
        return [this, call] {
            if (TMainFormServices *main = MainForm(); main && !Closing)
                (main->*call)();
        };
    };
    FileMenu = menuBar()->addMenu("&File");
    PrinterSetupItem =
        FileMenu->addAction("Printer se&tup...", this, mainCall(&TMainFormServices::Impostastampante1Click));
    MarginsItem =
        FileMenu->addAction("Printer &margins setup...", this, mainCall(&TMainFormServices::Impostamargini1Click));
    FilePrintItem = FileMenu->addAction("&Print...", this, mainCall(&TMainFormServices::FilePrint));
    FilePrintItem->setVisible(false);
    FileMenu->addSeparator();
    // Closes this window and not the program.
    ExitItem = FileMenu->addAction("&Exit", QKeySequence("Alt+X"), this, [this] { close(); });
    HypertextMenu = menuBar()->addMenu("&Hypertext");
    // The menu item triggers the tool bar's action, so both share one handler and its Closing
    // test.
    CoverItem = HypertextMenu->addAction("&Cover", CoverButton, &QAction::trigger);
    ContentsItem = HypertextMenu->addAction("&Contents", SummaryButton, &QAction::trigger);
    HypertextMenu->addSeparator();
    PreviousItem = HypertextMenu->addAction("&Previous", this, [this] { GoToHistoryItem(History.Index() - 1); });
    NextItem = HypertextMenu->addAction("&Next", this, [this] { GoToHistoryItem(History.Index() + 1); });
    HelpMenu = menuBar()->addMenu("&?");
    InfoItem = HelpMenu->addAction("&Info...");
}

// ---- the window record

void TFseparato::ApplyWindowData(plat::Stream *stream, const std::string &name)
{
    if (Closing)
        return;
    // The name is set before the record is read, because the searches by name use it even when
    // there is no record.
    WindowName = name;
    WindowData.Resizable = 1;
    std::optional<TDatiFinestraRec> record;
    if (stream) {
        // The stream may stand anywhere after earlier use, so it is rewound first. An empty stream
        // counts as no record.
        stream->setPosition(0);
        if (stream->size() > 0) {
            // A record cut short (a damaged document) counts as none: the window keeps every bar.
            std::string bytes(TDatiFinestraRec::Size, '\0');
            if (stream->read(bytes.data(), bytes.size()) == bytes.size())
                record = TDatiFinestraRec::fromBytes(bytes);
        }
    }
    // Without a record WindowData keeps what it held, apart from Resizable, and the look is worked
    // out from a null record.
    if (record)
        WindowData = *record;
    applyLook(LookFromWindowData(record ? &*record : nullptr, mainWindowSize(size())));
}

// Puts a look on the window. It can run more than once on the same window, so limits set by an
// earlier look are lifted before new ones are made. Position and size are optional, and a missing
// one leaves the window as it is.
void TFseparato::applyLook(const TSeparateLook &look)
{
    if (look.Position)
        move(*look.Position);
    // A size fixed by an earlier look sets both limits, and resize would be held to them.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (look.Size)
        resize(*look.Size);
    // A fixed look without a size of its own freezes the window at its present size.
    if (look.FixedSize)
        setFixedSize(look.Size ? *look.Size : size());
    Panel1->setVisible(look.ToolPanel);
    ToolbarHistory->setVisible(look.HistoryBar);
    ToolbarFile->setVisible(look.FileBar);
    statusBar()->setVisible(look.StatusBar);
    // A pop-up has no menu bar, whatever the record says.
    if (WindowKind != skPopup)
        menuBar()->setVisible(look.Menu);
    // Qt hides a window whose flags change, so the flag is touched only when it differs and a
    // visible window is shown again.
    if (windowFlags().testFlag(Qt::WindowMaximizeButtonHint) != look.MaximizeButton) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowMaximizeButtonHint, look.MaximizeButton);
        if (shown)
            show();
    }
    // The state is added to those already set; a look that is not maximized does not restore a
    // maximized window.
    if (look.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Makes the window one of the kinds a link can ask for. ShowLinkTarget calls it after
// ApplyWindowData has run, so the panel hidden here overrides the look's tool panel. A window
// already shown as a pop-up can come here again.
void TFseparato::setKindFlags(int kind)
{
    WindowKind = kind;
    if (kind == skMainSize) {
        resize(mainWindowSize(size()));
    } else if (kind == skNamed) {
        Panel1->setVisible(false);
    } else if (kind == skPopup) {
        Panel1->setVisible(false);
        // A pop-up has no border and goes as soon as it loses the focus.
        const QPoint at = pos();
        // Changing the flags hides the window and may move it, so its place and visibility are
        // read first and put back after.
        const bool shown = isVisible();
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        menuBar()->setVisible(false);
        // Qt keeps an open pop-up "active" while another window takes the focus: that change closes it.
        if (!watchingFocus_) {
            // The filter and the connection are installed once for the window's life; a second
            // pass as a pop-up would otherwise double them.
            watchingFocus_ = true;
            qApp->installEventFilter(this);
            connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
                if (Closing || WindowKind != skPopup)
                    return;
                // The test for null matters: before the window has a native handle windowHandle()
                // is null too, and a null focus would count as this window gaining it.
                if (focus && focus == windowHandle())
                    wasActive_ = true;
                else if (wasActive_)
                    close();
            });
        }
        move(at);
        if (shown)
            show();
    }
}

// ---- showing targets

bool TFseparato::loadOwnDocument(const std::string &file)
{
    // The page host lets go of its page and document before Vekset1 is loaded, since it may be
    // showing that same document. It is linked to Vekset1 afterwards even when the load failed,
    // and an exception counts as a failed load.
    Preview->Clear();
    Preview->SetLinkedVekset(nullptr);
    bool loaded = false;
    try {
        loaded = Vekset1->LoadFromFile(file);
    } catch (const std::exception &) {
    }
    Preview->SetLinkedVekset(Vekset1.get());
    return loaded;
}

// Makes the page host show the document of File, reading as little as possible. With A in the main
// window and this window on it, asking for A does nothing; asking for B reads B into Vekset1;
// asking for A again returns to the main document and empties Vekset1. The result is false only
// when a file had to be read and could not be.
bool TFseparato::loadDocumentIntoWindow(const std::string &file)
{
    TVekset *main = mainDocument();
    // After an earlier unlink the window falls back on the main document, so the comparison below
    // has something to compare with.
    if (!Preview->LinkedVekset() && main)
        ignoringErrors([&] { Preview->SetLinkedVekset(main); });
    const std::string shown = Preview->LinkedVekset() ? Preview->LinkedVekset()->VekFileName() : std::string();
    if (plat::sameText(file, shown))
        return true;
    if (!main || !plat::sameText(file, main->VekFileName()))
        return loadOwnDocument(file);
    Preview->Clear();
    Preview->SetLinkedVekset(nullptr);
    // Emptied while the page host is linked to nothing, so no page of it is on screen.
    Vekset1->New();
    Preview->SetLinkedVekset(main);
    return true;
}

// Ties the window to the top-level window of Owner; a null Owner removes the tie. A visible window
// is left hidden, and bringToFront or another show must follow.
void TFseparato::OpenOver(QWidget *owner)
{
    // A window shown while a modal dialog runs is blocked by it and the window manager leaves it behind, unless it
    // belongs to the dialog. Modality is worked out as a window shows, so a window shown already is shown again.
    QWindow *parent = owner ? owner->window()->windowHandle() : nullptr;
    // Forces Qt to create the native window; until then windowHandle() is null and there is
    // nothing to tie.
    winId();
    QWindow *own = windowHandle();
    if (!own || own->transientParent() == parent)
        return;
    if (isVisible())
        hide();
    own->setTransientParent(parent);
}

void TFseparato::bringToFront()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

// Shows Target in the whole window when Frame is null, a frame set or this window, and inside the
// frame when it is a TVekFrame. The kind is applied first, even when there is no target to show.
// The result is true on each path, so it does not tell whether the target was found.
bool TFseparato::ShowLinkTarget(QObject *frame, TVekoggetto *target, int anchor, int kind, int showFrames)
{
    if (Closing)
        return true;
    if (kind != skUnchanged)
        setKindFlags(kind);
    if (!target)
        return true;
    if (!frame || qobject_cast<TVekCustomFrameSet *>(frame) || frame == this) {
        // 0 and 1 turn nested frames off and on; another value, such as 2, leaves the setting as
        // it was.
        if (showFrames == 0 || showFrames == 1)
            Preview->SetShowNested(showFrames == 1);
        if (target->Kind == testoHtml) {
            if (!loadDocumentIntoWindow(target->Set ? target->Set->VekFileName() : std::string()))
                information("Chiudere le altre finestre attive e riprovare!");
            // The place is put back before and after the window shows, so it stays where the
            // record or PlaceNearObject put it.
            const QPoint at = pos();
            Preview->SetMainPageNumber(static_cast<int>(target->Number));
            // Printing from this window uses the main window's page settings and printer question.
            // They are fetched each time a page is shown, as this window makes none of its own.
            if (TMainFormServices *main = MainForm()) {
                Preview->PageSetupDialog = main->PageSetupDialog();
                Preview->PrinterSetupDialog = main->PrinterSetupDialog();
            }
            move(at);
            bringToFront();
            // The anchor belongs to the page just set, so going to it comes after the page change.
            Preview->Navigator.GotoAnchor(anchor);
            bringToFront();
            move(at);
        } else if (target->Kind == internetLink) {
            if (target->IsDocumentLink()) {
                bringToFront();
                OpenAddressInWindow(plat::addressFromCp1252(target->DisplayName()));
                bringToFront();
            } else {
                // An address that is not a document's opens on the desktop, which leaves this
                // window nothing to show, so it closes.
                OpenAddressOnDesktop(target->DisplayName());
                close();
            }
        }
    } else if (auto *inner = qobject_cast<TVekFrame *>(frame)) {
        if (!loadDocumentIntoWindow(target->Set ? target->Set->VekFileName() : std::string()))
            information("Chiudere le altre finestre attive e riprovare!");
        // Anything but 1 means no nested frames here, so 2 is passed on as 0.
        Preview->Navigator.ShowInFrame(inner, target, anchor, showFrames == 1 ? 1 : 0);
    }
    return true;
}

// Finds where a link naming Name should show. The window itself answers when its name matches
// exactly, and ShowLinkTarget takes that as the whole window. A window of the main-size kind does
// not answer by its name; its frames are searched instead.
QObject *TFseparato::FindFrameByName(const std::string &name)
{
    if (Closing)
        return nullptr;
    if (WindowKind == skMainSize || WindowName != name)
        return TVekFrameSetNavigator::FindFrameByName(Preview, name);
    return this;
}

// Uses the point where the mouse was last released on a text box. For other controls the window
// stays where it is.
void TFseparato::PlaceNearObject(QObject *box)
{
    if (auto *b = qobject_cast<TVekbox *>(box))
        PlaceAt(b->LastReleaseScreen);
}

// PlacePopup works from the window's present size and may change it as well as the position, so
// the size from the record must be applied before this. Without a screen 1024 by 768 is assumed.
void TFseparato::PlaceAt(QPoint mouse)
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    const QRect place = PlacePopup(mouse, size(), screenSize);
    resize(place.size());
    move(place.topLeft());
}

// Opens an address in this window, loading its document if it is another one. The linked document,
// or else the main one, is used to parse the address. An address that does not parse changes
// nothing.
void TFseparato::OpenAddressInWindow(const std::string &address)
{
    TVekset *doc = Preview->LinkedVekset() ? Preview->LinkedVekset() : mainDocument();
    if (!doc)
        return;
    std::string file;
    bool isThis = false;
    // The page number doubles as a code: 0 and above is a page, -2 is the cover page, and another
    // negative value such as -1 leaves the page alone.
    int page = -2;
    if (!doc->ParseDocumentAddress(address, file, isThis, page))
        return;
    if (!isThis) {
        if (file.empty())
            Preview->Clear();
        else if (!loadDocumentIntoWindow(file))
            information("Chiudere le altre finestre attive e riprovare!");
    }
    if (page >= 0)
        Preview->SetMainPageNumber(page);
    else if (page == -2)
        Preview->Navigator.ShowCoverPage();
}

// Shows a page, found by its name, of a file read into the window's own document. A file already
// held there is not read again. False means the window is closing or the file could not be read,
// and then it is not brought to the front.
bool TFseparato::ShowDocumentPage(const std::string &file, const std::string &pageName)
{
    if (Closing)
        return false;
    TVekset *main = mainDocument();
    // The window's own document, even when the main window shows the same file: the help stays what it is while
    // the main document is edited.
    if ((!Preview->LinkedVekset() || Preview->LinkedVekset() == main ||
         !plat::sameText(Preview->LinkedVekset()->VekFileName(), file)) &&
        !loadOwnDocument(file))
        return false;
    // Past the test above the page host is linked to Vekset1, so the page is looked up there. An
    // empty name gives -1 and so the cover page.
    const int page = pageName.empty() ? -1 : appshared::PageByFileName(*Vekset1, pageName);
    if (page >= 0)
        Preview->SetMainPageNumber(page);
    else
        Preview->Navigator.ShowCoverPage();
    bringToFront();
    return true;
}

// First half of a pair that the main window runs around the main document being emptied;
// KeepOwnDocument is the second. The file and page are noted here because afterwards the main
// document no longer holds them.
void TFseparato::RememberMainDocument()
{
    if (Closing)
        return;
    TVekset *main = mainDocument();
    // The document was emptied under the window and not filled again yet (a load that fails starts a new document):
    // what the window remembered before stays.
    if (main && Preview->LinkedVekset() == main && Preview->MainPageNumber() < 0 && RememberedPage >= 0)
        return;
    RememberedDocument = main ? main->VekFileName() : std::string();
    RememberedPage = Preview->MainPageNumber();
    // The page shown here is let go of by the document itself, with every frame set on it, before its objects go.
}

// Example: the window shows page 3 of A from the main document and the main window opens B.
// RememberMainDocument noted A and 3; the names now differ, so A is read into Vekset1 and page 3
// is set. If the main window read A again, the window stays on the main document and gets page 3
// back if it lost it.
void TFseparato::KeepOwnDocument()
{
    if (Closing)
        return;
    // Taken out and reset in one step, even when the window turns out not to show the main
    // document, so that an old note cannot serve a later replacement.
    const std::string file = std::exchange(RememberedDocument, {});
    const int page = std::exchange(RememberedPage, -1);
    TVekset *main = mainDocument();
    if (!main || Preview->LinkedVekset() != main)
        return;
    if (main->VekFileName() == file) {
        // The same file read again (a save reloads it too): its page, from the document as read now.
        if (!file.empty() && Preview->MainPageNumber() < 0 && page >= 0)
            Preview->SetMainPageNumber(page);
        return;
    }
    // Another document replaced the one shown: the window reads that one into its own component and stays on its
    // page. An untitled one cannot be read back, and the window shows nothing.
    Preview->Clear();
    if (!file.empty() && loadOwnDocument(file))
        Preview->SetMainPageNumber(page);
}

// ---- links followed in the window

void TFseparato::PreviewDoLink(QObject *control, TVekoggetto *link)
{
    if (Closing || !link)
        return;
    // A pop-up follows no link itself: the main window does, and the pop-up goes.
    if (WindowKind == skPopup) {
        if (TMainFormServices *main = MainForm())
            main->EditorDoLink(Preview, control, link);
        close();
        return;
    }
    // Following a link can run message boxes or replace the main document, during which this
    // window may be deleted. Members are touched afterwards only if it still exists.
    QPointer<TFseparato> self(this);
    // Keeps a second click from starting another link while this one is being followed.
    Preview->setEnabled(false);
    if (FollowsLinks(control)) {
        switch (link->Kind) {
        case testoHtml:
        case internetLink:
        case zipLink:
        case genLink: objectLinkStep(control, link, -1); break;
        case speclink: specialLinkStep(control, link); break;
        case shortObj:
            // The object clicked refers to another one by its id. It is looked up on the working
            // page and followed only if it is a special link.
            if (auto *view = qobject_cast<TVekpage *>(control)) {
                TVektesto *page = view->WorkingPageText();
                if (TVekoggetto *own = page ? page->ObjectById(vek::Element(*link).Subject()) : nullptr;
                    own && own->Kind == speclink)
                    specialLinkStep(control, own);
            }
            break;
        default:
            if (!Identity().reader)
                information("Undefined or unsupported.");
        }
    }
    if (!self)
        return;
    Preview->setEnabled(true);
    if (!Closing)
        bringToFront();
}

// Follows a link to a page, an address or a file. Besides direct clicks it serves the FollowTarget
// step of special links, which passes the target and an anchor; a direct click passes -1.
void TFseparato::objectLinkStep(QObject *control, TVekoggetto *link, int anchor)
{
    if (!link)
        return;
    TMainFormServices *main = MainForm();
    if (link->Kind == testoHtml) {
        auto *frameSet = qobject_cast<TVekCustomFrameSet *>(control);
        // A frame set that was clicked takes the page itself; for other controls the window's own
        // page host does.
        TVekCustomFrameSet *host = frameSet ? frameSet : Preview;
        SuppressHistoryClick = true;
        host->SetMainPageNumber(static_cast<int>(link->Number));
        SuppressHistoryClick = false;
        Preview->Navigator.GotoAnchor(anchor);
    } else if (link->Kind == internetLink) {
        const std::string address = link->DisplayName();
        // An address of a document is converted to Unicode before it is parsed, while "run:" and
        // "prog:" go to the main window as the link stores them.
        if (plat::startsWithText(address, "pellio:"))
            OpenAddressInWindow(plat::addressFromCp1252(address));
        else if (plat::startsWithText(address, "run:") || plat::startsWithText(address, "prog:")) {
            if (main)
                main->RunProgramLink(address, link);
        } else
            OpenAddressOnDesktop(address);
    } else if (link->Kind == genLink) {
        if (main)
            main->ShowFileLink(link);
    }
}

// Reads the link's settings, lets SpecialLinkStep choose one action from them, and carries it out.
// The choice is given whether a target and a text box were found. Steps that need the main window
// do nothing without one.
void TFseparato::specialLinkStep(QObject *control, TVekoggetto *link)
{
    TVekbox *box = LinkBoxOf(control);
    const vek::SpecialLink special(*link);
    const ObjectId targetId = special.Target();
    // A link that lies on a page names an object of that page; one without a page names an object
    // of the document.
    TVekoggetto *target = nullptr;
    if (link->Page)
        target = link->Page->ObjectById(targetId);
    else if (TVekset *doc = Preview->LinkedVekset())
        target = doc->Objects().ObjectById(targetId);
    const int mode = static_cast<int>(special.Mode());
    const int anchor = special.Anchor();
    const int frames = static_cast<int>(special.TargetIs());
    const std::string name = special.WindowName();
    TMainFormServices *main = MainForm();
    // Deferred, so the link's stored data is asked for only by the steps that open a window with a
    // record.
    const auto windowData = [link]() -> plat::Stream * { return link->LoadedPrimary(); };

    switch (SpecialLinkStep(link->Subtype(), mode, anchor, target != nullptr, box != nullptr)) {
    case TSeparateStep::Nothing: break;
    case TSeparateStep::ShowInPageFrame:
        Preview->Navigator.ShowInPageFrame(PageViewOfBox(box), target, anchor, frames);
        break;
    case TSeparateStep::ShowInNamedTarget:
        if (main)
            main->ShowInNamedTarget(name, target, anchor, frames);
        break;
    case TSeparateStep::NamedWindow:
        if (TFseparato *w = main ? main->FindOrCreateSeparateWindow(name) : nullptr) {
            // The record goes first: it sets the name and look, and the named kind then hides the
            // tool panel.
            w->ApplyWindowData(windowData(), name);
            w->ShowLinkTarget(nullptr, target, anchor, skNamed, frames);
        }
        break;
    case TSeparateStep::NewWindow:
        // This name matches no open window, so a new one is made each time. It gets no record and
        // takes the main window's size.
        if (TFseparato *w = main ? main->FindOrCreateSeparateWindow(NewWindowName) : nullptr)
            w->ShowLinkTarget(nullptr, target, anchor, skMainSize, frames);
        break;
    case TSeparateStep::PopupWindow:
        if (TFseparato *w = main ? main->FindOrCreateSeparateWindow(PopupWindowName) : nullptr) {
            // The order counts: the record sets the size, the placing uses that size, and turning
            // into a pop-up keeps the place.
            w->ApplyWindowData(windowData(), PopupWindowName);
            w->PlaceNearObject(box);
            w->ShowLinkTarget(nullptr, target, anchor, skPopup, frames);
        }
        break;
    case TSeparateStep::FollowTarget: objectLinkStep(control, target, anchor); break;
    case TSeparateStep::GotoAnchor: Preview->Navigator.GotoAnchor(anchor); break;
    case TSeparateStep::CloseThisWindow: close(); break;
    case TSeparateStep::CloseNamedWindow:
        if (main)
            main->CloseSeparateWindow(name);
        break;
    case TSeparateStep::KeywordSearch:
        if (main)
            main->CercaKeyButtonClick(this);
        break;
    case TSeparateStep::PreviousPage:
    case TSeparateStep::NextPage: {
        TVekPageModel *view = box->Page();
        TVektesto *page = view ? view->WorkingPageText() : nullptr;
        if (page) {
            const bool back = special.Subtype() == vek::SpecialAction::PreviousPage;
            Preview->SetMainPageNumber(back ? page->PreviousInSequence() : page->NextInSequence());
        }
        break;
    }
    }
}

// ---- history

void TFseparato::PreviewPageChanged()
{
    if (Closing)
        return;
    TVektesto *page = Preview->MainPageObject();
    const std::string shown = page ? page->DisplayName() : std::string();
    // The page's title and the window's name are the book's text.
    setWindowTitle(CodecOf(Preview->LinkedVekset()).Decode(SeparateCaption(shown, WindowName, !Identity().reader)));
    SuppressHistoryClick = true;
    const int number = Preview->MainPageNumber();
    // A page is recorded when it is a real page of a linked document, not a temporary frame set,
    // and not reached by GoToHistoryItem, which turns recording off.
    if (number >= 0 && RecordHistory && !Preview->IsShowingTmpFrameSet() && Preview->LinkedVekset()) {
        const int index = History.Reached(PageAddress(Preview->LinkedVekset()->VekFileName(), number));
        // Going to the entry just reached brings the list, its text and the buttons into step.
        // Recording is off during that call, so a page change it causes does not record again.
        if (index >= 0)
            GoToHistoryItem(index);
    }
    SuppressHistoryClick = false;
}

// Opens an entry of the history and makes it the current one. With three entries the valid indexes
// are 0 to 2; Next on the last asks for 3 and is ignored.
void TFseparato::GoToHistoryItem(int index)
{
    if (Closing || index < 0 || index >= static_cast<int>(History.Entries().size()))
        return;
    RecordHistory = false;
    OpenAddressInWindow(History.Entries()[static_cast<std::size_t>(index)]);
    History.Select(index);
    // The flag is put back as found and not cleared, because PreviewPageChanged calls this while
    // it has the flag set.
    const bool suppressed = SuppressHistoryClick;
    SuppressHistoryClick = true;
    syncHistoryCombo();
    SuppressHistoryClick = suppressed;
    BPrecedente->setEnabled(History.CanGoBack());
    Bseguente->setEnabled(History.CanGoForward());
    RecordHistory = true;
}

// Refills the whole list from the history. The caller holds SuppressHistoryClick meanwhile, so the
// refill is not taken for a choice.
void TFseparato::syncHistoryCombo()
{
    HistoryCombo->clear();
    for (const std::string &entry : History.Entries())
        HistoryCombo->addItem(QString::fromStdString(entry));
    HistoryCombo->setCurrentIndex(History.Index());
    HistoryText = History.Current();
}

// ---- the window's life

void TFseparato::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    TMainFormServices *main = MainForm();
    if (Closing || !main)
        return;
    // Runs at each show, also after a change of flags, so the window takes the main page host's
    // mode as it is then.
    if (TVekCustomFrameSet *editor = main->Editor())
        Preview->SetPreviewMode(editor->PreviewMode);
    const QImage background = main->BackgroundImage();
    if (!Switches().PaletteScreen && !background.isNull()) {
        QPalette palette = Panel1->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(background)));
        Panel1->setPalette(palette);
        // A plain child widget does not paint its palette's background unless this is set.
        Panel1->setAutoFillBackground(true);
    }
}

bool TFseparato::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of all its objects, so the release
    // must belong to the page host or a widget inside it.
    if (event->type() == QEvent::MouseButtonRelease && WindowKind == skPopup && !Closing) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == Preview || Preview->isAncestorOf(widget))) {
            // A click on the page closes the pop-up, after a link it hit has been handed on: the page host
            // posts the link while the click is handled, so the close goes round the queue once more.
            QPointer<TFseparato> self(this);
            // The filter sees the release before the page host does, so a close posted once would
            // stand ahead of the link in the queue. The application is the receiver, and the
            // pointer tells whether the window still exists.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self] {
                            if (self)
                                self->close();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        }
    }
    // The event is not consumed; the page host still handles the click.
    return QMainWindow::eventFilter(watched, event);
}

void TFseparato::changeEvent(QEvent *event)
{
    // Works beside the focus watch in setKindFlags and shares wasActive_ with it. If both close
    // the window, the second close stops at the Closing test.
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || Closing)
        return;
    // A pop-up goes when it loses the focus it had, not on the changes before it first got it.
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_ && WindowKind == skPopup)
        close();
}

void TFseparato::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (Closing)
        return;
    // Set before anything is cleared, so that call-backs set off by the clearing return at once.
    // It is not reset: a closed window is not used again.
    Closing = true;
    ignoringErrors([this] { Preview->Clear(); });
    ignoringErrors([this] { Preview->SetLinkedVekset(nullptr); });
    Preview->setEnabled(false);
    // Comes last, when the page host has let go of its page and its document.
    ignoringErrors([this] { Vekset1->New(); });
    // The main window frees the window once the close has run its course (posted to the application, so that
    // the window is never freed inside an event of its own).
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = QPointer<TFseparato>(this)] {
            if (!self)
                return;
            // The main window takes the window off its list and frees it; without a main window it
            // frees itself.
            if (TMainFormServices *main = MainForm())
                main->FreeWindow(self);
            else
                self->deleteLater();
        },
        Qt::QueuedConnection);
}

// ---- the main window's separate windows ---------------------------------------------------------------------------

TSeparateWindows::~TSeparateWindows()
{
    CloseAll();
}

// Deletes the windows at once without closing them, because the main window is letting go of what
// they borrow. An entry whose window is already gone is null, and deleting null does nothing.
void TSeparateWindows::CloseAll()
{
    for (const QPointer<TFseparato> &w : windows_)
        delete w.data();
    windows_.clear();
}

// The two reserved names skip the search, so they give a new window each time. A new window is
// hidden, has no parent widget and belongs to this list; it gets its name from ApplyWindowData.
TFseparato *TSeparateWindows::FindOrCreate(const std::string &name)
{
    if (name != NewWindowName && name != PopupWindowName)
        for (const QPointer<TFseparato> &w : windows_)
            if (w && plat::sameText(w->WindowName, name))
                return w;
    auto *w = new TFseparato(nullptr);
    windows_.emplace_back(w);
    return w;
}

// Closes the first window of that name. It stays on the list until its posted message reaches
// Free.
void TSeparateWindows::Close(const std::string &name)
{
    for (const QPointer<TFseparato> &w : windows_)
        if (w && plat::sameText(w->WindowName, name)) {
            w->close();
            return;
        }
}

// Takes a window off the list before it is deleted. The loop ends there, as the erase makes the
// iterator invalid. A form that is not on the list is left alone.
void TSeparateWindows::Free(QObject *form)
{
    for (auto it = windows_.begin(); it != windows_.end(); ++it)
        if (it->data() == form) {
            windows_.erase(it);
            form->deleteLater();
            return;
        }
}

// Looks for the name among the open windows and the frames inside them, and shows the target in
// the first match. Otherwise a new window takes the name, so the next link to it finds that
// window.
void TSeparateWindows::ShowInNamed(const std::string &name, TVekoggetto *target, int anchor, int showFrames)
{
    for (const QPointer<TFseparato> &w : windows_) {
        if (!w)
            continue;
        if (QObject *frame = w->FindFrameByName(name)) {
            w->ShowLinkTarget(frame, target, anchor, skUnchanged, showFrames);
            return;
        }
    }
    TFseparato *w = FindOrCreate(NewWindowName);
    w->ApplyWindowData(nullptr, name);
    w->ShowLinkTarget(nullptr, target, anchor, skNamed, showFrames);
    // Applied a second time because the named kind hid the tool panel; the look for a missing
    // record decides on it again.
    w->ApplyWindowData(nullptr, name);
}
