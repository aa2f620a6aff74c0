// The clipboard picture dialog's logic over fake clipboard contents: the bitmap way and its conversions, the
// metafile way and its size warning, nothing left behind by Cancel, and the bitmap file an outside editor wrote.
#include "writer/dialogs/pictures/ClipboardPictureModel.h"
#include "document/VekObjects.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

using namespace pictures_test;
namespace fs = std::filesystem;

namespace {

// Builds clipboard data with just the formats asked for; a size of 0 leaves that metafile out. The
// caller owns the result, and the tests put it into a unique_ptr.
QMimeData *clipboard(bool bitmap, int wmfBytes, int emfBytes)
{
    auto *data = new QMimeData;
    if (bitmap)
        data->setImageData(gradient(60, 40));
    if (wmfBytes)
        data->setData(TClipPicture::WmfFormat, QByteArray(wmfBytes, '\x01'));
    if (emfBytes)
        data->setData(TClipPicture::EmfFormat, QByteArray(emfBytes, '\x02'));
    return data;
}

// Follows a bitmap from the opening GIF through a switch to JPG to the picture that OK hands out.
TEST(ClipboardPictureModel, BitmapOnlyOpensOnGif)
{
    TVekset doc;
    std::unique_ptr<QMimeData> data(clipboard(true, 0, 0));
    TFimgFromClipModel m(doc);
    m.Clip = TClipPicture::From(*data);
    m.Show();
    EXPECT_EQ(m.Chosen, TFimgFromClipModel::Format::Bitmap);
    EXPECT_FALSE(m.FormatBarVisible());
    EXPECT_TRUE(m.AsGif);
    EXPECT_FALSE(m.QualityEnabled());
    EXPECT_EQ(m.Quality, 25);
    EXPECT_EQ(fs::path(m.TempFile()).filename(), "tmpclip.gif");
    // The source counts two bytes a pixel: 60 * 40 * 2 = 4800.
    EXPECT_EQ(m.FromSize(), 60 * 40 * 2);
    m.SetAsGif(false);
    EXPECT_TRUE(m.QualityEnabled());
    EXPECT_EQ(fs::path(m.TempFile()).extension(), ".jpg");
    // Still one file after the switch: the JPG has taken the place of the GIF.
    EXPECT_EQ(filesIn(doc.PrivateFolder().TempFolder()), 1);
    ASSERT_TRUE(m.Ok());
    ASSERT_TRUE(m.ClipImage);
    // OK leaves the picture unregistered and owned by the model, so registering it is up to
    // whoever takes it.
    EXPECT_FALSE(m.ClipImage.IsRegistered());
    EXPECT_EQ(vek::Picture(*m.ClipImage.get()).Width(), 60);
}

TEST(ClipboardPictureModel, MetafilesOpenOnWmfAndLargeOnesAreFlagged)
{
    struct Case {
        bool bitmap;
        int wmf, emf;
        TFimgFromClipModel::Format opened;
        bool large;
    };
    // WMF wins over both the bitmap and EMF, and EMF opens when it is alone. Of the sizes, 2000
    // bytes is not large, while 150000 and 100001 are.
    const Case cases[] = {
        {true, 2000, 3000, TFimgFromClipModel::Format::Wmf, false},
        {true, 150000, 0, TFimgFromClipModel::Format::Wmf, true},
        {false, 0, 100001, TFimgFromClipModel::Format::Emf, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wmf);
        TVekset doc;
        std::unique_ptr<QMimeData> data(clipboard(c.bitmap, c.wmf, c.emf));
        TFimgFromClipModel m(doc);
        m.Clip = TClipPicture::From(*data);
        m.Show();
        EXPECT_EQ(m.Chosen, c.opened);
        EXPECT_TRUE(m.FormatBarVisible());
        EXPECT_FALSE(m.ImportPanelVisible());
        EXPECT_EQ(m.MetafileLarge(), c.large);
        // With both metafiles present the WMF counts: 2000 in the first case, not 3000.
        EXPECT_EQ(m.MetafileBytes(), c.wmf ? c.wmf : c.emf);
        EXPECT_EQ(fs::path(m.TempFile()).extension(), c.opened == TFimgFromClipModel::Format::Wmf ? ".wmf" : ".emf");
        if (c.bitmap) {
            // The bitmap way still works beside the metafile, and says the metafile's size as its source.
            m.SetFormat(TFimgFromClipModel::Format::Bitmap);
            EXPECT_EQ(m.FromSize(), c.wmf);
            EXPECT_EQ(filesIn(doc.PrivateFolder().TempFolder()), 1);
        }
    }
}

// No Cancel is called: the end of the model's scope has to remove the file. The document outlives
// the model, so the count of 0 is not owed to its folder going away.
TEST(ClipboardPictureModel, CancelLeavesNoFile)
{
    TVekset doc;
    std::unique_ptr<QMimeData> data(clipboard(true, 500, 0));
    {
        TFimgFromClipModel m(doc);
        m.Clip = TClipPicture::From(*data);
        m.Show();
        EXPECT_EQ(filesIn(doc.PrivateFolder().TempFolder()), 1);
    }
    EXPECT_EQ(filesIn(doc.PrivateFolder().TempFolder()), 0);

    // A clipboard without a picture leaves the dialog empty: OK takes nothing.
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText("words");
    TFimgFromClipModel empty(doc);
    empty.Clip = TClipPicture::From(*text);
    empty.Show();
    EXPECT_TRUE(empty.TempFile().empty());
    EXPECT_FALSE(empty.Ok());
}

// Here the input is SourceFile, not Clip. OK puts the converted file's path into the same field
// and leaves ClipImage empty.
TEST(ClipboardPictureModel, BitmapFileOfAnEditorIsConvertedAndKept)
{
    QTemporaryDir dir;
    TVekset doc;
    const std::string bmp = writeBmp(doc.PrivateFolder().TempFolder() + "pippo.bmp", 30, 20);
    std::string converted;
    {
        TFimgFromClipModel m(doc);
        m.SourceFile = bmp;
        m.Show();
        EXPECT_EQ(m.TabCaption(), "Plugin");
        EXPECT_FALSE(m.FormatBarVisible());
        EXPECT_TRUE(m.ImportPanelVisible());
        ASSERT_TRUE(m.Ok());
        // Copied out because the model ends with this block.
        converted = m.SourceFile;
        EXPECT_FALSE(m.ClipImage);
    }
    // Checked after the model is gone, which shows that its end does not delete a file taken with
    // OK.
    EXPECT_TRUE(fs::exists(converted));
    EXPECT_EQ(fs::path(converted).extension(), ".gif");
    TPicture picture;
    picture.LoadFromFile(converted);
    EXPECT_EQ(picture.Width(), 30);
}

} // namespace
