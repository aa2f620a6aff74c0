// The texts a hypertext keeps as single bytes of its code page (its character set's), beside the page texts: the
// names and titles objects keep (page and picture titles, keywords, frame set, component, style and form-field
// names, button labels and captions, placed pictures' alternative texts), a special link's window name, a form
// field's value, a text element's text, the values a component's instance gives its properties, and the notes and
// HTML attributes every object that keeps them holds after its secondary stream's leading block. Link addresses,
// file and program names and font names keep their own form. What moves such texts from one code page into another
// (a character-set change, text copied between books of different code pages) goes through these, so that each text
// is met once and written again through the one conversion (plat::TextCodec).
#pragma once

#include "platform/CodePages.h"

#include <QString>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "VekKinds.h"

class TVekoggetto;

// The kinds whose objects keep texts of their book.
std::span<const TOggettiHel> KindsWithBookTexts();

// Each text of Object kept in its book's code page, in turn; Visit may change the bytes, which are then stored back
// (only when they changed).
using BookTextVisit = std::function<void(std::string &bytes)>;
void EachBookText(TVekoggetto &object, const BookTextVisit &visit);

// Whether Bytes hold a byte beyond ASCII: text all in ASCII reads the same in every code page.
bool BeyondAscii(std::string_view bytes);
// Object's primary text (a page's, a text element's) visited as EachBookText visits a text, and stored back only
// when the visit changed it.
void VisitPrimaryText(TVekoggetto &object, const BookTextVisit &visit);

// Bytes written in From's code page written in To's, every letter the same. When To lacks letters of them, those
// letters are added to Lacking (each once, in the order met) and Bytes stay as they were.
void RecodeBookText(std::string &bytes, const plat::TextCodec &from, const plat::TextCodec &to, QString &lacking);
// The same for tagged text: only the text between the tags is written again; the tags (font names, identifiers)
// keep their bytes.
void RecodeTaggedText(std::string &tagged, const plat::TextCodec &from, const plat::TextCodec &to, QString &lacking);
