/*
 * Offers pictures from the document's album, from disk and from another document, and turns the
 * selection into ResultImage or, in Several mode, into ResultImages as well. Show resets the
 * results and picks the first tab; the disk setters run refreshDisk, which makes the preview and
 * decides whether OK is allowed; Ok then builds the result from the active tab. Close comes last,
 * because Ok still needs the converted file and the opened document. album_ and other_ are plain
 * pointers into their documents and own nothing.
 */
#include "writer/dialogs/pictures/InsertImageModel.h"

#include "document/VekObjects.h"
#include "document/uVekpicture.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "write/PictureEditor.h"
#include "write/VeksetEditor.h"
#include "writer/shared/SharedMainWindowModel.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char *ClipArtOption = "ClipImg";

// Empty and freed slots are skipped, so a position in this list is not a slot number: with slots 0
// to 2 and slot 1 freed, slot 2 stands at position 1.
std::vector<TVekoggetto *> picturesOf(TVekset &set)
{
    std::vector<TVekoggetto *> list;
    for (int i = 0, n = set.Objects().SlotCount(immagine); i < n; ++i)
        if (TVekoggetto *o = set.Objects().GetObject(immagine, i); o && !o->IsFree())
            list.push_back(o);
    return list;
}

} // namespace

// The clip art choice lasts from one run to the next: read here, written back by Close.
TFimmaginiModel::TFimmaginiModel(TVekset &document)
    : ClipArt(ReadOption(ClipArtOption) == "1"), doc_(document), converted_(document)
{
}

TFimmaginiModel::~TFimmaginiModel() = default;

std::vector<TFimmaginiModel::Tab> TFimmaginiModel::Tabs() const
{
    switch (Mode) {
    case AlbumOnly: return {Tab::Album};
    case DiskOrOther: return {Tab::Disk, Tab::Other};
    case LocateOnDisk: return {Tab::Disk};
    default: return {Tab::Album, Tab::Disk, Tab::Other};
    }
}

void TFimmaginiModel::Show()
{
    ResultImage.Reset();
    ResultImages.clear();
    preview_.Clear();
    ReloadAlbum();
    AlbumSelection.clear();
    // An id that no album picture has leaves the selection empty.
    if (StartImage >= 0)
        for (std::size_t i = 0; i < album_.size(); ++i)
            if (album_[i]->Id() == StartImage)
                AlbumSelection = {static_cast<int>(i)};
    switch (Mode) {
    case AlbumOnly: Active = Tab::Album; break;
    case DiskOrOther: Active = Tab::Disk; break;
    case LocateOnDisk:
        Active = Tab::Disk;
        // Loads the file at once, so OK can be allowed without the author choosing anything.
        SelectFiles({LocateFile});
        break;
    default: Active = album_.empty() ? Tab::Disk : Tab::Album; break;
    }
}

void TFimmaginiModel::SetActive(Tab tab)
{
    Active = tab;
    // The album's transparency switch sets the same Transparent flag, so the disk preview is made
    // again when its tab comes up.
    if (tab == Tab::Disk)
        refreshDisk();
}

// AlbumSelection holds positions in this list and is not adjusted here; Show clears it right
// after. Other callers have to select again if the album changed.
void TFimmaginiModel::ReloadAlbum()
{
    album_ = picturesOf(doc_);
}

// Positions outside the album are dropped here, because later code indexes album_ with the
// remaining ones unchecked.
void TFimmaginiModel::SelectAlbum(std::vector<int> indexes)
{
    AlbumSelection.clear();
    for (int i : indexes)
        if (i >= 0 && i < static_cast<int>(album_.size()))
            AlbumSelection.push_back(i);
}

void TFimmaginiModel::RenameAlbum(int index, const std::string &title)
{
    if (index >= 0 && index < static_cast<int>(album_.size())) {
        album_[index]->SetName(title);
        doc_.Modified = true;
    }
}

// True only for exactly one selected picture that is a GIF; SetAlbumTransparent relies on this
// before it takes the first selection.
bool TFimmaginiModel::AlbumTransparentEnabled() const
{
    if (AlbumSelection.size() != 1)
        return false;
    const auto picture = ObjectPicture(*album_[AlbumSelection.front()]);
    return picture && picture->Kind() == TGraphicKind::Gif;
}

void TFimmaginiModel::SetAlbumTransparent(bool on)
{
    if (!AlbumTransparentEnabled())
        return;
    if (const auto picture = ObjectPicture(*album_[AlbumSelection.front()]))
        SetGifTransparent(*picture, on);
    Transparent = on;
}

void TFimmaginiModel::SelectFiles(std::vector<std::string> paths)
{
    DiskSelection = std::move(paths);
    refreshDisk();
}

void TFimmaginiModel::SetAsGif(bool asGif)
{
    AsGif = asGif;
    refreshDisk();
}

void TFimmaginiModel::SetQuality(int quality)
{
    // Values out of range are pulled in: 120 becomes 100, -5 becomes 0.
    Quality = std::clamp(quality, 0, 100);
    refreshDisk();
}

void TFimmaginiModel::SetTransparent(bool on)
{
    Transparent = on;
    refreshDisk();
}

// Rebuilds the disk tab's state from the selection and the conversion settings. Everything is
// switched off first, so an early return leaves OK disabled unless that path has set diskOk_.
void TFimmaginiModel::refreshDisk()
{
    importPanel_ = false;
    diskOk_ = false;
    previewIsGif_ = false;
    fromSize_ = 0;
    preview_.Clear();
    // Several files are neither loaded nor previewed here; Ok adds them one by one and passes over
    // those that give no object.
    if (DiskSelection.size() >= 2) {
        converted_.Discard();
        diskOk_ = true;
        return;
    }
    if (DiskSelection.empty())
        return;
    const std::string &file = DiskSelection.front();
    TPicture source;
    try {
        source.LoadFromFile(file);
    } catch (const TPictureError &) {
        converted_.Discard();
        return; // a file that cannot be loaded: no preview, OK stays disabled
    }
    // importPanel_ also tells Ok which file to take: it stays false for the chosen file itself and
    // becomes true for the converted one.
    if (TakenAsIs(file)) {
        converted_.Discard();
        preview_ = source;
        diskOk_ = true;
    } else {
        fromSize_ = FileSizeOf(file);
        if (!converted_.Convert(source.Image(), file, AsGif, Quality, Transparent))
            return;
        preview_ = converted_.Picture();
        importPanel_ = true;
        diskOk_ = true;
    }
    previewIsGif_ = preview_.Kind() == TGraphicKind::Gif;
}

std::string TFimmaginiModel::ClipArtFolder(const std::string &programFolder)
{
    std::error_code ec;
    const fs::path beside = fs::path(programFolder) / "Clipart";
    if (fs::is_directory(beside, ec))
        return beside.string();
    // An installation whose program lies a few folders down keeps the clip art at the top of it.
    fs::path up = fs::path(programFolder).lexically_normal();
    // A trailing separator leaves the last part empty; dropping it keeps the first step up from
    // being spent on it.
    if (!up.has_filename())
        up = up.parent_path();
    // Three steps at most, stopping at the root: /opt/suite/app/bin/x64 leads to /opt/suite. Only
    // that last folder is tried, not those passed on the way.
    for (int i = 0; i < 3 && up.has_parent_path() && up != up.parent_path(); ++i)
        up = up.parent_path();
    if (fs::is_directory(up / "Clipart", ec))
        return (up / "Clipart").string();
    return {};
}

// With ClipArt on, a clip art folder that is found wins over the last used one. A remembered
// folder that no longer exists counts as none, and the error code keeps that check from throwing.
std::string TFimmaginiModel::DiskStartFolder() const
{
    if (Mode == LocateOnDisk)
        return {};
    if (ClipArt)
        if (std::string clipArt = ClipArtFolder(ProgramFolder); !clipArt.empty())
            return clipArt;
    const std::string &last = plat::services().Get<PictureFolderMemoryService>().Folder;
    std::error_code ec;
    return !last.empty() && fs::is_directory(last, ec) ? last : std::string();
}

std::string TFimmaginiModel::ClipArtAddress()
{
    return std::string("http://") + appshared::WebAddress + "/clipart/";
}

// The result is empty even when the author agrees to open the web page, so it names a local folder
// or nothing.
std::string TFimmaginiModel::OpenClipArt() const
{
    std::string folder = ClipArtFolder(ProgramFolder);
    if (folder.empty() && plat::prompter().message({"Confirm", NoClipArtQuestion, plat::MsgIcon::Question,
                                                    plat::MsgButtons::YesNo}) == plat::IdYes)
        plat::ShellOpen(ClipArtAddress());
    return folder;
}

bool TFimmaginiModel::OpenOther(const std::string &path)
{
    // The extension is compared in lower case, so .VEK passes too. Any other path also drops the
    // document opened before.
    if (plat::lowerCase(plat::windowsExtension(path)) != ".vek" || !fs::is_regular_file(path)) {
        otherDoc_.reset();
        otherPath_.clear();
        other_.clear();
        OtherSelection.clear();
        return false;
    }
    // The same path again keeps the loaded document and the selection; a change made to the file
    // since then is not picked up.
    if (path == otherPath_ && otherDoc_)
        return true;
    auto doc = std::make_unique<TVekset>();
    if (!doc->LoadFromFile(path)) {
        otherDoc_.reset();
        other_.clear();
        return false;
    }
    // This frees the former document, into which other_ still points, so the list must be rebuilt
    // before anyone uses it.
    otherDoc_ = std::move(doc);
    otherPath_ = path;
    other_ = picturesOf(*otherDoc_);
    OtherSelection.clear();
    return true;
}

bool TFimmaginiModel::OkEnabled() const
{
    switch (Active) {
    case Tab::Album: return !AlbumSelection.empty();
    case Tab::Disk: return diskOk_;
    case Tab::Other: return !OtherSelection.empty();
    }
    return false;
}

// False when OK is not allowed, and also when none of the selected items gave a picture. Results
// of an earlier call are dropped before new ones are collected.
bool TFimmaginiModel::Ok()
{
    if (!OkEnabled())
        return false;
    ResultImages.clear();
    ResultImage.Reset();
    const auto keep = [this](TImageChoice choice) {
        if (!choice)
            return;
        if (Mode != Several) {
            ResultImage = std::move(choice);
            return;
        }
        // The list owns what it holds; ResultImage only names the last one.
        TVekoggetto *last = choice.get();
        ResultImages.push_back(std::move(choice));
        ResultImage = TImageChoice::Of(last);
    };
    switch (Active) {
    case Tab::Album:
        if (Mode == Several) {
            for (int i : AlbumSelection)
                keep(TImageChoice::Of(album_[i]));
        } else {
            TVekoggetto *picture = album_[AlbumSelection.front()];
            // A single album picture is itself changed to match Transparent; in Several mode the
            // pictures keep their own setting.
            vek::PictureEdit(*picture).SetTransparency(Transparent ? vek::Transparency::Transparent
                                                                   : vek::Transparency::Opaque);
            keep(TImageChoice::Of(picture));
        }
        break;
    case Tab::Disk:
        if (DiskSelection.size() == 1) {
            const std::string file = importPanel_ ? converted_.Path() : DiskSelection.front();
            // The size comes from the preview, which refreshDisk filled for a converted file and
            // for one taken as it is.
            keep(TImageChoice::Of(
                TVeksetEditor(doc_).NewImageObject(file, Transparent, preview_.Height(), preview_.Width())));
        } else {
            for (const std::string &file : DiskSelection)
                if (TVekoggetto *added = TVeksetEditor(doc_).AddImageFile(file))
                    keep(TImageChoice::Of(added));
        }
        break;
    case Tab::Other: {
        // Outside Several mode only the first selection counts, and OkEnabled has made sure there
        // is one. Positions are checked against other_ in the loop.
        const std::vector<int> chosen = Mode == Several ? OtherSelection : std::vector<int>{OtherSelection.front()};
        for (int i : chosen)
            if (i >= 0 && i < static_cast<int>(other_.size()))
                keep(TImageChoice::Of(TVeksetEditor(doc_).ImportImageObject(*other_[i])));
        break;
    }
    }
    return static_cast<bool>(ResultImage);
}

// Lets go of the working state whether or not Ok ran; ResultImage and ResultImages stay for the
// caller. Clearing StartImage keeps the next Show from selecting the same picture again.
void TFimmaginiModel::Close()
{
    converted_.Discard();
    preview_.Clear();
    album_.clear();
    other_.clear();
    otherDoc_.reset();
    otherPath_.clear();
    StartImage = NoObject;
    WriteOption(ClipArtOption, ClipArt ? "1" : "0");
    std::error_code ec;
    // An empty or vanished folder leaves the remembered one in place for DiskStartFolder.
    if (!DiskFolder.empty() && fs::is_directory(DiskFolder, ec))
        plat::services().Get<PictureFolderMemoryService>().Folder = DiskFolder;
}
