// The setup wizard without its widgets: the steps from the welcome text to the last page with what each button
// shows, the first-run question on leaving early, the links of its texts, and the five settings it writes into
// the profile it was given when it ends with OK.
#pragma once

#include "camera/profiles/UserProfileUnit.h"

#include <string>

namespace cam {

inline constexpr int kWizardLastStep = 5;
inline constexpr int kWizardResultNone = 0;
inline constexpr int kWizardResultOk = 1;
inline constexpr int kWizardResultCancel = 2;

inline constexpr char kWizardCaption[] = "Setup Wizard";
inline constexpr char kLoginWizardCaption[] = "Login Incorrect - Retry user information";
inline constexpr char kWizardExitQuestion[] = "Would you like to exit without finishing VerEda's initial setup?";
inline constexpr char kWizardCaseNote[] =
    "If your server is case sensitive, be sure to match the case (letter for letter) of the field.";

// What a button of the wizard shows and does; Result is what pressing it closes the wizard with (none: 0).
struct TWizardButton {
    std::string Caption;
    bool Default = false;
    int Result = kWizardResultNone;
    bool Enabled = true;
    bool Visible = true;
    bool operator==(const TWizardButton &) const = default;
};

class TVastoWizard {
public:
    // Profile is the opener's (not owned); FirstRunMark is the main window's mark that the first-run setup is
    // under way (1) or not (0). Login mode shows one page with OK and Cancel only.
    TVastoWizard(TUserProfile &profile, int &firstRunMark, bool loginMode = false);

    TUserProfile &Profile;
    int &FirstRunMark;
    const bool LoginMode;

    int Step = 0;
    // Port: the server's, as the upload options keep it; the wizard goes on from the server page only with one.
    std::string Server, Port, Directory, UserName, Password;
    bool Dialup = false;
    TStrings Cameras;
    int CameraIndex = -1;
    TWizardButton Next, Back, Cancel;

    // Showing: step 0 and the profile's values; outside login mode the camera list and its default.
    void Show(const TStrings &cameras, int defaultCamera);
    bool NoCameraNoteVisible() const { return !LoginMode && Cameras.empty(); }
    bool DialSettingsEnabled() const { return Dialup; }

    // The buttons pressed: the result the wizard closes with (kWizardResultNone: it stays open).
    int NextPressed();
    int BackPressed();
    // A click on one of the connection choices (Tag 0 network, 1 modem).
    void ConnectionClicked(int tag);

    // What a link of the texts asks for.
    enum class TLink { Shell, CaseNote, Next, Nothing };
    // LabelTag: 0 the welcome text, 2 and 3 the folder and user name texts, others none. The case note's box is
    // shown here; Shell and Next are left to the view.
    TLink LinkClicked(int labelTag, const std::string &target);

    // Asked before the wizard closes with any result; False keeps it open.
    bool CloseQuery();
    // The wizard closed with Result: OK writes the values into the profile.
    void Closed(int result);

private:
    void ShowButtonsForStep();
};

// Blanks removed at both ends, as the edits do when they are left.
std::string TrimBlanks(const std::string &text);

} // namespace cam
