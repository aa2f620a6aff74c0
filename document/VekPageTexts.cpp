#include "VekPageTexts.h"

#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <iterator>
#include <sys/stat.h>

TVekPageTexts::TVekPageTexts(std::shared_ptr<const plat::FileStream> file) : file_(std::move(file))
{
    struct stat st {};
    if (::fstat(file_->handle(), &st) == 0) {
        size_ = st.st_size;
        changed_ = st.st_mtim;
    } else {
        size_ = -1; // never matches: every read reports the file unreadable
    }
}

void TVekPageTexts::Add(std::int64_t at, std::int64_t size)
{
    const std::lock_guard lock(mutex_);
    const auto sortedEnd = places_.begin() + static_cast<std::ptrdiff_t>(sortedUpTo_);
    const auto known = std::lower_bound(places_.begin(), sortedEnd, at,
                                        [](const Place &p, std::int64_t a) { return p.at < a; });
    if (known != sortedEnd && known->at == at && known->size == size)
        return;
    places_.push_back({at, size});
}

void TVekPageTexts::Forget(std::vector<std::int64_t> ats)
{
    std::sort(ats.begin(), ats.end());
    const std::lock_guard lock(mutex_);
    sortPlaces();
    std::erase_if(places_, [&](const Place &p) { return std::binary_search(ats.begin(), ats.end(), p.at); });
    sortedUpTo_ = places_.size();
}

std::size_t TVekPageTexts::PlacesHeld()
{
    const std::lock_guard lock(mutex_);
    return places_.size();
}

// The places told since the last read join the sorted ones (a block of pages at a time, mostly in order).
void TVekPageTexts::sortPlaces()
{
    if (sortedUpTo_ >= places_.size())
        return;
    const auto byAt = [](const Place &a, const Place &b) { return a.at < b.at; };
    const auto mid = places_.begin() + static_cast<std::ptrdiff_t>(sortedUpTo_);
    std::sort(mid, places_.end(), byAt);
    if (mid != places_.begin() && mid->at <= std::prev(mid)->at) {
        std::inplace_merge(places_.begin(), mid, places_.end(), byAt);
        places_.erase(std::unique(places_.begin(), places_.end(),
                                  [](const Place &a, const Place &b) { return a.at == b.at && a.size == b.size; }),
                      places_.end());
    }
    sortedUpTo_ = places_.size();
}

const std::string &TVekPageTexts::FileName() const
{
    return file_->path();
}

bool TVekPageTexts::unchanged() const
{
    struct stat st {};
    return ::fstat(file_->handle(), &st) == 0 && st.st_size == size_ && st.st_mtim.tv_sec == changed_.tv_sec &&
           st.st_mtim.tv_nsec == changed_.tv_nsec;
}

// Outside the lock: the box runs the event loop, which may paint a page that asks for its text.
void TVekPageTexts::report()
{
    {
        const std::lock_guard lock(mutex_);
        if (reported_)
            return;
        reported_ = true;
    }
    ShowErrorBox(Utf8Text{"The document file was changed or cut short by another program after it was opened:\r" +
                          FileName() +
                          "\rThe pages not read before cannot be shown, and the document cannot be saved with them."});
}

const plat::FileStream *TVekPageTexts::UnchangedFile()
{
    if (unchanged())
        return file_.get();
    report();
    return nullptr;
}

std::unique_ptr<plat::MemoryStream> TVekPageTexts::Read(std::int64_t at, std::int64_t size)
{
    auto text = readLocked(at, size);
    if (!text)
        report();
    return text;
}

TVekPageTexts::Runs::~Runs() = default;

// A run of kRun bytes (more for one text larger than that): the spare when there is one, else new memory.
std::shared_ptr<plat::SharedBytes> TVekPageTexts::newRun(std::int64_t size)
{
    std::unique_ptr<plat::SharedBytes> bytes;
    if (size <= kRun) {
        const std::lock_guard lock(runs_->spareMutex);
        bytes = std::move(runs_->spare);
    }
    if (!bytes) {
        const std::int64_t capacity = std::max(size, kRun);
        bytes = std::make_unique<plat::SharedBytes>(static_cast<std::size_t>(capacity));
        const std::int64_t now = runs_->now += capacity;
        for (std::int64_t peak = runs_->peak; now > peak && !runs_->peak.compare_exchange_weak(peak, now);) {
        }
    }
    return {bytes.release(), [runs = runs_](plat::SharedBytes *b) {
                std::unique_ptr<plat::SharedBytes> owned(b);
                if (owned->size() == static_cast<std::size_t>(kRun)) {
                    const std::lock_guard lock(runs->spareMutex);
                    if (!runs->spare) {
                        runs->spare = std::move(owned);
                        return;
                    }
                }
                runs->now -= static_cast<std::int64_t>(owned->size());
            }};
}

std::unique_ptr<plat::MemoryStream> TVekPageTexts::readLocked(std::int64_t at, std::int64_t size)
{
    const std::lock_guard lock(mutex_);
    if (at < 0 || size < 0 || at > size_ || size > size_ - at)
        return nullptr;
    if (run_ && at >= runAt_ && at + size <= runAt_ + runSize_)
        return std::make_unique<plat::MemoryStream>(run_, static_cast<std::size_t>(at - runAt_),
                                                    static_cast<std::size_t>(size));
    // The texts that follow this one in the file come along, as far as they lie close together and fit the run.
    sortPlaces();
    std::int64_t end = at + size;
    auto next =
        std::upper_bound(places_.begin(), places_.end(), at, [](std::int64_t a, const Place &p) { return a < p.at; });
    for (; next != places_.end() && next->at <= end + kGap && next->at + next->size - at <= kRun; ++next)
        end = std::max(end, next->at + next->size);
    try {
        if (!unchanged())
            throw plat::StreamError("changed");
        const std::int64_t n = end - at;
        // The last run goes first: when no page views it any more it becomes the spare this read fills, so a walk
        // over the pages holds one run rather than that and the next.
        run_.reset();
        auto run = newRun(n);
        runs_->read += n;
        file_->readPiecesAt(at, {{run->data(), static_cast<std::size_t>(n)}});
        // A change during the read would have mixed old and new bytes.
        if (!unchanged())
            throw plat::StreamError("changed");
        run_ = std::move(run);
        runAt_ = at;
        runSize_ = n;
    } catch (const std::exception &) {
        return nullptr;
    }
    return std::make_unique<plat::MemoryStream>(run_, 0, static_cast<std::size_t>(size));
}
