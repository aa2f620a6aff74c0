// Pictures in RTF: a picture becomes a Windows metafile of one stretched device-independent bitmap, written in
// hexadecimal; help topics refer to bitmap files saved beside the topic file instead.
#include "uVekexp.h"
#include "uVekrtf.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "platform/CodePages.h"
#include "platform/Win1252.h"
#include "write/ObjectEditor.h"

#include <QPainter>

#include <algorithm>

namespace {

void putU16(std::string &out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void putU32(std::string &out, std::uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// A bitmap of 24 bits per pixel, rows bottom up and padded to four bytes, behind its information header.
std::string dibOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    std::string out;
    out.reserve(40 + row * static_cast<std::size_t>(h));
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(w));
    putU32(out, static_cast<std::uint32_t>(h));
    putU16(out, 1);
    putU16(out, 24);
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>(row * static_cast<std::size_t>(h)));
    putU32(out, 3780); // 96 pixels per inch
    putU32(out, 3780);
    putU32(out, 0);
    putU32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar *line = rgb.constScanLine(y);
        std::size_t written = 0;
        for (int x = 0; x < w; ++x, written += 3) {
            out += static_cast<char>(line[x * 3 + 2]);
            out += static_cast<char>(line[x * 3 + 1]);
            out += static_cast<char>(line[x * 3]);
        }
        out.append(row - written, '\0');
    }
    return out;
}

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;

std::uint32_t u32At(const std::string &s, std::size_t at)
{
    if (at + 4 > s.size())
        return 0;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::string num(long long v)
{
    return std::to_string(v);
}

// The size the object is shown at; a size never set falls back on the picture's own.
QSize shownSize(const TVekoggetto &object, const TVekpicture &picture)
{
    int w = 10, h = 10;
    if (object.Kind == immagineNew) {
        w = vek::PlacedPicture(object).Width();
        h = vek::PlacedPicture(object).Height();
    } else if (object.Kind == immagine) {
        w = vek::Picture(object).Width();
        h = vek::Picture(object).Height();
    }
    if (w <= 0 || h <= 0) {
        w = picture.Width() > 0 ? picture.Width() : 10;
        h = picture.Height() > 0 ? picture.Height() : 10;
    }
    return {w, h};
}

std::string withExtension(const std::string &name, const std::string &extension)
{
    const std::size_t dot = name.find_last_of('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// The bitmap file a picture's stored name gives (the file system's spelling, UTF-8), and whether the stored base
// name needed no change but its extension.
std::pair<std::string, bool> bitmapName(const std::string &stored, int codePage)
{
    const std::string name = htmlout::SiteFileName(stored, codePage, htmlout::NameSpelling::FileSystem);
    const std::size_t sep = stored.find_last_of("/\\");
    return {withExtension(name, ".bmp"), name == (sep == std::string::npos ? stored : stored.substr(sep + 1))};
}

// A character by its Unicode number and the byte readers that take no "\u" read instead ("_" when the code page
// has none), as an escape: some readers skip a plain character more after the number.
void appendRtfUnicode(std::string &out, char32_t unit, int byte)
{
    static const char digits[] = "0123456789abcdef";
    const int shown = byte < 0 ? '_' : byte;
    // RTF numbers are signed 16-bit: characters above 32767 are written negative.
    out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "\\'";
    out += digits[shown >> 4];
    out += digits[shown & 15];
}

// A file name (UTF-8) as the text of an RTF file in CodePage, so a reader finds the file under its name: a letter
// beyond ASCII as page text writes it, its Unicode number first outside Windows-1252; a letter the code page lacks
// by its number, "_" standing in for readers that take no "\u".
std::string rtfFileName(std::string_view name, int codePage)
{
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        char32_t ch = 0;
        const std::size_t n = plat::decodeUtf8(name, at, ch);
        if (n == 0 || ch < 0x80) {
            out += RtfEscape(name.substr(at, 1));
            at += 1;
            continue;
        }
        at += n;
        const int byte = plat::unicodeToCodePage(ch, codePage);
        if (byte >= 0 && codePage == plat::kWesternCodePage) {
            out += RtfEscape(std::string(1, static_cast<char>(byte)));
        } else if (ch > 0xFFFF) {
            appendRtfUnicode(out, 0xD800 + ((ch - 0x10000) >> 10), -1);
            appendRtfUnicode(out, 0xDC00 + ((ch - 0x10000) & 0x3FF), -1);
        } else {
            appendRtfUnicode(out, ch, byte);
        }
    }
    return out;
}

} // namespace

void HexDump(std::string_view source, std::string &dest, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    count = std::min(count, source.size());
    dest.reserve(dest.size() + count * 2 + count / 16);
    for (std::size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(source[i]);
        dest += digits[b >> 4];
        dest += digits[b & 15];
        if (i % 32 == 31)
            dest += "\r\n";
    }
}

std::string StretchDibMetafile(const QImage &image, int destWidth, int destHeight)
{
    // Coordinates of a metafile are 16-bit: a larger picture is scaled down to fit.
    QImage source = image;
    if (source.width() > 32767 || source.height() > 32767)
        source = source.scaled(std::min(source.width(), 32767), std::min(source.height(), 32767), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    destWidth = std::clamp(destWidth, 1, 32767);
    destHeight = std::clamp(destHeight, 1, 32767);
    const std::string dib = dibOf(source);

    std::string records;
    // The window is the drawing's extent, so that a reader scales it to the size the document asks for.
    putU32(records, 5);
    putU16(records, 0x020B); // window origin
    putU16(records, 0);
    putU16(records, 0);
    putU32(records, 5);
    putU16(records, 0x020C); // window extent
    putU16(records, static_cast<unsigned>(destHeight));
    putU16(records, static_cast<unsigned>(destWidth));
    const std::uint32_t stretchWords = static_cast<std::uint32_t>((28 + dib.size()) / 2);
    putU32(records, stretchWords);
    putU16(records, 0x0F43);     // stretched device-independent bitmap
    putU32(records, 0x00CC0020); // copy the source
    putU16(records, 0);          // colours are RGB values
    putU16(records, static_cast<unsigned>(source.height()));
    putU16(records, static_cast<unsigned>(source.width()));
    putU16(records, 0);
    putU16(records, 0);
    putU16(records, static_cast<unsigned>(destHeight));
    putU16(records, static_cast<unsigned>(destWidth));
    putU16(records, 0);
    putU16(records, 0);
    records += dib;

    // The end record (three words) is not part of these bytes: the RTF writer closes every metafile with one.
    std::string out;
    putU16(out, 1);      // in memory
    putU16(out, 9);      // header words
    putU16(out, 0x0300); // version
    putU32(out, static_cast<std::uint32_t>((18 + records.size()) / 2 + 3));
    putU16(out, 0); // objects
    putU32(out, std::max<std::uint32_t>(stretchWords, 5));
    putU16(out, 0);
    return out + records;
}

std::string TVektortf::WritePicture(TVekoggetto &object, std::set<const TVekoggetto *> &pictureList)
{
    if (object.Kind != immagine && object.Kind != immagineNew)
        return {};
    const std::shared_ptr<TVekpicture> picture = ObjectPicture(object);
    if (!picture || picture->Empty())
        return {};
    if (WinHelpMode && !EmbedPictures)
        return bitmapReference(object, pictureList);

    const QSize shown = shownSize(object, *picture);
    const int tw = PixelsToTwips(shown.width()), th = PixelsToTwips(shown.height());
    const std::string sizes =
        "\\picw" + num(tw * 120 / 68) + "\\pich" + num(th * 120 / 68) + "\\picwgoal" + num(tw) + "\\pichgoal" + num(th);
    std::string bytes;
    const bool metafile = picture->Kind() == TGraphicKind::Metafile;
    if (metafile) {
        bytes = picture->Bytes().toStdString();
        // An enhanced metafile is no Windows metafile: it goes out as what it is.
        if (u32At(bytes, 0) == 1 && u32At(bytes, 40) == 0x464D4520) {
            std::string out = "{{\\pict\\emfblip" + sizes + "\r\n";
            HexDump(bytes, out, bytes.size());
            return out + "}}";
        }
        if (u32At(bytes, 0) == PlaceableKey)
            bytes.erase(0, std::min<std::size_t>(22, bytes.size()));
    } else {
        // Drawn on white at ten times the shown size, so that the metafile's coordinates keep the detail.
        const int factor = std::max(1, std::min(10, 32767 / std::max(shown.width(), shown.height())));
        QImage flat(picture->Width(), picture->Height(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            QPainter painter(&flat);
            PaintPicture(painter, *picture, flat.rect());
        }
        bytes = StretchDibMetafile(flat, shown.width() * factor + factor - 1, shown.height() * factor + factor - 1);
    }
    std::string out = "{{\\pict\\wmetafile8" + sizes + (metafile ? "" : " \\picbmp") + "\r\n";
    const std::size_t size = bytes.size(), n = size / 4;
    HexDump(bytes, out, size);
    // The end of the metafile: a record of three words, padded to whole groups of four bytes.
    out += "03000000" + std::string(2 * (4 * (n + 1) - size), '0');
    return out + "}}";
}

std::string TVektortf::bitmapReference(TVekoggetto &object, std::set<const TVekoggetto *> &pictureList)
{
    TVekoggetto *shows = object.Kind == immagineNew ? object.ImageObject() : &object;
    const TVekoggetto *key = shows ? shows : &object;
    if (bitmapNames_.Empty())
        nameBitmaps();
    const int codePage = CodePageOf(LinkedVekset);
    const std::string *named = bitmapNames_.Find(key);
    // A picture of no name of its own (one shown from a file outside the book) claims one at its first reference.
    const std::string &name =
        named ? *named : bitmapNames_.Add(key, bitmapName(ObjectPicture(object)->ImageNameL(), codePage).first);
    if (pictureList.insert(key).second) {
        std::string folder = ExportPath;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        TVekoggettoEditor(object).SaveAsBitmap(folder + "/" + name);
    }
    return "\\{bmc " + rtfFileName(name, codePage) + "\\}";
}

void TVektortf::nameBitmaps()
{
    // Every picture of the book claims its name, those of pages not exported too: a name never depends on which
    // pages an export takes. None takes the name of the topic file or of a file the export writes beside it.
    std::vector<std::string> beside;
    for (const std::string &path : {LocalExportFileName(), HelpFile(".HPJ"), HelpFile(".CNT"), HelpFile(".hlp")})
        beside.push_back(path.substr(path.find_last_of('/') + 1));
    std::vector<htmlout::KeptFileNames::Claim> claims;
    if (LinkedVekset) {
        const int count = LinkedVekset->Objects().SlotCount(immagine);
        for (int n = 0; n < count; ++n) {
            TVekoggetto *picture = LinkedVekset->Objects().GetObject(immagine, n);
            if (!picture || picture->IsFree() || picture->FileName().empty())
                continue;
            const auto [name, exact] = bitmapName(picture->FileName(), CodePageOf(LinkedVekset));
            claims.push_back({picture, name, exact});
        }
    }
    bitmapNames_.Assign(claims, beside);
}
