/*
 * Holds the state behind the multimedia dialog and turns it into a media object of the document.
 * Show fills the fields from the edited object, or with defaults for a new one; the choosing
 * methods then change them, and Ok writes the fields of the active tab back. Host callbacks must
 * be set before Show, which already consults the library and the custom-component flag. A chosen
 * clip is unpacked and copied to the temporary folder for the player, and that copy lives until
 * the next clip or Close. Small file-name helpers sort clips by extension, and a shared service
 * remembers the last library prototype.
 */
#include "writer/dialogs/media/MultimediaModel.h"

#include "document/BookTexts.h"
#include "document/VekObjects.h"
#include "foundation/PropListStream.h"
#include "foundation/u3Utils.h"
#include "foundation/u3propLoader.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Win1252.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace fs = std::filesystem;

namespace media {

namespace {

// The folder part is cut off first, so a dot in a folder name does not count: "a.b/clip" gives an
// empty extension, "Clip.Mp3" gives ".MP3".
std::string extensionOf(const std::string &name)
{
    const std::string base = SafeBaseName(name);
    const std::size_t dot = base.rfind('.');
    return dot == std::string::npos ? std::string() : plat::upperCase(base.substr(dot));
}

std::string fileName(const TVekoggetto &file)
{
    return vek::File(file).Name();
}

// A prototype's definitions follow the files it uses: a 32-bit byte count, those bytes, then the property list.
std::vector<std::pair<std::string, std::string>> definitionsOf(const TVekoggetto &prototype)
{
    const std::string data = prototype.PrimaryBytes();
    std::vector<std::pair<std::string, std::string>> out;
    if (data.size() < 4)
        return out;
    const std::uint32_t skip = plat::getU32(reinterpret_cast<const std::uint8_t *>(data.data()));
    // Compared by subtraction, since 4 + skip could wrap in 32 bits. With 20 bytes of data, a
    // count of 10 puts the list at offset 14, while 17 exceeds the 16 bytes left and yields no
    // definitions.
    if (skip > data.size() - 4)
        return out;
    for (auto &e : ReadPropertyList(std::string_view(data).substr(4 + skip)))
        out.emplace_back(std::move(e.Name), std::move(e.Text));
    return out;
}

} // namespace

bool IsAudioFile(const std::string &name)
{
    const std::string ext = extensionOf(name);
    return ext == ".WAV" || ext == ".MID" || ext == ".MP3" || ext == ".WMA" || ext == ".AU";
}

bool IsAudioClip(const QObject *pageControl, const std::string &name)
{
    // The cast of a null control is null too, so both cases fall through to the extension. Flags
    // that are present decide alone: a ".mp3" reported without the audio flag is not a sound.
    if (const auto *control = dynamic_cast<const TObjectControl *>(pageControl))
        if (const auto flags = control->MediaFlags())
            return (*flags & kMediaFlagAudio) != 0;
    return IsAudioFile(name);
}

MultimediaMemoryService &MultimediaMemory()
{
    return plat::services().Get<MultimediaMemoryService>();
}

int RedirectedResult(const std::string &name)
{
    const std::string ext = extensionOf(name);
    return ext == ".GIF" ? kResultGif : ext == ".SWF" ? kResultFlash : 0;
}

std::string SafeBaseName(const std::string &name)
{
    // The colon counts as a separator as well, so "c:clip.wav" gives "clip.wav". A name ending in
    // a separator, such as "clips/", leaves nothing and becomes "media".
    const std::size_t cut = name.find_last_of("/\\:");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    if (base.empty() || base == "." || base == "..")
        return "media";
    return base;
}

TFmultimediaModel::TFmultimediaModel(TVekset &document) : doc_(document) {}

TFmultimediaModel::~TFmultimediaModel()
{
    Close();
}

// Chooses the tabs from what the object is: a new object gets two or three of them, an existing
// one only the tab of its subtype, so editing cannot turn one kind into another. Fields of the
// other tabs keep their former contents.
void TFmultimediaModel::Show()
{
    const std::string stored = ReadOption(kPreviewOption);
    // Any stored text but "0" turns the preview on.
    Preview = stored != "0";
    Tabs.clear();
    if (!Object) {
        Caption = "Insert multimedia object";
        Tabs = {TMediaTab::Multimedia, TMediaTab::Generic};
        if (Host.CustomOffered)
            Tabs.push_back(TMediaTab::Custom);
        Width = Height = 100;
        Loops = -1;
        Infinite = true;
        Video = false;
        ActionKind = 0;
        // A prototype set beforehand takes precedence over the remembered one; selecting it again
        // rebuilds its definitions and keeps the values entered under the same names.
        if (!Prototype)
            Prototype = RememberedPrototype();
        if (Prototype)
            SelectPrototype(Prototype);
        Active = TMediaTab::Multimedia;
        return;
    }
    Caption = "Multimedia object properties";
    const vek::Media r(*Object);
    Width = r.Width();
    Height = r.Height();
    Percent = r.Percent();
    switch (r.Subtype()) {
    case vek::MediaType::Plugin:
        Tabs = {TMediaTab::Generic};
        MainObject = r.Played();
        // Code changes only when the stored stream could be read.
        if (const auto text = wrapper::ReadStream(Object->Secondary() ? Object->Secondary()->data() : std::string()))
            Code = *text;
        break;
    case vek::MediaType::Instance: {
        Tabs = {TMediaTab::Custom};
        TreeShown = false;
        // An instance names its prototype by an identifier in the document, not in the library, so
        // the lookup goes through the document's objects.
        TVekoggetto *prototype = doc_.Objects().ObjectById(r.Played());
        Prototype = nullptr;
        Definitions.clear();
        Values.clear();
        if (prototype && prototype->Kind == custom && !prototype->IsFree()) {
            SelectPrototype(prototype);
            // SelectPrototype has just made one empty value per definition; the instance's stored
            // entries fill them by name, ignoring case. An entry whose name the prototype does not
            // define finds no row and is left out.
            for (auto &e : ReadPropertyList(Object->PrimaryBytes()))
                for (auto &v : Values)
                    if (plat::sameText(v.first, e.Name))
                        v.second = e.Text;
        }
        break;
    }
    default: {
        Tabs = {TMediaTab::Multimedia};
        ActionKind = r.Autostart() ? 1 : 0;
        // A clip keeps no code: whatever an earlier form of the object left there goes.
        Object->ClearSecondary();
        const vek::MediaType subtype = r.Subtype();
        Video = subtype != vek::MediaType::Sound && subtype != vek::MediaType::Sound2;
        Loops = r.Loops();
        Infinite = Loops == -1;
        TVekoggetto *file = doc_.Objects().ObjectById(r.Played());
        if (file && !file->IsFree() && file->Kind == genLink) {
            MediaFile = file;
            FileCaption = AbbreviateText(fileName(*file), kFileCaptionLength);
            LoadPlayer(*file);
        }
        const std::int32_t picture = r.Picture();
        AltPicture = {};
        // -1 means no picture; otherwise the low 24 bits are the picture's number among the
        // document's images.
        if (picture != -1)
            if (TVekoggetto *p = doc_.Objects().GetObject(immagine, picture & 0xFFFFFF); p && !p->IsFree())
                AltPicture.Existing = p;
        break;
    }
    }
    Active = Tabs.front();
}

int TFmultimediaModel::ChooseFile()
{
    TVekoggetto *file = Host.ChooseEmbeddedFile ? Host.ChooseEmbeddedFile() : nullptr;
    if (!file)
        return 0;
    const std::string name = fileName(*file);
    // Leaves before any field of the clip changes, so an earlier choice of file stays as it was.
    if (const int redirected = RedirectedResult(name)) {
        ShowInfoBox(redirected == kResultGif ? kGifNote : kFlashNote);
        ModalResult = redirected;
        return redirected;
    }
    FileCaption = AbbreviateText(name, kFileCaptionLength);
    MediaFile = file;
    LoadPlayer(*file);
    Video = !IsAudioClip(file->Control(), name);
    return 0;
}

void TFmultimediaModel::dropCopy()
{
    if (tempCopy_.empty())
        return;
    std::error_code ec;
    fs::remove(tempCopy_, ec);
    tempCopy_.clear();
}

// Stops the player and drops the previous copy before making the new one. tempCopy_ is set only
// once copying has succeeded, so it never names a file this model did not write; on an early
// return it is empty.
void TFmultimediaModel::LoadPlayer(TVekoggetto &file)
{
    if (!player_)
        player_ = MakeMediaPlayer();
    if (player_)
        player_->Stop();
    dropCopy();
    const std::string source = file.DepackFile();
    if (source.empty())
        return;
    // The name comes from the document, so it is reduced to its last part before joining:
    // "..\clip.wav" becomes "_tmp_clip.wav" inside the temporary folder.
    const std::string copy =
        (fs::path(doc_.PrivateFolder().TempFolder()) / ("_tmp_" + SafeBaseName(fileName(file)))).string();
    std::error_code ec;
    fs::remove(copy, ec);
    if (!fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec))
        return; // the player stays empty
    tempCopy_ = copy;
    if (player_) {
        try {
            player_->Open(copy);
        } catch (const TMediaError &) {
            // A clip the player cannot open still goes into the document; the player just stays empty.
        }
    }
}

void TFmultimediaModel::ChooseAltPicture()
{
    if (!Host.PickPicture)
        return;
    if (auto chosen = Host.PickPicture(AltPicture.Existing); chosen && chosen->get())
        AltPicture = std::move(*chosen);
}

std::vector<TVekoggetto *> TFmultimediaModel::Prototypes() const
{
    std::vector<TVekoggetto *> out;
    if (!Host.Library)
        return out;
    for (int i = 0; i < Host.Library->Objects().SlotCount(custom); ++i)
        if (TVekoggetto *p = Host.Library->Objects().GetObject(custom, i); p && !p->IsFree())
            out.push_back(p);
    return out;
}

void TFmultimediaModel::ReloadPrototypeTree()
{
    PrototypeTree.Objects = custom;
    PrototypeTree.SetLinkedVekset(Host.Library);
    if (Host.Library)
        PrototypeTree.Reload();
    // Only a prototype of the library itself has a node in this tree; one belonging to the
    // document would match a foreign identifier.
    if (Prototype && Prototype->Set == Host.Library)
        PrototypeTree.SelectObjectId(Prototype->Id());
}

TVekoggetto *TFmultimediaModel::RememberedPrototype() const
{
    const MultimediaMemoryService &kept = MultimediaMemory();
    // The identifier means something only within the library it came from, so another library file
    // discards the memory.
    if (!kept.Kept || !Host.Library || Host.Library->VekFileName() != kept.LibraryFile)
        return nullptr;
    TVekoggetto *prototype = Host.Library->Objects().ObjectById(kept.Prototype);
    return prototype && prototype->Kind == custom && !prototype->IsFree() ? prototype : nullptr;
}

TVekoggetto *TFmultimediaModel::ValueObject(const std::string &value) const
{
    ObjectId id = 0;
    const char *end = value.data() + value.size();
    const auto [at, error] = std::from_chars(value.data(), end, id);
    // The whole text must be a number: "12" is looked up, while "12a", " 12" and an empty value
    // name no object.
    if (error != std::errc() || at != end || value.empty())
        return nullptr;
    TVekoggetto *object = doc_.Objects().ObjectById(id);
    return object && !object->IsFree() ? object : nullptr;
}

std::string TFmultimediaModel::ValueName(const std::string &value) const
{
    TVekoggetto *object = ValueObject(value);
    return object ? object->DisplayName() : std::string();
}

TFmultimediaModel::TRowPreview TFmultimediaModel::PreviewOf(int kind, const std::string &value) const
{
    TRowPreview shown;
    if (!Preview)
        return shown;
    TVekoggetto *object = ValueObject(value);
    if (!object)
        return shown;
    // Within these two row kinds the object's own kind decides what is shown, so a page row
    // holding an embedded file shows the file.
    if (kind == pkPage || kind == pkArchiveFile) {
        if (object->Kind == testoHtml)
            shown.Page = object;
        else if (object->Kind == genLink)
            shown.File = object;
    } else if (kind == pkImage && object->Kind == immagine) {
        shown.Picture = object;
    }
    return shown;
}

std::optional<std::string> TFmultimediaModel::EditValue(int kind, const std::string &value)
{
    TVekoggetto *chosen = nullptr;
    if (kind == pkPage || kind == pkArchiveFile) {
        if (!Host.PickObject)
            return std::nullopt;
        chosen = Host.PickObject(ValueObject(value), kind == pkPage ? 0 : 2);
    } else if (kind == pkImage) {
        if (!Host.PickPicture)
            return std::nullopt;
        TVekoggetto *current = ValueObject(value);
        auto picked = Host.PickPicture(current && current->Kind == immagine ? current : nullptr);
        if (!picked || !picked->get())
            return std::nullopt;
        // A new picture is registered at once, because the row stores its identifier as text.
        chosen = picked->Created ? doc_.Objects().Register(std::move(picked->Created)) : picked->Existing;
    }
    if (!chosen)
        return std::nullopt;
    return std::to_string(chosen->Id());
}

void TFmultimediaModel::SelectPrototype(TVekoggetto *prototype)
{
    Prototype = prototype;
    // The old values are set aside to be carried over by name: changing to a prototype that also
    // has "Color" keeps the text entered there, and names it lacks are lost.
    auto previous = std::move(Values);
    Definitions.clear();
    Values.clear();
    SizeShown = false;
    if (!prototype)
        return;
    Definitions = definitionsOf(*prototype);
    // A library's prototype may be written in another code page than the book's: its property names are shown,
    // and the instance keeps its values under them, in the book's (a name the book cannot hold stays as it is, and
    // OK refuses the import).
    if (prototype->Set && prototype->Set != &doc_) {
        QString lacking;
        for (auto &d : Definitions)
            RecodeBookText(d.first, CodecOf(prototype->Set), CodecOf(&doc_), lacking);
    }
    for (const auto &d : Definitions) {
        std::string value;
        for (const auto &p : previous)
            if (plat::sameText(p.first, d.first))
                value = p.second;
        Values.emplace_back(d.first, value);
    }
    SizeShown = prototype->Subtype() == 2;
    // Only a library choice is remembered; opening an instance whose prototype lies in the
    // document leaves the memory alone.
    if (Host.Library && prototype->Set == Host.Library) {
        MultimediaMemoryService &kept = MultimediaMemory();
        kept.Kept = true;
        kept.LibraryFile = Host.Library->VekFileName();
        kept.Prototype = prototype->Id();
    }
}

// Works in a fixed order: refusals first, then the undo entry, then the fields, and the view last.
// Anything that can return false must stay above the creation or backup of the object, so that a
// refused OK leaves it untouched.
bool TFmultimediaModel::Ok()
{
    if (Active == TMediaTab::Custom && !Prototype)
        return false;
    // A prototype from the library comes into the book first, whole or not at all: before anything else changes.
    TVekoggetto *imported = Prototype;
    if (Active == TMediaTab::Custom && Prototype->Set != &doc_) {
        QString lacking;
        if (TVeksetEditor(doc_).ImportCustomObject(*Prototype, imported, false, lacking) < 0) {
            ShowWarningBox(Utf8Text{
                LettersRefusal(CodePageOf(&doc_), "This hypertext", lacking, "The component was not inserted.")});
            return false;
        }
    }
    TVekoggetto *object = Object;
    if (!object) {
        // A new object stays in Created, unregistered, for the caller to insert.
        Created = doc_.Objects().NewObject(multiMedia);
        Created->InitNew();
        object = Created.get();
    } else if (Host.CreateUndoBackup) {
        // Must come before the first setter, or the undo entry would hold the changed state.
        Host.CreateUndoBackup(*object);
    }
    const vek::MediaEdit r(*object);
    auto size = [&] {
        // Out-of-range sizes are pulled to the nearest limit: 40000 is stored as 32767 and -5 as
        // 0.
        r.SetWidth(std::clamp(Width, 0, 32767));
        r.SetHeight(std::clamp(Height, 0, 32767));
        r.SetPercent(Percent);
    };
    switch (Active) {
    case TMediaTab::Multimedia:
        r.SetSubtype(Video ? vek::MediaType::Video : vek::MediaType::Sound);
        r.SetAutostart(ActionKind == 1);
        // Infinite overrides the number in Loops; Show reads -1 back as infinite.
        r.SetLoops(Infinite ? -1 : std::clamp(Loops, 0, 32767));
        size();
        // Without a chosen file the object keeps the clip it already plays.
        if (MediaFile)
            r.SetPlayed(MediaFile->Id());
        // Registered before its Number is read in the next step; afterwards the document owns it,
        // and Close has nothing left to free.
        if (AltPicture.Created)
            AltPicture.Existing = doc_.Objects().Register(std::move(AltPicture.Created));
        r.SetPicture(AltPicture.Existing ? AltPicture.Existing->Number : -1);
        break;
    case TMediaTab::Custom: {
        r.SetSubtype(vek::MediaType::Instance);
        size();
        r.SetPlayed(imported ? imported->Id() : -1);
        plat::MemoryStream &values = object->NewPrimary();
        WritePropertyListStream(values, Values);
        // Rewound so that the next reader starts at the beginning of the list.
        values.setPosition(0);
        break;
    }
    case TMediaTab::Generic:
        r.SetSubtype(vek::MediaType::Plugin);
        size();
        r.SetPlayed(MainObject);
        // Unedited code is not written again, which keeps the stored stream exactly as it was.
        if (CodeModified) {
            plat::MemoryStream &code = object->NewSecondary();
            code.writeBytes(wrapper::WriteStream(Code));
            code.setPosition(0);
        }
        break;
    }
    if (Host.UpdateView)
        Host.UpdateView(*object, Object != nullptr);
    ModalResult = kResultOk;
    return true;
}

void TFmultimediaModel::Close()
{
    // The destructor calls this too, so the flag makes a second call do nothing.
    if (closed_)
        return;
    closed_ = true;
    WriteOptionInt(kPreviewOption, Preview ? 1 : 0);
    // The player lets go of the clip before its file is deleted, as an open file may refuse
    // removal.
    if (player_)
        player_->Close();
    dropCopy();
    AltPicture.Created.reset();
}

} // namespace media
