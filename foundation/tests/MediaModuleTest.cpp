// The modules the programs load on first use: Qt Multimedia comes into the process with the first player asked
// for, libsecret with the keyring's first request and Qt Network with the first mail, not at start, and each works
// across the module's edge (its errors included).
#include "foundation/MediaPlayer.h"
#include "foundation/QtMediaPlayer.h"
#include "foundation/SecretService.h"
#include "foundation/SmtpClient.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <link.h>
#include <memory>
#include <string>

namespace {

// A shared library whose file name holds `name` is loaded in the process.
bool loaded(const char *name)
{
    struct Search {
        const char *name;
        bool found = false;
    } search{name};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto &s = *static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s.name))
                s.found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

TEST(MediaModule, QtMultimediaComesWithTheFirstPlayer)
{
    InstallQtMediaPlayer();
    EXPECT_FALSE(loaded("libQt6Multimedia")) << "loaded at start";
    std::unique_ptr<TMediaPlayer> player = MakeMediaPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(loaded("libQt6Multimedia"));
    EXPECT_EQ(player->State(), TMediaState::Closed);
    const std::string missing = testing_support::testRoot() + "/no such sound.wav";
    try {
        player->Open(missing);
        ADD_FAILURE() << "a missing file opened";
    } catch (const TMediaError &e) {
        EXPECT_EQ(e.Fault, TMediaFault::Other);
        EXPECT_EQ(std::string(e.what()), "Cannot open " + missing);
    }
    EXPECT_THROW(player->Play(1), TMediaError);
    EXPECT_NE(MakeMediaPlayer(), nullptr) << "a second player from the module loaded once";
}

TEST(KeyringModule, LibsecretComesWithTheFirstRequest)
{
    secrets::InstallSecretService();
    EXPECT_FALSE(loaded("libsecret")) << "loaded at start";
    // No keyring runs in the tests' private world: asking is the first request all the same.
    EXPECT_EQ(secrets::RunningKeyring(), nullptr);
    EXPECT_TRUE(loaded("libsecret"));
}

TEST(NetModule, QtNetworkComesWithTheFirstMail)
{
    // The module itself: Qt Network may have come already with the media player's module, which links it.
    EXPECT_FALSE(loaded("corvane/net.so")) << "loaded at start";
    net::SmtpClient client;
    client.Timeout = std::chrono::milliseconds(5000);
    std::string error;
    // Nothing listens on port 1 of this machine: the refusal comes back through the module's socket.
    EXPECT_FALSE(client.Send({.From = "ann@example.test", .To = "bob@example.test", .Subject = "Hi", .Body = "Hello"},
                             "127.0.0.1:1", error));
    EXPECT_TRUE(loaded("corvane/net.so"));
    EXPECT_TRUE(loaded("libQt6Network"));
    EXPECT_EQ(error.rfind("no connection to the server: ", 0), 0u) << error;
}
