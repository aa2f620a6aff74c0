/*
 * Joins four models (the picture server, security mode, the gallery and the movie bar) to the
 * window's actions, status bar and stage. Commands go from an action to a method here and on to a
 * model; the models answer through hooks set in the Join methods, which update check marks,
 * enabled states and views. Security mode and the movie bar both put the periodic upload aside
 * while they are on, and the flags uploadBeforeSecurity_ and uploadBeforeMovie_ record which of
 * them has to give it back. The hooks capture this object, so the destructor empties them before
 * the views and models go.
 */
#include "camera/app/VigiloFeatures.h"

#include "camera/motion/AlertMail.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/gallery/GalleryUpload.h"
#include "camera/gallery/GalleryView.h"
#include "camera/motion/MotionDialogsById.h"
#include "camera/options/OptionsDialogsById.h"
#include "camera/motion/MotionOpts.h"
#include "camera/profiles/Passwords.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/app/VigiloWindow.h"
#include "camera/profiles/uEventsList.h"
#include "foundation/MediaPlayer.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>

#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace cam {

namespace {

constexpr int kModePanel = 4;
// The status bar panel that the progress bar is laid over; its text is also cleared when the movie
// bar closes.
constexpr int kDevicePanel = 5;

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Turns the profile's alignment number into a dock edge: 1 top, 2 bottom, 3 left. Anything else, 0
// and out-of-range values included, docks at the right, so a bad profile value still gives a
// usable place.
Qt::DockWidgetArea DockArea(int alignment)
{
    switch (alignment) {
    case 1: return Qt::TopDockWidgetArea;
    case 2: return Qt::BottomDockWidgetArea;
    case 3: return Qt::LeftDockWidgetArea;
    default: return Qt::RightDockWidgetArea;
    }
}

// The hour-glass cursor for the time of a scope.
struct TWaitCursor {
    // Qt keeps override cursors on a stack, so one push needs exactly one restore. The destructor
    // does it even when the scope is left by an exception.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one that other code had set.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

// The window has to have its menus, status bar, stage and the actFileDisconnectCamera action
// before this runs, because the Join methods use them at once. The models are members bound to the
// current profile and the window's pipeline.
TVigiloFeatures::TVigiloFeatures(TVigiloWindow &window)
    : QObject(&window), FastCam(CurrentProfile()), Security(CurrentProfile(), SecuritySettings()),
      Gallery(window.Pipeline.Gallery, CurrentProfile()), Movies(window.Pipeline), w_(window)
{
    // The two modal runs are held as functions so that they can be replaced, for instance to
    // answer a dialog without showing it.
    RunSecurityOptions = [](TMotionOptsFrm &form) { return form.exec() == QDialog::Accepted; };
    RunViewer = [](QDialog &viewer) { viewer.exec(); };
    JoinFastCam();
    JoinSecurity();
    JoinGallery();
    JoinMovies();
}

TVigiloFeatures::~TVigiloFeatures()
{
    // The pipeline belongs to the window and outlives this object, so the hook that captures this
    // has to be taken off it.
    w_.Pipeline.Hooks.GalleryChanged = nullptr;
    Security.Timer.setEnabled(false);
    Security.TimerCountDown.setEnabled(false);
    Security.TimerDuration.setEnabled(false);
    // Nothing the models do while they go may reach the window or the views.
    Security.Hooks = {};
    FastCam.RepaintStatus = nullptr;
    Movies.Hooks = {};
    // The views hold the models: they go before the models do.
    delete galleryDock_;
    // The gallery list went with its dock, which is its parent. These widgets sit inside the
    // window's own bars and stage; a deleted widget leaves its parent, so the window does not
    // delete it again.
    delete playerView_;
    delete movieName_;
    delete movieDevices_;
    delete progress_;
    // Hooks.Changed still wraps the redraw of the list deleted above, so it is emptied before the
    // gallery model itself is destroyed.
    Gallery.Hooks = {};
}

// --- the picture server -------------------------------------------------------------------------------------

void TVigiloFeatures::JoinFastCam()
{
    // The model is the one source of the on/off state: the window's flag and the action's check
    // mark are both copied from it here.
    FastCam.RepaintStatus = [this] {
        w_.FastCamOn = FastCam.Checked();
        w_.Action("actToolsFastCam")->setChecked(FastCam.Checked());
        w_.Status()->update();
    };
    w_.AddCommand("actToolsFastCam", PM_CALLS(ToggleFastCam))->setCheckable(true);
    // Disconnecting the camera switches the server off.
    connect(w_.Action("actFileDisconnectCamera"), &QAction::triggered, this, [this] {
        // ToggleFastCam flips the state, so without this test a disconnect would switch a stopped
        // server on.
        if (FastCam.Checked())
            w_.RunGuarded([this] { ToggleFastCam(); });
    });
}

void TVigiloFeatures::ToggleFastCam()
{
    FastCam.Execute();
    // Qt flipped the check mark when the action was chosen. This sets it to what the model ended
    // with, so the mark comes off again if the server did not start.
    FastCam.RepaintStatus();
}

// --- security mode ------------------------------------------------------------------------------------------

void TVigiloFeatures::JoinSecurity()
{
    // The trailing slash is needed: OptionsPicture appends the alert picture's file name directly
    // to this text.
    Security.SecurityFolder = ProgramFolder() + "Security/";
    // Keeps a camera that is already connected, otherwise tries the default one. A negative index
    // means there is no default, and the answer is then false without a connection attempt.
    Security.Hooks.EnsureCamera = [this] {
        if (IsCameraConnected())
            return true;
        const int index = w_.DefaultCameraIndex();
        return index >= 0 && w_.ConnectCamera(index);
    };
    // A null image tells the caller that no frame could be taken. On success the picture is read
    // from the pipeline, where the grab has left it.
    Security.Hooks.GrabFrame = [this] {
        if (!w_.Pipeline.GrabFrameAndSave(""))
            return QImage();
        return w_.Pipeline.Imaging.Picture;
    };
    // An upload still running keeps the alert picture on disk only.
    Security.Hooks.UploadFree = [this] { return w_.Handler.AlertUploadFree && !w_.Handler.Uploading(); };
    // The flag is cleared before the upload starts, so UploadFree already answers false for an
    // alert that follows closely. The remote name is the bare file name: "x/Security/a.jpg" is
    // sent as "a.jpg".
    Security.Hooks.SendFile = [this](const std::string &local) {
        w_.Handler.AlertUploadFree = false;
        w_.Handler.StartFileUpload(QFileInfo(Q(local)).fileName().toStdString(), local, ukSingleFile);
    };
    // The sound plays beside the detection rather than holding the program until it ends.
    Security.Hooks.PlaySound = [this](const std::string &file) {
        // The player is kept in a member because it has to live on after this hook returns, while
        // the sound is still playing. With no player to be had, the alert stays silent.
        sound_ = MakeMediaPlayer();
        if (!sound_)
            return;
        try {
            sound_->Open(file);
            sound_->Play(1);
        } catch (const TMediaError &e) {
            // A sound that cannot be played is noted in the events list and goes no further, so a
            // missing file does not break off the alert.
            AddToEventsList({"Security:Could not play " + file + " - " + e.what()});
        }
    };
    Security.Hooks.SendMail = SendAlertMail;
    // Triggering flips the preview, so it is done only when the state differs from the one wanted.
    Security.Hooks.SetPreview = [this](bool on) {
        QAction *preview = w_.Action("actViewPreview");
        if (preview->isChecked() != on)
            preview->trigger();
    };
    Security.Hooks.SwitchLook = [this](bool armed) { SetSecurityLook(armed); };
    w_.AddCommand("actToolsSecurity", PM_CALLS(SecurityToggle))->setCheckable(true);
    w_.AddCommand("SecurityCamSettings1", PM_CALLS(SecurityCamSettings));
}

// Goes through SecurityToggle rather than straight to the model, so the button's look is reset and
// the upload and preview put aside are given back.
void TVigiloFeatures::EndSecurity()
{
    if (Security.Checked())
        SecurityToggle();
}

void TVigiloFeatures::SetSecurityLook(bool armed)
{
    // Setting the mark does not emit triggered, so this cannot start SecurityToggle again. It also
    // takes back the mark Qt set by itself when a switch-on is refused.
    w_.Action("actToolsSecurity")->setChecked(armed);
    // The button shows its caption as it is, spaces and all, and its tile the caption's mark: the first letter of
    // "Security" is the mark of FTP Settings, so its next one.
    QAction *button = w_.Action("tbn_actToolsSecurity");
    button->setText(armed ? "Security" : " VerEda ");
    button->setIconText(button->text());
    button->setIcon(MainButtonIcon("actToolsSecurity", armed ? "E" : "V"));
    w_.Status()->update();
}

// Flips the mode in three steps: a set-up if no mail host is stored, putting the upload and movie
// bar aside, then the model's own switch. A set-up that is refused, cancelled or lacks a camera
// ends the method with the mode still off. Switching off skips the first two steps and finishes in
// GiveBackAfterSecurity.
void TVigiloFeatures::SecurityToggle()
{
    // The first switch-on sets the mode up: a camera to take the watch area from, then the set-up dialog.
    if (!Security.Checked() && SecuritySettings().EmailHost.empty()) {
        // Refused before the camera is connected for it: the set-up is a dialog.
        if (w_.RefuseInRemoteCall(std::string("the window \"") + TMotionOptsFrm::kWizardTitle + "\"")) {
            SetSecurityLook(false);
            return;
        }
        if (!Security.Hooks.EnsureCamera()) {
            AddToEventsList({"Security:Security mode needs a camera"});
            SetSecurityLook(false);
            return;
        }
        if (!SecuritySetup()) {
            SetSecurityLook(false);
            return;
        }
    }
    // Upload and the movie bar step aside before the mode arms, so the arming text is the one left on show.
    const bool wasArmed = Security.Checked();
    // The state is recorded only when a camera is there. Without one nothing is put aside, and
    // Execute below decides what becomes of the request.
    if (!wasArmed && Security.Hooks.EnsureCamera()) {
        uploadBeforeSecurity_ = w_.Timer.FtpToggleChecked;
        previewBeforeSecurity_ = w_.Action("actViewPreview")->isChecked();
        if (w_.Timer.FtpToggleChecked)
            w_.Action("actToolsFTPToggle")->trigger();
        if (Movies.BarVisible) {
            // The upload the bar put aside stays aside until the security mode ends.
            uploadBeforeSecurity_ = uploadBeforeSecurity_ || uploadBeforeMovie_;
            // Has to be cleared before the bar closes. Say the upload was on when the bar opened:
            // uploadBeforeMovie_ is true and the upload is off. The line above hands that claim to
            // uploadBeforeSecurity_; with the flag false, GiveBackAfterMovie returns at once
            // instead of restarting the upload just before the mode arms.
            uploadBeforeMovie_ = false;
            ToggleMovieBar();
        }
    }
    Security.Execute();
    // Read from the model afterwards, because Execute may leave the mode as it was.
    SetSecurityLook(Security.Checked());
    if (wasArmed && !Security.Checked())
        GiveBackAfterSecurity();
}

void TVigiloFeatures::GiveBackAfterSecurity()
{
    // The published picture must not go stale without a word: what was on before the mode is on again, and
    // what could not be is said.
    QAction *preview = w_.Action("actViewPreview");
    if (previewBeforeSecurity_ && !preview->isChecked())
        preview->trigger();
    if (uploadBeforeSecurity_ && !w_.Timer.FtpToggleChecked)
        w_.Action("actToolsFTPToggle")->trigger();
    // The action was triggered, but the upload may have declined to start, so its state is read
    // again. Three outcomes follow: no upload before gives the plain "Security mode off", one that
    // came back adds that it is on again, and one that did not come back gives the "stayed off"
    // text.
    const bool uploadBack = !uploadBeforeSecurity_ || w_.Timer.FtpToggleChecked;
    const std::string text = uploadBack ? std::string("Security mode off") +
                                              (uploadBeforeSecurity_ ? ": the periodic upload is on again" : "")
                                        : "Security mode off: the periodic upload stayed off";
    SetStatusText(text, 4, uploadBack ? 13 : 14);
    AddToEventsList({"Security:" + text});
    // SecurityToggle sets these only when a camera is there, so values left over from this round
    // could otherwise be given back after a later one.
    uploadBeforeSecurity_ = previewBeforeSecurity_ = false;
}

// Finds a picture to draw the watch area on, trying in turn a fresh frame, the last picture taken,
// the stored alert picture and at last a white sheet of the profile's capture size.
QImage TVigiloFeatures::OptionsPicture()
{
    if (IsCameraConnected()) {
        const QImage frame = Security.Hooks.GrabFrame();
        if (!frame.isNull())
            return frame;
    }
    if (!w_.Pipeline.Imaging.Picture.isNull())
        return w_.Pipeline.Imaging.Picture;
    QImage alert(Q(Security.SecurityFolder + TSecurityMode::AlertFileName()));
    if (!alert.isNull())
        return alert;
    const TUserProfile &p = CurrentProfile();
    // A QImage with a side of 0 is null, so a profile size of 0 by 0 becomes 1 by 1. The pixels
    // start out uninitialised, hence the fill.
    QImage empty(std::max(1, p.CaptureWidth), std::max(1, p.CaptureHeight), QImage::Format_RGB32);
    empty.fill(Qt::white);
    return empty;
}

namespace {

// Saves the security settings; once they no longer name the mail password's keyring item they held before
// (`before`), that item goes. A save that failed leaves it: the stored settings still name it.
void SaveReplacingPassword(TMotionSettings &s, const std::string &before)
{
    if (s.Save() && s.EmailPassword != before)
        ForgetPasswords({before});
}

} // namespace

// The host hands whatever dialog it is given to RunSecurityOptions with an unchecked cast, so it
// may be used for TMotionOptsFrm alone. Callers take false as a cancelled dialog and save nothing.
bool TVigiloFeatures::OpenSecurityOptions(const TMotionOptionsRequest &request)
{
    TWindowDialogHost host(&w_, [this](QDialog &form) {
        return RunSecurityOptions(static_cast<TMotionOptsFrm &>(form)) ? QDialog::Accepted : QDialog::Rejected;
    });
    return OpenDialog<MotionOptionsDialog>(host, request);
}

// The first set-up: the watch area starts as the whole capture picture, and the settings are saved
// only if the dialog is accepted.
bool TVigiloFeatures::SecuritySetup()
{
    TMotionSettings &s = SecuritySettings();
    const TUserProfile &p = CurrentProfile();
    const TWatchArea whole = WholePictureWatchArea(p.CaptureWidth, p.CaptureHeight);
    s.WatchAreaLeft = whole.Left, s.WatchAreaTop = whole.Top;
    s.WatchAreaRight = whole.Right, s.WatchAreaBottom = whole.Bottom;
    // A copy, taken before the dialog opens: the dialog works on the same settings object and may
    // replace the password, and SaveReplacingPassword needs the old one to compare with.
    const std::string password = s.EmailPassword;
    if (!OpenSecurityOptions({TMotionOptsFrm::kWizardMode, &s, OptionsPicture()}))
        return false;
    PrepareWatchArea(s, p.CaptureWidth, p.CaptureHeight);
    SaveReplacingPassword(s, password);
    return true;
}

// Changes a set-up that exists. Unlike SecuritySetup it keeps the stored watch area, which is
// prepared for the capture size before the dialog opens and settled after it is accepted.
void TVigiloFeatures::SecurityCamSettings()
{
    TMotionSettings &s = SecuritySettings();
    const TUserProfile &p = CurrentProfile();
    PrepareWatchArea(s, p.CaptureWidth, p.CaptureHeight);
    QImage picture;
    {
        // The inner scope ends the hour-glass before the dialog opens; only the fetching of the
        // picture, which may have to grab a frame, runs under it.
        TWaitCursor wait;
        picture = OptionsPicture();
    }
    const std::string password = s.EmailPassword;
    if (!OpenSecurityOptions({TMotionOptsFrm::kNormalMode, &s, picture}))
        return;
    SettleWatchArea(s);
    SaveReplacingPassword(s, password);
}

// --- the gallery --------------------------------------------------------------------------------------------

void TVigiloFeatures::JoinGallery()
{
    galleryDock_ = new QDockWidget(&w_);
    galleryDock_->setObjectName("lbGalleryDock");
    galleryDock_->setTitleBarWidget(new QWidget(galleryDock_)); // a panel beside the stage, not a window
    galleryDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // The view has to be made before Hooks.Changed is wrapped further down, since the wrapper
    // keeps the callback it finds there and calls it first.
    galleryList_ = new TGalleryView(Gallery, galleryDock_);
    galleryList_->setObjectName("lbGallery");
    galleryDock_->setWidget(galleryList_);

    progress_ = new QProgressBar(w_.Status());
    progress_->setObjectName("prgBar");
    progress_->setTextVisible(false);
    progress_->hide();
    // A scan reports 0 of its maximum first, then rising positions, then a maximum of 0 to finish.
    // With 40 files, (0, 40) sets the range, shows the bar and pushes the wait cursor, (1, 40) and
    // on move it, and (0, 0) hides it and restores the cursor. A start without its finish would
    // leave the wait cursor on.
    Gallery.Hooks.Progress = [this](int position, int maximum) {
        if (maximum == 0) {
            progress_->hide();
            progress_->setRange(0, 100);
            progress_->setValue(0);
            QApplication::restoreOverrideCursor();
            return;
        }
        if (position == 0) {
            progress_->setRange(0, maximum);
            ShowProgressBar(true);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        progress_->setValue(position);
        // Draws at once; a plain update would wait for the event loop, which does not run while
        // the scan holds the thread.
        progress_->repaint();
    };
    Gallery.Hooks.ChooseFolder = [this] { Gallery.ChooseGalleryFolder(); };
    // The list redraws itself on a change; the commands on the selection follow it.
    const std::function<void()> listChanged = Gallery.Hooks.Changed;
    Gallery.Hooks.Changed = [this, listChanged] {
        if (listChanged)
            listChanged();
        UpdateGalleryActions();
    };
    // A picture saved into a newly chosen grab folder: the entries of the folder left behind go.
    w_.Pipeline.Hooks.GalleryChanged = [this] {
        Gallery.Hooks.Changed();
        Gallery.FollowGrabFolder(galleryDock_->isVisible());
    };
    connect(galleryList_, &QListWidget::currentRowChanged, this, [this] { UpdateGalleryActions(); });

    QAction *showHide = w_.AddCommand("actViewGallery", PM_CALLS(ShowHideGallery));
    showHide->setCheckable(true);
    showHide->setToolTip("Show/Hide Image Gallery");
    showHide->setStatusTip("Show/hide the image gallery");
    QAction *folder = w_.AddCommand("actViewGalleryFolder", PM_CALLS(ChooseGalleryFolder));
    folder->setStatusTip("Selects the gallery folder and reloads");
    QAction *refresh = w_.AddCommand("actViewGalleryRefresh", PM_CALLS(RefreshGallery));
    refresh->setStatusTip("Reloads the files in the gallery folder");
    QAction *autoLoad = w_.AddCommand("actViewAutoLoadGallery", PM_CALLS(AutoLoadGalleryClick));
    autoLoad->setCheckable(true);
    autoLoad->setChecked(CurrentProfile().AutoLoadGallery);
    autoLoad->setStatusTip("Auto load gallery on startup");

    QAction *upload = w_.AddCommand("actToolsGalleryUpload", PM_CALLS(UploadSelected));
    upload->setStatusTip("Uploads the selected image to the default server");
    QAction *viewImage = w_.AddCommand("actToolsGalleryViewImage", PM_CALLS(ViewImage));
    viewImage->setToolTip("View Selected Image");
    viewImage->setStatusTip("Opens the selected image");
    // Del belongs to the list: elsewhere (the file name box, the stage) the key keeps its own meaning.
    QAction *remove = w_.AddCommand("actToolsGalleryDelete", PM_CALLS(DeleteImage));
    remove->setShortcutContext(Qt::WidgetShortcut);
    remove->setToolTip("Deletes the selected gallery image");
    remove->setStatusTip("Deletes the selected gallery image");
    // With a widget shortcut, Qt looks at the focus of the widgets the action was added to, so Del
    // works in the list only because the list has the action too.
    galleryList_->addAction(remove);

    // The list's pop-up: the same commands, shown with their keys; the keys are the menu's (Del in the list only).
    galleryPopup_ = w_.Menus().Popup("popGallery");
    galleryPopup_->setObjectName("popGallery");
    for (const auto &[id, command] : {std::pair{"popGalleryUploadItem", "actToolsGalleryUpload"},
                                      std::pair{"popGalleryViewImageItem", "actToolsGalleryViewImage"},
                                      std::pair{"popGalleryRefreshItem", "actViewGalleryRefresh"},
                                      std::pair{"popGalleryDeleteItem", "actToolsGalleryDelete"},
                                      std::pair{"popGalleryFolderItem", "actViewGalleryFolder"},
                                      std::pair{"popGalleryShowHideItem", "actViewGallery"}}) {
        w_.Mirror(id, command);
        // The row's key must not be active on the window a second time: Qt treats a key shared by
        // two active actions as ambiguous and runs neither, which would stop F5 from refreshing.
        w_.removeAction(w_.Action(id));
    }
    for (const auto &[id, filter] :
         {std::pair{"popGalleryFilterBasicItem", 0}, std::pair{"popGalleryFilterBasicAll", 1}}) {
        // A plain copy, because before C++20 a lambda cannot capture a structured binding.
        const int tag = filter;
        // The mark is worked out from the profile, and any filter other than 0 counts as all
        // images. With GalleryFilter at 1, the basic item compares true with false and is
        // unmarked, while the other compares true with true and is marked.
        w_.AddCommand(id, PM_CALLS(Gallery.SetFilter, tag), [tag] {
            return plat::CommandState{true, true, (CurrentProfile().GalleryFilter != 0) == (tag != 0)};
        });
    }
    galleryList_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling view reports the position in its viewport's coordinates, so the viewport does
    // the mapping; the list's own mapping would be off by its frame.
    connect(galleryList_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { galleryPopup_->popup(galleryList_->viewport()->mapToGlobal(at)); });

    // A hidden Help item that puts the gallery folder back to the program's own "Grabs".
    QAction *grabs = w_.AddCommand("Grabs1", PM_CALLS(GrabsToOwnFolder));
    grabs->setVisible(false);

    const TUserProfile &p = CurrentProfile();
    showHide->setChecked(p.GalleryVisible);
    // Comes before setVisible, because docking the list again restores the visibility it had, not
    // the one the profile asks for.
    ApplyGalleryAlignment();
    galleryDock_->setVisible(p.GalleryVisible);
    UpdateGalleryActions();
    // The first scan waits for the event loop, so the window shows before a large folder is read.
    if (p.AutoLoadGallery && p.GalleryVisible)
        QMetaObject::invokeMethod(
            this, [this] { w_.RunGuarded([this] { Gallery.LoadGallery(CurrentProfile().GrabFolder); }); },
            Qt::QueuedConnection);
}

// The profile is saved only when a folder was really chosen; a cancelled chooser writes nothing.
void TVigiloFeatures::ChooseGalleryFolder()
{
    if (Gallery.ChooseGalleryFolder())
        CurrentProfile().Save();
}

void TVigiloFeatures::AutoLoadGalleryClick()
{
    CurrentProfile().AutoLoadGallery = w_.Action("actViewAutoLoadGallery")->isChecked();
}

void TVigiloFeatures::GrabsToOwnFolder()
{
    // Changes the profile's field alone: nothing is loaded or saved here.
    CurrentProfile().GrabFolder = "Grabs";
}

// Docks the list at the profile's edge and gives it the stored size. The visibility is read with
// isHidden, since isVisible is also false while the window itself is not yet on screen.
void TVigiloFeatures::ApplyGalleryAlignment()
{
    const int alignment = Gallery.ApplyGalleryAlignment();
    const Qt::DockWidgetArea area = DockArea(alignment);
    // Taking the list out hides it; it comes back at the new edge as it was.
    const bool shown = !galleryDock_->isHidden();
    w_.removeDockWidget(galleryDock_);
    w_.addDockWidget(area, galleryDock_);
    galleryDock_->setVisible(shown);
    const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    const TUserProfile &p = CurrentProfile();
    // Only the size across the edge can be set: alignment 3 (left) uses the width, alignment 2
    // (bottom) the height. A size of 0 or less leaves the layout's own choice.
    const int size = sideways ? p.GalleryWidth : p.GalleryHeight;
    if (size > 0)
        w_.resizeDocks({galleryDock_}, {size}, sideways ? Qt::Horizontal : Qt::Vertical);
}

// Takes both sizes but uses the one that suits the current edge, and leaves the profile as it is.
void TVigiloFeatures::SetGallerySize(int width, int height)
{
    const Qt::DockWidgetArea area = DockArea(CurrentProfile().GalleryAlignment);
    const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    const int size = sideways ? width : height;
    if (size > 0)
        w_.resizeDocks({galleryDock_}, {size}, sideways ? Qt::Horizontal : Qt::Vertical);
}

bool TVigiloFeatures::ProgressBarShown() const
{
    // Asks for the bar's own hidden state, so the answer does not depend on whether the window is
    // on screen.
    return !progress_->isHidden();
}

// No layout holds the bar, so it is placed over its panel anew at each showing, in case the status
// bar has changed size. The inset keeps the panel's border in view.
void TVigiloFeatures::ShowProgressBar(bool shown)
{
    if (shown)
        progress_->setGeometry(w_.Status()->PanelRect(kDevicePanel).adjusted(1, 2, -2, -2));
    progress_->setVisible(shown);
}

void TVigiloFeatures::SetProgressBarPosition(int position)
{
    // QProgressBar ignores a value outside its range. Clamping makes 150 in a range of 0 to 100
    // show as full instead of leaving the old position.
    progress_->setValue(std::clamp(position, progress_->minimum(), progress_->maximum()));
    progress_->repaint();
}

void TVigiloFeatures::UpdateGalleryActions()
{
    const bool selected = Gallery.Gallery.Selected >= 0;
    for (const char *name : {"actToolsGalleryUpload", "actToolsGalleryViewImage", "actToolsGalleryDelete"})
        w_.Action(name)->setEnabled(selected);
}

// The action's new check mark is the state asked for. The folder is read only if the list is
// empty, so hiding and showing again keeps the pictures already listed.
void TVigiloFeatures::ShowHideGallery()
{
    QAction *showHide = w_.Action("actViewGallery");
    const bool shown = showHide->isChecked();
    if (shown && Gallery.Gallery.Images.empty() && GalleryFolderRefused()) {
        // The action checked itself when chosen.
        showHide->setChecked(false);
        return;
    }
    CurrentProfile().GalleryVisible = shown;
    ApplyGalleryAlignment();
    galleryDock_->setVisible(shown);
    if (shown && Gallery.Gallery.Images.empty())
        Gallery.LoadGallery(CurrentProfile().GrabFolder);
}

void TVigiloFeatures::RefreshGallery()
{
    // Tested before anything changes, so a refused refresh does not open a hidden gallery.
    if (GalleryFolderRefused())
        return;
    if (!galleryDock_->isVisible()) {
        w_.Action("actViewGallery")->setChecked(true);
        CurrentProfile().GalleryVisible = true;
        ApplyGalleryAlignment();
        galleryDock_->show();
    }
    Gallery.LoadGallery(CurrentProfile().GrabFolder);
}

// True when loading would have to ask for a folder while a remote call runs. The order matters:
// RefuseInRemoteCall is reached only if a chooser would really open.
bool TVigiloFeatures::GalleryFolderRefused()
{
    return Gallery.AsksForFolder(CurrentProfile().GrabFolder) &&
           w_.RefuseInRemoteCall(std::string("the folder chooser \"") + TGalleryModel::kChooseFolderTitle + "\"");
}

void TVigiloFeatures::UploadSelected()
{
    if (UploadGallerySelection(Gallery, w_.Handler))
        w_.Status()->update();
}

void TVigiloFeatures::ViewImage()
{
    if (!Gallery.GallerySelectionExists())
        return;
    const std::string path = Gallery.SelectedPath();
    // RunViewer returns nothing, so the host takes its answer from the dialog's own result after
    // the run.
    TWindowDialogHost host(nullptr, [this](QDialog &viewer) {
        RunViewer(viewer);
        return viewer.result();
    });
    if (!OpenDialog<ImageViewerDialog>(host, path))
        plat::prompter().message(
            {"", "Unabled to load \"" + path + "\".", plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

void TVigiloFeatures::DeleteImage()
{
    Gallery.DeleteSelection(galleryList_->hasFocus());
}

// --- the movie tool bar -------------------------------------------------------------------------------------

void TVigiloFeatures::JoinMovies()
{
    movieBar_ = w_.Menus().ToolBar("AVI");
    movieBar_->setObjectName("ControlBarAvi");
    w_.addToolBarBreak(Qt::TopToolBarArea);
    w_.addToolBar(Qt::TopToolBarArea, movieBar_);
    auto *nameLabel = new QLabel("File&name: ");
    movieName_ = new QLineEdit;
    movieName_->setObjectName("txtAviFilename");
    movieName_->setMaximumWidth(180);
    nameLabel->setBuddy(movieName_);
    auto *deviceLabel = new QLabel("  &Recording Camera: ");
    movieDevices_ = new QComboBox;
    movieDevices_->setObjectName("cbDevices");
    movieDevices_->setMinimumContentsLength(16);
    deviceLabel->setBuddy(movieDevices_);
    // The name and the camera stand before the bar's buttons.
    QAction *first = movieBar_->actions().value(0);
    // Inserting before the same action one after another keeps the widgets in the order listed. On
    // an empty bar value(0) gives null, and Qt then appends.
    for (QWidget *widget : std::initializer_list<QWidget *>{nameLabel, movieName_, deviceLabel, movieDevices_})
        movieBar_->insertWidget(first, widget);
    movieBar_->insertSeparator(first);
    const struct {
        const char *Name, *Tip, *Hint;
        plat::Handler Run;
    } commands[] = {
        {"actAviRecord", "Record Movie", "Records an AVI Movie", PM_CALLS(MovieCommand, &TMovieBar::Record)},
        {"actAviStop", "Stop Record/Playing Movie", "Stops Record/Playing Movie",
         PM_CALLS(MovieCommand, &TMovieBar::Stop)},
        {"actAviPlay", "Play AVI Movie", "Plays an AVI Movie", PM_CALLS(MovieCommand, &TMovieBar::Play)},
    };
    // In the order of the commands above: a circle for record, a square for stop, a triangle for
    // play. A command moved or added there needs its glyph moved or added here.
    const QString glyphs[] = {QString::fromUtf8("\u25CF"), QString::fromUtf8("\u25A0"), QString::fromUtf8("\u25B6")};
    int i = 0;
    for (const auto &c : commands) {
        QAction *action = w_.AddCommand(c.Name, c.Run);
        action->setToolTip(c.Tip);
        action->setStatusTip(c.Hint);
        action->setEnabled(false);
        // The buttons show their glyphs only.
        action->setIconText(glyphs[i++]);
    }
    movieBar_->hide();

    playerView_ = new TMoviePlayerView(Movies.Player, w_.Stage()->viewport());
    playerView_->setObjectName("AVIPlayer");
    playerView_->hide();
    // The player view has no layout to size it; the filter catches the viewport's resizes so that
    // eventFilter can fit the view again.
    w_.Stage()->viewport()->installEventFilter(this);

    Movies.Hooks.EnableOtherFunctions = [this](bool enabled) {
        for (const char *name : {"actToolsGrabCapture", "actFilePageWizard", "actToolsFTPToggle", "actToolsSecurity",
                                 "SettingsMenuImageItem", "SettingsMenuFTPItem", "actToolsOptions"})
            w_.Action(name)->setEnabled(enabled);
        // Given back, Upload Now follows the connection again.
        w_.UploadNowHeld = !enabled;
        w_.UpdateUploadActions();
    };
    Movies.Hooks.SwitchOffUploadAndSecurity = [this] {
        // Security first: switching it off gives back the upload it had put aside, which the bar then holds.
        if (Security.Checked())
            SecurityToggle();
        // Read only after security has ended. If the upload was on before the mode armed,
        // SecurityToggle has just switched it on again, so this becomes true and the next lines
        // switch it off for the bar.
        uploadBeforeMovie_ = w_.Timer.FtpToggleChecked;
        if (w_.Timer.FtpToggleChecked)
            w_.Action("actToolsFTPToggle")->trigger();
    };
    // The usual colour is taken from the window's palette, so the old one need not be remembered.
    Movies.Hooks.StageBlack = [this](bool black) {
        QPalette palette = w_.Stage()->palette();
        palette.setColor(QPalette::Dark, black ? QColor(Qt::black) : w_.palette().color(QPalette::Dark));
        w_.Stage()->setPalette(palette);
    };
    Movies.Hooks.ShowMoviePlayer = [this](bool show) {
        PlaceMoviePlayer();
        playerView_->setVisible(show);
        if (show)
            playerView_->raise();
    };
    Movies.Hooks.Changed = [this] { UpdateMovieActions(); };

    QAction *bar = w_.AddCommand("actViewAviToolBar", PM_CALLS(ToggleMovieBar));
    bar->setCheckable(true);
    bar->setToolTip("Show/Hide Main Toolbar");
    bar->setStatusTip("Shows or hides the AVI toolbar");
    QAction *make = w_.AddCommand("actToolsVideoCapture", PM_CALLS(ToggleMovieBar));
    make->setCheckable(true);
    make->setToolTip("Movie Maker");
    make->setStatusTip("Opens the AVI movie maker");

    // textEdited comes from typing alone, not from setText, so the text that UpdateMovieActions
    // writes does not come back here.
    connect(movieName_, &QLineEdit::textEdited, this, [this](const QString &text) {
        Movies.FileName = text.toStdString();
        Movies.UpdateActions();
    });
    connect(movieName_, &QLineEdit::editingFinished, this, [this] {
        w_.RunGuarded([this] {
            Movies.FileName = movieName_->text().toStdString();
            if (!Movies.FileNameExit())
                movieName_->setFocus();
        });
    });
    connect(movieDevices_, &QComboBox::activated, this, [this](int index) {
        // Ignores changes made while FillMovieDevices fills the box, and a choice of the camera
        // already in use, which would otherwise be connected again.
        if (fillingDevices_ || index == Capture().DeviceIndex())
            return;
        w_.RunGuarded([this, index] {
            w_.ConnectCamera(index);
            Movies.UpdateActions();
        });
    });
}

void TVigiloFeatures::MovieCommand(void (TMovieBar::*command)())
{
    (Movies.*command)();
    UpdateMovieActions();
}

void TVigiloFeatures::ToggleMovieBar()
{
    // The cameras are listed afresh at each opening, since they may have changed while the bar was
    // closed.
    if (!Movies.BarVisible)
        FillMovieDevices();
    Movies.ToggleBar();
    movieBar_->setVisible(Movies.BarVisible);
    // Two actions open the bar and Qt flips only the one chosen, so both marks are set from the
    // model.
    w_.Action("actViewAviToolBar")->setChecked(Movies.BarVisible);
    w_.Action("actToolsVideoCapture")->setChecked(Movies.BarVisible);
    if (!Movies.BarVisible) {
        SetStatusText("", kDevicePanel, -1);
        GiveBackAfterMovie();
    }
    UpdateMovieActions();
}

void TVigiloFeatures::GiveBackAfterMovie()
{
    if (!uploadBeforeMovie_)
        return;
    // Cleared first, so the upload is given back once for each time the bar took it.
    uploadBeforeMovie_ = false;
    if (!w_.Timer.FtpToggleChecked)
        w_.Action("actToolsFTPToggle")->trigger();
    // Read again after the trigger, as the upload may not have started; the message tells which it
    // was.
    const bool back = w_.Timer.FtpToggleChecked;
    const std::string text = back ? "Movie bar closed: the periodic upload is on again"
                                  : "Movie bar closed: the periodic upload stayed off";
    SetStatusText(text, 4, back ? 13 : 14);
    AddToEventsList({"Upload Info:" + text});
}

void TVigiloFeatures::FillMovieDevices()
{
    fillingDevices_ = true;
    movieDevices_->clear();
    for (int i = 0; i < Capture().DeviceCount(); ++i)
        movieDevices_->addItem(Q(Capture().DeviceName(i)));
    movieDevices_->setCurrentIndex(Capture().DeviceIndex());
    fillingDevices_ = false;
}

void TVigiloFeatures::UpdateMovieActions()
{
    w_.Action("actAviRecord")->setEnabled(Movies.RecordEnabled);
    w_.Action("actAviStop")->setEnabled(Movies.StopEnabled);
    w_.Action("actAviPlay")->setEnabled(Movies.PlayEnabled);
    // Written only when it differs: setText moves the cursor to the end, which would disturb
    // someone typing in the middle of the name.
    if (movieName_->text().toStdString() != Movies.FileName)
        movieName_->setText(Q(Movies.FileName));
}

void TVigiloFeatures::PlaceMoviePlayer()
{
    playerView_->setGeometry(w_.Stage()->viewport()->rect());
}

bool TVigiloFeatures::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && playerView_ && watched == w_.Stage()->viewport())
        PlaceMoviePlayer();
    // The base class answers false, so the viewport still handles the resize itself.
    return QObject::eventFilter(watched, event);
}

// --- closing ------------------------------------------------------------------------------------------------

void TVigiloFeatures::Closing()
{
    TUserProfile &p = CurrentProfile();
    // Has to run while the window is still on screen: isVisible is false for a dock in a hidden
    // window, and the gallery would be recorded as closed.
    p.GalleryVisible = galleryDock_->isVisible();
    const bool sideways = DockArea(p.GalleryAlignment) == Qt::LeftDockWidgetArea ||
                          DockArea(p.GalleryAlignment) == Qt::RightDockWidgetArea;
    if (p.GalleryVisible) {
        // Only the size across the edge is the user's choice, as the other follows the window, so
        // the other stored value is left alone.
        if (sideways)
            p.GalleryWidth = galleryDock_->width();
        else
            p.GalleryHeight = galleryDock_->height();
    }
    Gallery.ClearGallery();
    if (Movies.Player.Active())
        Movies.Player.SetActive(false);
    // Execute flips the server, so it is called only when the server is on.
    if (FastCam.Checked())
        FastCam.Execute();
    // Ends the mode in the model directly. SecurityToggle would also switch the upload and preview
    // back on, which is not wanted while the window closes.
    if (Security.Checked())
        Security.EndSecurityMode();
}

} // namespace cam
