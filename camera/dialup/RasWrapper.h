// The dial-up line: dials the profile's connection before an upload, hangs it up afterwards, watches it while it is
// up and lists the connections the system knows. The system's side sits behind `DialUpBackend` (NetworkManager in
// the program, a scripted fake in tests); the wrapper serves the main timer as its dialer.
#pragma once

#include "camera/capture/MainTimer.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/Timer.h"

#include <functional>
#include <string>
#include <vector>

namespace cam {

// A connection as the system keeps it: its name (what the profile stores), the system's own id for it (what its
// editor is given) and where the backend finds it.
struct TDialUpEntry {
    std::string Name;
    std::string Id;
    std::string Path;
};

// An active connection: the handle the backend gives it and the name of its entry.
struct TActiveDialUp {
    std::string Handle;
    std::string Name;
};

// Connection names are compared without regard to letter case.
bool SameEntryName(const std::string &a, const std::string &b);

// Status answers of `DialUpBackend::Status`.
inline constexpr int kDialUpStatusOk = 0;
// The connection is gone (the line dropped or someone else ended it).
inline constexpr int kDialUpStatusGone = 6;

// Error codes of our own that the connection events and the status check carry; the main timer redials on
// kRasLineBusy and kRasNoAnswer whatever the profile says.
inline constexpr int kDialUpErrorUnknown = 600;
inline constexpr int kDialUpErrorHungUp = 628;
inline constexpr int kDialUpErrorNoEntry = 623;
inline constexpr int kDialUpErrorLogin = 691;
inline constexpr int kDialUpErrorNoDevice = 633;
inline constexpr int kDialUpErrorServiceDown = 711;
inline constexpr int kDialUpErrorNoEditor = 1001;
// The text of one of those codes (and of kDialUpStatusGone); "Dial-up error <code>" for any other.
std::string DialUpErrorText(int code);

// What the wrapper needs of the system's dial-up facility. Calls that fail return False with the reason in Error.
class DialUpBackend {
public:
    virtual ~DialUpBackend() = default;
    virtual bool ListEntries(std::vector<TDialUpEntry> &entries, std::string &error) = 0;
    virtual bool ActiveConnections(std::vector<TActiveDialUp> &active, std::string &error) = 0;
    // Starts bringing the entry up; its progress comes through OnStateChange. Handle is set as soon as the system
    // gave one, even when the start then fails (the caller hangs it up). The password serves this activation only.
    virtual bool Activate(const std::string &entry, const std::string &userName, const std::string &password,
                          std::string &handle, std::string &error) = 0;
    virtual void Deactivate(const std::string &handle) = 0;
    // kDialUpStatusOk, kDialUpStatusGone, or another code with its text in Error.
    virtual int Status(const std::string &handle, std::string &error) = 0;
    // The system's editor for a new connection or for an existing one.
    virtual bool NewEntryDialog(std::string &error) = 0;
    virtual bool EditEntryDialog(const TDialUpEntry &entry, std::string &error) = 0;

    // The connection of Handle changed: kRasConnected, or kRasDisconnected with an error code of the table above
    // (0 for an ordinary end).
    std::function<void(const std::string &handle, int state, int error)> OnStateChange;
};

class TRasWrapper : public TDialer {
public:
    // Reads the dial parameters from Profile at each dial, so a change in the settings dialog reaches the next one.
    TRasWrapper(TUserProfile &profile, DialUpBackend &backend);
    // Hangs up.
    ~TRasWrapper() override;
    TRasWrapper(const TRasWrapper &) = delete;
    TRasWrapper &operator=(const TRasWrapper &) = delete;

    TUserProfile &Profile;
    DialUpBackend &Backend;
    // The line's watch while it is up (every 5 s); the main window's connected event switches it on.
    plat::Timer StatusTimer;
    // The current connection's handle; empty when none is dialled.
    std::string Connection;
    // -1 after finding the entry already connected, 0 after hanging up.
    int DialState = 0;
    std::string LastError;
    bool Connected = false;

    // The connection events go to the main window this way (posted, so they arrive from the event loop).
    std::function<void(int state, int error)> PostEvent;
    // Ends the main FTP client's connection, kept or not (before the line goes).
    std::function<void()> QuitFtp;

    // TDialer
    void Dial() override;
    void HangUp() override { Disconnect(false); }
    void MarkConnected() override;
    std::string EntryName() const override { return Profile.RasConnection; }
    std::string ErrorText(int code) const override { return DialUpErrorText(code); }

    void Disconnect(bool byOtherSide);
    // The handle of the entry's active connection (letter case ignored); empty when there is none.
    std::string FindActiveConnection(const std::string &entryName);
    void ListEntries(TStrings &target);
    void NewPhonebookEntry();
    void EditPhonebookEntry(const std::string &entryName);
    void CheckConnectionStatus();

private:
    void Fail(const std::string &text);
    void BackendStateChanged(const std::string &handle, int state, int error);
};

} // namespace cam
