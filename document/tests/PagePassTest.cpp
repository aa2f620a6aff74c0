// Protected pages: the encoded layout checked with OpenSSL's Blowfish, the password rules (case, 16 characters,
// slots 1 to 127), decoding that fails closed and never loses the page, the password store and the protection byte.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "document/uVekebookpass.h"

#include "platform/ByteStream.h"
#include "platform/IniFile.h"
#include "testing/ReaderRunning.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>

namespace {

const char *const PasswordKO =
    "Password KO. Please exit from the application without saving, correct the problem, then restart it.";

std::string pageText(std::size_t n, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    std::string s = "<Z S0 >";
    while (s.size() < n)
        s += "Page words " + std::to_string(rng() % 5000) + " and more \xE8\xE0 text<Z S1 >";
    s.resize(n);
    return s;
}

std::string encoded(const std::string &text, const std::string &password)
{
    plat::MemoryStream page(text);
    EXPECT_TRUE(EncodePageStream(page, password));
    EXPECT_EQ(page.position(), 0);
    return page.data();
}

using testing_support::ReaderRunning;

class PagePass : public ::testing::Test {
protected:
    std::string doc = testing_support::testRoot() + "/book.vek";
    std::string store = testing_support::testRoot() + "/book.vpx";
};

} // namespace

// The stored form is whole Blowfish blocks in ECB with the page key, then the container's length: deciphered by
// OpenSSL it is a fast-coder container of the page.
TEST_F(PagePass, EncodedLayout)
{
    const std::string text = pageText(1000);
    const std::string enc = encoded(text, "Secret");
    ASSERT_GE(enc.size(), 12u);
    const std::size_t body = enc.size() - 4;
    EXPECT_EQ(body % 8, 0u);
    const std::uint32_t length = plat::getU32(reinterpret_cast<const unsigned char *>(enc.data() + body));
    EXPECT_LE(length, body);
    EXPECT_GT(length + 8, body);

    const std::string key = PageKey("Secret");
    ASSERT_EQ(key.size(), 16u);
    EXPECT_EQ(key.substr(0, 6), "secret");
    BF_KEY ref;
    BF_set_key(&ref, 16, reinterpret_cast<const unsigned char *>(key.data()));
    std::string plain(body, '\0');
    for (std::size_t i = 0; i < body; i += 8)
        BF_ecb_encrypt(reinterpret_cast<const unsigned char *>(enc.data() + i),
                       reinterpret_cast<unsigned char *>(plain.data() + i), &ref, BF_DECRYPT);
    EXPECT_EQ(plain.substr(0, 4), "WRZL");
    EXPECT_EQ(plat::getU32(reinterpret_cast<const unsigned char *>(plain.data() + 4)), text.size());
    EXPECT_EQ(plain.substr(length), std::string(body - length, '\0'));
}

TEST_F(PagePass, PageKeyRules)
{
    EXPECT_EQ(PageKey("ABCdef"), PageKey("abcDEF"));
    EXPECT_EQ(PageKey("ABCdef").size(), 16u);
    EXPECT_EQ(PageKey("0123456789abcdefXYZ"), "0123456789abcdef");
    EXPECT_EQ(PageKey("0123456789ABCDEFghi"), PageKey("0123456789abcdefJKL"));
    EXPECT_NE(PageKey("short"), PageKey("shorT1"));
    EXPECT_EQ(PageKey("\xC8X"), "\xC8x" + PageKey("").substr(0, 14)); // only A to Z change case
    for (char c : PageKey(""))
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
}

// Any size, including several container blocks, comes back byte for byte; capitals and the 17th character on do
// not matter; other passwords fail and leave the encoded bytes as they were.
TEST_F(PagePass, RoundTripsAndFailsClosed)
{
    for (const std::size_t n : {0u, 1u, 7u, 8u, 4096u, 32767u, 32768u, 32769u, 100000u}) {
        SCOPED_TRACE(n);
        const std::string text = pageText(n, static_cast<unsigned>(n));
        const std::string enc = encoded(text, "quite a long password");
        for (const char *good : {"quite a long password", "QUITE A LONG PASSWORD", "Quite A Long Pass"}) {
            plat::MemoryStream page(enc);
            ASSERT_TRUE(DecodePageStream(page, good));
            EXPECT_EQ(page.data(), text);
            EXPECT_EQ(page.position(), 0);
        }
        for (const char *bad : {"quite a long pa", "", "another"}) {
            plat::MemoryStream page(enc);
            EXPECT_FALSE(DecodePageStream(page, bad));
            EXPECT_EQ(page.data(), enc);
            EXPECT_EQ(page.position(), 0);
        }
    }
}

TEST_F(PagePass, DamagedStreamsFailAndKeepTheirBytes)
{
    const std::string enc = encoded(pageText(5000), "pw");
    struct Case {
        const char *what;
        std::string bytes;
        bool blockError;
    };
    std::string flipped = enc; // in the block that holds the container's header
    flipped[3] = static_cast<char>(flipped[3] ^ 0x10);
    std::string longLength = enc;
    plat::putU32(reinterpret_cast<unsigned char *>(longLength.data() + longLength.size() - 4),
                 static_cast<std::uint32_t>(enc.size()));
    std::string shortLength = enc;
    plat::putU32(reinterpret_cast<unsigned char *>(shortLength.data() + shortLength.size() - 4), 100);
    const Case cases[] = {
        {"a flipped bit", flipped, false},
        {"a length beyond the body", longLength, false},
        {"a length cutting the container", shortLength, false},
        {"a lost block", enc.substr(0, enc.size() - 12) + enc.substr(enc.size() - 4), false},
        {"shorter than its length", "\x01\x02\x03", false},
        {"only a length", std::string(4, '\0'), false},
        {"a body of broken blocks", enc.substr(0, 5) + enc.substr(enc.size() - 4), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScriptedPrompter prompter;
        if (c.blockError)
            prompter.expectMessage("block error");
        plat::MemoryStream page(c.bytes);
        EXPECT_FALSE(DecodePageStream(page, "pw"));
        EXPECT_EQ(page.data(), c.bytes);
        EXPECT_TRUE(prompter.finished());
        EXPECT_EQ(prompter.seen().size(), c.blockError ? 1u : 0u);
    }
}

// ---- Store

TEST_F(PagePass, StoreLookupAndForgetting)
{
    EXPECT_EQ(PagePasswordStoreName(doc), store);
    EXPECT_EQ(PagePasswordStoreName("/a.b/noext"), "/a.b/noext.vpx");
    EXPECT_EQ(GetPagePassword(2, doc), ""); // no store yet, and none is made by looking
    EXPECT_FALSE(plat::IniFile(store).sectionExists(PasswordSection));
    struct stat st {};
    EXPECT_NE(::stat(store.c_str(), &st), 0);

    SetPagePassword(2, doc, "two");
    SetPagePassword(127, doc, "last");
    SetPagePassword(3, doc, std::string(2000, 'p'));
    ASSERT_EQ(::stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(GetPagePassword(2, doc), "two");
    EXPECT_EQ(GetPagePassword(130, doc), "two");
    EXPECT_EQ(GetPagePassword(127, doc), "last");
    EXPECT_EQ(GetPagePassword(3, doc).size(), 1023u);
    EXPECT_EQ(GetPagePassword(0, doc), "");
    EXPECT_EQ(GetPagePassword(128, doc), "");
    EXPECT_EQ(GetPagePassword(255, doc), "");
    EXPECT_EQ(GetPagePassword(-1, doc), "");
    EXPECT_EQ(GetPagePassword(2, ""), "");

    DeletePagePassword(130, doc);
    EXPECT_EQ(GetPagePassword(2, doc), "");
    plat::MemoryStream file;
    file.loadFromFile(store);
    EXPECT_NE(file.data().find("pass2="), std::string::npos);
    EXPECT_EQ(plat::IniFile(store).readSection(PasswordSection).size(), 3u);
    EXPECT_EQ(GetPagePassword(127, doc), "last");
}

TEST_F(PagePass, ReadOnlyStoreRefusesForgetting)
{
    SetPagePassword(1, doc, "one");
    ASSERT_EQ(::chmod(store.c_str(), 0400), 0);
    try {
        DeletePagePassword(1, doc);
        FAIL() << "no exception";
    } catch (const plat::StreamError &e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + store);
    }
    EXPECT_EQ(GetPagePassword(1, doc), "one");
}

// The reader keeps its own store (".kvx", the same format) and asks for a password it lacks, keeping the answer.
TEST_F(PagePass, ReaderAsksForMissingPasswords)
{
    SetPagePassword(4, doc, "four");
    ReaderRunning reader;
    const std::string kvx = testing_support::testRoot() + "/book.kvx";
    EXPECT_EQ(PagePasswordStoreName(doc), kvx);
    {
        plat::MemoryStream copy;
        copy.loadFromFile(store);
        copy.saveToFile(kvx);
    }
    {
        testing_support::ScriptedPrompter prompter;
        EXPECT_EQ(GetPagePassword(4, doc), "four"); // what the writer wrote, without asking

        testing_support::ScriptedPrompter::Expect ask;
        ask.kind = testing_support::ScriptedPrompter::Kind::Input;
        ask.caption = "Quillmere";
        ask.text = "Please insert password #5";
        ask.inputAnswer = "Five";
        prompter.expect(ask);
        EXPECT_EQ(GetPagePassword(133, doc), "Five");
        prompter.expectInput(std::nullopt);
        EXPECT_EQ(GetPagePassword(6, doc), "");
        EXPECT_TRUE(prompter.finished());
    }
    EXPECT_EQ(plat::IniFile(kvx).readString(PasswordSection, "pass5"), "Five");
    EXPECT_TRUE(plat::IniFile(kvx).valueExists(PasswordSection, "pass6"));
    EXPECT_EQ(plat::IniFile(store).readString(PasswordSection, "pass5"), "");
}

// A document opened from a folder the reader cannot write to: every page of a slot asks again, each answer still
// opens its page, and no store is left behind. (The folder's writability is injected: modes do not stop root.)
TEST_F(PagePass, ReadOnlyFolderAsksForEveryPageOfTheSlot)
{
    const std::string enc = encoded(pageText(300), "pw");
    ReaderRunning reader;
    const std::string kvx = testing_support::testRoot() + "/book.kvx";
    std::vector<std::string> checked;
    plat::services().Get<PagePasswordStoreService>().Writable = [&checked](const std::string &name) {
        checked.push_back(name);
        return false;
    };
    testing_support::ScriptedPrompter prompter;
    for (int pageOfSlot = 0; pageOfSlot < 3; ++pageOfSlot) {
        prompter.expectInput("pw");
        plat::MemoryStream page(enc);
        std::uint8_t protection = 2;
        EXPECT_TRUE(DecodeProtectedPage(protection, page, doc));
        EXPECT_EQ(protection, 130);
    }
    EXPECT_TRUE(prompter.finished());
    EXPECT_EQ(checked, std::vector<std::string>(3, kvx));
    EXPECT_FALSE(std::filesystem::exists(kvx));

    // A writable folder remembers the answer: the next page of the slot opens without a question.
    plat::services().Get<PagePasswordStoreService>().Writable = [](const std::string &) { return true; };
    prompter.expectInput("pw");
    EXPECT_EQ(GetPagePassword(2, doc), "pw");
    EXPECT_EQ(GetPagePassword(130, doc), "pw");
    EXPECT_TRUE(prompter.finished());
    plat::services().Get<PagePasswordStoreService>().Writable = nullptr;
}

// Documents arrive from archives and shared folders with whatever lies beside them: a link at the store's name
// is replaced by the store, and the file it names never receives a password.
TEST_F(PagePass, EveryWriteOfTheStoreReplacesALinkAtItsName)
{
    const std::string planted = testing_support::testRoot() + "/planted";
    const std::string kvx = testing_support::testRoot() + "/book.kvx";
    const std::string plantedText = "[elsewhere]\r\nkey=value\r\n";
    struct Write {
        const char *what;
        std::string written;
        std::function<void()> write;
    };
    const Write writes[] = {
        {"a password set", store, [&] { SetPagePassword(2, doc, "two"); }},
        {"a password forgotten", store, [&] { DeletePagePassword(2, doc); }},
        {"the reader's answer kept", kvx,
         [&] {
             ReaderRunning reader;
             testing_support::ScriptedPrompter prompter;
             prompter.expectInput("two");
             EXPECT_EQ(GetPagePassword(2, doc), "two");
         }},
    };
    for (const Write &w : writes) {
        SCOPED_TRACE(w.what);
        std::filesystem::remove(w.written);
        plat::MemoryStream(plantedText).saveToFile(planted);
        std::filesystem::create_symlink(planted, w.written);
        w.write();
        plat::MemoryStream kept;
        kept.loadFromFile(planted);
        EXPECT_EQ(kept.data(), plantedText);
        EXPECT_FALSE(std::filesystem::is_symlink(w.written));
        struct stat st {};
        ASSERT_EQ(::stat(w.written.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// ---- Protection byte

TEST_F(PagePass, ProtectionStates)
{
    EXPECT_FALSE(IsEncodedProtection(0));
    EXPECT_TRUE(IsEncodedProtection(1));
    EXPECT_TRUE(IsEncodedProtection(127));
    EXPECT_TRUE(IsEncodedProtection(128));
    EXPECT_FALSE(IsDecodedProtection(128));
    EXPECT_TRUE(IsDecodedProtection(129));
    EXPECT_TRUE(IsDecodedProtection(255));
    EXPECT_EQ(ProtectionSlot(130), 2);
    EXPECT_EQ(ProtectionSlot(255), 127);
    EXPECT_EQ(ProtectionSlot(3), 3);
}

// Every slot from 1 to 127: encoded at save, decoded on demand, the byte going N -> 128 + N -> N. Slot 127 is
// 255 while decoded and is still encoded again at save.
TEST_F(PagePass, EverySlotGoesRoundTheStates)
{
    const std::string text = pageText(3000);
    for (int slot = 1; slot <= MaxPasswordSlot; ++slot) {
        SCOPED_TRACE(slot);
        SetPagePassword(slot, doc, "Pass" + std::to_string(slot));
        plat::MemoryStream page(text);
        std::uint8_t protection = static_cast<std::uint8_t>(128 + slot);
        ASSERT_TRUE(EncodeProtectedPage(protection, page, doc, 7));
        ASSERT_EQ(protection, slot);
        ASSERT_NE(page.data(), text);
        ASSERT_TRUE(DecodeProtectedPage(protection, page, doc));
        ASSERT_EQ(protection, 128 + slot);
        ASSERT_EQ(page.data(), text);
    }
}

// The reader's question hides what is typed; a wrong answer is said to be wrong, is forgotten, and the next
// opening asks again.
// The scripted prompter, noting whether each input box hides what is typed.
class HiddenInputPrompter : public testing_support::ScriptedPrompter {
public:
    std::vector<bool> hidden;
    std::optional<std::string> input(const plat::InputRequest &request) override
    {
        hidden.push_back(request.password);
        return ScriptedPrompter::input(request);
    }
};

TEST_F(PagePass, TheReaderHidesThePasswordAndSaysAWrongOneWasWrong)
{
    const std::string enc = encoded(pageText(400), "right");
    ReaderRunning reader;
    HiddenInputPrompter prompter;
    prompter.expectInput("wrong");
    prompter.expectMessage("Wrong password: the page stays closed. Open the page again to type the password again.");
    plat::MemoryStream page(enc);
    std::uint8_t protection = 2;
    EXPECT_FALSE(DecodeProtectedPage(protection, page, doc));
    EXPECT_EQ(page.data(), enc);
    prompter.expectInput("right");
    EXPECT_TRUE(DecodeProtectedPage(protection, page, doc));
    EXPECT_EQ(protection, 130);
    EXPECT_TRUE(prompter.finished());
    EXPECT_EQ(prompter.seen().size(), 3u);
    EXPECT_EQ(prompter.hidden, std::vector<bool>(2, true)) << "the password box hides what is typed";
}

TEST_F(PagePass, PagesStayEncodedWithoutTheirPassword)
{
    const std::string enc = encoded(pageText(500), "three");
    plat::MemoryStream page(enc);
    std::uint8_t protection = 3;
    EXPECT_FALSE(DecodeProtectedPage(protection, page, doc)); // no store at all
    EXPECT_EQ(protection, 3);
    EXPECT_EQ(page.data(), enc);

    SetPagePassword(4, doc, "four");
    EXPECT_FALSE(DecodeProtectedPage(protection, page, doc)); // a store without this slot
    EXPECT_EQ(protection, 3);

    std::uint8_t noSlot = 128;
    EXPECT_FALSE(DecodeProtectedPage(noSlot, page, doc));
    EXPECT_EQ(noSlot, 128);

    for (const std::uint8_t plain : {std::uint8_t{0}, std::uint8_t{131}, std::uint8_t{255}}) {
        std::uint8_t p = plain;
        EXPECT_TRUE(DecodeProtectedPage(p, page, doc));
        EXPECT_EQ(p, plain);
    }
    EXPECT_EQ(page.data(), enc);

    SetPagePassword(3, doc, "THREE");
    EXPECT_TRUE(DecodeProtectedPage(protection, page, doc));
    EXPECT_EQ(protection, 131);
}

// A stored password that does not open the page is forgotten and reported, and the page keeps its encoded text and
// its byte, so nothing is lost when the document is saved. A store that cannot be written (one shipped on a
// read-only medium) keeps the wrong password, but the page is reported and kept the same: the write failure does
// not escape the page's loading.
TEST_F(PagePass, WrongStoredPasswordIsForgottenAndThePageKept)
{
    const std::string enc = encoded(pageText(800), "right");
    for (bool readOnlyStore : {true, false}) {
        SCOPED_TRACE(readOnlyStore);
        std::filesystem::remove(store);
        SetPagePassword(9, doc, "wrong");
        if (readOnlyStore) {
            ASSERT_EQ(::chmod(store.c_str(), 0400), 0);
        }
        testing_support::ScriptedPrompter prompter;
        testing_support::ScriptedPrompter::Expect box;
        box.caption = "Error!";
        box.text = PasswordKO;
        box.icon = plat::MsgIcon::Error;
        prompter.expect(box);
        plat::MemoryStream page(enc);
        std::uint8_t protection = 9;
        EXPECT_FALSE(DecodeProtectedPage(protection, page, doc));
        EXPECT_TRUE(prompter.finished());
        EXPECT_EQ(protection, 9);
        EXPECT_EQ(page.data(), enc);
        EXPECT_EQ(GetPagePassword(9, doc), readOnlyStore ? "wrong" : "");
    }
    plat::MemoryStream page(enc);
    std::uint8_t protection = 9;

    // Saving leaves a page that is still encoded alone.
    EXPECT_FALSE(EncodeProtectedPage(protection, page, doc, 1));
    EXPECT_EQ(page.data(), enc);
}

TEST_F(PagePass, DecodedTextMustLookLikePageText)
{
    SetPagePassword(1, doc, "pw");
    plat::MemoryStream page(encoded("not a tagged text", "pw"));
    std::uint8_t protection = 1;
    EXPECT_FALSE(DecodeProtectedPage(protection, page, doc));
    EXPECT_EQ(protection, 129);
    EXPECT_EQ(page.data(), "not a tagged text");

    plat::MemoryStream tiny(encoded("<Z", "pw"));
    protection = 1;
    EXPECT_TRUE(DecodeProtectedPage(protection, tiny, doc));
}

TEST_F(PagePass, SavingWithoutAPasswordKeepsThePagePlain)
{
    const std::string text = pageText(600);
    plat::MemoryStream page(text);
    std::uint8_t protection = 130;
    EXPECT_FALSE(EncodeProtectedPage(protection, page, doc, 4));
    EXPECT_EQ(protection, 130);
    EXPECT_EQ(page.data(), text);

    std::uint8_t unprotected = 0;
    SetPagePassword(2, doc, "two");
    EXPECT_FALSE(EncodeProtectedPage(unprotected, page, doc, 4));
    EXPECT_EQ(page.data(), text);
}
