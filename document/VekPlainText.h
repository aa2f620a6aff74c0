// Page text as plain text, the form the clipboard's text and the text export take: paragraphs ended by CR LF,
// table cells by TAB and rows by CR LF, entities decoded, and the reference objects of raw-HTML text written as
// reference codes ("!RefI:" and the object's identifier, ...). What the writer adds (codes turned back into
// objects, text turned into a transfer stream) is in VekPlainTextWrite.h.
#pragma once

#include "VekKinds.h"

#include <functional>
#include <string>
#include <string_view>

class TVekoggetto;

// The object an identifier of the text names (page-local, control-registry or document identifiers alike).
using ObjectResolver = std::function<const TVekoggetto *(ObjectId id)>;

// The plain text of a tagged text, scanned from its first "<" to its zero byte or its end.
std::string TaggedToPlainText(std::string_view tagged, const ObjectResolver &resolve);

// The reference code of a raw-HTML reference object (short object of subtype 21 to 28); empty for any other.
std::string ReferenceCode(const TVekoggetto &object);
