// What a special link stores, written in one place for the special-links dialog and the comment/pop-up window
// dialog: the record fields, the primary stream of each kind and the raw-HTML stream, built into a staged copy and
// stored only when complete; and the window names the document's links open, for a "close window" list.
#pragma once

#include "document/VekObjects.h"
#include "platform/CodePages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;
class TVektesto;

namespace speclinks {

// How a shown page appears (record offset WindowMode, subtype Jump).
enum How : std::uint8_t {
    HowReplace = static_cast<std::uint8_t>(vek::WindowMode::Replace),
    HowNamed = static_cast<std::uint8_t>(vek::WindowMode::NamedFrame),
    HowIndependent = static_cast<std::uint8_t>(vek::WindowMode::NamedWindow),
    HowNewBrowser = static_cast<std::uint8_t>(vek::WindowMode::NewBrowser),
    HowPopup = static_cast<std::uint8_t>(vek::WindowMode::Popup),
    HowNormal = static_cast<std::uint8_t>(vek::WindowMode::Jump),
    HowAnchor = static_cast<std::uint8_t>(vek::WindowMode::Anchor)
};
// Anchor values of a close-window link.
constexpr std::int32_t kCloseMain = -2, kCloseNamed = -1;
// The window name's characters at most.
constexpr std::size_t kNameLength = vek::SpecialLink::WindowNameMax;

// Everything a special link holds, as a value.
struct TSpecialLink {
    vek::SpecialAction Subtype = vek::SpecialAction::Jump;
    std::int32_t Anchor = -1;
    std::int32_t Target = -1;
    std::uint8_t TargetIsFrameSet = 0;
    std::uint8_t How = HowNormal;
    std::string Name; // cut to kNameLength when written
    // Primary stream: the window record (how 2, 4), the path (subtype 6), the cart lines (subtype 7).
    std::optional<std::string> Primary;
    // Secondary stream, the raw HTML; nothing keeps the object's own.
    std::optional<std::string> Secondary;
};

// The cart's four lines (product code with unsafe characters replaced, price, currency, description) joined by
// CR LF.
std::string CartLines(const std::string &code, const std::string &price, const std::string &currency,
                      const std::string &description);

// What a window's name may hold, said after the reason a name was refused.
inline constexpr const char *WindowNameRule =
    "A window's name holds only letters, digits and \"_\", and does not begin with a digit: the exported pages name "
    "the window by it in their links and scripts.";
// Why Name (the book's bytes, read in Codec's code page) cannot name a window, with WindowNameRule: a name is
// letters of the book's code page (their accents included), digits and "_", and no digit comes first. Empty when it
// can, and for an empty name.
std::string WindowNameRefusal(const plat::TextCodec &codec, const std::string &name);

// The input box, captioned with the product's name, asking for the name of the window a link opens or closes, after
// Reason (why the name given before was refused) when there is one: the answer in Codec's bytes (the book's), cut
// to kNameLength; nothing when cancelled, or when the code page lacks letters of it (refused aloud).
std::optional<std::string> AskWindowName(const plat::TextCodec &codec, const std::string &reason = {});

// Writes Link into Object: the streams are built first and the record written only once they are, so an error
// (thrown out of here) leaves the object as it was.
void WriteSpecialLink(TVekoggetto &object, const TSpecialLink &link);
// A new, unregistered special link of Document: cleared, made live, no anchor.
std::unique_ptr<TVekoggetto> NewSpecialLink(TVekset &document);

// The non-empty window names of the document's live special links that open a named window (subtype Jump, how
// independent or pop-up), and of those its reference elements name, sorted and each once.
std::vector<std::string> WindowNames(const TVekset &document);

// The id under which Page (the working text of the page that holds the link) knows Object: page-local for a link,
// a special link or a reference element, the stored id for anything else. Made, when given, owns Object, which is
// new and unregistered: a page-local kind is taken into the page, anything else registered in Document. Without a
// page the stored id (Made registered first). -1 without an object.
std::int32_t TargetIdSeenFrom(TVekset &document, TVektesto *page, TVekoggetto *object,
                              std::unique_ptr<TVekoggetto> made);
// The object Page knows by Id (a page-local id or a stored one), else the document's; nil for none.
TVekoggetto *TargetSeenFrom(TVekset &document, TVektesto *page, std::int32_t id);

} // namespace speclinks
