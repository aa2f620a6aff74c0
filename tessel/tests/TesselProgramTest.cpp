// Tessel started as `main` starts it: the services filled by the program's one start-up function and the real
// wizard window offscreen, prompts scripted. Every hook slot of the libraries it links is filled or named as a
// feature the wizard does not have (it captures nothing); an empty one is named.
#include "tessel/TesselProgram.h"

#include "camera/profiles/CameraServices.h"
#include "platform/Services.h"
#include "tessel/WizardWindow.h"
#include "tessel/tests/WizardFixture.h"
#include "testing/FtpTestServer.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tessel started as `main` starts it on a profile whose default server "Local" is Block, its window clicked through
// to the last step, where the upload starts; null when it did not get there.
std::unique_ptr<tessel::TWizardFrm> StartAtTheLastStep(const cam::TStrings &block)
{
    tessel_test::WriteFixtureProfile(block, "Local");
    QDir(QString::fromStdString(tessel::HtmlFolder())).removeRecursively();
    tessel::InstallTesselProgram(plat::services());
    auto window = std::make_unique<tessel::TWizardFrm>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    for (int i = 0; i < 5 && window->Model().Panel() != tessel::TPanel::Done; ++i)
        QTest::mouseClick(window->NextButton(), Qt::LeftButton);
    return window->Model().Panel() == tessel::TPanel::Done ? std::move(window) : nullptr;
}

} // namespace

TEST(TesselProgram, StartFillsEveryHookSlotOrNamesItAbsent)
{
    tessel::InstallTesselProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    tessel::TWizardFrm window;
    window.show();
    std::string listed;
    for (const std::string &name : plat::EmptySlots(tessel::TesselProgramSlots()))
        listed += name + "\n";
    EXPECT_EQ(listed, "");
    EXPECT_FALSE(cam::CameraCore().RecordCurrentUser);
}

// The server Vigilo trusted offers another certificate now: the page does not go, the progress line says the
// certificate changed, and the box (the program's own, read and closed with Enter) gives both fingerprints and what
// a change can mean.
TEST(TesselProgram, AChangedCertificateIsNamedWithBothFingerprintsAndNothingGoes)
{
    std::string before, error;
    ASSERT_TRUE(ForeignFingerprint(before, error)) << error;
    OwnCertificateFtpServer nas;
    ASSERT_TRUE(nas.start(error, {{"cam", "secret"}})) << error;
    const std::string now = PemFingerprint(nas.options.certificate);
    cam::TStrings block =
        tessel_test::ServerBlock("Local", "127.0.0.1", "cam", "secret", "", std::to_string(nas.server.port()), "");
    block.insert(block.end() - 1, "Certificate=" + before);
    const auto window = StartAtTheLastStep(block);
    ASSERT_TRUE(window);

    std::string said;
    const auto told = testing_support::WhenModalShown<QMessageBox>(window.get(), [&said](QMessageBox &box) {
        said = box.text().toStdString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QTest::mouseClick(window->UploadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told() && !window->Model().Uploader().Running(); }, 20000));
    EXPECT_NE(said.find("The certificate of the server 127.0.0.1 has changed since it was trusted"), std::string::npos)
        << said;
    EXPECT_NE(said.find("the trusted one's SHA-256 fingerprint is " + before + ", the one offered now is " + now),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("may have been renewed, or someone between"), std::string::npos) << said;
    EXPECT_EQ(window->Model().Progress,
              "Progress: The certificate of 127.0.0.1 has changed since it was trusted: nothing was sent.");
    for (const std::string &line : nas.server.commands())
        EXPECT_NE(line.rfind("PASS", 0), 0u) << "the password stays home";
    EXPECT_FALSE(QFile::exists(nas.server.root() + "/webcam.html"));
}

// The log-in asked for after the server refused the profile's goes to the server in the profile's code page: a letter
// that code page lacks, typed in either box, is taken back at once and named in the program's own box (it used to
// be sent as "?" without a word); the page then goes up with the log-in as the boxes show it.
TEST(TesselProgram, ALoginLetterTheCodePageLacksIsTakenBackAndNamed)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    const auto window = StartAtTheLastStep(
        tessel_test::ServerBlock("Local", "127.0.0.1", "cam", "wrong", "", std::to_string(server.port()), ""));
    ASSERT_TRUE(window);

    // The program's boxes, read and closed with Enter, on a timer of their own: they show while the login box's
    // typing waits for them.
    std::vector<std::string> told;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&told] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
            told.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    boxes.start(10);
    // The login box: the user name and the password typed, each with "ł" after it, then Enter; a second box means the
    // first log-in was refused too, and ends the upload.
    int asked = 0;
    std::string user, password;
    QTimer logins;
    QObject::connect(&logins, &QTimer::timeout, [&] {
        auto *login = dynamic_cast<tessel::TInfoFrm *>(QApplication::activeModalWidget());
        if (!login || !login->isVisible())
            return;
        if (++asked > 1)
            return login->reject();
        login->UserName()->setFocus();
        testing_support::TypeWords(login->UserName(), QString::fromUtf8("camł"));
        login->Password()->setFocus();
        testing_support::TypeWords(login->Password(), QString::fromUtf8("secretł"));
        user = login->UserName()->text().toStdString();
        password = login->Password()->text().toStdString();
        QTest::keyClick(login->Password(), Qt::Key_Return);
    });
    logins.start(10);
    QTest::mouseClick(window->UploadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked > 0 && !window->Model().Uploader().Running(); }, 20000));
    boxes.stop();
    logins.stop();

    EXPECT_EQ(asked, 1) << "the log-in typed was refused";
    EXPECT_EQ(user, "cam");
    EXPECT_EQ(password, "secret");
    ASSERT_EQ(told.size(), 2u);
    for (const std::string &text : told)
        EXPECT_TRUE(text.starts_with("The profile cannot hold these letters: ł.\n")) << text;
    const std::vector<std::string> heard = server.commands();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "PASS secret"), heard.end());
    for (const std::string &line : heard)
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
    EXPECT_TRUE(window->UploadButton()->text().contains("Successful")) << window->UploadButton()->text().toStdString();
}
