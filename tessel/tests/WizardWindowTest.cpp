// The wizard's windows offscreen: each page as the user sees it (kept in rendered/ as pictures), clicks reaching
// the model, and the code view's and login retry's windows.
#include "tessel/WizardWindow.h"
#include "tessel/PageMaker.h"
#include "tessel/TesselCommands.h"
#include "tessel/tests/WizardFixture.h"

#include "foundation/tests/Rendered.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "testing/CancellingRun.h"
#include "testing/CommandsPage.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace tessel;
using testing_support::TypeWords;

namespace {

// A click near the button's left end, where a radio button's indicator and text are.
void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, button->height() / 2));
}

// The window's picture, kept under Name, and how much text is drawn in it.
int Render(QWidget &w, const char *name)
{
    const QImage image = w.grab().toImage();
    EXPECT_TRUE(SaveRendering(image, name));
    return DarkPixels(image, image.rect());
}

// The window shown and Next clicked through to the last step, where the upload starts.
void ShowAtTheLastStep(TWizardFrm &w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 5 && w.Model().Panel() != TPanel::Done; ++i)
        Click(w.NextButton());
    ASSERT_EQ(w.Model().Panel(), TPanel::Done);
}

} // namespace

TEST(WizardWindow, ShowsEachPageAndForwardsClicks)
{
    tessel_test::WriteFixtureProfile();
    testing_support::ScriptedPrompter prompter;
    TWizardFrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.ServerBox()->count(), 3);
    EXPECT_EQ(w.ServerBox()->currentText(), "Alpha");
    EXPECT_FALSE(w.BackButton()->isEnabled());
    EXPECT_FALSE(w.UploadButton()->isVisible());
    EXPECT_GT(Render(w, "tessel_start"), 500);

    Click(w.KindButton(2));
    EXPECT_EQ(w.Model().Content.Kind, TPageKind::Buddies);
    Click(w.NextButton());
    EXPECT_EQ(w.Model().Panel(), TPanel::Page);
    EXPECT_TRUE(w.BackButton()->isEnabled());
    EXPECT_GT(Render(w, "tessel_page"), 500);
    Click(w.NextButton());
    EXPECT_EQ(w.Model().Panel(), TPanel::Buddies);
    EXPECT_GT(Render(w, "tessel_buddies"), 500);
    Click(w.NextButton());
    EXPECT_EQ(w.Model().Panel(), TPanel::Done);
    EXPECT_FALSE(w.NextButton()->isEnabled());
    EXPECT_TRUE(w.UploadButton()->isVisible());
    EXPECT_EQ(w.PageNameEdit()->text(), "webcam.html");
    EXPECT_GT(Render(w, "tessel_done"), 500);

    // Typing a name and leaving the field reaches the model's rule.
    w.PageNameEdit()->setFocus();
    w.PageNameEdit()->selectAll();
    QTest::keyClicks(w.PageNameEdit(), "mycam");
    EXPECT_EQ(w.Model().Content.PageName, "mycam");
    w.NextButton()->setEnabled(true);
    w.BackButton()->setFocus();
    EXPECT_EQ(w.Model().Content.PageName, "mycam.html");

    // Back to the start; the pop-up kind hides the header fields.
    Click(w.BackButton());
    Click(w.BackButton());
    Click(w.BackButton());
    EXPECT_EQ(w.Model().Panel(), TPanel::Start);
    Click(w.KindButton(1));
    Click(w.NextButton());
    EXPECT_FALSE(w.Model().HeaderFieldsVisible);
    EXPECT_GT(Render(w, "tessel_page_popup"), 300);

    prompter.expectMessage("Are you sure you want to exit?", plat::IdNo);
    EXPECT_FALSE(w.close());
    prompter.expectMessage("Are you sure you want to exit?", plat::IdYes);
    EXPECT_TRUE(w.close());
}

// Words typed into the page's fields keep every letter on their way to the page.
TEST(WizardWindow, TypedWordsKeepEveryLetterOnThePage)
{
    tessel_test::WriteFixtureProfile();
    testing_support::ScriptedPrompter prompter;
    TWizardFrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Click(w.NextButton());
    ASSERT_EQ(w.Model().Panel(), TPanel::Page);
    struct Field {
        const char *name;
        QString typed;
        std::string TPageContent::*held;
    } fields[] = {{"title", "Kamera Łódź", &TPageContent::Title},
                  {"header", "Сад 庭", &TPageContent::HeaderText},
                  {"caption", "Ça va €", &TPageContent::ImageCaption}};
    for (const Field &f : fields) {
        auto *edit = w.findChild<QLineEdit *>(f.name);
        ASSERT_NE(edit, nullptr) << f.name;
        edit->setFocus();
        edit->selectAll();
        TypeWords(edit, f.typed);
        EXPECT_EQ(w.Model().Content.*f.held, f.typed.toStdString()) << f.name;
    }
    const std::string page = MakeStandardPage(w.Model().Content);
    EXPECT_NE(page.find("<title>Kamera &#321;&#243;d&#378;</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("&#1057;&#1072;&#1076; &#24237;"), std::string::npos) << page;
    EXPECT_NE(page.find("alt=\"&#199;a va &#8364;\""), std::string::npos) << page;
    // Shown again from the model, the fields keep what was typed.
    Click(w.BackButton());
    Click(w.NextButton());
    EXPECT_EQ(w.findChild<QLineEdit *>("title")->text(), "Kamera Łódź");
    prompter.expectMessage("Are you sure you want to exit?", plat::IdYes);
    EXPECT_TRUE(w.close());
}

// The server folder is kept as the profile's server list keeps it, in Windows-1252: a letter it lacks is taken back
// as it is typed and named (it used to go to the upload as "?"), a letter it holds is kept.
TEST(WizardWindow, AServerFolderLetterTheCodePageLacksIsTakenBackAndNamed)
{
    tessel_test::WriteFixtureProfile();
    testing_support::ScriptedPrompter prompter;
    TWizardFrm w;
    ShowAtTheLastStep(w);
    auto *folder = w.findChild<QLineEdit *>("folder");
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([folder] { return folder->isVisible(); }, 10000));
    folder->setFocus();
    folder->selectAll();
    TypeWords(folder, QString::fromUtf8("/été"));
    EXPECT_EQ(w.Model().Folder, "/\xe9t\xe9");
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Warning});
    TypeWords(folder, QString::fromUtf8("/Ж"));
    EXPECT_TRUE(prompter.finished());
    EXPECT_TRUE(prompter.seen().back().text.starts_with("This name cannot hold these letters: Ж.\n"))
        << prompter.seen().back().text;
    EXPECT_EQ(folder->text(), QString::fromUtf8("/été/"));
    EXPECT_EQ(w.Model().Folder, "/\xe9t\xe9/");
    prompter.expectMessage("Are you sure you want to exit?", plat::IdYes);
    EXPECT_TRUE(w.close());
}

TEST(WizardWindow, ShowsTheCodeAndAsksForTheLogin)
{
    tessel_test::WriteFixtureProfile();
    TWizardFrm w;
    w.Model().FormShow();
    TInfoFrm code(&w, 1, MakeCodeView(w.Model().Content));
    code.show();
    EXPECT_EQ(code.windowTitle(), "HTML Code");
    EXPECT_TRUE(code.Memo()->toPlainText().contains("document.images[\"webcam\"].src = "
                                                    "\"http://cam.example.org/webcam.jpg\"+rfsh"));
    EXPECT_FALSE(code.Memo()->toPlainText().contains('\r'));
    EXPECT_EQ(code.Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_GT(Render(code, "tessel_code_view"), 500);

    TInfoFrm login(&w, 0);
    login.show();
    EXPECT_EQ(login.windowTitle(), "Login Incorrect - Retry user information");
    EXPECT_EQ(login.Password()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(login.UserName(), "Cam");
    QTest::keyClicks(login.Password(), "s3cret");
    EXPECT_GT(Render(login, "tessel_login_retry"), 300);
    ASSERT_TRUE(login.Login());
    EXPECT_EQ(login.Login()->UserName, "Cam");
    EXPECT_EQ(login.Login()->Password, "s3cret");
    EXPECT_FALSE(code.Login());
}

// "Terminate Upload" in the window during an upload to a server that never answers: the progress line tells the
// stop (it read "Connecting to ..." before), and the upload button is back without any word of success.
TEST(WizardWindow, TerminateUploadSaysTheUploadStopped)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    tessel_test::WriteFixtureProfile(
        tessel_test::ServerBlock("Local", "127.0.0.1", "cam", "secret", "", std::to_string(silent.serverPort()), ""),
        "Local");
    QDir(QString::fromStdString(HtmlFolder())).removeRecursively();
    testing_support::ScriptedPrompter prompter;
    TWizardFrm w;
    ASSERT_NO_FATAL_FAILURE(ShowAtTheLastStep(w));
    Click(w.UploadButton());
    EXPECT_EQ(w.Model().Progress, "Progress: Connecting to 127.0.0.1...");
    ASSERT_TRUE(w.TerminateButton()->isVisible());
    prompter.expectMessage("Do you wish to terminate the current upload session?", plat::IdYes);
    w.TerminateButton()->click();
    QTest::qWait(100);
    EXPECT_EQ(w.Model().Progress, "Progress: Upload to 127.0.0.1 stopped. The files on the server may be incomplete.");
    EXPECT_FALSE(w.TerminateButton()->isVisible());
    EXPECT_EQ(w.UploadButton()->text().toStdString().find("Successful"), std::string::npos);
    Render(w, "tessel_after_terminate");
}

// F1 in the wizard opens its help pages in the browser, or says they are not installed.
TEST(WizardWindow, F1OpensTheHelpPagesInTheBrowser)
{
    tessel_test::WriteFixtureProfile();
    testing_support::ScriptedPrompter prompter;
    std::vector<std::string> opened;
    plat::services().Get<plat::ShellService>().Open = [&opened](const std::string &address) {
        opened.push_back(address);
        return true;
    };
    TWizardFrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    prompter.expectMessage("The help of this program is not installed.");
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_TRUE(prompter.finished());
    EXPECT_TRUE(opened.empty());

    const std::string page = plat::resourceFolder("help") + "tessel/index.html";
    QDir().mkpath(QString::fromStdString(plat::resourceFolder("help") + "tessel"));
    std::ofstream(page) << "<title>Tessel Help</title>";
    QTest::keyClick(w.NextButton(), Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{page});
}

// Tessel's command table is its window's buttons, each once, and docs/COMMANDS.md holds it with the handlers its
// window binds.
TEST(WizardWindow, TheButtonsAreTheCommandTable)
{
    tessel_test::WriteFixtureProfile();
    testing_support::ScriptedPrompter prompter;
    TWizardFrm w;
    w.show();
    std::multiset<std::string> buttons;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        buttons.insert(b->text().toStdString());
    std::multiset<std::string> rows;
    for (const plat::CommandRow &r : TesselCommands().Rows)
        rows.insert(r.Caption);
    EXPECT_EQ(buttons, rows);
    EXPECT_EQ(plat::RepeatsWithinMenus(TesselCommands().Rows), std::vector<std::string>{});
    testing_support::ExpectCommandsPageHolds(TesselCommands(), w.Commands());
    testing_support::ExpectHandlersInSource(w.Commands());
}

// Every button of the command table on every step that shows it, clicked with every box cancelled: each opens a box
// or a window or changes the wizard's state. "Next" is clicked last on each step and takes the walk to the next
// one; "Back" is undone by "Next". The upload goes to a server that never answers, so "Terminate Upload" shows.
TEST(WizardWindow, EveryButtonOnEveryStepRunsWithEveryBoxCancelled)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    tessel_test::WriteFixtureProfile(
        tessel_test::ServerBlock("Local", "127.0.0.1", "cam", "secret", "", std::to_string(silent.serverPort()), ""),
        "Local");
    QDir(QString::fromStdString(HtmlFolder())).removeRecursively();
    TWizardFrm w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto state = [&w] {
        const TWizardModel &m = w.Model();
        return std::to_string(static_cast<int>(m.Panel())) + m.CaptionLine + m.Progress +
               std::to_string(m.Content.Background) + std::to_string(m.Content.TextColor) + m.UploadCaption +
               (w.isVisible() ? "shown" : "closed");
    };
    const auto click = [&w](const std::string &id) { return [button = w.CommandButton(id)] { button->click(); }; };
    std::set<std::string> ran;
    std::string silentCommands;
    for (int step = 0; step < 8; ++step) {
        for (const plat::CommandRow &row : TesselCommands().Rows) {
            QPushButton *button = w.CommandButton(row.Id);
            ASSERT_NE(button, nullptr) << row.Id;
            if (row.Id == "wizard.next" || !button->isVisible() || !button->isEnabled())
                continue;
            ran.insert(row.Id);
            const testing_support::CommandEffect effect = testing_support::RunCancelling(row.Id, click(row.Id), state);
            if (!effect.DidSomething())
                silentCommands += "\n  " + row.Id + " on step " + std::to_string(step);
            EXPECT_TRUE(w.isVisible()) << row.Id << ": the wizard closes only when its closing is confirmed";
            if (row.Id == "wizard.back")
                w.NextButton()->click();
        }
        if (!w.NextButton()->isEnabled())
            break;
        ran.insert("wizard.next");
        EXPECT_TRUE(testing_support::RunCancelling("wizard.next", click("wizard.next"), state).StateChanged);
    }
    EXPECT_TRUE(silentCommands.empty()) << "buttons that did nothing:" << silentCommands;
    std::set<std::string> all;
    for (const plat::CommandRow &row : TesselCommands().Rows)
        all.insert(row.Id);
    EXPECT_EQ(ran, all) << "a button the walk never reached";

    // The upload still waits for the server: stopping it lets the wizard go.
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("Do you wish to terminate the current upload session?", plat::IdYes);
    w.TerminateButton()->click();
    EXPECT_TRUE(prompter.finished());
}
