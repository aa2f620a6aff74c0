// What only the writer asks of its document: unique names, page import names, display-name searches, the edit
// password, and the objects it makes from files, components and addresses.
#include "write/VeksetEditor.h"

#include "BookTexts.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "write/ObjectEditor.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

// Searches one kind's objects in slot order and returns the first in use whose display name
// plat::sameText accepts. Empty and freed slots are passed over, so the name of a freed object
// never matches. A kind outside the table gives null. The pointer is borrowed; the document keeps
// the object.
TVekoggetto *TVeksetEditor::FindByDisplayName(TOggettiHel kind, const std::string &name) const
{
    if (kind >= KindCount)
        return nullptr;
    for (const auto &o : s_.Objects().objects(kind))
        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), name))
            return o.get();
    return nullptr;
}

// Appends to the list without clearing it, so a caller can gather the users of several objects in
// one list. An object counts as a user when its ReferenceKindTo gives anything but 0 for the
// identifier.
void TVeksetEditor::CustomObjectsUsing(TVekoggetto &object, std::vector<TVekoggetto *> &list) const
{
    const ObjectId id = object.Id();
    for (const auto &o : s_.Objects().objects(custom))
        if (o && !o->IsFree() && TVekoggettoEditor(*o).ReferenceKindTo(id) != 0)
            list.push_back(o.get());
}

// The answer "." stands for a document that is not read-only. A read-only one gives the header's
// password from version 2 on, and an empty string before that, where the header's password is not
// consulted.
std::string TVeksetEditor::EditPassword() const
{
    if (s_.header_.version() >= 2)
        return s_.header_.readOnly() ? s_.header_.editPassword() : std::string(".");
    return s_.header_.readOnly() ? std::string() : std::string(".");
}

// ---- styles and names

bool TVeksetEditor::NameExists(const std::string &name, int kind)
{
    // The negative test must come before the cast to an unsigned index. A kind out of range has no
    // names, so UniqueName returns its name unchanged for it.
    if (kind < 0 || kind >= KindCount)
        return false;
    for (const auto &o : s_.Objects().objects(static_cast<std::size_t>(kind)))
        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), name))
            return true;
    return false;
}

// The name is not reserved: a caller that needs two names must give the first to an object before
// asking for the second.
std::string TVeksetEditor::UniqueName(const std::string &name, int kind)
{
    if (!NameExists(name, kind))
        return name;
    // The number is always added to the name as given. With "Map" and "Map 1" taken, n = 1 fails
    // and "Map 2" is returned; asking for "Map 1" itself tries "Map 1 1" first.
    for (int n = 1;; ++n) {
        std::string candidate = name + " " + std::to_string(n);
        if (!NameExists(candidate, kind))
            return candidate;
    }
}

TVekoggetto *TVeksetEditor::PageByImportName(const std::string &name)
{
    for (const auto &p : s_.Objects().objects(testoHtml)) {
        if (!p || p->IsFree())
            continue;
        if (auto *page = dynamic_cast<TVektesto *>(p.get()); page && plat::sameText(page->ImportName(), name))
            return page;
    }
    return nullptr;
}

// ---- objects made from files, components and addresses

namespace {

// The object becomes a live file object whose data are the copy.
void makeFileObject(TVekoggetto &o, const std::string &name, const std::string &copy)
{
    // The file, name and subtype are set after Clear and InitNew, so that neither can undo them.
    o.Clear();
    o.InitNew();
    o.ExternalFile = copy;
    o.Record.setStr(rec::file::Name, rec::file::NameLen, name);
    o.SetSubtype(rec::file::Live);
}

} // namespace

// Hands a new, unregistered object to the overload that takes ownership; the object enters the
// document only once the file has been copied.
TVekoggetto *TVeksetEditor::AddFileObject(const std::string &path)
{
    return AddFileObject(path, s_.Objects().NewObject(genLink));
}

// Gives an object already in this document another file. The object stays the same one, so its
// identifier and the references to it stay valid.
TVekoggetto *TVeksetEditor::AddFileObject(const std::string &path, TVekoggetto &registered)
{
    if (!registered.Registered || registered.Set != &s_ || registered.Kind != genLink)
        return nullptr;
    const std::string name = s_.UniqueEmbeddedFileName(path, &registered);
    const std::string copy = s_.PrivateFolder().TempFileName(name);
    // The copy is made before the object is touched: if it fails, the object still has its old
    // file and name.
    if (!CopyFileOver(path, copy))
        return nullptr;
    // The old data file goes only if the private folder owns it and it is not the file just copied
    // from. A failed deletion is ignored, since the object no longer depends on that file.
    if (registered.ExternalFile != path && s_.PrivateFolder().OwnsTempFile(registered.ExternalFile)) {
        std::error_code ec;
        fs::remove(registered.ExternalFile, ec);
    }
    makeFileObject(registered, name, copy);
    return &registered;
}

// Takes ownership even when it fails: on a null result the object passed in is destroyed with the
// parameter, unless it was null.
TVekoggetto *TVeksetEditor::AddFileObject(const std::string &path, std::unique_ptr<TVekoggetto> object)
{
    if (!object || object->Registered)
        return nullptr;
    const std::string name = s_.UniqueEmbeddedFileName(path);
    const std::string copy = s_.PrivateFolder().TempFileName(name);
    if (!CopyFileOver(path, copy))
        return nullptr;
    object->Kind = genLink;
    object->Set = &s_;
    makeFileObject(*object, name, copy);
    return s_.Objects().Register(std::move(object));
}

namespace {

// A component's texts as this document keeps them: its name, its HTML template (after the secondary stream's
// leading block) and its property definitions (after the primary stream's leading block, the identifiers of the
// objects it uses; the names are text of the book, which the template names too, and the kinds are digits).
struct ComponentTexts {
    std::string name;
    bool nameWritten = false; // the name's bytes differ from the source's
    std::string secondary;
    std::string primary;
    bool hasSecondary = false;
};

// Source's texts written from its own document's code page into To's; the letters To lacks added to Lacking.
ComponentTexts componentTextsFor(TVekoggetto &source, const plat::TextCodec &to, QString &lacking)
{
    const plat::TextCodec from = CodecOf(source.Set);
    ComponentTexts t;
    t.name = source.DisplayName();
    RecodeBookText(t.name, from, to, lacking);
    // Remembered so that the import rewrites the name field only when recoding changed it, and
    // otherwise keeps the source's record bytes.
    t.nameWritten = t.name != source.DisplayName();
    if (const plat::MemoryStream *secondary = source.Secondary()) {
        t.hasSecondary = true;
        t.secondary = secondary->data();
        std::string html = source.AttributeText();
        // The HTML is the tail of the stream, so its start is found from the end: 100 bytes with
        // 80 of HTML start at 20, and bytes 0 to 19 are kept. It must be worked out before
        // recoding, which may alter the length of the HTML.
        const std::size_t start = t.secondary.size() - html.size();
        RecodeBookText(html, from, to, lacking);
        t.secondary.replace(start, std::string::npos, html);
    }
    t.primary = source.PrimaryBytes();
    const std::size_t definitions = LeadingBlockEnd(t.primary);
    // If the leading block ends at 12, the count fills bytes 12 to 15 and the lines start at 16. A
    // stream too short for the count is left as it is.
    if (t.primary.size() >= definitions + 4) {
        // Past the definitions' count: lines of one byte per letter, so the count stays true.
        std::string lines = t.primary.substr(definitions + 4);
        RecodeBookText(lines, from, to, lacking);
        t.primary.replace(definitions + 4, std::string::npos, lines);
    }
    return t;
}

} // namespace

// Returns -1 when letters are lacking, 1 when a component of that name exists and force is off,
// and otherwise 0, 2 or 3 once imported: 3 if some used object was matched by name with one here,
// else 2 if some had to be brought over as files, else 0. Lacking is only added to, so it must
// come in empty.
int TVeksetEditor::ImportCustomObject(TVekoggetto &source, TVekoggetto *&result, bool force, QString &lacking)
{
    const ComponentTexts texts = componentTextsFor(source, CodecOf(&s_), lacking);
    // Tested before the document is changed, so a refused import leaves nothing behind.
    if (!lacking.isEmpty()) {
        result = nullptr;
        return -1;
    }
    TVekoggetto *existing = FindByDisplayName(custom, texts.name);
    if (existing && !force) {
        result = existing;
        return 1;
    }
    if (!existing) {
        auto fresh = s_.Objects().NewObject(custom);
        fresh->InitNew();
        existing = s_.Objects().Register(std::move(fresh));
    }
    result = existing;
    int code = 0;
    const std::string &data = texts.primary;
    std::string rest;
    std::string ids;
    if (!data.empty()) {
        plat::ByteReader r(data);
        std::int32_t n = data.size() >= 4 ? r.readI32() : 0;
        // Keeps a damaged length within the data: in a 20-byte stream a length of 100 becomes 16,
        // which is four identifiers, and a negative one becomes 0.
        n = std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(r.remaining()));
        const std::size_t count = static_cast<std::size_t>(n) / 4;
        plat::MemoryStream out;
        for (std::size_t i = 0; i < count; ++i) {
            const ObjectId id = r.readI32();
            // The identifiers are the source document's and mean nothing here, so each is looked
            // up there and then matched by kind and display name in this document.
            TVekoggetto *named = source.Set ? source.Set->Objects().ObjectById(id) : nullptr;
            ObjectId newId = NoObject;
            if (named) {
                TVekoggetto *match = nullptr;
                if (named->Kind < KindCount)
                    for (const auto &o : s_.Objects().objects(named->Kind))
                        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), named->DisplayName())) {
                            match = o.get();
                            break;
                        }
                if (match) {
                    newId = match->Id();
                    code = 3;
                } else {
                    // An object without a counterpart travels through a temporary file.
                    // AddFileObject makes its own copy, so this one can be deleted afterwards;
                    // whatever its kind was, the object arrives as a file object.
                    const std::string file = s_.PrivateFolder().TempFileName(
                        named->FileName().empty() ? named->DisplayName() : named->FileName());
                    plat::MemoryStream bytes(named->PrimaryBytes());
                    try {
                        bytes.saveToFile(file);
                        if (TVekoggetto *added = AddFileObject(file))
                            newId = added->Id();
                        std::error_code ec;
                        fs::remove(file, ec);
                    } catch (const std::exception &) {
                        newId = NoObject;
                    }
                    // A match by name outranks an added file, whichever comes first.
                    if (code != 3)
                        code = 2;
                }
            }
            // Written even when nothing was found, so the identifiers keep their number and order.
            out.writeI32(newId);
        }
        r.seek(4 + static_cast<std::size_t>(n));
        ids = out.data();
        rest = std::string(r.readBytes(r.remaining()));
        auto &primary = existing->NewPrimary();
        // The length is that of the identifiers written, not the one read: a length of 10 gives
        // two identifiers and is stored as 8, its two odd bytes dropped by the seek.
        primary.writeI32(static_cast<std::int32_t>(ids.size()));
        primary.writeBytes(ids);
        primary.writeBytes(rest);
        primary.setPosition(0);
    }
    if (texts.hasSecondary)
        existing->SetSecondary(std::make_unique<plat::MemoryStream>(texts.secondary));
    else
        existing->ClearSecondary();
    // The name is set after this copy, which would otherwise bring back the source's bytes.
    existing->Record.assign(0, source.Record.view(0, 80));
    if (texts.nameWritten)
        existing->Record.setStr(rec::component::Name, rec::component::NameLen, texts.name);
    return code;
}

// The link is returned unregistered and belongs to the caller. An address with none of the
// prefixes tested keeps the subtype Other.
std::unique_ptr<TVekoggetto> TVeksetEditor::NewLinkObject(const std::string &address)
{
    auto link = s_.Objects().NewObject(internetLink);
    link->Clear();
    link->InitNew();
    link->Record.setStr(rec::link::Address, rec::link::AddressLen, address);
    std::uint8_t subtype = rec::link::Other;
    if (plat::startsWithText(address, "pellio:"))
        subtype = rec::link::Document;
    else if (plat::startsWithText(address, "http:"))
        subtype = rec::link::Web;
    else if (plat::startsWithText(address, "mailto:"))
        subtype = rec::link::Mail;
    link->SetSubtype(subtype);
    return link;
}
