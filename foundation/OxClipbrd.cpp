/*
 * Puts byte streams, text and pictures on the system clipboard and reads them back by MIME type.
 * Between Open and Close the writes gather in one pending QMimeData, because each setMimeData
 * replaces the whole clipboard content; outside such a pair a write goes out at once. The reads
 * ask the system clipboard and do not see what is still pending. Without a GUI application there
 * is no clipboard: writes are dropped and reads come back empty.
 */
#include "OxClipbrd.h"

#include "platform/CodePages.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

namespace {

// QGuiApplication::clipboard() needs a GUI application, so a console program gets null here, which
// callers must test.
QClipboard *systemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

TOxClipboard &OxClipboard()
{
    return plat::services().Get<TOxClipboard>();
}

TOxClipboard::TOxClipboard() = default;
TOxClipboard::~TOxClipboard() = default;

// Calls nest: only the outermost Open creates the pending data, and inner ones add to it.
void TOxClipboard::Open()
{
    if (opened_++ == 0)
        pending_ = std::make_unique<QMimeData>();
}

void TOxClipboard::Close()
{
    // A Close without an Open is ignored, and an inner Close only counts down.
    if (opened_ == 0 || --opened_ > 0)
        return;
    // The clipboard takes ownership, hence release(); with no clipboard the reset below frees the
    // data.
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setMimeData(pending_.release());
    pending_.reset();
}

void TOxClipboard::SetStream(const char *format, const std::string &bytes)
{
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (opened_ > 0) {
        pending_->setData(QString::fromLatin1(format), data);
        return;
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QString::fromLatin1(format), data);
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setMimeData(mime.release());
}

void TOxClipboard::SetPicture(const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoding comes first, so a null or unsaveable picture leaves the clipboard as it was.
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        return;
    // The PNG bytes for a program that asks for them by name; the image itself for one that asks for an image (a
    // program of this window system then gets it in any picture format it names).
    Open();
    pending_->setData(QString::fromLatin1(LibraryPictureClipFormat), png);
    pending_->setImageData(picture);
    Close();
}

void TOxClipboard::SetText(const std::string &text, int codePage)
{
    SetStream(TextClipFormat, plat::toUtf8(text, codePage));
}

std::size_t TOxClipboard::GetStream(const char *format, std::string &bytes) const
{
    QClipboard *clipboard = systemClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasFormat(QString::fromLatin1(format)))
        return 0;
    const QByteArray data = mime->data(QString::fromLatin1(format));
    // Empty data counts as absent, and bytes keeps its old content in both cases.
    if (data.isEmpty())
        return 0;
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return bytes.size();
}

bool TOxClipboard::HasFormat(const char *format) const
{
    QClipboard *clipboard = systemClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && mime->hasFormat(QString::fromLatin1(format));
}

QString TOxClipboard::GetText() const
{
    QClipboard *clipboard = systemClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && mime->hasText() ? mime->text() : QString();
}

bool TOxClipboard::GetPictureAs(QImage &picture, const char *format) const
{
    std::string bytes;
    if (GetStream(format, bytes) == 0)
        return false;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size())))
        return false;
    picture = image;
    return true;
}

// Tries the named image formats in the order the source lists them, then falls back to the image
// Qt itself can supply.
bool TOxClipboard::GetPicture(QImage &picture) const
{
    QClipboard *clipboard = systemClipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return false;
    // Vector pictures are passed over: only a raster the picture classes read is taken.
    for (const QString &format : mime->formats()) {
        if (!format.startsWith(QLatin1String("image/")) || format.contains(QLatin1String("svg")) ||
            format.contains(QLatin1String("wmf")) || format.contains(QLatin1String("emf")))
            continue;
        if (GetPictureAs(picture, format.toLatin1().constData()))
            return true;
    }
    if (mime->hasImage()) {
        picture = qvariant_cast<QImage>(mime->imageData());
        return !picture.isNull();
    }
    return false;
}
