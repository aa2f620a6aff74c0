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
    return static_cast<long long>(QImageReader::allocationLimit()) << 20;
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
    if (b.size() >= 18 && (littleEndian(b, 0, 2) == 1 || littleEndian(b, 0, 2) == 2) && littleEndian(b, 2, 2) == 9 &&
        (littleEndian(b, 4, 2) == 0x0100 || littleEndian(b, 4, 2) == 0x0300))
        return true;
    return b.size() >= 88 && littleEndian(b, 0, 4) == 1 && littleEndian(b, 40, 4) == 0x464D4520u; // " EMF"
}

} // namespace

void TPicture::LoadFromFile(const std::string &path)
{
    const TGraphicKind kind = GraphicKindForName(path);
    if (kind == TGraphicKind::None)
        throw TPictureError("Unknown picture file extension: " + path);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw TPictureError("Cannot open the picture " + path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TPictureError("Cannot read the picture " + path);
    LoadFromBytes(bytes, kind, path);
}

void TPicture::LoadFromBytes(const QByteArray &bytes, TGraphicKind kind, const std::string &nameForErrors)
{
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
    if (kind == TGraphicKind::Gif)
        loaded.gif_ = ReadGif(bytes.toStdString(), nameForErrors);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const char *format = kind == TGraphicKind::Gif    ? "gif"
                         : kind == TGraphicKind::Jpeg ? "jpeg"
                         : kind == TGraphicKind::Png  ? "png"
                                                      : "bmp";
    QImageReader reader(&buffer, format);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw TPictureError("Damaged picture " + nameForErrors + " (" + reader.errorString().toStdString() + ")");
    loaded.image_ = std::move(image);
    loaded.width_ = kind == TGraphicKind::Gif ? loaded.gif_.Width : loaded.image_.width();
    loaded.height_ = kind == TGraphicKind::Gif ? loaded.gif_.Height : loaded.image_.height();
    if (kind == TGraphicKind::Gif || kind == TGraphicKind::Jpeg)
        loaded.bytes_ = bytes;
    *this = std::move(loaded);
}

void TPicture::AssignImage(const QImage &image)
{
    *this = TPicture();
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

void LoadForScreen(TPicture &picture, const std::string &path)
{
    picture.LoadFromFile(path);
    if (Switches().PaletteScreen)
        picture.ReduceToWebPalette();
}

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

void TPicture::ReduceToWebPalette()
{
    if (kind_ == TGraphicKind::Jpeg && !image_.isNull())
        image_ = image_.convertToFormat(QImage::Format_Indexed8, WebPalette216(), Qt::ThresholdDither);
}

void PaintPicture(QPainter &painter, const TPicture &picture, const QRect &target, const QImage *frame)
{
    if (picture.Empty() || target.isEmpty())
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
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    painter.drawLine(target.topLeft(), target.bottomRight());
    painter.drawLine(target.topRight(), target.bottomLeft());
    painter.restore();
}
