#include "camera/app/VigiloCommands.h"

namespace cam {

namespace {

constexpr const char *kWindow = "camera/app/VigiloWindow.cpp";
constexpr const char *kFeatures = "camera/app/VigiloFeatures.cpp";
constexpr const char *kSetup = "camera/app/VigiloSetup.cpp";
constexpr const char *kOptions = "camera/options/OptionsView";
constexpr const char *kVideo = "camera/capture/CaptureDialogsView";

} // namespace

// One row per item, in the order the window shows them: the menu bar's menus left to right, the tool bars, then the
// pop-ups (the capture picture's, the tool bar's, the gallery's and the tray's). A menu filled at run time (the save
// filters, the cameras, the servers) is one row: its items are the filters, the cameras found and the profile's
// servers.
const plat::ProgramCommands &VigiloCommands()
{
    static const plat::ProgramCommands table{
        "Vigilo",
        {
            {"actFileConnectCamera", "&File", "&Connect Default Camera", "Ctrl+O", kWindow, "ConnectDefaultCamera", ""},
            {"actFileDisconnectCamera", "&File", "&Disconnect Camera", "Ctrl+D", kWindow, "DisconnectCamera", ""},
            {"actFilePageWizard", "&File", "Make &HTML", "", kWindow, "PageWizard", "tessel/WizardWindow"},
            {"actFileExit", "&File", "E&xit", "", kWindow, "close", "", "", "", true},
            {"actEditCopy", "&Edit", "&Copy Capture Image", "Ctrl+C", kWindow, "QClipboard::setImage", ""},
            {"EditMenuFiltersItem", "&Edit", "Image Save &Filters", "", kWindow, "BuildFiltersMenu", ""},
            {"actEditUploadTimer", "&Edit", "&Upload Schedule Timer", "", kWindow, "Timer.EditUploadTimer",
             "camera/profiles/ScheduleDialogsView", "", "", true},
            {"actEditDialupTimer", "&Edit", "&Dialup Schedule Timer", "", kWindow, "Timer.EditDialupTimer",
             "camera/profiles/ScheduleDialogsView"},
            {"actViewPreview", "&View", "Live &Preview", "Ctrl+P", kWindow, "UpdatePreviewTimer", ""},
            {"ViewMenuCamerasItem", "&View", "&Cameras", "", kWindow, "BuildCameraMenu", ""},
            {"actViewMainToolBar", "&View", "&Main", "", kWindow, "mainToolbar_->setVisible", ""},
            {"actViewGallery", "&View", "Sho&w/Hide Gallery", "", kFeatures, "ShowHideGallery", "", "", "", true},
            {"actViewGalleryFolder", "&View", "Gallery &Folder", "", kFeatures, "Gallery.ChooseGalleryFolder",
             "camera/gallery/GalleryView"},
            {"actViewGalleryRefresh", "&View", "&Refresh Gallery", "F5", kFeatures, "RefreshGallery", ""},
            {"actViewAutoLoadGallery", "&View", "&Auto Load Gallery", "", kFeatures, "CurrentProfile().AutoLoadGallery",
             ""},
            {"actViewAviToolBar", "&View", "&AVI", "", kFeatures, "ToggleMovieBar", ""},
            {"actToolsUploadCapture", "&Tools", "&Upload Now", "Ctrl+U", kWindow, "UserCapture(ctUpload)", ""},
            {"actToolsGrabCapture", "&Tools", "&Take Picture", "Ctrl+G", kWindow, "UserCapture(ctGrab)", ""},
            {"actToolsVideoCapture", "&Tools", "&Make Movie", "Ctrl+M", kFeatures, "ToggleMovieBar", ""},
            {"actToolsFTPToggle", "&Tools", "&FTP On/Off", "", kWindow, "Timer.FtpToggle", ""},
            {"actToolsFTPTerminate", "&Tools", "Te&rminate Upload", "Ctrl+T", kWindow, "Handler.Terminate", ""},
            {"actToolsSecurity", "&Tools", "Sec&urity Mode On/Off", "Ctrl+W", kFeatures, "SecurityToggle",
             "camera/motion/MotionOptsView"},
            {"actToolsFastCam", "&Tools", "F&ast Cam On/Off", "", kFeatures, "Hooks.FastCamToggle", ""},
            {"actToolsOptions", "&Tools", "Program &Options", "", kWindow, "Hooks.Options(0)", kOptions, "", "", true},
            {"actToolsGalleryUpload", "&Tools > &Gallery", "&Upload Selected", "", kFeatures, "UploadSelected", ""},
            {"actToolsGalleryViewImage", "&Tools > &Gallery", "&View Image...", "", kFeatures, "ViewImage", ""},
            {"actToolsGalleryDelete", "&Tools > &Gallery", "&Delete", "Del", kFeatures, "DeleteImage", "", "", "",
             true},
            {"SettingsMenuServersItem", "&Settings", "&Servers", "", kWindow, "BuildServersMenu", ""},
            {"SettingsMenuFTPItem", "&Settings", "F&TP Settings", "", kWindow, "Hooks.Options(1)", kOptions},
            {"SettingsMenuImageItem", "&Settings", "I&mage Settings", "", kWindow, "Hooks.Options(2)", kOptions},
            {"SecurityCamSettings1", "&Settings", "Security &Cam Settings", "", kFeatures, "SecurityCamSettings",
             "camera/motion/MotionOptsView"},
            {"actHelpContents", "&Help", "&Contents...", "", kWindow, "ShellOpen", ""},
            {"actHelpSetupWizard", "&Help", "&Setup Wizard...", "", kSetup, "RunSetupWizard", "camera/options/VastoWizardView"},
            {"HelpMenuWebLinkItem", "&Help", "B&rindle Software Online", "", kWindow, "ShellOpen", ""},
            {"Grabs1", "&Help", "Grabs", "", kFeatures, "CurrentProfile().GrabFolder", ""},
            {"actHelpAbout", "&Help", "&About...", "", kSetup, "ShowAbout", "camera/options/SplashView"},
            {"tbn_actViewPreview", "Toolbar Main", "Live Preview", "", kWindow, "actViewPreview", ""},
            {"tbn_actToolsSecurity", "Toolbar Main", " VerEda ", "", kWindow, "actToolsSecurity",
             "camera/motion/MotionOptsView"},
            {"tbn_actToolsUploadCapture", "Toolbar Main", "Upload Now", "", kWindow, "actToolsUploadCapture", ""},
            {"tbn_actToolsVideoCapture", "Toolbar Main", "Make Movie", "", kWindow, "actToolsVideoCapture", ""},
            {"tbn_SettingsMenuImageItem", "Toolbar Main", "Image Settings", "", kWindow, "SettingsMenuImageItem",
             kOptions},
            {"tbn_SettingsMenuFTPItem", "Toolbar Main", "FTP Settings", "", kWindow, "SettingsMenuFTPItem", kOptions},
            {"tbn_actFilePageWizard", "Toolbar Main", "Make HTML", "", kWindow, "actFilePageWizard",
             "tessel/WizardWindow"},
            {"tbn_actToolsFTPToggle", "Toolbar Main", "FTP On/Off", "", kWindow, "actToolsFTPToggle", ""},
            {"actAviRecord", "Toolbar AVI", "&Record Movie", "", kFeatures, "TMovieBar::Record", ""},
            {"actAviStop", "Toolbar AVI", "&Stop Record/Playing Movie", "", kFeatures, "TMovieBar::Stop", ""},
            {"actAviPlay", "Toolbar AVI", "&Play AVI Movie", "", kFeatures, "TMovieBar::Play", ""},
            {"popCapProConnectItem", "Popup popCapPro", "&Connect Default Camera", "", kWindow, "actFileConnectCamera",
             ""},
            {"popCapProDisconnectItem", "Popup popCapPro", "&Disconnect Camera", "", kWindow, "actFileDisconnectCamera",
             ""},
            {"popCapProFormatItem", "Popup popCapPro", "Video &Format", "", kWindow, "ShowVideoDialog(vdFormat)",
             kVideo, "", "", true},
            {"popCapProDisplayItem", "Popup popCapPro", "Video &Display", "", kWindow, "ShowVideoDialog(vdDisplay)",
             kVideo},
            {"popCapProSourceItem", "Popup popCapPro", "Video &Source", "", kWindow, "ShowVideoDialog(vdSource)",
             kVideo},
            {"popCapProCompressionItem", "Popup popCapPro", "Video Co&mpression", "", kWindow,
             "ShowVideoDialog(vdCompression)", kVideo},
            {"popToolbarLargeIconsItem", "Popup popToolbar", "&Large Icons", "", kWindow, "SetLargeToolbarIcons", ""},
            {"popToolbarFlatItem", "Popup popToolbar", "&Flat", "", kWindow, "SetToolbarFlat", ""},
            {"popToolbarCancelItem", "Popup popToolbar", "&Cancel", "", kWindow, "QMenu::close", "", "", "", true},
            {"popGalleryUploadItem", "Popup popGallery", "&Upload Selected", "", kFeatures, "UploadSelected", ""},
            {"popGalleryViewImageItem", "Popup popGallery", "&View Image...", "", kFeatures, "ViewImage", ""},
            {"popGalleryRefreshItem", "Popup popGallery", "&Refresh Gallery", "F5", kFeatures, "RefreshGallery", "", "",
             "", true},
            {"popGalleryDeleteItem", "Popup popGallery", "&Delete", "Del", kFeatures, "DeleteImage", ""},
            {"popGalleryFolderItem", "Popup popGallery", "Gallery &Folder", "", kFeatures,
             "Gallery.ChooseGalleryFolder", "camera/gallery/GalleryView", "", "", true},
            {"popGalleryFilterBasicItem", "Popup popGallery > &Search Filter", "&Basic Images", "", kFeatures,
             "Gallery.SetFilter(0)", "", "", "", false, "filter"},
            {"popGalleryFilterBasicAll", "Popup popGallery > &Search Filter", "&All Supported Images", "", kFeatures,
             "Gallery.SetFilter(1)", "", "", "", false, "filter"},
            {"popGalleryShowHideItem", "Popup popGallery", "Sho&w/Hide Gallery", "", kFeatures, "ShowHideGallery", "",
             "", "", true},
            {"popTrayUploadItem", "Popup popTray", "Upload Now", "", kWindow, "actToolsUploadCapture", ""},
            {"popTrayGrabItem", "Popup popTray", "Take Picture", "", kWindow, "actToolsGrabCapture", ""},
            {"popTrayFTPToggleItem", "Popup popTray", "&FTP On/Off", "", kWindow, "actToolsFTPToggle", "", "", "",
             true},
            {"popTrayShow", "Popup popTray", "&Hide", "", kWindow, "ShowOrMinimize", "", "", "", true},
            {"popTrayExitItem", "Popup popTray", "E&xit", "", kWindow, "actFileExit", "", "", "", true},
        }};
    return table;
}

} // namespace cam
