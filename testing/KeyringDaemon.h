// A private desktop keyring for tests of what is kept in the Secret Service: gnome-keyring-daemon (its secrets
// component only) on the session bus of the test program, which runs under dbus-run-session, with its keyrings in
// a folder of its own and its login keyring made and unlocked at start. Started once for a test program (the
// libsecret client keeps its session with the service for the life of the process).
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

class KeyringDaemon {
public:
    KeyringDaemon() = default;
    ~KeyringDaemon();
    KeyringDaemon(const KeyringDaemon &) = delete;
    KeyringDaemon &operator=(const KeyringDaemon &) = delete;

    // Starts the daemon and waits until it answers on the bus. Returns why it could not: no private session bus
    // (a keyring already answers on it, or there is no bus), the program missing, or no answer in time.
    std::string Start();
    void Stop();
    bool Running() const { return daemon_.state() == QProcess::Running; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
};

// The base of a test suite run against the private keyring: the daemon starts before the suite's first test and
// ends after its last; a test fails when it could not start. A fixture overriding SetUp calls this one's first.
class KeyringSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

private:
    // The daemon lives from the suite's first test to its last; gtest's suite hooks are static.
    struct SuiteState {
        std::unique_ptr<KeyringDaemon> daemon;
        std::string startError;
    };
    static SuiteState &Suite();
};

} // namespace testing_support
