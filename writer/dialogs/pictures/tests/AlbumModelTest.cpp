// The album's logic: selection messages, deleting after "Select all?", a new outside link, renaming in place, and
// pictures edited in an outside program (a shell script) that the album takes back, or not after Close.
#include "writer/dialogs/pictures/AlbumModel.h"
#include "document/VekObjects.h"
#include "foundation/uOptionStore.h"
#include "platform/WorkerThreads.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/pictures/AlbumModel.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pictures_test;
using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

namespace {

// Two registered pictures, "first" 20 wide and "second" 30 wide, in a document that googletest
// builds anew for each test. The pointers belong to the document, so they hold only as long as it
// does.
class AlbumModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testing_support::testRoot() + "/album";
        fs::create_directories(root);
        first = registeredPicture(doc, root, "first", 20, 10);
        second = registeredPicture(doc, root, "second", 30, 10);
    }
    std::string root;
    TVekset doc;
    TVekoggetto *first = nullptr;
    TVekoggetto *second = nullptr;
};

// Tries the selections on both sides of one, none and two. Either must end in its message and a
// false result before the picture dialog is reached.
TEST_F(AlbumModel, ReplaceNeedsExactlyOneObject)
{
    TFalbumModel m(doc);
    // Stands in for the picture dialog and fails the test when called, which proves that the
    // selection is checked first.
    m.PickImage = [] {
        ADD_FAILURE() << "no picture is asked for";
        return TImageChoice();
    };
    m.Show();
    ASSERT_EQ(m.Items().size(), 2u);
    for (const auto &[selection, message] : {std::pair{std::vector<int>{}, "Select object to be replaced"},
                                             std::pair{std::vector<int>{0, 1}, "Select one object only"}}) {
        // A fresh prompter per round ties one expected message to one selection.
        ScriptedPrompter prompter;
        prompter.expectMessage(message);
        m.Selection = selection;
        EXPECT_FALSE(m.ReplaceWith());
    }
}

// With no selection, Delete turns to the question: No must stop before the deleting dialog, Yes
// must hand it the whole list.
TEST_F(AlbumModel, DeleteWithNothingSelectedAsksForAll)
{
    std::vector<std::vector<TVekoggetto *>> asked;
    TFalbumModel m(doc);
    m.DeleteObjects = [&](const std::vector<TVekoggetto *> &objects, bool) {
        asked.push_back(objects);
        return 1;
    };
    m.Show();
    // Cleared after Show, so the check after the refused Delete sees what Delete itself did to the
    // flag.
    doc.Modified = false;
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("Select all?", plat::IdNo);
        EXPECT_FALSE(m.Delete(false));
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(doc.Modified);
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("Select all?", plat::IdYes);
        EXPECT_TRUE(m.Delete(true));
    }
    // One call in all, since the round answered with No did not reach the callback.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), (std::vector<TVekoggetto *>{first, second}));
}

// Starts on an empty outside links tab, so the new link is row 0: EditCaption and Selection must
// both point there, and the link carries the placeholder address until the user types one.
TEST_F(AlbumModel, NewOutsideLinkStartsWithItsCaptionInEdit)
{
    TFalbumModel m(doc);
    m.Tab = TFalbumModel::ExternalLinks;
    m.Show();
    ASSERT_TRUE(m.Add());
    ASSERT_EQ(m.Items().size(), 1u);
    EXPECT_EQ(m.EditCaption, 0);
    EXPECT_EQ(m.Selection, std::vector<int>{0});
    EXPECT_EQ(vek::Link(*m.Items().front()).Address(), TFalbumModel::PlaceholderAddress);
}

// Renaming the editor's own page, or any outside link, happens while the editor has left its page, so that the
// page it shows again carries the new name; other renames leave the editor alone. Showing the album closes the
// hypertext search window.
TEST_F(AlbumModel, RenamesThatThePageCouldUndoHappenWhileTheEditorLeftIt)
{
    testing_support::DocumentBuilder b(doc);
    TVekoggetto *shownPage = b.page("Shown", "text");
    TVekoggetto *otherPage = b.page("Other", "text");
    TVekoggetto *link = doc.Objects().Register(TVeksetEditor(doc).NewLinkObject("http://old.example/"));
    ASSERT_NE(link, nullptr);
    struct Case {
        const char *name;
        int tab;
        TVekoggetto *renamed;
        bool cancelled;
        bool leaves;
    };
    // The editor's page is shownPage in all five cases. The first two rename that page, the third
    // a different one; the link makes the editor leave although it is no page, and the picture
    // does not.
    const Case cases[] = {
        {"the editor's page", TFalbumModel::Pages, shownPage, false, true},
        {"the editor's page, edit cancelled", TFalbumModel::Pages, shownPage, true, true},
        {"another page", TFalbumModel::Pages, otherPage, false, false},
        {"an outside link", TFalbumModel::ExternalLinks, link, false, true},
        {"a picture", TFalbumModel::Images, first, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> steps;
        int searchClosed = 0;
        // Kept for two uses: the name expected after a cancelled edit, and the name put back at
        // the end of the round.
        const std::string before = c.renamed->DisplayName();
        TFalbumModel m(doc);
        m.Tab = c.tab;
        m.EditorPage = [&] { return shownPage; };
        m.LeaveEditorPage = [&] { steps.push_back("leave"); };
        // The name is read at the moment of the call, so "return:Renamed" proves that the new name
        // was in place before the editor showed its page again.
        m.ReturnToEditorPage = [&] { steps.push_back("return:" + c.renamed->DisplayName()); };
        m.CloseSearchWindow = [&] { ++searchClosed; };
        m.Show();
        EXPECT_EQ(searchClosed, 1);
        m.Select(c.renamed);
        ASSERT_EQ(m.Selection.size(), 1u);
        const int row = m.Selection.front();
        m.BeginRename(row);
        EXPECT_TRUE(m.Renaming());
        using Steps = std::vector<std::string>;
        // The editor must have left already here, before any name has changed.
        EXPECT_EQ(steps, (c.leaves ? Steps{"leave"} : Steps{}));
        if (!c.cancelled)
            m.Rename(row, "Renamed");
        m.EndRename();
        EXPECT_FALSE(m.Renaming());
        const std::string after = c.cancelled ? before : "Renamed";
        EXPECT_EQ(c.renamed->DisplayName(), after);
        EXPECT_EQ(steps, (c.leaves ? Steps{"leave", "return:" + after} : Steps{}));
        m.EndRename(); // a second end shows nothing again
        EXPECT_EQ(steps.size(), c.leaves ? 2u : 0u);
        // The cases share one document. Without this the cancelled case would start from a page
        // already called "Renamed", and an unwanted rename would go unnoticed.
        c.renamed->SetName(before);
    }
}

// The closed round runs first because it expects the picture at its old width of 20; the waited
// round then turns the same picture into the 64 wide replacement and could not come before it.
TEST_F(AlbumModel, EditedPictureIsTakenUnlessTheAlbumWasClosed)
{
    const std::string replacement = writeGif(root + "/replacement.gif", 64, 32);
    const std::string script = root + "/editor.sh";
    // The script copies the replacement over the file named by its first argument. The short sleep
    // leaves time for the checks on a running edit and for Close, and "done" is touched last, so
    // its presence means that the copy has ended.
    std::ofstream(script) << "#!/bin/sh\nsleep 0.3\ncp '" << replacement << "' \"$1\"\ntouch '" << root << "/done'\n";
    fs::permissions(script, fs::perms::owner_all);
    WriteWriterKey("ext\\.gif", "comp", "3");
    WriteWriterKey("ext\\.gif", "appPath", script);
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "waited");
        // A "done" left by the round before would end the wait below at once.
        fs::remove(root + "/done");
        int closed = 0;
        TFalbumModel m(doc);
        m.Closed = [&](int result) { closed = result; };
        m.Show();
        m.Select(first);
        ASSERT_TRUE(m.Edit(nullptr));
        EXPECT_FALSE(m.ControlsEnabled());
        EXPECT_EQ(m.Status, "Editing image...");
        if (close) {
            m.Close();
            // Close reports its result straight away, while the script may still be running.
            EXPECT_EQ(closed, 2);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(root + "/done"); }, 10000));
        // The script's end is not yet the end of the worker that waits on it, so the thread count
        // must reach zero as well.
        EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
        // Delivers what a worker queued for this thread just before it ended. Without it the
        // picture could be checked too early, and the closed round could pass merely because
        // nothing had arrived yet.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m.ControlsEnabled());
        EXPECT_EQ(vek::Picture(*first).Width(), close ? 20 : 64);
    }
}

// Answers No to the question, so Edit must return false and no editing may have begun.
TEST_F(AlbumModel, AnEmbeddedProgramIsOpenedOnlyAfterTheQuestion)
{
    std::ofstream(root + "/setup.sh") << "#!/bin/sh\necho hi\n";
    TVekoggetto *file = TVeksetEditor(doc).AddFileObject(root + "/setup.sh");
    ASSERT_NE(file, nullptr);
    TFalbumModel m(doc);
    m.Tab = TFalbumModel::Files;
    m.Show();
    m.Select(file);
    // Set up after Show and Select, so the single question counted below is the one Edit asks.
    ScriptedPrompter prompter;
    // No text is fixed here; the question is checked afterwards for the file's name, which leaves
    // its wording free.
    prompter.expect({.kind = ScriptedPrompter::Kind::Message, .result = plat::IdNo});
    EXPECT_FALSE(m.Edit(nullptr));
    EXPECT_FALSE(m.Editing());
    ASSERT_EQ(prompter.seen().size(), 1u);
    EXPECT_NE(prompter.seen().front().text.find("setup.sh"), std::string::npos);
}

} // namespace
