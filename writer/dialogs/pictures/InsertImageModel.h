// The insert-image dialog's logic: choosing pictures from the document's album, from files on disk (bitmaps are
// converted to GIF or JPEG on the way in) or from the album of another document. Widget-free; the window is
// TFimmagini (InsertImageView.h).
#pragma once

#include "platform/Services.h"
#include "writer/dialogs/pictures/PictureChoice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The folder the disk tab of the dialog showed when it closed last, offered again at its next opening while the
// program runs: an author adds the pictures of one folder one after the other.
struct PictureFolderMemoryService : plat::Service {
    std::string Folder;
};

class TFimmaginiModel {
public:
    enum class Tab { Album, Disk, Other };
    // 0 one picture, all tabs; 1 album only; 2 disk or another document; 3 disk, locating LocateFile; 4 several.
    enum Modes : int { ChooseOne = 0, AlbumOnly = 1, DiskOrOther = 2, LocateOnDisk = 3, Several = 4 };
    static constexpr int DefaultQuality = 25;

    explicit TFimmaginiModel(TVekset &document);
    TVekset &Document() const { return doc_; }
    // The other hypertext whose album is listed; nullptr when none is open.
    TVekset *OtherDocument() const { return otherDoc_.get(); }
    ~TFimmaginiModel();
    TFimmaginiModel(const TFimmaginiModel &) = delete;
    TFimmaginiModel &operator=(const TFimmaginiModel &) = delete;

    // ---- inputs
    int Mode = ChooseOne;
    ObjectId StartImage = NoObject;
    std::string LocateFile;
    bool ClipArt = false; // the "clipart" box: read from the option "ClipImg" on creation, written back by Close
    // The folder the program runs from, where the clip art is looked for (the window fills it when left empty).
    std::string ProgramFolder;

    // ---- results: in mode 4 every choice in list order and the last one as ResultImage
    TImageChoice ResultImage;
    std::vector<TImageChoice> ResultImages;

    // ---- showing
    // Clears the results and opens the tab the mode asks for.
    void Show();
    std::vector<Tab> Tabs() const;
    Tab Active = Tab::Album;
    bool MultiSelect() const { return Mode == Several; }
    void SetActive(Tab tab);

    // ---- album
    // The document's live pictures in slot order; reloaded by Show and by ReloadAlbum.
    const std::vector<TVekoggetto *> &Album() const { return album_; }
    void ReloadAlbum();
    // Indexes into Album(); StartImage's index after Show.
    std::vector<int> AlbumSelection;
    void SelectAlbum(std::vector<int> indexes);
    // Renames an album picture (its caption in the list).
    void RenameAlbum(int index, const std::string &title);
    // "Transparent" on the album: the selected GIF's own transparency, written into its file.
    bool AlbumTransparentEnabled() const;
    void SetAlbumTransparent(bool on);

    // ---- disk
    std::vector<std::string> DiskSelection; // paths
    void SelectFiles(std::vector<std::string> paths);
    void SetAsGif(bool asGif);
    void SetQuality(int quality);
    void SetTransparent(bool on);
    bool AsGif = true;
    int Quality = DefaultQuality;
    bool Transparent = false;
    // The import panel is shown for one file that has to be converted.
    bool ImportPanelVisible() const { return importPanel_; }
    bool QualityEnabled() const { return !previewIsGif_; }
    bool TransparentEnabled() const { return previewIsGif_; }
    std::int64_t FromSize() const { return fromSize_; }
    std::int64_t ToSize() const { return converted_.Size(); }
    const std::string &ConvertedFile() const { return converted_.Path(); }
    // The picture of the one selected file, or of its conversion; empty when it could not be loaded.
    const TPicture &Preview() const { return preview_; }
    // The clip-art folder: "Clipart" in the program folder, else beside the program folder's parents; empty when
    // there is none.
    static std::string ClipArtFolder(const std::string &programFolder);
    // The folder the disk tab shows (the window keeps it current); Close keeps it for the next opening.
    std::string DiskFolder;
    // Where the disk tab starts (not when a given file is to be located): the clip-art folder while the "clipart"
    // box is checked and the folder is there, else the folder the tab showed when the dialog closed last in this
    // run, while it is still there; empty otherwise.
    std::string DiskStartFolder() const;
    // "Clipart", and checking the "clipart" box: the clip-art folder to show; without one the author is asked
    // whether to download clip art (Yes opens ClipArtAddress, the clip-art page of the maker's site), and the result is
    // empty.
    std::string OpenClipArt() const;
    static std::string ClipArtAddress();
    static constexpr const char *NoClipArtQuestion = "Clip art not found. Download clip art?";

    // ---- another document
    // Opens a ".vek" file into the dialog's own document (nothing when it is the one open); another file empties it.
    bool OpenOther(const std::string &path);
    const std::vector<TVekoggetto *> &OtherAlbum() const { return other_; }
    std::vector<int> OtherSelection;

    bool OkEnabled() const;
    // Takes the choices of the active tab; False when there is nothing to take (the dialog stays open).
    bool Ok();
    // Deletes the converted file, empties the lists, the other document and StartImage, keeps the "clipart"
    // box in the option "ClipImg" and the disk tab's folder for the next opening.
    void Close();

private:
    void refreshDisk();
    TVekset &doc_;
    std::vector<TVekoggetto *> album_;
    std::vector<TVekoggetto *> other_;
    std::unique_ptr<TVekset> otherDoc_;
    std::string otherPath_;
    TConvertedPicture converted_;
    TPicture preview_;
    bool importPanel_ = false;
    bool previewIsGif_ = false;
    bool diskOk_ = false;
    std::int64_t fromSize_ = 0;
};
