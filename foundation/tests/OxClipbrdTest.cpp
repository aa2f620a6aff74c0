// The clipboard wrapper on the real clipboard (offscreen): private formats, several formats of one copy, text
// in the document code page, pictures.
#include "foundation/OxClipbrd.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

TEST(Clipboard, AFormatNotThereReadsNothingAndLeavesTheStreamAlone)
{
    // The length is given because the data holds zero bytes; without it the string would end after
    // the first byte.
    OxClipboard().SetStream(ObjectsClipFormat, std::string("\x01\0\0\0rest", 8));
    std::string bytes = "untouched";
    EXPECT_EQ(OxClipboard().GetStream(ZoneClipFormat, bytes), 0u);
    EXPECT_EQ(bytes, "untouched");
    EXPECT_EQ(OxClipboard().GetStream(ObjectsClipFormat, bytes), 8u);
    EXPECT_EQ(bytes, std::string("\x01\0\0\0rest", 8));
}

TEST(Clipboard, FormatsPutBetweenOpenAndCloseGoOnTogetherAndAFormatPutAloneReplacesThem)
{
    TOxClipboard &c = OxClipboard();
    // From here to Close the formats are gathered into one copy, so none of them pushes out the
    // one before.
    c.Open();
    c.SetStream(ObjectsClipFormat, "objects");
    c.SetStream(RtfClipFormat, "{\\rtf1 x}");
    // E9 is é in Windows-1252. It must come back as the same character, which UTF-8 writes as C3
    // A9.
    c.SetText("caf\xE9");
    c.Close();
    std::string bytes;
    EXPECT_EQ(c.GetStream(ObjectsClipFormat, bytes), 7u);
    EXPECT_EQ(c.GetStream(RtfClipFormat, bytes), 9u);
    EXPECT_EQ(c.GetText(), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\xC3\xA9")) << "other programs read UTF-8";

    // Without Open, a single format is a whole copy of its own and clears the earlier ones.
    c.SetStream(ZoneClipFormat, "zone");
    EXPECT_TRUE(c.HasFormat(ZoneClipFormat));
    EXPECT_FALSE(c.HasFormat(ObjectsClipFormat));
}

TEST(Clipboard, APictureIsTakenFromTheFirstRasterFormat)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *mime = new QMimeData;
    // Listed first but not readable as a raster, so GetPicture has to pass over it to the PNG.
    mime->setData(QStringLiteral("image/x-wmf"), QByteArray("not a raster"));
    mime->setData(QStringLiteral("image/png"), png);
    // The clipboard takes ownership of the data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);

    QImage got;
    ASSERT_TRUE(OxClipboard().GetPicture(got));
    EXPECT_EQ(got.size(), QSize(4, 3));
    EXPECT_FALSE(OxClipboard().GetPictureAs(got, "image/x-wmf"));

    OxClipboard().SetText("no picture");
    EXPECT_FALSE(OxClipboard().GetPicture(got));
}
