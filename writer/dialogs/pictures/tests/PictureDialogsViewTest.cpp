// The picture dialogs, the album and the delete-objects dialog offscreen, driven through their controls, each
// rendered into the build folder.
#include "document/VekObjects.h"
#include "foundation/ImageView.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"
#include "platform/WorkerThreads.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pictures_test;
using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

namespace {

// Leaves the widget shown after grabbing it, so a test that calls this first can go on to check
// isVisible(), which is false for the children of a window not yet shown. The 20 ms wait runs the
// event loop, so the picture is taken after pending layout and paint events.
void render(QWidget &w, const char *name)
{
    w.show();
    QTest::qWait(20);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

// Gives each test a folder of its own under the test root, so the files one test lists are not
// mixed with another's. A folder that already exists is accepted as it is.
std::string folder(const char *name)
{
    const std::string path = testing_support::testRoot() + "/" + name;
    fs::create_directories(path);
    return path;
}

// Takes a bitmap from the disk tab through conversion to JPEG and into the document. The
// registered picture is 60 wide and the bitmap 90, so the width checked at the end tells which of
// the two was inserted.
TEST(PictureDialogsView, InsertImageConvertsTheChosenBitmap)
{
    const std::string dir = folder("insert");
    TVekset doc;
    registeredPicture(doc, dir, "sunset", 60, 40);
    writeBmp(dir + "/photo.bmp", 90, 60);
    writeGif(dir + "/plain.gif");
    TFimmaginiModel model(doc);
    model.Mode = TFimmaginiModel::ChooseOne;
    TFimmagini window(model);
    window.Prepare();
    EXPECT_EQ(window.Tabs->count(), 3);
    EXPECT_EQ(window.Tabs->currentWidget(), window.TSinterno);
    window.Tabs->setCurrentWidget(window.TSfile);
    window.OpenFolder(dir);
    // The folder also holds a GIF, so the bitmap is looked up by its exact name and not by its
    // row.
    const auto items = window.FileList->findItems("photo.bmp", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    items.front()->setSelected(true);
    render(window, "insert_image");
    EXPECT_TRUE(window.ImportPanel->isVisible());
    // Quality stays disabled until JPEG is chosen; the click below must enable it.
    EXPECT_FALSE(window.Quality->isEnabled());
    QTest::mouseClick(window.AsJpg, Qt::LeftButton);
    EXPECT_TRUE(window.Quality->isEnabled());
    EXPECT_EQ(window.Quality->value(), 25);
    EXPECT_EQ(fs::path(model.ConvertedFile()).extension(), ".jpg");
    // Copied before OK, because closing removes the converted file and the check below still needs
    // its path.
    const std::string converted = model.ConvertedFile();
    QTest::mouseClick(window.BOk, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_TRUE(model.ResultImage);
    EXPECT_FALSE(fs::exists(converted)); // closing deleted it; the picture holds its bytes
    EXPECT_EQ(vek::Picture(*model.ResultImage.get()).Width(), 90);
}

// The disk tab's "..." chooses picture files in the desktop's file dialog, opening in the tab's folder: the tab
// then shows the chosen pictures selected in their folder; the other-document tab's "..." runs the file search
// window for documents, and lists the found document's pictures; a cancelled choice changes nothing.
TEST(PictureDialogsView, InsertImageChoosesPicturesAndSearchesDocuments)
{
    // The pictures and the document lie in sibling folders, so a change of the tab's folder shows
    // up in both the path and the number of files listed.
    const std::string dir = folder("find");
    fs::create_directories(dir + "/photos");
    fs::create_directories(dir + "/books");
    const std::string photo = writeBmp(dir + "/photos/found.bmp", 70, 50);
    const std::string other = writeGif(dir + "/photos/other.gif");
    writeGif(dir + "/photos/third.gif");
    const std::string book = dir + "/books/other.vek";
    {
        // The block ends the source document's life before the dialog opens the saved file. Its
        // picture is 34 high, which is what the last check recognises it by.
        TVekset source;
        registeredPicture(source, dir, "theirs", 12, 34);
        ASSERT_TRUE(TVeksetEditor(source).SaveToFile(book));
    }
    TVekset doc;
    TFimmaginiModel model(doc);
    model.Mode = TFimmaginiModel::ChooseOne;
    TFimmagini window(model);
    std::vector<int> kinds;
    std::string found;
    // Replaces the modal loop, which would block the test: the search window is filled in and
    // accepted on the spot. Any other dialog fails the expectation and counts as cancelled.
    window.RunModal = [&](QDialog &dialog) {
        auto *search = dynamic_cast<TFTrovaFile *>(&dialog);
        EXPECT_NE(search, nullptr);
        if (!search)
            return int(QDialog::Rejected);
        kinds.push_back(search->Model.FileKind);
        // The variable is captured by reference, so the path assigned to it further down is the
        // one the search gives back.
        search->Model.FoundFile = found;
        search->accept();
        return search->result();
    };
    window.Prepare();
    window.resize(640, 520);
    window.Tabs->setCurrentWidget(window.TSfile);
    window.OpenFolder(dir + "/books");
    ScriptedPrompter prompter;
    // Answers are used in the order they are queued: the first click gets the empty one, the
    // second the photo.
    prompter.expectFiles({}); // cancelled
    prompter.expectFiles({photo});
    QTest::mouseClick(window.BFindPicture, Qt::LeftButton);
    // The books folder holds only a document, so the list is still empty after the cancelled
    // choice.
    EXPECT_EQ(window.FileList->count(), 0);
    QTest::mouseClick(window.BFindPicture, Qt::LeftButton);
    EXPECT_TRUE(prompter.finished());
    ASSERT_EQ(prompter.seen().size(), 2u);
    EXPECT_EQ(prompter.seen()[0].kind, ScriptedPrompter::Kind::Files);
    EXPECT_EQ(fs::path(prompter.seen()[0].folder), fs::path(dir + "/books"));
    EXPECT_EQ(fs::path(window.Folder->text().toStdString()), fs::path(dir + "/photos"));
    // All three pictures of the folder are listed, but only the chosen one is selected.
    ASSERT_EQ(window.FileList->count(), 3);
    QList<QListWidgetItem *> selected = window.FileList->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front()->text(), "found.bmp");
    // The window has not been shown yet, so visibility is asked relative to it; isVisible() would
    // be false here whatever the panel's state.
    EXPECT_TRUE(window.ImportPanel->isVisibleTo(&window));
    EXPECT_TRUE(window.BOk->isEnabled());
    render(window, "insert_image_found");

    // Choosing one picture, the dialog asks for one; where several may be inserted, for several.
    EXPECT_EQ(prompter.seen().back().kind, ScriptedPrompter::Kind::Files);
    TFimmaginiModel several(doc);
    several.Mode = TFimmaginiModel::Several;
    TFimmagini many(several);
    many.Prepare();
    many.Tabs->setCurrentWidget(many.TSfile);
    // Both files come from the same folder, as the tab shows one folder at a time; the list's
    // selection and the model's DiskSelection must both hold two.
    prompter.expectFiles({other, photo});
    QTest::mouseClick(many.BFindPicture, Qt::LeftButton);
    EXPECT_EQ(many.FileList->selectedItems().size(), 2);
    EXPECT_EQ(several.DiskSelection.size(), 2u);
    EXPECT_TRUE(kinds.empty()); // no file search for pictures

    window.Tabs->setCurrentWidget(window.TSaltroIpertesto);
    found = book;
    QTest::mouseClick(window.BFindHypertext, Qt::LeftButton);
    // One entry means that the search window ran once, for this button alone; the picture buttons
    // above left the list empty.
    EXPECT_EQ(kinds, (std::vector<int>{0}));
    ASSERT_EQ(window.OtherList->count(), 1);
    window.OtherList->item(0)->setSelected(true);
    QTest::mouseClick(window.BOk, Qt::LeftButton);
    ASSERT_TRUE(model.ResultImage);
    EXPECT_EQ(vek::Picture(*model.ResultImage.get()).Height(), 34);
}

// With the option "ClipImg" set the disk tab opens in the clip-art folder with the "clipart" box checked; the box's
// state at closing is kept for the next time.
TEST(PictureDialogsView, InsertImageStartsInTheClipArtWhileItsBoxIsChecked)
{
    const std::string dir = folder("clipart");
    fs::create_directories(dir + "/bin/Clipart");
    writeGif(dir + "/bin/Clipart/star.gif");
    // Written before Prepare, after which the box, the tab and the folder are expected to follow
    // it.
    WriteOption("ClipImg", "1");
    TVekset doc;
    TFimmaginiModel model(doc);
    model.Mode = TFimmaginiModel::DiskOrOther;
    model.ProgramFolder = dir + "/bin";
    TFimmagini window(model);
    window.Prepare();
    EXPECT_TRUE(window.ClipArtBox->isChecked());
    EXPECT_EQ(window.Tabs->currentWidget(), window.TSfile);
    // One file in the list shows that the tab opened in the Clipart folder under the program
    // folder, not in the program folder itself.
    ASSERT_EQ(window.FileList->count(), 1);
    EXPECT_EQ(window.FileList->item(0)->text(), "star.gif");
    // The dialog is cancelled on purpose: the box's state must be stored even when no picture is
    // inserted.
    window.ClipArtBox->setChecked(false);
    QTest::mouseClick(window.BCancel, Qt::LeftButton);
    EXPECT_EQ(ReadOption("ClipImg"), "0");
}

// Sets a 200 by 100 picture to 50 percent both ways and expects pixel sizes in the result: 200 *
// 50 / 100 = 100 wide and 100 * 50 / 100 = 50 high.
TEST(PictureDialogsView, ImagePropertiesStoresThePercentSize)
{
    const std::string dir = folder("props");
    TVekset doc;
    TFPropImmModel model(doc);
    model.SourceImage = TImageChoice::Of(registeredPicture(doc, dir, "wide", 200, 100));
    TFPropImm window(model);
    ASSERT_TRUE(window.Prepare());
    EXPECT_EQ(window.Tabs->count(), 3);
    window.show();
    QTest::mouseClick(window.Percent, Qt::LeftButton);
    // Switching to percent must turn the field from pixels to 100, the picture's unchanged size.
    EXPECT_EQ(window.EditX->value(), 100);
    window.EditX->setValue(50);
    window.EditY->setValue(50);
    render(window, "image_properties");
    QTest::mouseClick(window.BOk, Qt::LeftButton);
    ASSERT_NE(model.NewPicture, nullptr);
    EXPECT_EQ(vek::PlacedPicture(*model.NewPicture).Width(), 100);
    EXPECT_EQ(vek::PlacedPicture(*model.NewPicture).Height(), 50);
}

// The clipboard offers an image and a metafile together. The metafile must come up chosen and
// marked red for its size; cancelling after a switch to the bitmap must leave the document's
// temporary folder empty.
TEST(PictureDialogsView, ClipboardPictureFlagsALargeMetafileAndCancelLeavesNothing)
{
    TVekset doc;
    QMimeData data;
    data.setImageData(gradient(80, 50));
    // Only the length matters here: the 150000 bytes are all the same filler and not a drawable
    // metafile.
    data.setData(TClipPicture::WmfFormat, QByteArray(150000, '\x01'));
    TFimgFromClipModel model(doc);
    model.Clip = TClipPicture::From(data);
    TFimgFromClip window(model);
    window.Prepare();
    render(window, "clipboard_picture_metafile");
    EXPECT_TRUE(window.Wmf->isChecked());
    EXPECT_EQ(window.Wmf->styleSheet(), "color: red");
    QTest::mouseClick(window.Bitmap, Qt::LeftButton);
    EXPECT_TRUE(window.ImportPanel->isVisible());
    render(window, "clipboard_picture_bitmap");
    QTest::mouseClick(window.BCancel, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(filesIn(doc.PrivateFolder().TempFolder()), 0);
}

// Runs a real shell script as the plugin, from automatic start to inserted object, with the test's
// event loop standing in for the modal one.
TEST(PictureDialogsView, ObjectPluginStartsByItselfAndInsertsItsPicture)
{
    const std::string dir = folder("plugin");
    const std::string made = writeGif(dir + "/made.gif", 25, 15);
    const std::string plugin = dir + "/plugin.sh";
    // The empty loop leaves the last argument in f, and the script copies the ready GIF to that
    // path. The 0.2 second sleep gives the test time to see the plugin running. The stream is a
    // temporary, so the file is written and closed before it is made executable and started.
    std::ofstream(plugin) << "#!/bin/sh\nfor f; do :; done\nsleep 0.2\ncp '" << made << "' \"$f\"\n";
    fs::permissions(plugin, fs::perms::owner_all);
    TVekset doc;
    std::vector<std::unique_ptr<TVekoggetto>> inserted;
    TFeditImgModel model(doc);
    model.Mode = TFeditImgModel::ObjectPlugin;
    model.PluginProgram = plugin;
    model.PluginParams = {"-new"};
    // Takes over ownership of each inserted object, so the test can count them after the window
    // has finished.
    model.InsertAtCaret = [&](std::unique_ptr<TVekoggetto> o) { inserted.push_back(std::move(o)); };
    TFeditImg window(model);
    window.Prepare();
    EXPECT_FALSE(window.EditScope->isVisibleTo(&window));
    EXPECT_EQ(window.windowTitle(), "Object insertion with plugin");
    window.show();
    // Nothing is clicked: showing the window is enough to start the plugin. The wait ends as soon
    // as the model reports it running; 60 seconds is only the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.Running(); }, 60000));
    render(window, "image_edit_running");
    EXPECT_TRUE(window.BApply->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.Result != 0; }, 10000));
    EXPECT_EQ(window.result(), 1);
    ASSERT_EQ(inserted.size(), 1u);
    // Checked while the window and the document still exist, so a worker left running is noticed
    // before they are destroyed.
    EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
}

// Only one of two pictures is used by a page. Deleting the unused ones with both selected must
// free the other and keep the used one.
TEST(PictureDialogsView, AlbumListsByTabAndDeletesThroughTheDeleteDialog)
{
    const std::string dir = folder("album");
    TVekset doc;
    TVekoggetto *sunset = registeredPicture(doc, dir, "sunset", 60, 40);
    TVekoggetto *spare = registeredPicture(doc, dir, "spare", 30, 20);
    testing_support::DocumentBuilder b(doc);
    b.page("Home", "look " + testing_support::tag(sunset->Id()));
    TFalbumModel model(doc);
    TFCancella *deleteWindow = nullptr;
    // The real delete dialog runs inside the callback but without a modal loop: shown, waited for,
    // then closed by a click on OK.
    model.DeleteObjects = [&](const std::vector<TVekoggetto *> &objects, bool unusedOnly) {
        TFCancellaModel cancella(doc);
        cancella.UnusedOnly = unusedOnly;
        cancella.SetObjects(objects);
        TFCancella window(cancella);
        deleteWindow = &window;
        window.Prepare();
        window.show();
        // The search for uses runs on after the window is shown; the results are read only once it
        // has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !cancella.Searching(); }, 10000));
        render(window, "delete_objects");
        EXPECT_NE(window.Results->toPlainText().indexOf("{in text}"), -1);
        QTest::mouseClick(window.BOk, Qt::LeftButton);
        deleteWindow = nullptr;
        // The album gets 1 for a confirmed deletion and 2 for a cancelled one.
        return window.result() == QDialog::Accepted ? 1 : 2;
    };
    TFalbum window(model);
    window.Prepare();
    EXPECT_EQ(window.TabControl1->count(), 6);
    ASSERT_EQ(window.VekListViewImg->count(), 2);
    window.VekListViewImg->item(0)->setSelected(true);
    window.VekListViewImg->item(1)->setSelected(true);
    render(window, "album");
    {
        // The block limits the scripted prompter to this one click. With two items selected,
        // Replace must refuse with a message.
        ScriptedPrompter prompter;
        prompter.expectMessage("Select one object only");
        QTest::mouseClick(window.BReplace, Qt::LeftButton);
    }
    QTest::mouseClick(window.BDelUnused, Qt::LeftButton);
    // Both pointers are still usable: a deleted object stays in the document, marked free.
    EXPECT_FALSE(sunset->IsFree());
    EXPECT_TRUE(spare->IsFree());
    EXPECT_EQ(window.VekListViewImg->count(), 1);
    // The single item is now the page "Home", not the remaining picture; Replace is not offered
    // for pages.
    window.TabControl1->setCurrentIndex(TFalbumModel::Pages);
    EXPECT_EQ(window.VekListViewImg->count(), 1);
    EXPECT_FALSE(window.BReplace->isVisibleTo(&window));
}

} // namespace
