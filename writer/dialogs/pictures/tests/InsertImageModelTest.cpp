// The insert-image dialog's logic: bitmaps converted on the way in (GIF by default, JPEG at a quality), pictures
// taken as they are, several files at once, the album's transparency mark, pictures of another document, the
// clip-art folder and the folder the disk tab starts in.
#include "writer/dialogs/pictures/InsertImageModel.h"
#include "document/VekObjects.h"
#include "foundation/uOptionStore.h"
#include "platform/Shell.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/pictures/InsertImageModel.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pictures_test;
namespace fs = std::filesystem;

namespace {

class InsertImageModel : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString();
    TVekset doc;
};

TEST_F(InsertImageModel, BitmapIsConvertedAsGifThenAsJpegAtTheQuality)
{
    const std::string bmp = writeBmp(folder + "/photo.bmp", 120, 90);
    TFimmaginiModel m(doc);
    m.Mode = TFimmaginiModel::ChooseOne;
    m.Show();
    EXPECT_EQ(m.Active, TFimmaginiModel::Tab::Disk); // an empty album
    m.SelectFiles({bmp});
    EXPECT_TRUE(m.ImportPanelVisible());
    EXPECT_TRUE(m.AsGif);
    EXPECT_FALSE(m.QualityEnabled());
    EXPECT_TRUE(m.TransparentEnabled());
    EXPECT_EQ(fs::path(m.ConvertedFile()).extension(), ".gif");
    EXPECT_EQ(m.FromSize(), static_cast<std::int64_t>(fs::file_size(bmp)));

    m.SetAsGif(false);
    EXPECT_TRUE(m.QualityEnabled());
    EXPECT_FALSE(m.TransparentEnabled());
    EXPECT_EQ(m.Quality, 25);
    const std::string jpg = m.ConvertedFile();
    EXPECT_EQ(fs::path(jpg).extension(), ".jpg");
    EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(jpg));
    const std::int64_t at25 = m.ToSize();
    m.SetQuality(95);
    EXPECT_GT(m.ToSize(), at25);
    EXPECT_EQ(filesIn(doc.PrivateFolder().TempFolder()), 1); // the earlier conversions are gone

    ASSERT_TRUE(m.Ok());
    ASSERT_TRUE(m.ResultImage);
    EXPECT_FALSE(m.ResultImage.IsRegistered());
    EXPECT_EQ(vek::Picture(*m.ResultImage.get()).Width(), 120);
    const std::string converted = m.ConvertedFile();
    m.Close();
    EXPECT_FALSE(fs::exists(converted));
    EXPECT_EQ(m.StartImage, NoObject);
}

TEST_F(InsertImageModel, PicturesOfTheKeptFormatsAreTakenAsTheyAre)
{
    for (const char *name : {"a.gif", "b.GIF", "c.jpg"}) {
        SCOPED_TRACE(name);
        const std::string file = folder + "/" + name;
        if (fs::path(file).extension() == ".jpg")
            gradient(20, 20).save(QString::fromStdString(file), "JPG");
        else
            writeGif(file);
        TFimmaginiModel m(doc);
        m.Mode = TFimmaginiModel::LocateOnDisk;
        m.LocateFile = file;
        m.Show();
        EXPECT_EQ(m.Tabs(), std::vector<TFimmaginiModel::Tab>{TFimmaginiModel::Tab::Disk});
        EXPECT_EQ(m.DiskSelection, std::vector<std::string>{file});
        EXPECT_FALSE(m.ImportPanelVisible());
        EXPECT_TRUE(m.ConvertedFile().empty());
        EXPECT_TRUE(m.OkEnabled());
    }
    // A file that does not load leaves OK disabled.
    std::ofstream(folder + "/broken.gif") << "not a picture";
    TFimmaginiModel m(doc);
    m.Show();
    m.SelectFiles({folder + "/broken.gif"});
    EXPECT_FALSE(m.OkEnabled());
    EXPECT_FALSE(m.Ok());
}

TEST_F(InsertImageModel, SeveralFilesGiveOnePictureEach)
{
    TFimmaginiModel m(doc);
    m.Mode = TFimmaginiModel::Several;
    m.Show();
    EXPECT_TRUE(m.MultiSelect());
    m.SelectFiles({writeBmp(folder + "/one.bmp", 10, 10), writeGif(folder + "/two.gif", 20, 10),
                   folder + "/missing.gif", writeGif(folder + "/three.gif", 30, 10)});
    EXPECT_FALSE(m.ImportPanelVisible());
    ASSERT_TRUE(m.Ok());
    ASSERT_EQ(m.ResultImages.size(), 3u); // the missing file is skipped
    for (const TImageChoice &c : m.ResultImages)
        EXPECT_TRUE(c.IsRegistered());
    EXPECT_EQ(m.ResultImage.get(), m.ResultImages.back().get());
    EXPECT_EQ(m.ResultImages.front()->FileName(), "one.gif");
}

TEST_F(InsertImageModel, AlbumChoiceSetsTheTransparencyMark)
{
    TVekoggetto *first = registeredPicture(doc, folder, "first", 10, 10);
    TVekoggetto *second = registeredPicture(doc, folder, "second", 20, 10);
    for (const auto &[transparent, mark] : {std::pair{true, -1}, std::pair{false, -2}}) {
        TFimmaginiModel m(doc);
        m.StartImage = second->Id();
        m.Show();
        EXPECT_EQ(m.Active, TFimmaginiModel::Tab::Album);
        ASSERT_EQ(m.AlbumSelection, std::vector<int>{1});
        m.Transparent = transparent;
        ASSERT_TRUE(m.Ok());
        EXPECT_EQ(m.ResultImage.get(), second);
        EXPECT_EQ(static_cast<int>(vek::Picture(*second).Transparency()), mark);
    }
    // Mode 4 takes every selected picture and marks none.
    TFimmaginiModel m(doc);
    m.Mode = TFimmaginiModel::Several;
    m.Show();
    m.SelectAlbum({0, 1});
    ASSERT_TRUE(m.Ok());
    ASSERT_EQ(m.ResultImages.size(), 2u);
    EXPECT_EQ(m.ResultImages[0].get(), first);
}

TEST_F(InsertImageModel, PicturesOfAnotherDocumentAreCopiedIn)
{
    const std::string other = folder + "/other.vek";
    {
        TVekset source;
        registeredPicture(source, folder, "theirs", 12, 34);
        ASSERT_TRUE(TVeksetEditor(source).SaveToFile(other));
    }
    TFimmaginiModel m(doc);
    m.Mode = TFimmaginiModel::DiskOrOther;
    m.Show();
    m.SetActive(TFimmaginiModel::Tab::Other);
    EXPECT_FALSE(m.OpenOther(folder + "/notes.txt"));
    ASSERT_TRUE(m.OpenOther(other));
    ASSERT_EQ(m.OtherAlbum().size(), 1u);
    m.OtherSelection = {0};
    ASSERT_TRUE(m.Ok());
    EXPECT_EQ(m.ResultImage->Set, &doc);
    EXPECT_EQ(vek::Picture(*m.ResultImage.get()).Height(), 34);
}

// The "clipart" box comes from the option "ClipImg" and goes back to it on closing; while it is checked the disk
// tab starts in the clip-art folder, unless a given file is to be located.
TEST_F(InsertImageModel, TheClipArtBoxFollowsItsOptionAndStartsTheDiskTabInTheClipArt)
{
    const std::string program = folder + "/bin";
    fs::create_directories(program + "/Clipart");
    struct Case {
        const char *name;
        const char *option;
        int mode;
        bool clipArt;
        std::string start;
    };
    const Case cases[] = {
        {"never set", nullptr, TFimmaginiModel::ChooseOne, false, ""},
        {"unchecked", "0", TFimmaginiModel::ChooseOne, false, ""},
        {"checked", "1", TFimmaginiModel::Several, true, program + "/Clipart"},
        {"checked, locating a file", "1", TFimmaginiModel::LocateOnDisk, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.option)
            WriteOption("ClipImg", c.option);
        TFimmaginiModel m(doc);
        m.Mode = c.mode;
        m.ProgramFolder = program;
        EXPECT_EQ(m.ClipArt, c.clipArt);
        m.Show();
        EXPECT_EQ(m.DiskStartFolder(), c.start);
        m.ClipArt = !m.ClipArt;
        m.Close();
        EXPECT_EQ(ReadOption("ClipImg"), c.clipArt ? "0" : "1");
    }
}

// The disk tab starts where it was when the dialog closed last in this run: not where a file is to be located, not
// while the clip-art box takes it to the clip art, not in a folder gone since.
TEST_F(InsertImageModel, TheDiskTabStartsInTheFolderItShowedLast)
{
    const std::string photos = folder + "/photos", program = folder + "/bin";
    fs::create_directories(photos);
    fs::create_directories(program + "/Clipart");
    {
        TFimmaginiModel first(doc);
        first.Show();
        EXPECT_EQ(first.DiskStartFolder(), "") << "nothing shown yet";
        first.DiskFolder = photos;
        first.Close();
    }
    struct Case {
        const char *name;
        int mode;
        bool clipArt;
        std::string start;
    };
    const Case cases[] = {
        {"the next opening", TFimmaginiModel::Several, false, photos},
        {"locating a file", TFimmaginiModel::LocateOnDisk, false, ""},
        {"the clip art checked", TFimmaginiModel::ChooseOne, true, program + "/Clipart"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFimmaginiModel m(doc);
        m.Mode = c.mode;
        m.ClipArt = c.clipArt;
        m.ProgramFolder = program;
        m.Show();
        EXPECT_EQ(m.DiskStartFolder(), c.start);
    }
    fs::remove_all(photos);
    TFimmaginiModel gone(doc);
    gone.Show();
    EXPECT_EQ(gone.DiskStartFolder(), "") << "the folder is gone";
}

// "Clipart" without a clip-art folder asks whether to download some; only Yes opens the maker's clip-art page.
TEST_F(InsertImageModel, MissingClipArtOffersTheDownloadPage)
{
    std::vector<std::string> opened;
    plat::services().Get<plat::ShellService>().Open = [&](const std::string &address) {
        opened.push_back(address);
        return true;
    };
    TFimmaginiModel m(doc);
    m.ProgramFolder = folder + "/a/b/c/d/bin";
    fs::create_directories(m.ProgramFolder);
    for (const int answer : {plat::IdNo, plat::IdYes}) {
        testing_support::ScriptedPrompter prompter;
        prompter.expectMessage(TFimmaginiModel::NoClipArtQuestion, answer);
        EXPECT_EQ(m.OpenClipArt(), "");
    }
    EXPECT_EQ(opened, std::vector<std::string>{TFimmaginiModel::ClipArtAddress()});
    // Clip art at the top of the installation, three folders above the program's, is found without a question.
    fs::create_directories(folder + "/a/b/Clipart");
    EXPECT_EQ(fs::path(m.OpenClipArt()), fs::path(folder + "/a/b/Clipart"));
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
