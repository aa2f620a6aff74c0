// Pictures in the RTF writer: the hexadecimal dump, the metafile of one stretched bitmap (read back record by
// record to the pixels), the sizes it asks for, metafiles kept as they are, the bitmap references of help topics
// with the names they are saved under, and golden files of a page with a picture.
#include "HtmlTestSupport.h"
#include "RtfTestSupport.h"

#include "convert/uVekrtf.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/PictureFixtures.h"
#include "testing/DocumentBuilder.h"
#include "write/VeksetEditor.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <regex>

using namespace testing_support;
using namespace htmltest;

namespace {

// Eight lowercase digits with leading zeros, the form of the number in an object tag: 31 gives
// 0000001f.
std::string hex(std::uint32_t v)
{
    char s[16];
    std::snprintf(s, sizeof s, "%08x", v);
    return s;
}

// The bytes of the first picture group's hexadecimal data.
std::string pictureBytes(const std::string &rtf, std::string *words = nullptr)
{
    const std::size_t open = rtf.find("{\\pict");
    // Without a picture the result is empty and words keeps what it held before.
    if (open == std::string::npos)
        return {};
    // The control words run up to the first line break and the data starts there. The group must
    // hold no inner group, since the first closing brace is taken as its end.
    const std::size_t data = rtf.find("\r\n", open);
    const std::size_t close = rtf.find('}', data);
    if (words)
        *words = rtf.substr(open, data - open);
    std::string bytes;
    std::string digits;
    // Line breaks are skipped. The scan must not start before the data, or letters of the control
    // words, such as the b in \picbmp, would count as digits.
    for (std::size_t i = data; i < close; ++i)
        if (std::isxdigit(static_cast<unsigned char>(rtf[i])))
            digits += rtf[i];
    // Two digits make a byte; a single digit left at the end is ignored.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

// Reads a little-endian word. at() throws beyond the end, so data that is too short fails the test
// instead of being read past its end.
unsigned u16(const std::string &s, std::size_t at)
{
    return static_cast<unsigned char>(s.at(at)) | static_cast<unsigned char>(s.at(at + 1)) << 8;
}

// The low word comes first: 20 00 CC 00 is read as 0x00CC0020.
std::uint32_t u32(const std::string &s, std::size_t at)
{
    return u16(s, at) | static_cast<std::uint32_t>(u16(s, at + 2)) << 16;
}

// Returns the number behind a control word, or -1 if the word is absent. The digits must follow
// the name directly, so asking for picw does not find \picwgoal45.
int wordValue(const std::string &words, const std::string &name)
{
    std::smatch m;
    if (!std::regex_search(words, m, std::regex("\\\\" + name + "(-?[0-9]+)")))
        return -1;
    return std::stoi(m[1]);
}

// Builds a document, exports one page of it and hands back the RTF. A test first places pictures,
// then names them in the page text with tag, and exportText writes and reads the file. Pictures
// and exported files share one temporary folder.
class RtfPicture : public ::testing::Test {
protected:
    DocumentBuilder b;
    // Refers into the builder, so the builder has to be declared before it.
    TVekset &doc = b.doc;
    TVektortf conv;
    QTemporaryDir dir;

    void SetUp() override
    {
        conv.LinkedVekset = &doc;
        conv.ExportPath = dir.path().toStdString();
    }
    std::string write(const std::string &name, const std::string &bytes) const
    {
        QFile f(dir.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // The file is closed when f goes out of scope, before the caller gets to open the path.
        return f.fileName().toStdString();
    }
    // A picture on a page shown at Width x Height (0: its own size), from a file of the given bytes.
    TVekoggetto *placedPicture(const std::string &file, const std::string &bytes, int width = 0, int height = 0)
    {
        TVekoggetto *picture = TVeksetEditor(doc).AddImageFile(write(file, bytes));
        EXPECT_NE(picture, nullptr);
        if (!picture)
            return nullptr;
        // The place refers to the stored picture by number and carries the shown size itself, so
        // one picture can stand at several sizes.
        TVekoggetto *placed = b.placed(picture->Number);
        vek::PlacedPictureEdit(*placed).SetWidth(width);
        vek::PlacedPictureEdit(*placed).SetHeight(height);
        return placed;
    }
    std::string exportText(const std::string &text, const std::string &name = "p.rtf")
    {
        TVekoggetto *page = b.page("Pictures", text);
        conv.ExportFileName = dir.path().toStdString() + "/" + name;
        // Each call adds a page and exports only that one, so a second export in the same test
        // does not contain the text of the first.
        conv.ExportPages({static_cast<int>(page->Number)});
        const std::string rtf = readFile(conv.ExportFileName);
        EXPECT_TRUE(rtftest::bracesBalance(rtf));
        return rtf;
    }
    static std::string tag(TVekoggetto *o) { return "<$" + hex(static_cast<std::uint32_t>(o->Id())) + ">"; }
};

TEST(RtfHexDump, TwoDigitsPerByteAndALineBreakEvery32Bytes)
{
    // The output starts as "x" to show that the dump appends and does not clear. The break follows
    // each full line of 32 bytes, even when nothing comes after it, and the count is cut to the
    // length of the source.
    const struct {
        std::string source;
        std::size_t count;
        std::string expected;
    } cases[] = {
        {"", 0, ""},
        {std::string("\x00\x0f\xa0\xff", 4), 4, "000fa0ff"},
        {"abc", 2, "6162"},
        {"ab", 9, "6162"}, // never beyond the source
        {std::string(32, '\x11'), 32, std::string(64, '1') + "\r\n"},
        {std::string(33, '\x22'), 33, std::string(64, '2') + "\r\n22"},
    };
    for (const auto &c : cases) {
        std::string out = "x";
        HexDump(c.source, out, c.count);
        EXPECT_EQ(out, "x" + c.expected) << c.count;
    }
}

// Uses six different colours, so that swapped rows, columns or colour channels would all show up
// in the pixel comparison.
TEST_F(RtfPicture, AMetafileOfOneStretchedBitmapHoldsThePixels)
{
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(0, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    TVekoggetto *placed = placedPicture("dots.bmp", picture_fixtures::encoded(image, "BMP"));
    std::string words;
    const std::string wmf = pictureBytes(exportText("<Z S0 >before" + tag(placed) + "after"), &words);
    ASSERT_GE(wmf.size(), 18u);
    EXPECT_NE(words.find("\\wmetafile8"), std::string::npos);
    EXPECT_NE(words.find(" \\picbmp"), std::string::npos);
    // A pixel is 15 twips: 3 x 15 = 45 wide and 2 x 15 = 30 high.
    EXPECT_EQ(wordValue(words, "picwgoal"), 45) << "three pixels shown at their own size";
    EXPECT_EQ(wordValue(words, "pichgoal"), 30);
    // Integer arithmetic: 45 x 120 / 68 is 79.
    EXPECT_EQ(wordValue(words, "picw"), 45 * 120 / 68);

    // The walk starts behind the 18-byte header and moves from record to record by the size each
    // one states.
    std::size_t at = 18, stretch = 0, ends = 0;
    while (at + 6 <= wmf.size()) {
        const std::size_t words16 = u32(wmf, at);
        const unsigned function = u16(wmf, at + 4);
        // A record is at least its own head of three words. A size of 0 would leave the walk on
        // the same record for ever.
        ASSERT_GE(words16, 3u);
        if (function == 0x0F43)
            stretch = at;
        if (function == 0) {
            ++ends;
            break;
        }
        at += words16 * 2;
    }
    EXPECT_EQ(ends, 1u) << "the metafile ends with its end record";
    // The walk stops at the start of the end record, which is 6 bytes long, so at + 6 is the whole
    // length in bytes. The header states it in words.
    EXPECT_EQ(at + 6, static_cast<std::size_t>(u32(wmf, 6)) * 2) << "the header counts every word, the end record too";
    ASSERT_NE(stretch, 0u);
    // The parameters begin behind 6 bytes of record head, 4 of raster operation and 2 of colour
    // usage, hence offset 12.
    EXPECT_EQ(u16(wmf, stretch + 12), 2u) << "source height";
    EXPECT_EQ(u16(wmf, stretch + 14), 3u) << "source width";
    // 2 x 10 + 9 = 29 high and 3 x 10 + 9 = 39 wide.
    EXPECT_EQ(u16(wmf, stretch + 20), 29u) << "destination height: ten times, and nine";
    EXPECT_EQ(u16(wmf, stretch + 22), 39u);
    // The bitmap follows the eight parameter words: 12 + 16 = 28. Its header has the width at 4,
    // the height at 8 and the bits per pixel at 14.
    const std::size_t dib = stretch + 28;
    EXPECT_EQ(u32(wmf, dib + 4), 3u);
    EXPECT_EQ(u32(wmf, dib + 8), 2u);
    EXPECT_EQ(u16(wmf, dib + 14), 24u);
    // Rows bottom up, each padded to four bytes, blue green red.
    const std::size_t pixels = dib + 40, row = 12;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The top row is stored last: pixel (2, 0) lies at 1 x 12 + 2 x 3 = 18 bytes into the
            // pixels.
            const std::size_t p = pixels + static_cast<std::size_t>(1 - y) * row + static_cast<std::size_t>(x) * 3;
            const QRgb want = colours[y][x];
            EXPECT_EQ(qRgb(static_cast<unsigned char>(wmf[p + 2]), static_cast<unsigned char>(wmf[p + 1]),
                           static_cast<unsigned char>(wmf[p])),
                      want)
                << x << "," << y;
        }
}

TEST_F(RtfPicture, TheShownSizeSetsTheGoalAndAMissingPictureWritesNothing)
{
    const std::string bmp = picture_fixtures::encoded(picture_fixtures::colourfulImage(8, 6), "BMP");
    // 40 by 30 pixels give 600 by 450 twips, and the picture's own 8 by 6 give 120 by 90. One
    // broken side discards both: with -5 by 12 the height is 90, not 12 x 15 = 180.
    const struct {
        int width, height, goalW, goalH;
    } cases[] = {
        {40, 30, 600, 450},
        {0, 0, 120, 90},   // never sized: the picture's own size
        {-5, 12, 120, 90}, // a broken size as well
    };
    for (const auto &c : cases) {
        TVekoggetto *placed = placedPicture("c.bmp", bmp, c.width, c.height);
        std::string words;
        pictureBytes(exportText("<Z S0 >" + tag(placed)), &words);
        EXPECT_EQ(wordValue(words, "picwgoal"), c.goalW) << c.width;
        EXPECT_EQ(wordValue(words, "pichgoal"), c.goalH) << c.width;
    }
    // No picture has this number. The tag vanishes, and the text on both sides of it closes up to
    // "xy".
    TVekoggetto *orphan = b.placed(9999);
    const std::string rtf = exportText("<Z S0 >x" + tag(orphan) + "y");
    EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
    EXPECT_NE(rtf.find("xy"), std::string::npos);
}

TEST_F(RtfPicture, AWindowsMetafileIsKeptWithoutItsPlaceableHeader)
{
    // A tiny metafile: the standard header and one end record, with and without the placeable header before it.
    std::string standard;
    // Twelve words: nine of header, whose size field says 12, then the end record of 3, 0, 0. Each
    // word is written low byte first.
    for (const unsigned w : {1u, 9u, 0x300u, 12u, 0u, 0u, 3u, 0u, 0u, 3u, 0u, 0u})
        standard += {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
    // The placeable header is 22 bytes, a 4-byte key and 18 more. They are filled with ones, so
    // any of them left in the output would break the comparison.
    std::string placeable = std::string("\xd7\xcd\xc6\x9a", 4) + std::string(18, '\x01');
    for (const auto &[file, bytes] : {std::pair<std::string, std::string>{"a.wmf", standard},
                                      std::pair<std::string, std::string>{"b.wmf", placeable + standard}}) {
        TVekoggetto *placed = placedPicture(file, bytes, 20, 10);
        std::string words;
        const std::string data = pictureBytes(exportText("<Z S0 >" + tag(placed)), &words);
        EXPECT_EQ(words.find("\\picbmp"), std::string::npos) << file;
        ASSERT_GE(data.size(), standard.size()) << file;
        // Only the beginning has to match, so the writer may put bytes after the metafile.
        EXPECT_EQ(data.substr(0, standard.size()), standard) << file;
        EXPECT_EQ(wordValue(words, "picwgoal"), 300);
    }

    // An enhanced metafile is no Windows metafile: it goes out whole, as what it is.
    std::string emf(88, '\0');
    emf[0] = 1;
    emf[4] = 88;
    emf.replace(40, 4, " EMF");
    TVekoggetto *enhanced = placedPicture("c.emf", emf, 20, 10);
    std::string words;
    const std::string data = pictureBytes(exportText("<Z S0 >" + tag(enhanced)), &words);
    EXPECT_NE(words.find("\\emfblip"), std::string::npos) << words;
    EXPECT_EQ(words.find("\\wmetafile"), std::string::npos);
    EXPECT_EQ(data, emf);
}

TEST_F(RtfPicture, HelpTopicsReferToBitmapsWithSafeDistinctNames)
{
    conv.WinHelpMode = true;
    // Pictures of different colours, or the document would keep one picture for all.
    const auto gif = [](unsigned char colour) {
        return picture_fixtures::gifBytes(
            4, 3, {picture_fixtures::FixtureFrame{4, 3, std::vector<unsigned char>(12, colour), false, 0}});
    };
    TVekoggetto *a = placedPicture("My Pic.gif", gif(1));
    TVekoggetto *bOther = placedPicture("My_Pic.gif", gif(2));
    TVekoggetto *evil = placedPicture("evil.gif", gif(3));
    // A name from the document may point anywhere: only its base name counts.
    vek::PictureEdit(*doc.Objects().GetObject(immagine, vek::PlacedPicture(*evil).Picture()))
        .SetFileName("..\\..\\up\\evil.gif");
    // The first picture is named twice, to show that a repeated reference gets the same name and
    // no new number.
    const std::string rtf = exportText("<Z S0 >" + tag(a) + tag(bOther) + tag(a) + tag(evil), "help.rtf");
    EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
    // The braces of a reference are escaped in the RTF, so it is plain text there and no group.
    const std::regex ref(R"(\\\{bmc ([^\\]*)\\\})");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), ref); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    // The picture whose name needed no replacement keeps it.
    EXPECT_EQ(names, (std::vector<std::string>{"My_Pic_2.bmp", "My_Pic.bmp", "My_Pic_2.bmp", "evil.bmp"}));
    for (const char *name : {"My_Pic.bmp", "My_Pic_2.bmp", "evil.bmp"}) {
        // The bitmaps lie in the export folder under the names the text uses, at the size of the
        // original pictures.
        QImage saved(dir.filePath(name));
        ASSERT_FALSE(saved.isNull()) << name;
        EXPECT_EQ(saved.size(), QSize(4, 3));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("../up/evil.bmp")));

    // Help mode stays on here: embedding takes precedence over it and no reference is written.
    conv.EmbedPictures = true;
    const std::string embedded = exportText("<Z S0 >" + tag(a), "embedded.rtf");
    EXPECT_NE(embedded.find("{\\pict\\wmetafile8"), std::string::npos);
    EXPECT_EQ(embedded.find("bmc"), std::string::npos);
}

// The whole file of a page with a picture of two pixels, embedded and as a help topic's bitmap reference.
TEST_F(RtfPicture, APageWithAPictureMatchesTheGoldenFiles)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    TVekoggetto *placed = placedPicture("two dots.bmp", picture_fixtures::encoded(image, "BMP"));
    const std::string text = "<Z S0 >Dots <$" + hex(static_cast<std::uint32_t>(placed->Id())) + "> end";
    const auto masked = [](const std::string &rtf) {
        // The revision time differs with each run, so everything from the word to its closing
        // brace is cut out before the comparison.
        return std::regex_replace(rtf, std::regex(R"(\\revtim[^}]*\})"), "\\revtim}");
    };
    expectGolden("picture.rtf", masked(exportText(text, "picture.rtf")));
    // Set only after the first export, since the embedded form needs help mode off.
    conv.WinHelpMode = true;
    expectGolden("picture-topic.rtf", masked(exportText(text, "picture-topic.rtf")));
    // The blank in the file name becomes an underscore, and the bitmap must really be saved, which
    // the golden text alone would not show.
    EXPECT_FALSE(QImage(dir.filePath("two_dots.bmp")).isNull());
}

} // namespace
