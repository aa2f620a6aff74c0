/*
 * Turns the selection of a text box into one byte stream and puts such a stream back at a caret.
 * Saving collects the objects the selected paragraphs use and writes them in three lists
 * (referenced, shared, embedded) ahead of the tagged text and a code page trailer. Inserting goes
 * the other way in stages: the bytes are parsed whole, recoded to the document's code page, and
 * only then is the box changed. Each adopted object adds a pair of old and new identities, and the
 * paragraphs are read last because their tags are translated through those pairs. Plain text and
 * RTF start from the same tagged form but carry no object lists.
 */
#include "uVekTransfer.h"
#include "platform/HookSlots.h"

#include "VekTableLayout.h"
#include "document/BookTexts.h"
#include "document/ObjectControls.h"
#include "document/VekObjects.h"
#include "document/VekPlainText.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "uVekTextAttributes.h"
#include "uVekTextEditing.h"
#include "uVekbox.h"

#include <QObject>
#include <algorithm>
#include <functional>
#include <map>

using namespace vekedit;

TextEditHooks &EditHooks()
{
    return plat::services().Get<TextEditHooks>();
}

namespace transfer {

namespace {

// The smallest object snapshot: number, kind, the record, three lengths and a reserved word.
constexpr std::size_t kMinSnapshot = 4 + 1 + TVekRecord::Size + 4 + 4 + 4 + 4;

// The parameter is unsigned, so a negative kind from the stream becomes a very large number and
// matches none of the three. Read asks this before it builds the object, which gives a wrong kind
// its own refusal, SharedKind, instead of Damaged.
bool acceptedShared(unsigned kind)
{
    return kind == immagine || kind == mappaClic || kind == stileParagrafo;
}

// A count read from the stream that the remaining bytes can hold, each entry at least Entry bytes.
std::int32_t checkedCount(plat::MemoryStream &in, std::size_t entry)
{
    // The remaining size is taken after the count itself is read, so its four bytes are not
    // credited to the entries.
    const std::int32_t n = in.readI32();
    const std::int64_t left = in.size() - in.position();
    // The product is formed in 64 bits, because a large count times the entry size would overflow
    // 32. With 100 bytes left and entries of 12, a count of 8 passes (96) and 9 throws (108). This
    // bounds the loops of Read before they allocate anything.
    if (n < 0 || static_cast<std::int64_t>(n) * static_cast<std::int64_t>(entry) > left)
        throw plat::StreamError("count beyond the data");
    return n;
}

// Builds one object from its snapshot. The kind written ahead of the snapshot chooses what is
// created, so its range is checked before the cast to the enumeration. Without a document a plain
// TVekoggetto is made.
std::unique_ptr<TVekoggetto> readObject(plat::MemoryStream &in, TVekset *document, std::int32_t kind)
{
    if (kind < 0 || kind >= KindCount)
        throw plat::StreamError("unknown kind");
    std::unique_ptr<TVekoggetto> o =
        document ? document->Objects().NewObject(static_cast<TOggettiHel>(kind)) : std::make_unique<TVekoggetto>();
    o->LoadFromStream(in);
    // The snapshot holds a kind of its own; it must agree with the one the object was created for,
    // or the record would be read through the wrong layout later.
    if (o->Kind != kind)
        throw plat::StreamError("snapshot of another kind");
    o->Set = document;
    return o;
}

// The code page said after the text: 0 when the stream says none (a stream of before, or the clipboard's rounding
// bytes), -1 when it names one of none of ours or its number is cut short.
int saidCodePage(std::string_view after)
{
    if (!after.starts_with(CodePageMark))
        return 0;
    after.remove_prefix(CodePageMark.size());
    if (after.size() < 4)
        return -1;
    // A number is accepted only when it survives the round trip to a charset name and back. One
    // that comes back as a different code page gives -1, and Read refuses the stream.
    const auto codePage = static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(after.data())));
    return plat::codePageOfCharset(plat::codePageCharsetName(codePage)) == codePage ? codePage : -1;
}

} // namespace

// Gives back either a complete Stream or nothing, with the reason in why. The box is not touched
// here, so a caller can drop a refused stream without undoing anything.
std::optional<Stream> Read(std::string_view bytes, TVekset *document, Refusal &why)
{
    // Set first, so that each early return that names no reason of its own, and the outer catch,
    // report Damaged. It becomes None only on the last step.
    why = Refusal::Damaged;
    plat::MemoryStream in{std::string(bytes)};
    Stream s;
    try {
        s.Version = in.readI32();
        if (s.Version != TextVersion && s.Version != PictureVersion) {
            why = Refusal::Version;
            return std::nullopt;
        }
        // The inner try tells a failure in the first list apart from the others: it becomes
        // ReferencedList, which stagedStream shows to the user, while a failure further on stays
        // Damaged and silent.
        try {
            // Each entry has 8 bytes ahead of its snapshot, the kind and the local identifier. The
            // shared list below has only the kind, hence 4 there, and the embedded list has the
            // kind and the control index, 8 again.
            const std::int32_t n = checkedCount(in, 8 + kMinSnapshot);
            for (std::int32_t i = 0; i < n; ++i) {
                const std::int32_t kind = in.readI32();
                Referenced r;
                r.LocalId = in.readI32();
                r.Object = readObject(in, document, kind);
                s.ReferencedObjects.push_back(std::move(r));
            }
        } catch (const plat::StreamError &) {
            why = Refusal::ReferencedList;
            return std::nullopt;
        }
        const std::int32_t shared = checkedCount(in, 4 + kMinSnapshot);
        for (std::int32_t i = 0; i < shared; ++i) {
            const std::int32_t kind = in.readI32();
            if (!acceptedShared(static_cast<unsigned>(kind))) {
                why = Refusal::SharedKind;
                return std::nullopt;
            }
            s.SharedObjects.push_back(readObject(in, document, kind));
        }
        const std::int32_t embedded = checkedCount(in, 8 + kMinSnapshot);
        for (std::int32_t i = 0; i < embedded; ++i) {
            const std::int32_t kind = in.readI32();
            Embedded e;
            e.ControlIndex = in.readI32();
            e.Object = readObject(in, document, kind);
            s.EmbeddedObjects.push_back(std::move(e));
        }
        s.ParagraphCount = in.readI32();
        // Only an upper bound: a paragraph is taken to need at least one byte, so 41 paragraphs
        // with 40 bytes left are refused. The count may still be higher than what the text holds,
        // and the insertion loop stops at the end of the text by itself.
        if (s.ParagraphCount < 0 || s.ParagraphCount > in.size() - in.position())
            return std::nullopt;
        // The text runs to its zero byte; a stream may carry bytes after it (the clipboard rounds its blocks up).
        const std::string rest = in.readBytes(static_cast<std::size_t>(in.size() - in.position()));
        const std::size_t zero = rest.find('\0');
        if (zero == std::string::npos)
            return std::nullopt;
        // The zero byte stays in Text as its terminator. For "ab", a zero and a trailer, zero is
        // 2, Text gets 3 bytes and the code page is looked for from offset 3.
        s.Text = rest.substr(0, zero + 1);
        s.CodePage = saidCodePage(std::string_view(rest).substr(zero + 1));
        if (s.CodePage < 0)
            return std::nullopt;
    } catch (const plat::StreamError &) {
        return std::nullopt;
    }
    why = Refusal::None;
    return s;
}

// Recodes the stream in place and returns the letters the document's code page cannot hold. When
// that result is not empty, CodePage keeps its old value and parts of the stream may already be
// recoded, so the caller must discard it, as stagedStream does. A code page of 0 means the stream
// named none, and its bytes are taken as they are.
QString WriteInCodePage(Stream &stream, TVekset *document)
{
    QString lacking;
    const int toCodePage = CodePageOf(document);
    if (stream.CodePage == 0 || stream.CodePage == toCodePage)
        return lacking;
    const plat::TextCodec from(stream.CodePage), to(toCodePage);
    RecodeTaggedText(stream.Text, from, to, lacking);
    const auto recode = [&](std::string &bytes) { RecodeBookText(bytes, from, to, lacking); };
    for (const Referenced &r : stream.ReferencedObjects)
        EachBookText(*r.Object, recode);
    // A shared object that has an equal in the document is passed over: insertion will use the
    // document's own one, so letters in the copy must not cause a refusal.
    for (const auto &o : stream.SharedObjects)
        if (!document || !document->Objects().FindEqualObject(*o))
            EachBookText(*o, recode);
    for (const Embedded &e : stream.EmbeddedObjects)
        EachBookText(*e.Object, recode);
    if (lacking.isEmpty())
        stream.CodePage = toCodePage;
    return lacking;
}

// A dry run of the first stages of a paste: reads and recodes a private copy and leaves the box
// alone. An unreadable stream also gives an empty string, so an empty result does not prove that
// the insertion will succeed.
QString LettersLacking(std::string_view bytes, TVekset *document)
{
    Refusal why = Refusal::None;
    std::optional<Stream> staged = Read(bytes, document, why);
    return staged ? WriteInCodePage(*staged, document) : QString();
}

} // namespace transfer

namespace {

// Keeps the order in which objects were first met and ignores null. SaveSelection also relies on
// the duplicate test to end its walk through links that lead back to each other.
void addOnce(std::vector<TVekoggetto *> &list, TVekoggetto *o)
{
    if (o && std::find(list.begin(), list.end(), o) == list.end())
        list.push_back(o);
}

// The fields of a record that name other objects, by kind: links (identifiers) and pictures (numbers of
// pictures, or picture identifiers where a table's cells keep them).
struct ReferenceField {
    enum What { Link, Picture, ButtonPicture } what; // a button keeps bits of its own above the picture's number
    std::function<std::int32_t()> get;
    std::function<void(std::int32_t)> set;

    bool picture() const { return what != Link; }
    // The picture number the field holds; -1 for none.
    std::int32_t pictureNumber() const
    {
        // A button field of 0x02000005 gives picture 5, and storing 9 through setPicture leaves
        // 0x02000009. The number stored must fit in 24 bits, or it would spill into the bits being
        // kept. A negative button field gives -1 whatever its lower bits are.
        const std::int32_t v = get();
        return what == ButtonPicture ? (v < 0 ? -1 : (v & 0xFFFFFF)) : v;
    }
    // Stores picture number `number`, keeping what a button's field holds above its 24 bits.
    void setPicture(std::int32_t number) const { set(what == ButtonPicture ? ((get() & ~0xFFFFFF) | number) : number); }
};
// Lists the reference fields of one object as getter and setter pairs, so that collecting, picture
// lookup and remapping share one account of where references sit. The setters write into the
// object's record, so the list must not be used after the object is gone. Kinds not named in the
// switch give an empty list, and the callers' loops then do nothing. A new kind that refers to
// other objects needs a case here, or its references will neither be followed on saving nor
// renumbered on insertion.
std::vector<ReferenceField> referenceFields(TVekoggetto &o)
{
    using F = ReferenceField;
    std::vector<ReferenceField> out;
    switch (o.Kind) {
    case speclink: {
        const vek::SpecialLinkEdit v(o);
        out.push_back({F::Link, [v] { return v.Target(); }, [v](std::int32_t x) { v.SetTarget(x); }});
        break;
    }
    case shortObj: {
        const vek::ElementEdit v(o);
        // Subject is treated as a link for this subtype alone; for the others it must not be
        // followed or remapped.
        if (v.Subtype() == vek::ElementType::Reference)
            out.push_back({F::Link, [v] { return v.Subject(); }, [v](std::int32_t x) { v.SetSubject(x); }});
        break;
    }
    case dbloc: {
        const vek::DataSourceEdit v(o);
        out.push_back({F::Picture, [v] { return v.Picture(); }, [v](std::int32_t x) { v.SetPicture(x); }});
        for (int i = 0; i < vek::DataSource::LinkCount; ++i)
            out.push_back({F::Link, [v, i] { return v.Link(i); }, [v, i](std::int32_t x) { v.SetLink(i, x); }});
        break;
    }
    case immagineNew: {
        const vek::PlacedPictureEdit v(o);
        for (int z = 0; z < vek::PlacedPicture::ZoneCount; ++z)
            out.push_back(
                {F::Link, [v, z] { return v.ZoneTarget(z); }, [v, z](std::int32_t x) { v.SetZoneTarget(z, x); }});
        out.push_back({F::Picture, [v] { return v.Picture(); }, [v](std::int32_t x) { v.SetPicture(x); }});
        out.push_back({F::Picture, [v] { return v.SecondPicture(); }, [v](std::int32_t x) { v.SetSecondPicture(x); }});
        out.push_back(
            {F::Picture, [v] { return v.MouseOverPicture(); }, [v](std::int32_t x) { v.SetMouseOverPicture(x); }});
        break;
    }
    case bottoneCGI: {
        const vek::ButtonEdit v(o);
        out.push_back({F::ButtonPicture, [v] { return v.Picture(); }, [v](std::int32_t x) { v.SetPicture(x); }});
        out.push_back({F::Link, [v] { return v.Target(); }, [v](std::int32_t x) { v.SetTarget(x); }});
        break;
    }
    default: break;
    }
    return out;
}

// The cell codes of a table: rows x columns 32-bit values at the start of its data.
std::vector<std::size_t> cellPictureOffsets(const TVekoggetto &table)
{
    std::vector<std::size_t> out;
    const plat::MemoryStream *data = table.PrimaryMemory();
    if (!data)
        return out;
    const vek::Table t(table);
    const auto cells = static_cast<std::size_t>(t.RowCount()) * static_cast<std::size_t>(t.ColCount());
    // The size test stops at the last code that lies wholly inside the data, whatever the rows and
    // columns claim. A 2 x 3 table gives offsets 0 to 20; if its data were only 10 bytes long,
    // just 0 and 4 would come back.
    for (std::size_t i = 0; i < cells && 4 * i + 4 <= data->data().size(); ++i)
        out.push_back(4 * i);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Writing

namespace {

// The picture the first of the objects that shows one shows: an image's own picture or its picture object's,
// else the picture a button or a data block names.
std::shared_ptr<TVekpicture> firstPicture(const std::vector<TVekoggetto *> &objects, TVekset *document)
{
    for (TVekoggetto *o : objects) {
        if (o->Kind == immagineNew) {
            if (auto picture = ObjectPicture(*o))
                return picture;
            // An image without a picture of its own is skipped altogether; its reference fields
            // are not tried, and the search goes on with the next object.
            continue;
        }
        for (const ReferenceField &f : referenceFields(*o)) {
            const std::int32_t n = f.picture() ? f.pictureNumber() : -1;
            TVekoggetto *picture = document && n >= 0 ? document->Objects().GetObject(immagine, n) : nullptr;
            if (picture && !picture->IsFree())
                if (auto shown = ObjectPicture(*picture))
                    return shown;
        }
    }
    return nullptr;
}

} // namespace

// Writes the selection, or an empty range at the caret when nothing is selected, and returns a
// picture that stands for it, null if no embedded object shows one. With local at 0 the styles,
// pictures and linked objects the text depends on are added to the lists. The early returns come
// before the first write, so they leave out as it was.
std::shared_ptr<TVekpicture> TVekTextAttributes::SaveSelection(plat::Stream &out, int local)
{
    TVekboxModel &m = Box;
    if (paragraphCount(m) == 0)
        return nullptr;
    const TVekTextPos s = m.SelectionExists ? m.GetSelStartPos() : m.Caret;
    const TVekTextPos e = m.SelectionExists ? m.GetSelEndPos() : m.Caret;
    // Tests the raw positions, because selectionEnds clamps: a paragraph index outside the box
    // would otherwise be moved to a valid one and the wrong text would be copied.
    if (s.ParaIndex < 0 || e.ParaIndex < 0 || s.ParaIndex >= paragraphCount(m) || e.ParaIndex >= paragraphCount(m))
        return nullptr;
    const Ends ends = selectionEnds(m);
    TPageObjects *page = m.Page();
    TVekset *document = m.Document();

    std::vector<TVekoggetto *> embedded, shared, referenced;
    for (int i = ends.sp; i <= ends.ep; ++i) {
        TVekparag &p = para(m, i);
        const int from = i == ends.sp ? ends.sc : 0;
        const int to = i == ends.ep ? ends.ec : -1;
        p.CollectObjects(embedded, shared, from, to, referenced);
    }
    // A picture that lives in a file names it, so that a paste into this document finds it again.
    for (TVekoggetto *o : embedded)
        RecordExternalFile(*o);
    // Within one document the objects stay where they are: the background pictures of tables and cells already
    // collected travel all the same, and nothing more is added.
    if (local == 0) {
        std::vector<TVekoggetto *> styles;
        for (int i = ends.sp; i <= ends.ep; ++i)
            para(m, i).CollectStyles(styles);
        std::vector<TVekoggetto *> pictures;
        const auto addPicture = [&](std::int32_t number) {
            if (number < 0 || !document)
                return;
            TVekoggetto *picture = document->Objects().GetObject(immagine, number);
            if (picture && !picture->IsFree())
                addOnce(pictures, picture);
        };
        // Links and special links the copied objects lead to travel with them, followed through special links.
        const auto follow = [&](TVekoggetto &o) {
            // Sorts the references of one object: pictures go to their own list by number, and
            // page-local targets join referenced if they are links or special links. Targets of
            // other kinds are left out, and their identifiers stay unchanged on insertion.
            for (const ReferenceField &f : referenceFields(o)) {
                if (f.picture()) {
                    addPicture(f.pictureNumber());
                    continue;
                }
                const ObjectId target = f.get();
                if (KindOfId(target) != LocalIdKind || !page)
                    continue;
                TVekoggetto *t = page->LocalObject(target);
                if (t && (t->Kind == internetLink || t->Kind == speclink))
                    addOnce(referenced, t);
            }
        };
        for (TVekoggetto *o : embedded)
            follow(*o);
        // Runs by index because follow may append to referenced during the loop, which would
        // invalidate iterators. Appended objects are visited in turn. If A leads to B and B back
        // to A, addOnce finds A already present and the loop ends.
        for (std::size_t i = 0; i < referenced.size(); ++i)
            follow(*referenced[i]);
        // The shared list ends up as styles, then what CollectObjects found, then the pictures not
        // yet in it.
        shared.insert(shared.begin(), styles.begin(), styles.end());
        for (TVekoggetto *p : pictures)
            addOnce(shared, p);
    }

    // From here on the order and width of each value must match what transfer::Read expects; a
    // change on one side needs the same change on the other.
    out.writeI32(transfer::TextVersion);
    out.writeI32(static_cast<std::int32_t>(referenced.size()));
    for (TVekoggetto *o : referenced) {
        out.writeI32(o->Kind);
        // The identifier is valid on the source page only. It travels so that the insertion can
        // pair it with the one the target page hands out.
        out.writeI32(o->LocalId);
        o->SaveToStream(out);
    }
    out.writeI32(static_cast<std::int32_t>(shared.size()));
    for (TVekoggetto *o : shared) {
        out.writeI32(o->Kind);
        o->SaveToStream(out);
    }
    out.writeI32(static_cast<std::int32_t>(embedded.size()));
    for (TVekoggetto *o : embedded) {
        out.writeI32(o->Kind);
        // The registry index is how the tagged text names an embedded object, so it is written
        // beside the object and translated through TVekRemap when the text is read back.
        out.writeI32(page ? page->ControlIndexOf(*o) : o->ControlIndex());
        o->SaveToStream(out);
    }
    // Both end paragraphs count: a selection from paragraph 2 to 4 writes 3, and one inside a
    // single paragraph writes 1.
    out.writeI32(ends.ep - ends.sp + 1);
    for (int i = ends.sp; i <= ends.ep; ++i) {
        TVekparag &p = para(m, i);
        const int from = i == ends.sp ? ends.sc : 0;
        const int to = i == ends.ep ? ends.ec : p.Length();
        p.WriteTaggedRange(out, wmStore, to, from);
    }
    // Read takes the first zero byte as the end of the text, so it has to stand before the
    // trailer. Without a document there is no trailer, Read then reports code page 0 and the text
    // is not recoded.
    out.writeU8(0);
    if (document) {
        out.writeBytes(transfer::CodePageMark);
        out.writeI32(CodePageOf(document));
    }
    return firstPicture(embedded, document);
}

namespace {

// The selection's tagged text, paragraph by paragraph, in the stored form.
std::string selectionTagged(TVekboxModel &m)
{
    // The ends are clamped to the text. No terminating zero is added here; SelectionToRtf appends
    // one itself.
    const Ends e = selectionEnds(m);
    plat::MemoryStream tagged;
    for (int i = e.sp; i <= e.ep; ++i) {
        TVekparag &p = para(m, i);
        p.WriteTaggedRange(tagged, wmStore, i == e.ep ? e.ec : p.Length(), i == e.sp ? e.sc : 0);
    }
    return tagged.data();
}

// The page is cast sideways to its undo chain interface. The cast of a null page gives null, so a
// box without a page simply has no registry.
const TVekundoIndiciList *controlRegistry(TVekboxModel &m)
{
    auto *chain = dynamic_cast<TUndoChainMember *>(m.Page());
    return chain ? chain->ChildRegistry() : nullptr;
}

} // namespace

std::string TVekTextAttributes::SelectionToText()
{
    TVekboxModel &m = Box;
    if (!m.SelectionExists || paragraphCount(m) == 0)
        return {};
    const std::string tagged = selectionTagged(m);
    TPageObjects *page = m.Page();
    TVekset *document = m.Document();
    const TVekundoIndiciList *registry = controlRegistry(m);
    // The kind part of an identifier decides who resolves it: page-local ones go to the page, kind
    // 0xFF carries an index into the control registry, and the rest belong to the document. Where
    // the page or the document is absent, the lookup gives null.
    return TaggedToPlainText(tagged, [&](ObjectId id) -> const TVekoggetto * {
        if (KindOfId(id) == LocalIdKind)
            return page ? page->LocalObject(id) : nullptr;
        if (KindOfId(id) == 0xFF)
            return BoundObjectAt(registry, static_cast<int>(NumberOfId(id)));
        return document ? document->Objects().ObjectById(id) : nullptr;
    });
}

TSelectionRtf TVekTextAttributes::SelectionToRtf()
{
    TVekboxModel &m = Box;
    const TextEditHooks &hooks = EditHooks();
    // Checked before the selection, so an empty hook is reported even when nothing is selected.
    if (!hooks.TaggedToRtf) {
        plat::ReportEmptyHook("TextEditHooks::TaggedToRtf");
        return {};
    }
    if (!m.SelectionExists || paragraphCount(m) == 0)
        return {};
    const std::string tagged = selectionTagged(m) + '\0';
    return hooks.TaggedToRtf(m.Document(), m.Page() ? m.Page()->WorkingPageText() : nullptr, controlRegistry(m),
                             tagged);
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

namespace {

// A stream read whole and written in the document's code page, ready to insert; nothing when it is refused, with
// the refusals the author is told of shown, and the letters the document's code page lacks given in Lacking.
std::optional<transfer::Stream> stagedStream(std::string_view stream, TVekset *document, QString *lacking)
{
    // Cleared before anything can fail, so that a refusal for another reason does not leave
    // letters from an earlier call in the caller's string.
    if (lacking)
        lacking->clear();
    transfer::Refusal why = transfer::Refusal::None;
    std::optional<transfer::Stream> staged = transfer::Read(stream, document, why);
    if (!staged) {
        if (why == transfer::Refusal::ReferencedList)
            ShowInfoBox("#12: Internal error!\r\nIt may be possible to use \"Save as...\" to save your work. You "
                        "should save and exit from the program.");
        else if (why == transfer::Refusal::SharedKind)
            ShowErrorBox("Errore leggendo dati da stream!");
        return std::nullopt;
    }
    // Text of another book's code page goes in as the same letters, or not at all.
    const QString lacks = transfer::WriteInCodePage(*staged, document);
    if (lacks.isEmpty())
        return staged;
    if (lacking)
        *lacking = lacks;
    return std::nullopt;
}

} // namespace

bool TVekTextAttributes::InsertFromStream(std::string_view stream, const char *caption, bool keepStyle,
                                          QString *lacking)
{
    return InsertFromStreamEx(stream, caption, keepStyle, false, lacking);
}

// Inserts a stream at the caret, replacing the selection. The head paragraph is split, the
// stream's objects are adopted while old and new identities are noted, the paragraphs are read in
// between, and the seams are joined where no table stands in the way. tail, lastIndex and lastChar
// must be corrected after each deletion or merge, since the layout, the final selection and the
// recorded range depend on them. A refused stream returns false before the box or its selection is
// changed.
bool TVekTextAttributes::InsertFromStreamEx(std::string_view stream, const char *caption, bool keepStyle,
                                            bool replaceParagraph, QString *lacking)
{
    TVekboxModel &m = Box;
    TVekset *document = m.Document();
    std::optional<transfer::Stream> staged = stagedStream(stream, document, lacking);
    if (!staged || paragraphCount(m) == 0)
        return false;

    TextEditHooks &hooks = EditHooks();
    // The selection goes first, because the caret read below must be the place that remains after
    // the deletion. The recorder is then obtained before the split, so it starts from the text as
    // it was before the insertion.
    if (m.SelectionExists)
        plat::CallSlot("TextEditHooks::DeleteSelection", hooks.DeleteSelection, m);
    std::function<void(int, int, int, int)> setRange;
    if (caption)
        setRange = plat::CallSlot("TextEditHooks::RecordParagraphs", hooks.RecordParagraphs, m, caption);
    TypingRun = DeletionRun = false;
    ClearPending();

    const Ends caret = selectionEnds(m);
    int head = caret.sp;
    // Emptiness, top and bottom are taken before the split changes the paragraph. The old bottom
    // is what relayout later measures the shift of the following paragraphs against.
    const bool headWasEmpty = para(m, head).Length() == 0;
    const int top = para(m, head).Top, bottom = para(m, head).Bottom;
    std::vector<ObjectId> oldIds, newIds;
    std::vector<int> oldIndexes, newIndexes;
    bool stylesAdded = false;
    int inserted = 0;
    int tail = 0;
    int lastIndex = head, lastChar = caret.sc;
    {
        TVekboxModel::UpdateScope update(m);
        tail = SplitAtCaret();
        // An identifier that did not travel with the stream comes back unchanged. oldIds and
        // newIds are matched by position, so they must be filled in pairs.
        const auto remapped = [&](ObjectId id) {
            const auto it = std::find(oldIds.begin(), oldIds.end(), id);
            return it == oldIds.end() ? id : newIds[static_cast<std::size_t>(it - oldIds.begin())];
        };

        // Referenced objects become local objects of this page, with new page-local identifiers.
        std::vector<TVekoggetto *> specialLinks;
        for (transfer::Referenced &r : staged->ReferencedObjects) {
            // The plain pointer is taken before ownership moves to the page, which leaves r.Object
            // empty. A box without PageText adopts nothing, and these identifiers stay unmapped.
            TVekoggetto *o = r.Object.get();
            if (m.PageText) {
                oldIds.push_back(r.LocalId);
                newIds.push_back(m.PageText->AdoptLocal(std::move(r.Object)));
                if (o->Kind == speclink)
                    specialLinks.push_back(o);
            }
        }
        // A second pass, because a special link may lead to an object later in the list, whose new
        // identifier is known only once the whole list has been adopted.
        for (TVekoggetto *s : specialLinks) {
            const vek::SpecialLinkEdit jump(*s);
            if (KindOfId(jump.Target()) == LocalIdKind)
                jump.SetTarget(remapped(jump.Target()));
        }

        // Shared objects: an equal one of this document is used, else the copy is registered.
        for (auto &o : staged->SharedObjects) {
            // Read before Register takes the object away. If an equal object exists, the copy is
            // never registered and goes away with the staged stream.
            const ObjectId oldId = o->Id();
            if (!document)
                continue;
            if (TVekoggetto *equal = document->Objects().FindEqualObject(*o)) {
                oldIds.push_back(oldId);
                newIds.push_back(equal->Id());
                continue;
            }
            stylesAdded = stylesAdded || o->Kind == stileParagrafo;
            TVekoggetto *registered = document->Objects().Register(std::move(o), -1);
            oldIds.push_back(oldId);
            newIds.push_back(registered ? registered->Id() : NoObject);
        }

        // Embedded objects name the new identities, get their controls and their new registry indexes.
        TPageObjects *page = m.Page();
        for (transfer::Embedded &e : staged->EmbeddedObjects) {
            TVekoggetto &o = *e.Object;
            for (const ReferenceField &f : referenceFields(o)) {
                const std::int32_t v = f.get();
                if (v < 0)
                    continue;
                if (f.picture()) {
                    // Fields hold a bare number while the pairs hold full identifiers, so the
                    // number is given its kind for the lookup and stripped again. If picture 5 was
                    // registered here as 12, the field gets 12. When the mapped identifier is not
                    // a picture's, the old number stays.
                    const std::int32_t n = f.pictureNumber();
                    const ObjectId id = remapped(MakeObjectId(immagine, static_cast<std::uint32_t>(n)));
                    if (KindOfId(id) == immagine)
                        f.setPicture(static_cast<std::int32_t>(id & 0xFFFFFF));
                } else {
                    f.set(remapped(v));
                }
            }
            // A table keeps its cell pictures in its data block, out of reach of referenceFields,
            // so those codes are rewritten in place. Cells whose code is not a picture keep their
            // bytes.
            if (o.Kind == tabellaHtml)
                if (plat::MemoryStream *cells = o.PrimaryMemory())
                    for (std::size_t at : cellPictureOffsets(o)) {
                        auto *bytes = reinterpret_cast<unsigned char *>(cells->data().data()) + at;
                        const auto code = TVekCellBackground::Decode(static_cast<std::int32_t>(plat::getU32(bytes)));
                        if (code.What != TVekCellBackground::Picture)
                            continue;
                        const ObjectId id = remapped(MakeObjectId(immagine, static_cast<std::uint32_t>(code.Value)));
                        if (KindOfId(id) == immagine)
                            plat::putU32(bytes,
                                         static_cast<std::uint32_t>(
                                             TVekCellBackground{TVekCellBackground::Picture, id & 0xFFFFFF}.Encode()));
                    }
            // An image that lives in a file takes that file's picture and size, when the file is ours.
            LoadExternalFile(o);
            // The control is made only after the page has taken the object. An object that is not
            // adopted adds no index pair, so both index lists stay equally long.
            TVekoggetto *adopted = page ? page->AdoptObject(std::move(e.Object)) : nullptr;
            if (!adopted)
                continue;
            if (page)
                adopted->CreateControl(page->View());
            oldIndexes.push_back(e.ControlIndex);
            newIndexes.push_back(page ? page->ControlIndexOf(*adopted) : adopted->ControlIndex());
        }

        // The paragraphs go between the head and the tail.
        plat::MemoryStream text(staged->Text);
        // Points at the four local lists, which are complete only now that the three object loops
        // have run; reading the paragraphs earlier would leave tags with old identities.
        const TVekRemap remap{&oldIndexes, &newIndexes, &oldIds, &newIds};
        const std::uint8_t mark = para(m, head).Mark;
        // Three things end the loop: the announced count, the end of the text, and a paragraph
        // that reports the end or consumes no bytes. With head at 2 the first new paragraph lands
        // at 3 and the second at 4.
        for (int n = 0; n < staged->ParagraphCount && text.position() < text.size(); ++n) {
            auto p = std::make_unique<TVekparag>(&m);
            p->Mark = mark;
            const std::int64_t before = text.position();
            const bool done = p->ReadTaggedEx(text, 0, remap);
            if (p->Chars.empty())
                p->Chars.emplace_back();
            m.Paragraphs.insert(m.Paragraphs.begin() + head + 1 + inserted, std::move(p));
            ++inserted;
            if (done || text.position() == before)
                break;
        }
        // The tail has moved down by the number inserted: head 2 and two new paragraphs put it at
        // 5, with the last inserted one at 4.
        tail = head + 1 + inserted;
        clampCounts(m);
        lastIndex = tail - 1;
        lastChar = inserted > 0 ? para(m, lastIndex).Length() : caret.sc;

        if (inserted > 0) {
            TVekparag &first = para(m, head + 1);
            TVekparag &h = para(m, head);
            const bool defaultStyle = document && (first.Style.BaseStyle == document->Styles().DefaultStyle(0) ||
                                                   first.Style.BaseStyle == document->Styles().DefaultStyle(1));
            // With keepStyle the head takes the first inserted paragraph's base style. Without it,
            // an empty head takes that style unless it is one of the two default ones, and a head
            // with text imposes the style of the split paragraph on the first inserted one. This
            // comes before the joins, while the three paragraphs are still separate.
            if ((keepStyle || headWasEmpty) && (keepStyle || !defaultStyle))
                h.Style.SetBaseStyle(first.Style.BaseStyle);
            else if (!keepStyle && !headWasEmpty)
                first.Style.Assign(para(m, tail).Style);

            // Joining at the head.
            if (replaceParagraph) {
                DeleteParagraphs(head, head, true);
                --tail;
                --lastIndex;
                lastChar = para(m, lastIndex).Length();
            } else if (m.IsTableParagraph(head + 1)) {
                // A table paragraph is not merged with text. An empty head would remain as a blank
                // line above the table, so it is removed; a head with text stays as it is.
                if (h.Length() == 0) {
                    DeleteParagraphs(head, head, true);
                    --tail;
                    --lastIndex;
                }
            } else if (!m.IsTableParagraph(head)) {
                // Taken before the merge lengthens the head. With "abc" at the head and a single
                // inserted "de", the end moves from character 2 of the inserted paragraph to
                // character 5 of the head. With more paragraphs the last one is only renumbered,
                // and its character stays.
                const int headLength = h.Length();
                MergeParagraphs(head, head + 1);
                --tail;
                if (lastIndex == head + 1) {
                    lastIndex = head;
                    lastChar += headLength;
                } else {
                    --lastIndex;
                }
            }
            // Joining at the tail.
            if (tail < paragraphCount(m)) {
                if (m.IsTableParagraph(tail)) {
                    // Before a table, an empty last paragraph left by the insertion is dropped,
                    // but not when it is the head itself, which was there before.
                    if (lastIndex != head && para(m, lastIndex).Length() == 0 && !m.IsTableParagraph(lastIndex)) {
                        DeleteParagraphs(lastIndex, lastIndex, true);
                        --tail;
                        --lastIndex;
                        lastChar = lastIndex >= 0 ? para(m, lastIndex).Length() : 0;
                    }
                } else if (!m.IsTableParagraph(lastIndex)) {
                    // The tail's text is added behind the last inserted paragraph, so lastChar
                    // still marks the end of the insertion.
                    MergeParagraphs(lastIndex, tail);
                    --tail;
                }
            }
        } else {
            // No paragraph came out of the stream, so the split is simply undone; lastIndex is
            // already head and lastChar the old caret character.
            MergeParagraphs(head, tail);
            --tail;
        }
    }
    // Deletions and merges may have taken away the paragraph that tail named, so the range is held
    // within those that remain.
    const int lastLaid = std::min(std::max(tail, lastIndex), paragraphCount(m) - 1);
    relayout(m, std::min(head, paragraphCount(m) - 1), lastLaid, top, bottom);
    m.UpdateContentWidth();
    // Selects what was inserted. The same four numbers go to the recorder, which must receive the
    // final positions after the joins, not those from before.
    m.SetSelectionEnds(at(caret.sp, caret.sc), at(lastIndex, lastChar));
    m.SelectionShown = m.SelectionExists;
    m.ResolvePosition(m.Caret);
    if (setRange)
        setRange(caret.sp, caret.sc, lastIndex, lastChar);
    // Told once, and only if a style was really registered; styles matched to an equal one in the
    // document do not count.
    if (stylesAdded && m.Page())
        if (TVekFrameSetLink *fs = m.Page()->GetFrameSet())
            fs->StylesAdded();
    m.NotifyEdited();
    return true;
}
