// A dial-up facility for tests: connections and active lines from a script, every activation and hang-up
// recorded, refusals and line states set by the test.
#pragma once

#include "camera/dialup/RasWrapper.h"

#include <string>
#include <vector>

namespace cam_test {

// Implements DialUpBackend from public members, so dialling code can be tested without a modem or
// a system service. The test fills in the entries, active lines, errors and status before the
// call; the methods hand these out and append what they were asked to the recording vectors.
// Activate does not report a line state by itself: the test calls Report when it wants the code
// under test to hear of a change through OnStateChange.
class FakeDialUp : public cam::DialUpBackend {
public:
    struct Activation {
        std::string Entry, UserName, Password;
    };

    std::vector<cam::TDialUpEntry> Entries{{"Home ISP", "uuid-home"}, {"Work VPN", "uuid-work"}};
    std::vector<cam::TActiveDialUp> Active;
    std::string ListError;    // non-empty: listing fails with it
    std::string RefusalError; // non-empty: activation fails with it
    // Matters only with RefusalError set: when true, a failed activation still hands out a handle,
    // so a test can see what the caller does with it.
    bool HandleOnRefusal = false;
    int StatusCode = cam::kDialUpStatusOk;
    std::string StatusError;
    bool EditorMissing = false;

    std::vector<Activation> Activations;
    std::vector<std::string> Deactivated;
    std::vector<std::string> EditedIds;
    int NewDialogs = 0;

    bool ListEntries(std::vector<cam::TDialUpEntry> &entries, std::string &error) override
    {
        // The same ListError also fails ActiveConnections. On failure the caller's vector is left
        // as it was.
        if (!ListError.empty()) {
            error = ListError;
            return false;
        }
        entries = Entries;
        return true;
    }
    bool ActiveConnections(std::vector<cam::TActiveDialUp> &active, std::string &error) override
    {
        if (!ListError.empty()) {
            error = ListError;
            return false;
        }
        active = Active;
        return true;
    }
    bool Activate(const std::string &entry, const std::string &userName, const std::string &password,
                  std::string &handle, std::string &error) override
    {
        // Recorded before the refusal is looked at, so failed attempts count too. They also use up
        // a handle number: after one refusal, the next successful call gets "/active/2".
        Activations.push_back({entry, userName, password});
        const std::string made = "/active/" + std::to_string(Activations.size());
        if (!RefusalError.empty()) {
            if (HandleOnRefusal)
                handle = made;
            error = RefusalError;
            return false;
        }
        handle = made;
        return true;
    }
    void Deactivate(const std::string &handle) override { Deactivated.push_back(handle); }
    int Status(const std::string & /*handle*/, std::string &error) override
    {
        // Written on success as well, so the caller's old error text is replaced, by an empty one
        // unless the test set StatusError.
        error = StatusError;
        return StatusCode;
    }
    bool NewEntryDialog(std::string &error) override
    {
        // Counted even when EditorMissing makes the call fail, so a test can tell a failed attempt
        // from none.
        ++NewDialogs;
        if (EditorMissing)
            error = cam::DialUpErrorText(cam::kDialUpErrorNoEditor);
        return !EditorMissing;
    }
    bool EditEntryDialog(const cam::TDialUpEntry &entry, std::string &error) override
    {
        EditedIds.push_back(entry.Id);
        if (EditorMissing)
            error = cam::DialUpErrorText(cam::kDialUpErrorNoEditor);
        return !EditorMissing;
    }
    // The system reports a change of Handle's line.
    void Report(const std::string &handle, int state, int error = 0)
    {
        // Does nothing until the code under test has set its handler; calling an empty one would
        // throw.
        if (OnStateChange)
            OnStateChange(handle, state, error);
    }
};

} // namespace cam_test
