// Editing pictures in an outside program, with small shell scripts as the editors: a change is taken back when
// the program ends, Cancel and an early Apply keep what the program does afterwards out, a bitmap written beside
// the expected file is converted, a file that is no picture is reported and kept, and names stay in the
// temporary folder.
#include "document/VekObjects.h"
#include "foundation/uOptionStore.h"
#include "platform/WorkerThreads.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/pictures/ImageEditModel.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pictures_test;
using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

namespace {

// Runs TFeditImgModel against real shell scripts started as separate programs and checks what
// reaches the document. A test writes its script, fills in the model's fields, calls Start and,
// unless it ends the edit itself, waits for Result to leave 0: 1 stands for an applied edit, 2 for
// a cancelled or failed one. The fixture's document holds one album picture and one placed picture
// showing it, and the scripts and sample images share one folder. Tests that start a program
// finish by waiting for the worker threads, so that no script runs on into the next test. Embedded
// files are covered at the end, without the fixture.
class ExternalEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testing_support::testRoot() + "/edit";
        fs::create_directories(root);
        // 64 wide against the 20 of the picture registered next, so a width is enough to tell
        // whether an edit arrived.
        replacement = writeGif(root + "/replacement.gif", 64, 32);
        picture = registeredPicture(doc, root, "photo", 20, 10);
        placed = doc.Objects().Register(TVeksetEditor(doc).AddImmagineNew(picture));
    }
    // A fake editor: a shell script that runs `body` with $f set to the file it was given (its last argument;
    // a plug-in gets the file only after parameters).
    std::string editor(const std::string &name, const std::string &body)
    {
        const std::string path = root + "/" + name;
        // A for loop without a list walks the script's arguments and leaves f at the last: called
        // with -x and a.gif, f ends as a.gif. The unnamed stream is closed at the end of this
        // statement, so the script is complete on disk before it is started.
        std::ofstream(path) << "#!/bin/sh\nfor f; do :; done\n" << body << "\n";
        // The owner's execute right is what lets the script be started as a program.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    void waitForResult(const TFeditImgModel &m)
    {
        // qWaitFor keeps handling events while it waits, where a plain sleep would hold up
        // whatever is delivered through the event loop. It gives up after 10 seconds, and the test
        // then goes on to its other checks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m.Result != 0; }, 10000));
    }
    static void waitForPrograms()
    {
        // A thread may have posted events just before the count fell to 0, so they are handled
        // once more while the fixture's document still exists.
        EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
        QCoreApplication::processEvents();
    }

    std::string root, replacement;
    TVekset doc;
    TVekoggetto *picture = nullptr;
    TVekoggetto *placed = nullptr;
};

TEST_F(ExternalEdit, TheProgramsChangeIsTakenWhenItEnds)
{
    const std::string copier = editor("copier.sh", "cp '" + replacement + "' \"$f\"");
    WriteWriterKey("ext\\.gif", "comp", "3");
    WriteWriterKey("ext\\.gif", "appPath", copier);
    struct Case {
        const char *name;
        int mode;
        int scope;
    };
    for (const Case c : {Case{"associated, every use", TFeditImgModel::Associated, TFeditImgModel::EveryUse},
                         Case{"plug-in, this picture", TFeditImgModel::ImagePlugin, TFeditImgModel::ThisPicture}}) {
        SCOPED_TRACE(c.name);
        // Each case needs its own document: the first turns the album picture itself 64 wide,
        // while the second relies on one that is still 20 wide.
        TVekset fresh;
        TVekoggetto *own = registeredPicture(fresh, root, "own", 20, 10);
        TVekoggetto *ownPlaced = fresh.Objects().Register(TVeksetEditor(fresh).AddImmagineNew(own));
        int before = 0;
        TFeditImgModel m(fresh);
        m.Mode = c.mode;
        m.PictureObject = ownPlaced;
        m.ImageObject = own;
        m.PluginProgram = copier;
        m.PluginParams = {"-x"};
        m.EditScope = c.scope;
        m.BeforeEdit = [&](TVekoggetto &) { ++before; };
        ASSERT_TRUE(m.Start(nullptr));
        EXPECT_TRUE(m.ApplyEnabled());
        EXPECT_EQ(m.Status, "Editing image...");
        waitForResult(m);
        EXPECT_EQ(m.Result, 1);
        EXPECT_FALSE(m.Running());
        // Read back through the placed picture, because with ThisPicture it points to a different
        // object afterwards and own would show nothing of the edit.
        TVekoggetto *shown = ownPlaced->ImageObject();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(vek::Picture(*shown).Width(), 64);
        if (c.scope == TFeditImgModel::EveryUse) {
            EXPECT_EQ(shown, own); // the album's picture itself changed
        } else {
            EXPECT_NE(shown, own); // only this picture on a page shows the new one
            EXPECT_EQ(vek::Picture(*own).Width(), 20);
            EXPECT_EQ(before, 1);
        }
    }
    waitForPrograms();
}

TEST_F(ExternalEdit, CancelAndEarlyApplyKeepTheProgramsLaterWorkOut)
{
    // The pause leaves time to end the edit before the script writes. The file "done" is made
    // after the copy, so its presence proves that the late write has taken place.
    const std::string slow = editor("slow.sh", "sleep 0.4\ncp '" + replacement + "' \"$f\"\ntouch '" + root + "/done'");
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "apply" : "cancel");
        // Without this the second pass would find the marker of the first and check the picture
        // before its own script had written anything.
        fs::remove(root + "/done");
        TFeditImgModel m(doc);
        m.Mode = TFeditImgModel::ImagePlugin;
        m.PictureObject = placed;
        m.ImageObject = picture;
        m.PluginProgram = slow;
        m.PluginParams = {"-edit"};
        ASSERT_TRUE(m.Start(nullptr));
        if (apply)
            m.Apply(); // the file as it is now: the picture unchanged
        else
            m.Cancel();
        // Both calls set Result before they return, so there is no wait here. Apply gives 1
        // although the file has not changed yet.
        EXPECT_EQ(m.Result, apply ? 1 : 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(root + "/done"); }, 10000));
        waitForPrograms();
        // Still 20 and not 64: the script's copy reached the file but not the document.
        EXPECT_EQ(vek::Picture(*picture).Width(), 20);
        EXPECT_EQ(placed->ImageObject(), picture);
    }
}

TEST_F(ExternalEdit, ABitmapBesideTheExpectedFileIsConvertedAndInserted)
{
    const std::string bitmap = root + "/drawn.bmp";
    writeBmp(bitmap, 33, 22);
    // The shell's % cuts the ending off, so pippo.gif becomes pippo.bmp. The script leaves the
    // file it was given untouched.
    const std::string plugin = editor("plugin.sh", "cp '" + bitmap + "' \"${f%.gif}.bmp\"");
    // The callback receives ownership of the new object. Keeping it here lets the checks below
    // look at it after the edit has ended.
    std::vector<std::unique_ptr<TVekoggetto>> inserted;
    TFeditImgModel m(doc);
    m.Mode = TFeditImgModel::ObjectPlugin;
    m.PluginProgram = plugin;
    m.PluginParams = {"-new"};
    m.InsertAtCaret = [&](std::unique_ptr<TVekoggetto> o) { inserted.push_back(std::move(o)); };
    EXPECT_TRUE(m.StartsByItself());
    EXPECT_EQ(m.Caption(), "Object insertion with plugin");
    ASSERT_TRUE(m.Start(nullptr));
    EXPECT_EQ(fs::path(m.EditFile()).filename(), "pippo.gif");
    waitForResult(m);
    EXPECT_EQ(m.Result, 1);
    ASSERT_EQ(inserted.size(), 1u);
    TVekoggetto *shown = inserted.front()->ImageObject();
    ASSERT_NE(shown, nullptr);
    // The picture shown is already in the album, although the object that shows it still belongs
    // to the test.
    EXPECT_TRUE(shown->Registered);
    EXPECT_EQ(vek::Picture(*shown).Width(), 33);
    // The bitmap is removed once converted, and the edit file still carries the .gif ending.
    EXPECT_FALSE(fs::exists(WithExtension(m.EditFile(), ".bmp")));
    EXPECT_EQ(fs::path(m.EditFile()).extension(), ".gif");
    waitForPrograms();
}

TEST_F(ExternalEdit, AFailedApplyIsReportedAndTheFileKept)
{
    // The script itself ends normally; what fails is reading its text as a picture.
    const std::string spoiler = editor("spoiler.sh", "echo 'no picture' > \"$f\"");
    ScriptedPrompter prompter;
    // Announced before Start, since the message comes up while the test waits for the result.
    prompter.expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Error});
    TFeditImgModel m(doc);
    m.Mode = TFeditImgModel::ImagePlugin;
    m.PictureObject = placed;
    m.ImageObject = picture;
    m.PluginProgram = spoiler;
    m.PluginParams = {"-edit"};
    ASSERT_TRUE(m.Start(nullptr));
    waitForResult(m);
    // A failed apply ends with 2, the same value as Cancel, and the album picture keeps its width
    // of 20.
    EXPECT_EQ(m.Result, 2);
    EXPECT_TRUE(fs::exists(m.EditFile()));
    EXPECT_EQ(vek::Picture(*picture).Width(), 20);
    waitForPrograms();
}

TEST_F(ExternalEdit, NamesFromTheDocumentStayInTheTemporaryFolderAndAMissingProgramIsHinted)
{
    // Joined to the temporary folder as it stands, this name would lead one folder up. Only its
    // last part, x.gif, may be used.
    vek::PictureEdit(*picture).SetFileName("../x.gif");
    ScriptedPrompter prompter;
    prompter.expectMessage(NoEditorHint());
    TFeditImgModel m(doc);
    m.Mode = TFeditImgModel::ImagePlugin;
    m.ImageObject = picture;
    m.PluginProgram = root + "/no such program";
    EXPECT_FALSE(m.Start(nullptr));
    EXPECT_FALSE(m.Running());
    // The edit file's name is settled even though Start fails, so it can be checked here.
    EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(m.EditFile()));
    EXPECT_EQ(fs::path(m.EditFile()).filename(), "x.gif");
}

TEST(EditedFiles, AnEmbeddedFileTakesTheEditOrKeepsBoth)
{
    const std::string root = testing_support::testRoot() + "/files";
    fs::create_directories(root);
    std::ofstream(root + "/notes.txt") << "first";
    TVekset doc;
    TVekoggetto *file = TVeksetEditor(doc).AddFileObject(root + "/notes.txt");
    ASSERT_NE(file, nullptr);
    const std::string edited = WriteEditFile(*file);
    ASSERT_FALSE(edited.empty());
    // The new text differs in length from "first", so a length left over from the old bytes would
    // show up.
    std::ofstream(edited) << "second, longer";
    ASSERT_TRUE(ApplyEditedFile(*file, edited));
    EXPECT_FALSE(fs::exists(edited));
    EXPECT_EQ(file->PrimaryBytes(), "second, longer");
    // No such file was ever written. The call fails and the bytes of the earlier edit stay.
    EXPECT_FALSE(ApplyEditedFile(*file, root + "/gone.txt"));
    EXPECT_EQ(file->PrimaryBytes(), "second, longer");

    // None of these files exists, so the answer rests on the name alone. An ending nobody knows,
    // as in a.zzqx, asks just as a program does.
    const std::pair<const char *, bool> kinds[] = {{"a.txt", false}, {"a.png", false},    {"a.sh", true},
                                                   {"a.exe", true},  {"a.desktop", true}, {"a.zzqx", true}};
    for (const auto &[name, asks] : kinds)
        EXPECT_EQ(NeedsOpenQuestion(root + "/" + name), asks) << name;
}

} // namespace
