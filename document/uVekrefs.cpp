// Names of objects, equality, and the references between objects (what refers to what, removing references to
// a deleted object, the objects an object leads to).
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"
#include "uVekset.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <unordered_set>

namespace {

// Where each kind keeps its name and how long it may be.
struct NameField {
    std::size_t offset = 0;
    std::size_t length = 0;
};

NameField nameFieldOf(unsigned kind)
{
    switch (kind) {
    case testoHtml: return {rec::page::Title, rec::page::TitleLen};
    case internetLink: return {rec::link::Address, rec::link::AddressLen};
    case zipLink:
    case genLink: return {rec::file::Name, rec::file::NameLen};
    case keyword: return {rec::keyword::Text, rec::keyword::TextLen};
    case immagine:
    case mappaClic: return {rec::picture::Title, rec::picture::TitleLen};
    case programma: return {rec::program::Name, rec::program::NameLen};
    case mappaFrame: return {rec::frameset::Name, rec::frameset::NameLen};
    case custom: return {rec::component::Name, rec::component::NameLen};
    case dbloc: return {rec::datasource::Name, rec::datasource::NameLen};
    case immagineNew: return {rec::placed::Name, rec::placed::NameLen};
    case stileParagrafo: return {rec::style::Name, rec::style::NameLen};
    case fontFace:
    case formato: return {rec::fontface::Name, rec::fontface::NameLen};
    case inputStat:
    case inputDin:
    case bottoneCGI: return {rec::field::Name, rec::field::NameLen};
    case inizioForm: return {rec::formstart::Name, rec::formstart::NameLen};
    default: return {};
    }
}

// Texts built from short strings never grow beyond this, whatever is appended.
constexpr std::size_t kShortMax = 255;
// Names and descriptions of objects that name each other (special links, reference elements) stop here.
constexpr int kMaxNameDepth = 4;
// A page asks the objects its text names; those never ask further, so any depth beyond this is a cycle.
constexpr int kMaxReferenceDepth = 2;

constexpr std::size_t kIdDigits = 8;
constexpr std::size_t kMarkerLength = 6;
constexpr std::array<std::string_view, 4> kMarkers = {"!RefI:", "!RefL:", "!RefP:", "!RefF:"};
// The markers that lead somewhere (a picture marker shows a picture, it is no link).
constexpr std::array<std::string_view, 3> kLinkMarkers = {"!RefL:", "!RefP:", "!RefF:"};
constexpr const char *kNotesRule = "\r\n----------\r\n";

void addShort(std::string &s, std::string_view piece)
{
    if (s.size() < kShortMax)
        s.append(piece.substr(0, kShortMax - s.size()));
}

std::string shortOf(std::string_view s)
{
    return std::string(s.substr(0, kShortMax));
}

bool isPictureId(ObjectId id)
{
    return id >= 0 && KindOfId(id) == immagine;
}

// A field that holds a picture number, or an identifier when it is above 0xFFFFFF, as an identifier.
ObjectId pictureFieldId(std::int32_t v)
{
    if (v < 0)
        return NoObject;
    return v > 0xFFFFFF ? v : MakeObjectId(immagine, static_cast<std::uint32_t>(v));
}

// The picture a table cell value or table background names (the picture number under kind 3), or none.
ObjectId tablePictureId(std::int32_t v)
{
    if (v < 0 || KindOfId(v) != rec::table::PictureTagKind)
        return NoObject;
    return MakeObjectId(immagine, static_cast<std::uint32_t>(NumberOfId(v)));
}

// A page text that is still encoded holds no readable tags.
bool textReadable(const TVekoggetto &page)
{
    const std::uint8_t protection = page.Record.u8(rec::page::Protection);
    return protection == 0 || protection > 128;
}

// The 8 hexadecimal digits at `at` (a character that is no digit counts as 0); nothing when the text ends first.
std::optional<ObjectId> digitsAt(const std::string &t, std::size_t at)
{
    if (at > t.size() || t.size() - at < kIdDigits)
        return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < kIdDigits; ++k) {
        const char c = t[at + k];
        if (c == '\0')
            return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(std::max(plat::hexDigitValue(c), 0));
    }
    return static_cast<ObjectId>(v);
}

// Calls f(position of "<", identifier) for every "<$" tag of a page text, in text order. The scan looks for the
// "$", which is rarer in page text than the "<" every tag begins with.
template <typename F> void forEachTag(const std::string &t, F &&f)
{
    for (std::size_t d = t.find('$', 1); d != std::string::npos; d = t.find('$', d + 1))
        if (t[d - 1] == '<')
            if (const auto id = digitsAt(t, d + 1))
                f(d - 1, *id);
}

// Calls f(position of the marker, identifier) for every occurrence of a notes marker.
template <typename F> void forEachMarker(const std::string &s, std::string_view marker, F &&f)
{
    for (std::size_t p = s.find(marker); p != std::string::npos; p = s.find(marker, p + 1))
        if (const auto id = digitsAt(s, p + kMarkerLength))
            f(p, *id);
}

void overwriteTag(std::string &t, std::size_t tagStart)
{
    t.replace(tagStart + 2, kIdDigits, kIdDigits, 'f');
}

// The object's primary bytes: the memory stream's own bytes, or those read (from the document file or an
// embedded file) into Holder.
const std::string &dataOf(const TVekoggetto &o, std::string &holder)
{
    if (const auto *m = o.PrimaryMemory())
        return m->data();
    holder = o.PrimaryBytes();
    return holder;
}

// The readable text of a page (nil when there is none or it is still encoded).
const std::string *readableText(const TVekoggetto &page, std::string &holder)
{
    if (page.Kind != testoHtml || !textReadable(page) || !page.HasPrimary())
        return nullptr;
    return &dataOf(page, holder);
}

// The object's primary bytes for changing in place: the memory stream's own, or a copy in Holder (see keepData).
std::string &editableData(TVekoggetto &o, std::string &holder)
{
    if (auto *m = o.PrimaryMemory())
        return m->data();
    holder = o.PrimaryBytes();
    return holder;
}

// Bytes changed in Holder become the object's primary data in memory; changes made in a memory stream are
// already in place.
void keepData(TVekoggetto &o, const std::string *changed, std::string &holder)
{
    if (changed == &holder)
        o.SetPrimary(std::make_unique<plat::MemoryStream>(std::move(holder)));
}

// An int32 field of the record. The offsets are those of VekRecords.h, all inside the record; the scans read
// thousands of fields per pass, so this reads in place.
std::int32_t field(const TVekoggetto &o, std::size_t ofs)
{
    static_assert(rec::placed::Zones + rec::placed::ZoneSize * rec::placed::ZoneCount <= TVekRecord::Size);
    return static_cast<std::int32_t>(plat::getU32(o.Record.data() + ofs));
}

TVekoggetto *lookup(const TVekoggetto &o, ObjectId id)
{
    return (id < 0 || !o.Set) ? nullptr : o.Set->ObjectById(id);
}

TVekoggetto *liveLookup(const TVekoggetto &o, ObjectId id)
{
    TVekoggetto *found = lookup(o, id);
    return found && !found->IsFree() ? found : nullptr;
}

// What a field holding V names: V itself, except that a special link of subtype 1 stands for its target and
// any other special link for nothing.
ObjectId resolveName(const TVekoggetto &o, ObjectId v)
{
    if (v < 0 || KindOfId(v) != speclink)
        return v;
    const TVekoggetto *link = lookup(o, v);
    if (!link || link->Kind != speclink || link->Subtype() != rec::speclink::Jump)
        return NoObject;
    return field(*link, rec::speclink::Target);
}

// The field names Id, itself or through the special link it names.
bool fieldNames(const TVekoggetto &o, std::int32_t v, ObjectId id)
{
    return v >= 0 && (v == id || resolveName(o, v) == id);
}

bool pictureFieldNames(const TVekoggetto &o, std::int32_t v, ObjectId id)
{
    return fieldNames(o, pictureFieldId(v), id);
}

// ---- custom components and their instances

// The identifier array at the start of a component's primary data: its count and where the definitions start.
struct IdArray {
    std::size_t count = 0;
    std::size_t end = 0; // first byte after the array as its byte count gives it
};

IdArray idArrayOf(const std::string &data)
{
    if (data.size() < 4)
        return {};
    const std::int32_t n =
        static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(data.data())));
    const std::size_t bytes = n <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), data.size() - 4);
    return {bytes / 4, 4 + static_cast<std::size_t>(std::max<std::int32_t>(n, 0))};
}

std::int32_t arrayEntry(const std::string &data, std::size_t i)
{
    return static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(data.data()) + 4 + 4 * i));
}

// An identifier written as decimal text (blanks around it allowed); nothing for any other text.
std::optional<ObjectId> decimalId(std::string_view text)
{
    text = plat::trimLineBlanks(text);
    ObjectId v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

// The property values of an instance whose component defines them with one of the kinds wanted.
struct TypedValue {
    const TVekPropEntry *entry;
    int kind;
};

std::vector<TypedValue> typedValues(const TVekoggetto &instance, const std::vector<TVekPropEntry> &values,
                                    const std::vector<int> &kinds)
{
    std::vector<TypedValue> out;
    const TVekoggetto *component = liveLookup(instance, instance.Record.i32(rec::media::Played));
    if (!component || component->Kind != custom || values.empty())
        return out;
    std::string holder;
    const std::string &data = dataOf(*component, holder);
    const IdArray array = idArrayOf(data);
    if (array.end >= data.size())
        return out;
    const std::vector<TVekPropEntry> definitions = ReadPropertyList(std::string_view(data).substr(array.end));
    for (const auto &value : values) {
        const auto def = std::find_if(definitions.begin(), definitions.end(),
                                      [&](const TVekPropEntry &d) { return plat::sameText(d.Name, value.Name); });
        if (def == definitions.end())
            continue;
        const int kind = decimalId(def->Text).value_or(0);
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            out.push_back({&value, kind});
    }
    return out;
}

bool isInstance(const TVekoggetto &o)
{
    return o.Kind == multiMedia && o.Subtype() == rec::media::Instance;
}

// ---- notes

bool notesHold(const TVekoggetto &o, ObjectId id)
{
    const auto *notes = o.Secondary();
    if (!notes || o.Kind == custom)
        return false;
    for (std::string_view marker : kMarkers) {
        bool found = false;
        forEachMarker(notes->data(), marker, [&](std::size_t, ObjectId v) { found = found || v == id; });
        if (found)
            return true;
    }
    return false;
}

std::string notesPreview(const TVekoggetto &o)
{
    plat::MemoryStream *notes = o.Secondary();
    if (!notes || notes->size() <= 5)
        return {};
    return kNotesRule + StreamPreview(notes);
}

// ---- reference test

int referenceKind(TVekoggetto &o, ObjectId id, int depth);

int pageReferenceKind(TVekoggetto &page, ObjectId id, int depth)
{
    const unsigned idKind = KindOfId(id);
    if (idKind == keyword) {
        for (std::size_t i = 0; i < rec::page::KeywordCount; ++i)
            if (field(page, rec::page::Keywords + 4 * i) == NumberOfId(id))
                return 1;
    } else if (idKind == immagine) {
        if (pictureFieldId(field(page, rec::page::BackPicture)) == id)
            return 2;
    } else {
        if (fieldNames(page, field(page, rec::page::NextSlide), id))
            return 5;
        if (fieldNames(page, field(page, rec::page::HeaderPage), id) ||
            fieldNames(page, field(page, rec::page::FooterPage), id))
            return 4;
    }
    std::string holder;
    if (const std::string *t = readableText(page, holder)) {
        bool tagged = false;
        forEachTag(*t, [&](std::size_t p, ObjectId v) {
            tagged = tagged || (v == id && p + 10 < t->size() && (*t)[p + 10] == '>');
        });
        if (tagged)
            return 1;
        int code = 0;
        forEachTag(*t, [&](std::size_t, ObjectId v) {
            if (code != 0 || KindOfId(v) == testoHtml)
                return;
            if (TVekoggetto *named = lookup(page, v); named && named != &page && named->Kind != testoHtml)
                code = referenceKind(*named, id, depth + 1);
        });
        if (code != 0)
            return code;
    }
    if (idKind == mappaFrame && field(page, rec::page::FrameSet) == NumberOfId(id))
        return 1;
    return 0;
}

int referenceKind(TVekoggetto &o, ObjectId id, int depth)
{
    if (id < 0 || depth > kMaxReferenceDepth || o.IsFree())
        return 0;
    if (notesHold(o, id))
        return 6;
    const bool picture = isPictureId(id);
    switch (o.Kind) {
    case testoHtml: return pageReferenceKind(o, id, depth);
    case tabellaHtml: {
        if (!picture)
            return 0;
        std::string holder;
        const std::string &cells = dataOf(o, holder);
        for (std::size_t i = 0; i + 4 <= cells.size(); i += 4)
            if (tablePictureId(static_cast<std::int32_t>(
                    plat::getU32(reinterpret_cast<const unsigned char *>(cells.data()) + i))) == id)
                return 3;
        return tablePictureId(field(o, rec::table::BackPicture)) == id ? 3 : 0;
    }
    case speclink:
        return o.Subtype() == rec::speclink::Jump && fieldNames(o, field(o, rec::speclink::Target), id) ? 10 : 0;
    case shortObj:
        return o.Subtype() == rec::element::Reference && fieldNames(o, field(o, rec::element::Subject), id) ? 12 : 0;
    case custom: {
        std::string holder;
        const std::string &data = dataOf(o, holder);
        const IdArray array = idArrayOf(data);
        for (std::size_t i = 0; i < array.count; ++i)
            if (fieldNames(o, arrayEntry(data, i), id))
                return 13;
        return 0;
    }
    case dbloc:
        if (picture && pictureFieldNames(o, field(o, rec::datasource::Picture), id))
            return 16;
        for (std::size_t i = 0; i < rec::datasource::LinkCount; ++i)
            if (fieldNames(o, field(o, rec::datasource::Links + 4 * i), id))
                return 16;
        return 0;
    case immagineNew:
        if (picture)
            for (std::size_t ofs : {rec::placed::Picture, rec::placed::SecondPicture, rec::placed::MouseOverPicture})
                if (pictureFieldNames(o, field(o, ofs), id))
                    return 1;
        for (std::size_t z = 0; z < rec::placed::ZoneCount; ++z)
            if (fieldNames(o, field(o, rec::placed::Zones + rec::placed::ZoneSize * z), id))
                return 11;
        return 0;
    case inputStat:
        if (o.Subtype() != rec::field::Floating)
            return 0;
        if (picture && pictureFieldNames(o, field(o, rec::field::FloatingPicture), id))
            return 8;
        return fieldNames(o, field(o, rec::field::FloatingPage), id) ? 8 : 0;
    case bottoneCGI:
        if (picture && pictureFieldNames(o, field(o, rec::button::Picture), id))
            return 9;
        return fieldNames(o, field(o, rec::button::Target), id) ? 9 : 0;
    case multiMedia: {
        const std::uint8_t st = o.Subtype();
        if (st == rec::media::Instance) {
            if (fieldNames(o, field(o, rec::media::Played), id))
                return 15;
            std::string holder;
            const auto values = ReadPropertyList(dataOf(o, holder));
            const std::vector<int> kinds = picture ? std::vector<int>{rec::media::PropImage}
                                                   : std::vector<int>{rec::media::PropPage, rec::media::PropFile};
            for (const auto &tv : typedValues(o, values, kinds))
                if (decimalId(tv.entry->Text) == id)
                    return 15;
            return 0;
        }
        if (picture && st != rec::media::Plugin && pictureFieldNames(o, field(o, rec::media::Picture), id))
            return 7;
        return fieldNames(o, field(o, rec::media::Played), id) ? 14 : 0;
    }
    default: return 0;
    }
}

// ---- what goes with an object

// What is cleared together with an object (mirrors the releasing done by Clear): the page elements a page's
// text names, and the special links that zones, buttons, data sources and reference elements own.
void addOwnedSpecialLink(const TVekoggetto &owner, std::size_t ofs, std::vector<TVekoggetto *> &out)
{
    TVekoggetto *link = lookup(owner, owner.Record.i32(ofs));
    if (link && link != &owner && link->Kind == speclink && !link->IsFree())
        out.push_back(link);
}

void addOwnedSpecialLinks(const TVekoggetto &o, std::vector<TVekoggetto *> &out)
{
    switch (o.Kind) {
    case shortObj:
        if (o.Subtype() == rec::element::Reference)
            addOwnedSpecialLink(o, rec::element::Subject, out);
        break;
    case dbloc:
        for (std::size_t i = 0; i < rec::datasource::LinkCount; ++i)
            addOwnedSpecialLink(o, rec::datasource::Links + 4 * i, out);
        break;
    case immagineNew:
        for (std::size_t z = 0; z < rec::placed::ZoneCount; ++z)
            addOwnedSpecialLink(o, rec::placed::Zones + rec::placed::ZoneSize * z, out);
        break;
    case bottoneCGI: addOwnedSpecialLink(o, rec::button::Target, out); break;
    default: break;
    }
}

bool isPageElementKind(unsigned k)
{
    return k == tabellaHtml || k == speclink || k == shortObj || k == dbloc || k == immagineNew ||
           (k >= inputStat && k <= multiMedia);
}

void addClearedWith(TVekoggetto &o, std::vector<TVekoggetto *> &out)
{
    out.push_back(&o);
    addOwnedSpecialLinks(o, out);
    if (o.Kind != testoHtml || !o.Registered)
        return;
    std::string holder;
    if (const std::string *t = readableText(o, holder))
        forEachTag(*t, [&](std::size_t, ObjectId v) {
            if (!isPageElementKind(KindOfId(v)))
                return;
            if (TVekoggetto *element = liveLookup(o, v); element && element != &o) {
                out.push_back(element);
                addOwnedSpecialLinks(*element, out);
            }
        });
}

// ---- removal

// One removal of references to a set of identifiers. Asked about one object, it follows a page's tags into the
// objects they name (Recursive); walking the whole document (Flat), it visits every object once, the pages last,
// and a page then clears the pictures on pages it shows that lost their picture. Objects being deleted are
// skipped (they are cleared afterwards, and clearing them needs their own references intact).
class RemovalPass {
public:
    enum class Reach { Recursive, Flat };

    RemovalPass(std::vector<ObjectId> ids, Reach reach) : ids_(std::move(ids)), recursive_(reach == Reach::Recursive)
    {
        std::sort(ids_.begin(), ids_.end());
        ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
        ids_.erase(std::remove_if(ids_.begin(), ids_.end(), [](ObjectId v) { return v < 0; }), ids_.end());
    }

    bool empty() const { return ids_.empty(); }
    void skip(const std::vector<TVekoggetto *> &objects)
    {
        skipped_.assign(objects.begin(), objects.end());
        std::sort(skipped_.begin(), skipped_.end());
    }
    // The objects the pass cleared (pictures on pages that lost their picture, and the special links they
    // owned): references to them are removed by a further pass.
    std::vector<ObjectId> clearedIds() const
    {
        std::vector<ObjectId> ids;
        for (const TVekoggetto *o : cleared_)
            ids.push_back(o->Id());
        return ids;
    }

    void header(VekHeader &h) const
    {
        for (std::size_t ofs : {VekHeader::OfsDefaultHeader, VekHeader::OfsDefaultFooter})
            if (has(h.i32(ofs)))
                h.setI32(ofs, -1);
        for (std::size_t ofs : {VekHeader::OfsContentsPage, VekHeader::OfsCoverPage})
            if (has(h.i32(ofs)))
                h.setI32(ofs, 0);
        if (has(pictureFieldId(h.i32(VekHeader::OfsBackPicture))))
            h.setI32(VekHeader::OfsBackPicture, -1);
    }

    // Returns False when the object was not visited (free, skipped, or seen before).
    bool object(TVekoggetto &o, int depth)
    {
        if (depth > kMaxReferenceDepth || o.IsFree() || isSkipped(&o))
            return false;
        if (recursive_ && !visited_.insert(&o).second)
            return false;
        notes(o);
        switch (o.Kind) {
        case testoHtml: page(o, depth); break;
        case tabellaHtml: table(o); break;
        case speclink:
            if (o.Subtype() == rec::speclink::Jump)
                clearField(o, rec::speclink::Target);
            break;
        case shortObj:
            if (o.Subtype() == rec::element::Reference)
                clearField(o, rec::element::Subject);
            break;
        case custom: componentFiles(o); break;
        case dbloc:
            clearPictureField(o, rec::datasource::Picture);
            for (std::size_t i = 0; i < rec::datasource::LinkCount; ++i)
                clearField(o, rec::datasource::Links + 4 * i);
            break;
        case immagineNew: {
            const std::int32_t before = field(o, rec::placed::Picture);
            for (std::size_t ofs : {rec::placed::Picture, rec::placed::SecondPicture, rec::placed::MouseOverPicture})
                clearPictureField(o, ofs);
            for (std::size_t z = 0; z < rec::placed::ZoneCount; ++z)
                clearField(o, rec::placed::Zones + rec::placed::ZoneSize * z);
            if (!recursive_ && before != -1 && field(o, rec::placed::Picture) == -1)
                lostPicture_.insert(&o);
            break;
        }
        case inputStat:
            if (o.Subtype() == rec::field::Floating) {
                clearPictureField(o, rec::field::FloatingPicture);
                clearField(o, rec::field::FloatingPage);
            }
            break;
        case bottoneCGI:
            clearField(o, rec::button::Target);
            clearPictureField(o, rec::button::Picture);
            break;
        case multiMedia:
            clearField(o, rec::media::Played);
            if (o.Subtype() == rec::media::Instance)
                instanceValues(o);
            else if (o.Subtype() != rec::media::Plugin)
                clearPictureField(o, rec::media::Picture);
            break;
        default: break;
        }
        return true;
    }

private:
    bool has(ObjectId v) const { return v >= 0 && std::binary_search(ids_.begin(), ids_.end(), v); }
    bool isSkipped(const TVekoggetto *o) const { return std::binary_search(skipped_.begin(), skipped_.end(), o); }

    // A picture on a page that lost its picture shows nothing: the page's tag goes, and it is cleared with the
    // special links it owns (the first page that shows it clears it, the others only lose their tag).
    void clearPlaced(TVekoggetto &placed)
    {
        const std::size_t first = cleared_.size();
        addClearedWith(placed, cleared_);
        placed.Clear();
        for (std::size_t i = first; i < cleared_.size(); ++i)
            clearedPlaced_.insert(cleared_[i]);
    }

    // A field that names a removed object becomes -1; one that names a jump whose target is removed keeps the
    // jump, whose target becomes -1.
    void clearField(TVekoggetto &o, std::size_t ofs)
    {
        const std::int32_t v = field(o, ofs);
        if (v < 0)
            return;
        if (has(v)) {
            o.Record.setI32(ofs, -1);
            return;
        }
        clearThroughLink(o, v);
    }

    void clearPictureField(TVekoggetto &o, std::size_t ofs)
    {
        const ObjectId v = pictureFieldId(field(o, ofs));
        if (v < 0)
            return;
        if (has(v)) {
            o.Record.setI32(ofs, -1);
            return;
        }
        clearThroughLink(o, v);
    }

    void clearThroughLink(const TVekoggetto &o, ObjectId v)
    {
        if (KindOfId(v) != speclink)
            return;
        TVekoggetto *link = lookup(o, v);
        if (link && link->Kind == speclink && link->Subtype() == rec::speclink::Jump &&
            has(field(*link, rec::speclink::Target)))
            link->Record.setI32(rec::speclink::Target, -1);
    }

    // A marker naming a removed object is overwritten from its first character, which destroys it.
    void notes(TVekoggetto &o)
    {
        plat::MemoryStream *notes = o.Secondary();
        if (!notes || o.Kind == custom)
            return;
        std::string &s = notes->data();
        for (std::string_view marker : kMarkers)
            forEachMarker(s, marker, [&](std::size_t p, ObjectId v) {
                if (has(v))
                    s.replace(p, kIdDigits, kIdDigits, 'f');
            });
    }

    void page(TVekoggetto &o, int depth)
    {
        TVekRecord &r = o.Record;
        clearPictureField(o, rec::page::BackPicture);
        clearField(o, rec::page::NextSlide);
        clearField(o, rec::page::HeaderPage);
        clearField(o, rec::page::FooterPage);
        for (std::size_t i = 0; i < rec::page::KeywordCount; ++i) {
            const std::int32_t n = field(o, rec::page::Keywords + 4 * i);
            if (n >= 0 && has(MakeObjectId(keyword, static_cast<std::uint32_t>(n))))
                r.setI32(rec::page::Keywords + 4 * i, -1);
        }
        const std::int32_t frameSet = field(o, rec::page::FrameSet);
        if (frameSet >= 0 && has(MakeObjectId(mappaFrame, static_cast<std::uint32_t>(frameSet))))
            r.setI32(rec::page::FrameSet, -1);

        if (!textReadable(o) || !o.HasPrimary())
            return;
        std::string holder;
        std::string &t = editableData(o, holder);
        bool changed = false;
        forEachTag(t, [&](std::size_t p, ObjectId v) {
            if (has(v)) {
                overwriteTag(t, p);
                changed = true;
                return;
            }
            if (KindOfId(v) == testoHtml || (!recursive_ && lostPicture_.empty() && clearedPlaced_.empty()))
                return;
            TVekoggetto *named = lookup(o, v);
            if (!named || named == &o || named->Kind == testoHtml || isSkipped(named))
                return;
            if (clearedPlaced_.count(named)) {
                overwriteTag(t, p);
                changed = true;
                return;
            }
            const bool placed = named->Kind == immagineNew;
            if (!recursive_) {
                if (placed && lostPicture_.count(named) && !named->IsFree()) {
                    overwriteTag(t, p);
                    changed = true;
                    clearPlaced(*named);
                }
                return;
            }
            const std::int32_t before = placed ? field(*named, rec::placed::Picture) : -1;
            if (object(*named, depth + 1) && placed && before != -1 && field(*named, rec::placed::Picture) == -1) {
                overwriteTag(t, p);
                changed = true;
                clearPlaced(*named);
            }
        });
        if (changed)
            keepData(o, &t, holder);
    }

    void table(TVekoggetto &o)
    {
        if (has(tablePictureId(field(o, rec::table::BackPicture))))
            o.Record.setI32(rec::table::BackPicture, -1);
        if (!o.HasPrimary())
            return;
        std::string holder;
        std::string &cells = editableData(o, holder);
        bool changed = false;
        for (std::size_t i = 0; i + 4 <= cells.size(); i += 4) {
            auto *at = reinterpret_cast<unsigned char *>(cells.data()) + i;
            if (has(tablePictureId(static_cast<std::int32_t>(plat::getU32(at))))) {
                plat::putU32(at, 0xFFFFFFFFu);
                changed = true;
            }
        }
        if (changed)
            keepData(o, &cells, holder);
    }

    void componentFiles(TVekoggetto &o)
    {
        if (!o.HasPrimary())
            return;
        std::vector<std::string> errors;
        std::string holder;
        std::string *data = nullptr;
        if (auto *m = o.PrimaryMemory()) {
            data = &m->data();
        } else {
            holder = o.PrimaryBytes(&errors);
            data = &holder;
        }
        if (!errors.empty()) {
            ShowErrorBox("Error in custom comp.");
            return;
        }
        const IdArray array = idArrayOf(*data);
        bool changed = false;
        for (std::size_t i = 0; i < array.count; ++i) {
            auto *at = reinterpret_cast<unsigned char *>(data->data()) + 4 + 4 * i;
            const auto v = static_cast<std::int32_t>(plat::getU32(at));
            if (has(v)) {
                plat::putU32(at, 0xFFFFFFFFu);
                changed = true;
            } else {
                clearThroughLink(o, v);
            }
        }
        if (changed)
            keepData(o, data, holder);
    }

    // Values of object-typed properties that name a removed object become -1 (no object).
    void instanceValues(TVekoggetto &o)
    {
        if (!o.HasPrimary())
            return;
        std::string holder;
        std::string &data = editableData(o, holder);
        const auto values = ReadPropertyList(data);
        auto typed = typedValues(o, values, {rec::media::PropPage, rec::media::PropImage, rec::media::PropFile});
        typed.erase(std::remove_if(typed.begin(), typed.end(),
                                   [&](const TypedValue &tv) {
                                       const auto v = decimalId(tv.entry->Text);
                                       return !v || !has(*v);
                                   }),
                    typed.end());
        if (typed.empty())
            return;
        // From the end, so that the positions of earlier lines stay valid.
        std::sort(typed.begin(), typed.end(),
                  [](const TypedValue &a, const TypedValue &b) { return a.entry->TextPos > b.entry->TextPos; });
        for (const auto &tv : typed)
            data.replace(tv.entry->TextPos, tv.entry->TextLen, "-1");
        keepData(o, &data, holder);
    }

    std::vector<ObjectId> ids_;
    std::vector<const TVekoggetto *> skipped_; // sorted
    std::unordered_set<const TVekoggetto *> visited_;
    std::unordered_set<const TVekoggetto *> clearedPlaced_;
    std::unordered_set<const TVekoggetto *> lostPicture_;
    std::vector<TVekoggetto *> cleared_;
    bool recursive_;
};

// Removes references to Ids from the header and every live object except Skipped, then to whatever that
// cleared, until nothing more is cleared. Each object is visited once per pass, the pages last, so that a page
// knows which of the pictures on pages it shows lost their picture.
void removeEverywhere(TVekset &set, std::vector<ObjectId> ids, const std::vector<TVekoggetto *> &skipped)
{
    while (!ids.empty()) {
        RemovalPass pass(std::move(ids), RemovalPass::Reach::Flat);
        if (pass.empty())
            return;
        pass.skip(skipped);
        pass.header(set.Header());
        set.ForEachLive([&pass](TVekoggetto &o) {
            if (o.Kind != testoHtml)
                pass.object(o, 0);
        });
        set.ForEachLive([&pass](TVekoggetto &o) {
            if (o.Kind == testoHtml)
                pass.object(o, 0);
        });
        ids = pass.clearedIds();
    }
}

// ---- linked objects

class LinkCollector {
public:
    explicit LinkCollector(std::vector<TVekoggetto *> &list) : list_(list), seen_(list.begin(), list.end()) {}

    void object(TVekoggetto &o, int depth)
    {
        if (depth > kMaxReferenceDepth || o.IsFree() || !visited_.insert(&o).second)
            return;
        if (const auto *notes = o.Secondary(); notes && o.Kind != custom)
            for (std::string_view marker : kLinkMarkers)
                forEachMarker(notes->data(), marker, [&](std::size_t, ObjectId v) { name(o, v); });
        switch (o.Kind) {
        case testoHtml: {
            std::string holder;
            if (const std::string *t = readableText(o, holder))
                forEachTag(*t, [&](std::size_t, ObjectId v) {
                    name(o, v);
                    if (TVekoggetto *named = lookup(o, v); named && named != &o && named->Kind != testoHtml)
                        object(*named, depth + 1);
                });
            for (std::size_t ofs : {rec::page::NextSlide, rec::page::HeaderPage, rec::page::FooterPage})
                name(o, field(o, ofs));
            break;
        }
        case speclink:
            if (o.Subtype() == rec::speclink::Jump)
                name(o, field(o, rec::speclink::Target));
            break;
        case shortObj:
            if (o.Subtype() == rec::element::Reference)
                name(o, field(o, rec::element::Subject));
            break;
        case custom: {
            std::string holder;
            const std::string &data = dataOf(o, holder);
            const IdArray array = idArrayOf(data);
            for (std::size_t i = 0; i < array.count; ++i)
                name(o, arrayEntry(data, i));
            break;
        }
        case dbloc:
            for (std::size_t i = 0; i < rec::datasource::LinkCount; ++i)
                name(o, field(o, rec::datasource::Links + 4 * i));
            break;
        case immagineNew:
            for (std::size_t z = 0; z < rec::placed::ZoneCount; ++z)
                name(o, field(o, rec::placed::Zones + rec::placed::ZoneSize * z));
            break;
        case inputStat:
            if (o.Subtype() == rec::field::Floating)
                name(o, field(o, rec::field::FloatingPage));
            break;
        case bottoneCGI: name(o, field(o, rec::button::Target)); break;
        case multiMedia:
            if (isInstance(o)) {
                name(o, field(o, rec::media::Played));
                std::string holder;
                const auto values = ReadPropertyList(dataOf(o, holder));
                for (const auto &tv : typedValues(o, values, {rec::media::PropPage, rec::media::PropFile}))
                    if (const auto v = decimalId(tv.entry->Text))
                        name(o, *v);
            } else if (o.Subtype() != rec::media::Plugin) {
                name(o, field(o, rec::media::Played));
            }
            break;
        default: break;
        }
    }

private:
    // A name leads to a live page, link or file; a jump leads to its target, other special links nowhere.
    void name(const TVekoggetto &from, ObjectId v)
    {
        TVekoggetto *named = liveLookup(from, v);
        if (named && named->Kind == speclink)
            named = named->Subtype() == rec::speclink::Jump ? liveLookup(from, field(*named, rec::speclink::Target))
                                                            : nullptr;
        if (!named || (named->Kind != testoHtml && named->Kind != internetLink && named->Kind != genLink))
            return;
        if (seen_.insert(named).second)
            list_.push_back(named);
    }

    std::vector<TVekoggetto *> &list_;
    std::unordered_set<TVekoggetto *> seen_;
    std::unordered_set<const TVekoggetto *> visited_;
};

// ---- names and descriptions

std::string primaryText(const TVekoggetto &o)
{
    std::string holder;
    return std::string(dataOf(o, holder));
}

std::string displayName(TVekoggetto &o, int depth);
std::string description(TVekoggetto &o, int depth);

std::string displayNameOf(const TVekoggetto &from, ObjectId id, int depth)
{
    TVekoggetto *named = lookup(from, id);
    return named && depth < kMaxNameDepth ? displayName(*named, depth + 1) : std::string();
}

// The label of a reference element of subtype 21 to 24.
const char *referenceLabel(std::uint8_t subtype)
{
    static const char *const labels[] = {
        "Image reference:", "Page or link reference:", "Put here the text of page #:", "Master object reference:"};
    return labels[subtype - rec::element::PictureRef];
}

std::string elementDisplayName(TVekoggetto &o, int depth)
{
    const std::int32_t subject = o.Record.i32(rec::element::Subject);
    switch (o.Subtype()) {
    case rec::element::TextElement: {
        if (const auto *m = o.PrimaryMemory())
            return StreamDecodeEntities(*m);
        return StreamDecodeEntities(plat::MemoryStream(o.PrimaryBytes()));
    }
    case 11:
    case 12: return StreamPreview(o.Secondary());
    case rec::element::Reference: return displayNameOf(o, subject, depth);
    case rec::element::Anchor: return "Anchor: a" + std::to_string(subject);
    case rec::element::PictureRef:
    case rec::element::PageOrLinkRef:
    case rec::element::PageTextPlace:
    case rec::element::MasterRef: {
        std::string s = referenceLabel(o.Subtype());
        if (TVekoggetto *named = lookup(o, subject); named && depth < kMaxNameDepth)
            s += " " + displayName(*named, depth + 1);
        return s;
    }
    case rec::element::Width: return "X size";
    case rec::element::Height: return "Y size";
    case rec::element::Parameter:
    case rec::element::File: {
        std::string text = o.HasPrimary() ? primaryText(o) : std::string();
        return text.empty() ? "File #" + std::to_string(subject) : text;
    }
    default: return {};
    }
}

std::string displayName(TVekoggetto &o, int depth)
{
    const TVekRecord &r = o.Record;
    switch (o.Kind) {
    case testoHtml:
    case zipLink:
    case genLink:
    case immagine:
    case programma:
    case mappaFrame:
    case stileParagrafo:
    case fontFace: {
        const NameField f = nameFieldOf(o.Kind);
        return r.str(f.offset, f.length);
    }
    case internetLink: return r.str(rec::link::Address, rec::link::AddressLen);
    case keyword: return r.str(rec::keyword::Text, rec::keyword::TextLen);
    case speclink:
        switch (o.Subtype()) {
        case rec::speclink::Jump:
            if (r.u8(rec::speclink::WindowMode) == 6)
                return "--";
            return displayNameOf(o, r.i32(rec::speclink::Target), depth);
        case rec::speclink::CloseWindow:
            return shortOf("Close window: " + r.str(rec::speclink::WindowName, rec::speclink::WindowNameLen))
                .substr(0, 33);
        case rec::speclink::KeywordsWindow: return "keywords window";
        case rec::speclink::PreviousPage: return "previous page";
        case rec::speclink::NextPage: return "next page";
        case rec::speclink::AutoImport: return "Auto import";
        case rec::speclink::ShoppingCart: return "Add in shopping cart: ";
        default: return {};
        }
    case shortObj: return elementDisplayName(o, depth);
    case custom:
    case dbloc:
    case inputStat:
    case inputDin:
    case bottoneCGI:
    case inizioForm: {
        const NameField f = nameFieldOf(o.Kind);
        return r.str(f.offset, f.length);
    }
    case immagineNew: return r.str(rec::placed::Name, rec::placed::NameLen);
    default: return {};
    }
}

// The part of a description before its "|".
std::string shortDescription(TVekoggetto &o, int depth)
{
    std::string d = description(o, depth);
    const std::size_t bar = d.find('|');
    if (bar != std::string::npos)
        d.resize(bar);
    return d;
}

std::string linkDescription(TVekoggetto &o)
{
    const std::string address = o.Record.str(rec::link::Address, rec::link::AddressLen);
    std::string s;
    std::string file;
    bool isThis = false;
    int page = -1; // not -2: a description never asks for the CD folder
    if (o.Set && o.Set->ParseDocumentLink(address, file, isThis, page)) {
        std::string title = ReadObjectTitleFromFile(file, page);
        if (title.empty())
            title = std::to_string(page);
        const std::string name = plat::utf8ToCp1252(file);
        for (std::string_view piece : {std::string_view(name), std::string_view(" Pag.:"), std::string_view(title),
                                       std::string_view("|Link to hypertext: "), std::string_view(name),
                                       std::string_view(" Pag.:"), std::string_view(title)})
            addShort(s, piece);
        return s;
    }
    if (plat::startsWithText(address, "mailto:")) {
        const std::string rest = address.substr(7);
        for (std::string_view piece :
             {std::string_view(rest), std::string_view("|Link to e-mail: "), std::string_view(rest)})
            addShort(s, piece);
        return s;
    }
    if (plat::startsWithText(address, "prog:") || plat::startsWithText(address, "run:"))
        return address;
    for (std::string_view piece :
         {std::string_view(address), std::string_view("|Link to: "), std::string_view(address)})
        addShort(s, piece);
    return s;
}

std::string jumpDescription(TVekoggetto &o, int depth)
{
    const TVekRecord &r = o.Record;
    const std::int32_t targetId = r.i32(rec::speclink::Target);
    const std::uint8_t mode = r.u8(rec::speclink::WindowMode);
    TVekoggetto *target = depth < kMaxNameDepth ? lookup(o, targetId) : nullptr;
    const std::string targetText = target ? shortDescription(*target, depth + 1) : std::string();
    const std::string window = r.str(rec::speclink::WindowName, rec::speclink::WindowNameLen);
    std::string s;
    if (mode == 6) {
        s = "Here we jump in current page, to anchor: ";
    } else {
        static const char *const modes[] = {
            "replace current window with", "replace frame \"", "create in independent window",
            "create new browser",          "create in popup",  "jump to"};
        addShort(s, targetText);
        addShort(s, "|Here we ");
        if (mode < 6)
            addShort(s, modes[mode]);
        if (mode == 1) {
            addShort(s, window);
            addShort(s, "\" with");
        } else if (mode >= 2 && mode <= 4) {
            addShort(s, " \"");
            addShort(s, window);
            addShort(s, "\" ");
        }
        addShort(s, " ");
        addShort(s, r.u8(rec::speclink::TargetIsFrameSet) == 1 ? "the frame set" : "the page");
        addShort(s, ": ");
        addShort(s, targetText);
    }
    if (const std::int32_t anchor = r.i32(rec::speclink::Anchor); anchor >= 0)
        addShort(s, " #a" + std::to_string(anchor));
    if (targetId >= 0)
        addShort(s, " @" + std::to_string(NumberOfId(targetId)));
    return s;
}

std::string specialLinkDescription(TVekoggetto &o, int depth)
{
    std::string s;
    const auto twice = [&s](const std::string &text) {
        addShort(s, text);
        addShort(s, "|");
        addShort(s, text);
    };
    switch (o.Subtype()) {
    case rec::speclink::Jump: s = jumpDescription(o, depth); break;
    case rec::speclink::CloseWindow:
        twice(shortOf("Close window: " + o.Record.str(rec::speclink::WindowName, rec::speclink::WindowNameLen)));
        break;
    case rec::speclink::KeywordsWindow: s = "Keywords|Link to: keywords window"; break;
    case rec::speclink::PreviousPage: s = "previous page|Link to: previous page"; break;
    case rec::speclink::NextPage: s = "next page|Link to: next page"; break;
    case rec::speclink::AutoImport:
        if (o.HasPrimary()) {
            const std::string text = shortOf(primaryText(o));
            addShort(s, text);
            addShort(s, "|Auto import:");
            addShort(s, text);
        } else {
            s = "Auto import";
        }
        break;
    case rec::speclink::ShoppingCart:
        twice(shortOf("Add in shopping cart: " + (o.HasPrimary() ? primaryText(o) : std::string())));
        break;
    default: break;
    }
    addShort(s, notesPreview(o));
    return s;
}

std::string elementDescription(TVekoggetto &o, int depth)
{
    const std::int32_t subject = o.Record.i32(rec::element::Subject);
    switch (o.Subtype()) {
    case rec::element::Reference: {
        TVekoggetto *named = depth < kMaxNameDepth ? lookup(o, subject) : nullptr;
        return named ? description(*named, depth + 1) : std::string();
    }
    case rec::element::Link: return "Link" + std::to_string(subject);
    case rec::element::PictureRef:
    case rec::element::PageOrLinkRef:
    case rec::element::PageTextPlace:
    case rec::element::MasterRef: {
        std::string s = referenceLabel(o.Subtype());
        if (o.Control()) {
            TVekset *wrapper = o.Set ? o.Set->WrapperSet : nullptr;
            TVekoggetto *named = wrapper && subject >= 0 ? wrapper->ObjectById(subject) : nullptr;
            addShort(s, " ");
            if (named && depth < kMaxNameDepth)
                addShort(s, displayName(*named, depth + 1));
        }
        return s;
    }
    case rec::element::Parameter: return shortOf("Parameter: " + (o.HasPrimary() ? primaryText(o) : std::string()));
    case rec::element::File: return shortOf("File: " + (o.HasPrimary() ? primaryText(o) : std::string()));
    default: return shortOf(elementDisplayName(o, depth));
    }
}

std::string fieldDescription(TVekoggetto &o)
{
    const TVekRecord &r = o.Record;
    const std::string name = r.str(rec::field::Name, rec::field::NameLen);
    const std::string value = r.str(rec::field::Value, rec::field::ValueLen);
    const auto withValue = [&](const char *label) {
        std::string s = label;
        addShort(s, name);
        addShort(s, "\r\n(");
        addShort(s, value);
        addShort(s, ")");
        return s;
    };
    std::string s;
    switch (o.Subtype()) {
    case rec::field::Edit:
    case rec::field::Password:
    case rec::field::FileBox: {
        static const char *const labels[] = {"Edit box: ", "Password box: ", "File box: "};
        const char *label = labels[o.Subtype() - rec::field::Edit];
        s = r.u8(rec::field::ValueSet) == 1 ? withValue(label) : shortOf(label + name);
        break;
    }
    case rec::field::Memo: s = shortOf("Text box: " + name); break;
    case rec::field::Hidden: s = withValue("Invisible: "); break;
    case rec::field::Radio: s = withValue("Radio button: "); break;
    case rec::field::Check: s = shortOf("Check box: " + name); break;
    case rec::field::List: s = shortOf("List: " + name); break;
    case rec::field::Combo: s = shortOf("Combo list: " + name); break;
    default: break;
    }
    addShort(s, notesPreview(o));
    return s;
}

std::string description(TVekoggetto &o, int depth)
{
    if (o.IsFree())
        return "Undefined.";
    const TVekRecord &r = o.Record;
    std::string s;
    switch (o.Kind) {
    case testoHtml: {
        const std::string title = r.str(rec::page::Title, rec::page::TitleLen);
        for (std::string_view piece :
             {std::string_view(title), std::string_view("|Link to: "), std::string_view(title)})
            addShort(s, piece);
        addShort(s, " (" + std::to_string(o.Number) + ")");
        return s;
    }
    case internetLink: return linkDescription(o);
    case genLink: {
        const std::string name = r.str(rec::file::Name, rec::file::NameLen);
        for (std::string_view piece :
             {std::string_view(name), std::string_view("|Link to file: "), std::string_view(name)})
            addShort(s, piece);
        return s;
    }
    case immagine: return shortOf(displayName(o, depth));
    case speclink: return specialLinkDescription(o, depth);
    case shortObj: return elementDescription(o, depth);
    case custom: {
        const std::string name = r.str(rec::component::Name, rec::component::NameLen);
        for (std::string_view piece : {std::string_view(name), std::string_view("|Custom  "), std::string_view(name)})
            addShort(s, piece);
        return s;
    }
    case inputStat: return fieldDescription(o);
    case inputDin: {
        switch (o.Subtype()) {
        case rec::dynfield::Edit:
            s = shortOf("Dyn edit box: " + r.str(rec::dynfield::Name, rec::dynfield::NameLen));
            break;
        case rec::dynfield::LiveList: s = "Live list, server side"; break;
        case rec::dynfield::Html: s = "HTML, server side"; break;
        default: break;
        }
        addShort(s, notesPreview(o));
        return s;
    }
    case bottoneCGI: {
        TVekoggetto *target = depth < kMaxNameDepth ? lookup(o, r.i32(rec::button::Target)) : nullptr;
        s = target ? description(*target, depth + 1) : std::string("Button");
        if (o.Subtype() == rec::button::Submit)
            addShort(s, " for submit");
        else if (o.Subtype() == rec::button::Reset)
            addShort(s, " for reset");
        if (const std::string label = r.str(rec::button::Label, rec::button::LabelLen); !label.empty()) {
            addShort(s, ": ");
            addShort(s, label);
        }
        addShort(s, notesPreview(o));
        return s;
    }
    case inizioForm:
        s = shortOf("Form start: " + r.str(rec::formstart::Name, rec::formstart::NameLen));
        addShort(s, notesPreview(o));
        return s;
    case multiMedia: {
        const std::int32_t played = r.i32(rec::media::Played);
        const auto playedFile = [&](const char *label) {
            std::string text = label;
            addShort(text, "\r\n(");
            if (TVekoggetto *file = lookup(o, played))
                addShort(text, file->FileName());
            addShort(text, ")");
            return text;
        };
        switch (o.Subtype()) {
        case rec::media::Sound:
        case rec::media::Sound2: return playedFile("Sound: ");
        case rec::media::Video:
        case rec::media::Video2: return playedFile("Video: ");
        case rec::media::Plugin:
            s = "Java / ActiveX / Embed: \r\n";
            addShort(s, StreamPreview(o.Secondary()));
            return s;
        case rec::media::Instance:
            s = "Custom \r\n(";
            addShort(s, displayNameOf(o, played, depth));
            addShort(s, ")");
            return s;
        default: return {};
        }
    }
    default: return {};
    }
}

} // namespace

// ---- property-list streams

std::vector<TVekPropEntry> ReadPropertyList(std::string_view data)
{
    std::vector<TVekPropEntry> entries;
    if (data.size() < 4)
        return entries;
    const auto count = static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(data.data())));
    if (count < 2)
        return entries;
    struct Line {
        std::size_t pos, len;
    };
    std::vector<Line> lines;
    std::size_t start = 4;
    const auto wanted = static_cast<std::size_t>(count);
    for (std::size_t i = 4; i < data.size() && lines.size() < wanted; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines.push_back({start, i - start});
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size() && lines.size() < wanted)
        lines.push_back({start, data.size() - start});
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        entries.push_back({std::string(data.substr(lines[i].pos, lines[i].len)),
                           std::string(data.substr(lines[i + 1].pos, lines[i + 1].len)), lines[i + 1].pos,
                           lines[i + 1].len});
    return entries;
}

// ---- TVekoggetto

std::string TVekoggetto::FileName() const
{
    switch (Kind) {
    case zipLink:
    case genLink: return Record.str(rec::file::Name, rec::file::NameLen);
    case immagine:
    case mappaClic: return Record.str(rec::picture::FileName, rec::picture::FileNameLen);
    case programma: return Record.str(rec::program::FileName, rec::program::FileNameLen);
    default: return {};
    }
}

void TVekoggetto::SetFileName(const std::string &name)
{
    const std::string unique = Set ? Set->UniqueEmbeddedFileName(name) : name;
    switch (Kind) {
    case zipLink:
    case genLink: Record.setStr(rec::file::Name, rec::file::NameLen, unique); break;
    case immagine:
    case mappaClic: Record.setStr(rec::picture::FileName, rec::picture::FileNameLen, unique); break;
    case programma: Record.setStr(rec::program::FileName, rec::program::FileNameLen, unique); break;
    default: break;
    }
}

void TVekoggetto::SetName(const std::string &name)
{
    const NameField f = nameFieldOf(Kind);
    if (f.length)
        Record.setStr(f.offset, f.length, name);
}

int TVekoggetto::TableAlign() const
{
    if (Kind != tabellaHtml)
        return 2;
    const std::uint8_t a = Record.u8(rec::table::Align);
    return (a == 0 || a == 1 || a == 3) ? a : 2;
}

int TVekoggetto::VerticalAlign() const
{
    return Kind == immagineNew ? Record.u8(rec::placed::VerticalAlign) : 4;
}

bool TVekoggetto::EqualsStyle(const TVekoggetto &other) const
{
    return Kind == stileParagrafo && !IsFree() &&
           Record.view(rec::style::CompareFrom, rec::style::CompareLength) ==
               other.Record.view(rec::style::CompareFrom, rec::style::CompareLength);
}

bool TVekoggetto::EqualsObject(TVekoggetto &other)
{
    if (IsFree() || other.Kind != Kind || other.IsFree())
        return false;
    switch (Kind) {
    case internetLink:
    case keyword: return DisplayName() == other.DisplayName();
    case immagine: {
        if (&other == this)
            return true;
        if (DataSize() != other.DataSize())
            return false;
        return PrimaryBytes() == other.PrimaryBytes();
    }
    case stileParagrafo: {
        const bool defaultStyle = Registered && (Number == 0 || Number == 1);
        if (!defaultStyle && Record.str(rec::style::FontName, rec::style::FontNameLen) !=
                                 other.Record.str(rec::style::FontName, rec::style::FontNameLen))
            return false;
        return Record.view(rec::style::CompareFrom, rec::style::CompareLength) ==
               other.Record.view(rec::style::CompareFrom, rec::style::CompareLength);
    }
    default: return false;
    }
}

int TVekoggetto::ReferenceKindTo(ObjectId id)
{
    return referenceKind(*this, id, 0);
}

void TVekoggetto::RemoveReferencesTo(ObjectId id)
{
    RemovalPass pass({id}, RemovalPass::Reach::Recursive);
    if (pass.empty())
        return;
    if (Set)
        pass.header(Set->Header());
    pass.object(*this, 0);
}

void TVekoggetto::CollectLinkedObjects(std::vector<TVekoggetto *> &list)
{
    LinkCollector(list).object(*this, 0);
}

std::string TVekoggetto::DisplayName()
{
    return displayName(*this, 0);
}

std::string TVekoggetto::Description()
{
    return description(*this, 0);
}

ObjectSize TVekoggetto::PrintSize(int width, int height) const
{
    const auto *twin = dynamic_cast<const TPrintableTwin *>(printable_.data());
    if (!twin)
        return {};
    switch (twin->TwinClass()) {
    case PrintableClass::TMyyTableP: return {twin->TwinWidth(), twin->TwinHeight()};
    case PrintableClass::TMyyRectangleP:
        if (Subtype() != rec::element::Link)
            return {0, 10};
        break;
    default: break;
    }
    return {static_cast<int>(static_cast<std::int64_t>(width) * twin->TwinWidth() / 100),
            static_cast<int>(static_cast<std::int64_t>(height) * twin->TwinHeight() / 100)};
}

ObjectSize TVekoggetto::ControlSize(bool mode) const
{
    const auto *control = dynamic_cast<const TObjectControl *>(control_.data());
    if (!control)
        return {};
    if (control->NeedsModeRefresh(mode))
        return {0, 10};
    const int extra = (Kind >= inputStat && Kind <= bottoneCGI) ? 2 : 0;
    return {control->ControlWidth(), control->ControlHeight() + extra};
}

// ---- TVekset

void TVekset::RemoveReferencesEverywhere(ObjectId id)
{
    RemoveReferencesEverywhere(std::vector<ObjectId>{id});
}

void TVekset::RemoveReferencesEverywhere(const std::vector<ObjectId> &ids)
{
    removeEverywhere(*this, ids, {});
}

void TVekset::DeleteObjects(const std::vector<ObjectId> &ids)
{
    std::vector<TVekoggetto *> requested;
    std::vector<TVekoggetto *> going;
    for (ObjectId id : ids) {
        TVekoggetto *o = ObjectById(id);
        if (!o || o->IsFree() || std::find(requested.begin(), requested.end(), o) != requested.end())
            continue;
        requested.push_back(o);
        addClearedWith(*o, going);
    }
    if (requested.empty())
        return;
    std::vector<ObjectId> goingIds;
    goingIds.reserve(going.size());
    for (const TVekoggetto *o : going)
        goingIds.push_back(o->Id());
    // What is about to be cleared is left as it is: clearing it relies on its own references.
    removeEverywhere(*this, std::move(goingIds), going);

    for (TVekoggetto *o : requested) {
        if (o->IsFree())
            continue;
        if (o->Kind == genLink && OwnsTempFile(o->ExternalFile)) {
            std::error_code ec;
            std::filesystem::remove(o->ExternalFile, ec); // a file that cannot go stays; the object goes
        }
        try {
            o->Clear();
        } catch (const std::exception &) {
            // An object that cannot be cleared is skipped; the others are deleted.
        }
    }
    // What belonged to them and is still live (a page whose text is read from the file does not release its
    // elements by itself) goes too: nothing refers to it any more.
    for (TVekoggetto *o : going) {
        try {
            if (!o->IsFree())
                o->Clear();
        } catch (const std::exception &) {
            // As above.
        }
    }
}

bool TVekset::HeaderRefersTo(ObjectId id) const
{
    if (id < 0)
        return false;
    const VekHeader &h = header_;
    return h.i32(VekHeader::OfsDefaultHeader) == id || h.i32(VekHeader::OfsDefaultFooter) == id ||
           h.i32(VekHeader::OfsContentsPage) == id || h.i32(VekHeader::OfsCoverPage) == id ||
           pictureFieldId(h.i32(VekHeader::OfsBackPicture)) == id;
}
