// The reader's remembered page passwords in a real desktop keyring: a private gnome-keyring-daemon on the program's
// own session bus (the program runs under dbus-run-session). The answer opens the page, is found again by the next
// run of the reader without a question, never lies in clear in the ".kvx" store, and "Reset passwords" takes it
// out of the keyring too.
#include "document/uVekebookpass.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/SecretService.h"
#include "platform/ByteStream.h"
#include "platform/IniFile.h"
#include "testing/KeyringDaemon.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class ReaderPasswordsInKeyring : public testing_support::KeyringSuite {
protected:
    void SetUp() override
    {
        KeyringSuite::SetUp();
        SetIdentity(ProgramIdentity::readerProgram());
        secrets::InstallSecretService();
    }
    void TearDown() override { SetIdentity(ProgramIdentity::writer()); }

    testing_support::ScriptedPrompter prompter;
    std::string doc = testing_support::testRoot() + "/book.vek";
    std::string kvx = testing_support::testRoot() + "/book.kvx";
};

TEST_F(ReaderPasswordsInKeyring, AnswerKeptInTheKeyringAndForgottenWithTheStore)
{
    plat::MemoryStream page("<Z S0 >A protected page.");
    ASSERT_TRUE(EncodePageStream(page, "Open sesame"));
    const std::string encoded = page.data();

    prompter.expectInput("Open sesame");
    std::uint8_t protection = 3;
    ASSERT_TRUE(DecodeProtectedPage(protection, page, doc));
    EXPECT_EQ(page.data(), "<Z S0 >A protected page.");
    EXPECT_TRUE(prompter.finished());

    plat::MemoryStream stored;
    stored.loadFromFile(kvx);
    EXPECT_EQ(stored.data().find("sesame"), std::string::npos) << stored.data();
    const std::string id = plat::IniFile(kvx).readString(KeyringSection, KeyringStoreKey);
    ASSERT_FALSE(id.empty());
    const auto keyring = secrets::MakeSecretService();
    EXPECT_EQ(keyring->Lookup(PagePasswordSchema, {{"store", id}, {"slot", "3"}}), "Open sesame");

    // The next run of the reader: a new client of the keyring, no question.
    secrets::InstallSecretService();
    plat::MemoryStream again(encoded);
    protection = 3;
    EXPECT_TRUE(DecodeProtectedPage(protection, again, doc));
    EXPECT_EQ(again.data(), "<Z S0 >A protected page.");

    ForgetPagePasswords(doc);
    EXPECT_FALSE(std::filesystem::exists(kvx));
    EXPECT_EQ(keyring->Lookup(PagePasswordSchema, {{"store", id}}), std::nullopt);
}

// A store from a reader that ran without a keyring: its password in clear moves into the keyring.
TEST_F(ReaderPasswordsInKeyring, PasswordInClearMovesIntoTheKeyring)
{
    plat::IniFile(kvx).writeString(PasswordSection, "pass4", "Was in clear");
    EXPECT_EQ(GetPagePassword(132, doc), "Was in clear");
    plat::MemoryStream stored;
    stored.loadFromFile(kvx);
    EXPECT_EQ(stored.data().find("in clear"), std::string::npos) << stored.data();
    const std::string id = plat::IniFile(kvx).readString(KeyringSection, KeyringStoreKey);
    EXPECT_EQ(secrets::MakeSecretService()->Lookup(PagePasswordSchema, {{"store", id}, {"slot", "4"}}), "Was in clear");
    EXPECT_TRUE(prompter.finished());
}

} // namespace
