// The multimedia dialog's logic: a sound or video clip embedded in the document (played from a private copy in the
// document's temporary folder), a generic object given by its HTML code, or an instance of a custom component with
// its property values. What the main window and the other dialogs lend comes through TMultimediaHost. Widget-free.
#pragma once

#include "document/uVekorderedTree.h"
#include "document/uVekset.h"
#include "foundation/MediaPlayer.h"
#include "platform/Services.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/tables/NewTableModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace media {

enum class TMediaTab { Multimedia, Generic, Custom };

// Results besides OK (1) and Cancel (2): the chosen file is a GIF or a Flash movie, for the caller's own commands.
constexpr int kResultOk = 1, kResultCancel = 2, kResultGif = 3, kResultFlash = 4;
constexpr const char *kGifNote = "Use Insert >Image to insert animated GIFs";
constexpr const char *kFlashNote = "Use Insert >Flash to insert Flash";
constexpr const char *kPreviewOption = "MMAnte";
constexpr int kFileCaptionLength = 30;

// ".WAV", ".MID", ".MP3", ".WMA" and ".AU" (any case) are sound; every other clip is video.
bool IsAudioFile(const std::string &name);
// A chosen clip is a sound when its page control (nil: none) reports media flags with kMediaFlagAudio; a control
// that reports no flags, or none at all, leaves it to the extension of Name.
bool IsAudioClip(const QObject *pageControl, const std::string &name);
// kResultGif for ".gif", kResultFlash for ".swf", else 0.
int RedirectedResult(const std::string &name);
// The last part of a name from a document (either separator), with no way out of a folder: never empty, never
// "." or "..".
std::string SafeBaseName(const std::string &name);

// The prototype chosen last in the dialog, offered again at its next opening while the program runs: the library
// file it was chosen from and its identifier there.
struct MultimediaMemoryService : plat::Service {
    bool Kept = false;
    std::string LibraryFile;
    ObjectId Prototype = 0;
};
MultimediaMemoryService &MultimediaMemory();

struct TMultimediaHost {
    // The link dialog in its embedded-file mode: a file object (kind 3) of the document, nil when cancelled.
    std::function<TVekoggetto *()> ChooseEmbeddedFile;
    tables::TPicturePick PickPicture;
    // The object's page control records an undo entry, and shows the object again (laid out again when it
    // existed before).
    std::function<void(TVekoggetto &object)> CreateUndoBackup;
    std::function<void(TVekoggetto &object, bool existed)> UpdateView;
    // The link dialog in its pick mode opened on Tab (0 pages, 2 embedded files), preset with Start: the chosen
    // object of the document (a new one registered), nil when cancelled.
    std::function<TVekoggetto *(TVekoggetto *start, int tab)> PickObject;
    // "Edit file...": the album on its files tab with File.
    std::function<void(TVekoggetto &file)> EditFile;
    // The code tab's reference buttons: the main window's picture or link dialog in pick mode.
    wrapper::TReferencePick PickReference;
    // The custom-component library (nil: none) and whether the main window offers custom components.
    TVekset *Library = nullptr;
    bool CustomOffered = false;
};

class TFmultimediaModel {
public:
    explicit TFmultimediaModel(TVekset &document);
    ~TFmultimediaModel();

    TMultimediaHost Host;
    TVekoggetto *Object = nullptr; // the object edited; nil inserts a new one

    std::string Caption;
    std::vector<TMediaTab> Tabs;
    TMediaTab Active = TMediaTab::Multimedia;
    int ModalResult = 0;
    std::unique_ptr<TVekoggetto> Created; // after OK without an object: the caller inserts it

    // "Multimedia object"
    bool Video = false;
    int ActionKind = 0; // 0 the player's buttons, 1 plays in a loop
    int Loops = -1;
    bool Infinite = true;
    int Width = 100, Height = 100;
    bool Percent = false;
    TVekoggetto *MediaFile = nullptr;
    std::string FileCaption;
    TVekPictureResult AltPicture;

    // "Generic object (Java / ActiveX)": what the HTML editor holds.
    std::int32_t MainObject = -1;
    std::string Code;
    bool CodeModified = false;

    // "Custom"
    bool Preview = true;
    TVekoggetto *Prototype = nullptr;
    bool TreeShown = true;
    bool SizeShown = false;
    std::vector<std::pair<std::string, std::string>> Definitions; // name and kind
    std::vector<std::pair<std::string, std::string>> Values;      // name and value

    void Show();
    // "choose file...": 0 when the dialog stays, else the result it ends with (GIF, Flash).
    int ChooseFile();
    // Loads the file object into the player through a private copy.
    void LoadPlayer(TVekoggetto &file);
    void ChooseAltPicture();
    void NoImage() { AltPicture = {}; }
    // The library's prototypes, and one chosen: its definitions with the values kept by name.
    std::vector<TVekoggetto *> Prototypes() const;
    void SelectPrototype(TVekoggetto *prototype);
    // The library's custom components in their stored order (chapters and components), read again.
    TVekorderedTree PrototypeTree;
    void ReloadPrototypeTree();
    // The prototype chosen at an earlier opening, when the library still holds it; nil otherwise.
    TVekoggetto *RememberedPrototype() const;

    // ---- the grid's object-valued rows (kinds 6 to 8): the value is the object's identifier as decimal text
    // The live object of the document a value names; nil for anything else.
    TVekoggetto *ValueObject(const std::string &value) const;
    // What the row shows: the object's display name, empty when the value names none.
    std::string ValueName(const std::string &value) const;
    // What the preview shows for a row with "Preview" on: a page, the "Edit file..." button for an embedded
    // file, or a picture (kind 7); nothing with "Preview" off or for other rows.
    struct TRowPreview {
        TVekoggetto *Page = nullptr;
        TVekoggetto *File = nullptr;
        TVekoggetto *Picture = nullptr;
    };
    TRowPreview PreviewOf(int kind, const std::string &value) const;
    // Editing a row: pages and embedded files through the link dialog, pictures through the pictures dialog (a
    // new picture registered). The new value; nothing when cancelled or for other kinds.
    std::optional<std::string> EditValue(int kind, const std::string &value);

    // False (nothing written) on the custom tab without a prototype, and when the book's code page lacks letters
    // of a library prototype's texts (the letters named in a warning; nothing imported).
    bool Ok();
    // "MMAnte" written, the player closed and its copy deleted, an unregistered picture freed.
    void Close();

    TMediaPlayer *Player() const { return player_.get(); }
    const std::string &TempCopy() const { return tempCopy_; }

private:
    void dropCopy();
    TVekset &doc_;
    std::unique_ptr<TMediaPlayer> player_;
    std::string tempCopy_;
    bool closed_ = false;
};

} // namespace media
