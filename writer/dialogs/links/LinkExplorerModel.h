// The link explorer's logic: the reference search (the pages referring to a chosen object, page by page on the GUI
// thread, stoppable) and the exploration of a page (the pages leading to it and what it leads to), worked out by two
// worker threads over a snapshot taken on the GUI thread and handed back in batches of 5. Every exploration has a
// generation number: stopping or exploring again drops what an older one still delivers. Widget-free.
#pragma once

#include "document/VekKinds.h"
#include "document/uVekListViewModel.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

struct TExploreEntry {
    ObjectId Id = NoObject;
    std::string Caption;
};

// What the exploration workers read; never the live document.
struct TExploreSnapshot {
    struct Page {
        ObjectId Id = NoObject;
        std::string Caption;
        std::vector<ObjectId> LeadsTo; // the pages, links and files it leads to
    };
    ObjectId Explored = NoObject;
    std::vector<Page> Pages;             // every live page, in page-number order
    std::vector<TExploreEntry> Outgoing; // what the explored page leads to
};

// The snapshot of a document for exploring Page: each live page's links, and the captions of the explored page's.
TExploreSnapshot TakeExploreSnapshot(TVekset &document, ObjectId page);

class TFricercaModel {
public:
    static constexpr int kBatch = 5;
    // The search kinds in the order of the combo box, and the object kind each searches.
    static const std::vector<std::pair<const char *, TOggettiHel>> &SearchKinds();

    explicit TFricercaModel(TVekset *document);
    ~TFricercaModel();

    // ---- the main window, through hooks a command fills
    std::function<ObjectId()> EditorPage;              // the page the editor shows (-1 none)
    std::function<void(ObjectId page)> ShowPage;       // shows a page in the editor
    std::function<void(TVekoggetto &link)> FollowLink; // an address link, through the main window's link following
    std::function<void(TVekoggetto &file)> ShowFileLink;
    // How a page refers to an object (0: not at all); by default the document's own reference test.
    std::function<int(TVekoggetto &page, ObjectId id)> ReferenceScan;
    // Lets the window paint and take a click on "&Stop" between two pages of a search.
    std::function<void()> ProcessEvents;
    std::function<TExploreSnapshot(ObjectId page)> TakeSnapshot;
    // A batch added to a list (the window shows it).
    std::function<void(bool incoming, int count)> OnBatch;

    // ---- reference search
    int SearchKind = 0;
    TVekListViewModel Objects; // VekListViewOgg
    std::vector<ObjectId> Found;
    bool StopRequested = true;
    int Progress = 0;
    void SetSearchKind(int index);
    // The pages referring to the object; False when there is none to search for.
    bool Search(ObjectId object);
    void Stop() { StopRequested = true; }

    // ---- exploration
    ObjectId CurrentPage = NoObject;
    std::string CurrentTitle;
    std::vector<TExploreEntry> Incoming, Outgoing;
    bool SearchTabStale = true, ExploreTabStale = true;
    // Explores the editor's page (nothing when it shows none).
    void ExploreCurrentPage();
    void Explore(ObjectId page);
    // Detaches the running workers: what they deliver afterwards is dropped.
    void StopThreads();
    bool Running() const { return running_ > 0; }
    std::uint64_t Generation() const { return generation_; }
    // A double click in either exploration list.
    void Walk(ObjectId id);
    void MarkResultsStale() { SearchTabStale = ExploreTabStale = true; }

private:
    struct Channel;
    void deliver(std::uint64_t generation, bool incoming, std::vector<TExploreEntry> batch);
    void ended(std::uint64_t generation);

    TVekset *document_;
    std::shared_ptr<Channel> channel_;
    std::unique_ptr<QObject> receiver_;
    std::uint64_t generation_ = 0;
    int running_ = 0;
};
