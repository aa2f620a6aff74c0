/*
 * Loads pictures from files or bytes, limits what they may cost, and paints them. The file name
 * gives a first idea of the kind, the leading bytes correct it, and the cost is worked out before
 * decoding so that an oversized picture is refused early. A load builds a separate TPicture and
 * moves it into place at the end, so a failed load throws and leaves the old picture standing. GIF
 * and JPEG pictures also keep their original bytes, which both the cost and HeldBytes count.
 */
#include "Picture.h"

#include "ProgramSwitches.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

long long PictureByteLimit()
{
    // Qt gives its limit in megabytes. The cast comes before the shift because 2048 MB would
    // already overflow an int.
    return static_cast<long long>(QImageReader::allocationLimit()) << 20;
}

std::string MegabytesText(long long bytes)
{
    // Rounds up, so that a small amount does not read as nothing: 1 byte gives "1 MB" and 1048577
    // bytes give "2 MB".
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

TGraphicKind GraphicKindForName(const std::string &fileName)
{
    const std::string ext = plat::lowerCase(plat::windowsExtension(fileName));
    if (ext == ".gif")
        return TGraphicKind::Gif;
    if (ext == ".jpg" || ext == ".jpeg")
        return TGraphicKind::Jpeg;
    if (ext == ".bmp")
        return TGraphicKind::Bitmap;
    if (ext == ".png")
        return TGraphicKind::Png;
    if (ext == ".wmf" || ext == ".emf")
        return TGraphicKind::Metafile;
    return TGraphicKind::None;
}

namespace {

// Reads from the highest byte down, so the bytes 34 12 (hex) give 0x1234. The caller must have
// checked that at + size lies within the data, and size may be at most 4. The cast keeps bytes
// above 0x7F from being extended as negative numbers.
std::uint32_t littleEndian(const QByteArray &b, int at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// A Windows metafile (with or without the placeable header before it) or an enhanced metafile: the bytes begin as
// one does. Anything else named ".wmf" or ".emf" is no picture.
bool HasMetafileHeader(const QByteArray &b)
{
    if (b.size() >= 22 && littleEndian(b, 0, 4) == 0x9AC6CDD7u)
        return true; // the placeable header
    // A plain metafile header is nine 16-bit words, hence the 18 bytes and the 9 in its size
    // field. Type and version are tested too, because these small numbers alone would match much
    // other data.
    if (b.size() >= 18 && (littleEndian(b, 0, 2) == 1 || littleEndian(b, 0, 2) == 2) && littleEndian(b, 2, 2) == 9 &&
        (littleEndian(b, 4, 2) == 0x0100 || littleEndian(b, 4, 2) == 0x0300))
        return true;
    return b.size() >= 88 && littleEndian(b, 0, 4) == 1 && littleEndian(b, 40, 4) == 0x464D4520u; // " EMF"
}

const char *readerFormat(TGraphicKind kind)
{
    return kind == TGraphicKind::Gif    ? "gif"
           : kind == TGraphicKind::Jpeg ? "jpeg"
           : kind == TGraphicKind::Png  ? "png"
                                        : "bmp";
}

} // namespace

// The content wins over the name, so a PNG named ".jpg" goes to the PNG reader. Bytes that match
// nothing keep the named kind, and its reader then reports the damage. Callers leave metafiles
// out, so those stay what their name says.
TGraphicKind GraphicKindForContent(const QByteArray &b, TGraphicKind named)
{
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return TGraphicKind::Gif;
    if (b.startsWith("\xFF\xD8\xFF"))
        return TGraphicKind::Jpeg;
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return TGraphicKind::Png;
    if (b.startsWith("BM"))
        return TGraphicKind::Bitmap;
    return named;
}

// Walks the markers without decoding. It stops once the count passes kMaxJpegScans, so a larger
// result means "too many" and not the full number.
int JpegScanCount(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    int scans = 0;
    qsizetype at = 2; // past the start-of-image marker
    while (at + 1 < n && scans <= kMaxJpegScans) {
        if (b[at] != 0xFF) {
            ++at; // not a marker where one belongs: look for the next
            continue;
        }
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        at += 2;
        if (marker == 0xD9)
            break; // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (at + 1 >= n)
            break;
        // The length counts its own two bytes and at stands on them, so a length of 67 leads
        // straight to the next marker. Even a length of 0 cannot stall the loop, as the marker
        // itself has been passed.
        at += (b[at] << 8) | b[at + 1];
        if (marker != 0xDA)
            continue;
        ++scans;
        // The scan's coded data runs to the next marker other than a stuffed byte or a restart marker.
        while (at + 1 < n && !(b[at] == 0xFF && b[at + 1] != 0x00 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7)))
            ++at;
    }
    return scans;
}

// Estimates the bytes a loaded picture will hold, before it is decoded. It must follow what
// LoadFromBytes keeps, or the allowance is checked against the wrong amount.
long long PictureDecodeCost(const QByteArray &bytes, TGraphicKind kind)
{
    if (kind == TGraphicKind::Metafile)
        return bytes.size();
    kind = GraphicKindForContent(bytes, kind);
    // LoadFromBytes keeps the original bytes of these two kinds beside the decoded image.
    const long long kept = kind == TGraphicKind::Gif || kind == TGraphicKind::Jpeg ? bytes.size() : 0;
    if (kind == TGraphicKind::Gif) {
        const TGifCost cost = GifCost(bytes.toStdString());
        return cost.FrameBytes + cost.CanvasBytes() + kept;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, readerFormat(kind));
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size(); // the header only
    // Four bytes a pixel: a 1000 by 500 PNG costs 2000000, and a JPEG adds its file size. 4LL
    // makes the product 64 bits wide. An unreadable size costs 0, which passes the allowance and
    // leaves the decoder to report the damage.
    return size.isValid() ? 4LL * size.width() * size.height() + kept : 0;
}

void TPicture::LoadFromFile(const std::string &path, long long allowance)
{
    const TGraphicKind kind = GraphicKindForName(path);
    if (kind == TGraphicKind::None)
        throw TPictureError("Unknown picture file extension: " + path);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw TPictureError("Cannot open the picture " + path);
    const QByteArray bytes = file.readAll();
    // readAll hands back what it got before an error, so a cut read shows up only here.
    if (file.error() != QFileDevice::NoError)
        throw TPictureError("Cannot read the picture " + path);
    LoadFromBytes(bytes, kind, path, allowance);
}

// A negative allowance means no limit. The order of the checks is deliberate: cost and scan count
// are tested before the decoding they are meant to spare.
void TPicture::LoadFromBytes(const QByteArray &bytes, TGraphicKind kind, const std::string &nameForErrors,
                             long long allowance)
{
    if (kind != TGraphicKind::Metafile)
        kind = GraphicKindForContent(bytes, kind);
    if (allowance >= 0)
        if (const long long cost = PictureDecodeCost(bytes, kind); cost > allowance)
            throw TPictureError("Picture not shown: " + nameForErrors + " (it needs " + MegabytesText(cost) +
                                " and only " + MegabytesText(allowance) + " of what pictures may hold are left)");
    // Filled in place of this object, so that a throw further down leaves the present picture
    // whole.
    TPicture loaded;
    loaded.kind_ = kind;
    if (kind == TGraphicKind::Metafile) {
        // Metafiles are not drawn here: their bytes are kept unchanged and a placeholder stands for them.
        if (!HasMetafileHeader(bytes))
            throw TPictureError("Damaged picture " + nameForErrors + " (no metafile header)");
        loaded.bytes_ = bytes;
        *this = std::move(loaded);
        return;
    }
    if (kind == TGraphicKind::Gif) {
        // The first frame is made from what giflib read: the GIF is decoded once.
        loaded.gif_ = ReadGif(bytes.toStdString(), nameForErrors);
        loaded.image_ = GifFirstFrame(loaded.gif_);
        if (loaded.image_.isNull())
            throw TPictureError("Damaged picture " + nameForErrors + " (no frame to show)");
    } else {
        // Size alone does not show how much work a JPEG is, since each scan can pass over the
        // whole image again.
        if (kind == TGraphicKind::Jpeg)
            if (const int scans = JpegScanCount(bytes); scans > kMaxJpegScans)
                throw TPictureError("Picture refused: " + nameForErrors + " (it has more than " +
                                    std::to_string(kMaxJpegScans) + " scans, the most a JPEG picture may have)");
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // Only the reader of the kind the bytes are: no other plug-in is asked to guess, unbounded.
        QImageReader reader(&buffer, readerFormat(kind));
        reader.setAutoDetectImageFormat(false);
        QImage image;
        if (!reader.read(&image) || image.isNull())
            throw TPictureError("Damaged picture " + nameForErrors + " (" + reader.errorString().toStdString() + ")");
        loaded.image_ = std::move(image);
    }
    loaded.width_ = loaded.image_.width();
    loaded.height_ = loaded.image_.height();
    if (kind == TGraphicKind::Gif || kind == TGraphicKind::Jpeg)
        loaded.bytes_ = bytes;
    *this = std::move(loaded);
}

void TPicture::AssignImage(const QImage &image)
{
    *this = TPicture();
    // The old picture is gone by this point, so the argument must not refer to this picture's own
    // image. A null image just clears.
    if (image.isNull())
        return;
    kind_ = TGraphicKind::Bitmap;
    image_ = image;
    width_ = image.width();
    height_ = image.height();
}

void TPicture::Clear()
{
    *this = TPicture();
}

long long TPicture::HeldBytes() const
{
    long long held = image_.sizeInBytes() + bytes_.size();
    // A GIF also holds its frames: their pixels, and 4 bytes for each local colour, so a table of
    // 256 adds 1024.
    if (kind_ == TGraphicKind::Gif)
        for (const TGifFrame &f : gif_.Frames)
            held += static_cast<long long>(f.Pixels.size()) + 4LL * static_cast<long long>(f.LocalColors.size());
    return held;
}

void LoadForScreen(TPicture &picture, const std::string &path, long long allowance)
{
    picture.LoadFromFile(path, allowance);
    if (Switches().PaletteScreen)
        picture.ReduceToWebPalette();
}

// Six levels a channel, from 0 to 255 in steps of 51. A colour's index is 36r + 6g + b, so pure
// red (5, 0, 0) is entry 180.
QVector<QRgb> WebPalette216()
{
    QVector<QRgb> colors;
    colors.reserve(216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colors.push_back(qRgb(r * 51, g * 51, b * 51));
    return colors;
}

// Changes JPEG images alone and leaves their kept bytes as they were. The result takes one byte a
// pixel in place of full colour.
void TPicture::ReduceToWebPalette()
{
    if (kind_ == TGraphicKind::Jpeg && !image_.isNull())
        image_ = image_.convertToFormat(QImage::Format_Indexed8, WebPalette216(), Qt::ThresholdDither);
}

// A frame passed in comes first, then the picture's own image, then a placeholder. The placeholder
// also serves a picture that is empty but has a refusal, so its place stays visible.
void PaintPicture(QPainter &painter, const TPicture &picture, const QRect &target, const QImage *frame)
{
    if ((picture.Empty() && picture.Refusal().empty()) || target.isEmpty())
        return;
    if (frame && !frame->isNull()) {
        painter.drawImage(target, *frame);
        return;
    }
    if (!picture.Image().isNull()) {
        painter.drawImage(target, picture.Image());
        return;
    }
    // A picture whose format is not drawn here: a framed grey field crossed from corner to corner.
    painter.save();
    painter.fillRect(target, QColor(0xE0, 0xE0, 0xE0));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline reaches one pixel past the given width and height, so the rectangle is
    // shrunk to stay inside the target.
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    painter.drawLine(target.topLeft(), target.bottomRight());
    painter.drawLine(target.topRight(), target.bottomLeft());
    painter.restore();
}
