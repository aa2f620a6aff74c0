/*
 * Stores a special link's values in its object, and judges, asks for and lists the window names
 * such links use. Names travel as bytes of the book's code page and are decoded only to look at
 * their characters. The last two functions translate between objects and the ids a working page
 * knows them by: one turns a chosen object into an id, taking over a newly made one, and the other
 * finds the object again.
 */
#include "writer/dialogs/links/SpecialLinkRecord.h"

#include "document/VekKindTable.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <memory>

namespace speclinks {

// The dialog reads these lines back by position, so their order is fixed. There is no break after
// the last: "id7", "5", "$" and "Pen" give three breaks and four lines.
std::string CartLines(const std::string &code, const std::string &price, const std::string &currency,
                      const std::string &description)
{
    return ReplaceUnsafeChars(code) + "\r\n" + price + "\r\n" + currency + "\r\n" + description;
}

// A leading digit is reported alone, before the other characters are looked at. Otherwise all
// faults are gathered into one message: "a b-c" is refused for blanks and for "-".
std::string WindowNameRefusal(const plat::TextCodec &codec, const std::string &name)
{
    const QString read = codec.Decode(name);
    if (read.isEmpty())
        return {};
    if (read.front().isDigit())
        return "The window's name cannot begin with a digit (" + QString(read.front()).toStdString() + ").\n" +
               WindowNameRule;
    QString refused;
    bool blank = false;
    // Marks are let through so that an accent held as a separate combining character passes with
    // its letter.
    for (const QChar c : read)
        if (c == ' ')
            blank = true;
        else if (!c.isLetter() && !c.isMark() && !c.isDigit() && c != '_')
            refused += c;
    if (!blank && refused.isEmpty())
        return {};
    // A blank listed among the characters would not be seen: it is named.
    std::string what = blank ? "blanks" : "";
    if (!refused.isEmpty())
        what += (blank ? ", nor these characters: " : "these characters: ") + plat::spacedLetters(refused).toStdString();
    return "The window's name cannot hold " + what + ".\n" + WindowNameRule;
}

// No value means cancelled or not encodable, and callers treat both as giving up. A returned name
// may still be empty or break the naming rule, so the caller has to check it again.
std::optional<std::string> AskWindowName(const plat::TextCodec &codec, const std::string &reason)
{
    const std::string question = "Insert a name for the window";
    plat::InputRequest ask{"Pellio", reason.empty() ? question : reason + "\n\n" + question, ""};
    ask.utf8 = true;
    const std::optional<std::string> typed = plat::prompter().input(ask);
    if (!typed)
        return std::nullopt;
    plat::CodePageText name = codec.EncodeUtf8(*typed);
    if (!name.ok()) {
        ShowWarningBox(
            Utf8Text{LettersRefusal(codec.CodePage(), "The window's name", name.lacking, "Nothing was changed.")});
        return std::nullopt;
    }
    // The cut is made after encoding, so the limit counts code page bytes and not the UTF-8 bytes
    // typed.
    name.bytes.resize(std::min(name.bytes.size(), kNameLength));
    return std::move(name.bytes);
}

void WriteSpecialLink(TVekoggetto &object, const TSpecialLink &link)
{
    std::unique_ptr<plat::MemoryStream> primary;
    if (link.Primary)
        primary = std::make_unique<plat::MemoryStream>(*link.Primary);
    std::unique_ptr<plat::MemoryStream> secondary;
    if (link.Secondary)
        secondary = std::make_unique<plat::MemoryStream>(*link.Secondary);

    // Complete: nothing below throws (a record's first write takes its own copy before it changes a byte).
    const vek::SpecialLinkEdit r(object);
    r.SetSubtype(link.Subtype);
    r.SetAnchor(link.Anchor);
    r.SetTarget(link.Target);
    r.SetTargetIs(static_cast<vek::TargetKind>(link.TargetIsFrameSet));
    r.SetMode(static_cast<vek::WindowMode>(link.How));
    r.SetWindowName(link.Name);
    // The streams treat a missing value differently: no primary clears the old one, so a cart link
    // turned into a plain jump loses its cart lines, while no secondary keeps the raw HTML already
    // stored.
    if (primary)
        object.SetPrimary(std::move(primary));
    else
        object.ClearPrimary();
    if (secondary)
        object.SetSecondary(std::move(secondary));
}

std::unique_ptr<TVekoggetto> NewSpecialLink(TVekset &document)
{
    auto link = document.Objects().NewObject(speclink);
    link->Clear();
    link->InitNew();
    // Set after Clear and InitNew, so that neither can overwrite it; -1 is also the anchor
    // TSpecialLink starts with.
    vek::SpecialLinkEdit(*link).SetAnchor(-1);
    return link;
}

std::vector<std::string> WindowNames(const TVekset &document)
{
    std::vector<std::string> names;
    const auto take = [&names](const TVekoggetto &o) {
        if (o.Kind != speclink)
            return;
        // Only jumps into a named window or a pop-up count; a link into a named frame is passed
        // over.
        const vek::SpecialLink link(o);
        const vek::WindowMode how = link.Mode();
        if (link.Subtype() != vek::SpecialAction::Jump ||
            (how != vek::WindowMode::NamedWindow && how != vek::WindowMode::Popup))
            return;
        std::string name = link.WindowName();
        if (!name.empty())
            names.push_back(std::move(name));
    };
    document.Objects().ForEachLive([&](const TVekoggetto &o) {
        take(o);
        // A reference element names its special link by id: the window it opens can be closed too.
        if (o.Kind == shortObj && vek::Element(o).Subtype() == vek::ElementType::Reference)
            if (const TVekoggetto *subject = document.Objects().ObjectById(vek::Element(o).Subject());
                subject && !subject->IsFree())
                take(*subject);
    });
    // The same link can be met as a live object and again through a reference, so names repeat.
    // Sorting comes first because unique drops only neighbouring duplicates.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

namespace {

// The kinds a working page holds page-local copies of.
bool pageLocal(const TVekoggetto &o)
{
    // The kind alone does not settle a shortObj: its subtype has to be read to tell a reference
    // from other elements.
    return FactsOfKind(o.Kind).workingCopy == WorkingCopy::Local ||
           (o.Kind == shortObj && vek::Element(o).Subtype() == vek::ElementType::Reference);
}

} // namespace

// When made is given it replaces the object passed in, and the call takes it over for good, so
// call this once for a new object.
std::int32_t TargetIdSeenFrom(TVekset &document, TVektesto *page, TVekoggetto *object,
                              std::unique_ptr<TVekoggetto> made)
{
    if (made) {
        object = made.get();
        if (page && pageLocal(*object))
            return page->AdoptLocal(std::move(made));
        object = document.Objects().Register(std::move(made));
    }
    if (!object)
        return -1;
    return page ? object->IsContainedIn(page) : object->Id();
}

TVekoggetto *TargetSeenFrom(TVekset &document, TVektesto *page, std::int32_t id)
{
    if (id < 0)
        return nullptr;
    // The page is asked first, since an id it knows may be local to it; the document answers for
    // ids the page does not find.
    TVekoggetto *object = page ? page->ObjectById(id) : nullptr;
    return object ? object : document.Objects().ObjectById(id);
}

} // namespace speclinks
