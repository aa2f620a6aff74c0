// Deleting objects of the document with every reference to them: a worker thread lists, object by object, the
// pages and components that refer to it and how, and finds the objects that seem unused; OK stops it and deletes.
// Widget-free; the window is TFCancella (u3cancellaView.h). The reference scan is also what the link explorer
// uses (ScanReferences).
#pragma once

#include "document/uVekset.h"
#include "platform/WorkerThreads.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

// The descriptions of the reference codes, by code.
extern const std::array<const char *, 17> ReferenceDescriptions;

// Where an object is used: each referrer (pages first, then components, in slot order) with the code of its
// reference.
struct TReferrer {
    TVekoggetto *Object;
    int Code;
};

// The referrers of each object a scan is asked about. The pages and components are found once for the whole
// scan; each is asked about every object in one pass of its own (ReferenceKindsOf).
class TReferenceIndex {
public:
    explicit TReferenceIndex(TVekset &document);
    // Brings every page into the form the scan reads (decoded, upgraded): GUI thread, before any worker reads.
    static void PrepareDocument(TVekset &document);
    // Scans the referrers for the ids; `stop` is looked at between referrers.
    void Build(const std::vector<ObjectId> &ids, const std::atomic<bool> *stop = nullptr);
    const std::vector<TReferrer> &ReferrersOf(ObjectId id) const;

private:
    std::vector<TVekoggetto *> referrers_;
    std::vector<ObjectId> ids_;
    std::vector<std::vector<TReferrer>> found_;
};

// The same answers the simple way: every referrer asked about every object on its own.
std::vector<TReferrer> NaiveReferrers(TVekset &document, ObjectId id);

// The result lines of one object: its header and one line per referrer, or the "seems unused" line.
std::vector<std::string> ReferenceLines(TVekoggetto &object, const std::vector<TReferrer> &referrers);

// The scan on a worker thread: the lines of each object and the unused ids reach `receiver` by queued calls.
class TOxSearchThread : public plat::WorkerThread {
public:
    using LinesHandler = std::function<void(ObjectId id, std::vector<std::string> lines, bool unused)>;
    TOxSearchThread(TVekset &document, std::vector<ObjectId> ids, QObject *receiver, LinesHandler onLines,
                    std::function<void()> onDone);

protected:
    void run() override;
    void Ended() override;

private:
    TVekset &document_;
    std::vector<ObjectId> ids_;
    QPointer<QObject> receiver_;
    LinesHandler onLines_;
    std::function<void()> onDone_;
};

class TFCancellaModel {
public:
    explicit TFCancellaModel(TVekset &document);
    ~TFCancellaModel();
    TFCancellaModel(const TFCancellaModel &) = delete;
    TFCancellaModel &operator=(const TFCancellaModel &) = delete;

    // ---- inputs
    bool UnusedOnly = false;
    void SetObjects(const std::vector<TVekoggetto *> &objects);
    // The page the editor shows, and how it is told to show another (the editor leaves its page while objects
    // are deleted and shows it again, or page 0 when it was deleted).
    std::function<int()> ShownPage;
    std::function<void(int page)> ShowPage;
    // Called on the GUI thread whenever lines were added or the scan ended.
    std::function<void()> Changed;

    // ---- what the window shows
    std::vector<std::string> Lines;
    std::vector<std::string> Names; // the "Selected" tab
    std::string SelectedCaption = "Selected";
    int Progress = 0; // 0 to 100, in steps of 10
    bool Searching() const { return searching_; }
    const std::vector<ObjectId> &Unused() const { return unused_; }
    std::string Explanation() const;

    // Starts the scan on a worker thread.
    void Show();
    // Stops the scan and deletes; True when it ran (the dialog closes with OK).
    bool Ok();
    // Stops the scan; nothing changes.
    void Cancel();

private:
    void stopScan();
    void scanned(ObjectId id, std::vector<std::string> lines, bool unused);
    void finished();
    TVekset &doc_;
    std::vector<ObjectId> ids_;
    std::vector<ObjectId> unused_;
    std::unique_ptr<QObject> receiver_; // queued results die with it
    QPointer<TOxSearchThread> thread_;
    bool searching_ = false;
    int scannedCount_ = 0;
};
