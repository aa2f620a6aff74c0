// Protected pages: the page-password store beside the document (".vpx", the reader's ".kvx"), the encoding of a
// page text for saving (compressed, then enciphered with the slot's password) and its decoding after loading, and
// the protection byte of a page record that says which of the two states a page's text is in.
#pragma once

#include "platform/Services.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plat {
class MemoryStream;
}

// ---- Page-password store. `Document` is the document's file name (UTF-8 path); an empty name has no store.

// Section and keys of the store: "pass1" to "pass127".
inline constexpr const char *PasswordSection = "globalpasswords";
inline constexpr int MaxPasswordSlot = 127;

// The document's file name with its extension changed to ".vpx" (".kvx" when the reader runs).
std::string PagePasswordStoreName(const std::string &Document);
// The password of Slot; a Slot of 128 or more stands for Slot - 128, so a protection byte can be passed as it is.
// Empty for a Slot outside 1 to 254 and when the store or the key is missing. The reader asks for a password it
// does not have and keeps the answer in its store, or in the desktop's keyring (below).
std::string GetPagePassword(int Slot, const std::string &Document);
// Writes an empty value for the slot (the key stays); the reader also removes the slot's password from the keyring.
// Throws plat::StreamError "Unable to write to ..." when the
// store cannot be written.
void DeletePagePassword(int Slot, const std::string &Document);
// Stores a password for a slot of 1 to 127 (the writer's document options). A store this creates is readable by
// its owner only.
void SetPagePassword(int Slot, const std::string &Document, const std::string &Password);
// Forgets every remembered password of the document: the store file is removed (a missing one is no error) and,
// in the reader, the passwords it kept in the desktop's keyring with it.
void ForgetPagePasswords(const std::string &Document);

// The reader's passwords in the desktop's keyring. While a keyring runs (secrets::RunningKeyring) the reader keeps
// the passwords it remembers there, and its store holds only a marker: the key "store" of the section below,
// naming the keyring items of this store (attributes "store" and "slot" under the schema below); its "pass" keys
// stay, empty. A password found in clear in the store is moved into the keyring. A keyring that refuses to keep
// a password (locked and not unlocked) leaves it unremembered, never in clear; with no keyring running, the
// store keeps the passwords in clear as the writer's does.
inline constexpr const char *KeyringSection = "secretservice";
inline constexpr const char *KeyringStoreKey = "store";
inline constexpr const char *PagePasswordSchema = "com.corvane.Glassleaf.PagePassword";

// Whether a store can be written before the reader remembers an answer there (the default tries the write
// itself). Tests stand in a read-only folder through it: file modes do not stop a process running as root.
struct PagePasswordStoreService : plat::Service {
    std::function<bool(const std::string &StoreName)> Writable;
};

// ---- Page codec.

// The 16-character key made of a password: letters A to Z in lower case, then the program's filler.
std::string PageKey(const std::string &Password);
// Replaces the page text with its encoded form (position 0) and returns true; on any failure the text stays as it
// was (position at its end) and the result is false. Writer only.
bool EncodePageStream(plat::MemoryStream &PageStream, const std::string &Password);
// Replaces an encoded page with its plain text and returns true. A wrong password, a damaged stream or a stream
// too short to hold its length leaves the encoded bytes untouched and returns false; both set the position to 0.
// A body that is not whole cipher blocks shows the cipher's "block error" box.
bool DecodePageStream(plat::MemoryStream &PageStream, const std::string &Password);

// The largest page text a page decodes to; a stream that claims more is refused.
inline constexpr std::int64_t MaxPageTextSize = std::int64_t{128} << 20;

// ---- Protection byte of a text page (page record offset 194).
//   0           not protected
//   1 to 127    the text is the encoded stream read from the file, slot N
//   128 + N     the text has been decoded and is plain in memory; it is encoded again with slot N at save.
//               For slot 127 that is 255: 255 counts as the decoded state of slot 127, so such a page is never
//               saved plain while its password is stored.
//   128         not a state of its own: handled like an encoded page with no slot, which no password opens

inline bool IsEncodedProtection(std::uint8_t Protection)
{
    return Protection >= 1 && Protection <= 128;
}
inline bool IsDecodedProtection(std::uint8_t Protection)
{
    return Protection >= 129;
}
inline int ProtectionSlot(std::uint8_t Protection)
{
    return Protection & 0x7F;
}

// Decodes a page held in memory when its byte says it is encoded and its slot's password is stored, and returns
// whether the text can be used as page text. A page that does not decode keeps its encoded text and its byte; the
// slot's password is then forgotten and the error box "Password KO. ..." is shown.
bool DecodeProtectedPage(std::uint8_t &Protection, plat::MemoryStream &Text, const std::string &Document);
// Before saving: encodes a decoded page with its slot's password and puts the byte back to the slot. Without a
// stored password the page stays plain with its byte unchanged; when encoding fails the information box
// "Unknown problem encoding page ..." is shown and the page is saved unprotected (byte 0). Writer only. Returns
// whether the text was encoded.
bool EncodeProtectedPage(std::uint8_t &Protection, plat::MemoryStream &Text, const std::string &Document,
                         int PageNumber);
