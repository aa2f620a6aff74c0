// The file search dialog's logic: the file types each caller offers, the places to search (the mounted file
// systems and the home folder), and the search itself, which walks the folders in a worker thread and hands the
// paths it finds to the GUI thread in batches by queued calls. Widget-free.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Walks a folder for files matching a pattern. Results arrive on the thread that owns the search (its event loop
// must run); stopping keeps what was found so far and drops what the worker had not handed over yet.
class TFileSearch {
public:
    TFileSearch() = default;
    ~TFileSearch() { Stop(); }
    TFileSearch(const TFileSearch &) = delete;
    TFileSearch &operator=(const TFileSearch &) = delete;

    // Each batch of paths, after it was appended to Results.
    std::function<void(const std::vector<std::string> &batch)> OnFound;
    std::function<void()> OnFinished;

    // Pattern: one or more "*"/"?" patterns separated by ";" (without case).
    void Start(const std::string &folder, const std::string &pattern, bool recursive);
    void Stop();
    bool Running() const { return running_; }
    const std::vector<std::string> &Results() const { return results_; }

private:
    void deliver(unsigned generation, std::vector<std::string> batch, bool last);

    QObject context_; // queued calls land here; destroyed with the search, dropping any still pending
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    unsigned generation_ = 0;
    bool running_ = false;
    std::vector<std::string> results_;
};

struct TFileKindLayout {
    const char *filter; // "name|pattern|name|pattern..."
    const char *okCaption;
    const char *cancelCaption;
};
const TFileKindLayout &FileKindLayout(int fileKind);
// The patterns of a filter's entries, in order.
std::vector<std::string> FilterPatterns(const std::string &filter);
// The result list's text of a path: a path longer than 30 characters as its first 3, "..." and its last 26.
std::string ResultText(const std::string &path);
// The places offered in "Search in:": the mounted file systems, then the home folder.
std::vector<std::string> SearchPlaces();

// What the preview shows of a chosen file, by its extension (without case): a hypertext's cover page, a picture,
// or nothing (component libraries and any other file).
enum class TFilePreview { None, Document, Picture };
TFilePreview PreviewOf(const std::string &path);

class TFTrovaFileModel {
public:
    int FileKind = 0;
    std::string FoundFile;
    bool ByType = true;
    int TypeIndex = 0;
    std::string Name;
    std::string Folder;
    bool Recursive = true;
    int Selected = -1;
    TFileSearch Search;
    // Whether a search was started since the dialog showed: the button then reads "&Search".
    bool Searched = false;

    void Show();
    std::string Pattern() const;
    // "&Search..." starts a search, or stops the one running.
    void SearchClicked();
    std::string SearchCaption() const { return Search.Running() ? "&Interrompi" : Searched ? "&Search" : "&Search..."; }
    bool OkEnabled() const;
    bool Ok();
};
