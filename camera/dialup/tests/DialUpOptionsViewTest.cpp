// "Dialup Settings" on screen: filled from the profile, the controls that need a chosen connection, letters
// refused by the retries edit, and the dial-up timer's box with its notice.
#include "camera/tests/FakeDialUp.h"

#include "camera/dialup/DialUpOptionsView.h"
#include "camera/profiles/FtpServerList.h"
#include "foundation/tests/Rendered.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace cam;
using cam_test::FakeDialUp;

namespace {

// Drives the real settings form over a profile and the fake backend, and checks both the widgets
// and the profile after each action. The helper gathers the controls that make sense only with a
// chosen connection, so one loop can check them disabled and then enabled. The steps build on each
// other: a connection must be chosen before the timer's box and the retries controls can be used.
// The retries value runs on through the rest of the test, from 20 to 19.
std::vector<QWidget *> Dependent(TDialUpOptionsFrm &f)
{
    return {f.chkRasEnabled,  f.chkRemain, f.chkMaintain,   f.chkForceDrop,    f.txtRasRetries,
            f.udRasRetriesUp, f.chkRetry,  f.btnProperties, f.lblForceDropNote};
}

} // namespace

TEST(DialUpOptionsView, FilledFromTheProfileAndDependentControlsFollowTheChoice)
{
    TUserProfile profile;
    // No entry of the fake has this name, so the box lists two connections with none selected, and
    // the dependent controls start disabled.
    profile.RasConnection = "Nowhere";
    profile.RasUserName = "camuser";
    profile.RasPassword = ScramblePassword("pw");
    profile.RasRetries = 3;
    profile.RasMaintain = true;
    FakeDialUp backend;
    TRasWrapper ras(profile, backend);
    TDialUpOptionsFrm form(profile, ras);
    form.show();

    EXPECT_EQ(form.windowTitle(), "Dialup Settings");
    EXPECT_EQ(form.cbConnections->count(), 2);
    EXPECT_EQ(form.cbConnections->currentIndex(), -1);
    EXPECT_EQ(form.txtRasUserName->text(), "camuser");
    EXPECT_EQ(form.txtRasPassword->text(), "pw");
    EXPECT_EQ(form.txtRasPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.txtRasRetries->text(), "3");
    EXPECT_TRUE(form.chkMaintain->isChecked());
    for (QWidget *w : Dependent(form))
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form.chkRasEnabled->isChecked());
    EXPECT_TRUE(form.btnNewConnection->isEnabled());
    EXPECT_FALSE(form.Options().Changed) << "filling changes nothing";

    // Setting the index from code emits the same change signal as a user's pick, so the form
    // stores the name and enables the controls.
    form.cbConnections->setCurrentIndex(1);
    for (QWidget *w : Dependent(form))
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(profile.RasConnection, "Work VPN");

    // The timer's box: upload goes off, with the notice.
    profile.FTPUploadEnable = true;
    {
        testing_support::ScriptedPrompter prompts;
        prompts.expect({.text = kDialUpTimerNotice});
        // Clicked near the left edge because a check box reacts on its indicator and label, and
        // the middle of a wide one can lie outside both.
        QTest::mouseClick(form.chkRasEnabled, Qt::LeftButton, {}, QPoint(8, form.chkRasEnabled->height() / 2));
    }
    EXPECT_TRUE(profile.RasEnabled);
    EXPECT_FALSE(profile.FTPUploadEnable);

    // Letters typed into the retries edit do nothing; digits do.
    form.txtRasRetries->setFocus();
    // Called directly, so the test does not depend on the window really getting keyboard focus. It
    // must come before the text is changed, as it marks the text to go back to.
    form.EditEntered(form.txtRasRetries);
    form.txtRasRetries->clear();
    QTest::keyClicks(form.txtRasRetries, "x2y5z");
    EXPECT_EQ(form.txtRasRetries->text(), "25");
    // The edit lets 25 stand while typing; the limit of 20 is applied on leaving.
    form.EditLeft(form.txtRasRetries);
    EXPECT_EQ(form.txtRasRetries->text(), "20");
    EXPECT_EQ(profile.RasRetries, 20);
    // Already at 20, so the up arrow changes nothing; the down arrow then gives 19.
    QTest::mouseClick(form.udRasRetriesUp, Qt::LeftButton);
    EXPECT_EQ(form.txtRasRetries->text(), "20");
    QTest::mouseClick(form.udRasRetriesDown, Qt::LeftButton);
    EXPECT_EQ(form.txtRasRetries->text(), "19");

    // Emptied and left: the old text comes back.
    form.EditEntered(form.txtRasRetries);
    form.txtRasRetries->clear();
    form.EditLeft(form.txtRasRetries);
    EXPECT_EQ(form.txtRasRetries->text(), "19");

    SaveRendering(form.grab().toImage(), "camera_dialup_settings");
}
