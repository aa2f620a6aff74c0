// Tessel started as its main starts it, with the server's password kept in the desktop's keyring as Vigilo keeps
// it (a marker in the profile), and the keyring unable to give it: none runs, its item is gone, or it is locked
// (keyring.sh runs the program on a private bus with an unlocked GNOME Keyring; see CMakeLists.txt for which case
// runs where). The wizard asks for the password before anything reaches the server, says why in its box, keeps the
// profile's user name, and does not call it a refused log-in; the page then goes up with the password typed.
#include "tessel/PageMaker.h"
#include "tessel/TesselProgram.h"
#include "tessel/WizardWindow.h"
#include "tessel/tests/WizardFixture.h"

#include "camera/profiles/Passwords.h"
#include "foundation/SecretStore.h"
#include "platform/Services.h"
#include "testing/FtpTestServer.h"
#include "testing/ScriptedPrompter.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tessel;

namespace {

// What the login box showed when it came up, and what had reached the server by then.
struct Asked {
    bool Shown = false;
    std::string Title, Note, UserName;
    bool NoteVisible = false;
    // The texts of the box cut short: each one shorter than it needs for its width.
    std::vector<std::string> Cut;
    std::vector<std::string> ServerHeard;
};

class TesselKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallTesselProgram(plat::services());
        // After the program's own prompter, which it takes the place of: a box no case expects fails that case.
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        std::string error;
        ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    }

    // The profile's default server "Local" on the test server, its password Stored (a marker).
    void WriteProfile(const std::string &stored)
    {
        cam::TStrings block =
            tessel_test::ServerBlock("Local", "127.0.0.1", "cam", "", "", std::to_string(server.port()), "");
        block[3] = "Password=" + stored;
        tessel_test::WriteFixtureProfile(block, "Local");
        QDir(QString::fromStdString(HtmlFolder())).removeRecursively();
    }

    // The wizard clicked through to its last step and "Upload Web Page" clicked; the login box, when it shows,
    // gets the password typed (only that) and Return. True once the upload succeeded.
    bool UploadTypingThePassword(Asked &asked)
    {
        TWizardFrm w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        for (int i = 0; i < 5 && w.Model().Panel() != TPanel::Done; ++i)
            QTest::mouseClick(w.NextButton(), Qt::LeftButton);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *login = dynamic_cast<TInfoFrm *>(QApplication::activeModalWidget());
            if (!login || asked.Shown)
                return;
            asked = {true,
                     login->windowTitle().toStdString(),
                     login->KeyringNote()->text().toStdString(),
                     login->UserName()->text().toStdString(),
                     login->KeyringNote()->isVisible(),
                     {},
                     server.commands()};
            for (const QLabel *text : login->findChildren<QLabel *>())
                if (text->isVisible() && text->wordWrap() && text->height() < text->heightForWidth(text->width()))
                    asked.Cut.push_back(text->text().toStdString());
            QTest::keyClicks(login->Password(), "secret");
            QTest::keyClick(login->Password(), Qt::Key_Return);
        });
        poll.start(20);
        QTest::mouseClick(w.UploadButton(), Qt::LeftButton);
        const bool done = QTest::qWaitFor([&] { return w.UploadButton()->text().contains("Successful"); }, 20000);
        poll.stop();
        EXPECT_TRUE(prompts->finished());
        return done;
    }

    // What the box must have said, whatever kept the keyring from giving the password (Why, in its words).
    void ExpectAskedForThePassword(const Asked &asked, const std::string &why)
    {
        ASSERT_TRUE(asked.Shown) << "no login box";
        EXPECT_EQ(asked.ServerHeard, std::vector<std::string>{}) << "nothing reaches the server before the question";
        EXPECT_NE(asked.Title, "Login Incorrect - Retry user information") << "no log-in was tried";
        EXPECT_TRUE(asked.NoteVisible);
        EXPECT_EQ(asked.Cut, std::vector<std::string>{}) << "texts of the box cut short";
        EXPECT_NE(asked.Note.find("keyring"), std::string::npos) << asked.Note;
        EXPECT_NE(asked.Note.find("(" + why + ")"), std::string::npos) << asked.Note;
        EXPECT_NE(asked.Note.find("\"cam\" on 127.0.0.1"), std::string::npos) << asked.Note;
        EXPECT_EQ(asked.UserName, "cam") << "the profile's user name stays";
        const std::vector<std::string> heard = server.commands();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "USER cam"), heard.end());
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "PASS secret"), 1);
    }

    // The profile naming Stored as its password, the upload, and the box it brought checked against Why.
    void UploadExpectingTheBox(const std::string &stored, const std::string &why)
    {
        WriteProfile(stored);
        Asked asked;
        EXPECT_TRUE(UploadTypingThePassword(asked));
        ExpectAskedForThePassword(asked, why);
    }

    // The server's password kept in the keyring as Vigilo keeps it: its marker.
    static std::string KeptMarker()
    {
        EXPECT_NE(secrets::RunningKeyring(), nullptr) << "runs under keyring.sh";
        std::string marker = cam::KeepPassword("secret", "", "Vigilo FTP password for 127.0.0.1");
        EXPECT_TRUE(cam::IsKeyringMarker(marker)) << marker;
        return marker;
    }

    FtpTestServer server;
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
};

// No Secret Service on the bus (a bare window manager, a session without D-Bus).
TEST_F(TesselKeyring, NoSecretService)
{
    ASSERT_EQ(secrets::RunningKeyring(), nullptr) << "runs without a keyring (CMakeLists.txt)";
    UploadExpectingTheBox("{keyring:01234567-89ab-cdef-0123-456789abcdef}", "no keyring runs");
}

// The keyring runs, but the item the profile names was removed (in the desktop's keyring manager, say).
TEST_F(TesselKeyring, ItemGone)
{
    const std::string marker = KeptMarker();
    cam::ForgetPasswords({marker});
    UploadExpectingTheBox(marker, "the keyring holds no such entry");
}

// The keyring locked, as after the desktop locked it, with no unlock prompt that can show. Runs in a keyring of its
// own: a locked keyring cannot be unlocked again without its prompt.
TEST_F(TesselKeyring, Locked)
{
    const std::string marker = KeptMarker();
    QDBusMessage lock = QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                       "org.freedesktop.Secret.Service", "Lock");
    lock.setArguments(
        {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")})});
    const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();
    UploadExpectingTheBox(marker, "The keyring is locked");
}

} // namespace
