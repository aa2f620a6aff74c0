// The "NeedHelp" socket: a macro line sent by the owner arrives; a peer of another user (injected credentials, and
// as root a real connection from another user) is refused; a line beyond 4 KiB is dropped; the socket is the
// owner's only; a second server at a live socket does not start.
#include "reader/app/uNeedHelpServer.h"
#include "testing/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace readerapp;

namespace {

// Runs the event loop until Done holds or Ms passed.
bool pumpUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class NeedHelp : public ::testing::Test {
protected:
    std::string path;
    TNeedHelpServer server;
    std::vector<std::string> macros;

    void SetUp() override
    {
        path = testing_support::testRoot() + "/glassleaf-NeedHelp";
        server.OnMacro = [this](const std::string &m) { macros.push_back(m); };
    }
};

} // namespace

TEST_F(NeedHelp, TheOwnersLineArrivesAndOnlyTheFirstLineCounts)
{
    ASSERT_TRUE(server.Listen(path));
    ASSERT_TRUE(SendNeedHelpMacro(path, "show doc.vek|3"));
    ASSERT_TRUE(pumpUntil([this] { return !macros.empty(); }));
    EXPECT_EQ(macros, std::vector<std::string>{"show doc.vek|3"});

    ASSERT_TRUE(SendNeedHelpMacro(path, "show a.vek|1\r\nshow b.vek|2"));
    ASSERT_TRUE(pumpUntil([this] { return macros.size() == 2; }));
    EXPECT_EQ(macros[1], "show a.vek|1");

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "no one but the owner may connect";
}

TEST_F(NeedHelp, LinesBeyondTheLimitAreDropped)
{
    ASSERT_TRUE(server.Listen(path));
    ASSERT_TRUE(SendNeedHelpMacro(path, "show " + std::string(TNeedHelpServer::MaxLine, 'x')));
    ASSERT_TRUE(SendNeedHelpMacro(path, "show " + std::string(TNeedHelpServer::MaxLine - 6, 'y')));
    ASSERT_TRUE(pumpUntil([this] { return !macros.empty(); }));
    pumpUntil([] { return false; }, 200);
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_EQ(macros[0].size(), TNeedHelpServer::MaxLine - 1) << "the longest line that fits, without its end";
}

TEST_F(NeedHelp, AnotherUserIsRefused)
{
    server.PeerUid = [](qintptr) -> std::optional<uid_t> { return ::getuid() + 1; };
    ASSERT_TRUE(server.Listen(path));
    ASSERT_TRUE(SendNeedHelpMacro(path, "show doc.vek|3"));
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(macros.empty());

    server.PeerUid = [](qintptr) -> std::optional<uid_t> { return std::nullopt; };
    ASSERT_TRUE(SendNeedHelpMacro(path, "show doc.vek|3"));
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(macros.empty()) << "unknown credentials are refused too";
}

// As root: a child that became another user connects for real (when the socket's mode lets it at all).
TEST_F(NeedHelp, ARealConnectionFromAnotherUserIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    ASSERT_TRUE(server.Listen(path));
    ::chmod(testing_support::testRoot().c_str(), 0755);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0)
            ::_exit(1); // refused by the socket's mode
        const char line[] = "show doc.vek|3\n";
        const bool written = ::write(fd, line, sizeof(line) - 1) > 0;
        ::_exit(written ? 0 : 2);
    }
    int status = 0;
    pumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    pumpUntil([] { return false; }, 300);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not change its user";
    EXPECT_TRUE(macros.empty());
}

TEST_F(NeedHelp, ASecondServerDoesNotStartWhileTheFirstAnswers)
{
    ASSERT_TRUE(server.Listen(path));
    TNeedHelpServer second;
    EXPECT_FALSE(second.Listen(path));
    EXPECT_TRUE(server.IsListening());
    ASSERT_TRUE(SendNeedHelpMacro(path, "show doc.vek|1"));
    EXPECT_TRUE(pumpUntil([this] { return macros.size() == 1; }));
}
