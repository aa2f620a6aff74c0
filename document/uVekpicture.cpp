/*
 * Loads pictures by file name, finds or decodes the picture of a document object, and writes such
 * an object as a transfer stream for the clipboard. ObjectPicture leads from a picture on a page
 * to its picture object, whose depacked file is decoded and put in the document's cache. A picture
 * on a page may instead hold a picture of its own, whose file name is kept as an attribute and can
 * be loaded again from it. The transfer stream has a fixed order, each group after its count:
 * links, pictures, the picture on a page, a closing text.
 */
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
#include <iostream>

namespace fs = std::filesystem;

// ---- TVekpicture

void TVekpicture::SetImageNameL(const std::string &name, long long allowance)
{
    // A failed load clears the name, so asking for the same file again makes a new attempt instead
    // of returning here.
    if (name == imageNameL_)
        return;
    imageNameL_ = name;
    if (name.empty()) {
        Clear();
        return;
    }
    ProgramSwitches &switches = Switches();
    // The flag is dropped before the load and set only once it has succeeded, so a refused file
    // leaves it off. An empty name returns earlier and does not touch it.
    switches.Status &= ~ProgramSwitches::StatusPictureLoaded;
    Clear();
    try {
        LoadForScreen(*this, name, allowance);
        switches.Status |= ProgramSwitches::StatusPictureLoaded;
    } catch (const TPictureError &e) {
        // The page shows no picture and no box; the reason goes to the standard error, as Qt's image reader says
        // why it refuses a picture past its bound.
        std::cerr << e.what() << '\n';
        imageNameL_.clear();
        SetRefusal(e.what());
    }
}

bool TVekpicture::IsOpaque() const
{
    if (Kind() == TGraphicKind::Metafile)
        return false;
    // Index 0 is already a transparent colour; only a negative index means that the frame has
    // none.
    if (const TGifImage *gif = Gif(); gif && !gif->Frames.empty())
        return gif->Frames.front().TransparentIndex < 0;
    return true;
}

void TVekpicture::CopyToClipboard() const
{
    if (!Image().isNull())
        OxClipboard().SetPicture(Image());
}

// ---- decoding

std::shared_ptr<TVekpicture> ObjectPicture(TVekoggetto &object)
{
    TVekset *const set = object.Set;
    if (object.Kind == immagine) {
        if (!set)
            return nullptr;
        if (auto cached = set->CachedPicture(object))
            return cached;
        const std::string file = object.DepackFile();
        if (file.empty())
            return nullptr;
        auto picture = std::make_shared<TVekpicture>();
        // The allowance is what the budget leaves: with a budget of 100 and 70 held it is 30. With
        // 120 held it is 0 and not -20, because a negative allowance would mean no limit.
        picture->SetImageNameL(file, std::max(set->PictureBudget - set->CachedPictureBytes(), 0LL));
        // A picture that is not drawn here (a metafile, a damaged file) keeps the size its record gives.
        if (!picture->Empty() && picture->Width() > 0) {
            // The record holds 16-bit sizes. A width of 40000 is stored as 32767; the bare cast
            // would turn it into -25536.
            object.Record.setI16(rec::picture::Width, static_cast<std::int16_t>(std::min(picture->Width(), 32767)));
            object.Record.setI16(rec::picture::Height, static_cast<std::int16_t>(std::min(picture->Height(), 32767)));
        }
        // A refused picture is cached as well, so it is not decoded again at each display. The
        // caller's share stays valid even if the cache drops the entry at once.
        set->CachePicture(object, picture, picture->HeldBytes());
        return picture;
    }
    if (object.Kind == immagineNew) {
        // The object's own picture goes before the numbered one. A negative number means no
        // picture object, and a freed one counts as none.
        if (object.CachedPicture)
            return object.CachedPicture;
        const std::int32_t n = object.Record.i32(rec::placed::Picture);
        TVekoggetto *picture = set && n >= 0 ? set->Objects().GetObject(immagine, n) : nullptr;
        return picture && !picture->IsFree() ? ObjectPicture(*picture) : nullptr;
    }
    return nullptr;
}

std::shared_ptr<TVekpicture> ObjectMouseOverPicture(TVekoggetto &object)
{
    if (object.Kind != immagineNew || !object.Set)
        return nullptr;
    const std::int32_t n = object.Record.i32(rec::placed::MouseOverPicture);
    TVekoggetto *picture = n >= 0 ? object.Set->Objects().GetObject(immagine, n) : nullptr;
    return picture && !picture->IsFree() ? ObjectPicture(*picture) : nullptr;
}

bool IsOpaqueObject(TVekoggetto &object)
{
    const auto picture = ObjectPicture(object);
    return !picture || picture->IsOpaque();
}

// ---- clipboard

namespace {

// Keeps the order of first arrival and ignores nil.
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

// The target of a special link enters the list before the link itself. The depth limit ends chains
// that run in a circle: a special link that names itself is followed to depth 8, and addOnce still
// lists it once.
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
    // With an error code, is_regular_file answers False for a path it cannot examine instead of
    // throwing.
    std::error_code error;
    // A link or a device in our folder would lead elsewhere: only a plain file there is read.
    if (file.empty() || !image.Set->PrivateFolder().OwnsTempFile(file) || !fs::is_regular_file(file, error))
        return false;
    auto picture = std::make_shared<TVekpicture>();
    picture->SetImageNameL(file);
    // The picture is tried in a local object first, so a refused file leaves the image's present
    // picture and sizes alone.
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
        // Without a control only the box is shown and no zone is read, yet the link count of 0 is
        // still written, so the stream keeps its layout.
        if (!object.Control()) {
            ShowInfoBox("Mah.Occorre salvare oggetti reg?");
        } else {
            // Zone z starts ZoneSize * z bytes after Zones, and the identifier of the object it
            // leads to is read from its start.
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
        // A picture used in two places is written once: if Picture and MouseOverPicture both hold
        // 7, picture 7 appears a single time. Negative numbers and freed objects are passed over.
        for (const std::size_t ofs :
             {rec::placed::Picture, rec::placed::SecondPicture, rec::placed::MouseOverPicture}) {
            const std::int32_t n = object.Record.i32(ofs);
            TVekoggetto *p = object.Set && n >= 0 ? object.Set->Objects().GetObject(immagine, n) : nullptr;
            if (p && !p->IsFree())
                addOnce(pictures, p);
        }
        // This must come before the object is saved below, so that the attribute can travel with
        // it. It is set on the object itself, not on a copy.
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
        // A bare picture is wrapped in a temporary picture on a page, never entered in the
        // document, so both kinds give a stream of the same shape.
        TVekoggetto shown;
        shown.Kind = immagineNew;
        shown.ResetRecord();
        shown.InitNew();
        shown.SetSubtype(rec::placed::Live);
        std::string name;
        // The title gets "=" appended and is then cut: "Rose" becomes "Rose=", while a title that
        // already fills NameLen loses the sign.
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
    // The zero byte is appended as a character of its own, because building the string from the
    // literal stops before the literal's end mark.
    out.writeBytes(std::string("<Z S0 ><$FF000001>") + '\0');
}

bool CopyObjectToClipboard(TVekoggetto &object)
{
    if (object.Kind != immagine && object.Kind != immagineNew) {
        ShowErrorBox("Allowed only for immagine");
        return false;
    }
    plat::MemoryStream data;
    WritePictureClipboardData(data, object);
    // The stream is complete before the clipboard opens, and both forms are set between one Open
    // and one Close so that they stand there together. When no picture can be had, the stream goes
    // alone and the result is still True.
    TOxClipboard &clipboard = OxClipboard();
    clipboard.Open();
    clipboard.SetStream(PictureClipFormat, data.data());
    if (const auto picture = ObjectPicture(object))
        picture->CopyToClipboard();
    clipboard.Close();
    return true;
}
