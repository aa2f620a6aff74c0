// The picture dialogs joined to the window, run end to end with small shell scripts as the outside programs: an
// outside edit of one picture is one undo step, a plug-in's bitmap is converted in the clipboard picture window and
// its picture goes in at the caret in place of the selection, and the album renames the editor's own page and
// outside links while the editor has left its page, after closing the hypertext search window.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "foundation/uOptionStore.h"
#include "objects/uMyyImage.h"
#include "platform/CommandMenus.h"
#include "platform/Registry.h"
#include "platform/WorkerThreads.h"
#include "write/VeksetEditor.h"
#include "writer/app/PluginMenus.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/tests/PictureFixtures.h"
#include "writer/options/uProgramOptionsView.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <typeindex>

using testing_support::DocumentBuilder;
namespace fs = std::filesystem;

namespace {

// One plug-in of a kind in the registry, named Name, running Path with a word of its own (the file is handed over
// after the plug-in's words).
void addPlugin(writerapp::TPluginKind kind, const std::string &name, const std::string &path)
{
    plat::Registry hive(plat::RegRoot::CurrentUser);
    hive.writeString(writerapp::PluginKey(kind) + name, "effectName", name);
    hive.writeString(writerapp::PluginKey(kind) + name, "effectPath", path);
    hive.writeString(writerapp::PluginKey(kind) + name, "effectPars", "-x");
}

class PictureJoin : public DialogCatchingTest {
protected:
    std::string root;

    void SetUp() override
    {
        root = testing_support::testRoot() + "/pictures";
        fs::create_directories(root);
    }
    void TearDown() override
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
        DialogCatchingTest::TearDown();
    }
    // A shell script standing in for an outside program: `body` runs with $f set to its last argument.
    std::string program(const std::string &name, const std::string &body)
    {
        const std::string path = root + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nfor f; do :; done\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
};

// The edit command and an image plug-in change only this picture on the page; Undo shows the old picture again.
// Changing the picture for every use replaces the album's picture, and Undo brings its old content back too.
TEST_F(PictureJoin, AnOutsideEditOfAPictureIsOneUndoStep)
{
    const std::string replacement = pictures_test::writeGif(root + "/replacement.gif", 64, 32);
    const std::string copier = program("copier.sh", "cp '" + replacement + "' \"$f\"");
    WriteWriterKey("ext\\.gif", "comp", "3");
    WriteWriterKey("ext\\.gif", "appPath", copier);
    addPlugin(writerapp::TPluginKind::Image, "Copy", copier);
    struct Case {
        const char *name;
        bool plugin;
        bool everyUse;
    };
    const Case cases[] = {
        {"edit command, this picture", false, false},
        {"image plug-in, this picture", true, false},
        {"edit command, every use", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ObjectId pictureId = 0;
        openCatching({""}, [&](DocumentBuilder &b) {
            TVekoggetto *p = pictures_test::registeredPicture(b.doc, root, "photo", 20, 10);
            pictureId = p->Id();
            return std::vector<std::string>{"See " + testing_support::tag(b.placed(p->Number)->Id()) + " here."};
        });
        TVekoggetto *picture = doc().Objects().ObjectById(pictureId);
        ASSERT_NE(picture, nullptr);
        const QList<TMyyImage *> images = form->findChildren<TMyyImage *>();
        ASSERT_EQ(images.size(), 1);
        TMyyImage *image = images.front();
        ASSERT_EQ(image->Obj()->ImageObject(), picture);
        answer = [&c](QDialog &dialog) {
            auto *window = dynamic_cast<TFeditImg *>(&dialog);
            if (!window)
                return int(QDialog::Rejected);
            (c.everyUse ? window->EveryUse : window->ThisImage)->setChecked(true);
            window->BOk->click();
            return dialog.exec(); // until the program ended and its picture was taken
        };
        const int depth = undoDepth();
        form->SetModified(false);
        host().SetCurrentControl(image);
        if (c.plugin) {
            form->Plugins->LoadPluginMenus();
            ASSERT_EQ(form->Plugins->PopupMenuPluginI->actions().size(), 1);
            form->Plugins->PopupMenuPluginI->actions().front()->trigger();
        } else {
            objects().BEditImage->trigger();
        }
        ASSERT_EQ(ran, std::vector<std::type_index>{typeid(TFeditImg)});
        ran.clear();
        EXPECT_TRUE(form->IsModified());
        EXPECT_EQ(undoDepth(), depth + 1);
        TVekoggetto *shown = image->Obj()->ImageObject();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(vek::Picture(*shown).Width(), 64);
        EXPECT_EQ(shown == picture, c.everyUse);
        EXPECT_EQ(image->width(), 64) << "the control shows the new picture at once";

        form->Editing().UndoButtonClick();
        EXPECT_EQ(undoDepth(), depth);
        EXPECT_EQ(image->Obj()->ImageObject(), picture);
        EXPECT_EQ(vek::Picture(*picture).Width(), 20);
        EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
        form->SetModified(false);
        form.reset();
    }
}

// An object plug-in that writes a bitmap beside the file it was given: the bitmap is converted in the clipboard
// picture window the window runs, and the picture replaces the selected words.
TEST_F(PictureJoin, APluginsBitmapIsConvertedAndReplacesTheSelection)
{
    const std::string bitmap = pictures_test::writeBmp(root + "/drawn.bmp", 33, 22);
    const std::string maker = program("maker.sh", "cp '" + bitmap + "' \"${f%.gif}.bmp\"");
    addPlugin(writerapp::TPluginKind::Object, "Maker", maker);
    openCatching({"Left xx right."});
    form->Plugins->LoadPluginMenus();
    answer = [](QDialog &dialog) {
        if (auto *clip = dynamic_cast<TFimgFromClip *>(&dialog)) {
            clip->BOk->click();
            return dialog.result();
        }
        return dialog.exec(); // the editing window starts the plug-in by itself and closes when it ends
    };
    testing_support::SelectInBox(box(), 0, 5, 7);
    host().SetCurrentControl(&box());
    form->Plugins->PopupMenuPluginO->actions().front()->trigger();
    EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(TFeditImg), typeid(TFimgFromClip)}));
    const std::string text = storedText(0);
    EXPECT_EQ(text.find("xx"), std::string::npos) << text;
    const std::size_t tag = text.find("<$");
    ASSERT_NE(tag, std::string::npos) << text;
    TVekoggetto *placed =
        doc().Objects().ObjectById(static_cast<ObjectId>(std::stoul(text.substr(tag + 2, 8), nullptr, 16)));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Kind, immagineNew);
    ASSERT_NE(placed->ImageObject(), nullptr);
    EXPECT_EQ(vek::Picture(*placed->ImageObject()).Width(), 33);
    EXPECT_TRUE(placed->ImageObject()->Registered);
    EXPECT_TRUE(form->IsModified());
}

// The album renames the page the editor shows, and an outside link, while the editor has left its page: the new
// name survives the page being stored again. The album closes the hypertext search window first.
TEST_F(PictureJoin, TheAlbumRenamesWhileTheEditorLeftItsPage)
{
    ObjectId linkId = 0;
    openCatching({"Words.", "Second."}, [&](DocumentBuilder &b) {
        linkId = b.doc.Objects().Register(TVeksetEditor(b.doc).NewLinkObject("http://old.example/"))->Id();
        return std::vector<std::string>{};
    });
    struct Case {
        const char *name;
        int tab;
        ObjectId renamed;
        const char *caption;
    };
    const Case cases[] = {
        {"the editor's page", TFalbumModel::Pages, doc().Objects().GetObject(testoHtml, 0)->Id(), "Front"},
        {"an outside link", TFalbumModel::ExternalLinks, linkId, "http://new.example/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the explorer the last album closed
        form->Menus->Action("hypertext.hypertext-search")->trigger();
        const QList<TFricerca *> explorers = form->findChildren<TFricerca *>();
        ASSERT_EQ(explorers.size(), 1);
        ASSERT_TRUE(explorers.front()->isVisible());
        int pageDuringEdit = 0;
        bool explorerShown = true;
        answer = [&](QDialog &dialog) {
            auto *album = dynamic_cast<TFalbum *>(&dialog);
            if (!album)
                return int(QDialog::Rejected);
            explorerShown = explorers.front()->isVisible();
            album->show();
            album->TabControl1->setCurrentIndex(c.tab);
            int row = -1;
            for (int i = 0; i < static_cast<int>(album->Model.Items().size()); ++i)
                if (album->Model.Items()[static_cast<std::size_t>(i)]->Id() == c.renamed)
                    row = i;
            EXPECT_GE(row, 0);
            if (row < 0)
                return int(QDialog::Rejected);
            album->VekListViewImg->editItem(album->VekListViewImg->item(row));
            pageDuringEdit = host().MainPageNumber();
            auto *editor = album->VekListViewImg->viewport()->findChild<QLineEdit *>();
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return int(QDialog::Rejected);
            editor->setText(c.caption);
            QTest::keyClick(editor, Qt::Key_Return);
            album->BOk->click();
            return dialog.result();
        };
        objects().Albumimmaginiefiles1->trigger();
        EXPECT_FALSE(explorerShown);
        EXPECT_EQ(pageDuringEdit, -1);
        EXPECT_EQ(host().MainPageNumber(), 0) << "the editor shows its page again";
        // Showing another page stores the shown one: its name stays the new one.
        host().SetMainPageNumber(1);
        host().SetMainPageNumber(0);
        EXPECT_EQ(doc().Objects().ObjectById(c.renamed)->DisplayName(), c.caption);
        EXPECT_TRUE(form->IsModified());
    }
}

} // namespace

// The image editing window's "&Options..." opens the program options on the extensions where image editors are
// defined, with the line that says so.
TEST_F(PictureJoin, TheEditWindowsOptionsShowTheImageEditorExtensions)
{
    openCatching({""}, [&](DocumentBuilder &b) {
        TVekoggetto *p = pictures_test::registeredPicture(b.doc, root, "photo", 20, 10);
        return std::vector<std::string>{"See " + testing_support::tag(b.placed(p->Number)->Id()) + " here."};
    });
    const QList<TMyyImage *> images = form->findChildren<TMyyImage *>();
    ASSERT_EQ(images.size(), 1);
    std::string tab, line;
    bool lineShown = false;
    answer = [&](QDialog &dialog) {
        if (auto *window = dynamic_cast<TFeditImg *>(&dialog)) {
            EXPECT_TRUE(window->BOptions->isVisibleTo(window));
            window->BOptions->click();
        } else if (auto *options = dynamic_cast<writeroptions::TFopzProg *>(&dialog)) {
            tab = options->Tabs()->tabText(options->Tabs()->currentIndex()).toStdString();
            line = options->ExtensionsLabel1->text().toStdString();
            lineShown = options->ExtensionsLabel1->isVisibleTo(options);
        }
        return int(QDialog::Rejected);
    };
    host().SetCurrentControl(images.front());
    objects().BEditImage->trigger();
    EXPECT_EQ(ran, (std::vector<std::type_index>{typeid(TFeditImg), typeid(writeroptions::TFopzProg)}));
    EXPECT_EQ(tab, "Applications/Extensions");
    EXPECT_EQ(line, "Define extensions for image editor:");
    EXPECT_TRUE(lineShown);
    form->SetModified(false);
}
