/*
 * Holds a fixed table that describes the program's commands as data: an id, the menu path, the
 * caption, the shortcut and the name of the dialog the item leads to. VigiloCommands hands out one
 * shared table by reference, so its callers see the same rows in the same order. The ids tie the
 * rows to behaviour: code such as VigiloFeatures.cpp attaches functions and looks actions up by
 * the same strings. An id changed on one side has to be changed on the other as well, since the
 * compiler cannot see the link.
 */
#include "camera/app/VigiloCommands.h"

namespace cam {

namespace {

// The options dialog. Five rows lead to it: Program Options, the FTP and image items of the
// Settings menu, and their two tool bar buttons. A shared constant keeps the five in step if the
// name changes.
constexpr const char *kOptions = "options.options";
// The video settings dialog, shared by the format, display, source and compression items of the
// capture picture's pop-up.
constexpr const char *kVideo = "capture.video-settings";
// The security options dialog. It stands on the settings item and also on both security switches,
// because SecurityToggle opens the set-up when the mode is switched on with no mail host stored.
constexpr const char *kSecurity = "motion.options";

} // namespace

// One row per item, in the order the window shows them: the menu bar's menus left to right, the tool bars, then the
// pop-ups (the capture picture's, the tool bar's, the gallery's and the tray's). A menu filled at run time (the save
// filters, the cameras, the servers) is one row: its items are the filters, the cameras found and the profile's
// servers.
const plat::ProgramCommands &VigiloCommands()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays good. The ampersand in a caption marks its access key, and " > " in a path steps into
    // a submenu: "&Tools > &Gallery" is Gallery inside Tools. Ids are not repeated, though
    // captions and keys are: F5 and Del stand on a menu row and on a gallery pop-up row. The
    // caption " VerEda " has to match, spaces included, the text SetSecurityLook gives the button
    // while the mode is off.
    static const plat::ProgramCommands table{
        "Vigilo",
        {
            {"actFileConnectCamera", "&File", "&Connect Default Camera", "Ctrl+O", ""},
            {"actFileDisconnectCamera", "&File", "&Disconnect Camera", "Ctrl+D", ""},
            {"actFileOpenProfile", "&File", "Open &Profile...", "", ""},
            {"actFilePageWizard", "&File", "Make &HTML", "", "tessel/WizardWindow"},
            {"actFileExit", "&File", "E&xit", "", "", "", "", true},
            {"actEditCopy", "&Edit", "&Copy Capture Image", "Ctrl+C", ""},
            {"EditMenuFiltersItem", "&Edit", "Image Save &Filters", "", ""},
            {"actEditUploadTimer", "&Edit", "&Upload Schedule Timer", "", "profiles.schedule", "", "", true},
            {"actEditDialupTimer", "&Edit", "&Dialup Schedule Timer", "", "profiles.schedule"},
            {"actViewPreview", "&View", "Live &Preview", "Ctrl+P", ""},
            {"ViewMenuCamerasItem", "&View", "&Cameras", "", ""},
            {"actViewMainToolBar", "&View", "&Main", "", ""},
            {"actViewGallery", "&View", "Sho&w/Hide Gallery", "", "", "", "", true},
            {"actViewGalleryFolder", "&View", "Gallery &Folder", "", "platform/Prompter folder"},
            {"actViewGalleryRefresh", "&View", "&Refresh Gallery", "F5", ""},
            {"actViewAutoLoadGallery", "&View", "&Auto Load Gallery", "", ""},
            {"actViewAviToolBar", "&View", "&AVI", "", ""},
            {"actToolsUploadCapture", "&Tools", "&Upload Now", "Ctrl+U", ""},
            {"actToolsGrabCapture", "&Tools", "&Take Picture", "Ctrl+G", ""},
            {"actToolsVideoCapture", "&Tools", "&Make Movie", "Ctrl+M", ""},
            {"actToolsFTPToggle", "&Tools", "&FTP On/Off", "", ""},
            {"actToolsFTPTerminate", "&Tools", "Te&rminate Upload", "Ctrl+T", ""},
            {"actToolsSecurity", "&Tools", "Sec&urity Mode On/Off", "Ctrl+W", kSecurity},
            {"actToolsFastCam", "&Tools", "F&ast Cam On/Off", "", ""},
            {"actToolsOptions", "&Tools", "Program &Options", "", kOptions, "", "", true},
            {"actToolsGalleryUpload", "&Tools > &Gallery", "&Upload Selected", "", ""},
            {"actToolsGalleryViewImage", "&Tools > &Gallery", "&View Image...", "", "options.image-viewer"},
            {"actToolsGalleryDelete", "&Tools > &Gallery", "&Delete", "Del", "", "", "", true},
            {"SettingsMenuServersItem", "&Settings", "&Servers", "", ""},
            {"SettingsMenuFTPItem", "&Settings", "F&TP Settings", "", kOptions},
            {"SettingsMenuImageItem", "&Settings", "I&mage Settings", "", kOptions},
            {"SecurityCamSettings1", "&Settings", "Security &Cam Settings", "", kSecurity},
            {"actHelpContents", "&Help", "&Contents...", "", ""},
            {"actHelpSetupWizard", "&Help", "&Setup Wizard...", "", "options.setup-wizard"},
            {"HelpMenuWebLinkItem", "&Help", "B&rindle Software Online", "", ""},
            {"Grabs1", "&Help", "Grabs", "", ""},
            {"actHelpAbout", "&Help", "&About...", "", "options.about"},
            {"tbn_actViewPreview", "Toolbar Main", "Live Preview", "", ""},
            {"tbn_actToolsSecurity", "Toolbar Main", " VerEda ", "", kSecurity},
            {"tbn_actToolsUploadCapture", "Toolbar Main", "Upload Now", "", ""},
            {"tbn_actToolsVideoCapture", "Toolbar Main", "Make Movie", "", ""},
            {"tbn_SettingsMenuImageItem", "Toolbar Main", "Image Settings", "", kOptions},
            {"tbn_SettingsMenuFTPItem", "Toolbar Main", "FTP Settings", "", kOptions},
            {"tbn_actFilePageWizard", "Toolbar Main", "Make HTML", "", "tessel/WizardWindow"},
            {"tbn_actToolsFTPToggle", "Toolbar Main", "FTP On/Off", "", ""},
            {"actAviRecord", "Toolbar AVI", "&Record Movie", "", ""},
            {"actAviStop", "Toolbar AVI", "&Stop Record/Playing Movie", "", ""},
            {"actAviPlay", "Toolbar AVI", "&Play AVI Movie", "", ""},
            {"popCapProConnectItem", "Popup popCapPro", "&Connect Default Camera", "", ""},
            {"popCapProDisconnectItem", "Popup popCapPro", "&Disconnect Camera", "", ""},
            {"popCapProFormatItem", "Popup popCapPro", "Video &Format", "", kVideo, "", "", true},
            {"popCapProDisplayItem", "Popup popCapPro", "Video &Display", "", kVideo},
            {"popCapProSourceItem", "Popup popCapPro", "Video &Source", "", kVideo},
            {"popCapProCompressionItem", "Popup popCapPro", "Video Co&mpression", "", kVideo},
            {"popToolbarLargeIconsItem", "Popup popToolbar", "&Large Icons", "", ""},
            {"popToolbarFlatItem", "Popup popToolbar", "&Flat", "", ""},
            {"popToolbarCancelItem", "Popup popToolbar", "&Cancel", "", "", "", "", true},
            {"popGalleryUploadItem", "Popup popGallery", "&Upload Selected", "", ""},
            {"popGalleryViewImageItem", "Popup popGallery", "&View Image...", "", "options.image-viewer"},
            {"popGalleryRefreshItem", "Popup popGallery", "&Refresh Gallery", "F5", "", "", "", true},
            {"popGalleryDeleteItem", "Popup popGallery", "&Delete", "Del", ""},
            {"popGalleryFolderItem", "Popup popGallery", "Gallery &Folder", "", "platform/Prompter folder", "", "", true},
            {"popGalleryFilterBasicItem", "Popup popGallery > &Search Filter", "&Basic Images", "", "", "", "", false,
             "filter"},
            {"popGalleryFilterBasicAll", "Popup popGallery > &Search Filter", "&All Supported Images", "", "", "", "",
             false, "filter"},
            {"popGalleryShowHideItem", "Popup popGallery", "Sho&w/Hide Gallery", "", "", "", "", true},
            {"popTrayUploadItem", "Popup popTray", "Upload Now", "", ""},
            {"popTrayGrabItem", "Popup popTray", "Take Picture", "", ""},
            {"popTrayFTPToggleItem", "Popup popTray", "&FTP On/Off", "", "", "", "", true},
            {"popTrayShow", "Popup popTray", "&Hide", "", "", "", "", true},
            {"popTrayExitItem", "Popup popTray", "E&xit", "", "", "", "", true},
        }};
    // A reference, not a copy: the table is const, so a caller that needs other rows has to build
    // its own.
    return table;
}

} // namespace cam
