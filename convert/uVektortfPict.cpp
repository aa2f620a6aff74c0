// Pictures of RTF files: the picture group's words and data, PNG and JPEG blips and device-independent bitmaps
// decoded, metafiles drawn where they hold bitmaps, and the bitmap stored as GIF (else JPEG) for the document.
#include "convert/uVektortfRead.h"

#include "foundation/Picture.h"
#include "foundation/uAImage.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

using namespace rtf;

namespace {

// Pictures are drawn and stored at most this many pixels a side: outside input may claim any size, and every
// drawn picture is encoded as GIF.
constexpr int kMaxSide = 2000;

bool isHex(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

std::uint16_t u16At(std::string_view b, std::size_t at)
{
    return at + 2 <= b.size() ? static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                                           (static_cast<unsigned char>(b[at + 1]) << 8))
                              : 0;
}
std::int16_t i16At(std::string_view b, std::size_t at)
{
    return static_cast<std::int16_t>(u16At(b, at));
}
std::uint32_t u32At(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(u16At(b, at)) | (static_cast<std::uint32_t>(u16At(b, at + 2)) << 16);
}

void put16(std::string &out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &out, std::uint32_t v)
{
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>(v >> 16));
}

// A device-independent bitmap (header, colours, bits) decoded through the file form Qt reads.
QImage decodeDib(std::string_view dib)
{
    if (dib.size() < 16)
        return {};
    const std::uint32_t headerSize = u32At(dib, 0);
    if (headerSize < 12 || headerSize > dib.size())
        return {};
    std::uint32_t colors = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        bits = u16At(dib, 10);
        colors = bits <= 8 ? (1u << bits) * 3 : 0;
    } else {
        bits = u16At(dib, 14);
        compression = u32At(dib, 16);
        const std::uint32_t used = headerSize >= 36 ? u32At(dib, 32) : 0;
        colors = (used ? std::min<std::uint32_t>(used, 256) : bits <= 8 ? (1u << bits) : 0) * 4;
        if (compression == 3 && headerSize == 40)
            colors += 12; // the three channel masks
    }
    std::string file = "BM";
    put32(file, static_cast<std::uint32_t>(14 + dib.size()));
    put32(file, 0);
    put32(file, 14 + headerSize + colors);
    file.append(dib);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar *>(file.data()), static_cast<int>(file.size()), "BMP");
    return image;
}

// What a device-independent bitmap takes decoded, from its header alone: a byte a pixel up to 8 bits, four above.
long long decodedDibBytes(std::string_view dib)
{
    const bool core = u32At(dib, 0) == 12;
    const long long width =
        core ? u16At(dib, 4) : std::abs(static_cast<long long>(static_cast<std::int32_t>(u32At(dib, 4))));
    const long long height =
        core ? u16At(dib, 6) : std::abs(static_cast<long long>(static_cast<std::int32_t>(u32At(dib, 8))));
    const int bits = core ? u16At(dib, 10) : u16At(dib, 14);
    return width * height * (bits <= 8 ? 1 : 4);
}

// A metafile (with or without its placeable header) drawn onto a bitmap of the given size: the records that carry
// bitmaps (StretchDIB, DIBStretchBlt, SetDIBitsToDevice) are drawn into their places; nothing when the bytes are
// no metafile, or when its bitmaps together take more than one picture may (the bitmaps are all held until they are
// drawn, and a few bytes of header may declare a large one). HasBitmaps tells whether any record drew.
std::optional<QImage> drawMetafile(std::string_view wmf, int width, int height, bool &hasBitmaps)
{
    const long long limit = PictureByteLimit();
    long long bitmapBytes = 0;
    hasBitmaps = false;
    std::size_t at = 0;
    int left = 0, top = 0, extentX = 0, extentY = 0;
    if (u32At(wmf, 0) == 0x9AC6CDD7u) {
        left = i16At(wmf, 6);
        top = i16At(wmf, 8);
        extentX = i16At(wmf, 10) - left;
        extentY = i16At(wmf, 12) - top;
        at = 22;
    }
    const std::uint16_t type = u16At(wmf, at), headerWords = u16At(wmf, at + 2);
    if (wmf.size() < at + 18 || (type != 1 && type != 2) || headerWords != 9)
        return std::nullopt;
    at += 18;
    QImage canvas(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    struct Place {
        QImage image;
        QRect source;
        int x, y, w, h;
    };
    std::vector<Place> places;
    while (at + 6 <= wmf.size()) {
        const std::uint32_t words = u32At(wmf, at);
        const std::uint16_t function = u16At(wmf, at + 4);
        if (words < 3 || function == 0 || words > (wmf.size() - at) / 2)
            break;
        const std::string_view rec = wmf.substr(at + 6, static_cast<std::size_t>(words) * 2 - 6);
        at += static_cast<std::size_t>(words) * 2;
        if (function == 0x020B) { // SetWindowOrg
            top = i16At(rec, 0);
            left = i16At(rec, 2);
        } else if (function == 0x020C) { // SetWindowExt
            extentY = i16At(rec, 0);
            extentX = i16At(rec, 2);
        } else if (function == 0x0F43 || function == 0x0B41 || function == 0x0D33) {
            // Each names its source and destination rectangles, then the bitmap.
            std::size_t dib = 0;
            int sh = 0, sw = 0, sy = 0, sx = 0, dh = 0, dw = 0, dy = 0, dx = 0;
            if (function == 0x0F43 && rec.size() > 22) {
                sh = i16At(rec, 6), sw = i16At(rec, 8), sy = i16At(rec, 10), sx = i16At(rec, 12);
                dh = i16At(rec, 14), dw = i16At(rec, 16), dy = i16At(rec, 18), dx = i16At(rec, 20);
                dib = 22;
            } else if (function == 0x0B41 && rec.size() > 20) {
                sh = i16At(rec, 4), sw = i16At(rec, 6), sy = i16At(rec, 8), sx = i16At(rec, 10);
                dh = i16At(rec, 12), dw = i16At(rec, 14), dy = i16At(rec, 16), dx = i16At(rec, 18);
                dib = 20;
            } else if (function == 0x0D33 && rec.size() > 18) {
                sy = i16At(rec, 6), sx = i16At(rec, 8), sh = i16At(rec, 10), sw = i16At(rec, 12);
                dy = i16At(rec, 14), dx = i16At(rec, 16);
                dh = sh, dw = sw;
                dib = 18;
            } else {
                continue;
            }
            bitmapBytes += decodedDibBytes(rec.substr(dib));
            if (limit > 0 && bitmapBytes > limit)
                return std::nullopt;
            QImage image = decodeDib(rec.substr(dib));
            if (image.isNull())
                continue;
            if (sw <= 0 || sh <= 0)
                sw = image.width(), sh = image.height(), sx = sy = 0;
            places.push_back({std::move(image), QRect(sx, sy, sw, sh), dx, dy, dw, dh});
        }
    }
    if (extentX == 0 || extentY == 0) {
        // Without a window the places themselves span the picture.
        int right = 1, bottom = 1;
        for (const Place &p : places)
            right = std::max(right, p.x + p.w), bottom = std::max(bottom, p.y + p.h);
        left = top = 0;
        extentX = right;
        extentY = bottom;
    }
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Place &p : places) {
        const double sx = static_cast<double>(canvas.width()) / extentX;
        const double sy = static_cast<double>(canvas.height()) / extentY;
        const QRectF target((p.x - left) * sx, (p.y - top) * sy, p.w * sx, p.h * sy);
        // Device-independent bitmaps count their rows from the bottom; Qt has turned them already.
        const QRect source(p.source.x(), p.image.height() - p.source.y() - p.source.height(), p.source.width(),
                           p.source.height());
        painter.drawImage(target, p.image, source);
        hasBitmaps = true;
    }
    painter.end();
    return canvas;
}

QImage importErrorPicture()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 99, 99);
    QFont font("Arial");
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    painter.drawText(2, 2 + metrics.ascent(), "Import error");
    painter.drawText(2, 25 + metrics.ascent(), "or external");
    painter.drawText(2, 50 + metrics.ascent(), "object.");
    return image;
}

// Documents keep no bitmaps: a GIF of at most 256 colours, else a JPEG.
void storeBitmap(TRtfPicture &out, const QImage &image)
{
    try {
        out.Bytes = EncodeGif(GifFromImage(image, false));
        out.FileName = "p.gif";
    } catch (const std::exception &) {
        out.Bytes = EncodeJpeg(image, 90);
        out.FileName = "p.jpg";
    }
}

// Pairs of hexadecimal digits up to the first other character, line breaks skipped.
std::string hexToBinary(Cursor &c)
{
    std::string out;
    out.reserve(std::min<std::size_t>(c.data.size() - std::min(c.pos, c.data.size()), 1 << 20) / 2);
    int high = -1;
    while (!c.atEnd()) {
        const char ch = c.peek();
        if (ch == '\r' || ch == '\n') {
            c.advance();
            continue;
        }
        if (!isHex(ch))
            break;
        if (high < 0) {
            high = ch;
        } else {
            out += static_cast<char>(HexByte(static_cast<char>(high), ch));
            high = -1;
        }
        c.advance();
    }
    return out;
}

} // namespace

TRtfPicture ReadPicture(Cursor &c, bool convert)
{
    WordList words;
    std::string data;
    bool binary = false;
    // Words and nested groups (properties, identifiers) up to the data.
    for (;;) {
        const std::size_t before = c.pos;
        SkipLineBreaks(c);
        if (c.peek() == '{') {
            SkipOneGroup(c);
        } else if (c.peek() == '\\') {
            const std::size_t wordAt = c.pos;
            const std::size_t count = words.size();
            ReadControlWords(c, words, 1);
            if (words.size() > count && words.back().name == "bin" && words.back().param > 0) {
                const std::size_t n = static_cast<std::size_t>(words.back().param);
                const std::size_t start = c.pos >= n ? std::max(c.pos - n, wordAt + 4) : wordAt + 4;
                data.assign(c.data.substr(std::min(start, c.data.size()), c.pos - std::min(start, c.pos)));
                binary = true;
            } else if (words.size() == count) {
                c.advance(2); // a control symbol
            }
        } else if (c.peek() == ' ') {
            c.advance();
        } else {
            break;
        }
        if (c.pos == before || c.atEnd())
            break;
    }
    if (!binary && isHex(c.peek()))
        data = hexToBinary(c);
    SkipGroup(c, 1);

    const auto param = [&](std::string_view name) {
        const int v = ParamOf(name, words);
        return v == Absent || v == NoNumber ? 0 : v;
    };
    int w = param("picw"), h = param("pich");
    if (w < 1)
        w = 1000;
    if (h < 1)
        h = 1000;
    int gw = param("picwgoal"), gh = param("pichgoal");
    if (gw < 1)
        gw = w;
    if (gh < 1)
        gh = h;
    const bool picbmp = Has("picbmp", words);
    const bool png = Has("pngblip", words), jpeg = Has("jpegblip", words);
    const bool dib = Has("dibitmap", words) || Has("wbitmap", words);
    const bool metafile = Has("wmetafile", words);
    TRtfPicture out;
    // Blips and bitmaps give their sizes in pixels; metafiles in twips (picw/pich in hundredths of a millimetre
    // only for a metafile without goal).
    out.ShownWidth = std::clamp(TwipsToPixels(gw), 1, kMaxSide);
    out.ShownHeight = std::clamp(TwipsToPixels(gh), 1, kMaxSide);
    if (convert || picbmp) {
        w = std::min(w, gw);
        h = std::min(h, gh);
    }
    out.Width = std::clamp(TwipsToPixels(w), 1, kMaxSide);
    out.Height = std::clamp(TwipsToPixels(h), 1, kMaxSide);

    QImage image;
    if (png || jpeg || dib) {
        if (dib)
            image = decodeDib(data);
        else
            image.loadFromData(reinterpret_cast<const uchar *>(data.data()), static_cast<int>(data.size()),
                               png ? "PNG" : "JPG");
        if (!image.isNull()) {
            out.Width = std::min(image.width(), kMaxSide);
            out.Height = std::min(image.height(), kMaxSide);
            if (image.width() > kMaxSide || image.height() > kMaxSide)
                image = image.scaled(out.Width, out.Height);
            if (gw == param("picw") || param("picwgoal") < 1)
                out.ShownWidth = out.Width;
            if (gh == param("pich") || param("pichgoal") < 1)
                out.ShownHeight = out.Height;
        }
    } else if (metafile && !data.empty()) {
        // The size for drawing, then the header that makes the data a placeable metafile.
        bool hasBitmaps = false;
        std::string placeable;
        if (u32At(data, 0) != 0x9AC6CDD7u) {
            put32(placeable, 0x9AC6CDD7u);
            put16(placeable, 0);
            for (int v : {0, 0, out.Width, out.Height})
                put16(placeable, v);
            put16(placeable, 96);
            put32(placeable, 0);
            std::uint16_t sum = 0;
            for (std::size_t k = 0; k < 20; k += 2)
                sum ^= u16At(placeable, k);
            put16(placeable, sum);
        }
        const std::string whole = placeable + data;
        if (const auto drawn = drawMetafile(whole, out.Width, out.Height, hasBitmaps)) {
            if (convert || picbmp || hasBitmaps) {
                image = *drawn;
            } else {
                out.Bytes = whole;
                out.FileName = "p.wmf";
                return out;
            }
        }
    }
    if (image.isNull()) {
        image = importErrorPicture();
        out.Width = out.Height = out.ShownWidth = out.ShownHeight = 100;
    }
    storeBitmap(out, image);
    return out;
}
