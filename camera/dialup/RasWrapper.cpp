/*
 * Keeps the one line the program dials, on top of whichever DialUpBackend it is given. Dial stores
 * the backend's handle in Connection; from then on state changes are passed to PostEvent only for
 * that handle. After MarkConnected a timer polls the status, and a line found gone goes through
 * the same Disconnect as one hung up by the user. Failures are kept in LastError or written to the
 * events list, often both.
 */
#include "camera/dialup/RasWrapper.h"
#include "camera/profiles/Passwords.h"

#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/uEventsList.h"

#include "platform/Win1252.h"

namespace cam {

namespace {

constexpr int kStatusIntervalMs = 5000;

} // namespace

// Names match without regard to case, so "Office" finds "OFFICE". The lengths are compared first,
// which spares most unequal names the two conversions.
bool SameEntryName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && plat::upperCase(a) == plat::upperCase(b);
}

// Code 0 has a text of its own because a line can end without an error. A code outside the table
// is shown by its number.
std::string DialUpErrorText(int code)
{
    switch (code) {
    case 0: return "The connection was ended";
    case kDialUpStatusGone: return "The connection no longer exists";
    case kDialUpErrorUnknown: return "The connection could not be made";
    case kDialUpErrorNoEntry: return "The connection is not in the system's list of connections";
    case kDialUpErrorHungUp: return "The connection was closed by the other side";
    case kDialUpErrorNoDevice: return "The modem or device of the connection is missing or busy";
    case kRasLineBusy: return "The line is busy";
    case kRasNoAnswer: return "There was no answer";
    case kDialUpErrorLogin: return "Access was denied: the user name or password was not accepted";
    case kDialUpErrorServiceDown: return "The network service is not running";
    case kDialUpErrorNoEditor: return "The connection editor is not installed";
    default: return "Dial-up error " + std::to_string(code);
    }
}

TRasWrapper::TRasWrapper(TUserProfile &profile, DialUpBackend &backend) : Profile(profile), Backend(backend)
{
    StatusTimer.setEnabled(false);
    StatusTimer.setInterval(kStatusIntervalMs);
    StatusTimer.setOnTimer([this] { CheckConnectionStatus(); });
    Backend.OnStateChange = [this](const std::string &handle, int state, int error) {
        BackendStateChanged(handle, state, error);
    };
}

TRasWrapper::~TRasWrapper()
{
    StatusTimer.setEnabled(false);
    Disconnect(false);
    // The callback holds a pointer to this object, and the backend is only referenced, so it may
    // live longer and must not keep it.
    Backend.OnStateChange = nullptr;
}

void TRasWrapper::Fail(const std::string &text)
{
    LastError = text;
    AddToEventsList({"Ras Error:" + text});
}

void TRasWrapper::Dial()
{
    const std::string entry = Profile.RasConnection;
    // A line that is already up is used as it is. Connection is not set here, so if it was empty,
    // Disconnect will leave that line alone. An unreadable list also gives an empty result, and
    // dialling goes ahead.
    if (!FindActiveConnection(entry).empty()) {
        LastError = "Connection already active";
        AddToEventsList({"Ras Info:Dialup " + LastError});
        Connected = true;
        DialState = -1;
        return;
    }
    // Read at each dial: the settings dialog may have changed them since the last one.
    const std::string password = RecallPassword(Profile.RasPassword);
    // While the handle is empty, BackendStateChanged drops anything reported during Activate.
    Connection.clear();
    std::string handle, error;
    const bool started = Backend.Activate(entry, Profile.RasUserName, password, handle, error);
    Connection = handle;
    if (!started) {
        Fail(error);
        HangUp();
        return;
    }
    AddToEventsList({"Ras Info:Dialing " + entry + "..."});
}

// Polling starts here and not in Dial, so a line still being dialled is not checked by the timer.
void TRasWrapper::MarkConnected()
{
    Connected = true;
    StatusTimer.setEnabled(true);
}

// Without a handle this does nothing, so repeated calls log and hang up once.
void TRasWrapper::Disconnect(bool byOtherSide)
{
    if (Connection.empty())
        return;
    // FTP is told to quit while the line is still up.
    if (QuitFtp)
        QuitFtp();
    const std::string handle = Connection;
    // Cleared before Deactivate, so that the state change caused by our own hang-up no longer
    // matches and is not posted as an event.
    Connection.clear();
    Backend.Deactivate(handle);
    DialState = 0;
    Connected = false;
    StatusTimer.setEnabled(false);
    AddToEventsList({std::string("Ras Info:Dialup connection disconnected") +
                     (byOtherSide ? " by the other side" : " by the user")});
}

// An empty result means either no such line or a failed query; only the failure sets LastError.
std::string TRasWrapper::FindActiveConnection(const std::string &entryName)
{
    std::vector<TActiveDialUp> active;
    std::string error;
    if (!Backend.ActiveConnections(active, error)) {
        LastError = error;
        return {};
    }
    for (const TActiveDialUp &a : active)
        if (SameEntryName(a.Name, entryName))
            return a.Handle;
    return {};
}

void TRasWrapper::ListEntries(TStrings &target)
{
    std::vector<TDialUpEntry> entries;
    std::string error;
    if (!Backend.ListEntries(entries, error))
        AddToEventsList({"Ras Error:" + error});
    // The target is emptied even after a failure, so no old names remain in it.
    target.clear();
    for (const TDialUpEntry &e : entries)
        target.push_back(e.Name);
}

void TRasWrapper::NewPhonebookEntry()
{
    std::string error;
    if (!Backend.NewEntryDialog(error))
        Fail(error);
}

// The entry is looked up afresh by name, because the backend needs the whole entry and the list
// may have changed since it was shown.
void TRasWrapper::EditPhonebookEntry(const std::string &entryName)
{
    std::vector<TDialUpEntry> entries;
    std::string error;
    if (!Backend.ListEntries(entries, error)) {
        Fail(error);
        return;
    }
    for (const TDialUpEntry &e : entries)
        if (SameEntryName(e.Name, entryName)) {
            if (!Backend.EditEntryDialog(e, error))
                Fail(error);
            return;
        }
    Fail(DialUpErrorText(kDialUpErrorNoEntry) + ": " + entryName);
}

void TRasWrapper::CheckConnectionStatus()
{
    if (Connection.empty())
        return;
    std::string error;
    const int status = Backend.Status(Connection, error);
    // Only a line that is gone is hung up. Other codes, such as a service that does not answer,
    // are logged and the line is kept for the next check.
    if (status == kDialUpStatusGone) {
        Disconnect(true);
    } else if (status != kDialUpStatusOk) {
        // The backend's own text is preferred; the table's text fills in when a code came without
        // one.
        if (error.empty())
            error = DialUpErrorText(status);
        AddToEventsList({"Ras Error:" + std::to_string(status) + ": " + error});
        LastError = error;
    }
}

void TRasWrapper::BackendStateChanged(const std::string &handle, int state, int error)
{
    // Only the line we dialled speaks to the main window: our own hang-up and other connections stay quiet.
    if (handle.empty() || handle != Connection)
        return;
    if (PostEvent)
        PostEvent(state, error);
}

} // namespace cam
