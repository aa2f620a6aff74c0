// The gallery beside the stage, without its widgets: the scan of the gallery folder into entries and their
// thumbnails, the checks and commands on the selected picture, and the gallery's place beside the stage. Every
// entry keeps its own thumbnail slot (an empty picture when its file cannot be read), so entries and pictures
// never drift apart.
#pragma once

#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/UserProfileUnit.h"

#include <functional>
#include <string>
#include <vector>

namespace cam {

// The 18 extensions the gallery looks for, in search order; the basic filter searches the first two.
const std::vector<std::string> &GalleryExtensions();

// The pictures of Folder (ending in "/"): for each extension in order, the plain, visible files whose extension
// is that one in any letter case, by name. Dot files and hidden files are left out. Filter 0 is the basic one.
std::vector<std::string> ScanGalleryFolder(const std::string &folder, int filter);

// What the gallery reports to the window while it scans.
struct TGalleryHooks {
    // The progress bar: shown with its maximum, moved to Position, hidden again (Maximum 0).
    std::function<void(int position, int maximum)> Progress;
    // The gallery folder does not exist: the window's Gallery Folder command (the user is asked for one).
    std::function<void()> ChooseFolder;
    // The entries changed (a scan, a deletion).
    std::function<void()> Changed;
};

class TGalleryModel {
public:
    // Gallery is normally the pipeline's, which adds each picture it saves.
    TGalleryModel(TGallery &gallery, TUserProfile &profile);

    // Rebuilds the entries from Folder (relative to the program folder, "/" added when missing). A folder that
    // does not exist asks for another instead. The panel 4 status shows the progress ("... 33% Complete"); an
    // empty result shows "No images found in <folder>" and its events line.
    void LoadGallery(std::string folder);
    // LoadGallery(Folder) would ask for another folder: Folder is not there.
    bool AsksForFolder(const std::string &folder) const;
    // The title of the folder chooser that asks.
    static constexpr const char *kChooseFolderTitle = "Select a folder for the Gallery";
    // The folder LoadGallery scans for Folder: relative to the program folder, with its "/" ("" for none).
    std::string FolderPath(const std::string &folder) const;
    void ClearGallery();
    // The grab folder changed away from the folder the entries were scanned from: they are scanned again from
    // the new one when Rescan (the gallery is shown), else dropped; a grab folder that is not there drops them.
    void FollowGrabFolder(bool rescan);
    // The selected entry's file exists; else the "has either moved or no longer exists." box and False.
    bool GallerySelectionExists();
    // The Delete command: only while the list has the input focus; the file goes to the trash, then its entry
    // and its thumbnail leave together. True when something was deleted.
    bool DeleteSelection(bool listHasFocus);
    // GalleryAlignment made one of 1 (top) .. 4 (right); 0, 5 and any other value become 4 (right).
    int ApplyGalleryAlignment();
    // The Gallery Folder command: the user picks a folder; it is stored (relative below the program folder)
    // and scanned. False when cancelled.
    bool ChooseGalleryFolder();
    // The basic (0) or all-extensions filter; it takes effect at the next scan.
    void SetFilter(int filter) { Profile.GalleryFilter = filter; }

    std::string SelectedPath() const;

    TGallery &Gallery;
    TUserProfile &Profile;
    TGalleryHooks Hooks;
    // The program's folder (with its trailing "/"); ProgramFolder() unless a test sets it.
    std::string ProgramFolderPath;
    // The face colour of the thumbnail squares.
    QColor Face{0xF0, 0xF0, 0xF0};
};

} // namespace cam
