// The main window's picture server switch, security mode, gallery and movie tool bar: the models joined to the
// window's menus, tool bars, stage and status bar, with the dialogs they open. The window owns them and runs
// their commands directly.
#pragma once

#include "camera/server/FastCamServer.h"
#include "camera/gallery/GalleryModel.h"
#include "camera/gallery/MovieBar.h"
#include "camera/motion/SecurityMode.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDialog;
class QDockWidget;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolBar;
class TMediaPlayer;

namespace cam {

struct TMotionOptionsRequest;
class TGalleryView;
class TMotionOptsFrm;
class TMoviePlayerView;
class TVigiloWindow;

class TVigiloFeatures : public QObject {
public:
    explicit TVigiloFeatures(TVigiloWindow &window);
    ~TVigiloFeatures() override;

    TFastCam FastCam;
    TSecurityMode Security;
    TGalleryModel Gallery;
    TMovieBar Movies;

    // The modal dialogs; tests answer them by replacing these. True when the dialog ended with OK.
    std::function<bool(TMotionOptsFrm &form)> RunSecurityOptions;
    std::function<void(QDialog &viewer)> RunViewer;

    // Security mode: the switch (with the set-up dialog at the first switch-on) and the settings command; turning
    // FTP upload on ends it.
    void SecurityToggle();
    void EndSecurity();
    void GiveBackAfterSecurity();
    void GiveBackAfterMovie();
    bool SecuritySetup();
    void SecurityCamSettings();
    // The picture server's switch.
    void ToggleFastCam();
    // The picture the options dialog shows: a fresh frame, else the last alert picture, else an empty one.
    QImage OptionsPicture();

    // The gallery's commands.
    void ShowHideGallery();
    void RefreshGallery();
    // "Gallery Folder": the folder chosen is kept in the profile.
    void ChooseGalleryFolder();
    void AutoLoadGalleryClick();
    // The hidden "Grabs" item: the grab folder goes back to the program's own.
    void GrabsToOwnFolder();
    // The gallery's folder is gone, so loading it would ask for another: refused during a call from outside.
    bool GalleryFolderRefused();
    void ViewImage();
    void DeleteImage();
    void UploadSelected();
    void ApplyGalleryAlignment();
    // The gallery list's size across the window's edge it stands at: its width beside the stage, else its height.
    void SetGallerySize(int width, int height);

    // The window's progress bar (0 to 100 unless a gallery scan runs), shown over the device panel of the status
    // bar; automation moves and shows it.
    bool ProgressBarShown() const;
    void ShowProgressBar(bool shown);
    void SetProgressBarPosition(int position);

    // The movie tool bar's show/hide (Make Movie and View > AVI).
    void ToggleMovieBar();
    // A button of the movie tool bar: the bar's command, then the buttons follow the bar's state.
    void MovieCommand(void (TMovieBar::*command)());
    // The window is closing: the layout of the gallery is stored and what the parts run is stopped.
    void Closing();

    TGalleryView *GalleryList() const { return galleryList_; }
    QDockWidget *GalleryDock() const { return galleryDock_; }
    QToolBar *MovieToolbar() const { return movieBar_; }
    QLineEdit *MovieFileName() const { return movieName_; }
    QComboBox *MovieDevices() const { return movieDevices_; }
    TMoviePlayerView *PlayerView() const { return playerView_; }
    QMenu *GalleryMenu() const { return galleryPopup_; }

private:
    void JoinFastCam();
    void JoinSecurity();
    void JoinGallery();
    void JoinMovies();
    // The security camera's settings form, through RunSecurityOptions: True on OK.
    bool OpenSecurityOptions(const TMotionOptionsRequest &request);
    void UpdateGalleryActions();
    void UpdateMovieActions();
    void FillMovieDevices();
    void PlaceMoviePlayer();
    void SetSecurityLook(bool armed);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TVigiloWindow &w_;
    TGalleryView *galleryList_ = nullptr;
    QDockWidget *galleryDock_ = nullptr;
    QMenu *galleryPopup_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QToolBar *movieBar_ = nullptr;
    QLineEdit *movieName_ = nullptr;
    QComboBox *movieDevices_ = nullptr;
    TMoviePlayerView *playerView_ = nullptr;
    std::unique_ptr<TMediaPlayer> sound_;
    bool fillingDevices_ = false;
    // What the security mode put aside when it armed, given back when it is switched off.
    bool uploadBeforeSecurity_ = false, previewBeforeSecurity_ = false;
    // The periodic upload the movie bar switched off when it opened, switched on again when it closes.
    bool uploadBeforeMovie_ = false;
};

} // namespace cam
