// The writer's part of pictures: picture objects made from files and from other documents, pictures on pages,
// replaced content, bitmap export and GIF transparency.
#include "VekImageBytes.h"
#include "VekKindTable.h"
#include "foundation/uAImage.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "write/ObjectEditor.h"
#include "write/PictureEditor.h"
#include "write/VeksetEditor.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// A copy of the object made through its snapshot (its bytes travel with it).
std::unique_ptr<TVekoggetto> snapshotCopy(const TVekoggetto &source, TVekset &into)
{
    // Writing leaves the stream's position at its end, so it is set back to 0 before the copy is
    // loaded.
    plat::MemoryStream snapshot;
    source.SaveToStream(snapshot);
    snapshot.setPosition(0);
    auto copy = into.Objects().NewObject(source.Kind);
    copy->LoadFromStream(snapshot);
    // Set after loading, so that the copy belongs to the target document and counts as
    // unregistered until it is passed to Register.
    copy->Set = &into;
    copy->Registered = false;
    return copy;
}

// "photo.bmp" with ".gif" gives "photo.gif"; a path without an extension just gets the new one
// appended.
std::string withExtension(const std::string &path, const std::string &extension)
{
    const std::string_view ext = plat::windowsExtension(path);
    return path.substr(0, path.size() - ext.size()) + extension;
}

} // namespace

// Anything but a GIF that was loaded from a file is left as it is, without a message.
void SetGifTransparent(TVekpicture &picture, bool on)
{
    if (picture.Kind() == TGraphicKind::Gif && !picture.ImageNameL().empty())
        SaveGifTransparent(picture, picture.ImageNameL(), on);
}

// The object comes back unregistered and belongs to the caller. Clear and InitNew run before the
// fields are set, since they would otherwise undo them.
std::unique_ptr<TVekoggetto> NewImageObjectFromBytes(TVekset &document, const std::string &fileName, std::string bytes,
                                                     bool transparent, int height, int width, const std::string &title)
{
    auto o = document.Objects().NewObject(immagine);
    o->Clear();
    o->InitNew();
    TVekoggettoEditor(*o).SetFileName(fileName);
    o->Record.setStr(rec::picture::Title, rec::picture::TitleLen, title.substr(0, rec::picture::TitleLen));
    o->SetSubtype(plat::lowerCase(plat::windowsExtension(fileName)) == ".gif" ? rec::picture::Gif
                                                                              : rec::picture::Other);
    o->Record.setI32(rec::picture::Transparency, transparent ? -1 : -2);
    // The size is taken here because the bytes are moved into the primary stream at the end, after
    // which the string no longer holds them.
    o->Record.setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
    // Sizes are held to the range of the 16-bit field: 40000 becomes 32767 and -5 becomes 0.
    o->Record.setI16(rec::picture::Width, static_cast<std::int16_t>(std::clamp(width, 0, 32767)));
    o->Record.setI16(rec::picture::Height, static_cast<std::int16_t>(std::clamp(height, 0, 32767)));
    o->SetPrimary(std::make_unique<plat::MemoryStream>(std::move(bytes)));
    return o;
}

TVekPictureResult TVeksetEditor::NewImageObject(const std::string &path, bool transparent, int height, int width)
{
    plat::MemoryStream data;
    data.loadFromFile(path);
    const std::string name(plat::windowsFileName(path));
    auto o = NewImageObjectFromBytes(s_, name, data.takeData(), transparent, height, width,
                                     name.substr(0, name.size() - plat::windowsExtension(name).size()));
    // Either Existing or Created is set, never both. When the document already has an equal
    // object, the new one is dropped on return; a Created one still has to be registered by the
    // caller.
    TVekPictureResult result;
    if (TVekoggetto *equal = s_.Objects().FindEqualObject(*o))
        result.Existing = equal;
    else
        result.Created = std::move(o);
    return result;
}

// Gives the document's picture object for the file, an equal one already there or a newly
// registered one. Nil means that the file is missing, cannot be read as a picture or failed on the
// way; exceptions end here and do not reach the caller.
TVekoggetto *TVeksetEditor::AddImageFile(const std::string &path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return nullptr;
    const std::string ext = plat::lowerCase(plat::windowsExtension(path));
    // These formats are stored with their bytes unchanged; the picture is loaded only to learn its
    // size and transparency.
    const bool direct =
        ext == ".gif" || ext == ".jpeg" || ext == ".jpg" || ext == ".png" || ext == ".wmf" || ext == ".emf";
    std::string converted;
    try {
        TPicture picture;
        std::string file = path;
        if (direct) {
            picture.LoadFromFile(path);
        } else {
            // Any other picture Qt reads is stored in a format documents carry: a GIF when that loses nothing (up
            // to 256 colours, fully transparent pixels as its transparent colour), else a high-quality JPEG.
            QImageReader reader(QString::fromStdString(path));
            // Turns the image as its orientation mark asks, because the converted file is encoded
            // from the pixels alone.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (image.isNull())
                return nullptr;
            const std::string base(plat::windowsFileName(path));
            std::string bytes, name;
            if (std::optional<TGifImage> gif = LosslessGif(image)) {
                bytes = EncodeGif(*gif);
                name = withExtension(base, ".gif");
            } else {
                bytes = EncodeJpeg(image, 95);
                name = withExtension(base, ".jpg");
            }
            // NewImageObject reads from a path, so the converted bytes pass through a temporary
            // file.
            converted = s_.PrivateFolder().TempFileName(name);
            WritePictureFile(converted, bytes);
            file = converted;
            picture.LoadFromFile(file);
        }
        const bool transparent =
            picture.Gif() && !picture.Gif()->Frames.empty() && picture.Gif()->Frames.front().TransparentIndex >= 0;
        TVekPictureResult made = NewImageObject(file, transparent, picture.Height(), picture.Width());
        // The object holds the bytes by now, so the temporary file can go. The error code keeps a
        // failed removal from throwing and losing the finished object.
        if (!converted.empty())
            fs::remove(converted, ec);
        if (made.Existing)
            return made.Existing;
        return s_.Objects().Register(std::move(made.Created));
    } catch (const std::exception &) {
        // An exception may come after the temporary file was written, so it is removed on this
        // path too; an empty name means that no conversion took place.
        if (!converted.empty())
            fs::remove(converted, ec);
        return nullptr;
    }
}

TVekPictureResult TVeksetEditor::ImportImageObject(TVekoggetto &picture)
{
    TVekPictureResult result;
    // For another kind both fields of the result stay empty, which the caller must be ready for.
    if (picture.Kind != immagine)
        return result;
    auto copy = snapshotCopy(picture, s_);
    // The other document's depacked file is no file of ours: the copy carries its bytes.
    copy->ExternalFile.clear();
    if (TVekoggetto *equal = s_.Objects().FindEqualObject(*copy))
        result.Existing = equal;
    else
        result.Created = std::move(copy);
    return result;
}

std::unique_ptr<TVekoggetto> TVeksetEditor::AddImmagineNew(TVekoggetto *picture)
{
    // A picture on a page refers to its picture by number, and a number counts only within one
    // document. A picture of another document has to go through ImportImageObject first.
    if (picture && picture->Set != &s_) {
        ShowErrorBox("Different Vekset in AddImmagineNew!");
        return nullptr;
    }
    return newPlaced(picture, picture && picture->Registered);
}

std::unique_ptr<TVekoggetto> TVeksetEditor::AddImmagineNew(std::unique_ptr<TVekoggetto> picture)
{
    if (picture && picture->Set != &s_) {
        ShowErrorBox("Different Vekset in AddImmagineNew!");
        return nullptr;
    }
    // A registered picture already has the document as its owner, so the pointer is released;
    // letting it delete the object would leave the document with a dangling entry. Nil also passes
    // here and gives a picture on a page without picture object.
    if (!picture || picture->Registered)
        return newPlaced(picture.release(), picture != nullptr); // a registered picture is the document's
    // Registered only now: its zones are not taken over.
    return newPlaced(s_.Objects().Register(std::move(picture)), false);
}

std::unique_ptr<TVekoggetto> TVeksetEditor::newPlaced(TVekoggetto *picture, bool takeZones)
{
    auto placed = s_.Objects().NewObject(immagineNew);
    placed->Clear();
    placed->InitNew();
    placed->SetSubtype(rec::placed::Live);
    TVekRecord &r = placed->Record;
    // The size and the number -1 stay as they are when there is no picture.
    std::int16_t width = 100, height = 100;
    std::string name;
    r.setI32(rec::placed::Picture, -1);
    if (picture) {
        // The zones are copied as one block, which relies on both records laying them out alike.
        if (takeZones)
            r.assign(rec::placed::Zones,
                     picture->Record.view(rec::picture::Zones, rec::placed::ZoneSize * rec::placed::ZoneCount));
        r.setI32(rec::placed::Picture, picture->Number);
        if (s_.AlternativeTexts)
            name = picture->Record.str(rec::picture::Title, rec::picture::TitleLen).substr(0, rec::placed::NameLen);
        r.setU8(rec::placed::Flag, 0);
        width = picture->Record.i16(rec::picture::Width);
        height = picture->Record.i16(rec::picture::Height);
    }
    r.setStr(rec::placed::Name, rec::placed::NameLen, name);
    // The displayed size starts equal to the natural size, so the picture first appears unscaled.
    r.setI16(rec::placed::Width, width);
    r.setI16(rec::placed::PictureWidth, width);
    r.setI16(rec::placed::Height, height);
    r.setI16(rec::placed::PictureHeight, height);
    r.setU8(rec::placed::VerticalAlign, 4);
    r.setU8(rec::placed::PlacementHigh, 0);
    return placed;
}

bool TVekoggettoEditor::ReplaceContent(TVekoggetto &other)
{
    // Content of another kind could not be loaded into this slot: checked before anything is dropped.
    if (o_.Kind != immagine || other.Kind != immagine) {
        ShowInfoBox("ReplaceContent called improperly...");
        return false;
    }
    // The backup has to be made before the content is dropped, while the old image is still there
    // to be kept.
    if (o_.Registered)
        TogBackup::Create(o_, 0, "Modify image " + o_.DisplayName());
    // The snapshot is finished before the slot is cleared, so the content survives even when both
    // are the same object.
    plat::MemoryStream snapshot;
    other.SaveToStream(snapshot);
    snapshot.setPosition(0);
    // Loading brings in the other object's number. The old one is put back because pictures on
    // pages find this object by it.
    const std::int32_t number = o_.Number;
    o_.ClearPrimary();
    o_.ClearSecondary();
    o_.LoadFromStream(snapshot);
    o_.Number = number;
    // Another document's depacked file is no file of ours: the content travelled in the snapshot.
    if (o_.Set && !o_.Set->PrivateFolder().OwnsTempFile(o_.ExternalFile))
        o_.ExternalFile.clear();
    // The cache goes by the object's address, which has not changed, so it would go on giving the
    // old picture.
    if (o_.Set)
        o_.Set->UncachePicture(o_);
    o_.SetRevision(o_.Set ? o_.Set->Header().saveCounter() : 0);
    return true;
}

bool TVekoggettoEditor::SaveAsBitmap(const std::string &path)
{
    if (o_.Kind != immagine && o_.Kind != immagineNew)
        return false;
    const auto picture = ObjectPicture(o_);
    bool saved = false;
    if (picture && !picture->Empty() && picture->Width() > 0 && picture->Height() > 0) {
        QImage bitmap(picture->Width(), picture->Height(), QImage::Format_RGB32);
        // The bitmap has no alpha channel, so transparent parts of the picture come out white.
        bitmap.fill(Qt::white);
        {
            // The block ends the painter before the bitmap is encoded.
            QPainter painter(&bitmap);
            PaintPicture(painter, *picture, bitmap.rect());
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The image is encoded in memory first, so a failed encoding never touches the target
        // file.
        if (bitmap.save(&buffer, "BMP")) {
            try {
                WritePictureFile(withExtension(path, ".bmp"), bytes.toStdString());
                saved = true;
            } catch (const TPictureError &) {
            }
        }
    }
    // The cache entry belongs to the picture object, so a picture on a page is traced to it first.
    // The entry is dropped whether or not the save succeeded; the local share keeps the picture
    // alive until the return.
    TVekoggetto *shown = o_.Kind == immagine ? &o_ : o_.ImageObject();
    if (o_.Set && shown)
        o_.Set->UncachePicture(*shown);
    return saved;
}
