/*
 * Finds out where objects of a document are used, and deletes them with the references to them. A
 * scan first prepares the pages on the GUI thread; a worker then builds the reference index and
 * posts the lines of each object to a receiver object, whose queued calls fill the model. The
 * model keeps ids rather than object pointers and looks the objects up when it needs them. The
 * worker reads the document without a lock, so the scan has to be stopped before anything is
 * deleted.
 */
#include "writer/dialogs/pictures/DeleteObjectsModel.h"

#include "document/uVekrefsIndex.h"
#include "platform/Win1252.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <exception>

// The position is the reference code, so entries must keep their order: 1 is "in text", 9 is
// "as/in button".
const std::array<const char *, 17> ReferenceDescriptions = {
    "No references",
    "in text",
    "in text background",
    "in table background",
    "as header or footer",
    "as next slide",
    "in script/html",
    "as alternative image",
    "as/in floating frame",
    "as/in button",
    "as/in special link",
    "in clickable map",
    "in \"open window\" object",
    "in prototype object",
    "in multimedia object",
    "in custom object instance",
    "in local DB object",
};

namespace {

// Collects the pages first, then the custom components, each in slot order, leaving out empty and
// free slots. The pointers are only good while the document keeps these objects.
std::vector<TVekoggetto *> referrersOf(TVekset &document)
{
    std::vector<TVekoggetto *> list;
    for (const TOggettiHel kind : {testoHtml, custom})
        for (int i = 0, n = document.Objects().SlotCount(kind); i < n; ++i)
            if (TVekoggetto *o = document.Objects().GetObject(kind, i); o && !o->IsFree())
                list.push_back(o);
    return list;
}

// A code outside the table, such as -1 or 17, reads as "in text" rather than indexing past its
// end.
const char *describe(int code)
{
    return code >= 0 && code < static_cast<int>(ReferenceDescriptions.size()) ? ReferenceDescriptions[code] : "in text";
}

} // namespace

// ---- the reference index

TReferenceIndex::TReferenceIndex(TVekset &document) : referrers_(referrersOf(document)) {}

void TReferenceIndex::PrepareDocument(TVekset &document)
{
    // Decoding a protected page or upgrading an old one changes the document (and may ask for a password):
    // that happens here, on the GUI thread, so the scan itself only reads.
    for (int i = 0, n = document.Objects().SlotCount(testoHtml); i < n; ++i)
        if (TVekoggetto *p = document.Objects().GetObject(testoHtml, i); p && !p->IsFree() && p->PrimaryMemory()) {
            // Decoding comes first so that the upgrade works on decoded text.
            p->DecodifIfNeeded();
            p->UpgradePageText();
        }
}

// Inverts the question: each referrer is read once, and its references are sorted into the lists
// of the ids asked about. found_[i] belongs to ids[i]. A stop leaves the lists incomplete, holding
// only the referrers read so far.
void TReferenceIndex::Build(const std::vector<ObjectId> &ids, const std::atomic<bool> *stop)
{
    ids_ = ids;
    found_.assign(ids.size(), {});
    std::unordered_map<ObjectId, std::size_t> where;
    // For a repeated id the first position wins, which is also the one ReferrersOf() finds: with
    // ids 7, 9, 7 the referrers of 7 all go to list 0 and list 2 stays empty.
    for (std::size_t i = 0; i < ids.size(); ++i)
        where.try_emplace(ids[i], i);
    for (TVekoggetto *referrer : referrers_) {
        if (stop && stop->load())
            return;
        try {
            for (const auto &[id, code] : ReferenceKindsOf(*referrer))
                if (const auto it = where.find(id); it != where.end() && code != 0)
                    found_[it->second].push_back({referrer, code});
        } catch (const std::exception &) {
            // A referrer that cannot be read refers to nothing.
        }
    }
}

const std::vector<TReferrer> &TReferenceIndex::ReferrersOf(ObjectId id) const
{
    // An id that was not scanned needs an empty list that outlives the call, as the result is a
    // reference.
    static const std::vector<TReferrer> none;
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? none : found_[static_cast<std::size_t>(it - ids_.begin())];
}

std::vector<TReferrer> NaiveReferrers(TVekset &document, ObjectId id)
{
    std::vector<TReferrer> found;
    for (TVekoggetto *referrer : referrersOf(document)) {
        try {
            if (const int code = TVekoggettoEditor(*referrer).ReferenceKindTo(id))
                found.push_back({referrer, code});
        } catch (const std::exception &) {
            break; // as the scan of one object ends on an error
        }
    }
    return found;
}

// An object "Logo" used in the text of page "Home" gives a header line with "LOGO" in capitals,
// then "    - Home   {in text}".
std::vector<std::string> ReferenceLines(TVekoggetto &object, const std::vector<TReferrer> &referrers)
{
    const std::string name = plat::upperCase(object.DisplayName());
    if (referrers.empty())
        return {"- \"" + name + "\" seems unused"};
    std::vector<std::string> lines{"+ \"" + name + "\" is present in/ linked from/ used by:"};
    for (const TReferrer &r : referrers)
        lines.push_back("    - " + r.Object->DisplayName() + "   {" + describe(r.Code) + "}");
    return lines;
}

// ---- the worker

TOxSearchThread::TOxSearchThread(TVekset &document, std::vector<ObjectId> ids, QObject *receiver, LinesHandler onLines,
                                 std::function<void()> onDone)
    : document_(document), ids_(std::move(ids)), receiver_(receiver), onLines_(std::move(onLines)),
      onDone_(std::move(onDone))
{
}

void TOxSearchThread::run()
{
    try {
        TReferenceIndex index(document_);
        // The whole index is built before the first object is reported. An abort is then looked at
        // before each object's lines are made.
        index.Build(ids_, nullptr);
        for (const ObjectId id : ids_) {
            if (Aborted())
                return;
            TVekoggetto *object = document_.Objects().ObjectById(id);
            if (!object || object->IsFree())
                continue;
            const auto &referrers = index.ReferrersOf(id);
            auto lines = ReferenceLines(*object, referrers);
            const bool unused = referrers.empty();
            // The call is queued, so the handler runs in the receiver's thread and not in this
            // one. stopScan() waits for the worker before it destroys the receiver, so the
            // receiver cannot vanish between this test and the post.
            if (QObject *receiver = receiver_.data())
                QMetaObject::invokeMethod(
                    receiver,
                    [handler = onLines_, id, lines = std::move(lines), unused]() mutable {
                        handler(id, std::move(lines), unused);
                    },
                    Qt::QueuedConnection);
        }
    } catch (const std::exception &) {
        // Any error ends the scan; what was reported stays.
    }
}

void TOxSearchThread::Ended()
{
    // Once the receiver is gone the scan was given up, and the model must not be told of its end.
    if (receiver_ && onDone_)
        onDone_();
}

// ---- the dialog

TFCancellaModel::TFCancellaModel(TVekset &document) : doc_(document) {}

TFCancellaModel::~TFCancellaModel()
{
    // The worker's handlers capture this model, so none may be left to run after it.
    stopScan();
}

void TFCancellaModel::SetObjects(const std::vector<TVekoggetto *> &objects)
{
    ids_.clear();
    unused_.clear();
    Names.clear();
    for (TVekoggetto *o : objects)
        if (o) {
            ids_.push_back(o->Id());
            Names.push_back(o->DisplayName());
        }
}

std::string TFCancellaModel::Explanation() const
{
    return UnusedOnly ? "Scegli OK per cancellare gli oggetti che sembrano inutilizzati."
                      : "Choose OK to delete selected components and all references, Cancel if not.";
}

void TFCancellaModel::Show()
{
    // An earlier scan must be over before its results are cleared and the pages are prepared,
    // since its worker reads the same document.
    stopScan();
    Lines.clear();
    unused_.clear();
    Progress = 0;
    scannedCount_ = 0;
    SelectedCaption = "Selected";
    TReferenceIndex::PrepareDocument(doc_);
    // Each scan gets its own receiver, so results queued by an earlier one cannot end up among the
    // new lines.
    receiver_ = std::make_unique<QObject>();
    auto thread = std::make_unique<TOxSearchThread>(
        doc_, ids_, receiver_.get(),
        [this](ObjectId id, std::vector<std::string> lines, bool unused) { scanned(id, std::move(lines), unused); },
        [this] { finished(); });
    // The pointer is taken before ownership moves to the worker pool. thread_ is a QPointer and
    // turns null if the thread object is deleted.
    thread_ = thread.get();
    searching_ = true;
    plat::workerThreads().Start(std::move(thread));
}

void TFCancellaModel::scanned(ObjectId id, std::vector<std::string> lines, bool unused)
{
    Lines.insert(Lines.end(), lines.begin(), lines.end());
    if (unused)
        unused_.push_back(id);
    ++scannedCount_;
    // Each reported object adds 10 whatever the number of objects: three give 30, and from the
    // tenth on it stays at 100.
    Progress = std::min(100, Progress + 10);
    if (Changed)
        Changed();
}

void TFCancellaModel::finished()
{
    searching_ = false;
    thread_ = nullptr;
    if (!unused_.empty()) {
        Lines.push_back("---");
        Lines.push_back(std::to_string(unused_.size()));
    }
    // The Names list is replaced by the unused objects and a totals line. For three objects of
    // 100, 50 and -1 bytes with the second unused, that line is "3(150) -1(50)"; a negative size
    // counts as 0.
    if (UnusedOnly) {
        std::int64_t allBytes = 0, unusedBytes = 0;
        std::vector<std::string> names;
        for (const ObjectId id : ids_)
            if (TVekoggetto *o = doc_.Objects().ObjectById(id)) {
                allBytes += std::max<std::int64_t>(0, o->DataSize());
                if (std::find(unused_.begin(), unused_.end(), id) != unused_.end()) {
                    unusedBytes += std::max<std::int64_t>(0, o->DataSize());
                    names.push_back(o->DisplayName());
                }
            }
        SelectedCaption = "Unused";
        Names = std::move(names);
        Names.push_back("--");
        Names.push_back(std::to_string(ids_.size()) + "(" + std::to_string(allBytes) + ") -" +
                        std::to_string(unused_.size()) + "(" + std::to_string(unusedBytes) + ")");
    }
    if (Changed)
        Changed();
}

// The order matters: abort, wait until the worker no longer reads the document, then destroy the
// receiver with whatever is still queued for it. With no scan running it does no harm, so Show,
// Ok, Cancel and the destructor can all call it.
void TFCancellaModel::stopScan()
{
    if (thread_) {
        thread_->Abort();
        thread_->wait();
    }
    thread_ = nullptr;
    // Lines still queued and the end notice go with the receiver.
    receiver_.reset();
    searching_ = false;
}

void TFCancellaModel::Cancel()
{
    stopScan();
}

bool TFCancellaModel::Ok()
{
    // The worker must be out of the document before objects go. Results still queued are dropped,
    // so their objects count as not reached.
    stopScan();
    // Unused-only deletes what the scan found unused: an object the scan did not reach stays.
    const std::vector<ObjectId> going = UnusedOnly ? unused_ : ids_;
    const int shown = ShownPage ? ShownPage() : -1;
    if (ShowPage)
        ShowPage(-1); // the editor leaves its page while the document changes
    bool shownGone = false;
    // Names are noted now, because the objects cannot be looked up by id once they are deleted.
    std::vector<std::string> goingNames;
    for (const ObjectId id : going)
        if (TVekoggetto *o = doc_.Objects().ObjectById(id); o && !o->IsFree()) {
            shownGone = shownGone || (o->Kind == testoHtml && o->Number == shown);
            goingNames.push_back(o->DisplayName());
        }
    try {
        // One pass over the document removes every reference to all of them, then they go.
        TVeksetEditor(doc_).DeleteObjects(going);
    } catch (const std::exception &) {
        // The editor gets its page back below, whatever broke off the deletion.
    }
    for (const std::string &gone : goingNames)
        for (std::string &name : Names)
            if (name == gone) {
                // Each deleted object marks one entry. A marked entry no longer equals the plain
                // name, so of two deleted objects called "Logo" the second marks the next "Logo"
                // in the list.
                name += " [X] Deleted";
                break;
            }
    // Page 0 is shown when the former page was among those to delete or none was known; otherwise
    // the editor returns to the page it left.
    if (ShowPage)
        ShowPage(shownGone || shown < 0 ? 0 : shown);
    // This also holds after an exception, since part of the references may already have been
    // removed.
    if (!goingNames.empty())
        doc_.Modified = true;
    return true;
}
