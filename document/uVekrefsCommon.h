// What the reference code of the two programs shares: the tag and marker scanners over page texts and notes, and
// the look-ups of custom components and their instances.
#pragma once

#include "VekKindTable.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"
#include "uVekset.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vekrefs {

// Texts built from short strings never grow beyond this, whatever is appended.
inline constexpr std::size_t kShortMax = 255;
// Names and descriptions of objects that name each other (special links, reference elements) stop here.
inline constexpr int kMaxNameDepth = 4;
// A page asks the objects its text names; those never ask further, so any depth beyond this is a cycle.
inline constexpr int kMaxReferenceDepth = 2;

inline constexpr std::size_t kIdDigits = 8;
inline constexpr std::size_t kMarkerLength = 6;
inline constexpr std::array<std::string_view, 4> kMarkers = {"!RefI:", "!RefL:", "!RefP:", "!RefF:"};
// The markers that lead somewhere (a picture marker shows a picture, it is no link).
inline constexpr std::array<std::string_view, 3> kLinkMarkers = {"!RefL:", "!RefP:", "!RefF:"};
inline constexpr const char *kNotesRule = "\r\n----------\r\n";

inline void addShort(std::string &s, std::string_view piece)
{
    if (s.size() < kShortMax)
        s.append(piece.substr(0, kShortMax - s.size()));
}

inline std::string shortOf(std::string_view s)
{
    return std::string(s.substr(0, kShortMax));
}

inline bool isPictureId(ObjectId id)
{
    return id >= 0 && KindOfId(id) == immagine;
}

// A field that holds a picture number, or an identifier when it is above 0xFFFFFF, as an identifier.
inline ObjectId pictureFieldId(std::int32_t v)
{
    if (v < 0)
        return NoObject;
    return v > 0xFFFFFF ? v : MakeObjectId(immagine, static_cast<std::uint32_t>(v));
}

// The picture a table cell value or table background names (the picture number under kind 3), or none.
inline ObjectId tablePictureId(std::int32_t v)
{
    if (v < 0 || KindOfId(v) != rec::table::PictureTagKind)
        return NoObject;
    return MakeObjectId(immagine, static_cast<std::uint32_t>(NumberOfId(v)));
}

// A page text that is still encoded holds no readable tags.
inline bool textReadable(const TVekoggetto &page)
{
    const std::uint8_t protection = page.Record.u8(rec::page::Protection);
    return protection == 0 || protection > 128;
}

// The 8 hexadecimal digits at `at` (a character that is no digit counts as 0); nothing when the text ends first.
inline std::optional<ObjectId> digitsAt(const std::string &t, std::size_t at)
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

inline void overwriteTag(std::string &t, std::size_t tagStart)
{
    t.replace(tagStart + 2, kIdDigits, kIdDigits, 'f');
}

// The object's primary bytes: the memory stream's own bytes, or those read (from the document file or an
// embedded file) into Holder.
inline const std::string &dataOf(const TVekoggetto &o, std::string &holder)
{
    if (const auto *m = o.PrimaryMemory())
        return m->data();
    holder = o.PrimaryBytes();
    return holder;
}

// The readable text of a page (nil when there is none or it is still encoded).
inline const std::string *readableText(const TVekoggetto &page, std::string &holder)
{
    if (page.Kind != testoHtml || !textReadable(page) || !page.HasPrimary())
        return nullptr;
    return &dataOf(page, holder);
}

// The object's primary bytes for changing in place: the memory stream's own, or a copy in Holder (see keepData).
inline std::string &editableData(TVekoggetto &o, std::string &holder)
{
    if (auto *m = o.PrimaryMemory())
        return m->data();
    holder = o.PrimaryBytes();
    return holder;
}

// Bytes changed in Holder become the object's primary data in memory; changes made in a memory stream are
// already in place.
inline void keepData(TVekoggetto &o, const std::string *changed, std::string &holder)
{
    if (changed == &holder)
        o.SetPrimary(std::make_unique<plat::MemoryStream>(std::move(holder)));
}

// An int32 field of the record. The offsets are those of VekRecords.h, all inside the record; the scans read
// thousands of fields per pass, so this reads in place.
inline std::int32_t field(const TVekoggetto &o, std::size_t ofs)
{
    static_assert(rec::placed::Zones + rec::placed::ZoneSize * rec::placed::ZoneCount <= TVekRecord::Size);
    return o.Record.i32(ofs);
}

// What Id names as the object sees it: a page-local identifier through the working page that holds the object,
// any other through the document.
inline TVekoggetto *lookup(const TVekoggetto &o, ObjectId id)
{
    if (id < 0)
        return nullptr;
    if (KindOfId(id) == LocalIdKind)
        return o.Page ? o.Page->ObjectById(id) : nullptr;
    return o.Set ? o.Set->Objects().ObjectById(id) : nullptr;
}

inline TVekoggetto *liveLookup(const TVekoggetto &o, ObjectId id)
{
    TVekoggetto *found = lookup(o, id);
    return found && !found->IsFree() ? found : nullptr;
}

// What a field holding V names: V itself, except that a special link of subtype 1 stands for its target and
// any other special link for nothing.
inline ObjectId resolveName(const TVekoggetto &o, ObjectId v)
{
    if (v < 0 || KindOfId(v) != speclink)
        return v;
    const TVekoggetto *link = lookup(o, v);
    if (!link || link->Kind != speclink || link->Subtype() != rec::speclink::Jump)
        return NoObject;
    return field(*link, rec::speclink::Target);
}

// The field names Id, itself or through the special link it names.
inline bool fieldNames(const TVekoggetto &o, std::int32_t v, ObjectId id)
{
    return v >= 0 && (v == id || resolveName(o, v) == id);
}

inline bool pictureFieldNames(const TVekoggetto &o, std::int32_t v, ObjectId id)
{
    return fieldNames(o, pictureFieldId(v), id);
}

// ---- custom components and their instances

// The identifier array at the start of a component's primary data: its count and where the definitions start.
struct IdArray {
    std::size_t count = 0;
    std::size_t end = 0; // first byte after the array as its byte count gives it
};

inline IdArray idArrayOf(const std::string &data)
{
    if (data.size() < 4)
        return {};
    const std::int32_t n =
        static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(data.data())));
    const std::size_t bytes = n <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), data.size() - 4);
    return {bytes / 4, 4 + static_cast<std::size_t>(std::max<std::int32_t>(n, 0))};
}

inline std::int32_t arrayEntry(const std::string &data, std::size_t i)
{
    return static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(data.data()) + 4 + 4 * i));
}

// An identifier written as decimal text (blanks around it allowed); nothing for any other text.
inline std::optional<ObjectId> decimalId(std::string_view text)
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

inline std::vector<TypedValue> typedValues(const TVekoggetto &instance, const std::vector<TVekPropEntry> &values,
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

inline bool isInstance(const TVekoggetto &o)
{
    return o.Kind == multiMedia && o.Subtype() == rec::media::Instance;
}

// ---- notes

inline bool notesHold(const TVekoggetto &o, ObjectId id)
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

inline std::string notesPreview(const TVekoggetto &o)
{
    plat::MemoryStream *notes = o.Secondary();
    if (!notes || notes->size() <= 5)
        return {};
    return kNotesRule + StreamPreview(notes);
}

} // namespace vekrefs
