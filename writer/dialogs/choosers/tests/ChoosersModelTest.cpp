// The small choosers over temporary folders: the file search with and without recursion, stopped with its results
// kept, long paths abbreviated; the choice list's -1; the new-hypertext chooser refusing files that are not
// documents and returning an empty path for "New"; the open-HTML choices and the not-found question.
#include "writer/dialogs/choosers/ChoosersModel.h"
#include "platform/ProgramFolder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/choosers/FileSearchModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testing_support::ScriptedPrompter;

namespace {

void touch(const std::string &path)
{
    // The parent folders come first, because an output stream does not create missing folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

std::vector<std::string> names(std::vector<std::string> paths, const std::string &root)
{
    // Cuts the root and the slash after it, so that "/tmp/x/sub/d.gif" under "/tmp/x" becomes
    // "sub/d.gif". The sorting makes the comparison independent of the order in which the folders
    // are walked; capitals sort before small letters, hence "B.GIF" ahead of "a.gif" in the
    // expected lists.
    for (std::string &p : paths)
        p = p.substr(root.size() + 1);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The upper-case pattern has to match "a.gif", "B.GIF" and "e.Gif" alike, and without recursion
// the two files in the root are all that is left.
TEST(FileSearch, FindsByPatternWithAndWithoutRecursion)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    for (const char *f : {"a.gif", "B.GIF", "c.jpg", "sub/d.gif", "sub/deeper/e.Gif", "sub/f.txt"})
        touch(root + "/" + f);
    struct Case {
        bool recursive;
        std::vector<std::string> found;
    } cases[] = {
        {true, {"B.GIF", "a.gif", "sub/d.gif", "sub/deeper/e.Gif"}},
        {false, {"B.GIF", "a.gif"}},
    };
    for (const Case &c : cases) {
        TFileSearch search;
        int batches = 0;
        bool finished = false;
        search.OnFound = [&](const std::vector<std::string> &) { ++batches; };
        search.OnFinished = [&] { finished = true; };
        search.Start(root, "*.GIF", c.recursive);
        // Waiting this way runs the event loop, without which the queued batches and the finish
        // would not arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
        EXPECT_FALSE(search.Running());
        EXPECT_EQ(names(search.Results(), root), c.found) << c.recursive;
        // How many batches the paths come in depends on the worker, so one is all that can be
        // asked for.
        EXPECT_GE(batches, 1);
    }
}

TEST(FileSearch, StoppingKeepsWhatWasFound)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // Spreads 300 files over the folders d0 to d6, file 8 going to d1 since 8 % 7 is 1. There have
    // to be enough of them for the first batch to hold just a part.
    for (int i = 0; i < 300; ++i)
        touch(root + "/d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".vek");
    TFTrovaFileModel model;
    model.Folder = root;
    model.Show();
    EXPECT_EQ(model.Pattern(), "*.vek");
    EXPECT_EQ(model.SearchCaption(), "&Search...");
    // The user presses the button again as soon as the first paths show.
    int batches = 0;
    // Stops the search from inside its own callback, while a batch is being delivered. The counter
    // limits this to the first batch, as a further click would start a new search.
    model.Search.OnFound = [&](const std::vector<std::string> &) {
        if (++batches == 1) {
            EXPECT_EQ(model.SearchCaption(), "&Interrompi");
            model.SearchClicked();
        }
    };
    model.SearchClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return batches > 0; }, 60000));
    EXPECT_FALSE(model.Search.Running());
    EXPECT_EQ(model.SearchCaption(), "&Search") << "after a search the button reads without dots";
    const std::vector<std::string> kept = model.Search.Results();
    EXPECT_FALSE(kept.empty());
    // Fewer than 300 paths show that the search was cut short and did not simply end by itself.
    EXPECT_LT(kept.size(), 300u);
    QTest::qWait(50); // batches the worker had queued are dropped
    EXPECT_EQ(model.Search.Results(), kept);
    EXPECT_EQ(batches, 1);

    // Selected is still -1, so there is nothing to accept until a row is set.
    EXPECT_FALSE(model.OkEnabled());
    model.Selected = 0;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(model.FoundFile, kept[0]);
}

TEST(FileSearch, KindsLongPathsAndPlaces)
{
    EXPECT_STREQ(FileKindLayout(3).okCaption, "&Ok");
    EXPECT_STREQ(FileKindLayout(3).cancelCaption, "&Cancel");
    EXPECT_STREQ(FileKindLayout(0).okCaption, "&Open");
    // The filter alternates names and patterns; an entry with two patterns joined by ";" stays one
    // string, which TFileSearch takes as it is.
    EXPECT_EQ(FilterPatterns(FileKindLayout(3).filter), (std::vector<std::string>{"*.htm;*.html", "*.*"}));
    EXPECT_EQ(FilterPatterns(FileKindLayout(1).filter).size(), 8u);
    const std::string path = "/home/author/books/2026/december/chapter-one.vek"; // 49 characters
    // The shortened text has 3 + 3 + 26 = 32 characters and keeps the end of the path, where the
    // file's name is.
    EXPECT_EQ(ResultText(path), "/ho..." + path.substr(path.size() - 26));
    EXPECT_EQ(ResultText("/short/path.vek"), "/short/path.vek");
    const std::vector<std::string> places = SearchPlaces();
    ASSERT_FALSE(places.empty());
    // The mounted file systems differ between machines, so the home folder at the end is the one
    // place checked by value.
    EXPECT_EQ(places.back(), QDir::homePath().toStdString());
}

// Besides letter case, the table covers a file named just "vek": without a dot it has no extension
// and gets no preview.
TEST(FileSearch, ThePreviewFollowsTheExtension)
{
    const struct Case {
        const char *path;
        TFilePreview preview;
    } cases[] = {
        {"/books/Diary.VEK", TFilePreview::Document}, {"/books/diary.vek", TFilePreview::Document},
        {"/pics/a.gif", TFilePreview::Picture},       {"/pics/b.JPEG", TFilePreview::Picture},
        {"/pics/c.Jpg", TFilePreview::Picture},       {"/pics/d.bmp", TFilePreview::Picture},
        {"/pics/e.wmf", TFilePreview::Picture},       {"/lib/parts.cus", TFilePreview::None},
        {"/pics/f.png", TFilePreview::None},          {"/pages/index.htm", TFilePreview::None},
        {"/books/vek", TFilePreview::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewOf(c.path), c.preview) << c.path;
}

TEST(ChoiceList, NothingSelectedGivesMinusOne)
{
    TFlistModel list;
    list.Items = {"width", "height"};
    // Ok without a selection still accepts; a caller has to look for -1 in Result to know that
    // nothing was chosen.
    list.Ok();
    EXPECT_TRUE(list.Accepted);
    EXPECT_EQ(list.Result, -1);
    list.DoubleClick(1);
    EXPECT_EQ(list.Result, 1);
}

TEST(NewHypertext, OnlyDocumentsCanBeChosenAndNewIsEmpty)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    touch(root + "/book.VEK");
    touch(root + "/notes.txt");
    std::vector<std::string> previews;
    TFNewHypModel model;
    // Records each path the model asks to preview, so the test can check both what is loaded and
    // how often.
    model.Preview = [&](const std::string &p) { previews.push_back(p); };
    model.Show();
    EXPECT_EQ(model.Active, TFNewHypModel::Tab::Template);
    model.Select(root + "/notes.txt");
    EXPECT_FALSE(model.OkEnabled());
    EXPECT_FALSE(model.Ok());
    model.Select(root + "/book.VEK");
    EXPECT_TRUE(model.OkEnabled());
    model.Select(root + "/book.VEK"); // already previewed: not loaded again
    // Both empty paths are recorded before the book is selected, so the text file's path does not
    // reach the preview.
    EXPECT_EQ(previews, (std::vector<std::string>{"", "", root + "/book.VEK"}));
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(model.ChosenPath, root + "/book.VEK");

    // The path accepted above is still in the model and acts as the preset for this second
    // showing.
    model.Show();
    EXPECT_EQ(model.Active, TFNewHypModel::Tab::Existing) << "a preset path opens on existing documents";
    model.Active = TFNewHypModel::Tab::New;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(model.ChosenPath, "");
}

TEST(NewHypertext, TemplatesBesideTheProgramElseInstalledElseUpTheTree)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string program = root + "/a/b/c/d/bin";
    // The program folder lies deep enough for the walk up the tree to be seen: from "bin" the
    // expected folder is beside "b", four levels up in "a".
    std::filesystem::create_directories(program + "/HypTemplates");
    EXPECT_EQ(TFNewHypModel::TemplatesFolder(program), program + "/HypTemplates");
    std::filesystem::remove(program + "/HypTemplates");
    // Nothing creates this folder here, so the last resort is returned whether it exists or not.
    EXPECT_EQ(TFNewHypModel::TemplatesFolder(program), root + "/a/HypTemplates");
    // The templates installed with the writer come before the folder up the tree.
    const std::string shipped = plat::resourceFolder("penmoor") + "HypTemplates";
    // This step comes last because, once the installed folder exists, the search no longer gets as
    // far as the tree.
    std::filesystem::create_directories(shipped);
    EXPECT_EQ(TFNewHypModel::TemplatesFolder(program), shipped);
}

TEST(OpenHtml, ChoicesAndTheNotFoundQuestion)
{
    QTemporaryDir dir;
    const std::string found = dir.path().toStdString() + "/book.vek";
    touch(found);
    const std::string moved = dir.path().toStdString() + "/gone.vek";
    const std::string question = "The Quillmere hypertext pertaining the selected page was not found. Choose No, "
                                 "then Search, to search for the hypertext. Choose Yes to try import hypertext "
                                 "from Html.";
    // Without a source document the index is the choice itself, 0 to 2. With one, the choices
    // begin at 3, so index 1 gives 3 + 1 = 4. For the missing document, indexes 0 and 1 ask the
    // question and index 2 does not; answering No keeps the dialog open.
    struct Case {
        std::string source;
        int index;
        int choice;
        std::optional<int> asked; // the answer to the question, when it is asked
        bool closes;
    } cases[] = {
        {"", 0, 0, {}, true},
        {"", 2, 2, {}, true},
        {found, 0, 3, {}, true},
        {found, 3, 6, {}, true},
        {moved, 0, 3, plat::IdNo, false},
        {moved, 1, 4, plat::IdYes, true},
        {moved, 2, 5, {}, true},
    };
    for (const Case &c : cases) {
        TFScegliApriHtmlModel model;
        // The source has to be set first, since it decides which of the two groups is visible and
        // so which index the case sets.
        model.SourceDocument = c.source;
        (model.KindVisible() ? model.KindIndex : model.VekIndex) = c.index;
        ScriptedPrompter prompter;
        if (c.asked)
            prompter.expectMessage(question, *c.asked);
        EXPECT_EQ(model.Ok(), c.closes) << c.source << " " << c.index;
        EXPECT_EQ(model.Choice, c.choice) << c.source << " " << c.index;
        // The search is offered just when a source is named and its file is missing.
        EXPECT_EQ(model.SearchVisible(), c.source == moved);
    }
}

} // namespace
