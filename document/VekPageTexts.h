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

    // A text lies at `at` (file offset) for `size` bytes, inside the file: told as the pages' records are read. A
    // place told before (a block of pages made again) is not kept twice.
    void Add(std::int64_t at, std::int64_t size);
    // The texts at these offsets no longer need reading together with their neighbours: their pages went back to
    // waiting in the file (a pass let go of their block) and tell their places again when made again. A pass over
    // every page so holds the places of the pages it holds, not of every page of the document.
    void Forget(std::vector<std::int64_t> ats);

    // The text at `at`: a stream viewing the run of neighbouring texts read with it. Nil when the file changed
    // since the open or cannot be read (the first time with an error box naming the file).
    std::unique_ptr<plat::MemoryStream> Read(std::int64_t at, std::int64_t size);
    // The open file when it is still as it was at the open; nil (and the error box, once) otherwise.
    const plat::FileStream *UnchangedFile();
    // The open file, unchecked: for a caller that checked it once before a run of copies and checks it again
    // after them.
    const plat::FileStream &File() const { return *file_; }
    const std::string &FileName() const;

    // The memory of the texts read from the file (the runs held by pages, the last run kept for its neighbours and
    // one spare run kept for the next read), the most it was at once, and the bytes read since the open: what a
    // pass over every page costs.
    std::int64_t HeldBytes() const { return runs_->now.load(); }
    std::int64_t PeakHeldBytes() const { return runs_->peak.load(); }
    std::int64_t ReadBytes() const { return runs_->read.load(); }
    // The places of texts kept for reading neighbours together.
    std::size_t PlacesHeld();

    // The most a read takes in, and the largest gap between texts it reads over.
    static constexpr std::int64_t kRun = std::int64_t{1} << 20;
    static constexpr std::int64_t kGap = std::int64_t{64} * 1024;

private:
    struct Place {
        std::int64_t at;
        std::int64_t size;
    };
    bool unchanged() const;
    void sortPlaces();
    std::unique_ptr<plat::MemoryStream> readLocked(std::int64_t at, std::int64_t size);
    void report();

    // Shared with the runs: a run the last page viewing it lets go becomes the spare, whose memory the next read
    // fills again (memory the process has touched before costs no page faults), or counts itself out.
    struct Runs {
        std::atomic<std::int64_t> now{0};
        std::atomic<std::int64_t> peak{0};
        std::atomic<std::int64_t> read{0};
        std::mutex spareMutex;
        std::unique_ptr<plat::SharedBytes> spare;
        ~Runs();
    };
    std::shared_ptr<plat::SharedBytes> newRun(std::int64_t size);
    std::shared_ptr<Runs> runs_ = std::make_shared<Runs>();
    std::shared_ptr<const plat::FileStream> file_;
    std::int64_t size_ = 0;
    timespec changed_{};
    std::vector<Place> places_;
    std::size_t sortedUpTo_ = 0;                   // places_ up to here are in file order
    std::mutex mutex_;                             // reads may come from more than one thread
    std::shared_ptr<const plat::SharedBytes> run_; // the last run read, while a page may still ask for it
    std::int64_t runAt_ = 0;
    std::int64_t runSize_ = 0; // the bytes of the run that were read
    bool reported_ = false;
};
