// The one road between what a user types or an add-in sets and the texts the profile keeps. The profile file keeps
// its texts as single bytes of the profile's code page, Windows-1252: a caption, a server, a folder on the server,
// a user name, the server list's lines. Decoding never fails; encoding gives the bytes or names the letters the
// code page lacks, and such a text is refused aloud (a dialog's message, an error over the bus), never stored as
// other letters. Names this computer gives (folders and files on its disk, the capture device and the dial-up
// connection) are not texts of the code page: they are kept as the system spells them, so that every folder the
// user can pick is the folder the program writes to.
#pragma once

#include "platform/CodePages.h"

#include <QString>
#include <string>
#include <string_view>

namespace cam {

// The profile's code page and its conversion.
const plat::TextCodec &ProfileCodec();
// A kept text as the user reads it.
QString ProfileText(std::string_view stored);
// The kept form of a user's text: its bytes, or the letters the code page lacks and no bytes.
plat::CodePageText ProfileBytes(const QString &text);
// The words that refuse Lacking letters: "<Holder> cannot hold these letters: Ł ź.\nIts code page, windows-1252,
// holds only ...". The same words in the dialogs and over the bus.
std::string ProfileRefusal(std::string_view holder, const QString &lacking);

// A name of this computer (a folder, a file, the capture device) as kept, and back.
QString LocalNameText(std::string_view stored);
std::string LocalName(const QString &name);
// Whether an option holds such a name rather than a text of the code page.
bool IsLocalNameOption(std::string_view option);

} // namespace cam
