#include "uVekpicture.h"

#include "VekKindTable.h"
#include "foundation/OxClipbrd.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/ReplacingFile.h"
#include "uVekset.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

// ---- TVekpicture

void TVekpicture::SetImageNameL(const std::string &name)
{
    if (name == imageNameL_)
        return;
    imageNameL_ = name;
    if (name.empty()) {
        Clear();
        return;
    }
    ProgramSwitches &switches = Switches();
    switches.Status &= ~ProgramSwitches::StatusPictureLoaded;
    Clear();
    try {
        LoadForScreen(*this, name);
        switches.Status |= ProgramSwitches::StatusPictureLoaded;
    } catch (const TPictureError &) {
        imageNameL_.clear();
        Clear();
    }
}

bool TVekpicture::IsOpaque() const
{
    if (Kind() == TGraphicKind::Metafile)
        return false;
    if (const TGifImage *gif = Gif(); gif && !gif->Frames.empty())
        return gif->Frames.front().TransparentIndex < 0;
    return true;
}

void TVekpicture::CopyToClipboard() const
{
    if (!Image().isNull())
        OxClipboard().SetPicture(Image());
}

// ---- decoding and depacking

std::shared_ptr<TVekpicture> TVekoggetto::Picture()
{
    if (Kind == immagine) {
        if (!Set)
            return nullptr;
        if (auto cached = Set->CachedPicture(*this))
            return cached;
        const std::string file = DepackFile();
        if (file.empty())
            return nullptr;
        auto picture = std::make_shared<TVekpicture>();
        picture->SetImageNameL(file);
        // A picture that is not drawn here (a metafile, a damaged file) keeps the size its record gives.
        if (!picture->Empty() && picture->Width() > 0) {
            Record.setI16(rec::picture::Width, static_cast<std::int16_t>(std::min(picture->Width(), 32767)));
            Record.setI16(rec::picture::Height, static_cast<std::int16_t>(std::min(picture->Height(), 32767)));
        }
        Set->CachePicture(*this, picture);
        return picture;
    }
    if (Kind == immagineNew) {
        if (CachedPicture)
            return CachedPicture;
        const std::int32_t n = Record.i32(rec::placed::Picture);
        TVekoggetto *picture = Set && n >= 0 ? Set->Objects().GetObject(immagine, n) : nullptr;
        return picture && !picture->IsFree() ? picture->Picture() : nullptr;
    }
    return nullptr;
}

std::shared_ptr<TVekpicture> TVekoggetto::MouseOverPicture()
{
    if (Kind != immagineNew || !Set)
        return nullptr;
    const std::int32_t n = Record.i32(rec::placed::MouseOverPicture);
    TVekoggetto *picture = n >= 0 ? Set->Objects().GetObject(immagine, n) : nullptr;
    return picture && !picture->IsFree() ? picture->Picture() : nullptr;
}

bool TVekoggetto::IsOpaque()
{
    const auto picture = Picture();
    return !picture || picture->IsOpaque();
}

TVekoggetto *TVekoggetto::ImageObject()
{
    if (!Set)
        return nullptr;
    const auto picture = [this](std::int32_t n) { return n == -1 ? nullptr : Set->Objects().GetObject(immagine, n); };
    switch (Kind) {
    case testoHtml: return picture(Record.i32(rec::page::BackPicture));
    case tabellaHtml: {
        const std::int32_t v = Record.i32(rec::table::BackPicture);
        if (v == -1 || static_cast<std::uint32_t>(v) >> 24 != rec::table::PictureTagKind)
            return nullptr;
        return picture(v & 0xFFFFFF);
    }
    case immagineNew: return picture(Record.i32(rec::placed::Picture));
    case inputStat: {
        const std::int32_t page = Record.i32(rec::field::FloatingPage);
        return Subtype() == rec::field::Floating && page != -1 ? Set->Objects().GetObject(testoHtml, page) : nullptr;
    }
    case bottoneCGI: {
        const std::int32_t v = Record.i32(rec::button::Picture);
        return v == -1 ? nullptr : picture(v & 0xFFFFFF);
    }
    case multiMedia: {
        const ObjectId id = Record.i32(rec::media::Played);
        if (id == -1)
            return nullptr;
        if (static_cast<std::uint32_t>(id) < 0x01000000u)
            ShowInfoBox("bug in aux");
        return Set->Objects().ObjectById(id);
    }
    default: return nullptr;
    }
}

std::string TVekoggetto::DepackFile()
{
    if (!HasPrimary()) {
        // Only a file of the document's own temporary folder is read as the object's data: a name that came with
        // a snapshot from elsewhere reaches no other file.
        return Set && Set->PrivateFolder().OwnsTempFile(ExternalFile) ? ExternalFile : std::string();
    }
    const std::string path = Set ? Set->PrivateFolder().TempFileName(FileName()) : std::string();
    if (path.empty() || !SaveDataToFile(path)) {
        ShowErrorBox("HD space may be low! Error depacking file: " + path);
        ExternalFile.clear();
        return {};
    }
    // The depacked file holds the data from now on (a document file stays open for the other objects).
    ClearPrimary();
    ExternalFile = path;
    return path;
}

bool TVekoggetto::SaveDataToFile(const std::string &path)
{
    try {
        std::vector<std::string> errors;
        const std::string bytes = PrimaryBytes(&errors);
        if (!errors.empty())
            return false;
        const fs::path target(path);
        if (target.has_parent_path())
            fs::create_directories(target.parent_path());
        plat::replaceFileWith(path, bytes, {.createMode = 0600});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// ---- clipboard

namespace {

void addOnce(std::vector<TVekoggetto *> &list, TVekoggetto *o)
{
    if (o && std::find(list.begin(), list.end(), o) == list.end())
        list.push_back(o);
}

// The object a zone or a special link names: page-local identifiers through the page that shows the picture.
TVekoggetto *named(TVekoggetto &holder, ObjectId id)
{
    if (id == -1)
        return nullptr;
    if (KindOfId(id) == LocalIdKind)
        return holder.Page ? holder.Page->ObjectById(id) : nullptr;
    return holder.Set ? holder.Set->Objects().ObjectById(id) : nullptr;
}

void collectLink(TVekoggetto &holder, TVekoggetto *o, std::vector<TVekoggetto *> &links, int depth)
{
    if (!o || (o->Kind != internetLink && o->Kind != speclink) || depth > 8)
        return;
    if (o->Kind == speclink)
        collectLink(holder, named(holder, o->Record.i32(rec::speclink::Target)), links, depth + 1);
    addOnce(links, o);
}

void writeSnapshot(plat::Stream &out, std::int32_t kind, const TVekoggetto &o)
{
    out.writeI32(kind);
    o.SaveToStream(out);
}

} // namespace

void RecordExternalFile(TVekoggetto &image)
{
    if (image.Kind == immagineNew && image.Record.i32(rec::placed::Picture) < 0 && image.CachedPicture &&
        !image.CachedPicture->ImageNameL().empty())
        image.SetAttribute("externalfile", image.CachedPicture->ImageNameL());
}

bool LoadExternalFile(TVekoggetto &image)
{
    if (image.Kind != immagineNew || image.Record.i32(rec::placed::Picture) >= 0 || !image.Set)
        return false;
    const std::string file = image.GetAttribute("externalfile");
    std::error_code error;
    // A link or a device in our folder would lead elsewhere: only a plain file there is read.
    if (file.empty() || !image.Set->PrivateFolder().OwnsTempFile(file) || !fs::is_regular_file(file, error))
        return false;
    auto picture = std::make_shared<TVekpicture>();
    picture->SetImageNameL(file);
    if (picture->Empty() || picture->Width() <= 0 || picture->Height() <= 0)
        return false;
    const auto w = static_cast<std::int16_t>(std::min(picture->Width(), 32767));
    const auto h = static_cast<std::int16_t>(std::min(picture->Height(), 32767));
    image.CachedPicture = std::move(picture);
    image.Record.setI16(rec::placed::Width, w);
    image.Record.setI16(rec::placed::Height, h);
    image.Record.setI16(rec::placed::PictureWidth, w);
    image.Record.setI16(rec::placed::PictureHeight, h);
    return true;
}

void WritePictureClipboardData(plat::Stream &out, TVekoggetto &object)
{
    const bool placed = object.Kind == immagineNew;
    out.writeI32(3);

    std::vector<TVekoggetto *> links;
    if (placed) {
        if (!object.Control()) {
            ShowInfoBox("Mah.Occorre salvare oggetti reg?");
        } else {
            for (std::size_t z = 0; z < rec::placed::ZoneCount; ++z)
                collectLink(object, named(object, object.Record.i32(rec::placed::Zones + rec::placed::ZoneSize * z)),
                            links, 0);
        }
    }
    out.writeI32(static_cast<std::int32_t>(links.size()));
    for (TVekoggetto *o : links) {
        out.writeI32(o->Kind);
        out.writeI32(o->LocalId);
        o->SaveToStream(out);
    }

    std::vector<TVekoggetto *> pictures;
    if (placed) {
        for (const std::size_t ofs :
             {rec::placed::Picture, rec::placed::SecondPicture, rec::placed::MouseOverPicture}) {
            const std::int32_t n = object.Record.i32(ofs);
            TVekoggetto *p = object.Set && n >= 0 ? object.Set->Objects().GetObject(immagine, n) : nullptr;
            if (p && !p->IsFree())
                addOnce(pictures, p);
        }
        RecordExternalFile(object);
    } else {
        pictures.push_back(&object);
    }
    out.writeI32(static_cast<std::int32_t>(pictures.size()));
    for (TVekoggetto *p : pictures)
        writeSnapshot(out, immagine, *p);

    out.writeI32(1);
    if (placed) {
        out.writeI32(immagineNew);
        out.writeI32(1);
        object.SaveToStream(out);
    } else {
        TVekoggetto shown;
        shown.Kind = immagineNew;
        shown.ResetRecord();
        shown.InitNew();
        shown.SetSubtype(rec::placed::Live);
        std::string name;
        if (object.Set && object.Set->AlternativeTexts)
            name =
                (object.Record.str(rec::picture::Title, rec::picture::TitleLen) + "=").substr(0, rec::placed::NameLen);
        shown.Record.setStr(rec::placed::Name, rec::placed::NameLen, name);
        shown.Record.setI32(rec::placed::Picture, object.Number);
        shown.Record.setI16(rec::placed::Width, object.Record.i16(rec::picture::Width));
        shown.Record.setI16(rec::placed::PictureWidth, object.Record.i16(rec::picture::Width));
        shown.Record.setI16(rec::placed::Height, object.Record.i16(rec::picture::Height));
        shown.Record.setI16(rec::placed::PictureHeight, object.Record.i16(rec::picture::Height));
        out.writeI32(immagineNew);
        out.writeI32(1);
        shown.SaveToStream(out);
    }
    out.writeI32(1);
    out.writeBytes(std::string("<Z S0 ><$FF000001>") + '\0');
}

bool TVekoggetto::CopyToClipboard()
{
    if (Kind != immagine && Kind != immagineNew) {
        ShowErrorBox("Allowed only for immagine");
        return false;
    }
    plat::MemoryStream data;
    WritePictureClipboardData(data, *this);
    TOxClipboard &clipboard = OxClipboard();
    clipboard.Open();
    clipboard.SetStream(PictureClipFormat, data.data());
    if (const auto picture = Picture())
        picture->CopyToClipboard();
    clipboard.Close();
    return true;
}
