// What an object refers to, all at once: the same checks as the reference test of uVekrefsWrite.cpp, in the same
// order, but each names what it finds instead of comparing with one identifier. The first code found for an
// identifier is the one the single test would give, so a scan over many objects reads each referrer once.
#include "uVekrefsIndex.h"

#include "uVekrefsCommon.h"

using namespace vekrefs;

namespace {

// Collects into one map the identifiers an object names, each with a numeric code for the way it
// is named. The entry method reads the notes first, then the fields and data that belong to the
// object's kind, and a page goes on into the elements its text names. Additions end in one helper
// that keeps the first code given to an identifier, so the order of the calls decides the result
// and must stay in step with the single test.
class ReferenceCollector {
public:
    explicit ReferenceCollector(std::unordered_map<ObjectId, int> &codes) : codes_(codes) {}

    void object(TVekoggetto &o, int depth)
    {
        // Only a page descends, and it enters no other page, so depth goes from 0 to 1 at most.
        if (depth > kMaxReferenceDepth || o.IsFree())
            return;
        notes(o);
        switch (o.Kind) {
        case testoHtml: page(o, depth); break;
        case tabellaHtml: {
            std::string holder;
            const std::string &cells = dataOf(o, holder);
            // Whole 4-byte entries only: 10 bytes give entries at 0 and 4, and the last two bytes
            // are ignored. Empty data gives none.
            for (std::size_t i = 0; i + 4 <= cells.size(); i += 4)
                addIf(tablePictureId(static_cast<std::int32_t>(
                          plat::getU32(reinterpret_cast<const unsigned char *>(cells.data()) + i))),
                      3, isPictureId);
            addIf(tablePictureId(field(o, rec::table::BackPicture)), 3, isPictureId);
            break;
        }
        case speclink:
            if (o.Subtype() == rec::speclink::Jump)
                named(o, field(o, rec::speclink::Target), 10);
            break;
        case shortObj:
            if (o.Subtype() == rec::element::Reference)
                named(o, field(o, rec::element::Subject), 12);
            break;
        case custom: {
            std::string holder;
            const std::string &data = dataOf(o, holder);
            const IdArray array = idArrayOf(data);
            for (std::size_t i = 0; i < array.count; ++i)
                named(o, arrayEntry(data, i), 13, [](ObjectId v) { return KindOfId(v) == genLink; });
            break;
        }
        case dbloc:
            namedPicture(o, field(o, rec::datasource::Picture), 16);
            for (std::size_t i = 0; i < rec::datasource::LinkCount; ++i)
                named(o, field(o, rec::datasource::Links + 4 * i), 16);
            break;
        case immagineNew:
            // Pictures go before zones: an identifier found in both keeps 1, not 11.
            for (std::size_t ofs : {rec::placed::Picture, rec::placed::SecondPicture, rec::placed::MouseOverPicture})
                namedPicture(o, field(o, ofs), 1);
            for (std::size_t z = 0; z < rec::placed::ZoneCount; ++z)
                named(o, field(o, rec::placed::Zones + rec::placed::ZoneSize * z), 11);
            break;
        case inputStat:
            if (o.Subtype() == rec::field::Floating) {
                namedPicture(o, field(o, rec::field::FloatingPicture), 8);
                named(o, field(o, rec::field::FloatingPage), 8);
            }
            break;
        case bottoneCGI:
            namedPicture(o, field(o, rec::button::Picture), 9);
            named(o, field(o, rec::button::Target), 9);
            break;
        case multiMedia: media(o); break;
        default: break;
        }
    }

private:
    static bool any(ObjectId) { return true; }

    template <typename C> void addIf(ObjectId v, int code, C &&condition)
    {
        // Negative values mean no object. try_emplace leaves an existing entry alone: a page named
        // in a note and again as next slide stays at 6 and never becomes 5.
        if (v >= 0 && condition(v))
            codes_.try_emplace(v, code);
    }
    void add(ObjectId v, int code) { addIf(v, code, any); }

    // A field that names V itself or, through a special link, its target.
    template <typename C = bool (*)(ObjectId)>
    void named(const TVekoggetto &o, std::int32_t v, int code, C &&condition = any)
    {
        if (v < 0)
            return;
        addIf(v, code, condition);
        addIf(resolveName(o, v), code, condition);
    }
    void namedPicture(const TVekoggetto &o, std::int32_t v, int code)
    {
        named(o, pictureFieldId(v), code, isPictureId);
    }

    void notes(const TVekoggetto &o)
    {
        const auto *stream = o.Secondary();
        // For a custom object the secondary stream is not searched for markers, as in the removal
        // pass.
        if (!stream || o.Kind == custom)
            return;
        for (std::string_view marker : kMarkers)
            forEachMarker(stream->data(), marker, [&](std::size_t, ObjectId v) { add(v, 6); });
    }

    static ObjectId numbered(unsigned kind, std::int32_t v)
    {
        // These fields hold a bare number, not a full identifier, so the kind is added here.
        // Numbers outside 0 to 0xFFFFFF, such as -1, give NoObject.
        return v >= 0 && v <= 0xFFFFFF ? MakeObjectId(kind, static_cast<std::uint32_t>(v)) : NoObject;
    }

    void page(TVekoggetto &p, int depth)
    {
        // As the single test does: a protected text is decoded and an old one upgraded before it is read.
        if (!p.IsFree() && p.PrimaryMemory()) {
            if (!textReadable(p))
                p.DecodifIfNeeded();
            // The upgrade can register new objects, so a caller must not be walking the object
            // lists when it gets here.
            p.UpgradePageText();
        }
        for (std::size_t i = 0; i < rec::page::KeywordCount; ++i)
            add(numbered(keyword, field(p, rec::page::Keywords + 4 * i)), 1);
        addIf(pictureFieldId(field(p, rec::page::BackPicture)), 2, isPictureId);
        // The single test compares the next three fields only for identifiers that are neither
        // keywords nor pictures.
        const auto other = [](ObjectId v) { return KindOfId(v) != keyword && KindOfId(v) != immagine; };
        named(p, field(p, rec::page::NextSlide), 5, other);
        named(p, field(p, rec::page::HeaderPage), 4, other);
        named(p, field(p, rec::page::FooterPage), 4, other);
        std::string holder;
        if (const std::string *t = readableText(p, holder)) {
            // All direct tags are recorded before any element is entered. If an early element's
            // zone names a page that a later tag names directly, the page gets 1, not 11.
            forEachTag(*t, [&](std::size_t at, ObjectId v) {
                if (at + 10 < t->size() && (*t)[at + 10] == '>')
                    add(v, 1);
            });
            forEachTag(*t, [&](std::size_t, ObjectId v) {
                if (KindOfId(v) == testoHtml)
                    return;
                // An element tagged twice is read twice, which changes nothing because its first
                // codes stand.
                if (TVekoggetto *o = lookup(p, v); o && o != &p && o->Kind != testoHtml)
                    object(*o, depth + 1);
            });
        }
        // Comes last because the single test looks at the frame set only after the elements; a
        // code found there wins.
        add(numbered(mappaFrame, field(p, rec::page::FrameSet)), 1);
    }

    void media(TVekoggetto &o)
    {
        if (o.Subtype() == rec::media::Instance) {
            named(o, field(o, rec::media::Played), 15);
            std::string holder;
            const auto values = ReadPropertyList(dataOf(o, holder));
            // Property values are taken as they are, without following a special link; text that
            // is no decimal identifier is skipped.
            for (const auto &tv : typedValues(o, values, {rec::media::PropImage}))
                if (const auto v = decimalId(tv.entry->Text))
                    addIf(*v, 15, isPictureId);
            for (const auto &tv : typedValues(o, values, {rec::media::PropPage, rec::media::PropFile}))
                if (const auto v = decimalId(tv.entry->Text))
                    addIf(*v, 15, [](ObjectId id) { return !isPictureId(id); });
            return;
        }
        namedPicture(o, field(o, rec::media::Picture), 7);
        named(o, field(o, rec::media::Played), 14);
    }

    std::unordered_map<ObjectId, int> &codes_;
};

} // namespace

std::unordered_map<ObjectId, int> ReferenceKindsOf(TVekoggetto &object)
{
    std::unordered_map<ObjectId, int> codes;
    ReferenceCollector(codes).object(object, 0);
    return codes;
}
