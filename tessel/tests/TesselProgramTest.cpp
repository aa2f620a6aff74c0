// Tessel started as `main` starts it: the services filled by the program's one start-up function and the real
// wizard window offscreen, prompts scripted. Every hook slot of the libraries it links is filled or named as a
// feature the wizard does not have (it captures nothing); an empty one is named.
#include "tessel/TesselProgram.h"

#include "camera/profiles/CameraServices.h"
#include "platform/Services.h"
#include "tessel/WizardWindow.h"
#include "tessel/tests/WizardFixture.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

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
    tessel_test::WriteFixtureProfile(block, "Local");
    QDir(QString::fromStdString(tessel::HtmlFolder())).removeRecursively();

    tessel::InstallTesselProgram(plat::services());
    tessel::TWizardFrm window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 5 && window.Model().Panel() != tessel::TPanel::Done; ++i)
        QTest::mouseClick(window.NextButton(), Qt::LeftButton);
    ASSERT_EQ(window.Model().Panel(), tessel::TPanel::Done);

    std::string said;
    const auto told = testing_support::WhenModalShown<QMessageBox>(&window, [&said](QMessageBox &box) {
        said = box.text().toStdString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QTest::mouseClick(window.UploadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told() && !window.Model().Uploader().Running(); }, 20000));
    EXPECT_NE(said.find("The certificate of the server 127.0.0.1 has changed since it was trusted"), std::string::npos)
        << said;
    EXPECT_NE(said.find("the trusted one's SHA-256 fingerprint is " + before + ", the one offered now is " + now),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("may have been renewed, or someone between"), std::string::npos) << said;
    EXPECT_EQ(window.Model().Progress,
              "Progress: The certificate of 127.0.0.1 has changed since it was trusted: nothing was sent.");
    for (const std::string &line : nas.server.commands())
        EXPECT_NE(line.rfind("PASS", 0), 0u) << "the password stays home";
    EXPECT_FALSE(QFile::exists(nas.server.root() + "/webcam.html"));
}
