// The page texts of an open document file, read when a page is first used instead of all at the open: the file
// stays open for as long as a page still waits for its text, so a save that renames a new file over it takes
// nothing away. Texts lying next to each other in the file are read together, so a walk over every page makes a
// few large reads. A file that another program changed or cut short after the open gives no text: the first such
// read shows one error, and the pages keep waiting for their text, so a save refuses to write them empty.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {
class FileStream;
class MemoryStream;
class SharedBytes;
} // namespace plat

class TVekPageTexts {
public:
    // `file` is the open document file; its size and change time now are what later reads expect to find.
    explicit TVekPageTexts(std::shared_ptr<const plat::FileStream> file);
    TVekPageTexts(const TVekPageTexts &) = delete;
    TVekPageTexts &operator=(const TVekPageTexts &) = delete;

    // While loading: a text lies at `at` (file offset) for `size` bytes, inside the file.
    void Add(std::int64_t at, std::int64_t size) { places_.push_back({at, size}); }
    // Loading is done: the places are put in file order.
    void Seal();

    // The text at `at`: a stream viewing the run of neighbouring texts read with it. Nil when the file changed
    // since the open or cannot be read (the first time with an error box naming the file).
    std::unique_ptr<plat::MemoryStream> Read(std::int64_t at, std::int64_t size);
    // The open file when it is still as it was at the open; nil (and the error box, once) otherwise.
    const plat::FileStream *UnchangedFile();
    // The open file, unchecked: for a caller that checked it once before a run of copies and checks it again
    // after them.
    const plat::FileStream &File() const { return *file_; }
    const std::string &FileName() const;

    // The bytes read from the file that are still in memory (held by pages or kept as the last run), the most that
    // were at once, and all read since the open: what a pass over every page costs.
    std::int64_t HeldBytes() const { return held_->now.load(); }
    std::int64_t PeakHeldBytes() const { return held_->peak.load(); }
    std::int64_t ReadBytes() const { return held_->read.load(); }

    // The most a read takes in, and the largest gap between texts it reads over.
    static constexpr std::int64_t kRun = std::int64_t{1} << 20;
    static constexpr std::int64_t kGap = std::int64_t{64} * 1024;

private:
    struct Place {
        std::int64_t at;
        std::int64_t size;
    };
    bool unchanged() const;
    std::unique_ptr<plat::MemoryStream> readLocked(std::int64_t at, std::int64_t size);
    void report();

    struct Held {
        std::atomic<std::int64_t> now{0};
        std::atomic<std::int64_t> peak{0};
        std::atomic<std::int64_t> read{0};
    };
    // Shared with the runs, which count themselves out when the last page viewing them lets go.
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
    std::shared_ptr<const plat::FileStream> file_;
    std::int64_t size_ = 0;
    timespec changed_{};
    std::vector<Place> places_;
    std::mutex mutex_;                             // reads may come from more than one thread
    std::shared_ptr<const plat::SharedBytes> run_; // the last run read, while a page may still ask for it
    std::int64_t runAt_ = 0;
    bool reported_ = false;
};
