/*
 * Searches and explores a document's links. A search runs on the calling thread, page by page, and
 * pumps events between pages through a hook. An exploration first copies the links into a
 * snapshot, then starts two workers that read nothing else. Their batches travel through the
 * shared channel as queued calls, so the result lists, the generation number and the running count
 * are touched on the model's own thread alone. Stopping an exploration just raises the generation
 * number, and results carrying an older number are dropped on arrival.
 */
#include "writer/dialogs/links/LinkExplorerModel.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/WorkerThreads.h"
#include "write/ObjectEditor.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <mutex>

// What the workers post through: the model's receiver while the model lives, nothing after.
struct TFricercaModel::Channel {
    // Held by workers while they post and by the model's destructor while it clears the two
    // pointers.
    std::mutex lock;
    TFricercaModel *model = nullptr;
    QObject *receiver = nullptr;

    // Called on worker threads. The lock stays held across invokeMethod, so the receiver can't be
    // withdrawn between the null test and the queueing of the call.
    void post(std::function<void(TFricercaModel &)> call)
    {
        std::lock_guard guard(lock);
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [this, call = std::move(call)] {
                // Runs on the receiver's thread, where the model is also used, so it takes no
                // lock. Calls still queued when the receiver is destroyed are discarded by Qt with
                // it.
                if (model)
                    call(*model);
            },
            Qt::QueuedConnection);
    }
};

namespace {

// One direction of an exploration: the pages leading to the explored one, or what it leads to.
// Both workers share one constant snapshot, and their callbacks run on the worker thread, so these
// may do no more than post.
class ExploreWorker : public plat::WorkerThread {
public:
    ExploreWorker(std::shared_ptr<const TExploreSnapshot> snapshot, bool incoming, std::uint64_t generation,
                  std::function<void(std::uint64_t, bool, std::vector<TExploreEntry>)> deliver,
                  std::function<void(std::uint64_t)> ended)
        : snapshot_(std::move(snapshot)), incoming_(incoming), generation_(generation), deliver_(std::move(deliver)),
          ended_(std::move(ended))
    {
    }

protected:
    void run() override
    {
        std::vector<TExploreEntry> batch;
        // Hands over what has gathered and leaves an empty batch. With batches of 5, 12 results go
        // out as 5, 5 and 2, and a direction without results delivers nothing.
        const auto flush = [&] {
            if (!batch.empty())
                deliver_(generation_, incoming_, std::exchange(batch, {}));
        };
        if (incoming_) {
            for (const TExploreSnapshot::Page &page : snapshot_->Pages) {
                if (Aborted())
                    return;
                // One match is enough, so a page with three links to the explored page is listed
                // once. A page that links to itself is listed too.
                if (std::find(page.LeadsTo.begin(), page.LeadsTo.end(), snapshot_->Explored) != page.LeadsTo.end())
                    batch.push_back({page.Id, page.Caption});
                if (batch.size() >= static_cast<std::size_t>(TFricercaModel::kBatch))
                    flush();
            }
        } else {
            for (const TExploreEntry &e : snapshot_->Outgoing) {
                batch.push_back(e);
                if (batch.size() >= static_cast<std::size_t>(TFricercaModel::kBatch))
                    flush();
            }
        }
        if (!Aborted())
            flush();
    }
    void Ended() override { ended_(generation_); }

private:
    std::shared_ptr<const TExploreSnapshot> snapshot_;
    bool incoming_;
    std::uint64_t generation_;
    std::function<void(std::uint64_t, bool, std::vector<TExploreEntry>)> deliver_;
    std::function<void(std::uint64_t)> ended_;
};

} // namespace

// Must run on the thread that owns the document, since it reads live objects. Ids and captions are
// copied, so the workers need no object pointer afterwards.
TExploreSnapshot TakeExploreSnapshot(TVekset &document, ObjectId page)
{
    TExploreSnapshot s;
    s.Explored = page;
    for (int n = 0; n < document.Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *p = document.Objects().GetObject(testoHtml, n);
        if (!p || p->IsFree())
            continue;
        std::vector<TVekoggetto *> linked;
        TVekoggettoEditor(*p).CollectLinkedObjects(linked);
        TExploreSnapshot::Page entry{p->Id(), p->DisplayName(), {}};
        for (TVekoggetto *o : linked) {
            entry.LeadsTo.push_back(o->Id());
            // Captions of linked objects are needed for the explored page alone; the other pages
            // keep just the ids, for the incoming test.
            if (p->Id() == page)
                s.Outgoing.push_back({o->Id(), o->DisplayName()});
        }
        s.Pages.push_back(std::move(entry));
    }
    return s;
}

const std::vector<std::pair<const char *, TOggettiHel>> &TFricercaModel::SearchKinds()
{
    static const std::vector<std::pair<const char *, TOggettiHel>> kinds = {
        {"...a link to the selected page (below):", testoHtml},     {"...an image like selected (below):", immagine},
        {"...a reference to file selected (below):", genLink},      {"...the keyword selected (below):", keyword},
        {"...a reference to selected link (below):", internetLink},
    };
    return kinds;
}

TFricercaModel::TFricercaModel(TVekset *document)
    : document_(document), channel_(std::make_shared<Channel>()), receiver_(std::make_unique<QObject>())
{
    channel_->model = this;
    channel_->receiver = receiver_.get();
    Objects.LinkedVekset = document;
    Objects.Objects = testoHtml;
    ReferenceScan = [](TVekoggetto &page, ObjectId id) { return TVekoggettoEditor(page).ReferenceKindTo(id); };
    TakeSnapshot = [this](ObjectId page) {
        // Without a document the snapshot is empty, so the workers end without delivering.
        return document_ ? TakeExploreSnapshot(*document_, page) : TExploreSnapshot{page, {}, {}};
    };
}

// Workers may outlive the model: they hold the channel by shared pointer and find it empty from
// here on. The receiver is declared after the channel and so is destroyed first, taking the queued
// calls that point into the channel with it.
TFricercaModel::~TFricercaModel()
{
    StopThreads();
    std::lock_guard guard(channel_->lock);
    channel_->model = nullptr;
    channel_->receiver = nullptr;
}

void TFricercaModel::SetSearchKind(int index)
{
    // An index outside the table, such as -1 for no choice, keeps the current kind and results.
    if (index < 0 || index >= static_cast<int>(SearchKinds().size()))
        return;
    SearchKind = index;
    Objects.Objects = SearchKinds()[static_cast<std::size_t>(index)].second;
    Objects.Reload();
    Found.clear();
}

bool TFricercaModel::Search(ObjectId object)
{
    if (object == NoObject || !document_)
        return false;
    // This flag also tells the window whether a search is running: false during the loop, true
    // before and after it.
    StopRequested = false;
    Found.clear();
    Progress = 0;
    for (int n = 0; n < document_->Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *page = document_->Objects().GetObject(testoHtml, n);
        if (!page || page->IsFree())
            continue;
        if (StopRequested)
            break; // the pages left are not searched; those found stay
        // Free slots are not counted: 10 slots with 2 free end at 8.
        ++Progress;
        if (ReferenceScan && ReferenceScan(*page, object) != 0)
            Found.push_back(page->Id());
        // A Stop clicked here takes effect at the next live page.
        if (ProcessEvents)
            ProcessEvents();
    }
    StopRequested = true;
    return true;
}

void TFricercaModel::ExploreCurrentPage()
{
    const ObjectId page = EditorPage ? EditorPage() : NoObject;
    if (page == NoObject || page < 0)
        return;
    Explore(page);
}

// The old generation is retired before the lists are cleared, so no late batch can land in the new
// ones. StopThreads raises the number and it is raised again below: from 4, the new workers carry
// 6.
void TFricercaModel::Explore(ObjectId page)
{
    StopThreads();
    CurrentPage = page;
    TVekoggetto *o = document_ ? document_->Objects().ObjectById(page) : nullptr;
    CurrentTitle = o ? o->DisplayName() : std::string();
    Incoming.clear();
    Outgoing.clear();
    auto snapshot = std::make_shared<const TExploreSnapshot>(TakeSnapshot(page));
    const std::uint64_t generation = ++generation_;
    std::shared_ptr<Channel> channel = channel_;
    const auto deliver = [channel](std::uint64_t g, bool incoming, std::vector<TExploreEntry> batch) {
        channel->post([g, incoming, batch = std::move(batch)](TFricercaModel &m) mutable {
            m.deliver(g, incoming, std::move(batch));
        });
    };
    const auto ended = [channel](std::uint64_t g) { channel->post([g](TFricercaModel &m) { m.ended(g); }); };
    // One for each worker started below; Running() turns false when both have reported their end.
    running_ = 2;
    for (bool incoming : {true, false})
        plat::workerThreads().Start(std::make_unique<ExploreWorker>(snapshot, incoming, generation, deliver, ended));
    ExploreTabStale = false;
}

void TFricercaModel::StopThreads()
{
    // The workers of the older generation finish on their own; nothing they send is taken any more.
    ++generation_;
    running_ = 0;
}

void TFricercaModel::deliver(std::uint64_t generation, bool incoming, std::vector<TExploreEntry> batch)
{
    // Batches queued before a stop still arrive here, and the number tells them apart.
    if (generation != generation_)
        return;
    std::vector<TExploreEntry> &list = incoming ? Incoming : Outgoing;
    const int count = static_cast<int>(batch.size());
    list.insert(list.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    if (OnBatch)
        OnBatch(incoming, count);
}

void TFricercaModel::ended(std::uint64_t generation)
{
    // An older worker's end must not be taken off the count of the current pair.
    if (generation == generation_ && running_ > 0)
        --running_;
}

void TFricercaModel::Walk(ObjectId id)
{
    TVekoggetto *o = document_ ? document_->Objects().ObjectById(id) : nullptr;
    if (!o)
        return;
    switch (o->Kind) {
    case testoHtml:
        StopThreads();
        if (ShowPage)
            ShowPage(id);
        Explore(id);
        break;
    // The prefix is tested before FollowLink runs. For such a link the old exploration stops
    // first, and the editor's page is explored once the link has been followed.
    case internetLink: {
        // A page of this document comes back through the editor; any other address leaves the explorer alone.
        const bool document = o->DisplayName().rfind("pellio:", 0) == 0;
        if (document)
            StopThreads();
        if (FollowLink)
            FollowLink(*o);
        if (document)
            ExploreCurrentPage();
        break;
    }
    case genLink:
        if (ShowFileLink)
            ShowFileLink(*o);
        break;
    default: break;
    }
}
