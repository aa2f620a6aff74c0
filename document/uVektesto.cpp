// Working copies of text pages: the copy a page view shows and edits (its links made page-local, its page
// elements embedded and given controls) and its commit back into the document; protected pages decoded on
// demand; and what both programs read from a page's text: its place in a browse sequence and word search. The
// title, the navigation line and auto imports are the writer's (uVektestoWrite.cpp).
#include "platform/HookSlots.h"
#include "uVekogge.h"

#include "EngineServices.h"
#include "uVektestoText.h"

#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/CodePages.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"
#include "uVekebookpass.h"
#include "uVekset.h"

#include <QObject>

#include <algorithm>
#include <map>

namespace {

using vektext::appendPlainText;
using vektext::emptyPageText;
using vektext::forEachObjectTag;
using vektext::kIdDigits;
using vektext::ObjectTag;
using vektext::objectTagAt;
using vektext::referenceFields;
using vektext::textEnd;
using vektext::textReadable;
using vektext::writeDigits;
using vektext::writeId;

constexpr std::uint32_t kMaxIndex = 0xFFFFFF;
// Copies made for a working page follow references from object to object (a special link naming a special
// link ...) this deep; the commit resolves local references as deep.
constexpr int kMaxReferenceDepth = 8;

// The page a working copy shows instead of one whose text could not be decoded. The example passwords are
// examples only.
std::string wrongPasswordText()
{
    return std::string("<Z S0 >WRONG PASSWORD! If you are the ebook author, you might have deleted or renamed the "
                       ".vpx text file. Immediately exit from the application without saving, and restore it. "
                       "File example: ") +
           "<Z S0 >[globalpasswords]" + "<Z S0 >pass1=MARIGOLD" + "<Z S0 >pass2=FERN" + '\0';
}

std::string unreadableText()
{
    return std::string("<Z S0 >The text of this page could not be read: the document file was changed or cut short "
                       "by another program after it was opened. Reopen the document to see its pages.") +
           '\0';
}

const char *const kInternalError = "Internal error!\r\n"
                                   "It may be possible to use \"Save as...\" to save your work. You should save "
                                   "and exit from the program.\r\n"
                                   "Please report this condition to support@corvane.example.";

// An embedded reference: "FF" and the 6-digit index, as the box writes it; an index that names nothing
// becomes "FFffffff".
void writeEmbedded(std::string &t, std::size_t digits, std::int64_t index)
{
    t[digits] = 'F';
    t[digits + 1] = 'F';
    const std::uint32_t n = index < 0 || index > kMaxIndex ? kMaxIndex : static_cast<std::uint32_t>(index);
    writeDigits(t, digits + 2, n, kIdDigits - 2);
}

// The tag whose "$" lies at Dollar in the page's text, rewritten by Write.
template <typename W> void rewriteTagAt(TVekoggetto &page, std::size_t dollar, W &&write)
{
    plat::MemoryStream *m = page.PrimaryMemory();
    if (!m || dollar == 0)
        return;
    std::string &t = m->data();
    if (const auto tag = objectTagAt(t, dollar - 1, textEnd(t)))
        write(t, tag->digits);
}

// A reference element is embedded where a page's text names it, but an object that names one through a record
// field gets a page-local copy of it, as it does of a link or special link.
bool isLocalKind(const TVekoggetto &o)
{
    return FactsOfKind(o.Kind).workingCopy == WorkingCopy::Local ||
           (o.Kind == shortObj && o.Subtype() == rec::element::Reference);
}

// The kinds a working copy replaces by copies when its text names them.
bool isCopiedKind(unsigned k)
{
    return FactsOfKind(k).workingCopy != WorkingCopy::None;
}

std::unique_ptr<TVekoggetto> workingCopyOf(const TVekoggetto &stored, void *context, bool locked)
{
    auto copy = std::make_unique<TVekoggetto>();
    copy->Assign(stored);
    copy->Context = context;
    copy->Locked = locked;
    return copy;
}

// Replaces the copy's references to links, special links and reference elements by further copies of those,
// page-local in Owner; other references keep their stored identifiers.
void localizeReferences(TVekoggetto &copy, TVektesto &owner, void *context, bool locked, int depth)
{
    if (!copy.Set)
        return;
    // Data-source links are copied too: committing the page clears the stored data source and the special links
    // it owns, so a copy that kept naming them would be left naming free slots.
    for (const std::size_t ofs : referenceFields(copy, true)) {
        const ObjectId v = copy.Record.i32(ofs);
        if (v < 0 || depth >= kMaxReferenceDepth)
            continue;
        const TVekoggetto *named = copy.Set->Objects().ObjectById(v);
        if (!named || named == &copy || named->IsFree() || !isLocalKind(*named))
            continue;
        auto further = workingCopyOf(*named, context, locked);
        localizeReferences(*further, owner, context, locked, depth + 1);
        copy.Record.setI32(ofs, owner.AdoptLocal(std::move(further)));
    }
}

TVekoggetto *backPictureOf(const TVekoggetto &page)
{
    const std::int32_t n = page.Record.i32(rec::page::BackPicture);
    TVekoggetto *picture = n >= 0 && page.Set ? page.Set->Objects().GetObject(immagine, n) : nullptr;
    return picture && !picture->IsFree() ? picture : nullptr;
}

std::int32_t sequenceNeighbour(const TVekoggetto &page, bool next)
{
    const int order = page.Record.i16(rec::page::Order);
    if (order < 0 || !page.Set)
        return page.Number;
    const int group = page.Record.i16(rec::page::Group);
    const int adjacent = next ? order + 1 : order - 1;
    std::int32_t best = -1;
    int bestOrder = 0;
    for (int i = 0; i < page.Set->Objects().SlotCount(testoHtml); ++i) {
        const TVekoggetto *p = page.Set->Objects().GetObject(testoHtml, i);
        if (!p || p->IsFree() || p->Record.i16(rec::page::Group) != group)
            continue;
        const int o = p->Record.i16(rec::page::Order);
        if (next ? o <= order : o >= order)
            continue;
        if (o == adjacent)
            return i;
        if (best < 0 || (next ? o < bestOrder : o > bestOrder)) {
            best = i;
            bestOrder = o;
        }
    }
    return best < 0 ? page.Number : best;
}

} // namespace

// ---- identity inside a working page

ObjectId TVekoggetto::IsContainedIn(TVektesto *page)
{
    if (!page) {
        ShowErrorBox("Bug calling IsContainedIn :( !");
        return NoObject;
    }
    if (!isLocalKind(*this))
        return Id();
    // The cached identifier holds only for the page that gave it.
    if (LocalId != NoObject && Page == page)
        return LocalId;
    const std::size_t index = page->Work().LocalObjects.size();
    if (index > kMaxIndex)
        return NoObject;
    page->Work().LocalObjects.push_back(this);
    Page = page;
    LocalId = MakeObjectId(LocalIdKind, static_cast<std::uint32_t>(index));
    return LocalId;
}

TVekoggetto *TVektesto::Adopt(std::unique_ptr<TVekoggetto> object)
{
    if (!object)
        return nullptr;
    // Its page-local references are found through the page that holds it; it has no identifier here yet.
    object->Page = this;
    object->LocalId = NoObject;
    Work().Held.push_back(std::move(object));
    return Work().Held.back().get();
}

ObjectId TVektesto::AdoptLocal(std::unique_ptr<TVekoggetto> object)
{
    TVekoggetto *o = Adopt(std::move(object));
    return o ? o->IsContainedIn(this) : NoObject;
}

std::unique_ptr<TVekoggetto> TVektesto::release(TVekoggetto *object)
{
    const auto it =
        std::find_if(Work().Held.begin(), Work().Held.end(), [object](const auto &h) { return h.get() == object; });
    if (it == Work().Held.end())
        return nullptr;
    std::unique_ptr<TVekoggetto> out = std::move(*it);
    Work().Held.erase(it);
    out->Page = nullptr;
    return out;
}

TVekoggetto *TVektesto::ObjectById(ObjectId id) const
{
    if (id < 0)
        return nullptr;
    if (id < 0x08000000)
        return Set ? Set->Objects().ObjectById(id) : nullptr;
    if (KindOfId(id) == LocalIdKind) {
        const auto index = static_cast<std::size_t>(NumberOfId(id));
        return work_ && index < work_->LocalObjects.size() ? work_->LocalObjects[index] : nullptr;
    }
    return nullptr;
}

bool TVektesto::AsRead() const
{
    return Registered && Record.SharesStored() && !primary_ && !primaryInFile_ &&
           (!secondary_ || secondary_->viewsShared()) && !settings_ && !work_ && !control_ && !printable_ &&
           !CachedPicture && ExternalFile.empty() && FrameSetBlock.empty() && !Locked && !Context && !Page &&
           !ControlMade && !Flag && !Slot127Decoded && LocalId == NoObject && PrintableIndex == -1;
}

TVektesto::~TVektesto()
{
    if (!work_)
        return;
    work_->HeaderCopy.reset();
    work_->FooterCopy.reset();
    // The page elements (special links, reference elements) that the page took over from the document go with
    // it; links are shared by every page and stay.
    for (TVekoggetto *o : work_->LocalObjects) {
        if (!o || !o->Registered)
            continue;
        // A registered object keeps no identifier of a page that is gone.
        if (o->Page == this) {
            o->LocalId = NoObject;
            o->Page = nullptr;
        }
        if (!FactsOfKind(o->Kind).pageElement)
            continue;
        try {
            o->Clear();
        } catch (const std::exception &) {
            // The page goes all the same.
        }
    }
    work_->LocalObjects.clear();
    work_->EmbeddedObjects.clear();
    work_->PrintedObjects.clear();
    work_->Controlled.clear();
    work_->Held.clear();
    work_.reset();
}

// ---- decoding

bool TVekoggetto::DecodifIfNeeded()
{
    if (Kind != testoHtml)
        return true;
    std::uint8_t protection = Record.u8(rec::page::Protection);
    if (!IsEncodedProtection(protection))
        return true;
    if (!PrimaryMemory()) {
        // A text its file could no longer give was reported when it was asked for, and stays unusable.
        if (TextPending())
            return false;
        // Only a text in memory is decoded. Encoded bytes left in the document file are no page text, so such a
        // page stays unusable; a page without any text has nothing to decode and counts as decoded, so that
        // the text it is given is encoded again at the next save.
        ShowErrorBox("Illegal call in DecodifIfNeeded");
        if (primaryInFile_)
            return false;
        protection = static_cast<std::uint8_t>(protection + 128);
        Record.setU8(rec::page::Protection, protection);
        Slot127Decoded = protection == 255;
        return true;
    }
    const std::uint8_t before = protection;
    bool usable = false;
    try {
        usable =
            DecodeProtectedPage(protection, *primary_, Set ? Set->PrivateFolder().PasswordStoreName() : std::string());
    } catch (const std::exception &) {
        // The store could not forget a failing password; the page stays encoded.
        return false;
    }
    if (protection != before) {
        Record.setU8(rec::page::Protection, protection);
        Slot127Decoded = protection == 255;
    }
    return usable;
}

// ---- working copies

std::unique_ptr<TVektesto> TVekoggetto::CreateWorkingPage(int mode, bool readOnly, TVektesto *owner, void *context)
{
    if (Kind != testoHtml)
        return nullptr;
    Context = context;
    const bool usable = DecodifIfNeeded();
    auto copy = std::make_unique<TVektesto>();
    copy->Assign(*this);
    copy->Context = context;
    TVektesto &holder = owner ? *owner : *copy;
    const bool locked = mode > 0;

    // A text the document file could no longer give (reported when it was asked for) and one that could not be
    // decoded: the stored page keeps what it has, the copy shows why it cannot be read and is never committed.
    const bool unreadable = !copy->PrimaryMemory() && copy->TextPending();
    if (!usable || unreadable) {
        copy->SetPrimary(std::make_unique<plat::MemoryStream>(unreadable ? unreadableText() : wrongPasswordText()));
        copy->Record.setU8(rec::page::Protection, 0);
        copy->Slot127Decoded = false;
        copy->Work().StandIn = true;
    } else if (!copy->PrimaryMemory()) {
        if (copy->PrimaryIsDocumentFile())
            copy->SetPrimary(std::make_unique<plat::MemoryStream>(PrimaryBytes()));
        else
            copy->InitNew();
    }
    std::string &t = copy->PrimaryMemory()->data();
    if (t.empty())
        t = emptyPageText();
    else if (t.back() != '\0')
        t.push_back('\0');

    if (!copy->ShowsStandInText() && Set) {
        forEachObjectTag(t, [&](std::size_t lt, const ObjectTag &tag) {
            const unsigned k = KindOfId(tag.id);
            if (!isCopiedKind(k))
                return;
            const TVekoggetto *stored = Set->Objects().ObjectById(tag.id);
            if (!stored || stored->IsFree() || stored->Kind != k)
                return;
            auto element = workingCopyOf(*stored, context, locked);
            localizeReferences(*element, holder, context, locked, 0);
            if (FactsOfKind(k).workingCopy == WorkingCopy::Local) {
                writeId(t, tag.digits, holder.AdoptLocal(std::move(element)));
                return;
            }
            const std::size_t index = holder.Work().EmbeddedObjects.size();
            holder.Work().EmbeddedObjects.push_back(holder.Adopt(std::move(element)));
            holder.Work().EmbeddedPositions.push_back(lt + 1);
            holder.Work().EmbeddedTexts.push_back(copy.get());
            writeEmbedded(t, tag.digits, static_cast<std::int64_t>(index));
        });
    }

    if (mode == 0 && Set) {
        const auto side = [&](std::size_t ofs, std::size_t defaultOfs) -> std::unique_ptr<TVektesto> {
            std::int32_t n = Record.i32(ofs);
            if (n == -1)
                n = Set->Header().i32(defaultOfs);
            if (n < 0 || KindOfId(n) != testoHtml)
                return nullptr;
            TVekoggetto *page = Set->Objects().GetObject(testoHtml, n);
            if (!page || page->IsFree())
                return nullptr;
            return page->CreateWorkingPage(1, readOnly, copy.get(), context);
        };
        copy->Work().HeaderCopy = side(rec::page::HeaderPage, VekHeader::OfsDefaultHeader);
        copy->Work().FooterCopy = side(rec::page::FooterPage, VekHeader::OfsDefaultFooter);
    }
    return copy;
}

void TVektesto::forEachEmbedded(const std::function<void(TVekoggetto &, TVektesto &, std::size_t)> &f)
{
    for (TVektesto *list : {this, Work().HeaderCopy.get(), Work().FooterCopy.get()}) {
        if (!list)
            continue;
        const std::size_t n = std::min({list->Work().EmbeddedObjects.size(), list->Work().EmbeddedPositions.size(),
                                        list->Work().EmbeddedTexts.size()});
        for (std::size_t i = 0; i < n; ++i)
            if (TVekoggetto *o = list->Work().EmbeddedObjects[i]; o && list->Work().EmbeddedTexts[i])
                f(*o, *list->Work().EmbeddedTexts[i], list->Work().EmbeddedPositions[i]);
    }
}

QObject *TVektesto::CreateControl(TVekPageModel *page)
{
    if (!page)
        return nullptr;
    FreeControl();
    const auto &factory = Engine().TextBoxes;
    if (!factory)
        return nullptr;
    MadeObject<TPageTextBox> textBox = factory.Make(*this, *page);
    QObject *made = textBox.Object.data();
    if (!made)
        return nullptr;
    control_ = std::move(textBox.Object);
    Work().View = page;
    Work().ViewObject = page->GuardedPageObject();
    TPageTextBox *box = textBox.Interface;
    const int boxIndex = page->RegisterControl(made);
    if (box) {
        box->SetRegistryIndex(boxIndex);
        box->SetBackPicture(backPictureOf(*this));
        box->SetBackColor(Record.i32(rec::page::BackColor));
        box->SetFixedBackground(Record.u8(rec::page::FixedBackground) == 1);
    }
    forEachEmbedded([&](TVekoggetto &object, TVektesto &text, std::size_t dollar) {
        object.CreateControl(page);
        const int index = object.ControlIndex();
        if (index >= 0)
            Work().Controlled.emplace_back(index, &object);
        rewriteTagAt(text, dollar, [&](std::string &t, std::size_t digits) { writeEmbedded(t, digits, index); });
    });
    for (TVektesto *list : {this, Work().HeaderCopy.get(), Work().FooterCopy.get()}) {
        if (list) {
            list->Work().EmbeddedObjects.clear();
            list->Work().EmbeddedPositions.clear();
            list->Work().EmbeddedTexts.clear();
        }
    }
    Work().Embedded = EmbeddedMeaning::RegistryIndex;
    if (box) {
        if (ShowsStandInText())
            box->SetReadOnly(true);
        box->LoadFromPage();
    }
    ControlMade = true;
    return made;
}

QObject *TVektesto::CreatePrintable(QObject *owner)
{
    FreePrintable();
    Work().PrintedObjects.clear();
    const auto &factory = Engine().PrintableTextBoxes;
    if (!factory)
        return nullptr;
    MadeObject<TPrintableTextBox> printableBox = factory.Make(*this, owner);
    QObject *made = printableBox.Object.data();
    if (!made)
        return nullptr;
    printable_ = std::move(printableBox.Object);
    TPrintableTextBox *box = printableBox.Interface;
    if (box) {
        box->SetBackPicture(backPictureOf(*this));
        box->SetBackColor(Record.i32(rec::page::BackColor));
    }
    forEachEmbedded([&](TVekoggetto &object, TVektesto &text, std::size_t dollar) {
        const auto index = static_cast<std::int64_t>(Work().PrintedObjects.size());
        Work().PrintedObjects.push_back(&object);
        object.CreatePrintable(owner);
        object.PrintableIndex = static_cast<std::int32_t>(index);
        rewriteTagAt(text, dollar, [&](std::string &t, std::size_t digits) { writeEmbedded(t, digits, index); });
    });
    Work().Embedded = EmbeddedMeaning::PrintedIndex;
    if (box)
        box->ReadTexts();
    ControlMade = true;
    return made;
}

TVekoggetto *TVektesto::PrintableAt(int n) const
{
    if (!work_ || n < 0 || static_cast<std::size_t>(n) >= work_->PrintedObjects.size())
        return nullptr;
    return work_->PrintedObjects[static_cast<std::size_t>(n)];
}

void TVektesto::SetEmbeddedReference(int index, std::int32_t number, std::uint8_t kind)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Work().EmbeddedPositions.size() ||
        static_cast<std::size_t>(index) >= Work().EmbeddedTexts.size() ||
        !Work().EmbeddedTexts[static_cast<std::size_t>(index)])
        return;
    const auto i = static_cast<std::size_t>(index);
    rewriteTagAt(*Work().EmbeddedTexts[i], Work().EmbeddedPositions[i], [&](std::string &t, std::size_t digits) {
        writeId(t, digits, MakeObjectId(kind, static_cast<std::uint32_t>(number)));
    });
}

void TVektesto::FreeHeaderFooter()
{
    if (!work_)
        return;
    work_->HeaderCopy.reset();
    work_->FooterCopy.reset();
}

// ---- commit

// One rewriting of a committed copy's references: page-local and embedded identifiers become stored ones.
class WorkingPageCommit {
public:
    explicit WorkingPageCommit(TVektesto &page) : page_(page), set_(page.Set) {}

    void run()
    {
        if (page_.Kind != testoHtml)
            return;
        if (plat::MemoryStream *m = page_.PrimaryMemory())
            rewriteText(m->data());
        // What the text no longer names goes: unregistered copies are freed, page elements that the page had taken
        // over from the document are cleared.
        std::vector<TVekoggetto *> left;
        left.swap(page_.Work().LocalObjects);
        for (TVekoggetto *o : left) {
            if (!o)
                continue;
            o->LocalId = NoObject;
            o->Page = nullptr;
            if (!o->Registered)
                page_.release(o);
            else if (FactsOfKind(o->Kind).pageElement)
                o->Clear();
        }
        // The controls' objects now belong to the document, which may free them.
        page_.Work().Controlled.clear();
    }

private:
    void rewriteText(std::string &t)
    {
        const std::size_t end = textEnd(t);
        std::string run; // the run tag in force, empty when none is
        for (std::size_t p = t.find('<'); p != std::string::npos && p < end; p = t.find('<', p + 1)) {
            const char c = p + 1 < end ? t[p + 1] : '\0';
            switch (c) {
            case '$':
                if (const auto tag = objectTagAt(t, p, end))
                    objectTag(t, *tag, run);
                break;
            case 'D':
            case 'F':
            case 'R':
            case 'T':
            case 'Z': run.clear(); break;
            case 'Y': {
                const std::size_t close = t.find('>', p);
                if (close == std::string::npos || close >= end)
                    break;
                std::string tag = t.substr(p, close - p + 1);
                // A run tag that repeats the one in force changes nothing; the reader skips control characters.
                if (tag == run)
                    std::fill(t.begin() + static_cast<std::ptrdiff_t>(p),
                              t.begin() + static_cast<std::ptrdiff_t>(close + 1), '\x03');
                run = std::move(tag);
                break;
            }
            default: break;
            }
        }
    }

    void objectTag(std::string &t, const ObjectTag &tag, std::string &run)
    {
        const unsigned k = KindOfId(tag.id);
        if (k != LocalIdKind && k != EmbeddedIdKind)
            return;
        const auto index = static_cast<std::size_t>(NumberOfId(tag.id));
        TVekoggetto *o = nullptr;
        if (k == LocalIdKind) {
            if (index < page_.Work().LocalObjects.size()) {
                o = page_.Work().LocalObjects[index];
                page_.Work().LocalObjects[index] = nullptr;
            }
        } else {
            o = embeddedAt(index);
        }
        ObjectId stored = NoObject;
        if (o) {
            if (o->Kind == tabellaHtml)
                run.clear();
            if (auto *control = dynamic_cast<TObjectControl *>(o->Control()))
                control->StoreToObject();
            stored = commitObject(*o, 0);
            if (k == LocalIdKind)
                became_[tag.id] = stored;
        } else if (const auto it = became_.find(tag.id); it != became_.end()) {
            stored = it->second;
        }
        writeId(t, tag.digits, stored);
    }

    TVekoggetto *embeddedAt(std::size_t index) const
    {
        switch (page_.Work().Embedded) {
        case TVektesto::EmbeddedMeaning::EmbeddedIndex:
            return index < page_.Work().EmbeddedObjects.size() ? page_.Work().EmbeddedObjects[index] : nullptr;
        case TVektesto::EmbeddedMeaning::PrintedIndex:
            return index < page_.Work().PrintedObjects.size() ? page_.Work().PrintedObjects[index] : nullptr;
        case TVektesto::EmbeddedMeaning::RegistryIndex: break;
        }
        if (page_.Work().View && page_.Work().ViewObject)
            if (TVekoggetto *o = page_.Work().View->IndexedObject(static_cast<int>(index)))
                return o;
        // The page view is gone, or no longer answers for the control: the controls this page made still know
        // their objects.
        for (const auto &[i, o] : page_.Work().Controlled)
            if (static_cast<std::size_t>(i) == index)
                return o;
        return nullptr;
    }

    // The stored identifier of O: its references are resolved first, then its own identifier when it is
    // registered, else it is registered in the first free slot (a link equal to a stored link is replaced by that
    // link). An object put on the page while it is edited is registered at once, yet may name special links the page
    // keeps as its own (the window an "Open/close windows" object opens): those are stored with it.
    ObjectId commitObject(TVekoggetto &o, int depth)
    {
        o.LocalId = NoObject;
        o.Page = nullptr;
        if (!set_)
            return o.Registered ? o.Id() : NoObject;
        commitReferences(o, depth);
        if (o.Registered)
            return o.Id();
        if (o.Kind == internetLink) {
            if (TVekoggetto *equal = set_->Objects().FindEqualObject(o)) {
                const ObjectId id = equal->Id();
                page_.release(&o); // freed here: the stored link stands for it
                return id;
            }
        }
        std::unique_ptr<TVekoggetto> owned = page_.release(&o);
        if (!owned) {
            // An object the page does not own (its owner keeps it): a copy is stored.
            owned = std::make_unique<TVekoggetto>();
            owned->Assign(o);
        }
        TVekoggetto *registered = set_->Objects().Register(std::move(owned), -1);
        return registered ? registered->Id() : NoObject;
    }

    void commitReferences(TVekoggetto &o, int depth)
    {
        for (const std::size_t ofs : referenceFields(o, true)) {
            const ObjectId v = o.Record.i32(ofs);
            if (v < 0 || KindOfId(v) != LocalIdKind)
                continue;
            o.Record.setI32(ofs, depth < kMaxReferenceDepth ? takeLocal(v, depth + 1) : NoObject);
        }
    }

    ObjectId takeLocal(ObjectId localId, int depth)
    {
        const auto index = static_cast<std::size_t>(NumberOfId(localId));
        TVekoggetto *o = index < page_.Work().LocalObjects.size() ? page_.Work().LocalObjects[index] : nullptr;
        if (!o) {
            const auto it = became_.find(localId);
            return it == became_.end() ? NoObject : it->second;
        }
        page_.Work().LocalObjects[index] = nullptr;
        const ObjectId stored = commitObject(*o, depth);
        became_[localId] = stored;
        return stored;
    }

    TVektesto &page_;
    TVekset *set_;
    std::map<ObjectId, ObjectId> became_; // page-local identifier -> the stored object it became
};

void TVektesto::RewriteReferences()
{
    WorkingPageCommit(*this).run();
}

TVektesto *TVektesto::CommitPage(std::unique_ptr<TVektesto> copy, std::int64_t slot, bool bump)
{
    if (!copy || !copy->Set || copy->ShowsStandInText())
        return nullptr;
    TVekset *set = copy->Set;
    TVektesto *page = copy.get();
    auto *box = dynamic_cast<TPageTextBox *>(copy->Control());
    if (!box) {
        ShowErrorBox(kInternalError);
        // The text is kept as it is, but its references must name stored objects before it is stored.
        try {
            copy->RewriteReferences();
            copy->Record.setU8(rec::page::TextVersion, 2);
            return set->Objects().Register(std::move(copy), slot) ? page : nullptr;
        } catch (const std::exception &) {
            return nullptr;
        }
    }
    box->StorePageText();
    copy->RewriteReferences();
    copy->Record.setU8(rec::page::TextVersion, 2);
    const std::int32_t counter = set->Header().saveCounter();
    if (bump && copy->Revision() < counter)
        copy->SetRevision(counter);
    // The writer takes the page's title from its text here (EngineServices::PageCommitted); the reader does not.
    if (const auto &committed = Engine().PageCommitted)
        committed(*copy);
    else
        plat::ReportEmptyHook("EngineServices::PageCommitted");
    return set->Objects().Register(std::move(copy), slot) ? page : nullptr;
}

// ---- titles, sequences and search

std::int32_t TVekoggetto::PreviousInSequence() const
{
    return sequenceNeighbour(*this, false);
}

std::int32_t TVekoggetto::NextInSequence() const
{
    return sequenceNeighbour(*this, true);
}

std::string TVekoggetto::FindWords(std::string word1, std::string word2, int flags, std::string word4,
                                   std::string word3)
{
    if (Kind != testoHtml || !HasPrimary())
        return {};
    if (word1.empty() && word2.empty() && word3.empty() && word4.empty())
        return {};
    // A search goes over every page: a text read for it goes back to its file afterwards.
    const TPageTextUse use(this);
    if (!DecodifIfNeeded())
        return {};
    const bool matchCase = (flags & 2) != 0;
    const int codePage = CodePageOf(Set);
    if (!matchCase)
        for (std::string *w : {&word1, &word2, &word3, &word4})
            *w = plat::lowerCase(*w, codePage);
    if (word1.empty() && word2.empty()) {
        word1 = word3;
        word2 = word4;
    }
    if (word1.empty())
        word1 = word2;
    if (word3.empty())
        word3 = word4;
    // The stored bytes are read where they are; only the plain text is made, and folded in place.
    std::string held;
    std::string_view bytes;
    if (const plat::MemoryStream *m = PrimaryMemory())
        bytes = m->view();
    else
        bytes = held = PrimaryBytes();
    std::string text;
    appendPlainText(bytes, Record.u8(rec::page::TextVersion) < 2, text);
    if (!matchCase)
        plat::lowerCaseInPlace(text.data(), text.size(), codePage);
    const auto holds = [&text](const std::string &w) { return !w.empty() && text.find(w) != std::string::npos; };
    if (holds(word1) && (word2.empty() || holds(word2)))
        return word1;
    if (holds(word3) && (word4.empty() || holds(word4)))
        return word3;
    return {};
}
