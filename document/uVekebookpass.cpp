#include "uVekebookpass.h"

#include "Blowunit.h"
#include "LZRW1.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/SecretStore.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/IniFile.h"
#include "platform/PasswordPrompt.h"
#include "platform/Prompter.h"

#include <climits>
#include <filesystem>
#include <random>

namespace {

// Completes every page key to 16 characters. The writer's filler has 20 characters and the reader's 16; only the
// first 16 are ever used, so both programs open the same pages.
constexpr char PageKeyFiller[] = "m7p0xl8dbui5fjjc3wpc";
static_assert(sizeof PageKeyFiller - 1 == 20);
constexpr std::size_t PageKeyLength = 16;
constexpr std::size_t MaxPasswordLength = 1023;
constexpr mode_t StoreMode = 0600;

std::string passKey(int slot)
{
    return "pass" + std::to_string(slot);
}

// The store's slot for a Slot argument of 1 to 254, or 0 when it names none.
int storeSlot(int Slot)
{
    if (Slot < 1 || Slot > 254)
        return 0;
    return Slot >= 128 ? Slot - 128 : Slot;
}

plat::IniFile openStore(const std::string &Document)
{
    plat::IniFile ini(PagePasswordStoreName(Document));
    ini.setCreateMode(StoreMode);
    // Documents come from archives and shared folders: a link that arrives with one as its store must not lead
    // the passwords into the file it names.
    ini.setFollowsLinks(false);
    return ini;
}

std::string clipped(std::string password)
{
    if (password.size() > MaxPasswordLength)
        password.resize(MaxPasswordLength);
    return password;
}

// Whether the reader may remember an answer in the store (PagePasswordStoreService).
bool storeWritable(const std::string &Document)
{
    const auto &writable = plat::services().Get<PagePasswordStoreService>().Writable;
    return !writable || writable(PagePasswordStoreName(Document));
}

// The keyring the reader keeps its passwords in, when one runs; the writer keeps its own in its store.
secrets::SecretStore *readerKeyring()
{
    return Identity().reader ? secrets::RunningKeyring() : nullptr;
}

secrets::Attributes keyringItem(const std::string &storeId, int slot)
{
    return {{"store", storeId}, {"slot", std::to_string(slot)}};
}

// A new name for a store's keyring items: 128 random bits in hexadecimal.
std::string newStoreId()
{
    std::random_device random;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i)
        for (std::uint32_t word = random(), n = 0; n < 8; ++n, word >>= 4)
            id += digits[word & 0xF];
    return id;
}

// Keeps the slot's password in the keyring and leaves the store only its marker and the slot's key, empty. An
// empty password removes the slot's item. Nothing is kept when the store cannot take the marker or the keyring
// refuses; a password that was in the store stays there then.
void rememberInKeyring(secrets::SecretStore &keyring, plat::IniFile &store, const std::string &Document, int slot,
                       const std::string &password)
{
    if (!storeWritable(Document))
        return;
    try {
        std::string id = store.readString(KeyringSection, KeyringStoreKey);
        if (id.empty() && !password.empty()) {
            id = newStoreId();
            store.writeString(KeyringSection, KeyringStoreKey, id);
        }
        if (password.empty()) {
            if (!id.empty())
                keyring.Clear(PagePasswordSchema, keyringItem(id, slot));
        } else
            keyring.Store(PagePasswordSchema, keyringItem(id, slot),
                          Identity().title + " password #" + std::to_string(slot) + " of " + Document, password);
        store.writeString(PasswordSection, passKey(slot), "");
    } catch (const secrets::SecretError &) {
    } catch (const plat::StreamError &) {
    }
}

// The slot's password in the keyring, empty when the store has no marker, the keyring no item or it refuses.
std::string keyringPassword(secrets::SecretStore &keyring, const plat::IniFile &store, int slot)
{
    const std::string id = store.readString(KeyringSection, KeyringStoreKey);
    if (id.empty())
        return {};
    try {
        return clipped(keyring.Lookup(PagePasswordSchema, keyringItem(id, slot)).value_or(std::string()));
    } catch (const secrets::SecretError &) {
        return {};
    }
}

} // namespace

std::string PagePasswordStoreName(const std::string &Document)
{
    const char *ext = Identity().reader ? ".kvx" : ".vpx";
    const std::size_t slash = Document.find_last_of('/');
    const std::size_t dot = Document.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return Document.substr(0, dot) + ext;
    return Document + ext;
}

std::string GetPagePassword(int Slot, const std::string &Document)
{
    const int slot = storeSlot(Slot);
    if (slot == 0 || Document.empty())
        return {};
    plat::IniFile store = openStore(Document);
    std::string password = clipped(store.readString(PasswordSection, passKey(slot)));
    secrets::SecretStore *keyring = readerKeyring();
    if (keyring) {
        if (!password.empty()) {
            rememberInKeyring(*keyring, store, Document, slot, password);
            return password;
        }
        password = keyringPassword(*keyring, store, slot);
    }
    if (!password.empty() || !Identity().reader)
        return password;

    plat::InputRequest ask;
    ask.caption = "Quillmere";
    ask.prompt = "Please insert password #" + std::to_string(slot);
    // The answer goes through the code page the passwords are kept in: one with a letter it lacks is wrong, said so
    // with the letters named, and nothing is remembered.
    const std::optional<plat::PasswordAnswer> typed = plat::askPassword(ask);
    if (typed && !typed->ok()) {
        ShowErrorBox(Utf8Text{"Wrong password: the page stays closed. " + plat::passwordLacksText(typed->lacking) +
                              "\nOpen the page again to type the password again."});
        return {};
    }
    password = clipped(typed ? typed->bytes : std::string());
    if (keyring) {
        rememberInKeyring(*keyring, store, Document, slot, password);
        return password;
    }
    // A document read from a read-only folder or medium: the answer still opens the page, it is only not
    // remembered, so the next page of the slot asks again.
    if (!storeWritable(Document))
        return password;
    try {
        store.writeString(PasswordSection, passKey(slot), password);
    } catch (const plat::StreamError &) {
    }
    return password;
}

void DeletePagePassword(int Slot, const std::string &Document)
{
    const int slot = storeSlot(Slot);
    if (slot == 0 || Document.empty())
        return;
    plat::IniFile store = openStore(Document);
    if (secrets::SecretStore *keyring = readerKeyring()) {
        const std::string id = store.readString(KeyringSection, KeyringStoreKey);
        try {
            if (!id.empty())
                keyring->Clear(PagePasswordSchema, keyringItem(id, slot));
        } catch (const secrets::SecretError &) {
        }
    }
    store.writeString(PasswordSection, passKey(slot), "");
}

void SetPagePassword(int Slot, const std::string &Document, const std::string &Password)
{
    if (Slot < 1 || Slot > MaxPasswordSlot || Document.empty())
        return;
    openStore(Document).writeString(PasswordSection, passKey(Slot), Password);
}

void ForgetPagePasswords(const std::string &Document)
{
    if (Document.empty())
        return;
    const std::string name = PagePasswordStoreName(Document);
    if (secrets::SecretStore *keyring = readerKeyring()) {
        const std::string id = openStore(Document).readString(KeyringSection, KeyringStoreKey);
        try {
            if (!id.empty())
                keyring->Clear(PagePasswordSchema, {{"store", id}});
        } catch (const secrets::SecretError &) {
        }
    }
    std::error_code ec;
    std::filesystem::remove(name, ec);
}

std::string PageKey(const std::string &Password)
{
    std::string key = Password.substr(0, PageKeyLength);
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    key.append(PageKeyFiller, PageKeyLength - key.size());
    return key;
}

bool EncodePageStream(plat::MemoryStream &PageStream, const std::string &Password)
{
    try {
        TBlowFish cipher;
        cipher.Key = PageKey(Password);

        plat::MemoryStream packed;
        packed.data().reserve(PageStream.data().size() + PageStream.data().size() / 256 + 64);
        PageStream.setPosition(0);
        Tlzrw1 lzrw;
        lzrw.UseStream = true;
        lzrw.CompressMode = TCompressMode::Fast;
        lzrw.InputStream = &PageStream;
        lzrw.OutputStream = &packed;
        lzrw.Compress();

        const std::size_t length = packed.data().size();
        const std::size_t padded = (length + 7) / 8 * 8;
        if (padded > static_cast<std::size_t>(INT_MAX) - 4)
            throw ELzrw1Exception("page too large");
        packed.data().resize(padded, '\0');

        std::string encoded(padded + 4, '\0');
        cipher.InputType = TSourceType::SourceByteArray;
        cipher.CipherMode = TCipherMode::ECBMode;
        cipher.InputArray = reinterpret_cast<const std::uint8_t *>(packed.data().data());
        cipher.OutputArray = reinterpret_cast<std::uint8_t *>(encoded.data());
        cipher.InputLength = static_cast<int>(padded);
        cipher.Encrypt(false);
        plat::putU32(reinterpret_cast<unsigned char *>(encoded.data() + padded), static_cast<std::uint32_t>(length));

        PageStream.data() = std::move(encoded);
        PageStream.setPosition(0);
        return true;
    } catch (const std::exception &) {
        PageStream.seek(0, plat::SeekOrigin::End);
        return false;
    }
}

bool DecodePageStream(plat::MemoryStream &PageStream, const std::string &Password)
{
    const std::string &bytes = PageStream.data();
    PageStream.setPosition(0);
    if (bytes.size() < 4 || bytes.size() - 4 > static_cast<std::size_t>(INT_MAX))
        return false;
    const std::size_t body = bytes.size() - 4;
    try {
        std::string plain(body, '\0');
        TBlowFish cipher;
        cipher.Key = PageKey(Password);
        cipher.InputType = TSourceType::SourceByteArray;
        cipher.CipherMode = TCipherMode::ECBMode;
        cipher.InputArray = reinterpret_cast<const std::uint8_t *>(bytes.data());
        cipher.OutputArray = reinterpret_cast<std::uint8_t *>(plain.data());
        cipher.InputLength = static_cast<int>(body);
        cipher.Decrypt(false); // shows "block error" for a body of broken blocks
        if (body % 8 != 0)
            return false;
        const std::uint32_t length = plat::getU32(reinterpret_cast<const unsigned char *>(bytes.data() + body));
        if (length > body)
            return false;
        plain.resize(length);

        plat::MemoryStream packed(std::move(plain));
        plat::MemoryStream text;
        if (length >= 8) {
            // Room for the text the container announces, when a stream of this length could plausibly hold it.
            const std::uint32_t announced =
                plat::getU32(reinterpret_cast<const unsigned char *>(packed.data().data() + 4));
            if (announced <= MaxPageTextSize && announced / 64 <= length)
                text.data().reserve(announced);
        }
        Tlzrw1 lzrw;
        lzrw.UseStream = true;
        lzrw.InputStream = &packed;
        lzrw.OutputStream = &text;
        lzrw.MaxOutputSize = MaxPageTextSize;
        lzrw.Decompress();

        PageStream.data() = text.takeData();
        PageStream.setPosition(0);
        return true;
    } catch (const std::exception &) {
        PageStream.setPosition(0);
        return false;
    }
}

bool DecodeProtectedPage(std::uint8_t &Protection, plat::MemoryStream &Text, const std::string &Document)
{
    if (!IsEncodedProtection(Protection))
        return true;
    const std::string password = GetPagePassword(Protection, Document);
    if (password.empty())
        return false;
    if (!DecodePageStream(Text, password)) {
        try {
            DeletePagePassword(Protection, Document);
        } catch (const plat::StreamError &) {
            // A store on a read-only medium keeps its wrong password; the page still stays encoded and is told.
        }
        // The reader asked the reader's user: the password typed was wrong, and the next opening asks again. In
        // the writer the stored password no longer fits the page.
        if (Identity().reader)
            ShowErrorBox("Wrong password: the page stays closed. Open the page again to type the password again.");
        else
            ShowErrorBox("Password KO. Please exit from the application without saving, correct the problem, then "
                         "restart it.");
        return false;
    }
    Protection = static_cast<std::uint8_t>(Protection + 128);
    const std::string &text = Text.data();
    return text.size() < 4 || text.compare(0, 4, "<Z S") == 0;
}

bool EncodeProtectedPage(std::uint8_t &Protection, plat::MemoryStream &Text, const std::string &Document,
                         int PageNumber)
{
    if (!IsDecodedProtection(Protection))
        return false;
    const int slot = ProtectionSlot(Protection);
    const std::string password = GetPagePassword(slot, Document);
    if (password.empty())
        return false;
    if (EncodePageStream(Text, password)) {
        Protection = static_cast<std::uint8_t>(slot);
        return true;
    }
    ShowInfoBox("Unknown problem encoding page " + std::to_string(PageNumber) + ". " +
                "Please try to change the page text. Pass has been disabled for this page.");
    Protection = 0;
    return false;
}
