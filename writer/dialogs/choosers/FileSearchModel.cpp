/*
 * Searches folders on a worker thread and turns the dialog's settings into the mask to search for.
 * The worker collects matching paths in batches and posts them to the GUI thread, where deliver
 * adds them to the results and calls OnFound, then OnFinished after the last batch. Start, Stop
 * and deliver share the results, the running flag and the generation number without a lock, so
 * they belong on the GUI thread; the worker watches just the atomic stop flag. TFTrovaFileModel
 * sits on top, with one button that starts or stops the search.
 */
#include "writer/dialogs/choosers/FileSearchModel.h"

#include "foundation/u3Utils.h"
#include "writer/dialogs/parts/FilePattern.h"

#include <QDir>
#include <QMetaObject>
#include <QStorageInfo>

#include <cctype>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBatch = 64;

bool matchesAny(const std::string &name, const std::vector<std::string> &patterns)
{
    for (const std::string &p : patterns)
        if (wrapper::MatchesPattern(name, p))
            return true;
    return false;
}

} // namespace

void TFileSearch::Start(const std::string &folder, const std::string &pattern, bool recursive)
{
    // Joins the previous worker first, since assigning to a std::thread that is still joinable
    // ends the program.
    Stop();
    results_.clear();
    running_ = true;
    // Batches of an earlier search may still be queued; their older number makes deliver drop
    // them.
    const unsigned generation = ++generation_;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // Folder, patterns and flag are copied in, so the worker does not depend on the caller's
    // strings or on a later search's flag.
    worker_ = std::thread([this, stop = stop_, generation, folder, recursive, patterns = wrapper::SplitMask(pattern)] {
        std::vector<std::string> batch;
        auto last = std::chrono::steady_clock::now();
        const auto hand = [&](bool final) {
            // Posted, not called: the GUI thread owns the list.
            QMetaObject::invokeMethod(
                &context_,
                [this, generation, b = std::move(batch), final]() mutable { deliver(generation, std::move(b), final); },
                Qt::QueuedConnection);
            // The vector was moved from, so its content is unspecified until cleared.
            batch.clear();
            last = std::chrono::steady_clock::now();
        };
        const auto consider = [&](const fs::directory_entry &entry) {
            std::error_code ec;
            if (entry.is_regular_file(ec) && matchesAny(entry.path().filename().string(), patterns))
                batch.push_back(entry.path().string());
            // A batch goes out at 64 paths, or earlier when 100 ms have passed since the last one.
            // The time is checked at each entry visited, matching or not, so a lone hit is not
            // held back until the batch fills.
            if (batch.size() >= kBatch ||
                (!batch.empty() && std::chrono::steady_clock::now() - last > std::chrono::milliseconds(100)))
                hand(false);
        };
        std::error_code ec;
        const auto options = fs::directory_options::skip_permission_denied;
        if (recursive) {
            // Errors land in ec instead of being thrown and end the loop. A folder that cannot be
            // opened therefore gives an empty final batch, and the search still finishes. The stop
            // flag is read before each entry, which keeps the join in Stop short.
            for (fs::recursive_directory_iterator it(folder, options, ec), end; !ec && it != end && !*stop;
                 it.increment(ec)) {
                std::error_code linkError;
                if (it->is_symlink(linkError))
                    it.disable_recursion_pending(); // a linked folder could lead back up the tree
                consider(*it);
            }
        } else {
            for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end && !*stop; it.increment(ec))
                consider(*it);
        }
        // A stopped search posts no final batch; Stop itself resets the running state.
        if (!*stop)
            hand(true);
    });
}

void TFileSearch::deliver(unsigned generation, std::vector<std::string> batch, bool last)
{
    if (generation != generation_ || !running_)
        return; // a stopped or replaced search
    // Stored before OnFound is called, so the rows the view adds already have their results behind
    // them.
    results_.insert(results_.end(), batch.begin(), batch.end());
    if (OnFound && !batch.empty())
        OnFound(batch);
    if (last) {
        // Cleared and joined before OnFinished, so the handler sees a search that is over and
        // could start another.
        running_ = false;
        if (worker_.joinable())
            worker_.join();
        if (OnFinished)
            OnFinished();
    }
}

// Waits until the worker has left its loop. It can be called repeatedly or with no search started,
// and it keeps the results, so files found so far can still be chosen.
void TFileSearch::Stop()
{
    if (stop_)
        *stop_ = true;
    if (worker_.joinable())
        worker_.join();
    running_ = false;
}

const TFileKindLayout &FileKindLayout(int fileKind)
{
    static const TFileKindLayout layouts[] = {
        {"Hypertexts (*.vek)|*.vek|All files (*.*)|*.*", "&Open", "C&lose"},
        {"GIF images|*.GIF|JPEG images|*.JPG|BMP images|*.BMP|PCX images|*.PCX|TIF images|*.TIF|WMF images|*.WMF|"
         "EMF images|*.EMF|All files (*.*)|*.*",
         "&Ok", "&Cancel"},
        {"Component libraries (*.cus)|*.cus|Hypertexts (*.vek)|*.vek", "&Ok", "&Cancel"},
        {"Html pages (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*", "&Ok", "&Cancel"},
    };
    // A kind outside 0 to 3 gets the hypertext layout.
    return layouts[fileKind >= 0 && fileKind < 4 ? fileKind : 0];
}

// Takes the odd parts: "A|*.a|B|*.b" gives "*.a" and "*.b". A part such as "*.htm;*.html" stays
// one entry, to be split when the search starts. An empty filter gives no patterns.
std::vector<std::string> FilterPatterns(const std::string &filter)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (bool isPattern = false;; isPattern = !isPattern) {
        const std::size_t bar = filter.find('|', start);
        if (isPattern)
            patterns.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return patterns;
}

std::string ResultText(const std::string &path)
{
    return AbbreviateText(path, 30);
}

// Mounted volumes that are ready, then the home folder; the view relies on home being last.
std::vector<std::string> SearchPlaces()
{
    std::vector<std::string> places;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            places.push_back(volume.rootPath().toStdString());
    places.push_back(QDir::homePath().toStdString());
    return places;
}

// Ignores case. PCX, TIF and EMF can be searched for but get no preview.
TFilePreview PreviewOf(const std::string &path)
{
    std::string extension = fs::path(path).extension().string();
    for (char &c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == ".VEK")
        return TFilePreview::Document;
    for (const char *picture : {".GIF", ".JPG", ".JPEG", ".BMP", ".WMF"})
        if (extension == picture)
            return TFilePreview::Picture;
    return TFilePreview::None;
}

// Resets the outcome of an earlier use but keeps the kind, the name and a folder already set.
void TFTrovaFileModel::Show()
{
    FoundFile.clear();
    Selected = -1;
    Searched = false;
    TypeIndex = 0;
    if (Folder.empty())
        Folder = QDir::homePath().toStdString();
}

// By name, the typed text is itself the mask. By type, kind 0 with index 0 gives "*.vek", and an
// index outside the list, such as -1, gives "*".
std::string TFTrovaFileModel::Pattern() const
{
    if (!ByType)
        return Name;
    const std::vector<std::string> patterns = FilterPatterns(FileKindLayout(FileKind).filter);
    return TypeIndex >= 0 && TypeIndex < static_cast<int>(patterns.size()) ? patterns[TypeIndex] : "*";
}

void TFTrovaFileModel::SearchClicked()
{
    if (Search.Running()) {
        Search.Stop();
        return;
    }
    // Reset because Start empties the results, which would leave an old index pointing at another
    // file.
    Selected = -1;
    Searched = true;
    Search.Start(Folder, Pattern(), Recursive);
}

bool TFTrovaFileModel::OkEnabled() const
{
    return Selected >= 0 && Selected < static_cast<int>(Search.Results().size());
}

// A file can be taken while the search is still running; the path is copied first and the worker
// is then stopped.
bool TFTrovaFileModel::Ok()
{
    if (!OkEnabled())
        return false;
    FoundFile = Search.Results()[Selected];
    Search.Stop();
    return true;
}
