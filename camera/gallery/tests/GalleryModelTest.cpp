// The gallery on real folders: which files a scan finds and in what order, the progress it reports, an empty
// result, a file that cannot be read keeping its own empty slot so the others keep their own thumbnails, Delete
// (only with the focus, into the trash, entry and thumbnail together), a selection that has gone away, the folder
// question and the alignment's values.
#include "camera/gallery/GalleryModel.h"
#include "camera/profiles/CameraServices.h"
#include "camera/tests/CameraTestSupport.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace cam;
using camera_test::HasLine;

namespace {

struct RecordingStatus : TStatusLine {
    int PanelCount() const override { return 6; }
    void SetPanel(int panel, const std::string &text, int code) override
    {
        if (panel == 4)
            panel4.push_back(text + "|" + std::to_string(code));
    }
    std::vector<std::string> panel4;
};

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = QString::fromStdString(testing_support::testRoot());
        folder = root + "/pics/";
        QDir().mkpath(folder);
        QDir().mkpath(root + "/prog");
        model.ProgramFolderPath = root.toStdString() + "/prog/";
        CameraCore().StatusLine = &status;
        model.Hooks.Progress = [this](int position, int maximum) {
            progress.push_back(std::to_string(position) + "/" + std::to_string(maximum));
        };
        EventsList().Lines.clear();
    }
    void TearDown() override { CameraCore().StatusLine = nullptr; }

    // A small picture of one colour, saved in the format its extension names (as JPEG for ".jif").
    void Picture(const QString &name, QColor colour) const
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        const QString ext = QFileInfo(name).suffix().toLower();
        ASSERT_TRUE(img.save(folder + name, ext == "jpg" || ext == "jif" ? "JPG" : ext.toUtf8().constData()));
    }
    void Garbage(const QString &name) const
    {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no picture");
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const std::string &f : gallery.Files)
            names.push_back(QFileInfo(QString::fromStdString(f)).fileName().toStdString());
        return names;
    }
    // The centre colour of a thumbnail, roughly (the pictures are JPEG).
    static bool Shows(const QImage &thumb, QColor colour)
    {
        if (thumb.isNull())
            return false;
        const QColor c = thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
        return std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 &&
               std::abs(c.blue() - colour.blue()) < 16;
    }

    QString root, folder;
    TUserProfile profile;
    TGallery gallery;
    TGalleryModel model{gallery, profile};
    RecordingStatus status;
    std::vector<std::string> progress;
};

} // namespace

// Extensions in table order, any letter case, names sorted within each; dot files, folders and other types
// are left out; the basic filter stops after the first two extensions.
TEST_F(GalleryTest, TheScanFindsPicturesByExtensionInOrder)
{
    for (const char *name :
         {"b.jpg", "A.JPG", "c.Jpg", "z.bmp", "m.png", "k.gif", ".hidden.jpg", "notes.txt", "jpg", "a.jpeg"})
        Garbage(name);
    QDir().mkpath(folder + "dir.jpg");
    struct Case {
        int filter;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, {"A.JPG", "b.jpg", "c.Jpg", "z.bmp"}},
        {1, {"A.JPG", "b.jpg", "c.Jpg", "z.bmp", "k.gif", "m.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<std::string> found;
        for (const std::string &f : ScanGalleryFolder(folder.toStdString(), c.filter))
            found.push_back(f.substr(folder.size()));
        EXPECT_EQ(found, c.names);
    }
    EXPECT_EQ(GalleryExtensions().size(), 18u);
}

TEST_F(GalleryTest, OnlyPngsUnderTheBasicFilterFindNothing)
{
    Picture("one.png", Qt::red);
    gallery.Files = {"old.jpg"};
    model.LoadGallery((root + "/pics").toStdString()); // no trailing "/": scanned as if it had one
    const std::string text = "No images found in " + folder.toStdString();
    EXPECT_EQ(status.panel4.back(), text + "|13");
    EXPECT_TRUE(HasLine(":" + text));
    EXPECT_TRUE(gallery.Files.empty());
    EXPECT_TRUE(gallery.Images.empty());

    // The other filter takes effect at the next scan.
    model.SetFilter(1);
    model.LoadGallery(folder.toStdString());
    EXPECT_EQ(Names(), std::vector<std::string>{"one.png"});
}

TEST_F(GalleryTest, ThreeFilesReportThirdsOfTheScan)
{
    Picture("a.jpg", Qt::red);
    Picture("b.jpg", Qt::green);
    Picture("c.bmp", Qt::blue);
    model.LoadGallery(folder.toStdString());
    EXPECT_EQ(status.panel4, (std::vector<std::string>{"Scanning Folder for images...|-1",
                                                       "Scanning folder for images... 33% Complete|-1",
                                                       "Scanning folder for images... 66% Complete|-1",
                                                       "Scanning folder for images... 100% Complete|-1", "|-1"}));
    EXPECT_EQ(progress, (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3", "0/0"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.bmp"}));
}

// The file in the middle cannot be read: it keeps its entry with no thumbnail, and the entries after it keep
// their own thumbnails, also after a deletion.
TEST_F(GalleryTest, AnUnreadableFileShiftsNoThumbnail)
{
    Picture("a.jpg", Qt::red);
    Garbage("b.jpg");
    Picture("c.jpg", Qt::blue);
    Picture("d.jpg", Qt::green);
    model.LoadGallery(folder.toStdString());
    ASSERT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    ASSERT_EQ(gallery.Images.size(), 4u);
    EXPECT_TRUE(Shows(gallery.Images[0], Qt::red));
    EXPECT_TRUE(gallery.Images[1].isNull());
    EXPECT_TRUE(Shows(gallery.Images[2], Qt::blue));
    EXPECT_TRUE(Shows(gallery.Images[3], Qt::green));

    gallery.Selected = 1;
    ASSERT_TRUE(model.DeleteSelection(true));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "c.jpg", "d.jpg"}));
    EXPECT_TRUE(Shows(gallery.Images[1], Qt::blue));
    EXPECT_TRUE(Shows(gallery.Images[2], Qt::green));
}

// Delete acts only with the list's focus, and moves the file to the trash rather than removing it.
TEST_F(GalleryTest, DeleteNeedsTheFocusAndMovesToTheTrash)
{
    Picture("a.jpg", Qt::red);
    Picture("b.jpg", Qt::blue);
    model.LoadGallery(folder.toStdString());
    gallery.Selected = 0;
    EXPECT_FALSE(model.DeleteSelection(false));
    EXPECT_TRUE(QFile::exists(folder + "a.jpg"));
    EXPECT_EQ(gallery.Files.size(), 2u);

    ASSERT_TRUE(model.DeleteSelection(true));
    EXPECT_FALSE(QFile::exists(folder + "a.jpg"));
    EXPECT_EQ(Names(), std::vector<std::string>{"b.jpg"});
    EXPECT_TRUE(Shows(gallery.Images[0], Qt::blue));
    EXPECT_EQ(gallery.Selected, -1);
    bool inTrash = false;
    for (QDirIterator it(root, {"a.jpg"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        inTrash = inTrash || it.next().contains("Trash");
    EXPECT_TRUE(inTrash);

    // Nothing selected: nothing happens.
    EXPECT_FALSE(model.DeleteSelection(true));
}

TEST_F(GalleryTest, ASelectionThatHasGoneAwayIsReportedAndKept)
{
    Picture("a.jpg", Qt::red);
    model.LoadGallery(folder.toStdString());
    gallery.Selected = 0;
    QFile::remove(folder + "a.jpg");
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("\"" + folder.toStdString() + "a.jpg\" has either moved or no longer exists.");
    EXPECT_FALSE(model.DeleteSelection(true));
    EXPECT_EQ(gallery.Files.size(), 1u);
}

// A folder that does not exist asks for another (the Gallery Folder command) instead of scanning; the choice is
// kept relative below the program folder and scanned.
TEST_F(GalleryTest, AMissingFolderAsksForAnother)
{
    int asked = 0;
    model.Hooks.ChooseFolder = [&] { ++asked; };
    gallery.Files = {"kept.jpg"};
    model.LoadGallery((root + "/nowhere").toStdString());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(gallery.Files, std::vector<std::string>{"kept.jpg"});

    QDir().mkpath(root + "/prog/Grabs");
    Picture("a.jpg", Qt::red);
    QFile::copy(folder + "a.jpg", root + "/prog/Grabs/g.jpg");
    testing_support::ScriptedPrompter prompter;
    prompter.expectFolder((root + "/prog/Grabs").toStdString());
    ASSERT_TRUE(model.ChooseGalleryFolder());
    EXPECT_EQ(profile.GrabFolder, "Grabs");
    EXPECT_EQ(Names(), std::vector<std::string>{"g.jpg"});
}

TEST_F(GalleryTest, AlignmentValuesOutsideOneToFourBecomeRight)
{
    const std::pair<int, int> cases[] = {{0, 4}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {-1, 4}, {9, 4}};
    for (const auto &[stored, used] : cases) {
        profile.GalleryAlignment = stored;
        EXPECT_EQ(model.ApplyGalleryAlignment(), used) << stored;
        EXPECT_EQ(profile.GalleryAlignment, used);
    }
}
