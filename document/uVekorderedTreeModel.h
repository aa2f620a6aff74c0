// The stored form of a document's page order (and of its custom-component order): the primary data of the order
// object, one line per tree node in depth-first order, each ended by CR LF. An object node is "a" + level + "," +
// the object's identifier in decimal + ",x"; any other node "a" + level + "," + a code (-2 the document root, -3 a
// chapter, -1 a plain node) + "," + its caption. Exports, contents and the page-order tree all read it through
// these functions.
#pragma once

#include "document/VekKinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TreeNodeLine {
    static constexpr std::int64_t RootCode = -2, ChapterCode = -3, PlainCode = -1;
    int Level = 1;
    std::int64_t Code = 1;
    std::string Caption;

    bool IsObject() const { return Code >= 0; }
};

// Nothing for a line that does not start with "a"; a level or code that is no number reads as 1.
std::optional<TreeNodeLine> DecodeTreeNodeLine(std::string_view line);
// The line without its CR LF; an object node's caption is written as "x".
std::string EncodeTreeNodeLine(const TreeNodeLine &node);
class TVekset;
class TVekoggetto;
// The holder of the stored page order (Objects testoHtml) or custom-component order (custom), only looked up:
// nil while the document has none, so that reading an order never changes the document (the document's
// PageOrderObject and CustomOrderObject make and register a holder when it is missing).
TVekoggetto *FindOrderHolder(const TVekset &document, TOggettiHel objects);
// The document's stored page order (the page-order object's text); empty when none was stored.
std::string StoredPageOrder(TVekset &document);
// The lines of an order text (CR LF, LF or CR ends a line; no empty line after the last break).
std::vector<std::string> OrderTextLines(std::string_view text);
// Pages (by number) in the order of the book, as a reader turns them: those the stored page order names, in its
// order, then the others, the cover first and the rest by number.
std::vector<int> InBookOrder(TVekset &document, std::vector<int> pages);
