// The keyring through libsecret against a real Secret Service: a private gnome-keyring-daemon on the program's own
// session bus (the program runs under dbus-run-session). Items are found by a subset of their attributes under
// their schema's name, a store replaces the item of the same attributes, secrets are bytes, and a clear removes
// every item it matches.
#include "foundation/SecretService.h"

#include "testing/KeyringDaemon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class SecretServiceKeyring : public testing_support::KeyringSuite {
protected:
    std::shared_ptr<secrets::SecretStore> keyring = secrets::MakeSecretService();
    const std::string schema = "com.corvane.Tests.Secret";
};

TEST_F(SecretServiceKeyring, StoresLooksUpReplacesAndClears)
{
    EXPECT_TRUE(keyring->Running());
    const secrets::Attributes one{{"store", "a1"}, {"slot", "1"}};
    const secrets::Attributes two{{"store", "a1"}, {"slot", "2"}};
    const std::string bytes("Pass \xE8\xFF with a \0 inside", 23);
    keyring->Store(schema, one, "Tests: one", bytes);
    keyring->Store(schema, two, "Tests: two", "second");
    EXPECT_EQ(keyring->Lookup(schema, one), bytes) << "not text: any bytes come back as they went";
    EXPECT_EQ(keyring->Lookup(schema, two), "second");

    keyring->Store(schema, one, "Tests: one again", "replaced");
    EXPECT_EQ(keyring->Lookup(schema, one), "replaced");
    EXPECT_EQ(keyring->Lookup(schema, {{"slot", "2"}}), "second") << "found by some of its attributes";
    EXPECT_EQ(keyring->Lookup(schema, {{"store", "a1"}, {"slot", "3"}}), std::nullopt);
    EXPECT_EQ(keyring->Lookup("com.corvane.Tests.Other", one), std::nullopt) << "another schema's items";

    // A new client (another run of the program) finds what the first kept.
    EXPECT_EQ(secrets::MakeSecretService()->Lookup(schema, two), "second");

    keyring->Store(schema, {{"store", "b2"}, {"slot", "1"}}, "Tests: other store", "kept");
    EXPECT_TRUE(keyring->Clear(schema, {{"store", "a1"}}));
    EXPECT_EQ(keyring->Lookup(schema, one), std::nullopt);
    EXPECT_EQ(keyring->Lookup(schema, two), std::nullopt);
    EXPECT_EQ(keyring->Lookup(schema, {{"store", "b2"}}), "kept");
    EXPECT_FALSE(keyring->Clear(schema, {{"store", "a1"}}));
}

// No session bus known (no address, no bus socket in the runtime folder): no keyring runs, and none is started.
TEST_F(SecretServiceKeyring, NoBusMeansNoKeyring)
{
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
    const bool running = keyring->Running();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(running);
    EXPECT_TRUE(keyring->Running());
}

// The service: nil until a program installs the keyring; then the running one.
TEST_F(SecretServiceKeyring, TheProgramsKeyringIsTheInstalledOne)
{
    EXPECT_EQ(secrets::RunningKeyring(), nullptr);
    secrets::InstallSecretService();
    ASSERT_NE(secrets::RunningKeyring(), nullptr);
    EXPECT_TRUE(secrets::RunningKeyring()->Running());
}

} // namespace
