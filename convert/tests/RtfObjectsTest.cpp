// Objects the RTF reader makes from the body: tables (columns from the first row, one set of cell backgrounds per
// row, ragged rows filled, tables broken by a paragraph), pictures (PNG and JPEG blips, bitmaps, metafiles that
// hold bitmaps, undecodable data) and annotations.
#include "convert/uVektortfRead.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/GifImage.h"
#include "testing/ImageReaderLimit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// The result of one read: the tagged text and the objects its tags name. The pointers are looked
// up in the document given to readInto, not copied, so use them only while that document lives.
struct Read {
    std::string text;
    std::vector<TVekoggetto *> objects; // the objects the text names, in order
};

// Wraps the body in a minimal RTF file. The colour table starts with an empty entry, so colour 0
// is the default, 1 is red and 2 is blue; the table cases below count on these numbers.
Read readInto(TVekset &doc, const std::string &body)
{
    Read r;
    EXPECT_TRUE(RtfToTaggedText("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}" + body + "}",
                                r.text, nullptr, nullptr, &doc));
    static const std::regex tag("<\\$([0-9a-f]{8})>");
    // The pattern takes exactly eight lowercase hexadecimal digits, so a tag such as <$FF000000>,
    // which pasted objects carry, would not be found here.
    for (auto it = std::sregex_iterator(r.text.begin(), r.text.end(), tag); it != std::sregex_iterator(); ++it) {
        // The captured digits are read in base 16: <$0000001f> asks the document for object 31.
        TVekoggetto *o = doc.Objects().ObjectById(static_cast<ObjectId>(std::stoul((*it)[1].str(), nullptr, 16)));
        EXPECT_NE(o, nullptr) << it->str();
        // An object that was not found is reported above and still stored as null, so the size of
        // the list counts tags and each position matches the tag's place in the text.
        r.objects.push_back(o);
    }
    return r;
}

// Decodes a table's primary bytes as 32-bit little-endian numbers, one background per cell, row
// after row. FF 00 00 00 gives 0x0000FF and FF FF FF FF gives -1.
std::vector<std::int32_t> cellCodes(TVekoggetto &table)
{
    const std::string bytes = table.PrimaryBytes();
    std::vector<std::int32_t> out;
    // The bound leaves out an incomplete group at the end. Each byte passes through unsigned char
    // so that values from 0x80 up do not spread their sign over the other bytes, and the top byte
    // is shifted as unsigned because it can reach the sign bit.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        out.push_back(static_cast<std::int32_t>(
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
            (static_cast<unsigned char>(bytes[i + 2]) << 16) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24)));
    return out;
}

// Counts occurrences that do not overlap, since each search resumes behind the last hit. The
// searched string must not be empty: the position would then never advance.
std::size_t count(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The start of a row of two cells whose right edges lie at 1440 and 2880 twips, so each is an inch
// wide. It is a std::string so that literals can be appended with a plus sign.
const std::string kRow2 = "\\trowd\\cellx1440\\cellx2880 ";

TEST(RtfTables, ShapeAndCellTexts)
{
    struct Case {
        const char *what;
        std::string body;
        int rows, columns;
        std::vector<std::int32_t> codes;
        std::vector<std::string> inOrder; // texts that follow one another
    };
    // Backgrounds are stored with red in the low byte and blue in the third, and a cell without a
    // background is expected as -1.
    const std::int32_t red = 0x0000FF, blue = 0xFF0000;
    // In the case of the row defined twice, the second definition has to replace the first:
    // appending both would give six codes instead of four. A colour word belongs to the next
    // \cellx, so in the last row the first cell has no colour and the second is red, which gives
    // -1, red.
    const Case cases[] = {
        {"two by two, then a paragraph after",
         kRow2 + "\\intbl a\\cell b\\cell\\row " + kRow2 + "\\intbl c\\cell d\\cell\\row\\pard after\\par",
         2,
         2,
         {-1, -1, -1, -1},
         {"$", "a<T>", "b<T>", "c<T>", "d<T>", "after"}},
        {"a ragged second row gets an empty cell",
         kRow2 + "\\intbl a\\cell b\\cell\\row \\trowd\\cellx2880 \\intbl c\\cell\\row\\pard after\\par",
         2,
         2,
         {-1, -1, -1, -1},
         {"a<T>", "b<T>", "c<T>", "<T>", "after"}},
        {"a row defined again before its end keeps one set of backgrounds",
         "\\trowd\\clcfpat1\\cellx1440\\clcbpat2\\cellx2880 \\intbl a\\cell b\\cell"
         "\\trowd\\clcfpat1\\cellx1440\\clcbpat2\\cellx2880 \\row "
         "\\trowd\\cellx1440\\clcfpat1\\cellx2880 \\intbl c\\cell d\\cell\\row\\pard\\par",
         2,
         2,
         {red, blue, -1, red},
         {"a<T>", "b<T>", "c<T>", "d<T>"}},
        {"cells beyond the first row's columns join the last cell",
         kRow2 + "\\intbl a\\cell b\\cell\\row \\trowd\\cellx1000\\cellx2000\\cellx3000 \\intbl c\\cell d\\cell "
                 "e\\cell\\row\\pard\\par",
         2,
         2,
         {-1, -1, -1, -1},
         {"a<T>", "b<T>", "c<T>", "d<T>", "e"}},
        {"a nested table's cells become paragraphs of the outer cell",
         kRow2 + "\\intbl x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\cellx900\\nestrow}"
                 "{\\nonesttables\\par}\\cell z\\cell\\row\\pard\\par",
         1,
         2,
         {-1, -1},
         {"x<Z S", ">y", "<T>", "z<T>"}},
        {"a row left open at the end is closed", kRow2 + "\\intbl a\\cell", 1, 2, {-1, -1}, {"a<T>", "<T>"}},
    };
    for (const Case &k : cases) {
        // Each case gets its own document, so objects of an earlier case cannot be found or
        // counted in a later one.
        TVekset doc;
        const Read r = readInto(doc, k.body);
        // This has to stop the test, because the next line takes the first object without a
        // further check.
        ASSERT_EQ(r.objects.size(), 1u) << k.what << "\n" << r.text;
        TVekoggetto &t = *r.objects[0];
        ASSERT_EQ(t.Kind, tabellaHtml) << k.what;
        EXPECT_EQ(vek::Table(t).RowCount(), k.rows) << k.what;
        EXPECT_EQ(vek::Table(t).ColCount(), k.columns) << k.what;
        EXPECT_EQ(cellCodes(t), k.codes) << k.what;
        // Every cell ends with one <T>, the filled-in ones too. The ragged case has three cells in
        // its source and still needs 2 x 2 = 4 marks.
        EXPECT_EQ(count(r.text, "<T>"), static_cast<std::size_t>(k.rows * k.columns)) << k.what << "\n" << r.text;
        // The search position only moves forward, so the pieces must follow one another. In the
        // ragged case the <T> after "c<T>" must therefore be a second mark, the one of the added
        // empty cell.
        std::size_t at = 0;
        for (const std::string &piece : k.inOrder) {
            const std::size_t found = r.text.find(piece, at);
            ASSERT_NE(found, std::string::npos) << k.what << ": " << piece << "\n" << r.text;
            at = found + piece.size();
        }
    }
}

// A column is as wide as the distance between its right edge and the one before: 1440 - 0 twips
// are 96 pixels, and 4320 - 1440 = 2880 twips are 192. The second table has no \trowd of its own,
// so it also shows that the last row definition survives \pard and a paragraph outside the table.
TEST(RtfTables, ColumnWidthsAndTablesBrokenByAParagraph)
{
    TVekset doc;
    // 1440 twips are an inch: 96 pixels.
    const Read r = readInto(doc, "\\trowd\\cellx1440\\cellx4320 \\intbl a\\cell b\\cell\\row\\pard between\\par"
                                 "\\intbl c\\cell d\\cell\\row\\pard\\par");
    ASSERT_EQ(r.objects.size(), 2u) << r.text;
    for (TVekoggetto *t : r.objects) {
        EXPECT_EQ(vek::Table(*t).ColCount(), 2);
        EXPECT_EQ(vek::Table(*t).ColumnKind(0), 1) << "pixel columns";
        EXPECT_EQ(vek::Table(*t).ColumnValue(0), 96);
        EXPECT_EQ(vek::Table(*t).ColumnValue(1), 192);
        EXPECT_EQ(vek::Table(*t).RowCount(), 1);
    }
    // The paragraph must lie between the two tables in the text, not be moved before or after
    // both.
    EXPECT_LT(r.text.find("b<T>"), r.text.find("between"));
    EXPECT_LT(r.text.find("between"), r.text.find("c<T>"));
}

// A table takes at most 255 rows here, and the rest go on in a second one: 300 rows become 255 and
// 45.
TEST(RtfTables, ManyRowsContinueInANewTable)
{
    TVekset doc;
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += kRow2 + "\\intbl r" + std::to_string(i) + "\\cell x\\cell\\row ";
    const Read r = readInto(doc, body + "\\pard\\par");
    ASSERT_EQ(r.objects.size(), 2u);
    EXPECT_EQ(vek::Table(*r.objects[0]).RowCount(), 255);
    EXPECT_EQ(vek::Table(*r.objects[1]).RowCount(), 45);
    // 300 rows of two cells make 600 marks, so the split neither loses a cell nor adds one.
    EXPECT_EQ(count(r.text, "<T>"), 600u);
}

// The transfer stream is a binary head followed by the tagged text. Its objects travel inside the
// stream, so the document passed in must end up with no new table.
TEST(RtfTables, ClipboardTablesTravelInTheTransferStream)
{
    TVekset doc;
    const std::string stream =
        RtfToTransferStream("{\\rtf1 " + kRow2 + "\\intbl a\\cell b\\cell\\row\\pard x\\par}", &doc);
    EXPECT_EQ(doc.Objects().SlotCount(tabellaHtml), 0) << "pasted objects are not registered";
    // Skips the binary head by looking for the first paragraph tag.
    const std::string text = stream.substr(stream.find("<Z S"));
    // The 18 characters are the paragraph tag, 7 long, and the object tag, 11 long. The object
    // comes straight after the paragraph opens.
    EXPECT_EQ(text.substr(0, 18), "<Z S0 ><$FF000000>") << text;
    // The head's numbers are little-endian. The expected strings are built with a length of 4,
    // because a plain literal would end at its first zero byte.
    EXPECT_EQ(stream.substr(12, 4), std::string("\1\0\0\0", 4)) << "one embedded object";
    EXPECT_EQ(stream.substr(16, 4), std::string("\x08\0\0\0", 4)) << "a table";
}

// Picture data as RTF hexadecimal.
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The byte is made unsigned before it is split: a negative char would give an index
        // outside the digits.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        // Breaks the line after 32 bytes, or 64 digits (i = 31, 63 and so on), so the reader also
        // has to skip line breaks inside the data.
        if (i % 32 == 31)
            out += "\r\n";
    }
    return out;
}

// A picture 6 wide and 4 high, with columns 0 to 2 red and 3 to 5 blue. The picture test samples
// the corners (0, 0) and (5, 3), one in each half.
QImage twoColours()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 6; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// Encodes in memory with Qt's image writers. The buffer writes straight into the byte array, so
// the array is complete once save returns.
std::string encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Appends the low 16 bits of a number, low byte first: 0x0F43 becomes 43 0F. Higher bits are
// dropped.
void put16(std::string &out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &out, std::uint32_t v)
{
    // The low word goes first, so 0x00CC0020 becomes 20 00 CC 00.
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>(v >> 16));
}

// The bitmap's DIB: the BMP file without its 14-byte file header.
std::string dib(const QImage &image)
{
    // With three bytes a pixel the bitmap needs no colour table, and the pixels follow the
    // information header directly.
    return encode(image.convertToFormat(QImage::Format_RGB888), "BMP").substr(14);
}

// A metafile of a StretchDIB record for each bitmap, drawing it over the whole window.
std::string metafile(const std::vector<QImage> &images)
{
    std::string records;
    for (const QImage *image = images.data(); image != images.data() + images.size(); ++image) {
        const std::string bits = dib(*image);
        std::string rec;
        put32(rec, 0x00CC0020); // copy
        put16(rec, 0);          // colours in the bitmap
        // The record holds its parameters in reverse order: source height, width, y and x, then
        // the same four for the destination. For the 6 by 4 picture this writes 4, 6, 0, 0, 4, 6,
        // 0, 0.
        for (int v : {image->height(), image->width(), 0, 0, image->height(), image->width(), 0, 0})
            put16(rec, v);
        rec += bits;
        // Metafile records are measured in 16-bit words, so an odd byte count is padded.
        if (rec.size() % 2)
            rec += '\0';
        // The size counts the record's own head, three words for the size and the function number.
        // For the 6 by 4 picture the DIB has 40 + 4 x 20 = 120 bytes and the parameters 22, so the
        // size is 3 + 142 / 2 = 74.
        put32(records, static_cast<std::uint32_t>(3 + rec.size() / 2));
        put16(records, 0x0F43);
        records += rec;
    }
    put32(records, 3);
    put16(records, 0); // end of file
    std::string out;
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x300);
    // The header is 18 bytes long and counts itself and the end record in its size, in words.
    // Without bitmaps that is (18 + 6) / 2 = 12. The records are therefore built first and the
    // header afterwards.
    put32(out, static_cast<std::uint32_t>((18 + records.size()) / 2));
    put16(out, 0);
    put32(out, 0);
    put16(out, 0);
    return out + records;
}

// A metafile of one StretchDIB record drawing the bitmap over the whole window, or of no record at all.
std::string metafile(const QImage *image)
{
    return metafile(image ? std::vector<QImage>{*image} : std::vector<QImage>{});
}

TEST(RtfPictures, DataBecomesAPictureOfTheDocument)
{
    const QImage image = twoColours();
    struct Case {
        const char *what;
        std::string group;
        const char *fileName;
        int width, height;
        bool colours; // the stored picture shows the bitmap's two halves
    };
    const std::string png = encode(image, "PNG");
    // A pixel is 15 twips, so goals of 90 and 60 twips mean 6 by 4 pixels. Data that cannot be
    // decoded, or is absent, still yields a picture, of 100 by 100 pixels. The JPEG case does not
    // compare colours, because that format does not keep them exactly.
    const Case cases[] = {
        {"a PNG blip", "{\\pict\\pngblip\\picw6\\pich4\\picwgoal90\\pichgoal60 " + hex(png) + "}", "p.gif", 6, 4, true},
        {"a JPEG blip", "{\\pict{\\*\\blipuid 0011}\\jpegblip\\picw6\\pich4 " + hex(encode(image, "JPG")) + "}",
         "p.gif", 6, 4, false},
        {"a PNG blip as binary data", "{\\pict\\pngblip\\bin" + std::to_string(png.size()) + " " + png + "}", "p.gif",
         6, 4, true},
        {"a device-independent bitmap", "{\\pict\\dibitmap0\\picw6\\pich4 " + hex(dib(image)) + "}", "p.gif", 6, 4,
         true},
        {"a metafile holding a bitmap",
         "{\\pict\\wmetafile8\\picw90\\pich60\\picwgoal90\\pichgoal60 " + hex(metafile(&image)) + "}", "p.gif", 6, 4,
         true},
        {"a metafile without bitmaps is kept",
         "{\\pict\\wmetafile8\\picwgoal90\\pichgoal60 " + hex(metafile(nullptr)) + "}", "p.wmf", 67, 67, false},
        {"a metafile read as bitmap",
         "{\\pict\\wmetafile8\\picbmp\\picwgoal90\\pichgoal60 " + hex(metafile(nullptr)) + "}", "p.gif", 6, 4, false},
        {"bad hexadecimal data", "{\\pict\\pngblip\\picw6\\pich4 zz0102}", "p.gif", 100, 100, false},
        {"no data", "{\\pict\\pngblip}", "p.gif", 100, 100, false},
    };
    for (const Case &k : cases) {
        TVekset doc;
        const Read r = readInto(doc, "a" + k.group + "b\\par");
        ASSERT_EQ(r.objects.size(), 1u) << k.what << "\n" << r.text;
        TVekoggetto &placed = *r.objects[0];
        ASSERT_EQ(placed.Kind, immagineNew) << k.what;
        // The tag names only the picture's place on the page. The place refers by number to the
        // stored picture, which holds the file name and the bytes.
        TVekoggetto *picture = doc.Objects().GetObject(immagine, vek::PlacedPicture(placed).Picture());
        ASSERT_NE(picture, nullptr) << k.what;
        EXPECT_EQ(picture->FileName(), k.fileName) << k.what;
        EXPECT_EQ(vek::PlacedPicture(placed).Width(), k.width) << k.what;
        EXPECT_EQ(vek::PlacedPicture(placed).Height(), k.height) << k.what;
        EXPECT_EQ(vek::Picture(*picture).Width(), k.width) << k.what;
        // The place must stand exactly where the group stood, between the a and the b, in the same
        // paragraph.
        EXPECT_NE(r.text.find(">a<Y ><$"), std::string::npos) << k.what << "\n" << r.text;
        EXPECT_TRUE(r.text.ends_with(">b")) << k.what << "\n" << r.text;
        const std::string bytes = picture->PrimaryBytes();
        if (std::string(k.fileName) == "p.wmf") {
            EXPECT_EQ(bytes.substr(0, 4), "\xD7\xCD\xC6\x9A") << "a placeable header is put before the data";
            // A kept metafile is no GIF, so the pixel checks below do not apply to it.
            continue;
        }
        const TGifImage gif = ReadGif(bytes, k.what);
        EXPECT_EQ(gif.Width, k.width) << k.what;
        if (k.colours) {
            const TGifFrame &f = gif.Frames.at(0);
            const auto &colours = f.Colors(gif.GlobalColors);
            // The mask drops the top byte of the colour. Red is the high byte of the remaining
            // three here, the other way round from the table backgrounds above.
            EXPECT_EQ(colours.at(f.Pixel(0, 0)) & 0xFFFFFF, 0xFF0000u) << k.what;
            EXPECT_EQ(colours.at(f.Pixel(5, 3)) & 0xFFFFFF, 0x0000FFu) << k.what;
        }
    }
}

// A metafile holds every bitmap it draws until it draws them, so its bitmaps together are held to the bound a single
// picture has; past it the picture is an import error. The bound is lowered to 1 MB so the bitmaps stay small.
TEST(RtfPictures, AMetafileWhoseBitmapsTogetherPassThePictureBoundIsAnImportError)
{
    const testing_support::ImageReaderLimit oneMegabyte(1);
    QImage bitmap(300, 300, QImage::Format_RGB32); // 360,000 bytes decoded
    bitmap.fill(Qt::red);
    // Two bitmaps take 720,000 bytes and stay under the megabyte; three take 1,080,000 and pass
    // it, although each one alone would fit.
    for (const int count : {2, 3}) {
        SCOPED_TRACE(std::to_string(count) + " bitmaps");
        TVekset doc;
        const std::string group = "{\\pict\\wmetafile8\\picw4500\\pich4500\\picwgoal4500\\pichgoal4500 " +
                                  hex(metafile(std::vector<QImage>(static_cast<std::size_t>(count), bitmap))) + "}";
        const Read r = readInto(doc, group + "\\par");
        ASSERT_EQ(r.objects.size(), 1u) << r.text;
        // The goal of 4500 twips is 300 pixels, so the width alone tells the drawn picture from
        // the error picture of 100.
        const int width = vek::PlacedPicture(*r.objects[0]).Width();
        if (count == 2)
            EXPECT_EQ(width, 300) << "drawn";
        else
            EXPECT_EQ(width, 100) << "the import error picture";
    }
}

// Two equal pictures in one text are stored once and placed twice. Pasting the same picture
// afterwards must leave the document's number of places at 2.
TEST(RtfPictures, AnEqualPictureIsSharedAndClipboardPicturesAreEmbedded)
{
    TVekset doc;
    const std::string group = "{\\pict\\pngblip " + hex(encode(twoColours(), "PNG")) + "}";
    const Read r = readInto(doc, group + "x" + group);
    ASSERT_EQ(r.objects.size(), 2u);
    EXPECT_EQ(vek::PlacedPicture(*r.objects[0]).Picture(), vek::PlacedPicture(*r.objects[1]).Picture());
    EXPECT_EQ(doc.Objects().SlotCount(immagine), 1);

    const std::string stream = RtfToTransferStream("{\\rtf1 " + group + "}", &doc);
    EXPECT_NE(stream.find("><$FF000000>"), std::string::npos);
    EXPECT_EQ(doc.Objects().SlotCount(immagineNew), 2) << "the pasted picture's place is not registered";
}

TEST(RtfAnnotations, AuthorAndTextBecomeAnAnnotation)
{
    TVekset doc;
    // The hidden run holds the initials, the author and the note with its own formatting. Only
    // author and note text reach the annotation; the initials M do not.
    const Read r = readInto(doc, "Text\\v{\\*\\atnid M}{\\*\\atnauthor Mario}\\chatn {\\*\\annotation \\pard\\plain"
                                 "\\fs20{\\chatn } A note <1>}\\v0 more\\par");
    ASSERT_EQ(r.objects.size(), 1u) << r.text;
    TVekoggetto &note = *r.objects[0];
    EXPECT_EQ(note.Kind, shortObj);
    EXPECT_EQ(vek::Element(note).Subtype(), vek::ElementType::TextElement);
    // The author is the first line. The blank before the note is dropped, and the angle brackets
    // are escaped so that they cannot be read as tags.
    EXPECT_EQ(note.PrimaryBytes(), "Mario\r\nA note &lt;1&gt;");
    // Nothing of the annotation may stay in the running text, while the words after \v0 must.
    EXPECT_EQ(r.text.find("Mario"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("note"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("more"), std::string::npos);
}

} // namespace

namespace {

// The fuzz seeds (ragged and nested tables, broken pictures, notes in headers, open hotspots) read with a
// document and as a help topic file: every one ends, and its text holds no zero byte.
TEST(RtfObjects, FuzzSeedsReadWithADocument)
{
    // The build supplies the folder of seeds as a macro, and each file in it is read in three ways
    // with one document.
    for (const auto &entry : std::filesystem::directory_iterator(PM_RTF_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration; the empty
        // braces stand for the end of the stream.
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        TVekset doc;
        std::string text;
        ASSERT_TRUE(RtfToTaggedText(bytes, text, nullptr, nullptr, &doc)) << entry.path();
        EXPECT_TRUE(text.starts_with("<Z S")) << entry.path();
        EXPECT_EQ(text.find('\0'), std::string::npos) << entry.path();
        TRtfReadOptions help;
        help.WinHelp = true;
        TRtfImp topics(nullptr, &doc, false, help);
        ASSERT_TRUE(RtfToTaggedText(bytes, text, nullptr, nullptr, &doc, &topics)) << entry.path();
        EXPECT_EQ(text.find('\0'), std::string::npos) << entry.path();
        // The expected ending is built with a length of 1. A plain "\0" literal would be an empty
        // string, and every text ends with that.
        EXPECT_TRUE(RtfToTransferStream(bytes, &doc).ends_with(std::string("\0", 1))) << entry.path();
    }
}

} // namespace
