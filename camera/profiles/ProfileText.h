// The one road between what a user types or an add-in sets and the texts the profile keeps. The profile file keeps
// its texts as single bytes of the profile's code page, Windows-1252: a caption, a server, a folder on the server,
// a user name, the server list's lines. Decoding never fails; encoding gives the bytes or names the letters the
// code page lacks, and such a text is refused aloud (a dialog's message, an error over the bus), never stored as
// other letters. Names this computer gives (folders and files on its disk, the capture device and the dial-up
// connection) are not texts of the code page: they are kept as the system spells them, so that every folder the
// user can pick is the folder the program writes to.
#pragma once

#include "platform/CodePages.h"
#include "platform/Prompter.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace cam {

// The profile's code page and its conversion.
const plat::TextCodec &ProfileCodec();
// A kept text as the user reads it.
QString ProfileText(std::string_view stored);
// A kept text that an older build may have kept as UTF-8 (the security settings' mail texts did), as the user
// reads it: such bytes are read as UTF-8 (OlderUtf8Text), any other as the profile's code page.
QString ProfileTextOrOlderUtf8(std::string_view stored);
// Whether Stored is a text kept as UTF-8 rather than in the profile's code page: well-formed UTF-8 with at least
// one letter beyond ASCII and none of the control characters U+0080 to U+009F. A Windows-1252 text passes only
// when each of its letters beyond ASCII is one from "Â" to "ô" followed by one to three signs from "€" to "¿"
// ("Ã©"), which no word of the languages that code page serves is.
bool OlderUtf8Text(std::string_view stored);
// The kept form of a user's text: its bytes, or the letters the code page lacks and no bytes.
plat::CodePageText ProfileBytes(const QString &text);
// The words that refuse Lacking letters: "<Holder> cannot hold these letters: Ł ź.\nIts code page, windows-1252,
// holds only ...". The same words in the dialogs and over the bus.
std::string ProfileRefusal(std::string_view holder, const QString &lacking);
// Tells the user that letters the profile's code page cannot hold were refused ("<Holder> cannot hold these letters:
// ...") and what became of the change (Outcome).
void ShowLettersRefused(const QString &lacking, std::string_view outcome = "Nothing was changed.",
                        std::string_view holder = "The profile");
// The answer to an input box whose text the profile keeps (a server's name, a folder on the server), taken as typed
// and given in the profile's bytes; the box shows Request's value, kept bytes, as the user reads them. An answer
// with letters the code page lacks is refused aloud ("<Holder> cannot hold ... Nothing was changed.") and gives
// nothing, as Cancel does.
std::optional<std::string> AskProfileText(plat::InputRequest request, std::string_view holder = "The profile");

// A name of this computer (a folder, a file, the capture device) as kept, and back.
QString LocalNameText(std::string_view stored);
std::string LocalName(const QString &name);
// Whether an option holds such a name rather than a text of the code page.
bool IsLocalNameOption(std::string_view option);

} // namespace cam
