/*
 * Applies the choices of the dial-up dialog to the working profile and sets Changed when a stored
 * value really differs. Fill() has to run first, because choosing and editing a connection work by
 * position in the list it loads. Edits are judged when they are left, by comparing the text at
 * entry with the text now, and the answer tells the view what to show. The schedule editors are
 * callbacks, and without them the schedule calls do nothing.
 */
#include "camera/dialup/DialUpOptions.h"
#include "camera/profiles/Passwords.h"

#include "camera/profiles/FormUtils.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/Schedules.h"
#include "platform/Prompter.h"

#include <algorithm>

namespace cam {

namespace {

// Removes spaces and tabs at both ends and keeps those inside; text made only of blanks becomes
// empty.
std::string Trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

TDialUpOptions::TDialUpOptions(TUserProfile &profile, TRasWrapper &ras) : Profile(profile), Ras(ras) {}

void TDialUpOptions::Fill()
{
    Ras.ListEntries(Connections);
    Selected = -1;
    for (std::size_t i = 0; i < Connections.size(); ++i)
        if (SameEntryName(Connections[i], Profile.RasConnection)) {
            Selected = static_cast<int>(i);
            break;
        }
}

void TDialUpOptions::ChooseConnection(int index)
{
    // An index outside the list, such as the -1 of an empty selection, clears the choice but
    // leaves the profile's connection name alone.
    if (index < 0 || index >= static_cast<int>(Connections.size())) {
        Selected = -1;
        return;
    }
    Selected = index;
    const std::string &name = Connections[static_cast<std::size_t>(index)];
    if (!SameEntryName(name, Profile.RasConnection)) {
        Profile.RasConnection = name;
        Changed = true;
    }
}

void TDialUpOptions::EditConnection()
{
    if (Selected < 0)
        return;
    // The entry may come back under another name, so the choice is kept by position and not by
    // name. If the list has become too short for it, nothing is selected.
    const int position = Selected;
    Ras.EditPhonebookEntry(Connections[static_cast<std::size_t>(position)]);
    Ras.ListEntries(Connections);
    Selected = position < static_cast<int>(Connections.size()) ? position : -1;
}

void TDialUpOptions::NewConnection()
{
    Ras.NewPhonebookEntry();
}

void TDialUpOptions::StoreBool(bool &field, bool on)
{
    if (field != on) {
        field = on;
        Changed = true;
    }
}

void TDialUpOptions::SetRetry(bool on)
{
    StoreBool(Profile.RasRetry, on);
}

void TDialUpOptions::SetRemain(bool on)
{
    StoreBool(Profile.RasRemain, on);
}

void TDialUpOptions::SetMaintain(bool on)
{
    StoreBool(Profile.RasMaintain, on);
}

void TDialUpOptions::SetForceDrop(bool on)
{
    StoreBool(Profile.RasForceDrop, on);
}

void TDialUpOptions::SetTimerEnabled(bool on)
{
    // Without this check, setting the value it already has would show the notice again.
    if (Profile.RasEnabled == on)
        return;
    Profile.RasEnabled = on;
    Changed = true;
    if (on) {
        Profile.FTPUploadEnable = false;
        plat::prompter().message({"", kDialUpTimerNotice, plat::MsgIcon::Information, plat::MsgButtons::Ok});
    }
}

TDialUpOptions::TLeave TDialUpOptions::LeaveUserName(const std::string &entered, const std::string &now)
{
    const std::string text = Trimmed(now);
    // Blanks at the ends do not count as an edit. The profile gets the trimmed text, while the box
    // keeps what was typed.
    if (text != Trimmed(entered)) {
        Profile.RasUserName = text;
        Changed = true;
    }
    return {now, false};
}

TDialUpOptions::TLeave TDialUpOptions::LeavePassword(const std::string &entered, const std::string &now)
{
    const std::string text = Trimmed(now);
    if (text != Trimmed(entered)) {
        // Both calls need the old stored password, so they come before the assignment takes
        // effect.
        Profile.PasswordReplaced(Profile.RasPassword);
        Profile.RasPassword =
            KeepPassword(text, Profile.RasPassword, "Vigilo dial-up password for " + Profile.RasConnection);
        Changed = true;
    }
    return {now, false};
}

TDialUpOptions::TLeave TDialUpOptions::LeaveRetries(const std::string &entered, const std::string &now)
{
    const std::string text = Trimmed(now);
    if (text == Trimmed(entered))
        return {now, false};
    // Text that is not a number gives -1, so the previous text is put back and the focus stays in
    // the edit.
    const int value = StrToIntOrMinusOne(text);
    if (value < 0)
        return {entered, true};
    // A number outside the limits is accepted and clamped, so the text returned is the stored
    // value and may differ from what was typed.
    RetriesStep(value);
    return {std::to_string(Profile.RasRetries), false};
}

void TDialUpOptions::RetriesStep(int value)
{
    const int limited = std::clamp(value, kMinRasRetries, kMaxRasRetries);
    if (Profile.RasRetries != limited) {
        Profile.RasRetries = limited;
        Changed = true;
    }
}

void TDialUpOptions::CreateSchedule()
{
    if (AddSchedule && AddSchedule(Profile.RasTimersList))
        Changed = true;
}

void TDialUpOptions::ViewSchedule()
{
    int enabledCount = 0;
    if (!EditSchedule || !EditSchedule(Profile.RasTimersList, enabledCount))
        return;
    // OK counts as a change even when the list is the same as before.
    Changed = true;
    // With no enabled entry left the timer is switched off. Enabled entries never switch it on,
    // and this path shows no notice.
    if (Profile.RasEnabled)
        Profile.RasEnabled = enabledCount > 0;
}

} // namespace cam
