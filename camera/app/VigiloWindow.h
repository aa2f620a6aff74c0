// The camera program's main window: the live picture of the connected camera on the stage, the owner-drawn status
// bar, the main tool bar, the menus and the tray. It owns the capture pipeline, the FTP upload and the main timer
// and serves the timer as its host; what it decides without widgets lives in camera/capture/MainWindowModel.
#pragma once

#include "camera/capture/CapturePipeline.h"
#include "camera/upload/FtpClient.h"
#include "camera/upload/FtpRequestHandler.h"
#include "camera/upload/FtpRequests.h"
#include "camera/capture/MainTimer.h"
#include "camera/capture/MainWindowModel.h"
#include "camera/profiles/uEventsList.h"
#include "platform/CommandTable.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
namespace plat {
class CommandMenus;
}
class QIcon;
class QLabel;
class QMenu;
class QScrollArea;
class QSystemTrayIcon;
class QToolBar;

namespace cam {

class TVigiloWindow;
class TVigiloFeatures;
class TVigiloAutomation;

// The status bar: six panels drawn by the window's rules; clicks and hints by x.
class TVigiloStatusBar : public QStatusBar {
public:
    explicit TVigiloStatusBar(TVigiloWindow &window);
    // Where panel i lies in the bar.
    QRect PanelRect(int panel) const;
    // The whole text of the text panel at X when the panel shows it cut, else empty.
    QString CutTextAt(int x) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Where a text panel's text goes and in which font: the mode panel's drawing code may add an icon and bold.
    QRect TextBox(int panel, QFont &font) const;

    TVigiloWindow &window_;
};

// The timer's dialer: the dial-up line when one is joined (Line), else it only reports what it was asked.
class TNoDialer : public TDialer {
public:
    explicit TNoDialer(TUserProfile &profile) : profile_(profile) {}
    void Dial() override;
    void HangUp() override
    {
        if (Line)
            Line->HangUp();
    }
    void MarkConnected() override
    {
        if (Line)
            Line->MarkConnected();
    }
    std::string EntryName() const override { return Line ? Line->EntryName() : profile_.RasConnection; }
    std::string ErrorText(int code) const override
    {
        return Line ? Line->ErrorText(code) : "Dial-up error " + std::to_string(code);
    }
    TDialer *Line = nullptr;

private:
    TUserProfile &profile_;
};

class TVigiloWindow : public QMainWindow, public TMainTimerHost, public TStatusLine {
public:
    // Args are the program's arguments without its own name: a first one names a profile (".wcp") to open.
    explicit TVigiloWindow(const std::vector<std::string> &args, QWidget *parent = nullptr);
    ~TVigiloWindow() override;

    // The dialogs the program's start-up joins to the window (JoinVigiloWindow: VigiloSetup.cpp, VigiloOptions.cpp).
    // A menu command whose slot is empty ends as an "Application Exception" naming the error.
    struct THooks {
        std::function<void()> SetupWizard;
        std::function<void(int page)> Options;
    } Hooks;

    // Runs a command; an exception it throws becomes the application's "Error:" line and a log entry.
    void RunGuarded(const std::function<void()> &command);
    // A command that would show What (a window, a question) asks this first: during a call from outside the program
    // it is refused (the caller hears What) and the command stops before it changes anything. False otherwise.
    bool RefuseInRemoteCall(const std::string &what);
    void ApplicationException(const std::string &message);

    // The whole profile (-1) or one option page (0 general, 1 upload, 2 still frame and video) applied.
    void ApplyProfileToCapture(int page);
    // Every property ApplyProfileToCapture gave the device, in order.
    std::vector<std::string> PropertyLog;
    // The alert recording timer's interval (ms), set with the upload page.
    int TimerDurationMs = 0;

    // Opens the profile file FileName, or a new one under that name when Fresh; false, nothing changed, when the
    // name cannot be used, and Why (when given) says so for a file that is no profile. The window then shows the
    // profile it switched to: the upload and its timer, the server, the state glyphs and the look; the old
    // profile's connection is quit.
    bool SwitchProfile(const std::string &fileName, bool fresh, std::string *why = nullptr);

    // The first showing's work, run once from the event loop after the window is shown.
    void StartupCheck();
    // 0 before StartupCheck ran, 1 after.
    int StartTag() const { return startTag_; }

    // The capture device's events.
    void DeviceStatus(int code, const std::string &text);
    void DeviceError(int code, const std::string &text);

    // The status bar's reactions to a left click and the pointer at x.
    void StatusBarClick(int x);
    void StatusBarHover(int x);
    int StatusCode() const { return statusCode_; }
    const std::string &PanelText(int panel) const { return panelTexts_.at(static_cast<std::size_t>(panel)); }
    // The image drawn on state panel 0 .. 3 (-1: none).
    int PanelIcon(int panel) const;

    // The Servers menu, rebuilt from the profile's server list; a click selects that server.
    void BuildServersMenu();
    std::vector<std::string> ServerMenuCaptions() const;
    std::string CheckedServer() const;
    void ServerMenuItemClick(QAction *item);

    // The layout as the window has it now.
    TWindowLayout CurrentLayout() const;
    // Refreshes the preview from the device.
    void RefreshPreview();
    QImage PreviewImage() const;

    QToolBar *MainToolbar() const { return mainToolbar_; }
    // The tool bar's large look (captions under 32-pixel pictures) or small one (16-pixel pictures only). Asking
    // for the look already shown changes nothing, the profile included.
    void SetLargeToolbarIcons(bool large);
    bool LargeToolbarShown() const;
    TVigiloStatusBar *Status() const { return statusBar_; }
    QAction *Action(const std::string &name) const;
    bool FastCamOn = false;
    // Upload Now while there is no FTP connection, Terminate Upload while there is one, and the status bar's
    // connection glyph; whenever the connection comes up or ends.
    void UpdateUploadActions();
    // The movie bar holds the camera: Upload Now stays off whatever the connection does.
    bool UploadNowHeld = false;

    TFtpClient Client;
    TFtpUploader Uploader;
    TFtpRequestHandler Handler;
    TCapturePipeline Pipeline;
    TNoDialer Dialer;
    TMainTimer Timer;
    // The automation objects and the add-ins; made last, dropped first.
    std::unique_ptr<TVigiloAutomation> Automation;

    // TStatusLine
    int PanelCount() const override { return static_cast<int>(kStatusPanelWidths.size()); }
    void SetPanel(int panel, const std::string &text, int code) override;

    // TMainTimerHost
    int DeviceCount() const override;
    bool FtpConnected() const override;
    bool UploadBusy() const override;
    std::vector<std::string> CameraCaptions() const override;
    std::vector<std::string> ServerNames() const override;
    int DefaultCameraIndex() const override;
    int ConnectedCameraIndex() const override;
    bool ConnectCamera(int index) override;
    void SelectServer(const std::string &name) override;
    void CaptureAndDeliver(int captureType) override;
    void ReadCurrentServer() override;
    void AbortUpload() override;
    bool SecurityOn() const override;
    void ToggleShown(bool checked) override;
    void EndSecurity() override;
    bool EditSchedule(std::uint8_t mode, TStrings &list) override;

    // Where the program's other parts join the window: a menu by its caption ("&View"), the handlers of their rows of the
    // command table, the stage, and the server switch, security mode, gallery and movies.
    QMenu *MenuTitled(const QString &caption) const;
    // Registers the handler of a row of the command table (and its status, for an item whose state follows the
    // model); the command runs guarded. The row's item.
    QAction *AddCommand(const std::string &id, plat::Handler handler,
                        plat::CommandHandlers::Status status = {});
    // The row Id runs Command and shows its state (a tool bar button, a tray or pop-up item of a menu command).
    void Mirror(const std::string &id, const std::string &command);
    // The menus, tool bars and pop-ups built from the command table.
    plat::CommandMenus &Menus() const { return *menus_; }
    QScrollArea *Stage() const { return stage_; }
    TVigiloFeatures &Features() const { return *features_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A capture the user asked for: its failure, if any, also gets a box.
    void UserCapture(int captureType);
    friend class TVigiloAutomation;
    void BuildMenus();
    void BuildToolbar();
    void BuildTray();
    void BuildCapturePopup();
    void BuildCameraMenu();
    void RestoreLayout();
    void StartCamera();
    // Edit > Image Save Filters: one radio item per save filter, built once after the first showing.
    void BuildFilterMenu();
    void ShowStageLogo();
    void CenterPreview();
    void UpdatePreviewTimer();
    void UpdateStateIcons();
    void ApplyToolbarLook(bool large);
    void SetToolbarFlat(bool flat);
    // The handlers of the window's own rows of the command table that do more than one call.
    void ConnectCameraClick();
    void DisconnectCameraClick();
    void PreviewClick();
    void FlatToolbarClick();
    // "Make HTML": the page wizard program, or the setup wizard first when no server is set.
    void PageWizard();
    // "Open Profile...": a profile file chosen becomes the profile in use; one that cannot be read is refused in a
    // box that says why, and the profile in use goes on with its uploads.
    void OpenProfile();
    void ChooseCamera(int index);

    std::array<std::string, kStatusPanelWidths.size()> panelTexts_;
    int statusCode_ = -1;
    int startTag_ = 0;
    // "/nowizard" on the command line: a scripted start that must not stop at the first-run wizard.
    bool noWizard_ = false;
    // Why the profile named on the command line was not opened; told at the first showing.
    std::string refusedProfile_;
    bool suppressDeviceErrors_ = false;
    bool minimizeToTray_ = false;
    bool largeLook_ = true;

    TVigiloStatusBar *statusBar_ = nullptr;
    QToolBar *mainToolbar_ = nullptr;
    QScrollArea *stage_ = nullptr;
    QLabel *preview_ = nullptr;
    QMenu *camerasMenu_ = nullptr;
    QMenu *serversMenu_ = nullptr;
    QMenu *filtersMenu_ = nullptr;
    QActionGroup *cameraGroup_ = nullptr;
    QActionGroup *serverGroup_ = nullptr;
    // The commands of the menus built from the command table, by id, and those menus.
    plat::CommandHandlers commandHandlers_;
    plat::CommandMenus *menus_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    QAction *trayShow_ = nullptr;
    QTimer previewTimer_;
    // Starts the startup work of a window the window system does not paint; stopped once that work has started.
    QTimer unpaintedStart_;
    // The stage shows the logo that says no camera is connected, not a picture of one.
    bool stageShowsLogo_ = false;
    // Last, so it goes first: its views and hooks point into the window.
    std::unique_ptr<TVigiloFeatures> features_;
};

// Draws one of the small state images (the program's own glyphs) into Box.
void DrawSmallImage(QPainter &painter, const QRect &box, int image);

// The tile of the main tool button of Command ("actToolsSecurity") in its own colour, with Mark: a button whose
// caption changes takes the mark of its new caption.
QIcon MainButtonIcon(const std::string &command, const QString &mark);

} // namespace cam
