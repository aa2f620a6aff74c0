// The dial-up settings dialog without its widgets: which connection is chosen, what each box and edit stores in
// the working profile, which controls a missing choice disables, and the schedules of the dial-up timer.
#pragma once

#include "camera/dialup/RasWrapper.h"
#include "camera/profiles/ProfileRanges.h"
#include "camera/profiles/UserProfileUnit.h"

#include <functional>
#include <string>

namespace cam {

inline constexpr int kMinRasRetries = ranges::Retries.Low;
inline constexpr int kMaxRasRetries = ranges::Retries.High;
inline constexpr char kDialUpTimerNotice[] =
    "Enabling the Dial-up timer will disable all upload timers. However, when dial-up is enabled, it will "
    "dial, connect, then capture an image, and finally upload it.";

class TDialUpOptions {
public:
    // Profile is the options dialog's working copy.
    TDialUpOptions(TUserProfile &profile, TRasWrapper &ras);

    TUserProfile &Profile;
    TRasWrapper &Ras;
    bool Changed = false;
    TStrings Connections;
    int Selected = -1;

    // The schedule editors (on screen in the program, scripted in tests): add entries to the list, or edit it
    // and count its enabled entries. True on OK.
    std::function<bool(TStrings &list)> AddSchedule;
    std::function<bool(TStrings &list, int &enabledCount)> EditSchedule;

    // Lists the connections and selects the profile's (letter case ignored; none when it is not listed).
    void Fill();
    // Everything that depends on a chosen connection; the dial-up timer's box is also unchecked without one.
    bool SelectionDependentEnabled() const { return Selected >= 0; }

    void ChooseConnection(int index);
    // "Properties": the system's editor for the chosen connection, then the list again at the same position.
    void EditConnection();
    void NewConnection();

    void SetRetry(bool on);
    void SetRemain(bool on);
    void SetMaintain(bool on);
    void SetForceDrop(bool on);
    // On switches upload off and tells why.
    void SetTimerEnabled(bool on);

    // What the view does after an edit is left: the text to show and whether the focus stays.
    struct TLeave {
        std::string Shown;
        bool KeepFocus = false;
    };
    // Each takes the text the edit had when it was entered and the text it has now.
    TLeave LeaveUserName(const std::string &entered, const std::string &now);
    TLeave LeavePassword(const std::string &entered, const std::string &now);
    TLeave LeaveRetries(const std::string &entered, const std::string &now);
    // The retries edit takes digits and Backspace only.
    static bool RetriesKeyAccepted(char key) { return (key >= '0' && key <= '9') || key == '\b'; }
    // A click on the up-down arrows.
    void RetriesStep(int value);

    void CreateSchedule();
    void ViewSchedule();

private:
    void StoreBool(bool &field, bool on);
};

} // namespace cam
