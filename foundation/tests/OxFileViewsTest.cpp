/*
 * Exercises a folder browser made of a file list, a path combo and a folder tree. The plain
 * functions for size texts, sort order, masks and path lines are checked with tables, the widgets
 * on real folders under testRoot(). Changes made on disk reach the list some time later, so those
 * tests wait for Refreshed and look again until the change is there. Where an error box is due, a
 * ScriptedPrompter has to be told before the action and is asked afterwards whether the box came.
 * LinkedBrowser joins the three widgets, so that a test can work in one and read the others.
 */
#include "foundation/OxFileViews.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/PathDialog.h"
#include "foundation/ProgramSwitches.h"

#include "Rendered.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QSignalSpy>
#include <QTest>

#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;
using testing_support::testRoot;

namespace {

// 64-bit on purpose: 5 * GB is 5368709120, more than 32 bits can hold.
constexpr std::int64_t KB = 1024, MB = 1024 * KB, GB = 1024 * MB;

// Makes a file of the given size, replacing what was there. The stream is a temporary and is
// closed at the end of the statement, so the file is complete when the call returns.
void touch(const fs::path &p, std::size_t size = 0)
{
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
}

// Compares the first column exactly, case included, and gives nullptr when no row matches. The
// list keeps ownership of the item.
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
    // Kilobytes are whole numbers cut down, with 1 as the least for a file that is not empty: 1500
    // / 1024 is 1.46 and shows as 1, and one byte short of 1 MB is still 1023 KB. Megabytes have
    // three significant digits, so 1023.99 turns into 1.02E3. Gigabytes have two decimals.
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

// Folders and drives come before files whatever the sort. Among files, size goes from small to
// large and date from new to old: A.txt of 2001 sorts after b.doc of 2020. By type, the extension
// decides, so .doc comes before .txt although A comes before b.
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
        // Reduces the result to -1, 0 or 1, since a comparator promises no more than its sign.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a.caption << " " << c.b.caption << " " << c.sort;
    }
}

TEST(FileViews, Masks)
{
    // Empty parts between or after semicolons are dropped, which is why ";;" gives no pattern at
    // all.
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"*.*;", {"*.*"}},
        {"*.htm;*.html;", {"*.htm", "*.html"}},
        {"*.htm;*.html", {"*.htm", "*.html"}}, // the last pattern counts without its ";"
        {"*.vek", {"*.vek"}},
        {";;", {}},
    };
    for (const auto &[mask, patterns] : cases)
        EXPECT_EQ(SplitFileMask(mask), patterns) << mask;
    // "*.*" takes in names without a dot, as it does on Windows.
    EXPECT_TRUE(MatchesFileMask("README", {"*.*"}));
    EXPECT_TRUE(MatchesFileMask("Page.HTML", {"*.htm", "*.html"}));
    EXPECT_FALSE(MatchesFileMask("page.txt", {"*.htm", "*.html"}));
    EXPECT_TRUE(MatchesFileMask("a1.gif", {"a?.gif"}));
}

TEST(FileViews, ListsAThousandFilesWithTypeNamesForTheFirstThreeHundred)
{
    const fs::path dir = fs::path(testRoot()) / "many";
    fs::create_directories(dir / "sub");
    // The names run from f1000 to f1999, all of the same length, so sorting them as text is also
    // sorting them by number. The first file gets another size than the rest.
    for (int i = 0; i < 1000; ++i)
        touch(dir / ("f" + std::to_string(1000 + i) + ".txt"), i == 0 ? 1500 : 3);
    TOxFileListView list;
    list.SetFileSortType(fsName);
    list.SetDirectory(dir.string());
    ASSERT_EQ(list.topLevelItemCount(), 1001);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "sub") << "folders first";
    // Starts at row 1 to leave out the folder; each filled type cell adds 1.
    int typed = 0;
    for (int i = 1; i < list.topLevelItemCount(); ++i)
        typed += !list.topLevelItem(i)->text(TOxFileListView::ColType).isEmpty();
    // The limit must be met exactly: fewer would leave early rows without a type, more would mean
    // that the limit does not hold.
    EXPECT_EQ(typed, TOxFileListView::kDetailedEntries);
    EXPECT_EQ(list.topLevelItem(1)->text(TOxFileListView::ColType), "plain text document");
    EXPECT_EQ(list.topLevelItem(1)->text(TOxFileListView::ColSize), "1 KB");
    // Row 1 is the first file in name order, and its full path is built from the shown folder.
    EXPECT_EQ(list.GetItemFileName(list.topLevelItem(1)), (dir / "f1000.txt").string());
    EXPECT_EQ(list.GetItemFileName(list.topLevelItem(0)), "") << "folders have no file name";

    list.SetMask("*.gif;*.txt");
    // The mask filters files and never folders: 1000 files and "sub" here, "sub" alone with the
    // next mask.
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
    // Reads the names from the top row down, so the checks see the order on screen.
    const auto order = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            names.push_back(list.topLevelItem(i)->text(TOxFileListView::ColName).toStdString());
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"folder", "a.txt", "b.gif"}));
    // Emits the header's signal in place of a mouse click, which would need the list laid out on
    // screen.
    emit list.header()->sectionClicked(TOxFileListView::ColSize);
    EXPECT_EQ(list.FileSortType(), fsSize);
    // 3 bytes come before 1500; the folder stays on top although the sort column has changed.
    EXPECT_EQ(order(), (std::vector<std::string>{"folder", "b.gif", "a.txt"}));
    emit list.header()->sectionClicked(TOxFileListView::ColDate);
    // The two files are made moments apart, too close for a dependable order by date, so the sort
    // type alone is checked.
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
    // The same name again: the first free number is added, and path tells the caller which name
    // was really used.
    ASSERT_TRUE(list.CreateNewFolder("New folder", path));
    EXPECT_EQ(path, (dir / "New folder (1)").string());
    ASSERT_TRUE(list.CreateNewFolder("New folder", path));
    EXPECT_EQ(path, (dir / "New folder (2)").string());
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text(0), "New folder (2)") << "the new folder is selected";

    QTreeWidgetItem *file = itemNamed(list, "a.txt");
    ASSERT_NE(file, nullptr);
    // Names that would move the file out of its folder or stand for a folder itself. They are
    // refused with an error box, and the file stays where it is.
    for (const char *bad : {"../escaped.txt", "..", ".", "sub/b.txt"}) {
        ScriptedPrompter prompter;
        prompter.expect({.icon = plat::MsgIcon::Error});
        EXPECT_FALSE(list.RenameItem(file, bad)) << bad;
        EXPECT_TRUE(prompter.finished());
    }
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(fs::path(testRoot()) / "escaped.txt"));
    // No box is expected here, unlike for the bad names above: an empty name counts as giving up
    // the rename.
    EXPECT_FALSE(list.RenameItem(file, "")) << "an empty name keeps the old one";
    {
        ScriptedPrompter prompter;
        prompter.expect({.icon = plat::MsgIcon::Error});
        // The name is taken by a folder, which blocks the rename just as a file would.
        EXPECT_FALSE(list.RenameItem(file, "New folder")) << "an existing name is never overwritten";
    }
    EXPECT_TRUE(list.RenameItem(file, "b.txt"));
    EXPECT_TRUE(fs::exists(dir / "b.txt"));
    // The item survives the rename, and its stored path must change with its caption, or later
    // actions would go to the old file.
    EXPECT_EQ(file->data(0, TOxFileListView::PathRole).toString().toStdString(), (dir / "b.txt").string());
}

TEST(FileViews, DeletingTheShownFolderGoesUp)
{
    const fs::path parent = fs::path(testRoot()) / "parent";
    fs::create_directories(parent / "shown");
    touch(parent / "shown" / "x.txt");
    TOxFileListView list;
    list.SetDirectory((parent / "shown").string());
    // Created after SetDirectory, so the first filling of the list is not counted as a refresh.
    QSignalSpy refreshed(&list, &TOxFileListView::Refreshed);

    touch(parent / "shown" / "y.txt");
    ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_NE(itemNamed(list, "y.txt"), nullptr) << "a new file shows up";

    fs::remove_all(parent / "shown");
    // Deleting takes several steps, the file inside first and then the folder, so a refresh may
    // arrive while the list still shows the old folder. The loop therefore tests the folder and
    // not the number of signals.
    while (list.Directory() != parent.string() + "/")
        ASSERT_TRUE(refreshed.wait(5000)) << "the list never left the deleted folder";
    // The deleted folder was the parent's one entry.
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST(FileViews, VolumesAndTheFolderDialog)
{
    TOxFileListView list;
    list.SetDirectory("/nonexistent-folder");
    // The list stays where it was, and a new list is at the volumes view, whose directory is the
    // empty string.
    EXPECT_EQ(list.Directory(), "") << "a missing folder is ignored";
    EXPECT_NE(itemNamed(list, "/"), nullptr) << "the volumes view lists the root";
    list.SetDirectory("/");
    // Above the root there is only the volumes view.
    list.GoUp();
    EXPECT_EQ(list.Directory(), "");

    ScriptedPrompter prompter;
    prompter.expectFolder(std::string("/chosen"));
    // No folder stands for a dialog that was cancelled; Execute then returns false and leaves
    // Directory as it was.
    prompter.expectFolder(std::nullopt);
    TPathDialog dialog;
    dialog.Directory = "/start";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Directory, "/chosen");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Directory, "/chosen");
}

TEST(FileViews, ComboLinesAndPathLevels)
{
    const std::vector<std::string> roots{"/home", "/"};
    // A line is its level, a colon and its text, with a T before the current one. For "/a/b" the
    // root "/" owns the folder, so "/a/" follows at level 2 and "/a/b/" at level 3 with the T, and
    // the other volume "/home/" comes after them at level 1. The roots are given out of order to
    // show that the lines are sorted.
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"", {"T0:Drives", "1:/", "1:/home/"}},
        {"/", {"0:Drives", "T1:/", "1:/home/"}},
        {"/a/b", {"0:Drives", "1:/", "2:/a/", "T3:/a/b/", "1:/home/"}},
        {"/home/u/", {"0:Drives", "1:/", "1:/home/", "T2:/home/u/"}},     // the deepest volume owns the folder
        {"/homework/", {"0:Drives", "1:/", "T2:/homework/", "1:/home/"}}, // a name that only begins like a root
    };
    for (const auto &[dir, expected] : cases) {
        std::vector<std::string> got;
        for (const TComboLevel &line : ComboLevels(roots, dir))
            got.push_back(ComboLevelText(line));
        EXPECT_EQ(got, expected) << dir;
    }
    EXPECT_EQ(PathLevels("/", "/a/b"), (std::vector<std::string>{"/", "/a/", "/a/b/"}));
    // A path outside the root has no levels under it.
    EXPECT_EQ(PathLevels("/home", "/srv/x"), std::vector<std::string>{});
    EXPECT_EQ(RootOf(roots, "/srv/x/"), "/");
    // When no root holds the folder, the answer is empty.
    EXPECT_EQ(RootOf({"/mnt/"}, "/srv/"), "");
}

namespace {

// A list with its combo and tree over a small tree of folders: root/a/b, root/c, root/a/note.txt.
struct LinkedBrowser {
    fs::path root = fs::path(testRoot()) / "browse";
    // Owns the three widgets below through Qt's parent and child rule, so none of them is deleted
    // here.
    QWidget window;
    TOxFileComboBox *combo;
    TOxDirTree *tree;
    TOxFileListView *list;
    // Counts the tree's change reports. Tests compare it with an earlier value, because building
    // and linking may already have raised it.
    int treeChanges = 0;

    LinkedBrowser()
    {
        fs::create_directories(root / "a" / "b");
        fs::create_directories(root / "c");
        touch(root / "a" / "note.txt", 10);
        combo = new TOxFileComboBox(&window);
        tree = new TOxDirTree(&window);
        list = new TOxFileListView(&window);
        combo->setGeometry(0, 0, 640, 26);
        tree->setGeometry(0, 30, 240, 330);
        list->setGeometry(244, 30, 396, 330);
        window.resize(640, 360);
        // Captures this, so a LinkedBrowser must stay where it was made and not be copied.
        tree->OnDirectoryChanged = [this](QObject *) { ++treeChanges; };
        list->SetLinkedCombo(combo);
        list->SetLinkedDirTree(tree);
        window.show();
        // Mouse clicks and grabs need a window that is really laid out and exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The widgets report folders with a slash at the end, so expected paths are brought to that
    // form.
    std::string dir(const fs::path &p) const { return p.string() + "/"; }
    // The text of the selected line in the form ComboLevelText gives, not the caption the user
    // sees.
    std::string currentLine() const
    {
        return combo->itemData(combo->currentIndex(), TOxFileComboBox::LineRole).toString().toStdString();
    }
    int lineOf(const fs::path &p) const
    {
        const std::vector<std::string> lines = combo->LineTexts();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].ends_with(":" + dir(p)))
                return static_cast<int>(i);
        return -1;
    }
};

} // namespace

// Whichever of the three the user works in, the other two follow.
TEST(FileViews, ComboTreeAndListStayInStep)
{
    LinkedBrowser b;
    // The links were made from the list's side alone; the combo and the tree must know the list as
    // well.
    EXPECT_EQ(b.list->LinkedCombo(), b.combo);
    EXPECT_EQ(b.combo->LinkedFileList(), b.list);
    EXPECT_EQ(b.tree->LinkedFileList(), b.list);

    b.list->SetDirectory((b.root / "a" / "b").string());
    EXPECT_TRUE(b.currentLine().starts_with("T")) << b.currentLine();
    EXPECT_TRUE(b.currentLine().ends_with(":" + b.dir(b.root / "a" / "b"))) << b.currentLine();
    EXPECT_GE(b.lineOf(b.root / "a"), 0) << "the levels above the folder are lines too";
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root / "a" / "b"));

    // Going up in the list has to move the other two, just as setting a folder does.
    b.list->GoUp();
    EXPECT_TRUE(b.currentLine().ends_with(":" + b.dir(b.root / "a")));
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root / "a"));

    // Choosing a line of the combo shows that folder.
    emit b.combo->activated(b.lineOf(b.root));
    // The signal activated stands for a choice by the user; changing the index from code does not
    // emit it.
    EXPECT_EQ(b.list->Directory(), b.dir(b.root));
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root));
    EXPECT_NE(itemNamed(*b.list, "c"), nullptr);
    emit b.combo->activated(0);
    EXPECT_EQ(b.list->Directory(), "") << "the first line is the volumes view";
    EXPECT_EQ(b.currentLine(), "T0:Drives");

    // A click on a folder of the tree shows it in the list.
    b.tree->SelectPath((b.root / "c").string());
    QTreeWidgetItem *c = b.tree->currentItem();
    ASSERT_NE(c, nullptr);
    // Clicking an item that is already current changes nothing, so the current item is cleared
    // first and the click has to set it again.
    b.tree->setCurrentItem(nullptr);
    const int before = b.treeChanges;
    QTest::mouseClick(b.tree->viewport(), Qt::LeftButton, {}, b.tree->visualItemRect(c).center());
    EXPECT_EQ(b.list->Directory(), b.dir(b.root / "c"));
    EXPECT_TRUE(b.currentLine().ends_with(":" + b.dir(b.root / "c")));
    EXPECT_GT(b.treeChanges, before);

    // Linking another combo lets go of the first; a partner destroyed is simply gone.
    TOxFileComboBox other;
    b.list->SetLinkedCombo(&other);
    // The link is cut on both sides, so the old combo no longer gets or sends folder changes.
    EXPECT_EQ(b.combo->LinkedFileList(), nullptr);
    EXPECT_EQ(other.LinkedFileList(), b.list);
    EXPECT_EQ(b.currentLine(), "T0:Drives") << "a combo without a list shows the volumes";
    delete b.tree;
    // Changing the folder after the tree is gone shows that the list does not reach for the
    // deleted partner.
    b.list->SetDirectory(b.root.string());
    EXPECT_EQ(b.list->LinkedDirTree(), nullptr);
    const std::string otherLine = other.LineTexts()[static_cast<std::size_t>(other.currentIndex())];
    EXPECT_TRUE(otherLine.starts_with("T") && otherLine.ends_with(":" + b.dir(b.root))) << otherLine;
}

TEST(FileViews, TreeSelectsTheNearestFolderThatIsThereAndLeavesOutVetoedOnes)
{
    LinkedBrowser b;
    const int before = b.treeChanges;
    // Neither "deeper" nor "missing" exists, so the selection climbs to "a", the first ancestor
    // there is.
    b.tree->SelectPath((b.root / "a" / "missing" / "deeper").string());
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root / "a"));
    EXPECT_GT(b.treeChanges, before) << "the change is told";
    b.tree->SelectPath((b.root / "a" / "b").string());
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root / "a" / "b"));

    // The veto is asked with the slash at the end, the form dir() builds. It takes effect when the
    // tree is filled again, hence the Reload.
    b.tree->OnAddDir = [&](const std::string &path, bool &accept) { accept = path != b.dir(b.root / "c"); };
    b.tree->Reload();
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root / "a" / "b")) << "a reload keeps the selection";
    // With "c" vetoed, the nearest ancestor in the tree is the root folder, although "c" is still
    // on disk.
    b.tree->SelectPath((b.root / "c").string());
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root)) << "a vetoed folder is not in the tree";

    fs::remove_all(b.root / "a");
    b.tree->SelectPath((b.root / "a" / "b").string());
    // The tree may still hold the items of the deleted folder until it is read again, so the check
    // comes after the reload.
    b.tree->Reload();
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root)) << "after a reload the nearest folder left";
}

TEST(FileViews, TreeMakesNumberedNewFoldersAndRenamesThemInPlace)
{
    LinkedBrowser b;
    b.tree->SelectPath((b.root / "c").string());
    std::string path;
    for (const char *expected : {"New folder", "New folder (1)", "New folder (2)"}) {
        // Selected anew in each round, because the new folder is made inside the selected one and
        // becomes the selection itself. Without this the second "New folder" would land inside the
        // first and need no number.
        b.tree->SelectPath((b.root / "c").string());
        ASSERT_TRUE(b.tree->CreateNewFolder("New folder", path));
        EXPECT_EQ(path, (b.root / "c" / expected).string());
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(path)) << "the new folder is selected";
        EXPECT_TRUE(b.tree->IsEditing()) << "and its name is being edited";
        // Ends the edit without taking the text, so the folder keeps its numbered name.
        b.tree->EndEditing(false);
    }
    // The last one's name, edited in place.
    b.tree->editItem(b.tree->currentItem());
    // While a name is being edited, its line edit is the widget set on the item's index.
    auto *editor = qobject_cast<QLineEdit *>(b.tree->indexWidget(b.tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText("Pictures");
    b.tree->EndEditing(true);
    // Accepting the edit renames the folder on disk and not just the caption, and the selection
    // goes along to the new path.
    EXPECT_TRUE(fs::is_directory(b.root / "c" / "Pictures"));
    EXPECT_FALSE(fs::exists(b.root / "c" / "New folder (2)"));
    EXPECT_EQ(b.tree->GetSelectedPath(), b.dir(b.root / "c" / "Pictures"));
    EXPECT_EQ(b.tree->currentItem()->text(0), "Pictures");
}

// A name edited in place goes through the rename checks; an edit ended without accepting renames nothing.
TEST(FileViews, RenamingInPlaceInTheList)
{
    const fs::path dir = fs::path(testRoot()) / "inplace";
    fs::create_directories(dir);
    touch(dir / "a.txt");
    touch(dir / "taken.txt");
    TOxFileListView list;
    list.resize(400, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.SetDirectory(dir.string());
    // One edit each: what is typed, whether it is accepted, and what must be left. The caption is
    // also the name of the file that must exist afterwards.
    struct Case {
        const char *typed;
        bool accept;
        bool refused; // an error box tells why
        const char *caption;
    };
    // The order matters, as all cases share one item. The first five leave a.txt alone, by
    // refusal, by an edit not accepted or by an empty name; the last one really renames it and has
    // to stay last.
    const Case cases[] = {
        {"../out.txt", true, true, "a.txt"}, {"..", true, true, "a.txt"},
        {"taken.txt", true, true, "a.txt"}, // never over another file
        {"b.txt", false, false, "a.txt"},    {"", true, false, "a.txt"},
        {"b.txt", true, false, "b.txt"},
    };
    QTreeWidgetItem *item = itemNamed(list, "a.txt");
    ASSERT_NE(item, nullptr);
    for (const Case &c : cases) {
        // A new prompter for each case, so that a box asked for in one case cannot satisfy
        // another.
        ScriptedPrompter prompter;
        if (c.refused)
            prompter.expect({.icon = plat::MsgIcon::Error});
        list.editItem(item, TOxFileListView::ColName);
        auto *editor =
            qobject_cast<QLineEdit *>(list.indexWidget(list.model()->index(list.indexOfTopLevelItem(item), 0)));
        ASSERT_NE(editor, nullptr) << c.typed;
        editor->setText(c.typed);
        list.EndEditing(c.accept);
        EXPECT_TRUE(prompter.finished()) << c.typed;
        EXPECT_EQ(item->text(TOxFileListView::ColName).toStdString(), c.caption) << c.typed;
        EXPECT_TRUE(fs::exists(dir / c.caption)) << c.typed;
        EXPECT_FALSE(list.IsEditing()) << c.typed;
    }
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(fs::path(testRoot()) / "out.txt"));
    EXPECT_TRUE(fs::exists(dir / "taken.txt"));
}

// Files made and deleted in the shown folder come and go; what was selected stays selected.
TEST(FileViews, TheListFollowsFilesAddedAndRemoved)
{
    const fs::path dir = fs::path(testRoot()) / "watched";
    fs::create_directories(dir);
    touch(dir / "keep.txt");
    touch(dir / "gone.txt");
    TOxFileListView list;
    list.SetDirectory(dir.string());
    // Selected before anything changes, so that the end of the test can tell whether the refreshes
    // kept it.
    list.setCurrentItem(itemNamed(list, "keep.txt"));
    QSignalSpy refreshed(&list, &TOxFileListView::Refreshed);
    // Looks first and waits after, so a change that is already shown costs no wait. It gives up
    // when 5 seconds pass without a refresh; a refresh that brings something else starts another
    // wait.
    const auto waitFor = [&](const std::function<bool()> &done) {
        while (!done())
            if (!refreshed.wait(5000))
                return false;
        return true;
    };

    touch(dir / "new.txt");
    fs::create_directory(dir / "newdir");
    // The file and the folder may arrive with different refreshes, so both are asked for together.
    EXPECT_TRUE(waitFor([&] { return itemNamed(list, "new.txt") && itemNamed(list, "newdir"); }));
    fs::remove(dir / "gone.txt");
    EXPECT_TRUE(waitFor([&] { return !itemNamed(list, "gone.txt"); }));
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text(0), "keep.txt");
    EXPECT_EQ(list.topLevelItem(0)->text(0), "newdir") << "a new folder still comes first";
    // keep.txt, new.txt and newdir.
    EXPECT_EQ(list.topLevelItemCount(), 3);
}

// The three together, for a person to look at.
TEST(FileViews, RendersTheBrowser)
{
    LinkedBrowser b;
    b.list->SetFileSortType(fsName);
    b.list->SetDirectory((b.root / "a").string());
    const QImage image = b.window.grab().toImage();
    EXPECT_TRUE(SaveRendering(image, "file_browser"));
    // The widget's geometry is in window coordinates, which are also those of the grabbed image.
    EXPECT_GT(DarkPixels(image, b.list->geometry()), 50) << "the list shows its items";
    EXPECT_GT(DarkPixels(image, b.tree->geometry()), 50) << "the tree shows its folders";

    // Dropped down, the combo indents each level under the one above.
    b.combo->showPopup();
    // The dropped list is a window of its own, so the grab of the browser does not show it.
    QWidget *popup = b.combo->view()->window();
    EXPECT_TRUE(SaveRendering(popup->grab().toImage(), "file_combo_dropped"));
    b.combo->hidePopup();
}

// The writer's options for the file views: a list made with monitoring off stays as it was filled, and the
// volumes view shows sizes only when asked to.
TEST(FileViews, MonitoringAndVolumeSizesFollowTheSwitches)
{
    const fs::path dir = fs::path(testRoot()) / "switches";
    fs::create_directories(dir);
    // The switch is read for the list made under it: the first list stays unwatched even though
    // the switch is turned on again before the file appears.
    Switches().FolderMonitor = 0;
    TOxFileListView still;
    still.SetDirectory(dir.string());
    Switches().FolderMonitor = 1;
    TOxFileListView watching;
    watching.SetDirectory(dir.string());
    QSignalSpy refreshed(&watching, &TOxFileListView::Refreshed);
    touch(dir / "new.txt");
    // The watching list serves as the clock. Once it shows the new file, the change has been
    // reported, and the first list would have had the same chance to show it.
    while (!itemNamed(watching, "new.txt"))
        ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_EQ(itemNamed(still, "new.txt"), nullptr);

    // Each round makes a new list, which starts in the volumes view. The switches are shared by
    // the program, so the last round leaves SuppressDrive at 0.
    for (const int suppress : {1, 0}) {
        Switches().SuppressDrive = suppress;
        TOxFileListView volumes;
        const QTreeWidgetItem *root = itemNamed(volumes, "/");
        ASSERT_NE(root, nullptr);
        // Column 2 holds the size: empty while suppressed, filled otherwise.
        EXPECT_EQ(root->text(2).isEmpty(), suppress != 0) << suppress;
    }
}
