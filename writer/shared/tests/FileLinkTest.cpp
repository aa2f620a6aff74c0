// Following a link to a file the document carries: the extension's rule (ask, save, open with the desktop, open
// with the stored program) on a recording shell, the question before anything is opened, a save cancelled or
// failing, and hostile embedded names that must stay inside the document's temporary folder.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "foundation/uOptionStore.h"
#include "platform/ByteStream.h"
#include "platform/Shell.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/shared/FileLinkModel.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Reads the whole file as raw bytes, so saved copies can be compared with what the document
// carried.
std::string contents(const std::string &path)
{
    plat::MemoryStream file;
    file.loadFromFile(path);
    return file.data();
}

// Puts recorders in place of the shell's Open and Start, so the tests see what would be opened
// while no program really runs. A test stores a rule, makes the link, queues the expected prompts
// and only then calls the model.
class FileLink : public ::testing::Test {
protected:
    DocumentBuilder b;
    ScriptedPrompter prompts;
    std::vector<std::string> opened;                          // what the shell opened
    std::vector<std::pair<std::string, std::string>> started; // program, its one argument
    TFileLinkModel model;

    void SetUp() override
    {
        auto &shell = plat::services().Get<plat::ShellService>();
        shell.Open = [this](const std::string &address) {
            opened.push_back(address);
            return true;
        };
        shell.Start = [this](const std::string &program, const std::vector<std::string> &args) {
            EXPECT_EQ(args.size(), 1u) << "the file goes over as one argument";
            // A missing argument is recorded as an empty string, because front() on an empty list
            // is undefined; the check above has already failed the test by then.
            started.emplace_back(program, args.empty() ? std::string() : args.front());
            return true;
        };
    }

    // A file object carrying Bytes under the stored name Name, written as a document from elsewhere may hold it.
    TVekoggetto *fileLink(const std::string &name, const std::string &bytes = "file body")
    {
        // Each call makes a new object and points the model at it, so a later HandleFileLink acts
        // on the latest link only.
        TVekoggetto *f = b.make(genLink);
        vek::FileEdit(*f).SetName(name);
        DocumentBuilder::setData(f, bytes);
        model.LinkObject = f;
        return f;
    }
    // Stores what to do with an extension, dot included: 0 shows the dialog, 1 saves, 2 opens with
    // the desktop, 3 starts the program in "appPath". Without App that value is not written, which
    // lets a test try kind 3 with no program.
    static void rule(const std::string &ext, int kind, const std::string &app = {})
    {
        WriteWriterKeyInt("ext\\" + ext, "comp", kind);
        if (!app.empty())
            WriteWriterKey("ext\\" + ext, "appPath", app);
    }
    // Must come before the call that asks, since the scripted prompter answers from what was
    // queued. The text, icon and buttons are given along with the answer.
    void expectRunQuestion(const std::string &name, int answer)
    {
        prompts.expect({.text = TFileLinkModel::RunQuestion(name),
                        .icon = plat::MsgIcon::Question,
                        .buttons = plat::MsgButtons::YesNo,
                        .result = answer});
    }
    bool insideTempFolder(const std::string &path)
    {
        // Canonical paths resolve links and "..", so a path that only looks as if it were in the
        // folder does not pass. The file must lie directly in it, not in a subfolder. It is tested
        // for existence first because canonical throws on a missing path.
        const fs::path folder = fs::canonical(b.doc.PrivateFolder().TempFolder());
        return fs::exists(path) && fs::canonical(path).parent_path() == folder;
    }
};

TEST_F(FileLink, EachRuleOfTheExtensionTakesItsAction)
{
    const std::string saved = QDir::tempPath().toStdString() + "/saved.pdf";
    rule(".txt", 0);
    rule(".pdf", 1);
    rule(".htm", 2);
    rule(".doc", 3, "/usr/bin/wordy");
    rule(".odt", 3); // no program stored: the desktop's program

    // The name's upper-case ending meets the rule stored for ".txt": Extension gives it in lower
    // case.
    fileLink("notes.TXT");
    EXPECT_EQ(model.Extension(), ".txt");
    EXPECT_EQ(model.HandleFileLink(), TFileLinkModel::Outcome::ShowDialog);

    fileLink("book.pdf", "%PDF");
    // Answers the save dialog with this path. No question is queued, as saving opens nothing.
    prompts.expectFiles({saved});
    EXPECT_EQ(model.HandleFileLink(), TFileLinkModel::Outcome::Done);
    EXPECT_EQ(contents(saved), "%PDF");

    fileLink("page.htm", "<html>");
    expectRunQuestion("page.htm", plat::IdYes);
    EXPECT_EQ(model.HandleFileLink(), TFileLinkModel::Outcome::Done);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(insideTempFolder(opened[0]));
    EXPECT_EQ(contents(opened[0]), "<html>");

    fileLink("letter.doc");
    expectRunQuestion("letter.doc", plat::IdYes);
    model.HandleFileLink();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/usr/bin/wordy");
    EXPECT_TRUE(insideTempFolder(started[0].second));

    fileLink("report.odt");
    expectRunQuestion("report.odt", plat::IdYes);
    model.HandleFileLink();
    // The count of opened files goes from one to two while the started programs stay at one:
    // without a stored program, kind 3 falls back to the desktop.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(prompts.finished());
}

TEST_F(FileLink, NothingIsOpenedWhenTheUserSaysNo)
{
    rule(".sh", 2);
    rule(".bin", 3, "/usr/bin/runner");
    fileLink("setup.sh");
    expectRunQuestion("setup.sh", plat::IdNo);
    // A refusal still counts as Done, so the outcome alone does not tell whether something was
    // opened; the recorders do.
    EXPECT_EQ(model.HandleFileLink(), TFileLinkModel::Outcome::Done);
    fileLink("tool.bin");
    expectRunQuestion("tool.bin", plat::IdNo);
    model.HandleFileLink();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(started.empty());
}

TEST_F(FileLink, ACancelledOrFailedSaveSaysNothingWasSaved)
{
    fileLink("data.csv", "a;b");
    // An empty list of files stands for a cancelled dialog. Save is called directly here, so no
    // rule for the extension is needed.
    prompts.expectFiles({}).expectMessage("Nothing was saved.");
    EXPECT_FALSE(model.Save());

    // A plain file stands where the path needs a folder, so writing below it must fail. The
    // message then names the full path the user chose.
    const std::string blocker = QDir::tempPath().toStdString() + "/plain-file";
    std::ofstream(blocker) << "x";
    const std::string impossible = blocker + "/data.csv"; // a folder that is a file
    prompts.expectFiles({impossible}).expectMessage("The file could not be saved: " + impossible);
    EXPECT_FALSE(model.Save());
    EXPECT_TRUE(prompts.finished());
}

TEST_F(FileLink, HostileEmbeddedNamesStayInsideTheTemporaryFolder)
{
    rule(".txt", 2);
    const std::string longName = std::string(75, 'n') + ".txt"; // as long as the record holds
    // Pairs a stored name with the file name expected on disk. Only the part after the last
    // separator is kept, and "\" counts as one as well as "/": "c:\windows\w.txt" becomes "w.txt".
    // The long name has 75 + 4 = 79 characters and must come through uncut.
    const std::pair<std::string, std::string> cases[] = {
        {"../x.txt", "x.txt"},           {"/etc/owned.txt", "owned.txt"},  {"..\\..\\up.txt", "up.txt"},
        {"c:\\windows\\w.txt", "w.txt"}, {"sub/../../esc.txt", "esc.txt"}, {longName, longName},
    };
    for (const auto &[name, base] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the count of one and the first entry belong to this case
        // alone.
        opened.clear();
        fileLink(name, "payload");
        // The question shows the shortened name, the one the file really gets, not the path stored
        // in the document.
        expectRunQuestion(base, plat::IdYes);
        model.HandleFileLink();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(insideTempFolder(opened[0])) << opened[0];
        EXPECT_EQ(fs::path(opened[0]).filename(), base);
        EXPECT_EQ(contents(opened[0]), "payload");
    }
    EXPECT_TRUE(prompts.finished());
}

} // namespace
