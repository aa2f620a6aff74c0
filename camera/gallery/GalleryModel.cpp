/*
 * Fills the gallery from a folder of pictures and keeps its paths, thumbnails and selected index
 * in step. A load resolves the folder, lists the matching files, resets the shared gallery and
 * then reads the pictures one by one, reporting progress through hooks. Paths and thumbnails are
 * matched by index, so code here that resizes one list resizes the other and resets the selection
 * before the Changed hook runs. The commands on the selected picture check that its file still
 * exists before they act.
 */
#include "camera/gallery/GalleryModel.h"

#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/uEventsList.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdio>

namespace cam {

namespace {

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Empty stays empty: a slash added to it would turn "no folder" into the root of the file system.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

const std::vector<std::string> &GalleryExtensions()
{
    static const std::vector<std::string> extensions{".jpg", ".bmp", ".gif", ".jif", ".dcx", ".ico",
                                                     ".pbm", ".pcx", ".ljp", ".pgm", ".pic", ".png",
                                                     ".ppm", ".rle", ".tga", ".tif", ".wmf", ".wpg"};
    return extensions;
}

std::vector<std::string> ScanGalleryFolder(const std::string &folder, int filter)
{
    const QDir dir(Q(folder));
    // Plain files only; QDir leaves hidden ones (dot files included) out unless asked.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    const auto &extensions = GalleryExtensions();
    // Filter 0 searches .jpg and .bmp alone, any other value all 18. The extensions are distinct
    // and four characters long, so a file matches at most one and is listed once.
    const std::size_t count = filter == 0 ? 2 : extensions.size();
    std::vector<std::string> result;
    for (std::size_t e = 0; e < count; ++e) {
        std::vector<QString> names;
        for (const QFileInfo &info : files) {
            const QString name = info.fileName();
            if (name.startsWith('.') || info.isHidden() || info.isDir())
                continue;
            if (name.endsWith(Q(extensions[e]), Qt::CaseInsensitive) && name.size() > Q(extensions[e]).size())
                names.push_back(name);
        }
        // The file system's order differs between systems: the gallery sorts, ignoring case first.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            // Names that differ only in case, such as A.jpg and a.jpg, compare equal here; the
            // case-sensitive comparison then settles them, so the order is the same at each scan.
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString &name : names)
            result.push_back(folder + name.toStdString());
    }
    return result;
}

TGalleryModel::TGalleryModel(TGallery &gallery, TUserProfile &profile)
    : Gallery(gallery), Profile(profile), ProgramFolderPath(cam::ProgramFolder())
{
}

// With the program folder /opt/cam/, "Grabs" becomes /opt/cam/Grabs/, while /data/pics only gains
// its slash. An empty folder stays empty and is not taken for the program folder.
std::string TGalleryModel::FolderPath(const std::string &folder) const
{
    const std::string withSlash = WithSlash(folder);
    return QDir::isRelativePath(Q(withSlash)) && !withSlash.empty() ? ProgramFolderPath + withSlash : withSlash;
}

bool TGalleryModel::AsksForFolder(const std::string &folder) const
{
    const std::string slashed = WithSlash(folder);
    return slashed.empty() || !QFileInfo(Q(FolderPath(slashed))).isDir();
}

void TGalleryModel::LoadGallery(std::string folder)
{
    folder = WithSlash(folder);
    // No entry has been touched yet, so the pictures on show survive when the folder is missing.
    if (AsksForFolder(folder)) {
        plat::CallSlot("TGalleryHooks::ChooseFolder", Hooks.ChooseFolder);
        return;
    }
    folder = WithSlash(ResolveFolder(folder, ProgramFolderPath));
    SetStatusText("Scanning Folder for images...", 4, -1);

    const std::vector<std::string> files = ScanGalleryFolder(folder, Profile.GalleryFilter);
    // Entries and thumbnails are cleared together: a thumbnail list left behind would belong to no entry.
    Gallery.Folder = folder;
    Gallery.Files = files;
    Gallery.Images.assign(files.size(), QImage());
    Gallery.Selected = -1;
    if (files.empty()) {
        SetStatusText("No images found in " + folder, 4, 13);
        AddToEventsList({":No images found in " + folder});
        plat::CallSlot("TGalleryHooks::Changed", Hooks.Changed);
        return;
    }

    const int n = static_cast<int>(files.size());
    plat::CallSlot("TGalleryHooks::Progress", Hooks.Progress, 0, n);
    for (int i = 0; i < n; ++i) {
        plat::CallSlot("TGalleryHooks::Progress", Hooks.Progress, i + 1, n);
        char text[64];
        // With 3 files the first pass gives 1 * 100 / 3 = 33 and the last gives 100. The product
        // is 64-bit so that a large count cannot overflow it.
        std::snprintf(text, sizeof text, "Scanning folder for images... %d%s Complete",
                      static_cast<int>(static_cast<long long>(i + 1) * 100 / n), "%");
        SetStatusText(text, 4, -1);
        QImageReader reader(Q(files[static_cast<std::size_t>(i)]));
        reader.setAutoTransform(true);
        // Large pictures are read at a reduced size: only the thumbnail is kept.
        const QSize full = reader.size();
        // Four times the thumbnail side leaves detail for the final reduction. If the reader
        // cannot tell the size beforehand, the picture is read in full.
        if (full.isValid() && (full.width() > 4 * kGalleryThumbnailSide || full.height() > 4 * kGalleryThumbnailSide))
            reader.setScaledSize(GalleryThumbnailSize(full, 4 * kGalleryThumbnailSide));
        const QImage picture = reader.read();
        // A file that cannot be read keeps its entry and an empty slot, so the entries after it keep their own.
        if (!picture.isNull())
            Gallery.Images[static_cast<std::size_t>(i)] = MakeGalleryThumbnail(picture, kGalleryThumbnailSide, Face);
    }
    plat::CallSlot("TGalleryHooks::Progress", Hooks.Progress, 0, 0);
    SetStatusText("", 4, -1);
    plat::CallSlot("TGalleryHooks::Changed", Hooks.Changed);
}

void TGalleryModel::ClearGallery()
{
    Gallery.Folder.clear();
    Gallery.Files.clear();
    Gallery.Images.clear();
    Gallery.Selected = -1;
    plat::CallSlot("TGalleryHooks::Changed", Hooks.Changed);
}

std::string TGalleryModel::SelectedPath() const
{
    // Covers both no selection (-1) and an index past the end; callers take the empty path as
    // nothing selected.
    if (Gallery.Selected < 0 || Gallery.Selected >= static_cast<int>(Gallery.Files.size()))
        return {};
    return Gallery.Files[static_cast<std::size_t>(Gallery.Selected)];
}

bool TGalleryModel::GallerySelectionExists()
{
    const std::string path = SelectedPath();
    if (path.empty())
        return false;
    if (QFileInfo(Q(path)).isFile())
        return true;
    plat::prompter().message({"", "\"" + path + "\" has either moved or no longer exists.", plat::MsgIcon::Information,
                              plat::MsgButtons::Ok});
    return false;
}

bool TGalleryModel::DeleteSelection(bool listHasFocus)
{
    // The focus is tested first, so a Delete meant for another control shows no message box about
    // a missing file.
    if (!listHasFocus || !GallerySelectionExists())
        return false;
    QFile file(Q(SelectedPath()));
    if (!file.moveToTrash()) {
        // The entry stays when the file could not be moved, so the picture can still be selected
        // and deleted later.
        AddToEventsList(
            {"Error:Could not move " + SelectedPath() + " to the trash: " + file.errorString().toStdString()});
        return false;
    }
    const auto at = static_cast<std::size_t>(Gallery.Selected);
    Gallery.Files.erase(Gallery.Files.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < Gallery.Images.size())
        Gallery.Images.erase(Gallery.Images.begin() + static_cast<std::ptrdiff_t>(at));
    Gallery.Selected = -1;
    plat::CallSlot("TGalleryHooks::Changed", Hooks.Changed);
    return true;
}

int TGalleryModel::ApplyGalleryAlignment()
{
    if (Profile.GalleryAlignment < 1 || Profile.GalleryAlignment > 4)
        Profile.GalleryAlignment = 4;
    return Profile.GalleryAlignment;
}

void TGalleryModel::FollowGrabFolder(bool rescan)
{
    if (Gallery.Folder.empty())
        return;
    const std::string held = FolderPath(Profile.GrabFolder);
    // Cleaning drops the trailing slash and resolves ".." steps, so two spellings of the same
    // folder do not cause a rescan.
    if (QDir::cleanPath(Q(held)) == QDir::cleanPath(Q(Gallery.Folder)))
        return;
    // Checked here because LoadGallery would ask the user for another folder if this one were
    // missing.
    if (rescan && QFileInfo(Q(held)).isDir())
        LoadGallery(Profile.GrabFolder);
    else
        ClearGallery();
}

bool TGalleryModel::ChooseGalleryFolder()
{
    const std::string start = ResolveFolder(Profile.GrabFolder, ProgramFolderPath);
    const std::optional<std::string> chosen = plat::prompter().folder({kChooseFolderTitle, start});
    if (!chosen)
        return false;
    // Stored first, so the profile already names the new folder when the scan runs its hooks.
    Profile.GrabFolder = MakeProgramRelative(*chosen, ProgramFolderPath);
    LoadGallery(*chosen);
    return true;
}

} // namespace cam
