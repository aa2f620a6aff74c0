// The camera program's main window.
#include "camera/app/VigiloWindow.h"

#include "camera/profiles/ScheduleDialogsById.h"
#include "camera/app/VigiloCommands.h"
#include "camera/app/VigiloProgram.h"
#include "platform/CommandMenus.h"
#include "platform/FirstPaint.h"

#include "camera/app/VigiloAutomation.h"

#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/capture/SaveFilters.h"
#include "camera/capture/VideoDialogs.h"
#include "camera/app/VigiloFeatures.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QWindowStateChangeEvent>

#include <exception>

namespace cam {

namespace {

// Panels 0 to 3 each hold one small image, so text starts at panel 4. That panel is also the one
// whose colours follow a status code; the panels after it use the bar's plain colours.
constexpr int kModePanel = 4;
constexpr int kDevicePanel = 5;
constexpr int kPlainCode = -1;
// DeviceStatus sorts reports by these two codes: 411 writes a fixed text to the mode panel, 301
// goes to the events list alone, and other codes go to the device panel.
constexpr int kAviRecordingStatus = 411;
constexpr int kAviStoppedStatus = 301;
// How long a shown window that has not been painted holds up the startup work.
constexpr int kUnpaintedStartMs = 1000;

QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

// The file the profile in use is read from and saved to, whole: a name kept relative is in the camera folder.
std::string ProfileInUseFile()
{
    // The storage's file name wins over the profile's own, because that is the file behind the
    // settings when a storage exists. An empty name is returned empty, and RefusedProfileBox words
    // its message differently for it.
    const TUserProfile &p = CurrentProfile();
    std::string file = p.Storage() ? p.Storage()->FileName : p.FileName();
    // A name such as "home.wcp" has no leading slash, so the camera folder is put in front of it;
    // "/tmp/home.wcp" stays as it is. ProgramFolder() is joined without a separator, so it has to
    // end in one.
    if (!file.empty() && file.front() != '/')
        file = ProgramFolder() + file;
    return file;
}

// The box that tells why a profile file was not opened, and which profile the program goes on with.
plat::MessageRequest RefusedProfileBox(const std::string &why)
{
    const std::string current = ProfileInUseFile();
    // The full stop after the reason is added here, so callers pass the reason without one.
    return {kVigiloTitle,
            why + ". VerEda goes on with " +
                (current.empty() ? std::string("the profile in use") : "the profile \"" + current + "\"") + ".",
            plat::MsgIcon::Warning, plat::MsgButtons::Ok, true};
}

// A frame when none is connected: the stage shows the program's name on black.
QPixmap StageLogo(QSize size)
{
    QPixmap logo(size);
    logo.fill(Qt::black);
    QPainter p(&logo);
    p.setPen(QColor(90, 140, 220));
    QFont font = p.font();
    font.setPointSize(18);
    font.setBold(true);
    p.setFont(font);
    p.drawText(logo.rect(), Qt::AlignCenter, "VerEda\nno camera connected");
    return logo;
}

// A tool button's picture: a rounded tile in its colour with its mark.
QIcon ButtonIcon(const QColor &colour, const QString &mark)
{
    QPixmap tile(32, 32);
    // A new pixmap's contents are undefined, so the corners outside the rounded tile must be
    // cleared to transparent before drawing.
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(tile.rect(), Qt::AlignCenter, mark);
    return QIcon(tile);
}

// The main tool bar's buttons: each tile in its colour with its mark.
const struct {
    // The id has to be one the command menus know, since BuildToolbar looks up its action and uses
    // it without a check. The order of the rows is the order in which the buttons are joined to
    // their commands.
    const char *Command;
    QRgb Colour;
    const char *Mark;
} kMainButtons[] = {
    {"actViewPreview", qRgb(40, 120, 200), "L"},        {"actToolsSecurity", qRgb(40, 150, 60), "V"},
    {"actToolsUploadCapture", qRgb(230, 140, 20), "U"}, {"actToolsVideoCapture", qRgb(150, 60, 160), "M"},
    {"SettingsMenuImageItem", qRgb(60, 160, 160), "I"}, {"SettingsMenuFTPItem", qRgb(90, 90, 200), "S"},
    {"actFilePageWizard", qRgb(200, 70, 70), "H"},      {"actToolsFTPToggle", qRgb(40, 150, 60), "O"},
};

// "Copy Capture Image": the last picture taken, when there is one.
void CopyToClipboard(const QImage &picture)
{
    // With no picture taken yet, the clipboard keeps what the user had in it.
    if (!picture.isNull())
        QApplication::clipboard()->setImage(picture);
}

// The tray's "Hide"/"Show".
void ShowOrMinimize(QWidget &window)
{
    // A window that changeEvent put away in the tray is hidden as well as minimised. showNormal
    // undoes both, so either state leads to the same branch.
    if (window.isMinimized() || window.isHidden())
        window.showNormal();
    else
        window.showMinimized();
}

} // namespace

// Gives other parts a tile in the colour the main tool bar uses for the command, but with the
// caller's own mark instead of the table's. A command that has no button there gets a grey tile.
QIcon MainButtonIcon(const std::string &command, const QString &mark)
{
    for (const auto &button : kMainButtons)
        if (command == button.Command)
            return ButtonIcon(QColor::fromRgb(button.Colour), mark);
    return ButtonIcon(Qt::gray, mark);
}

// Draws a status image by its number: a filled disc with a white letter, except 13 to 15, which
// are an outline with the sign in its own colour. A number that is not in the table draws nothing,
// and PanelIcon relies on this when it returns -1 for an empty panel.
void DrawSmallImage(QPainter &painter, const QRect &box, int image)
{
    struct Glyph {
        int Image;
        QColor Colour;
        const char *Text;
    };
    static const Glyph glyphs[] = {
        {9, QColor(40, 150, 60), "V"},    {10, QColor(200, 40, 40), "S"},   {11, QColor(40, 150, 60), "F"},
        {12, QColor(150, 150, 150), "F"}, {39, QColor(230, 140, 20), "D"},  {51, QColor(150, 150, 150), "D"},
        {44, QColor(30, 90, 200), "C"},   {13, QColor(255, 255, 255), "i"}, {14, QColor(0, 0, 0), "!"},
        {15, QColor(255, 255, 255), "x"},
    };
    for (const Glyph &g : glyphs) {
        if (g.Image != image)
            continue;
        // The caller goes on painting with the same painter, so the pen, brush, font and render
        // hint set here must be undone before returning.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(g.Colour.darker(140));
        painter.setBrush(image >= 13 && image <= 15 ? Qt::NoBrush : QBrush(g.Colour));
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        QFont f = painter.font();
        f.setBold(true);
        // The letter is sized from the box: the status bar's 16 pixel box gives an 11 pixel
        // letter. A box of 5 pixels or less would leave no valid size.
        f.setPixelSize(box.height() - 5);
        painter.setFont(f);
        painter.setPen(image >= 13 && image <= 15 ? g.Colour : QColor(Qt::white));
        painter.drawText(box, Qt::AlignCenter, g.Text);
        painter.restore();
        return;
    }
}

// --- status bar ---------------------------------------------------------------------------------------------

TVigiloStatusBar::TVigiloStatusBar(TVigiloWindow &window) : QStatusBar(&window), window_(window)
{
    setSizeGripEnabled(false);
    // Without tracking, move events come only while a button is held, and the hints and tips of
    // StatusBarHover would not follow the bare pointer.
    setMouseTracking(true);
    setMinimumHeight(22);
}

// A panel starts where the widths before it add up to. With widths 20 and 20, three panels and a
// bar 100 wide, panel 2 runs from 40 to 100 whatever its own table width is. On a bar too narrow
// for that, its width stops at 0 instead of going negative. The panel number indexes the width
// table, so it must be below PanelCount().
QRect TVigiloStatusBar::PanelRect(int panel) const
{
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += kStatusPanelWidths[static_cast<std::size_t>(i)];
    // The last panel takes what is left of the bar.
    const int width = panel == window_.PanelCount() - 1 ? std::max(0, this->width() - left)
                                                        : kStatusPanelWidths[static_cast<std::size_t>(panel)];
    return {left, 0, width, height()};
}

// Paints the whole bar from the window's panel texts, icons and status code, without the base
// class's painting. Whoever changes one of those has to call update() on the bar, as SetPanel,
// UpdateUploadActions and ToggleShown do.
void TVigiloStatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    constexpr int kImageSize = 16;
    for (int panel = 0; panel < window_.PanelCount(); ++panel) {
        // One column is kept back at the right so that the dividing line falls inside this panel
        // and the next panel's fill does not cover it.
        const QRect r = PanelRect(panel).adjusted(0, 0, -1, 0);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.topRight(), r.bottomRight());
        if (panel < 4) {
            DrawSmallImage(p, QRect(r.left() + 2, 2, kImageSize, kImageSize), window_.PanelIcon(panel));
            continue;
        }
        QFont font = this->font();
        QColor textColour = palette().color(QPalette::ButtonText);
        if (panel == kModePanel) {
            const TPanelStyle style = StatusPanelStyle(window_.StatusCode());
            // Face means the ordinary button colours, already painted under all panels. Otherwise
            // the style brings its own background, text colour and image, and the fill has to come
            // before the image and text that lie on it.
            if (!style.Face) {
                p.fillRect(r, style.Background);
                textColour = style.Text;
                DrawSmallImage(p, QRect(r.left() + 2, 2, kImageSize, kImageSize), style.Icon);
            }
        }
        // TextBox also sets the font, bold for some styles, so it must run before the font is
        // given to the painter and the text is measured for eliding.
        const QRect textBox = TextBox(panel, font);
        p.setFont(font);
        p.setPen(textColour);
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(Q(window_.PanelText(panel)), Qt::ElideRight, textBox.width()));
    }
}

// Gives the space and the font for a panel's text. Painting and CutTextAt both use it, so the tip
// appears for just those texts that painting had to shorten. Text starts 2 pixels in, or 18 when
// the mode panel shows an image 16 pixels wide before it.
QRect TVigiloStatusBar::TextBox(int panel, QFont &font) const
{
    constexpr int kImageSize = 16;
    int offset = 2;
    font = this->font();
    if (panel == kModePanel) {
        const TPanelStyle style = StatusPanelStyle(window_.StatusCode());
        if (!style.Face) {
            font.setBold(style.Bold);
            offset = kImageSize + 2;
        }
    }
    return PanelRect(panel).adjusted(offset, 0, -1, 0);
}

// Returns the whole text of the panel under x when it is wider than its box, and an empty string
// when it fits or x is on no text panel. The search starts at the mode panel because the panels
// before it hold images.
QString TVigiloStatusBar::CutTextAt(int x) const
{
    for (int panel = kModePanel; panel < window_.PanelCount(); ++panel) {
        if (x < PanelRect(panel).left() || x >= PanelRect(panel).right())
            continue;
        QFont font;
        const QRect box = TextBox(panel, font);
        const QString text = Q(window_.PanelText(panel));
        return QFontMetrics(font).horizontalAdvance(text) > box.width() ? text : QString();
    }
    return {};
}

void TVigiloStatusBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        window_.StatusBarClick(static_cast<int>(event->position().x()));
}

void TVigiloStatusBar::mouseMoveEvent(QMouseEvent *event)
{
    window_.StatusBarHover(static_cast<int>(event->position().x()));
}

// Line is set by TVigiloSetup for as long as that object lives and is null before and after.
// Without it, a dial request ends as a line in the events list instead of failing.
void TNoDialer::Dial()
{
    if (Line)
        Line->Dial();
    else
        AddToEventsList({"Dialup Info:Dial-up is not available in this build"});
}

// --- window -------------------------------------------------------------------------------------------------

TVigiloWindow::TVigiloWindow(const std::vector<std::string> &args, QWidget *parent)
    : QMainWindow(parent), Uploader(Client, CurrentProfile()), Handler(Uploader), Pipeline(CurrentProfile(), Handler),
      Dialer(CurrentProfile()), Timer(CurrentProfile(), *this, Dialer)
{
    // The camera core is global and keeps a pointer to this window from here on; the destructor
    // takes it back.
    CameraCore().StatusLine = this;
    RegisterVigiloDialogs(DialogFactory());
    setWindowTitle(kVigiloTitle);
    // A quit that ended hangs up the dial-up line; the upload's end shows on the buttons and status icons.
    Handler.HangUp = [this] { Dialer.HangUp(); };
    Handler.OnUploadEnded = [this] { UpdateStateIcons(); };
    // An upload a call over the bus starts asks nobody; the call hears how it ended.
    Handler.RemoteCaller = [this]() -> std::function<void(const std::string &)> {
        return Automation ? Automation->RemoteWorkStarted() : nullptr;
    };
    // These hooks are global too and capture this window, so they must not outlive it: the
    // destructor empties both.
    TCaptureHooks &capture = CaptureHooks();
    capture.UpdateCameraSelection = [this](bool) {
        BuildCameraMenu();
        UpdatePreviewTimer();
    };
    capture.ShowStageLogo = [this](bool show) {
        // A call with false needs no work, because the next preview frame takes the logo's place
        // on the label.
        if (show)
            ShowStageLogo();
    };

    stage_ = new QScrollArea(this);
    stage_->setObjectName("ScrollBoxStage");
    stage_->setBackgroundRole(QPalette::Dark);
    stage_->setAlignment(Qt::AlignCenter);
    preview_ = new QLabel;
    preview_->setObjectName("CapturePRO");
    stage_->setWidget(preview_);
    setCentralWidget(stage_);
    statusBar_ = new TVigiloStatusBar(*this);
    setStatusBar(statusBar_);
    // The order matters: the tool bar, the tray and the popup are made from menus_ and mirror
    // commands that BuildMenus registers, and BuildCapturePopup hangs its menu on preview_, made
    // above.
    BuildMenus();
    BuildToolbar();
    BuildTray();
    BuildCapturePopup();
    // The connection's end shows whoever ends it: FTP off, Terminate, the server, a time-out, a failure.
    Client.OnConnectionChanged = [this] { UpdateUploadActions(); };
    // Each tick runs guarded because an exception must not leave a slot and travel through Qt's
    // event loop.
    connect(&previewTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { RefreshPreview(); }); });

    // The wizard switches are taken out wherever they stand, and the first argument left is the
    // profile to open. With "--no-wizard" and "a.wcp" in either order, rest holds just "a.wcp".
    // Further arguments are ignored.
    std::vector<std::string> rest;
    for (const std::string &arg : args) {
        if (arg == "/nowizard" || arg == "--no-wizard")
            noWizard_ = true;
        else
            rest.push_back(arg);
    }
    RunGuarded([&] {
        RegisterProfileFileType(QCoreApplication::applicationFilePath().toStdString());
        // A file there that is no profile is told at the first showing; the start goes on with the profile in use.
        if (!rest.empty() && !rest.front().empty() && !OpenUserProfileFile(rest.front(), &refusedProfile_) &&
            refusedProfile_.empty())
            AddToEventsList({"Error:Cannot open the profile " + rest.front()});
        // Comes after the profile argument was handled, because it places the window and sets up
        // the capture from whichever profile is current by now.
        RestoreLayout();
    });
    // The features and the automation are handed the window, so they are made when its menus, bars
    // and stage exist. Code that can run earlier tests these two pointers for null.
    features_ = std::make_unique<TVigiloFeatures>(*this);
    Automation = std::make_unique<TVigiloAutomation>(*this);
    RunGuarded([this] { Automation->Start(); });
}

TVigiloWindow::~TVigiloWindow()
{
    // A connection that ends while the window goes (its add-ins, its parts) is no longer shown.
    Client.OnConnectionChanged = nullptr;
    // The automation goes first, while the window it was given is still whole. UserCapture,
    // RefuseInRemoteCall and the RemoteCaller hook test the pointer and treat its absence as no
    // remote call.
    Automation.reset();
    previewTimer_.stop();
    TCaptureHooks &capture = CaptureHooks();
    capture.UpdateCameraSelection = nullptr;
    capture.ShowStageLogo = nullptr;
    // Cleared only when it still points here, so that a window which has since taken the place
    // keeps its status line.
    if (CameraCore().StatusLine == this)
        CameraCore().StatusLine = nullptr;
}

// Registers a command and returns its action for further setup, such as making it checkable. The
// handler is wrapped in RunGuarded, so an exception in a command is logged and does not leave the
// menu's slot. menus_ has to exist already; TVigiloSetup also adds its about box through this
// after the window is made.
QAction *TVigiloWindow::AddCommand(const std::string &id, plat::Handler handler, plat::CommandHandlers::Status status)
{
    // The original function is moved into the lambda before the lambda is stored in its place, so
    // the wrapper calls the command and not itself.
    handler.Run = [this, run = std::move(handler.Run)] { RunGuarded(run); };
    menus_->Handle(id, std::move(handler), std::move(status));
    return menus_->Action(id);
}

// Makes a second item stand for a command: choosing it triggers the command's own action, so the
// work and its guard stay in one place. Both ids must be known to the menus, since their actions
// are used unchecked.
void TVigiloWindow::Mirror(const std::string &id, const std::string &command)
{
    QAction *source = Action(command);
    QAction *item = Action(id);
    menus_->Handle(id, [source] { source->trigger(); });
    menus_->Handlers().Repeats(id, command);
    // The item shows the command's state: checkable, checked and enabled as it is.
    const auto follow = [source, item] {
        item->setCheckable(source->isCheckable());
        item->setChecked(source->isChecked());
        item->setEnabled(source->isEnabled());
    };
    // A click on a checkable item flips the item first and then triggers the source, whose change
    // is copied back, so the source has the last word on the state. setChecked does not emit
    // triggered, so the copying cannot start the command again. The connection ends with the item.
    connect(source, &QAction::changed, item, follow);
    follow();
}

QAction *TVigiloWindow::Action(const std::string &name) const
{
    return menus_->Action(name);
}

void TVigiloWindow::BuildMenus()
{
    menus_ = new plat::CommandMenus(*this, VigiloCommands().Rows, commandHandlers_);
    AddCommand("actFileConnectCamera", PM_CALLS(ConnectCameraClick));
    AddCommand("actFileDisconnectCamera", PM_CALLS(DisconnectCameraClick));
    AddCommand("actFileOpenProfile", PM_CALLS(OpenProfile));
    AddCommand("actFilePageWizard", PM_CALLS(PageWizard));
    AddCommand("actFileExit", PM_CALLS(close));

    AddCommand("actEditCopy", PM_CALLS(CopyToClipboard, Pipeline.Imaging.Picture));
    AddCommand("actEditUploadTimer", PM_CALLS(Timer.EditUploadTimer));
    AddCommand("actEditDialupTimer", PM_CALLS(Timer.EditDialupTimer));

    AddCommand("actViewPreview", PM_CALLS(PreviewClick))->setCheckable(true);
    QAction *toolbarAction =
        AddCommand("actViewMainToolBar", PM_CALLS(mainToolbar_->setVisible, Action("actViewMainToolBar")->isChecked()));
    toolbarAction->setCheckable(true);
    // Shown is the starting state; RestoreLayout replaces it when the profile has a stored tool
    // bar place.
    toolbarAction->setChecked(true);

    AddCommand("actToolsUploadCapture", PM_CALLS(UserCapture, ctUpload));
    AddCommand("actToolsGrabCapture", PM_CALLS(UserCapture, ctGrab));
    AddCommand("actToolsFTPToggle", PM_CALLS(Timer.FtpToggle))->setCheckable(true);
    AddCommand("actToolsFTPTerminate", PM_CALLS(Handler.Terminate));
    // The options dialog opens on the page of the item chosen: general, upload, or still frame and video.
    AddCommand("actToolsOptions", PM_CALLS(Hooks.Options, kGeneralPage));
    AddCommand("SettingsMenuFTPItem", PM_CALLS(Hooks.Options, kUploadPage));
    AddCommand("SettingsMenuImageItem", PM_CALLS(Hooks.Options, kStillVideoPage));

    AddCommand("actHelpContents", PM_CALLS(plat::ShellOpen, HelpContentsAddress()));
    AddCommand("actHelpSetupWizard", PM_CALLS(Hooks.SetupWizard));
    AddCommand("HelpMenuWebLinkItem", PM_CALLS(plat::ShellOpen, MakerWebSite()))
        ->setStatusTip("Opens the default brower to Brindle homepage");

    // The menus filled at run time: choosing their item opens them, as a click on it does.
    const auto filled = [this](const char *id, QMenu *&menu, const char *tip) {
        // The menu is passed by reference so that the window's member is set here. The fill
        // methods and the popup commands below use those members.
        QAction *item = Action(id);
        menu = new QMenu(item->text(), this);
        menu->setObjectName(id);
        item->setMenu(menu);
        item->setToolTip(tip);
        return item;
    };
    // The three menus start empty. StartupCheck has the filters filled once, BuildCameraMenu
    // refills the cameras after a change of device, and BuildServersMenu fills the servers when
    // upload settings are applied.
    filled("EditMenuFiltersItem", filtersMenu_, "");
    filled("ViewMenuCamerasItem", camerasMenu_, "");
    filled("SettingsMenuServersItem", serversMenu_, "Displays current FTP upload server");
    AddCommand("EditMenuFiltersItem", PM_CALLS(filtersMenu_->popup, QCursor::pos()));
    AddCommand("ViewMenuCamerasItem", PM_CALLS(camerasMenu_->popup, QCursor::pos()), [] {
        return plat::CommandState{true, Capture().DeviceCount() >= 1};
    });
    AddCommand("SettingsMenuServersItem", PM_CALLS(serversMenu_->popup, QCursor::pos()));
    // Action groups are exclusive by default: checking one camera or one server unchecks the one
    // before it.
    cameraGroup_ = new QActionGroup(this);
    serverGroup_ = new QActionGroup(this);
}

void TVigiloWindow::BuildToolbar()
{
    mainToolbar_ = menus_->ToolBar("Main");
    mainToolbar_->setObjectName("MainToolbar");
    // Each button runs its menu command and shows its state; its picture is a tile of its own colour and mark.
    // The marks differ where captions share a first letter ("Make Movie", "Make HTML"), so that the small look,
    // which hides the captions, still tells every button apart.
    for (const auto &[command, colour, mark] : kMainButtons) {
        // The prefix keeps the button's id apart from its command's, as in "tbn_actViewPreview".
        // ApplyToolbarLook later picks out the buttons by the same prefix.
        const std::string id = std::string("tbn_") + command;
        Mirror(id, command);
        QAction *button = Action(id);
        button->setIconText(button->text()); // as it is, spaces and all
        button->setToolTip(Action(command)->text().remove('&'));
        button->setIcon(ButtonIcon(QColor::fromRgb(colour), mark));
        // Without this name ApplyToolbarLook would pass the button over and leave its size and
        // style alone.
        mainToolbar_->widgetForAction(button)->setObjectName(Q(id));
    }
    mainToolbar_->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *pop = menus_->Popup("popToolbar");
    pop->setObjectName("popToolbar");
    AddCommand("popToolbarLargeIconsItem", PM_CALLS(SetLargeToolbarIcons, !LargeToolbarShown()), [this] {
        return plat::CommandState{true, true, LargeToolbarShown()};
    });
    AddCommand("popToolbarFlatItem", PM_CALLS(FlatToolbarClick), [] {
        return plat::CommandState{true, true, !CurrentProfile().RegularToolbar};
    });
    AddCommand("popToolbarCancelItem", PM_CALLS(pop->close));
    connect(mainToolbar_, &QWidget::customContextMenuRequested, this,
            [this, pop](const QPoint &at) { pop->popup(mainToolbar_->mapToGlobal(at)); });
    // Runs after the buttons have their names. It also sets the look that SetLargeToolbarIcons
    // compares with: a profile asking for small icons then differs from it and is applied, while
    // one asking for large icons needs no more work.
    ApplyToolbarLook(true);
}

bool TVigiloWindow::LargeToolbarShown() const
{
    return largeLook_;
}

// Switches every main button between captioned 32 pixel pictures and bare 16 pixel ones, and
// remembers the choice for LargeToolbarShown. The profile is not touched here;
// SetLargeToolbarIcons does that.
void TVigiloWindow::ApplyToolbarLook(bool large)
{
    largeLook_ = large;
    mainToolbar_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    for (QToolButton *button : mainToolbar_->findChildren<QToolButton *>()) {
        // The bar has tool buttons of its own, such as the one that opens its overflow, and these
        // keep Qt's look.
        if (!button->objectName().startsWith("tbn_"))
            continue;
        button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        // The large buttons are 68 x 50 at least; a caption wider than that widens its button, never elided.
        if (large) {
            // The small look fixes both the minimum and the maximum size at 23 x 21, so going back
            // to large has to raise both. Raising the minimum alone would leave no room for a wide
            // caption.
            button->setMinimumSize(68, 50);
            button->setMaximumSize(QWIDGETSIZE_MAX, 50);
        } else {
            button->setFixedSize(23, 21);
        }
    }
}

// The menu item's check mark is worked out from the profile when it is refreshed, so
// RegularToolbar must already have its new value when this is called, as it has in
// FlatToolbarClick and ApplyProfileToCapture.
void TVigiloWindow::SetToolbarFlat(bool flat)
{
    menus_->Refresh("popToolbarFlatItem");
    for (QToolButton *button : mainToolbar_->findChildren<QToolButton *>())
        button->setAutoRaise(flat);
}

void TVigiloWindow::BuildTray()
{
    // The tray's menu is built with the others; it shows in the tray where the desktop has one.
    Mirror("popTrayUploadItem", "actToolsUploadCapture");
    Mirror("popTrayGrabItem", "actToolsGrabCapture");
    Mirror("popTrayFTPToggleItem", "actToolsFTPToggle");
    Mirror("popTrayExitItem", "actFileExit");
    trayShow_ = AddCommand("popTrayShow", PM_CALLS(ShowOrMinimize, *this));
    trayShow_->setToolTip("Minimize the window");
    QMenu *menu = menus_->Popup("popTray");
    menu->setObjectName("popTray");
    menu->setDefaultAction(trayShow_);
    // Without a tray, tray_ stays unset, but the menu and trayShow_ exist in either case, so
    // changeEvent can go on updating the caption.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(kVigiloTitle);
    tray_->setContextMenu(menu);
    tray_->show();
}

void TVigiloWindow::BuildCapturePopup()
{
    // Connect and disconnect (without short cuts), then the device's four video dialogs, each offered when the
    // connected device has it.
    const auto whileConnected = [](const char *id, const char *command, bool connected) {
        // The last value is the connection state in which the item is offered: false for connect,
        // true for disconnect.
        return std::tuple{id, command, connected};
    };
    for (const auto &[id, command, connected] :
         {whileConnected("popCapProConnectItem", "actFileConnectCamera", false),
          whileConnected("popCapProDisconnectItem", "actFileDisconnectCamera", true)}) {
        // The handler runs long after the loop, so it takes its own copy of the command's id. It
        // needs no guard here, because the triggered action was added through AddCommand and has
        // one.
        menus_->Handle(
            id, [this, command = command] { Action(command)->trigger(); },
            [connected = connected] { return plat::CommandState{IsCameraConnected() == connected}; });
        menus_->Handlers().Repeats(id, command);
    }
    const std::pair<const char *, int> videoItems[] = {{"popCapProFormatItem", vdFormat},
                                                       {"popCapProDisplayItem", vdDisplay},
                                                       {"popCapProSourceItem", vdSource},
                                                       {"popCapProCompressionItem", vdCompression}};
    for (const auto &[id, kind] : videoItems)
        AddCommand(
            id, plat::Handler([kind = kind] { ShowVideoDialog(kind); }, "ShowVideoDialog"),
            [kind = kind] { return plat::CommandState{CanShowVideoDialog(kind)}; });
    QMenu *pop = menus_->Popup("popCapPro");
    pop->setObjectName("popCapPro");
    preview_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(preview_, &QWidget::customContextMenuRequested, this,
            [this, pop](const QPoint &at) { pop->popup(preview_->mapToGlobal(at)); });
}

// Rebuilds the list from the devices present now. An item holds its device's index, which is good
// only until the list changes, so the items are made anew each time and not renamed.
void TVigiloWindow::BuildCameraMenu()
{
    camerasMenu_->clear();
    const int count = Capture().DeviceCount();
    // The parent item's state depends on the device count, which may have changed since it was
    // last worked out.
    menus_->Refresh("ViewMenuCamerasItem");
    for (int i = 0; i < count; ++i) {
        QAction *item = camerasMenu_->addAction(Q(Capture().DeviceName(i)));
        item->setToolTip("Connects to camera");
        item->setCheckable(true);
        item->setChecked(i == Capture().DeviceIndex());
        cameraGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { RunGuarded([this, i] { ChooseCamera(i); }); });
    }
}

bool TVigiloWindow::EditSchedule(std::uint8_t mode, TStrings &list)
{
    int enabled = 0;
    TWindowDialogHost host(this);
    return OpenDialog<ScheduleDialog>(host, {mode, &list, &enabled});
}

void TVigiloWindow::ChooseCamera(int index)
{
    // Choosing the camera already in use does not reconnect it; the exclusive group keeps its item
    // checked.
    if (index == Capture().DeviceIndex())
        return;
    int chosen = index;
    cam::ConnectCamera(chosen);
    // Rebuilt whether or not the connection succeeded, so the check mark shows the device in use
    // and not merely the item clicked.
    BuildCameraMenu();
    UpdatePreviewTimer();
}

void TVigiloWindow::RestoreLayout()
{
    TUserProfile &p = CurrentProfile();
    if (HasStoredGeometry(p)) {
        move(p.Left, p.Top);
        resize(p.Width, p.Height);
    } else {
        resize(900, 640);
    }
    if (HasStoredToolbarPlace(p)) {
        mainToolbar_->setVisible(p.MainToolbarVisible);
        Action("actViewMainToolBar")->setChecked(p.MainToolbarVisible);
    }
    ShowStageLogo();
    // The stored numbers are the ones CurrentLayout writes: 2 for maximised, 1 for minimised, 0
    // for normal.
    if (p.WindowState == 2)
        setWindowState(Qt::WindowMaximized);
    else if (p.WindowState == 1)
        setWindowState(Qt::WindowMinimized);
    ApplyProfileToCapture(kAllPages);
    BuildCameraMenu();
    TimerDurationMs = p.FTPUploadInterval * 1000;
    // mkpath makes missing parent folders too and does not mind a folder that is already there.
    QDir().mkpath(Q(ProgramFolder() + "Security"));
}

// Brings the running window into line with the current profile. A page number limits the work to
// what that page of the options governs, and kAllPages, used at start and after a profile switch,
// does the lot. Each part reads the profile afresh, so the profile must be complete before the
// call.
void TVigiloWindow::ApplyProfileToCapture(int page)
{
    TUserProfile &p = CurrentProfile();
    const std::vector<std::string> set = ApplyProfileToProperties(p, page, Capture().Properties);
    PropertyLog.insert(PropertyLog.end(), set.begin(), set.end());
    // Another profile's frame size is taken at once by a connected camera (a new connection takes it anyway).
    if (page == kAllPages)
        ApplyFrameSize();
    if (PageApplies(page, kStillVideoPage)) {
        // setChecked does not run PreviewClick, so the timer has to be brought into line by hand
        // on the next line.
        Action("actViewPreview")->setChecked(p.Preview);
        UpdatePreviewTimer();
    }
    if (PageApplies(page, kUploadPage)) {
        // The profile keeps seconds and the timers take milliseconds: an interval of 30 becomes
        // 30000.
        TimerDurationMs = p.FTPUploadInterval * 1000;
        Uploader.TimerTimeout.setEnabled(false);
        Uploader.TimerTimeout.setInterval(p.FTPTimeout * 1000);
        Timer.CyclerIndex = 0;
        // The server record is refreshed first, so that the timer, the menu and the upload handler
        // are told of a change that the record already shows.
        ReadCurrentServer();
        Timer.ApplyUploadSettings();
        BuildServersMenu();
        Handler.ServerSettingsChanged();
    }
    if (PageApplies(page, kGeneralPage)) {
        setWindowTitle(Q(MainWindowCaption(p)));
        SetToolbarFlat(!p.RegularToolbar);
        SetLargeToolbarIcons(p.ToolbarLgIcon);
        minimizeToTray_ = p.MinimizeToTray;
        SetStatusText(ModeStatusText(p), kModePanel, kPlainCode);
    }
    UpdateStateIcons();
}

// Opens the profile, or makes it when fresh, and changes nothing else if that fails. The reason
// goes to why, which can stay empty for a file that is not there, and OpenProfile then supplies a
// text.
bool TVigiloWindow::SwitchProfile(const std::string &fileName, bool fresh, std::string *why)
{
    if (!(fresh ? NewUserProfile(fileName, why) : OpenUserProfileFile(fileName, why)))
        return false;
    // An open connection belongs to the old profile's server, so it ends before the new settings
    // are applied.
    Handler.EndConnection();
    ApplyProfileToCapture(kAllPages);
    return true;
}

void TVigiloWindow::ConnectCameraClick()
{
    ConnectDefaultCamera();
    // Runs after a failed connection as well: it also sets which of connect and disconnect is
    // enabled.
    UpdatePreviewTimer();
}

void TVigiloWindow::DisconnectCameraClick()
{
    DisconnectCamera();
    ShowStageLogo();
    // FtpToggle flips the state, so without this test a disconnect with uploading off would switch
    // it on.
    if (Timer.FtpToggleChecked)
        Timer.FtpToggle();
    UpdatePreviewTimer();
}

void TVigiloWindow::PreviewClick()
{
    QAction *action = Action("actViewPreview");
    // The action is checkable, so the click has already flipped it and its check is what the user
    // now wants. If no camera can be connected, the check is taken back below and the preview
    // stays off.
    bool on = action->isChecked();
    if (on && !IsCameraConnected() && !ConnectDefaultCamera()) {
        action->setChecked(false);
        on = false;
    }
    Capture().Properties.Preview = on;
    UpdatePreviewTimer();
}

void TVigiloWindow::FlatToolbarClick()
{
    CurrentProfile().RegularToolbar = !CurrentProfile().RegularToolbar;
    SetToolbarFlat(!CurrentProfile().RegularToolbar);
}

// With an upload server set, this starts the page program from the program's own folder. Without
// one, it offers the setup wizard first and does not go on to the page program afterwards.
void TVigiloWindow::PageWizard()
{
    if (!CurrentProfile().FTPServer().empty()) {
        const std::string program = QCoreApplication::applicationDirPath().toStdString() + "/tessel";
        if (!plat::StartProgram(program, {}))
            plat::prompter().message(
                {kVigiloTitle, "Could not load the client.", plat::MsgIcon::Error, plat::MsgButtons::Ok});
        return;
    }
    const int answer = plat::prompter().message(
        {kVigiloTitle, "You will first need to setup your upload settings. Do you want to launch the setup wizard?",
         plat::MsgIcon::Question, plat::MsgButtons::YesNo});
    if (answer == plat::IdYes)
        Action("actHelpSetupWizard")->trigger();
}

void TVigiloWindow::OpenProfile()
{
    // The dialog starts in the folder of the profile in use, where the program keeps its profiles.
    const std::string folder = QFileInfo(Q(ProfileInUseFile())).absolutePath().toStdString();
    const std::vector<std::string> chosen = plat::prompter().files(
        {plat::FileRequest::Kind::Open, "Open Profile", "VerEda Profiles (*.wcp)|*.wcp|All files|*", folder, "", "wcp"});
    if (chosen.empty())
        return;
    std::string why;
    if (SwitchProfile(chosen.front(), false, &why))
        return;
    // The dialog offers files that are there; one gone before it was read is refused like one that is no profile.
    if (why.empty())
        why = "Profile \"" + chosen.front() + "\" not opened: the file is not there";
    plat::prompter().message(RefusedProfileBox(why));
}

// Acts when the wanted look differs from the shown one, so applying a profile whose look is
// already on the bar resizes nothing. The menu item is refreshed either way.
void TVigiloWindow::SetLargeToolbarIcons(bool large)
{
    if (large != LargeToolbarShown()) {
        CurrentProfile().ToolbarLgIcon = large;
        ApplyToolbarLook(large);
    }
    menus_->Refresh("popToolbarLargeIconsItem");
}

void TVigiloWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events also come when the window returns from the tray; once the startup work has begun
    // they need nothing more.
    if (startTag_ != 0)
        return;
    ShowStageLogo();
    // The startup work (the first-run wizard, the camera's connection, the security mode) runs once the window is
    // on screen: after its first paint, one turn of the event loop later so that what else waited for that paint
    // goes first. A window that starts minimised, or one the window system never exposes (on a desktop not in
    // view), is not painted: its camera still starts, at once when minimised, otherwise a second later at most.
    const auto start = [this] {
        QMetaObject::invokeMethod(
            this, [this] { RunGuarded([this] { StartupCheck(); }); }, Qt::QueuedConnection);
    };
    if (isMinimized()) {
        start();
        return;
    }
    plat::AfterFirstPaint(*this, start);
    unpaintedStart_.setSingleShot(true);
    unpaintedStart_.callOnTimeout(this, start);
    unpaintedStart_.start(kUnpaintedStartMs);
}

void TVigiloWindow::StartupCheck()
{
    if (startTag_ != 0)
        return;
    // Set before anything that can open a box: a box runs its own event loop, in which a second
    // queued start could arrive and do the startup work twice.
    startTag_ = 1;
    // Started by the first paint: the stand-in for a window never painted need not wake the program.
    unpaintedStart_.stop();
    TUserProfile &p = CurrentProfile();
    if (!p.ReadFailure.empty()) {
        // Settings that were there and are gone are told before the wizard asks for them again.
        plat::prompter().message(
            {"", "Your settings could not be read, so VerEda starts with new ones. " + p.ReadFailure + ".",
             plat::MsgIcon::Warning, plat::MsgButtons::Ok});
        // Emptied once told, so the same failure is not carried along with the profile.
        p.ReadFailure.clear();
    }
    if (!refusedProfile_.empty()) {
        plat::prompter().message(RefusedProfileBox(refusedProfile_));
        refusedProfile_.clear();
    }
    // Asked once: a user who cancelled it is not stopped by it at every start (Help > Setup Wizard stays).
    if (p.FTPServer().empty() && !p.SetupWizardAsked && !noWizard_) {
        if (Hooks.SetupWizard) {
            // Marked before the wizard opens, because a wizard ended with OK saves the profile,
            // and the mark should be in what is saved.
            p.SetupWizardAsked = true;
            // The first-run mark: the wizard asks before it is left unfinished.
            Action("actHelpSetupWizard")->setProperty("Tag", 1);
            Hooks.SetupWizard();
        } else {
            plat::ReportEmptyHook("TVigiloWindow::THooks::SetupWizard");
        }
    }
    // Reached after the boxes and the wizard are closed, so the camera starts with the settings
    // the user has just entered.
    StartCamera();
    BuildFilterMenu();
    if (p.WebCamMode == 1)
        features_->SecurityToggle();
}

void TVigiloWindow::BuildFilterMenu()
{
    // The filter names are fixed, so one filling is enough; a second one would double the items.
    if (!filtersMenu_->isEmpty())
        return;
    auto *group = new QActionGroup(filtersMenu_);
    const int current = CurrentProfile().FilterIndex;
    for (int i = 0; i < kSaveFilterCount; ++i) {
        QAction *item = filtersMenu_->addAction(QString::fromUtf8(SaveFilterNames()[static_cast<std::size_t>(i)]));
        item->setObjectName(QString("EditMenuFiltersItem%1").arg(i));
        item->setCheckable(true);
        // The item's place in the menu is the profile's FilterIndex, so the order of the names
        // must not change under stored profiles.
        item->setChecked(i == current);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [item, i] {
            item->setChecked(true);
            CurrentProfile().FilterIndex = i;
        });
    }
}

void TVigiloWindow::StartCamera()
{
    TUserProfile &p = CurrentProfile();
    if (p.ConnectAtStart) {
        int index = cam::DefaultCameraIndex();
        // A negative index means there is no camera to connect.
        if (index >= 0)
            cam::ConnectCamera(index);
    }
    BuildCameraMenu();
    if (IsCameraConnected())
        SetStatusText(p.DeviceName, kDevicePanel, kPlainCode);
    UpdatePreviewTimer();
}

// Settles the stage, the timer and the connect items after a change of camera or preview setting.
// Callers change the state first and then call this; it works out the rest from the connection and
// the preview action's check.
void TVigiloWindow::UpdatePreviewTimer()
{
    const bool live = IsCameraConnected() && Action("actViewPreview")->isChecked();
    if (live) {
        // A rate that is not positive counts as 15 frames a second, which gives 66 ms. A rate of
        // 30 gives 33 ms, and 200 would give 5 but is held at 10, so the timer cannot crowd out
        // the rest of the event loop.
        const int rate = Capture().Properties.PreviewRate > 0 ? Capture().Properties.PreviewRate : 15;
        previewTimer_.start(std::max(10, 1000 / rate));
        // The first picture is taken now instead of after one interval, so the logo goes at once.
        RefreshPreview();
    } else {
        previewTimer_.stop();
        if (!IsCameraConnected())
            ShowStageLogo();
        else if (stageShowsLogo_)
            // A camera connected without the live preview: its picture stands still on the stage, where the logo
            // drawn before it connected said that none was.
            RefreshPreview();
    }
    Action("actFileConnectCamera")->setEnabled(!IsCameraConnected());
    Action("actFileDisconnectCamera")->setEnabled(IsCameraConnected());
}

// Grabs one frame and puts it on the stage. Without a camera, or when the device delivers no
// frame, the stage keeps what it shows.
void TVigiloWindow::RefreshPreview()
{
    if (!IsCameraConnected())
        return;
    try {
        Capture().Run(ccGrabFrame, -1);
    } catch (const TCaptureError &e) {
        // Stopped before the error is reported, because DeviceError may open the camera choice,
        // and ticks arriving under that dialog would fail again. A successful new choice restarts
        // the timer through UpdatePreviewTimer.
        previewTimer_.stop();
        DeviceError(e.Code, e.what());
        return;
    }
    const QImage frame = Capture().Frame();
    if (frame.isNull())
        return;
    preview_->setPixmap(QPixmap::fromImage(frame));
    stageShowsLogo_ = false;
    // True for a first frame over a logo of another size and after a change of frame size, so the
    // profile is written then and not with each frame.
    if (preview_->size() != frame.size()) {
        preview_->resize(frame.size());
        // The profile keeps the size of the pictures themselves: pages and watch areas are made for it, and a
        // size taken inside a border said 318x238 of 320x240 pictures.
        TUserProfile &p = CurrentProfile();
        p.CaptureWidth = frame.width();
        p.CaptureHeight = frame.height();
        p.Save();
    }
    CenterPreview();
}

QImage TVigiloWindow::PreviewImage() const
{
    // This is whatever the stage shows, so without a camera it is the logo picture.
    return preview_->pixmap().toImage();
}

void TVigiloWindow::ShowStageLogo()
{
    // The logo fits the stage between two bounds: a viewport of 200 x 100 gives 320 x 240, and one
    // of 900 x 600 gives 480 x 320.
    const QSize size = stage_->viewport()->size().expandedTo(QSize(320, 240));
    preview_->setPixmap(StageLogo(QSize(std::min(size.width(), 480), std::min(size.height(), 320))));
    stageShowsLogo_ = true;
    preview_->adjustSize();
    CenterPreview();
}

void TVigiloWindow::CenterPreview()
{
    // The scroll bars go back to zero first, because the position worked out below is measured
    // from the unscrolled corner of the viewport.
    stage_->horizontalScrollBar()->setValue(0);
    stage_->verticalScrollBar()->setValue(0);
    const QPoint at = CenterInStage(stage_->viewport()->size(), preview_->size());
    preview_->move(at);
}

void TVigiloWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    CenterPreview();
}

void TVigiloWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // State changes can arrive while the window is still being made, before BuildTray has set
    // trayShow_.
    if (event->type() != QEvent::WindowStateChange || !trayShow_)
        return;
    const bool minimised = isMinimized();
    trayShow_->setText(minimised ? "&Show" : "&Hide");
    trayShow_->setToolTip(minimised ? "Restore the window" : "Minimize the window");
    // Queued so that the window is hidden after this state change has been dealt with, not in the
    // middle of it.
    if (minimised && minimizeToTray_)
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

TWindowLayout TVigiloWindow::CurrentLayout() const
{
    // Starts from the profile's stored layout, so fields that are not set below keep their stored
    // values.
    TWindowLayout l = LayoutFromProfile(CurrentProfile());
    l.Left = pos().x();
    l.Top = pos().y();
    l.Width = width();
    l.Height = height();
    l.State = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
    // A bar reports itself invisible while its window is hidden, so the menu item's check is asked
    // too; otherwise closing from the tray would store the bar as switched off.
    l.ToolbarVisible = mainToolbar_->isVisible() || Action("actViewMainToolBar")->isChecked();
    return l;
}

void TVigiloWindow::closeEvent(QCloseEvent *event)
{
    RunGuarded([this] {
        // The timers stop first, because the quit below is waited for and nothing may start a
        // capture or a time-out meanwhile.
        Timer.TimerMain.setEnabled(false);
        Uploader.TimerTimeout.setEnabled(false);
        previewTimer_.stop();
        DisconnectCamera();
        // The quit is awaited, so a dial-up line is hung up only after the server let go.
        Handler.Close();
        features_->Closing();
        StoreLayout(CurrentProfile(), CurrentLayout());
    });
    // Outside the guard on purpose: if a step above throws, the steps after it are skipped and the
    // error is logged, but the window still closes.
    event->accept();
}

// --- events and status --------------------------------------------------------------------------------------

void TVigiloWindow::RunGuarded(const std::function<void()> &command)
{
    // An exception ends here as an entry in the events list and the log. The rest of the command
    // is skipped and the caller is not told, so code that needs the result must hand it out
    // itself.
    try {
        command();
    } catch (const std::exception &e) {
        ApplicationException(e.what());
    } catch (...) {
        ApplicationException("unknown exception");
    }
}

bool TVigiloWindow::RefuseInRemoteCall(const std::string &what)
{
    return Automation && Automation->RefuseInRemoteCall(what);
}

void TVigiloWindow::ApplicationException(const std::string &message)
{
    const std::string text = "\"Application Exception\" " + message;
    AddToEventsList({"Error:" + text});
    WriteEventsLog({text}, true);
}

void TVigiloWindow::DeviceStatus(int code, const std::string &text)
{
    // The end of a recording is noted in the events list and leaves the panels alone, while its
    // start, below, changes the mode panel and is not listed.
    if (code == kAviStoppedStatus) {
        if (!text.empty())
            AddToEventsList({"Camera Info:" + text});
    } else if (code == kAviRecordingStatus) {
        SetStatusText("Press the stop button to end video capture", kModePanel, kPlainCode);
    } else {
        SetStatusText(text, kDevicePanel, kPlainCode);
        if (!text.empty())
            AddToEventsList({"Camera Info:" + text});
    }
}

// Logs a device's error and, for a driver error with cameras still present, lets the user pick one
// to connect instead. Code 0 means no error. RefreshPreview calls this after stopping its timer,
// so a cancelled choice leaves the preview stopped.
void TVigiloWindow::DeviceError(int code, const std::string &text)
{
    if (code == 0)
        return;
    if (!suppressDeviceErrors_) {
        AddToEventsList({DeviceErrorLine(code, text)});
        WriteEventsLog({"Camera Error:" + text, "ErrorCode=" + std::to_string(code)}, false);
    }
    if (code != kDriverSpecificError || !CheckCameraDevices())
        return;
    int chosen = ChooseCameraDialog();
    if (chosen < 0)
        return;
    // The reconnection's own failures are not reported again.
    suppressDeviceErrors_ = true;
    cam::ConnectCamera(chosen);
    suppressDeviceErrors_ = false;
    BuildCameraMenu();
    UpdatePreviewTimer();
}

// Stores a panel's text and asks for a repaint; Qt joins several requests into one painting. A
// panel number out of range is ignored. The code is kept for the mode panel alone, where
// paintEvent turns it into colours and an image.
void TVigiloWindow::SetPanel(int panel, const std::string &text, int code)
{
    if (panel < 0 || panel >= PanelCount())
        return;
    panelTexts_[static_cast<std::size_t>(panel)] = text;
    if (panel == kModePanel)
        statusCode_ = code;
    statusBar_->update();
}

// The numbers are those DrawSmallImage knows. Panels 0 to 2 switch between an on and an off image,
// while panel 3 shows one only during a connection and is otherwise empty.
int TVigiloWindow::PanelIcon(int panel) const
{
    const TUserProfile &p = CurrentProfile();
    switch (panel) {
    case 0: return p.SecurityOn ? 10 : 9;
    case 1: return p.FTPUploadEnable ? 11 : 12;
    case 2: return FastCamOn ? 39 : 51;
    case 3: return FtpConnected() ? 44 : -1;
    default: return -1;
    }
}

// Turns the place clicked into a menu command and triggers its action, so an icon does exactly
// what the menu item does, check mark included. A click elsewhere leaves the guarded function
// without doing anything.
void TVigiloWindow::StatusBarClick(int x)
{
    RunGuarded([this, x] {
        const char *action = nullptr;
        switch (StatusClickAt(x)) {
        case TStatusClick::Security: action = "actToolsSecurity"; break;
        case TStatusClick::FtpToggle: action = "actToolsFTPToggle"; break;
        case TStatusClick::FastCam: action = "actToolsFastCam"; break;
        case TStatusClick::FtpTerminate: action = "actToolsFTPTerminate"; break;
        case TStatusClick::None: return;
        }
        Action(action)->trigger();
    });
}

void TVigiloWindow::StatusBarHover(int x)
{
    const std::string hint = StatusHintAt(x, FtpConnected());
    // A text panel cuts a long error to its width; its tip holds the whole of it.
    statusBar_->setToolTip(hint.empty() ? statusBar_->CutTextAt(x) : Q(hint));
    if (hint.empty())
        statusBar_->unsetCursor();
}

void TVigiloWindow::UpdateStateIcons()
{
    // Shows the timer's state without running the command: setChecked does not emit triggered, so
    // this cannot toggle the upload again.
    Action("actToolsFTPToggle")->setChecked(Timer.FtpToggleChecked);
    UpdateUploadActions();
}

// Upload and terminate follow the connection in opposite ways: while it is open, a new upload is
// refused and terminating is offered. UploadNowHeld keeps the upload off even without a
// connection. Also run by Client.OnConnectionChanged.
void TVigiloWindow::UpdateUploadActions()
{
    const bool connected = FtpConnected();
    Action("actToolsUploadCapture")->setEnabled(!connected && !UploadNowHeld);
    Action("actToolsFTPTerminate")->setEnabled(connected);
    statusBar_->update();
}

// --- servers ------------------------------------------------------------------------------------------------

void TVigiloWindow::BuildServersMenu()
{
    const std::vector<std::string> names = ServerMenuNames(CurrentProfile());
    QList<QAction *> items = serversMenu_->actions();
    // Items are made anew only when the number of servers changed. Otherwise the ones there, with
    // their connections and their place in the group, are kept and renamed below.
    if (items.size() != static_cast<qsizetype>(names.size())) {
        for (QAction *item : items) {
            serverGroup_->removeAction(item);
            delete item;
        }
        items.clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
            QAction *item = serversMenu_->addAction(QString());
            item->setCheckable(true);
            serverGroup_->addAction(item);
            // The handler keeps the item and not a name or an index, and reads the caption when
            // clicked, so it stays right after a renaming.
            connect(item, &QAction::triggered, this,
                    [this, item] { RunGuarded([this, item] { ServerMenuItemClick(item); }); });
            items.append(item);
        }
    }
    // Same count: the items take the new captions in place.
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction *item = items[static_cast<qsizetype>(i)];
        item->setText(Q(names[i]));
        item->setToolTip(QString("Makes %1 the current FTP upload server").arg(Q(names[i])));
        item->setChecked(false);
    }
    const std::string &current = CurrentProfile().FTPDefaultServer;
    if (current.empty())
        return;
    for (QAction *item : items)
        if (item->text().contains(Q(current))) {
            item->setChecked(true);
            break;
        }
}

std::vector<std::string> TVigiloWindow::ServerMenuCaptions() const
{
    std::vector<std::string> out;
    for (QAction *item : serversMenu_->actions())
        out.push_back(item->text().toStdString());
    return out;
}

std::string TVigiloWindow::CheckedServer() const
{
    for (QAction *item : serversMenu_->actions())
        if (item->isChecked())
            return item->text().toStdString();
    return "";
}

void TVigiloWindow::ServerMenuItemClick(QAction *item)
{
    TUserProfile &p = CurrentProfile();
    const std::string name = item->text().toStdString();
    // The current server was chosen again: nothing changes, and the upload handler is not told of
    // new settings.
    if (name == p.FTPDefaultServer)
        return;
    if (cam::SelectServer(p, name) || cam::SelectServer(p, name))
        item->setChecked(true);
    else
        item->setChecked(cam::SelectServer(p, "Default"));
    // Done whichever server ended up selected, so that the current server's record and the upload
    // handler agree with the profile.
    ReadCurrentServer();
    Handler.ServerSettingsChanged();
}

// --- the timer's host ---------------------------------------------------------------------------------------

int TVigiloWindow::DeviceCount() const
{
    return Capture().DeviceCount();
}

bool TVigiloWindow::FtpConnected() const
{
    return Client.Connected();
}

bool TVigiloWindow::UploadBusy() const
{
    return Handler.Uploading();
}

std::vector<std::string> TVigiloWindow::CameraCaptions() const
{
    // Read from the menu and not from the device, so the list is as fresh as the last
    // BuildCameraMenu.
    std::vector<std::string> out;
    for (QAction *item : camerasMenu_->actions())
        out.push_back(item->text().toStdString());
    return out;
}

std::vector<std::string> TVigiloWindow::ServerNames() const
{
    return ServerMenuCaptions();
}

int TVigiloWindow::DefaultCameraIndex() const
{
    // The cam:: is needed: inside the class the bare name means this method, which would call
    // itself. The same holds for ConnectCamera, SelectServer and ReadCurrentServer.
    return cam::DefaultCameraIndex();
}

int TVigiloWindow::ConnectedCameraIndex() const
{
    return Capture().DeviceIndex();
}

bool TVigiloWindow::ConnectCamera(int index)
{
    const bool ok = cam::ConnectCamera(index);
    UpdatePreviewTimer();
    return ok;
}

void TVigiloWindow::SelectServer(const std::string &name)
{
    cam::SelectServer(CurrentProfile(), name);
}

void TVigiloWindow::UserCapture(int captureType)
{
    // Emptied first, so that a failure found after the capture belongs to this one and not to an
    // earlier one.
    Pipeline.LastFailure.clear();
    // A capture asked for over the bus also comes through here, but it does not count as the
    // user's. The flag covers this one capture and is lowered right after it.
    Handler.UserStarted = !(Automation && Automation->InRemoteCall());
    Timer.GrabCapture(captureType);
    Handler.UserStarted = false;
    const std::string &failure = Pipeline.LastFailure;
    // The failure is shown as a sentence: "No picture" gets its full stop, and a text that already
    // ends in one is left as it is.
    if (!failure.empty())
        plat::prompter().message(
            {"", failure.ends_with('.') ? failure : failure + ".", plat::MsgIcon::Warning, plat::MsgButtons::Ok});
}

void TVigiloWindow::CaptureAndDeliver(int captureType)
{
    Pipeline.CaptureAndDeliver(captureType);
    // A capture may have begun or ended an upload, so the toggle, the upload items and the icons
    // are brought up to date.
    UpdateStateIcons();
}

void TVigiloWindow::ReadCurrentServer()
{
    cam::ReadCurrentServer(CurrentProfile(), CurrentServerRecord());
}

void TVigiloWindow::AbortUpload()
{
    // FTP switched off: the kept connection goes with the upload.
    Handler.EndConnection();
}

bool TVigiloWindow::SecurityOn() const
{
    return CurrentProfile().SecurityOn;
}

void TVigiloWindow::ToggleShown(bool checked)
{
    // The upload keeps its connection between interval uploads only while the toggle is on.
    Uploader.FtpUploadOn = checked;
    Action("actToolsFTPToggle")->setChecked(checked);
    statusBar_->update();
}

void TVigiloWindow::EndSecurity()
{
    // The profile applied while the window is made may switch FTP upload on before the parts exist: no security mode
    // runs yet then.
    if (features_)
        features_->EndSecurity();
}

// Finds a top-level menu by its caption as it was set, so an ampersand marking a short cut has to
// be part of the caption asked for. Returns null when no menu has it.
QMenu *TVigiloWindow::MenuTitled(const QString &caption) const
{
    for (QAction *item : menuBar()->actions())
        if (item->menu() && item->text() == caption)
            return item->menu();
    return nullptr;
}

} // namespace cam
