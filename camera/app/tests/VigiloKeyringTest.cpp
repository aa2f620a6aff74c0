// Vigilo started through its start-up function where the desktop's keyring runs (keyring.sh): an FTP password
// kept scrambled in the profile from before moves into the keyring when the user types it again, unchanged, in
// FTP Settings, as the mail password does; the profile keeps only the keyring's marker.
#include "camera/app/VigiloProgram.h"

#include "camera/FtpServerList.h"
#include "camera/Passwords.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"
#include "foundation/SecretStore.h"
#include "platform/Services.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace cam;

TEST(VigiloKeyring, TheSameFtpPasswordTypedAgainMovesIntoTheKeyring)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "runs under keyring.sh";
    InstallVigiloProgram(plat::services(), true);
    testing_support::ScriptedPrompter prompts;
    ASSERT_NE(secrets::RunningKeyring(), nullptr);
    TUserProfile &p = CurrentProfile();
    p.DeviceName = "Synthetic camera";
    p.FTPUploadEnable = false;
    p.SetFTPServer("ftp.example.test");
    p.SetFTPPassword(ScramblePassword("s3cret"));
    TVigiloWindow window({"/nowizard"});
    TVigiloJoins joins = JoinVigiloWindow(window);
    ASSERT_TRUE(testing_support::ShowActive(window));

    vigilo_test::EditFtpSettings(window, [](TUploadOptionsFrm &page) {
        vigilo_test::ShowTabOf(*page.TabControl, page.txtFTPPassword);
        vigilo_test::Retype(page.txtFTPPassword, "s3cret");
    });
    EXPECT_TRUE(IsKeyringMarker(CurrentProfile().FTPPassword())) << CurrentProfile().FTPPassword();
    EXPECT_EQ(RecallPassword(CurrentProfile().FTPPassword()), "s3cret");
    window.close();
}
