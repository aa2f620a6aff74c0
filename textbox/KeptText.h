// The fields of both programs' windows whose text a document keeps as bytes of its code page: a title, a name, an
// alternative text, a keyword, a form field's value. What the user types or pastes goes through the document's one
// conversion (CodecOf); a letter the code page has no byte for is refused where it is typed, with the words page text
// gives (LettersRefusal), and the field keeps what it held. Shown again, the bytes are read in the same code page.
// The watching itself is the programs' shared one (platform/TypedText.h); this unit gives it the book's code page
// and words.
//
// A dialog watches each such field once, shows the stored bytes with Show, asks AllHeld when Ok is clicked (the
// dialog stays open when it answers false) and takes the bytes with Kept.
#pragma once

#include "platform/CodePages.h"
#include "platform/TypedText.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TVekset;

namespace keptText {

// The code page a field's text is kept in, asked each time: a dialog that names the character set itself (the
// hypertext's properties) answers with the one it names now.
using CodePageSource = plat::CodePageSource;
// The document's code page as it is when asked; Windows-1252 without a document.
CodePageSource CodePageOfDocument(TVekset *document);

// Text given to a holder at once (a list row renamed in place), as Codec's bytes; when the code page lacks letters of
// it, the refusal is shown ("... Nothing was changed.") and there are no bytes.
std::optional<std::string> Take(const plat::TextCodec &codec, const QString &text, std::string_view holder);

// Watches a line or a box of text the user edits: an edit that brings in letters the code page cannot hold is undone
// at once and refused ("... Nothing was changed."). Owned by the field.
void Watch(QLineEdit *field, CodePageSource codePage, std::string holder);
void Watch(QPlainTextEdit *field, CodePageSource codePage, std::string holder);
// Watches a field the document keeps in Windows-1252 whatever its character set (the export prefix, which names
// files): its refusal says so, rather than name a character set that would hold the letters.
void WatchWestern(QLineEdit *field, std::string holder);

// Stored bytes shown in a watched field, read in its code page. While the field still shows them, AllHeld and Kept
// leave them as they are: a dialog that changes the code page changes no word the user did not edit.
void Show(QWidget *field, std::string_view bytes);
// Every watched field of Dialog holds text its code page can hold; at the first that does not (the dialog changed
// its code page after the text was typed) its refusal is shown, it takes the focus and the answer is false.
bool AllHeld(const QWidget *dialog);
// A watched field's text as its code page's bytes; Unchanged when the code page cannot hold it (AllHeld said so).
std::string Kept(const QWidget *field, const std::string &unchanged);

} // namespace keptText
