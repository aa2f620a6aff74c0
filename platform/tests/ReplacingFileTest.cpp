// The one way files are replaced: what reaches the disk in which order, the permissions of the new file from its
// first moment, links at the target, backups, and failures that leave the folder as it was.
#include "platform/ReplacingFile.h"
#include "testing/FileCallLog.h"
#include "testing/StartedWithUmask.h"
#include "testing/TestEnv.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;
using testing_support::FileCall;
using testing_support::loggedName;
namespace fs = std::filesystem;

namespace {

class ReplacingFileTest : public ::testing::Test {
protected:
    std::string dir = testing_support::testRoot() + "/files";
    std::string target = dir + "/doc";

    void SetUp() override { fs::create_directories(dir); }
    std::string path(const std::string &name) const { return dir + "/" + name; }

    static void put(const std::string &file, std::string_view text)
    {
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    static std::string text(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static struct stat status(const std::string &file)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
        return st;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto &entry : fs::directory_iterator(dir))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static void replace(const std::string &file, std::string_view text, ReplaceOptions options = {})
    {
        ReplacingFile out(file, options);
        out.stream().writeBytes(text);
        out.commit();
    }
};

} // namespace

TEST_F(ReplacingFileTest, TheDataReachTheDiskBeforeTheRenameAndTheFolderAfterIt)
{
    const std::string accented = [] {
        std::string s;
        while (s.size() < 254)
            s += "\xC3\xA9"; // e acute: a cut must not split it
        return s + "x";
    }();
    for (const std::string &name : {std::string("plain.txt"), std::string(255, 'n'), accented}) {
        SCOPED_TRACE(name.size());
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string file = path(name);
        put(file, "old");
        testing_support::FileCallLog log;
        std::string temp;
        {
            ReplacingFile out(file);
            temp = out.temporaryName();
            EXPECT_EQ(fs::path(temp).parent_path(), fs::path(file).parent_path());
            out.stream().writeBytes("new");
            EXPECT_EQ(text(file), "old");
            out.commit();
            EXPECT_TRUE(out.committed());
        }
        EXPECT_EQ(text(file), "new");
        EXPECT_EQ(names(), std::vector<std::string>{name});
        const std::vector<FileCall> calls = log.calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].kind, FileCall::Sync);
        EXPECT_EQ(calls[0].path, loggedName(temp));
        EXPECT_EQ(calls[1].kind, FileCall::Rename);
        EXPECT_EQ(calls[1].path, loggedName(temp));
        EXPECT_EQ(calls[1].to, loggedName(file));
        EXPECT_EQ(calls[2].kind, FileCall::Sync);
        EXPECT_TRUE(calls[2].folder);
        EXPECT_EQ(calls[2].path, fs::canonical(dir).string());
    }

    // Two writers of one file never share a temporary name.
    ReplacingFile a(target), b(target);
    EXPECT_NE(a.temporaryName(), b.temporaryName());
}

TEST_F(ReplacingFileTest, TheNewFileHasItsPermissionsFromItsFirstMoment)
{
    struct Case {
        const char *what;
        int oldMode; // -1: no old file
        ReplaceOptions options;
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {"a new file is its owner's alone unless asked", -1, {}, 022, 0600},
        {"a new file takes the mode asked for less the umask", -1, {.createMode = 0644}, 027, 0640},
        {"an old file keeps its mode", 0751, {.createMode = 0600}, 022, 0751},
        {"a fixed mode wins over the old file's", 0644, {.createMode = 0600, .fixedMode = true}, 022, 0600},
        {"a fixed mode is not masked", -1, {.createMode = 0640, .fixedMode = true}, 077, 0640},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        if (c.oldMode >= 0) {
            put(target, "old");
            ::chmod(target.c_str(), static_cast<mode_t>(c.oldMode));
        }
        {
            const testing_support::StartedWithUmask started(c.umask);
            ReplacingFile out(target, c.options);
            EXPECT_EQ(status(out.temporaryName()).st_mode & 07777, c.expected);
            out.stream().writeBytes("new");
            out.commit();
        }
        EXPECT_EQ(status(target).st_mode & 07777, c.expected);
    }

    // Only the super-user can make a file that belongs to someone else.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
        replace(target, "newer");
        EXPECT_EQ(status(target).st_uid, 4321u);
        EXPECT_EQ(status(target).st_gid, 4322u);
    }
}

TEST_F(ReplacingFileTest, ALinkAtTheTargetIsReplacedUnlessFollowed)
{
    struct Case {
        const char *what;
        bool follow;
        bool dangling;
        bool linkStays;
    };
    const Case cases[] = {
        {"a link is replaced and its file left alone", false, false, false},
        {"a followed link keeps pointing at its file, which is replaced", true, false, true},
        {"a link to nothing is replaced, followed or not", true, true, false},
        {"a link to nothing is replaced", false, true, false},
    };
    const std::string real = path("real");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        fs::remove(real);
        if (!c.dangling)
            put(real, "real");
        fs::create_symlink("real", target);
        replace(target, "new", {.followLink = c.follow});
        EXPECT_EQ(fs::is_symlink(target), c.linkStays);
        EXPECT_EQ(text(target), "new");
        if (c.dangling)
            EXPECT_FALSE(fs::exists(real));
        else
            EXPECT_EQ(text(real), c.follow ? "new" : "real");
    }
}

TEST_F(ReplacingFileTest, AFailureReportsAndLeavesTheFolderAsItWas)
{
    put(target, "old");
    fs::create_directory(path("sub"));
    put(path("readonly"), "ro");
    ::chmod(path("readonly").c_str(), 0444);
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"the folder is missing",
         [&] {
             try {
                 ReplacingFile out(path("none/doc"));
                 ADD_FAILURE() << "no error";
             } catch (const ReplaceError &e) {
                 EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path("none/doc") + "\". " + e.reason());
                 EXPECT_EQ(e.reason(), std::strerror(ENOENT));
             }
         }},
        {"a folder holds the name", [&] { EXPECT_THROW(ReplacingFile out(path("sub")), ReplaceError); }},
        {"a read-only file is refused when asked",
         [&] { EXPECT_THROW(ReplacingFile out(path("readonly"), {.refuseReadOnly = true}), ReplaceError); }},
        {"a file never committed",
         [&] {
             ReplacingFile out(target);
             out.stream().writeBytes("new");
             out.keepBackupAs(path("doc.bak"));
         }},
    };
    const std::vector<std::string> before = names();
    for (const auto &[what, attempt] : cases) {
        SCOPED_TRACE(what);
        attempt();
        EXPECT_EQ(names(), before);
        EXPECT_EQ(text(target), "old");
        EXPECT_EQ(text(path("readonly")), "ro");
    }
}

// A new file that replaces nothing: whatever is made at its name after the replacement began, up to the instant
// before commit, stays as it was, and the new file stays a temporary the caller may commit again or give up.
TEST_F(ReplacingFileTest, ANewFileReplacesNothingMadeAtItsNameBeforeItsFinalStep)
{
    const std::string other = path("other");
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"nothing", [] {}},
        {"a file", [&] { put(target, "someone else's"); }},
        {"a link to a file", [&] { fs::create_symlink("other", target); }},
        {"a link to nothing", [&] { fs::create_symlink("none", target); }},
        {"a folder", [&] { fs::create_directory(target); }},
    };
    for (const auto &[what, make] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        put(other, "someone else's");
        std::vector<std::string> there;
        std::string temp;
        int code = -1;
        {
            ReplacingFile out(target, {.followLink = true, .createOnly = true});
            temp = out.temporaryName();
            out.stream().writeBytes("new");
            make();
            there = names();
            try {
                out.commit();
                code = 0;
            } catch (const ReplaceError &e) {
                code = e.code();
                EXPECT_FALSE(out.committed());
                EXPECT_EQ(text(temp), "new") << "the temporary is kept until given up";
            }
        }
        EXPECT_EQ(text(other), "someone else's");
        EXPECT_FALSE(fs::exists(temp));
        if (std::string(what) == "nothing") {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(text(target), "new");
        } else {
            EXPECT_EQ(code, EEXIST);
            there.erase(std::find(there.begin(), there.end(), fs::path(temp).filename().string()));
            EXPECT_EQ(names(), there) << "nothing more, nothing less";
            if (fs::is_regular_file(fs::symlink_status(target)))
                EXPECT_EQ(text(target), "someone else's");
        }
    }
}

// The two ways a finished file takes a name only while it is free: the rename that refuses, and the second name
// made by link() where a file system's rename cannot refuse.
TEST_F(ReplacingFileTest, BothWaysOfNamingANewFileRefuseATakenName)
{
    const std::pair<const char *, int (*)(const std::string &, const std::string &)> ways[] = {
        {"rename", moveFileNoReplace}, {"link", linkFileNoReplace}};
    for (const auto &[way, name] : ways)
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(std::string(way) + (taken ? ", taken" : ", free"));
            fs::remove_all(dir);
            fs::create_directories(dir);
            put(path("finished"), "new");
            if (taken)
                put(target, "someone else's");
            EXPECT_EQ(name(path("finished"), target), taken ? EEXIST : 0);
            EXPECT_EQ(text(target), taken ? "someone else's" : "new");
            EXPECT_EQ(fs::exists(path("finished")), taken) << "the finished file has one name";
        }
}

TEST_F(ReplacingFileTest, TheBackupIsTheOldFileAndTakesItsNameAfterTheTarget)
{
    put(target, "old");
    const ino_t oldFile = status(target).st_ino;
    const std::string backup = path("doc.bak");
    put(path("elsewhere"), "elsewhere");
    fs::create_symlink("elsewhere", backup);
    testing_support::FileCallLog log;
    {
        ReplacingFile out(target);
        out.stream().writeBytes("new");
        out.keepBackupAs(backup);
        out.commit();
    }
    EXPECT_EQ(text(target), "new");
    EXPECT_FALSE(fs::is_symlink(backup));
    EXPECT_EQ(status(backup).st_ino, oldFile);
    EXPECT_EQ(text(path("elsewhere")), "elsewhere");
    EXPECT_EQ(names(), (std::vector<std::string>{"doc", "doc.bak", "elsewhere"}));
    std::vector<std::string> order;
    for (const FileCall &call : log.calls())
        order.push_back(call.kind == FileCall::Rename ? "rename to " + fs::path(call.to).filename().string()
                                                      : (call.folder ? "sync folder" : "sync file"));
    EXPECT_EQ(order, (std::vector<std::string>{"sync file", "rename to doc", "rename to doc.bak", "sync folder"}));
}

// A backup that is already a second name of the document (a hard link made by the user or a tool): renaming the
// pending name onto it does nothing, and that pending name, a whole copy of the old file, stayed for good.
TEST_F(ReplacingFileTest, ABackupHardLinkedToTheTargetLeavesNoPendingNameBehind)
{
    put(target, "old");
    const std::string backup = path("doc.bak");
    fs::create_hard_link(target, backup);
    for (const char *next : {"new", "newer"}) {
        SCOPED_TRACE(next);
        ReplacingFile out(target);
        out.stream().writeBytes(next);
        out.keepBackupAs(backup);
        out.commit();
    }
    EXPECT_EQ(text(target), "newer");
    EXPECT_EQ(text(backup), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"doc", "doc.bak"}));
}

TEST_F(ReplacingFileTest, ABackupThatCannotBeKeptIsReportedAndLeavesNothingBehind)
{
    // The backup's name is taken by a folder: the new file is in place, the failure is reported, and the second
    // name made for the backup is gone.
    put(target, "old");
    fs::create_directories(path("doc.bak/inside"));
    {
        ReplacingFile out(target);
        out.stream().writeBytes("new");
        out.keepBackupAs(path("doc.bak"));
        EXPECT_THROW(out.commit(), ReplaceError);
        EXPECT_TRUE(out.committed());
    }
    EXPECT_EQ(text(target), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"doc", "doc.bak"}));

    // Without hard links the backup is a copy; a disk that fills while it is made leaves no partial copy.
    put(target, "old");
    fs::remove_all(path("doc.bak"));
    {
        testing_support::FileCallLog disk;
        ReplacingFile out(target);
        out.stream().writeBytes("new");
        out.keepBackupAs(path("doc.bak"));
        disk.refuseLinksAndSpace();
        EXPECT_THROW(out.commit(), ReplaceError);
        EXPECT_FALSE(out.committed());
    }
    EXPECT_EQ(text(target), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"doc"}));
}

TEST_F(ReplacingFileTest, AFailedRenameChangesNothingAndMayBeTriedAgainOrGivenUp)
{
    const std::string backup = path("doc.bak");
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "tried again" : "given up");
        fs::remove_all(dir);
        fs::create_directories(dir);
        put(target, "old");
        put(backup, "older");
        std::string temp;
        {
            ReplacingFile out(target);
            temp = out.temporaryName();
            out.stream().writeBytes("new");
            out.keepBackupAs(backup);
            fs::rename(target, path("aside"));
            fs::create_directory(target); // something that no file can be renamed over
            EXPECT_THROW(out.commit(), ReplaceError);
            EXPECT_FALSE(out.committed());
            EXPECT_EQ(text(backup), "older");
            EXPECT_EQ(names().size(), 4u); // aside, doc, doc.bak and the temporary file: no second name of the old
            fs::remove(target);
            fs::rename(path("aside"), target);
            if (retry) {
                out.commit();
            } else {
                EXPECT_EQ(out.release(), temp);
            }
        }
        EXPECT_EQ(text(target), retry ? "new" : "old");
        EXPECT_EQ(text(backup), retry ? "old" : "older");
        EXPECT_EQ(fs::exists(temp), !retry);
        EXPECT_EQ(text(temp), retry ? "" : "new");
    }
}

namespace {

// Runs `body` in a child process and gives its wait status.
int inChild(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

TEST_F(ReplacingFileTest, TheTemporaryOfAWriterKilledMidwayGoesAtTheNextReplacement)
{
    put(target, "old");
    put(path(".other.ab12CD.tmp"), "another file's temporary");
    put(path(".doc.notOurs.tmp"), "not our naming");
    // A writer killed while it writes leaves its temporary full size.
    const int status = inChild([&] {
        ReplacingFile out(target);
        out.stream().writeBytes(std::string(100000, 'x'));
        ::kill(::getpid(), SIGKILL);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(names().size(), 4u) << "the killed writer's temporary is there";
    // A writer still at work keeps its own.
    ReplacingFile living(target);
    living.stream().writeBytes("being written");

    replace(target, "new");
    EXPECT_EQ(text(target), "new");
    const std::vector<std::string> left = names();
    EXPECT_EQ(left.size(), 4u);
    EXPECT_TRUE(std::count(left.begin(), left.end(), fs::path(living.temporaryName()).filename().string()));
    EXPECT_TRUE(std::count(left.begin(), left.end(), ".other.ab12CD.tmp"));
    EXPECT_TRUE(std::count(left.begin(), left.end(), ".doc.notOurs.tmp"));
    living.commit();
    EXPECT_EQ(text(target), "being written");

    // A temporary handed to its caller stays while the program runs.
    ReplacingFile kept(target);
    kept.stream().writeBytes("kept");
    const std::string keptName = kept.release();
    replace(target, "again");
    EXPECT_EQ(text(keptName), "kept");
}

// A save killed after it gave the old file its pending backup name leaves a whole old document under that hidden
// name: the next replacement of the file removes it, unless a save at work holds it.
TEST_F(ReplacingFileTest, ThePendingBackupOfAWriterKilledMidwayGoesAtTheNextReplacement)
{
    put(target, "old");
    put(path(".doc.ab12CD.tmp.bak"), "a whole old document a killed save left");
    put(path(".doc.ef34GH.tmp.bak"), "the pending backup of a save at work");
    put(path(".doc.notOurs.tmp.bak"), "not our naming");
    const int held = ::open(path(".doc.ef34GH.tmp.bak").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    replace(target, "new");
    ::close(held);
    EXPECT_EQ(text(target), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{".doc.ef34GH.tmp.bak", ".doc.notOurs.tmp.bak", "doc"}));
}

TEST_F(ReplacingFileTest, AWritePastTheFileSizeLimitFailsAsAnError)
{
    put(target, "old");
    const int status = inChild([&] {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        IgnoreFileSizeSignal();
        try {
            ReplacingFile out(target);
            out.stream().writeBytes(std::string(100000, 'x'));
            out.commit();
        } catch (const StreamError &) {
            return 0;
        }
        return 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"doc"}) << "no temporary left";
}

TEST_F(ReplacingFileTest, ABatchClearsEachFolderOfDeadTemporariesOnceForAllItsFiles)
{
    // Dead writers' temporaries of two files, one living writer's, and names that are not ours.
    const std::vector<std::string> dead = {".page1.htm.ab12CD.tmp", ".pic.gif.Zz09aa.tmp"};
    for (const std::string &name : dead)
        put(path(name), "left by a killed export");
    const std::vector<std::string> foreign = {".doc.notOurs.tmp", "page2.htm.ab12CD.tmp", ".x.ab12C.tmp"};
    for (const std::string &name : foreign)
        put(path(name), "not ours");
    ReplacingFile living(path("page3.htm"));
    living.stream().writeBytes("being written");
    const std::string livingName = fs::path(living.temporaryName()).filename().string();

    StaleTemporarySweep sweep;
    ReplaceOptions options;
    options.sweep = &sweep;
    for (const char *file : {"page1.htm", "pic.gif"}) {
        ReplacingFile out(path(file), options);
        out.stream().writeBytes(file);
        out.commit();
    }
    std::vector<std::string> left = names();
    for (const std::string &name : dead)
        EXPECT_FALSE(std::count(left.begin(), left.end(), name)) << name;
    for (const std::string &name : foreign)
        EXPECT_TRUE(std::count(left.begin(), left.end(), name)) << name;
    EXPECT_TRUE(std::count(left.begin(), left.end(), livingName));
    EXPECT_EQ(text(path("pic.gif")), "pic.gif");

    // The folder is listed once per batch: a temporary left after the sweep stays until the next batch.
    put(path(dead[0]), "left later");
    ReplacingFile(path("page1.htm"), options).commit();
    left = names();
    EXPECT_TRUE(std::count(left.begin(), left.end(), dead[0]));
    sweep.clear();
    ReplacingFile(path("page1.htm"), options).commit();
    left = names();
    EXPECT_FALSE(std::count(left.begin(), left.end(), dead[0]));
    living.commit();
}

// An export writes thousands of new files, each taking its mode from the umask, which only the kernel's status
// text tells without changing it: the process reads it once for all of them.
TEST_F(ReplacingFileTest, ManyNewFilesReadTheUmaskOnce)
{
    const testing_support::StartedWithUmask started(027);
    const testing_support::FileCallLog log;
    for (int i = 0; i < 20; ++i)
        replace(path("page" + std::to_string(i) + ".htm"), "page", {.createMode = 0664});
    EXPECT_EQ(log.opens("/proc/self/status"), 1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(status(path("page" + std::to_string(i) + ".htm")).st_mode & 07777, 0640u) << i;
}

TEST_F(ReplacingFileTest, TheWholeFileFormsReplaceInOneStepAndLeaveNothingOnFailure)
{
    put(target, "old");
    ::chmod(target.c_str(), 0640);
    put(path("source"), "copied");

    replaceFileWith(target, "written");
    EXPECT_EQ(text(target), "written");
    EXPECT_EQ(status(target).st_mode & 0777, 0640u) << "an existing file keeps its bits";

    replaceFileWithCopyOf(target, path("source"));
    EXPECT_EQ(text(target), "copied");
    replaceFileWithCopyOf(path("program"), path("source"), {.createMode = 0755, .fixedMode = true});
    EXPECT_EQ(status(path("program")).st_mode & 0777, 0755u);

    put(path("next"), "moved");
    const ino_t moved = status(path("next")).st_ino;
    moveFileOver(path("next"), target);
    EXPECT_EQ(text(target), "moved");
    EXPECT_EQ(status(target).st_ino, moved) << "the file itself takes the name, not a copy";

    const std::vector<std::string> before = names();
    EXPECT_THROW(replaceFileWithCopyOf(target, path("missing")), StreamError);
    EXPECT_THROW(moveFileOver(path("missing"), target), ReplaceError);
    EXPECT_THROW(replaceFileWith(path("none/doc"), "x"), ReplaceError);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(text(target), "moved");
}
