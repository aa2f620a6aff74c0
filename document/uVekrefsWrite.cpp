// The references between objects, the writer's: what refers to an object, removing every reference to deleted
// objects in one pass over the document, and the objects an object leads to.
#include "uVekrefsCommon.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <QObject>

#include <filesystem>
#include <unordered_set>

using namespace vekrefs;

namespace {

// ---- page texts as the reference code reads them

// A protected page is decoded with the password stored for its slot first (one that cannot be decoded keeps its
// bytes and counts as naming nothing; a password that fails is forgotten, so it is reported once), and text of
// format version 1 is brought to the current form, whose tags name the objects the upgrade made.
void prepareText(TVekoggetto &page)
{
    if (page.Kind != testoHtml || page.IsFree() || !page.PrimaryMemory())
        return;
    if (!textReadable(page))
        page.DecodifIfNeeded();
    page.UpgradePageText();
}

// Every live page, before a pass over the whole document: the upgrade registers objects, which must not happen
// while the pass walks the lists.
void prepareAllPages(TVekset &set)
{
    std::vector<TVekoggetto *> pages;
    for (int n = 0; n < set.Objects().SlotCount(testoHtml); ++n)
        if (TVekoggetto *p = set.Objects().GetObject(testoHtml, n); p && !p->IsFree())
            pages.push_back(p);
    for (TVekoggetto *p : pages)
        prepareText(*p);
}

// ---- reference test

int referenceKind(TVekoggetto &o, ObjectId id, int depth);

int pageReferenceKind(TVekoggetto &page, ObjectId id, int depth)
{
    prepareText(page);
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
        // The array lists the files the component uses.
        if (KindOfId(id) != genLink)
            return 0;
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
        if (picture && pictureFieldNames(o, field(o, rec::media::Picture), id))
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
    ForEachOwnedLink(o.Kind, o.Subtype(), [&](std::size_t ofs) { addOwnedSpecialLink(o, ofs, out); });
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
            if (!FactsOfKind(KindOfId(v)).pageElement)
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
            // Every kind of element but an instance shows a picture (the reference test finds it there).
            if (o.Subtype() == rec::media::Instance)
                instanceValues(o);
            else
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
        // A pass over the whole document finds its pages prepared.
        if (recursive_)
            prepareText(o);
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
        set.Objects().ForEachLive([&pass](TVekoggetto &o) {
            if (o.Kind != testoHtml)
                pass.object(o, 0);
        });
        set.Objects().ForEachLive([&pass](TVekoggetto &o) {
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
            prepareText(o);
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

} // namespace

std::string TVekoggettoEditor::StoredName() const
{
    const StringField f = FactsOfKind(o_.Kind).name;
    return f.present() ? o_.Record.str(f.offset, f.length) : std::string();
}

void TVekoggettoEditor::SetFileName(const std::string &name)
{
    const std::string unique = o_.Set ? o_.Set->UniqueEmbeddedFileName(name) : name;
    if (const StringField f = FactsOfKind(o_.Kind).fileName; f.present())
        o_.Record.setStr(f.offset, f.length, unique);
}

bool EqualsStyle(const TVekoggetto &style, const TVekoggetto &other)
{
    return style.Kind == stileParagrafo && !style.IsFree() &&
           style.Record.view(rec::style::CompareFrom, rec::style::CompareLength) ==
               other.Record.view(rec::style::CompareFrom, rec::style::CompareLength);
}

int TVekoggettoEditor::ReferenceKindTo(ObjectId id)
{
    return referenceKind(o_, id, 0);
}

void TVekoggettoEditor::RemoveReferencesTo(ObjectId id)
{
    RemovalPass pass({id}, RemovalPass::Reach::Recursive);
    if (pass.empty())
        return;
    if (o_.Set)
        pass.header(o_.Set->Header());
    pass.object(o_, 0);
}

void TVekoggettoEditor::CollectLinkedObjects(std::vector<TVekoggetto *> &list)
{
    LinkCollector(list).object(o_, 0);
}

// ---- TVekset

void TVeksetEditor::RemoveReferencesEverywhere(ObjectId id)
{
    RemoveReferencesEverywhere(std::vector<ObjectId>{id});
}

void TVeksetEditor::RemoveReferencesEverywhere(const std::vector<ObjectId> &ids)
{
    prepareAllPages(s_);
    removeEverywhere(s_, ids, {});
}

void TVeksetEditor::DeleteObjects(const std::vector<ObjectId> &ids)
{
    // Before the pages being deleted are asked for the elements they take along.
    prepareAllPages(s_);
    std::vector<TVekoggetto *> requested;
    std::vector<TVekoggetto *> going;
    for (ObjectId id : ids) {
        TVekoggetto *o = s_.Objects().ObjectById(id);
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
    removeEverywhere(s_, std::move(goingIds), going);

    for (TVekoggetto *o : requested) {
        if (o->IsFree())
            continue;
        if (o->Kind == genLink && s_.PrivateFolder().OwnsTempFile(o->ExternalFile)) {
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

bool TVeksetEditor::HeaderRefersTo(ObjectId id) const
{
    if (id < 0)
        return false;
    const VekHeader &h = s_.header_;
    return h.i32(VekHeader::OfsDefaultHeader) == id || h.i32(VekHeader::OfsDefaultFooter) == id ||
           h.i32(VekHeader::OfsContentsPage) == id || h.i32(VekHeader::OfsCoverPage) == id ||
           pictureFieldId(h.i32(VekHeader::OfsBackPicture)) == id;
}
