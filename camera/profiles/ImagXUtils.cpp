/*
 * Turns a grabbed picture into what is stored and shown: captioned, encoded to a file, shrunk to a
 * thumbnail, framed for the gallery or laid out as bitmap bytes. Captions are painted into the
 * image itself, so they must be applied before saving to appear in the file. SavePicture and
 * MakeThumbnail work on one TImagingPicture, whose picture, save name and last error carry over
 * from one call to the next. These two report failure through their result and LastError, whereas
 * DIBToBitmap throws on an empty picture.
 */
#include "camera/profiles/ImagXUtils.h"

#include "camera/profiles/ProfileText.h"
#include "platform/ByteStream.h"
#include "platform/ReplacingFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace cam {

// A Height of -13 gives 13 pixels. The floor of 1 keeps a height of 0 from Qt, which refuses pixel
// sizes below 1.
QFont CaptionQFont(const TProfileFont &f)
{
    QFont font(ProfileText(f.Name));
    // A negative height is the character height in pixels; a positive one the cell height.
    font.setPixelSize(std::max(1, std::abs(f.Height)));
    font.setBold(f.Style.Bold);
    font.setItalic(f.Style.Italic);
    font.setUnderline(f.Style.Underline);
    font.setStrikeOut(f.Style.StrikeOut);
    return font;
}

namespace {

// Measures with the painter's current font, so the caller must set it first. The background is
// filled before the text, which it would otherwise cover.
void DrawCaptionText(QPainter &p, const QString &text, int x, int y, const TUserProfile &profile)
{
    const QFontMetrics m(p.font());
    const QRect box(x, y, m.horizontalAdvance(text), m.height());
    if (!profile.CaptionTransparent)
        p.fillRect(box, ToQColor(profile.CaptionBgColor));
    p.setPen(ToQColor(profile.CaptionFont.Color));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

// Factor 10 gives 80; factor 50 gives 0, which the floor raises to 1.
int Quality(int factor)
{
    return std::max(1, 100 - 2 * factor);
}

} // namespace

plat::JpegOptions JpegOptionsFromProfile(const TUserProfile &profile)
{
    return {.LuminanceQuality = Quality(profile.SaveJPGLumFactor),
            .ChrominanceQuality = Quality(profile.SaveJPGChromFactor),
            .Progressive = profile.SaveJPGProgressive};
}

std::string CaptionTimeStampText(int kind, const plat::DateTime &now)
{
    if (kind == 1)
        return plat::FormatDateTime("dddddd t", now);
    if (kind == 2)
        return plat::FormatDateTime("mm/dd/yyyy t", now);
    return {};
}

QString CaptionText(const TUserProfile &profile)
{
    return ProfileText(profile.Caption);
}

void ApplyCaption(QImage &picture, const TUserProfile &profile, const plat::DateTime &now)
{
    if (!profile.UseCaption || picture.isNull())
        return;
    QPainter p(&picture);
    p.setFont(CaptionQFont(profile.CaptionFont));
    if (!profile.Caption.empty())
        DrawCaptionText(p, CaptionText(profile), profile.CaptionLeft, profile.CaptionTop, profile);
    if (profile.CaptionTimeStamp != 0) {
        const std::string stamp = CaptionTimeStampText(profile.CaptionTimeStamp, now);
        // A time stamp kind that has no text of its own draws the caption at the bottom instead.
        const QString text = stamp.empty() ? CaptionText(profile) : ProfileText(stamp);
        const QFontMetrics m(p.font());
        // A text 200 wide on a picture 640 wide starts at 220. A text wider than the picture
        // starts left of it and loses both ends.
        DrawCaptionText(p, text, (picture.width() - m.horizontalAdvance(text)) / 2, picture.height() - m.height(),
                        profile);
    }
}

std::string InsertBeforeExtension(const std::string &name, const std::string &text)
{
    if (text.empty())
        return name;
    // The last dot counts: "gate.front.jpg" with "_thumb" becomes "gate.front_thumb.jpg".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name + text;
    return name.substr(0, dot) + text + name.substr(dot);
}

QSize GalleryThumbnailSize(QSize picture, int side)
{
    const int w = picture.width(), h = picture.height();
    if (w <= side && h <= side)
        return picture;
    // For side 75, a picture of 640 x 480 becomes 75 x 56 (480 * 75 / 640 = 56.25), and 480 x 640
    // becomes 56 x 75. Equal sides take the second return and both become 75.
    if (w > h)
        return {side, static_cast<int>(plat::Round(static_cast<double>(h) * side / w))};
    return {static_cast<int>(plat::Round(static_cast<double>(w) * side / h)), side};
}

QImage MakeGalleryThumbnail(const QImage &picture, int side, QColor face)
{
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(face);
    if (picture.isNull())
        return square;
    const QSize size = GalleryThumbnailSize(picture.size(), side);
    const QImage scaled =
        size == picture.size() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A 75 x 56 picture in a square of 75 lands at (0, 9), with the odd spare row below it. Its
    // left and right edge lines then fall outside the square and are clipped.
    const QPoint at((side - size.width()) / 2, (side - size.height()) / 2);
    QPainter p(&square);
    p.drawImage(at, scaled);
    // The thin sunken edge: shadow above and left, light below and right, just outside the picture.
    const QRect r(at, size);
    p.setPen(face.darker(150));
    p.drawLine(r.left() - 1, r.top() - 1, r.right() + 1, r.top() - 1);
    p.drawLine(r.left() - 1, r.top() - 1, r.left() - 1, r.bottom() + 1);
    p.setPen(face.lighter(150));
    p.drawLine(r.left() - 1, r.bottom() + 1, r.right() + 1, r.bottom() + 1);
    p.drawLine(r.right() + 1, r.top() - 1, r.right() + 1, r.bottom() + 1);
    return square;
}

void AddGalleryThumbnail(TGallery &gallery, const std::string &fileName, const QImage &picture, QColor face)
{
    const QImage thumb = MakeGalleryThumbnail(picture, kGalleryThumbnailSide, face);
    if (fileName.empty()) {
        gallery.Images.push_back(thumb);
        gallery.Selected = static_cast<int>(gallery.Images.size()) - 1;
        return;
    }
    const auto it = std::find(gallery.Files.begin(), gallery.Files.end(), fileName);
    const auto index = static_cast<std::size_t>(it - gallery.Files.begin());
    if (it != gallery.Files.end() && index < gallery.Images.size()) {
        gallery.Images[index] = thumb;
    } else {
        if (it == gallery.Files.end())
            gallery.Files.push_back(fileName);
        // Lengthens Images when it lags behind Files, with null images in the gaps, so that the
        // index of a file is valid in both lists. It does not shrink Images.
        gallery.Images.resize(std::max(gallery.Images.size(), gallery.Files.size()));
        gallery.Images[it == gallery.Files.end() ? gallery.Files.size() - 1 : index] = thumb;
    }
    gallery.Selected =
        static_cast<int>(std::find(gallery.Files.begin(), gallery.Files.end(), fileName) - gallery.Files.begin());
}

std::string DIBToBitmap(const QImage &picture)
{
    if (picture.isNull())
        throw TImagingError("DIBToBitmap error hDib=0!");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const std::uint32_t w = static_cast<std::uint32_t>(rgb.width()), h = static_cast<std::uint32_t>(rgb.height());
    // Rounds a row up to a multiple of four bytes: 5 pixels need 15 bytes and take 16. A 5 x 2
    // picture then makes 14 + 40 + 16 * 2 = 86 bytes.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 40;
    plat::MemoryStream out;
    out.writeBytes("BM");
    out.writeU32(kFileHeader + kInfoHeader + stride * h);
    out.writeU32(0);
    out.writeU32(kFileHeader + kInfoHeader); // no colour table at 24 bits
    out.writeU32(kInfoHeader);
    out.writeI32(static_cast<std::int32_t>(w));
    // A positive height declares bottom-up rows, which is why the loop below begins with the last
    // one.
    out.writeI32(static_cast<std::int32_t>(h));
    out.writeU16(1);
    out.writeU16(24);
    out.writeU32(0); // BI_RGB
    out.writeU32(stride * h);
    out.writeI32(3780); // 96 pixels per inch
    out.writeI32(3780);
    out.writeU32(0);
    out.writeU32(0);
    // Reused for each row; the padding bytes stay zero because the loop writes only the first w *
    // 3.
    std::string row(stride, '\0');
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
        const uchar *src = rgb.constScanLine(y);
        for (std::uint32_t x = 0; x < w; ++x) {
            // Format_RGB888 stores red first and a bitmap blue first, so the outer two bytes
            // change places.
            row[x * 3] = static_cast<char>(src[x * 3 + 2]);
            row[x * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
            row[x * 3 + 2] = static_cast<char>(src[x * 3]);
        }
        out.writeBytes(row);
    }
    return out.takeData();
}

// Encodes the whole picture in memory before the target file is opened, so an encoding failure
// leaves an existing file as it was. Standard exceptions from encoding or writing become
// LastError.
bool SavePicture(TImagingPicture &control)
{
    control.LastError.clear();
    if (control.Picture.isNull() || control.SaveFileName.empty()) {
        control.LastError = "No picture or no file name to save it under";
        return false;
    }
    const QString suffix = QFileInfo(QString::fromStdString(control.SaveFileName)).suffix().toLower();
    try {
        std::string bytes;
        if (suffix == "jpg" || suffix == "jpeg") {
            bytes = plat::EncodeJpeg(control.Picture, control.Jpeg);
        } else {
            QByteArray encoded;
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            if (!control.Picture.save(&buffer, suffix.toLatin1().constData())) {
                control.LastError = "Cannot save a picture as " + suffix.toStdString();
                return false;
            }
            bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        }
        plat::ReplacingFile file(control.SaveFileName, {.createMode = 0644});
        file.stream().writeBytes(bytes);
        file.commit();
    } catch (const std::exception &e) {
        control.LastError = e.what();
        return false;
    }
    return true;
}

// Stretches to exactly width x height, without keeping the proportions. Once scaling has begun
// control is changed, even if the save then fails, so a second call continues from the small
// picture and the new name: "gate_thumb.jpg" would become "gate_thumb_thumb.jpg".
bool MakeThumbnail(TImagingPicture &control, int width, int height, bool reload)
{
    control.LastError.clear();
    if (width < 1 || height < 1 || control.Picture.isNull() || control.SaveFileName.empty()) {
        control.LastError = "No picture, no file name or a thumbnail size below 1";
        return false;
    }
    const std::string source = control.FileName;
    control.Picture = control.Picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::string name = InsertBeforeExtension(control.SaveFileName, "_thumb");
    control.SaveFileName = name;
    if (!SavePicture(control))
        return false;
    if (reload) {
        // Loaded into a separate image, so that an unreadable file leaves the scaled picture in
        // control. The thumbnail is already saved by then, although the result is false.
        QImage original;
        if (source.empty() || !original.load(QString::fromStdString(source))) {
            control.LastError = "Cannot read the picture back from \"" + source + "\"";
            return false;
        }
        control.Picture = original;
        control.SaveFileName = name;
    }
    return true;
}

} // namespace cam
