// The one owner of a chosen picture and the converted files in the document's temporary folder: what is not
// handed over never outlives its holder, and names that come from elsewhere stay inside the folder.
#include "writer/dialogs/pictures/PictureChoice.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

using namespace pictures_test;
namespace fs = std::filesystem;

namespace {

TEST(ImageChoice, NewPictureIsFreedUnlessRegisteredOrTaken)
{
    QTemporaryDir dir;
    TVekset doc;
    const std::string gif = writeGif(dir.path().toStdString() + "/a.gif");
    {
        TImageChoice dropped = TImageChoice::Of(TVeksetEditor(doc).NewImageObject(gif, false, 30, 40));
        ASSERT_TRUE(dropped);
        EXPECT_FALSE(dropped.IsRegistered());
    }
    EXPECT_EQ(liveCount(doc, immagine), 0);

    TImageChoice kept = TImageChoice::Of(TVeksetEditor(doc).NewImageObject(gif, false, 30, 40));
    TVekoggetto *registered = kept.Register();
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(kept.IsRegistered());
    kept.Reset(); // lets go of it: the document keeps it
    EXPECT_EQ(liveCount(doc, immagine), 1);

    // The same bytes again are the picture the document holds, which a holder never frees.
    TImageChoice same = TImageChoice::Of(TVeksetEditor(doc).NewImageObject(gif, false, 30, 40));
    EXPECT_EQ(same.get(), registered);
    same.Reset();
    EXPECT_FALSE(registered->IsFree());

    // A picture named by someone else's holder is not registered by naming it.
    TImageChoice owner = TImageChoice::Of(
        TVeksetEditor(doc).NewImageObject(writeGif(dir.path().toStdString() + "/b.gif", 8, 8), false, 8, 8));
    TImageChoice named = TImageChoice::Of(owner.get());
    EXPECT_FALSE(named.IsRegistered());
    EXPECT_EQ(named.Register(), nullptr);
    std::unique_ptr<TVekoggetto> taken = owner.Take();
    EXPECT_FALSE(owner);
    EXPECT_NE(taken, nullptr);
}

TEST(ConvertedPicture, WritesIntoTheTemporaryFolderAndDeletesWhatItHolds)
{
    TVekset doc;
    const std::string folder = doc.PrivateFolder().TempFolder();
    struct Case {
        bool asGif;
        const char *extension;
    };
    for (const Case c : {Case{true, ".gif"}, Case{false, ".jpg"}}) {
        SCOPED_TRACE(c.extension);
        std::string first, second;
        {
            TConvertedPicture converted(doc);
            ASSERT_TRUE(converted.Convert(gradient(40, 30), "/elsewhere/photo.bmp", c.asGif, 25, false));
            first = converted.Path();
            EXPECT_EQ(fs::path(first).extension(), c.extension);
            EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(first));
            EXPECT_GT(converted.Size(), 0);
            EXPECT_EQ(converted.Picture().Width(), 40);
            // A new conversion replaces the file it made before.
            ASSERT_TRUE(converted.Convert(gradient(20, 10), "photo.bmp", c.asGif, 90, false));
            second = converted.Path();
            EXPECT_TRUE(fs::exists(second));
            EXPECT_TRUE(first == second || !fs::exists(first));
        }
        EXPECT_FALSE(fs::exists(second));
    }
    EXPECT_EQ(filesIn(folder), 0);
}

TEST(ConvertedPicture, HandedOverFileStaysAndFailuresLeaveNothing)
{
    TVekset doc;
    std::string kept;
    {
        TConvertedPicture converted(doc);
        EXPECT_FALSE(converted.Convert(QImage(), "empty.bmp", true, 25, false));
        EXPECT_TRUE(converted.Path().empty());
        ASSERT_TRUE(converted.Convert(gradient(16, 16), "../../outside.bmp", true, 25, false));
        kept = converted.Release();
    }
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(kept));
    EXPECT_EQ(fs::path(kept).filename(), "outside.gif");
}

} // namespace
