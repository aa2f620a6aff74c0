// "Save SFX .exe ebook" end to end, offscreen: the writer packs "my book.vek" with the real stub and reader, the
// package runs with --accept in a private HOME, the reader installs the ebook and shows its cover page (its window
// kept as rendered/sfx-ebook-cover.png), and the author is told where the package went. Also: a cancelled name or a
// stopped zip writes nothing, and a package that cannot be written is told with its reason.
#include "foundation/tests/Rendered.h"
#include "platform/ProgramFolder.h"
#include "reader/app/uReaderInstall.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/sfx/u3err.h"
#include "writer/sfx/uSfxPackage.h"

#include <QAction>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string kWarning =
    "WARNING: you placed no links so your users will see the cover page only (page 0). Please place a link from "
    "the first page to the second one and so on in order to set up the reading path for the reader (use "
    "\"Insert\" menu).";

class SfxEbook : public ::testing::Test {
protected:
    ScriptedPrompter prompts;
    std::string root = testing_support::testRoot();
    std::string book = root + "/books/my book.vek";
    std::string target = root + "/out/my book.exe";
    std::unique_ptr<TMainForm> form;
    std::string utils;

    void SetUp() override
    {
        fs::create_directories(root + "/books");
        fs::create_directories(root + "/out");
        DocumentBuilder b;
        b.page("Cover of my book", "Welcome to my book.");
        b.page("Chapter one", "It begins.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        utils = plat::programFolder("penmoor") + "DazudEdoze/";
        fs::create_directories(utils);
        fs::copy_file(PM_SPOOLIX, utils + "Spoolix.exe", fs::copy_options::overwrite_existing);
        fs::copy_file(PM_GLASSLEAF, utils + "Glassleaf.exe", fs::copy_options::overwrite_existing);
        std::ofstream(utils + "!!licenseE.txt", std::ios::binary)
            << "a=Glassleaf.exe /INIT old.vek\r\nFree to read.\r\n";
        form = CreateMainForm({book});
        form->SettleSteps = 0;
    }

    // What the status bar said while the licence dialog was up.
    std::string statusDuringLicense;

    // Answers the licence dialog: OK, or Stop as soon as the zip reports progress.
    void answerLicense(bool stop)
    {
        form->RunModal = [this, stop](QDialog &dialog) {
            statusDuringLicense = form->statusBar()->currentMessage().toStdString();
            auto &err = dynamic_cast<TFErr &>(dialog);
            EXPECT_EQ(err.windowTitle(), "Ebook license");
            EXPECT_EQ(err.Memo2->toPlainText().toStdString(), "Free to read.\n");
            if (!stop)
                SaveRendering(err.grab().toImage(), "ebook-license");
            QTimer::singleShot(0, &err, [&err, stop] {
                err.Button1->click();
                if (stop)
                    err.Build->OnProgress = [&err](int) { err.BInterrompi->click(); };
            });
            return dialog.exec();
        };
    }
};

TEST_F(SfxEbook, PackedInstalledAndShownByTheRealReader)
{
    prompts.expectMessage(kWarning);
    prompts.expectFiles({target});
    // The last word: where the package was written, in a message and in the status bar.
    prompts.expectMessage(sfxpack::PackageWrittenText(target));
    answerLicense(false);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "Save SFX .exe ebook"));
    ASSERT_TRUE(prompts.finished());
    EXPECT_EQ(statusDuringLicense, "Exporting, phase 1: ");
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), sfxpack::PackageWrittenText(target));
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_TRUE(form->Tools->BEbook->isEnabled());
    const std::string saved = form->DocumentName(); // the user's name kept, spaces and all
    EXPECT_EQ(fs::path(saved).filename(), "my book.vek");
    EXPECT_EQ(readFile(utils + "!!licenseE.txt"), "a=Glassleaf.exe /INIT my book.vek\r\nFree to read.\r\n");

    // The package run in a world of its own, as a reader who downloaded it would.
    const std::string world = root + "/reader";
    for (const char *dir : {"/home", "/config", "/data", "/tmp", "/program", "/run"})
        fs::create_directories(world + dir);
    fs::permissions(world + "/run", fs::perms::owner_all, fs::perm_options::replace);
    const std::string picture = std::string(PM_RENDER_DIR) + "/sfx-ebook-cover.png";
    fs::create_directories(PM_RENDER_DIR);
    fs::remove(picture);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(world + "/home"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(world + "/config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(world + "/data"));
    env.insert("TMPDIR", QString::fromStdString(world + "/tmp"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(world + "/run"));
    env.insert("GLASSLEAF_HOME", QString::fromStdString(world + "/program"));
    env.insert("GLASSLEAF_SNAPSHOT", QString::fromStdString(picture));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(QString::fromStdString(world + "/home"));
    run.start(QString::fromStdString(target), {"--accept"});
    ASSERT_TRUE(run.waitForFinished(90000)) << "the package did not end";
    const std::string output = run.readAllStandardOutput().toStdString() + run.readAllStandardError().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_NE(output.find("Free to read."), std::string::npos) << output;

    // Installed: the reader and the ebook moved into the reader's folder, the ebook is listed there and has its
    // launchers in the "Ebooks" menu, starting the moved reader; the extraction folder is gone.
    EXPECT_EQ(readerapp::InstalledEbooks(world + "/program/"), std::vector<std::string>{"my book.vek"});
    EXPECT_TRUE(fs::is_regular_file(world + "/program/my book.vek"));
    EXPECT_TRUE(fs::is_regular_file(world + "/program/Glassleaf.exe"));
    for (const auto &entry : fs::recursive_directory_iterator(world + "/tmp"))
        ADD_FAILURE() << "left in the temporary folder: " << entry.path();
    bool launcher = false;
    for (const auto &entry : fs::recursive_directory_iterator(world + "/data")) {
        const std::string text = readFile(entry.path().string());
        if (entry.path().extension() == ".desktop" && text.find("my book") != std::string::npos) {
            launcher = true;
            EXPECT_NE(text.find(world + "/program/Glassleaf.exe"), std::string::npos) << text;
        }
    }
    EXPECT_TRUE(launcher);
    // The reader's window shows the cover page.
    const QImage shot(QString::fromStdString(picture));
    ASSERT_FALSE(shot.isNull());
    // Text in the page area below the tool bars: the cover page's words.
    EXPECT_GT(DarkPixels(shot, QRect(0, 55, shot.width() - 20, shot.height() - 100)), 100);
}

TEST_F(SfxEbook, ACancelledNameOrAStoppedZipWritesNothing)
{
    std::ofstream(target, std::ios::binary) << "the old package";
    prompts.expectMessage(kWarning);
    prompts.expectFiles({});
    form->Tools->BEbook->trigger();
    EXPECT_TRUE(prompts.finished());

    // A big reader takes a while to deflate: Stop gets in first, and the old package stays as it was.
    std::ofstream big(utils + "Glassleaf.exe", std::ios::binary);
    std::uint32_t seed = 1;
    for (int i = 0; i < (24 << 20); ++i) {
        seed = seed * 1664525u + 1013904223u;
        big.put(static_cast<char>(seed >> 24));
    }
    big.close();
    prompts.expectMessage(kWarning);
    prompts.expectFiles({target});
    answerLicense(true);
    form->Tools->BEbook->trigger();
    EXPECT_TRUE(prompts.finished());
    EXPECT_EQ(readFile(target), "the old package");
    EXPECT_EQ(statusDuringLicense, "Exporting, phase 1: ");
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "") << "no package, no word of one";
}

// A package that cannot be written (its folder is gone) is told with the reason; the status bar said the phase
// while it was made and is cleared after.
TEST_F(SfxEbook, AFailedPackageIsToldWithItsReason)
{
    const std::string nowhere = root + "/gone/my book.exe";
    prompts.expectMessage(kWarning);
    prompts.expectFiles({nowhere});
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Error});
    answerLicense(false);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "Save SFX .exe ebook"));
    ASSERT_TRUE(prompts.finished());
    const std::string told = prompts.seen().back().text;
    EXPECT_TRUE(told.starts_with("The ebook could not be packed: ")) << told;
    EXPECT_NE(told.find("gone"), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(statusDuringLicense, "Exporting, phase 1: ");
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "");
}

TEST(PackageInstall, OnlyAPackagesFolderIsAdopted)
{
    const std::string root = testing_support::testRoot();
    struct Case {
        const char *name;
        bool statement, document, stranger;
        std::vector<std::string> args;
        bool adopted;
    };
    const Case cases[] = {
        {"from a package", true, true, false, {"/INIT", "my_book.vek"}, true},
        {"a foreign file keeps the folder", true, true, true, {"/init", "my_book.vek"}, true},
        {"no statement: an ordinary folder", false, true, false, {"/INIT", "my_book.vek"}, false},
        {"the ebook is not there", true, false, false, {"/INIT", "my_book.vek"}, false},
        {"not an install", true, true, false, {"my_book.vek"}, false},
        {"no ebook name", true, true, false, {"/INIT", "../x.txt"}, false},
    };
    const fs::path before = fs::current_path();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = root + "/" + c.name + "/spoolix-x/", home = root + "/" + c.name + "/home/";
        fs::create_directories(from);
        std::ofstream(from + "Glassleaf.exe") << "program";
        if (c.statement)
            std::ofstream(from + "!!licenseE.txt") << "a=Glassleaf.exe /INIT my_book.vek\r\n";
        if (c.document)
            std::ofstream(from + "my_book.vek") << "book";
        if (c.stranger)
            std::ofstream(from + "other") << "x";
        readerapp::TReaderInstallContext ctx;
        ctx.ProgramFile = from + "Glassleaf.exe";
        ctx.ProgramFolder = home;
        EXPECT_EQ(readerapp::AdoptPackageInstall(c.args, ctx), c.adopted);
        EXPECT_EQ(ctx.ProgramFile, c.adopted ? home + "Glassleaf.exe" : from + "Glassleaf.exe");
        EXPECT_EQ(fs::exists(home + "my_book.vek"), c.adopted);
        EXPECT_EQ(fs::exists(from + "Glassleaf.exe"), !c.adopted);
        EXPECT_EQ(fs::exists(from), !c.adopted || c.stranger);
        if (c.adopted) {
            EXPECT_EQ(readFile(home + "Glassleaf.exe"), "program");
            EXPECT_EQ(fs::current_path(), fs::path(home).parent_path());
        }
        fs::current_path(before);
    }
}

} // namespace
