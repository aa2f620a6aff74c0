// The reader's remembered passwords while a desktop keyring runs: kept in the keyring with only a marker in the
// ".kvx" store, moved there from a store that has them in clear, never written in clear when the keyring refuses,
// forgotten with the store; with no keyring the store keeps them as before. The keyring here is an in-memory one
// that matches items as a Secret Service does (KeyringPasswordsTest runs the same paths against a real one).
#include "document/uVekebookpass.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/SecretStore.h"
#include "platform/ByteStream.h"
#include "platform/IniFile.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Items found by schema and by holding every attribute asked for; a store replaces the item whose attributes are
// exactly those given.
class MemoryKeyring : public secrets::SecretStore {
public:
    struct Item {
        std::string schema;
        secrets::Attributes attributes;
        std::string label;
        std::string secret;
    };
    std::vector<Item> items;
    bool running = true;
    bool refuses = false; // locked, and the user did not unlock it

    bool Running() override { return running; }
    void Store(const std::string &schema, const secrets::Attributes &attributes, const std::string &label,
               const std::string &secret) override
    {
        refuse();
        std::erase_if(items, [&](const Item &i) { return i.schema == schema && i.attributes == attributes; });
        items.push_back({schema, attributes, label, secret});
    }
    std::optional<std::string> Lookup(const std::string &schema, const secrets::Attributes &attributes) override
    {
        refuse();
        for (const Item &i : items)
            if (matches(i, schema, attributes))
                return i.secret;
        return std::nullopt;
    }
    bool Clear(const std::string &schema, const secrets::Attributes &attributes) override
    {
        refuse();
        return std::erase_if(items, [&](const Item &i) { return matches(i, schema, attributes); }) > 0;
    }

private:
    void refuse() const
    {
        if (refuses)
            throw secrets::SecretError("the keyring is locked");
    }
    static bool matches(const Item &i, const std::string &schema, const secrets::Attributes &attributes)
    {
        return i.schema == schema && std::all_of(attributes.begin(), attributes.end(), [&](const auto &a) {
                   auto found = i.attributes.find(a.first);
                   return found != i.attributes.end() && found->second == a.second;
               });
    }
};

class ReaderKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Identity();
        SetIdentity(ProgramIdentity::readerProgram());
        plat::services().Get<secrets::SecretStoreService>().Keyring = keyring;
    }
    void TearDown() override { SetIdentity(saved); }

    std::string fileText(const std::string &path)
    {
        plat::MemoryStream bytes;
        bytes.loadFromFile(path);
        return bytes.data();
    }
    std::string marker() { return plat::IniFile(kvx).readString(KeyringSection, KeyringStoreKey); }

    ProgramIdentity saved;
    std::shared_ptr<MemoryKeyring> keyring = std::make_shared<MemoryKeyring>();
    testing_support::ScriptedPrompter prompter;
    std::string doc = testing_support::testRoot() + "/book.vek";
    std::string kvx = testing_support::testRoot() + "/book.kvx";
};

// An answer goes to the keyring; the store keeps the marker and the slot's key, empty, and no password text.
// The next page of the slot opens without a question; a wrong password forgets only its slot.
TEST_F(ReaderKeyring, AnswersAreKeptInTheKeyringNotInTheStore)
{
    prompter.expectInput("Secret five");
    EXPECT_EQ(GetPagePassword(133, doc), "Secret five");
    prompter.expectInput("Seven \u00E8"); // typed as the user types it; kept as its Windows-1252 byte
    EXPECT_EQ(GetPagePassword(7, doc), "Seven \xE8");
    EXPECT_EQ(GetPagePassword(5, doc), "Secret five");
    EXPECT_EQ(GetPagePassword(135, doc), "Seven \xE8");
    EXPECT_TRUE(prompter.finished());

    const std::string id = marker();
    EXPECT_EQ(id.size(), 32u);
    ASSERT_EQ(keyring->items.size(), 2u);
    const MemoryKeyring::Item &item = keyring->items[0];
    EXPECT_EQ(item.schema, PagePasswordSchema);
    EXPECT_EQ(item.attributes, (secrets::Attributes{{"store", id}, {"slot", "5"}}));
    EXPECT_EQ(item.label, "Glassleaf password #5 of " + doc);
    const std::string text = fileText(kvx);
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("Seven"), std::string::npos) << text;
    EXPECT_TRUE(plat::IniFile(kvx).valueExists(PasswordSection, "pass5"));

    DeletePagePassword(5, doc);
    ASSERT_EQ(keyring->items.size(), 1u);
    EXPECT_EQ(keyring->items[0].attributes.at("slot"), "7");
    prompter.expectInput(std::nullopt);
    EXPECT_EQ(GetPagePassword(5, doc), "");
    EXPECT_TRUE(prompter.finished());

    // Another document's store gets items of its own name.
    const std::string other = testing_support::testRoot() + "/other.vek";
    prompter.expectInput("Other five");
    EXPECT_EQ(GetPagePassword(5, other), "Other five");
    EXPECT_EQ(GetPagePassword(7, doc), "Seven \xE8");
    EXPECT_NE(plat::IniFile(testing_support::testRoot() + "/other.kvx").readString(KeyringSection, KeyringStoreKey),
              id);
}

// A store from before the keyring ran, with passwords in clear: each is moved to the keyring when first used.
TEST_F(ReaderKeyring, PasswordsInClearMoveToTheKeyring)
{
    plat::IniFile old(kvx);
    old.writeString(PasswordSection, "pass2", "Two in clear");
    old.writeString(PasswordSection, "pass3", "Three in clear");
    EXPECT_EQ(GetPagePassword(2, doc), "Two in clear");
    EXPECT_EQ(fileText(kvx).find("Two in clear"), std::string::npos);
    EXPECT_NE(fileText(kvx).find("Three in clear"), std::string::npos) << "not used yet";
    EXPECT_EQ(GetPagePassword(3, doc), "Three in clear");
    EXPECT_EQ(fileText(kvx).find("in clear"), std::string::npos);
    EXPECT_EQ(keyring->items.size(), 2u);
    EXPECT_EQ(GetPagePassword(130, doc), "Two in clear");
    EXPECT_TRUE(prompter.finished());
}

// A keyring that refuses (locked) or a store that cannot take the marker: the answer opens the page but is not
// remembered anywhere, so the slot asks again; a password already in clear stays where it is.
TEST_F(ReaderKeyring, NothingInClearWhenTheKeyringRefuses)
{
    keyring->refuses = true;
    for (int ask = 0; ask < 2; ++ask) {
        prompter.expectInput("Locked out");
        EXPECT_EQ(GetPagePassword(4, doc), "Locked out");
    }
    EXPECT_TRUE(prompter.finished());
    if (std::filesystem::exists(kvx)) {
        EXPECT_EQ(fileText(kvx).find("Locked"), std::string::npos);
    }

    plat::IniFile(kvx).writeString(PasswordSection, "pass6", "Six in clear");
    EXPECT_EQ(GetPagePassword(6, doc), "Six in clear");
    EXPECT_EQ(plat::IniFile(kvx).readString(PasswordSection, "pass6"), "Six in clear");

    keyring->refuses = false;
    plat::services().Get<PagePasswordStoreService>().Writable = [](const std::string &) { return false; };
    prompter.expectInput("Read-only");
    EXPECT_EQ(GetPagePassword(9, doc), "Read-only");
    EXPECT_TRUE(keyring->items.empty()) << "no marker, no item that nothing names";
    prompter.expectInput("Read-only");
    EXPECT_EQ(GetPagePassword(9, doc), "Read-only");
    EXPECT_TRUE(prompter.finished());
}

// With no keyring running the store keeps the passwords in clear, as it always did, beside the marker of an earlier
// run; once a keyring runs again, the marker's items are found and the clear text moves.
TEST_F(ReaderKeyring, WithoutAKeyringTheStoreKeepsThemAsBefore)
{
    prompter.expectInput("Kept in the keyring");
    EXPECT_EQ(GetPagePassword(1, doc), "Kept in the keyring");
    keyring->running = false;
    prompter.expectInput("Kept in clear");
    EXPECT_EQ(GetPagePassword(2, doc), "Kept in clear");
    EXPECT_EQ(plat::IniFile(kvx).readString(PasswordSection, "pass2"), "Kept in clear");
    prompter.expectInput("Asked again");
    EXPECT_EQ(GetPagePassword(1, doc), "Asked again");
    EXPECT_TRUE(prompter.finished());

    keyring->running = true;
    EXPECT_EQ(GetPagePassword(2, doc), "Kept in clear");
    EXPECT_EQ(fileText(kvx).find("Kept in clear"), std::string::npos);
    EXPECT_EQ(GetPagePassword(1, doc), "Asked again") << "the clear text of slot 1 moved over the older item";
    EXPECT_EQ(keyring->items.size(), 2u);
}

// "Reset passwords": the store goes, and with it the keyring items it named; another document's stay.
TEST_F(ReaderKeyring, ForgettingRemovesTheStoreAndItsItems)
{
    const std::string other = testing_support::testRoot() + "/other.vek";
    prompter.expectInput("Book one");
    EXPECT_EQ(GetPagePassword(1, doc), "Book one");
    prompter.expectInput("Book two");
    EXPECT_EQ(GetPagePassword(2, doc), "Book two");
    prompter.expectInput("Other one");
    EXPECT_EQ(GetPagePassword(1, other), "Other one");

    ForgetPagePasswords(doc);
    EXPECT_FALSE(std::filesystem::exists(kvx));
    ASSERT_EQ(keyring->items.size(), 1u);
    EXPECT_EQ(keyring->items[0].secret, "Other one");
    prompter.expectInput(std::nullopt);
    EXPECT_EQ(GetPagePassword(1, doc), "");
    EXPECT_TRUE(prompter.finished());
    ForgetPagePasswords(doc); // no store: nothing to do
}

// The writer keeps its ".vpx" as it is: the keyring is the reader's.
TEST_F(ReaderKeyring, TheWriterStoreIsNotMoved)
{
    SetIdentity(ProgramIdentity::writer());
    SetPagePassword(3, doc, "Writer's");
    EXPECT_EQ(GetPagePassword(3, doc), "Writer's");
    EXPECT_EQ(plat::IniFile(testing_support::testRoot() + "/book.vpx").readString(PasswordSection, "pass3"),
              "Writer's");
    EXPECT_TRUE(keyring->items.empty());
}

} // namespace
