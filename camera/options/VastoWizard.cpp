/*
 * Keeps the wizard's step, button states and connection settings as plain values between a profile
 * and a window. Show loads them from the profile; NextPressed and BackPressed change Step, rebuild
 * the buttons and return the result to close with. CloseQuery comes before Closed because it can
 * refuse, and Closed writes the values back only for an OK. FirstRunMark is the opener's own
 * variable, held by reference: finishing or leaving sets it to 0, so the question about an
 * unfinished setup is not asked a second time.
 */
#include "camera/options/VastoWizard.h"
#include "camera/profiles/Passwords.h"

#include "camera/profiles/FtpServerList.h"
#include "camera/options/UploadOptions.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"

namespace cam {

std::string TrimBlanks(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // For "  ab " first is 2 and the last non-blank is at 3, so 3 - 2 + 1 = 2 characters are kept.
    // Only spaces are cut; tabs stay.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TVastoWizard::TVastoWizard(TUserProfile &profile, int &firstRunMark, bool loginMode)
    : Profile(profile), FirstRunMark(firstRunMark), LoginMode(loginMode)
{
}

void TVastoWizard::Show(const TStrings &cameras, int defaultCamera)
{
    Step = 0;
    Cancel = {"Cancel", false, kWizardResultCancel, true, true};
    Back = {"< &Back", false, kWizardResultNone, false, true};
    Next = {"&Next >", false, kWizardResultNone, true, true};
    if (LoginMode) {
        Cancel.Visible = false;
        Next = {"Cancel", false, kWizardResultCancel, true, true};
        Back = {"OK", true, kWizardResultOk, true, true};
    } else {
        Cameras = cameras;
        CameraIndex = Cameras.empty() ? -1 : (defaultCamera >= 0 ? defaultCamera : 0);
        // A default past the end falls back to the first camera: 5 with three cameras gives 0.
        // With no cameras the index is -1, which passes this test and stays.
        if (CameraIndex >= static_cast<int>(Cameras.size()))
            CameraIndex = 0;
    }
    Server = Profile.FTPServer();
    Port = Profile.FTPPort().empty() ? "21" : Profile.FTPPort();
    Directory = Profile.FTPDirectory();
    UserName = Profile.FTPUserName();
    Password = RecallPassword(Profile.FTPPassword());
    // Any other connection type shows the network choice, as the page starts.
    Dialup = Profile.ConnectionType == 1;
}

void TVastoWizard::ShowButtonsForStep()
{
    if (Step == kWizardLastStep)
        Next = {"&Finish", true, kWizardResultOk, true, true};
    else
        Next = {"&Next >", false, kWizardResultNone, true, true};
    Back.Enabled = Step != 0;
}

int TVastoWizard::NextPressed()
{
    // A button closes with the result it had when it was pressed.
    const int result = Next.Result;
    if (LoginMode)
        return result;
    if (Step == 1 && !IsPortNumber(TrimBlanks(Port))) {
        plat::prompter().message({"", kPortOutOfRange, plat::MsgIcon::Error, plat::MsgButtons::Ok});
        return kWizardResultNone;
    }
    if (Next.Caption == "&Finish")
        FirstRunMark = 0;
    // Leaving step 4 turns Next into Finish with an OK result, yet the None read above is
    // returned, so the last page stays open. Finish itself takes Step to 6, beyond the pages.
    if (Step <= kWizardLastStep)
        ++Step;
    if (Step <= kWizardLastStep)
        ShowButtonsForStep();
    return result;
}

int TVastoWizard::BackPressed()
{
    const int result = Back.Result;
    if (LoginMode || Step == 0)
        return result;
    --Step;
    ShowButtonsForStep();
    return result;
}

void TVastoWizard::ConnectionClicked(int tag)
{
    Dialup = tag == 1;
}

TVastoWizard::TLink TVastoWizard::LinkClicked(int labelTag, const std::string &target)
{
    if (target.find("://") != std::string::npos || target.find("mailto:") != std::string::npos)
        return TLink::Shell;
    if (labelTag == 2 || labelTag == 3) {
        plat::prompter().message({"", kWizardCaseNote, plat::MsgIcon::None, plat::MsgButtons::Ok});
        return TLink::CaseNote;
    }
    if (labelTag == 0 && plat::upperCase(target) != "OPTIONS")
        return TLink::Next;
    return TLink::Nothing;
}

bool TVastoWizard::CloseQuery()
{
    // A program ending from outside (SIGTERM) leaves the setup unfinished as a Yes would.
    if (FirstRunMark == 1 && !plat::EndAskedFromOutside()) {
        const int answer = plat::prompter().message(
            {kWizardCaption, kWizardExitQuestion, plat::MsgIcon::Question, plat::MsgButtons::YesNoCancel});
        if (answer != plat::IdYes)
            return false;
    }
    FirstRunMark = 0;
    return true;
}

void TVastoWizard::Closed(int result)
{
    if (result != kWizardResultOk)
        return;
    Profile.SetFTPServer(TrimBlanks(Server));
    // Login mode skips the port check in NextPressed, so an unusable port can arrive here; the
    // profile then keeps the one it has.
    if (IsPortNumber(TrimBlanks(Port)))
        Profile.SetFTPPort(TrimBlanks(Port));
    Profile.SetFTPDirectory(TrimBlanks(Directory));
    Profile.SetFTPUserName(TrimBlanks(UserName));
    Profile.SetFTPPassword(
        KeepPassword(TrimBlanks(Password), Profile.FTPPassword(), "Vigilo FTP password for " + Profile.FTPServer()));
    Profile.ConnectionType = Dialup ? 1 : 0;
    // The range is checked before the cast, as -1 would turn into a huge index.
    if (!LoginMode && !Cameras.empty() && CameraIndex >= 0 && CameraIndex < static_cast<int>(Cameras.size()))
        Profile.DeviceName = Cameras[static_cast<std::size_t>(CameraIndex)];
}

} // namespace cam
