/*
 * Tests the launcher in stages: expanding a desktop entry's command line, finding the command for
 * a file by its extension's rule, and starting real programs and watching them end. The rule tests
 * place a private set of desktop folders in the shared LauncherService and script the answers of
 * the file dialog. The child tests run a shell script that records its arguments and working
 * folder, then wait for that record while the event loop keeps running. Rules live in the writer's
 * option keys, so a test that depends on them sets or deletes them first.
 */
#include "writer/launch/uProgramLauncher.h"

#include "foundation/uOptionStore.h"
#include "platform/Services.h"
#include "platform/WorkerThreads.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace writerapp;
using testing_support::ScriptedPrompter;
using Argv = std::vector<std::string>;

namespace {

// Makes the parent folders as needed. A failed ASSERT leaves only this helper, so the calling test
// goes on with its failure recorded.
void WriteText(const std::string &path, const std::string &text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// A file that cannot be opened reads as empty text, the same as an empty one.
std::string ReadText(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The extension includes its dot, as in ".txt". Without an app, a program path stored earlier
// stays in place, so the "ext" key has to be deleted where that would matter.
void SetRule(const std::string &extension, const std::string &kind, const std::string &app = {})
{
    WriteWriterKey("ext\\" + extension, "comp", kind);
    if (!app.empty())
        WriteWriterKey("ext\\" + extension, "appPath", app);
}

} // namespace

// One command line and the argument list it should give; an empty list means that no command comes
// out.
struct ExecCase {
    const char *exec;
    Argv expected;
};

TEST(DesktopExec, FieldCodesAndQuotingBecomeOneArgumentListForTheFile)
{
    // Blanks and quotes in the name show that the file is put in as one finished argument and is
    // not split or unquoted again.
    const std::string file = "/d/a \"b\" c.txt";
    const ExecCase cases[] = {
        {"viewer %f", {"viewer", file}},
        {"viewer --new %U --x", {"viewer", "--new", file, "--x"}},
        {"viewer", {"viewer", file}},                                     // no code: the file goes last
        {"\"/opt/my app/run\" %F", {"/opt/my app/run", file}},            // quoted program with a blank
        {"run \"a \\\"q\\\" \\\\ b\" %f", {"run", "a \"q\" \\ b", file}}, // escapes inside quotes
        {"run %i %c %k %d %% %f", {"run", "--icon", "ico", "Viewer", "/apps/v.desktop", "%", file}},
        {"run \"%f\"", {"run", "%f", file}}, // a quoted code is a plain word
        {"run \"open", {}},                  // an open quote: no command
    };
    for (const ExecCase &c : cases) {
        // The fields feed the codes: %k gives the entry's path, %c its name, and %i two words,
        // "--icon" and the icon. So "run %i %c" starts with four words: run, --icon, ico, Viewer.
        TDesktopEntry entry{"/apps/v.desktop", "Viewer", "ico", c.exec};
        EXPECT_EQ(ExpandExec(entry, file), c.expected) << c.exec;
    }
}

// A private desktop: one application for plain text, none for anything else.
class LauncherRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = testing_support::testRoot() + "/xdg";
        dirs_.configDirs = {root + "/config"};
        dirs_.dataDirs = {root + "/data"};
        // The first default names an entry that has no file, so the lookup has to pass over it and
        // take viewer.desktop.
        WriteText(root + "/config/mimeapps.list",
                  "[Default Applications]\ntext/plain=missing.desktop;viewer.desktop;\n");
        WriteText(root + "/data/applications/viewer.desktop",
                  "[Desktop Entry]\nName=Viewer\nExec=/opt/viewer --open %f\nType=Application\n");
        plat::services().Get<LauncherService>().xdg = dirs_;
    }
    TXdgDirs dirs_;
};

// One rule and what should come of it. With expectFile the list is the program and the file;
// without it, "--open" from the desktop entry stands between them. An empty program means an empty
// list.
struct RuleCase {
    const char *name;
    const char *file;
    const char *kind; // nullptr: no rule for the extension
    const char *app;
    bool asks;
    std::vector<std::string> answer;
    bool expectFile; // the expected list is {program, file}, else the association's
    const char *program;
};

TEST_F(LauncherRules, EachKindFindsItsProgram)
{
    const RuleCase cases[] = {
        {"no rule is the association", "/w/a.txt", nullptr, "", false, {}, false, "/opt/viewer"},
        {"kind 1 is the association", "/w/b.txt", "1", "", false, {}, false, "/opt/viewer"},
        {"kind 0 asks", "/w/c.TXT", "0", "", true, {"/usr/bin/picked"}, true, "/usr/bin/picked"},
        {"kind 0 cancelled", "/w/d.txt", "0", "", true, {}, true, ""},
        {"kind 2 without association asks", "/w/e.zzq", "2", "", true, {"/usr/bin/picked"}, true, "/usr/bin/picked"},
        {"kind 3 uses the stored program", "/w/f.bmp", "3", "/usr/bin/mine", false, {}, true, "/usr/bin/mine"},
        {"unknown kind gives nothing", "/w/g.png", "7", "", false, {}, true, ""},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rules of the row before, which the row without a rule depends on.
        DeleteWriterKey("ext");
        // The key is taken from RuleExtension itself, so a name in capitals such as /w/c.TXT gets
        // its rule under the spelling that function gives.
        const std::string extension = RuleExtension(c.file);
        if (c.kind)
            SetRule(extension, c.kind, c.app);
        ScriptedPrompter prompter;
        if (c.asks)
            prompter.expect(
                {.kind = ScriptedPrompter::Kind::Files, .text = "Choose application:", .filesAnswer = c.answer});
        const Argv argv = FindCommandFor(c.file);
        Argv expected;
        if (*c.program)
            expected = c.expectFile ? Argv{c.program, c.file} : Argv{c.program, "--open", c.file};
        EXPECT_EQ(argv, expected);
        // FindProgramFor looks the program up afresh, so where the user is asked, the dialog comes
        // a second time and needs its own answer.
        if (c.asks)
            prompter.expect({.kind = ScriptedPrompter::Kind::Files, .filesAnswer = c.answer});
        // Only the program comes back here, without "--open" or the file.
        EXPECT_EQ(FindProgramFor(c.file), std::string(c.program));
    }
}

TEST_F(LauncherRules, ACancelledChoiceStartsNothing)
{
    SetRule(".txt", "0");
    ScriptedPrompter prompter;
    // No filesAnswer is given, which stands for a cancelled dialog.
    prompter.expect({.kind = ScriptedPrompter::Kind::Files, .text = "Choose application:"});
    TProcessInfo info;
    info.Process = std::make_shared<TRunningProgram>(1, -1); // a stale record is cleared
    int done = 0;
    EXPECT_EQ(RunAssociatedProgram(
                  "/w/a.txt", info, [&] { ++done; }, nullptr),
              nullptr);
    EXPECT_EQ(info.Process, nullptr);
    EXPECT_EQ(plat::workerThreads().Count(), 0u);
}

// Real programs: a script that writes its arguments and folder into a file beside itself.
class LauncherChild : public ::testing::Test {
protected:
    // The script writes the argument count, each argument in brackets and the working folder. It
    // writes to a name ending in its process id and then renames it, so a waiting test never reads
    // half a record and two runs do not mix. The blank in the program folder tests that paths stay
    // whole.
    void SetUp() override
    {
        const std::string root = testing_support::testRoot();
        programDir_ = root + "/prog dir";
        fileDir_ = root + "/docs";
        QDir().mkpath(QString::fromStdString(fileDir_));
        script_ = programDir_ + "/record.sh";
        out_ = root + "/out.txt";
        WriteText(script_, "#!/bin/sh\n" + std::string(sleep_) + "out='" + out_ +
                               "'\n{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; pwd; } > \"$out.$$\" && "
                               "mv \"$out.$$\" \"$out\"\n");
        QFile::setPermissions(QString::fromStdString(script_), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Waits for the record and returns it.
    std::string Record()
    {
        // Waiting this way keeps events flowing, so notices to the GUI thread arrive meanwhile.
        // After ten seconds without a file the test fails and the record reads as empty.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QString::fromStdString(out_)); }, 10000));
        return ReadText(out_);
    }
    // A shell line put at the head of the script. SetUp reads it while writing the script, so a
    // derived fixture has to set it before calling the base.
    const char *sleep_ = "";
    std::string programDir_, fileDir_, script_, out_;
};

TEST_F(LauncherChild, ParamsAndFileGoAsWordsInTheFilesFolderElseTheProgramRunsAloneInItsOwn)
{
    const std::string file = fileDir_ + "/my \"odd\" name.txt";
    TProcessInfo info;
    // The quoted parameter stays one word, so "-a", "two words" and the file make the count of 3
    // in the record.
    ASSERT_NE(RunProgramOnFile(script_, "-a \"two words\"", file, info, {}, nullptr), nullptr);
    ASSERT_NE(info.Process, nullptr);
    EXPECT_EQ(Record(), "3\n[-a]\n[two words]\n[" + file + "]\n" + fileDir_ + "\n");

    // The old record has to go, or Record would return it at once without waiting for the second
    // run.
    QFile::remove(QString::fromStdString(out_));
    TProcessInfo alone;
    // With no parameters the file is not passed at all: the count is 0 and the folder is the
    // program's own.
    ASSERT_NE(RunProgramOnFile(script_, "", file, alone, {}, nullptr), nullptr);
    EXPECT_EQ(Record(), "0\n" + programDir_ + "\n");

    TProcessInfo none;
    // An empty program and one that does not exist both give no watch and leave the process record
    // empty.
    EXPECT_EQ(RunProgramOnFile("", "-a", file, none, {}, nullptr), nullptr);
    EXPECT_EQ(RunProgramOnFile(programDir_ + "/absent", "-a", file, none, {}, nullptr), nullptr);
    EXPECT_EQ(none.Process, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
}

TEST_F(LauncherChild, TheStoredProgramGetsAFileNameWithBlanksAndQuotesAsOneArgument)
{
    SetRule(".txt", "3", script_);
    const std::string file = fileDir_ + "/a \"b\" 'c' d.txt";
    TProcessInfo info;
    ASSERT_NE(RunAssociatedProgram(file, info, {}, nullptr), nullptr);
    // The rule stores no parameters, so the file is the only argument, quotes of both kinds
    // included.
    EXPECT_EQ(Record(), "1\n[" + file + "]\n" + fileDir_ + "\n");
    EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
}

TEST_F(LauncherChild, TheEndIsToldOnceOnTheGuiThreadAndItsStateCanBeRead)
{
    TProcessInfo info;
    int done = 0;
    bool onGui = false;
    QObject form;
    TProcWatcher watch = RunProgramOnFile(
        script_, "", "", info,
        [&] {
            ++done;
            onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
        },
        &form);
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 10000));
    // Leaves time for a wrong second call to show before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(onGui);
    std::optional<int> code;
    // The exit code stays readable after the end was told, until StopProgramWatch lets go of the
    // process.
    EXPECT_TRUE(info.Process->ReadExitCode(code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(StopProgramWatch(info, watch));
    EXPECT_EQ(info.Process, nullptr);
    EXPECT_TRUE(StopProgramWatch(info, nullptr)); // nothing held
    EXPECT_EQ(done, 1);
}

// The script sleeps 0.3 seconds first, so the program is still running when a test stops its watch
// or destroys the form.
class LauncherSlowChild : public LauncherChild {
protected:
    void SetUp() override
    {
        sleep_ = "sleep 0.3\n";
        LauncherChild::SetUp();
    }
};

TEST_F(LauncherSlowChild, AStoppedWatchOrAGoneFormHearsNothingAndTheProgramStillRuns)
{
    int done = 0;
    TProcessInfo stopped;
    TProcWatcher watch = RunProgramOnFile(
        script_, "", "", stopped, [&] { ++done; }, nullptr);
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(StopProgramWatch(stopped, watch)); // still running: its state reads fine
    EXPECT_EQ(stopped.Process, nullptr);

    TProcessInfo orphan;
    auto form = std::make_unique<QObject>();
    ASSERT_NE(RunProgramOnFile(
                  script_, "", "", orphan, [&] { ++done; }, form.get()),
              nullptr);
    // Destroys the receiver while the program runs; its callback must then not be called.
    form.reset();

    EXPECT_FALSE(Record().empty()); // the stopped program went on to the end
    EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
    // Delivers notices still queued after the watchers have ended, so that a late call would be
    // counted before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 0);
}

// A program whose watch was stopped while it ran is still collected once it ends: no zombie stays behind, whether
// the caller kept its watch or not.
TEST_F(LauncherSlowChild, AProgramStoppedWhileRunningIsCollectedWhenItEnds)
{
    for (const bool keepWatch : {true, false}) {
        SCOPED_TRACE(keepWatch ? "stopped with its watch" : "stopped without a watch");
        QFile::remove(QString::fromStdString(out_));
        TProcessInfo info;
        TProcWatcher watch = RunProgramOnFile(script_, "", "", info, {}, nullptr);
        ASSERT_NE(watch, nullptr);
        // Taken now because StopProgramWatch empties info.Process.
        const pid_t pid = info.Process->Pid();
        EXPECT_TRUE(StopProgramWatch(info, keepWatch ? watch : nullptr));
        // The stop was not given this watch, so it is detached by hand.
        if (!keepWatch)
            watch->Detach();
        // Drops the test's own hold, so that collecting the program cannot depend on the caller
        // keeping the watch.
        watch.reset();
        EXPECT_FALSE(Record().empty());
        // Collected: the id is no child of ours any more (a zombie would still be one).
        EXPECT_TRUE(QTest::qWaitFor(
            [pid] {
                // WNOWAIT only looks and does not collect, so the test cannot do the launcher's
                // work itself. A running child or a zombie gives 0; only a collected one gives an
                // error with ECHILD.
                siginfo_t si{};
                return waitid(P_PID, static_cast<id_t>(pid), &si, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
            },
            10000));
        EXPECT_TRUE(QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, 10000));
    }
}
