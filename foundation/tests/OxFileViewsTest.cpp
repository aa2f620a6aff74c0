#include "foundation/OxFileViews.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/PathDialog.h"

#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QSignalSpy>
#include <QTest>

#include <QHeaderView>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;
using testing_support::testRoot;

namespace {

constexpr std::int64_t KB = 1024, MB = 1024 * KB, GB = 1024 * MB;

void touch(const fs::path &p, std::size_t size = 0)
{
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
}

QTreeWidgetItem *itemNamed(TOxFileListView &list, const QString &name)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(0) == name)
            return list.topLevelItem(i);
    return nullptr;
}

} // namespace

TEST(FileViews, SizeTexts)
{
    const std::pair<std::int64_t, const char *> cases[] = {
        {0, "0 KB"},
        {3, "1 KB"},
        {1023, "1 KB"},
        {1500, "1 KB"},
        {1024 * KB - 1, "1023 KB"},
        {1024 * KB, "1 MB"},
        {1536 * KB, "1.5 MB"},
        {1024 * MB - 1, "1.02E3 MB"},
        {1024 * MB, "1.00 GB"},
        {5 * GB, "5.00 GB"}, // above 4 GiB: no wrap
        {4 * GB + 512 * MB, "4.50 GB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(FileSizeText(bytes), text) << bytes;
}

TEST(FileViews, ComparatorTable)
{
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0)), recent(QDate(2020, 1, 1), QTime(0, 0));
    const TFileItemKey dirB{"dir", "b", 0, old}, fileA{"file", "A.txt", 10, old}, fileB{"file", "b.doc", 5, recent},
        drive{"drive", "/", 0, {}};
    struct Case {
        TFileItemKey a, b;
        TFileSortType sort;
        int expected; // the sign
    };
    const Case cases[] = {
        {dirB, fileA, fsName, -1},  {drive, fileA, fsName, -1}, {dirB, drive, fsSize, -1},
        {fileA, fileB, fsName, -1}, {fileA, fileB, fsSize, 1},  {fileA, fileB, fsType, 1},
        {fileA, fileB, fsDate, 1},  {fileB, fileA, fsDate, -1}, {fileA, fileA, fsName, 0},
    };
    for (const Case &c : cases) {
        const int got = CompareFileItems(c.a, c.b, c.sort);
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a.caption << " " << c.b.caption << " " << c.sort;
    }
}

TEST(FileViews, Masks)
{
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"*.*;", {"*.*"}},
        {"*.htm;*.html;", {"*.htm", "*.html"}},
        {"*.htm;*.html", {"*.htm", "*.html"}}, // the last pattern counts without its ";"
        {"*.vek", {"*.vek"}},
        {";;", {}},
    };
    for (const auto &[mask, patterns] : cases)
        EXPECT_EQ(SplitFileMask(mask), patterns) << mask;
    EXPECT_TRUE(MatchesFileMask("README", {"*.*"}));
    EXPECT_TRUE(MatchesFileMask("Page.HTML", {"*.htm", "*.html"}));
    EXPECT_FALSE(MatchesFileMask("page.txt", {"*.htm", "*.html"}));
    EXPECT_TRUE(MatchesFileMask("a1.gif", {"a?.gif"}));
}

TEST(FileViews, ListsAThousandFilesWithTypeNamesForTheFirstThreeHundred)
{
    const fs::path dir = fs::path(testRoot()) / "many";
    fs::create_directories(dir / "sub");
    for (int i = 0; i < 1000; ++i)
        touch(dir / ("f" + std::to_string(1000 + i) + ".txt"), i == 0 ? 1500 : 3);
    TOxFileListView list;
    list.SetFileSortType(fsName);
    list.SetDirectory(dir.string());
    ASSERT_EQ(list.topLevelItemCount(), 1001);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "sub") << "folders first";
    int typed = 0;
    for (int i = 1; i < list.topLevelItemCount(); ++i)
        typed += !list.topLevelItem(i)->text(TOxFileListView::ColType).isEmpty();
    EXPECT_EQ(typed, TOxFileListView::kDetailedEntries);
    EXPECT_EQ(list.topLevelItem(1)->text(TOxFileListView::ColType), "plain text document");
    EXPECT_EQ(list.topLevelItem(1)->text(TOxFileListView::ColSize), "1 KB");
    EXPECT_EQ(list.GetItemFileName(list.topLevelItem(1)), (dir / "f1000.txt").string());
    EXPECT_EQ(list.GetItemFileName(list.topLevelItem(0)), "") << "folders have no file name";

    list.SetMask("*.gif;*.txt");
    EXPECT_EQ(list.topLevelItemCount(), 1001);
    list.SetMask("*.gif");
    EXPECT_EQ(list.topLevelItemCount(), 1);
}

// A click on a column header sorts by that column; folders stay first.
TEST(FileViews, AColumnClickSortsByThatColumn)
{
    const fs::path dir = fs::path(testRoot()) / "sorted";
    fs::create_directories(dir / "folder");
    touch(dir / "a.txt", 1500);
    touch(dir / "b.gif", 3);
    TOxFileListView list;
    list.SetFileSortType(fsName);
    list.SetDirectory(dir.string());
    const auto order = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            names.push_back(list.topLevelItem(i)->text(TOxFileListView::ColName).toStdString());
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"folder", "a.txt", "b.gif"}));
    emit list.header()->sectionClicked(TOxFileListView::ColSize);
    EXPECT_EQ(list.FileSortType(), fsSize);
    EXPECT_EQ(order(), (std::vector<std::string>{"folder", "b.gif", "a.txt"}));
    emit list.header()->sectionClicked(TOxFileListView::ColDate);
    EXPECT_EQ(list.FileSortType(), fsDate);
}

TEST(FileViews, NewFoldersAndRenames)
{
    const fs::path dir = fs::path(testRoot()) / "tree";
    fs::create_directories(dir);
    touch(dir / "a.txt");
    TOxFileListView list;
    list.SetDirectory(dir.string());
    std::string path;
    ASSERT_TRUE(list.CreateNewFolder("New folder", path));
    EXPECT_EQ(path, (dir / "New folder").string());
    ASSERT_TRUE(list.CreateNewFolder("New folder", path));
    EXPECT_EQ(path, (dir / "New folder (1)").string());
    ASSERT_TRUE(list.CreateNewFolder("New folder", path));
    EXPECT_EQ(path, (dir / "New folder (2)").string());
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text(0), "New folder (2)") << "the new folder is selected";

    QTreeWidgetItem *file = itemNamed(list, "a.txt");
    ASSERT_NE(file, nullptr);
    for (const char *bad : {"../escaped.txt", "..", ".", "sub/b.txt"}) {
        ScriptedPrompter prompter;
        prompter.expect({.icon = plat::MsgIcon::Error});
        EXPECT_FALSE(list.RenameItem(file, bad)) << bad;
        EXPECT_TRUE(prompter.finished());
    }
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(fs::path(testRoot()) / "escaped.txt"));
    EXPECT_FALSE(list.RenameItem(file, "")) << "an empty name keeps the old one";
    {
        ScriptedPrompter prompter;
        prompter.expect({.icon = plat::MsgIcon::Error});
        EXPECT_FALSE(list.RenameItem(file, "New folder")) << "an existing name is never overwritten";
    }
    EXPECT_TRUE(list.RenameItem(file, "b.txt"));
    EXPECT_TRUE(fs::exists(dir / "b.txt"));
    EXPECT_EQ(file->data(0, TOxFileListView::PathRole).toString().toStdString(), (dir / "b.txt").string());
}

TEST(FileViews, DeletingTheShownFolderGoesUp)
{
    const fs::path parent = fs::path(testRoot()) / "parent";
    fs::create_directories(parent / "shown");
    touch(parent / "shown" / "x.txt");
    TOxFileListView list;
    list.SetDirectory((parent / "shown").string());
    QSignalSpy refreshed(&list, &TOxFileListView::Refreshed);

    touch(parent / "shown" / "y.txt");
    ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_NE(itemNamed(list, "y.txt"), nullptr) << "a new file shows up";

    fs::remove_all(parent / "shown");
    while (list.Directory() != parent.string() + "/")
        ASSERT_TRUE(refreshed.wait(5000)) << "the list never left the deleted folder";
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST(FileViews, VolumesAndTheFolderDialog)
{
    TOxFileListView list;
    list.SetDirectory("/nonexistent-folder");
    EXPECT_EQ(list.Directory(), "") << "a missing folder is ignored";
    EXPECT_NE(itemNamed(list, "/"), nullptr) << "the volumes view lists the root";
    list.SetDirectory("/");
    list.GoUp();
    EXPECT_EQ(list.Directory(), "");

    ScriptedPrompter prompter;
    prompter.expectFolder(std::string("/chosen"));
    prompter.expectFolder(std::nullopt);
    TPathDialog dialog;
    dialog.Directory = "/start";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Directory, "/chosen");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Directory, "/chosen");
}
