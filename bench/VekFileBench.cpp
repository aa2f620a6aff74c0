// Opening and saving large documents against what the same bytes cost without us, on both sides alike:
//  - open in the process, cold (the file dropped from the page cache before each run) and warm, against reading
//    the bytes an open reads (the header, the record area and the small data of objects; page texts are read
//    when a page is first used, pictures stay in the file) with large reads into one buffer; and an open followed
//    by a walk over every page's text against the same read with the page texts, both sides hashing them; both
//    sides' page texts are checked equal;
//  - open as a whole process (the `vekopen` tool), alone and reading every page (its --check), against `cat` of
//    the file to /dev/null, cold and warm, and against `readfresh`, which reads the file into memory it keeps
//    (what holding the bytes costs a process);
//  - save against writing the same bytes to a temporary file, fsync and rename (and against cp + sync), the two
//    files checked equal past the header (which counts saves); save with the reload that follows it, against the
//    same write plus a read of what an open reads;
//  - open and save as one process (the `veksave` tool) against dd with conv=fsync and a rename.
// Documents: --pm_pages=N,N,... pages without pictures (default 1000,10000), and 5,000 pages with 500 pictures
// of 200 KB; made once and kept in $PM_BENCH_DIR (default /tmp/pmbench-vek). The figures of docs/BENCHMARKS.md
// come from bench/run-scale, which runs this with 1,000 to 100,000 pages.
#include "RatioReporter.h"
#include "VekScaleDocument.h"

#include "document/VekHeader.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "write/VeksetEditor.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vekscale::dropFromCache;

namespace {

struct Case {
    int pages = 0;
    int pictures = 0;
    std::string name() const { return std::to_string(pages) + "p" + std::to_string(pictures) + "i"; }
    std::string path() const { return vekscale::scaleDocument(pages, pictures); }
};

std::string toolPath(const char *name)
{
    return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Runs a program to its end with its output to /dev/null (or to `out` when given); true when it exits with 0.
bool run(const std::vector<std::string> &args, std::string *out = nullptr)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        if (::pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        ::close(pipeFds[1]);
        char buf[4096];
        for (ssize_t n; started == 0 && (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
            out->append(buf, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
    }
    if (started != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::uint64_t pageHash(const TVekset &doc)
{
    std::uint64_t hash = vekscale::kHashStart;
    for (int i = 0; i < doc.Objects().SlotCount(testoHtml); ++i)
        if (TVekoggetto *p = doc.Objects().GetObject(testoHtml, i); p && !p->IsFree() && p->PrimaryMemory()) {
            const std::string_view text = p->PrimaryMemory()->view();
            hash = vekscale::hashBytes(hash, text.data(), text.size());
        }
    return hash;
}

// The peer's open: the bytes an open reads (with `withPages`, the page texts too, as a walk over every page
// reads them), in one buffer, one read per range.
struct PeerRead {
    explicit PeerRead(const std::string &path, bool withPages = true)
        : path_(path), where_(vekscale::bytesAnOpenReads(path)),
          reads_(withPages ? where_.readsWithPages : where_.reads)
    {
        std::int64_t total = 0;
        for (const auto &r : reads_)
            total += r.size;
        buffer_.resize(static_cast<std::size_t>(total));
    }
    void read()
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t at = 0;
        for (const auto &r : reads_)
            for (std::int64_t done = 0; done < r.size;) {
                const ssize_t n =
                    ::pread(fd, buffer_.data() + at, static_cast<std::size_t>(r.size - done), r.at + done);
                if (n <= 0)
                    break;
                done += n;
                at += static_cast<std::size_t>(n);
            }
        ::close(fd);
    }
    // The page texts as found in the buffer (without the pages: as the file holds them).
    std::uint64_t pageHash() const
    {
        if (&reads_ == &where_.reads) {
            PeerRead all(path_);
            all.read();
            return all.pageHash();
        }
        std::uint64_t hash = vekscale::kHashStart;
        for (const auto &page : where_.pages) {
            std::int64_t base = 0; // where the read holding this page starts in the buffer
            for (const auto &r : reads_) {
                if (page.at >= r.at && page.at + page.size <= r.at + r.size) {
                    hash = vekscale::hashBytes(hash, buffer_.data() + base + (page.at - r.at),
                                               static_cast<std::size_t>(page.size));
                    break;
                }
                base += r.size;
            }
        }
        return hash;
    }
    std::int64_t bytes() const { return static_cast<std::int64_t>(buffer_.size()); }

private:
    std::string path_;
    vekscale::OpenReads where_;
    const std::vector<vekscale::Range> &reads_;
    std::string buffer_;
};

void setBytes(benchmark::State &state, std::int64_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

// An open alone, or (`walk`) an open and then every page's text, as a search or an export over all pages reads
// them; both sides hash the page texts they hold in the walk.
void openOurs(benchmark::State &state, const Case &c, bool cold, bool walk)
{
    const std::string path = c.path();
    std::unique_ptr<TVekset> doc;
    std::uint64_t hash = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.reset();
        if (cold)
            dropFromCache(path);
        doc = std::make_unique<TVekset>();
        state.ResumeTiming();
        if (!doc->LoadFromFile(path))
            state.SkipWithError("the document did not open");
        if (walk)
            benchmark::DoNotOptimize(hash = pageHash(*doc));
    }
    PeerRead peer(path, walk);
    peer.read();
    if (doc && pageHash(*doc) != peer.pageHash())
        state.SkipWithError("the page texts differ from the file's");
    if (walk && hash != peer.pageHash())
        state.SkipWithError("the walk read other page texts than the file holds");
    setBytes(state, peer.bytes());
    state.counters["MB_read"] = static_cast<double>(peer.bytes()) / 1e6;
}

void openPeer(benchmark::State &state, const Case &c, bool cold, bool walk)
{
    const std::string path = c.path();
    PeerRead peer(path, walk);
    std::uint64_t hash = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropFromCache(path);
            state.ResumeTiming();
        }
        peer.read();
        if (walk)
            benchmark::DoNotOptimize(hash = peer.pageHash());
    }
    TVekset doc;
    doc.LoadFromFile(path);
    if (pageHash(doc) != peer.pageHash() || (walk && hash != peer.pageHash()))
        state.SkipWithError("the page texts differ from the document's");
    setBytes(state, peer.bytes());
}

// Who opens the document as a whole process: vekopen, cat, or readfresh (which keeps what it reads in memory
// of its own, as a document must: its time shows what holding the bytes costs a new process here).
// OursWalk: vekopen reading every page's text after the open (its --check).
enum class Opener { Ours, OursWalk, Cat, ReadFresh };

void openProcess(benchmark::State &state, const Case &c, bool cold, Opener who)
{
    const std::string path = c.path();
    const bool ours = who == Opener::Ours || who == Opener::OursWalk;
    std::vector<std::string> args = ours                 ? std::vector<std::string>{toolPath("vekopen"), path}
                                    : who == Opener::Cat ? std::vector<std::string>{"cat", path}
                                                         : std::vector<std::string>{toolPath("readfresh"), path};
    if (who == Opener::OursWalk)
        args.push_back("--check");
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropFromCache(path);
            state.ResumeTiming();
        }
        if (!run(args))
            state.SkipWithError("the program failed");
    }
    if (ours) {
        std::string said;
        run({toolPath("vekopen"), path, "--check"}, &said);
        PeerRead peer(path);
        peer.read();
        char expected[64];
        std::snprintf(expected, sizeof expected, "%d %016llx\n", c.pages,
                      static_cast<unsigned long long>(peer.pageHash()));
        if (said != expected)
            state.SkipWithError("vekopen read other page texts than the file holds");
    } else if (who == Opener::ReadFresh) {
        std::string said;
        run(args, &said);
        if (said != std::to_string(fs::file_size(path)) + "\n")
            state.SkipWithError("readfresh did not read the whole file");
    }
    setBytes(state, static_cast<std::int64_t>(fs::file_size(path)));
}

std::string savedOurs(const Case &c)
{
    return vekscale::folder() + "/saved-ours-" + c.name() + ".vek";
}
std::string savedPeer(const Case &c)
{
    return vekscale::folder() + "/saved-peer-" + c.name() + ".vek";
}

// Equal past the header, whose save counter and check code change with every save; read in blocks.
bool sameSaved(const std::string &a, const std::string &b)
{
    if (fs::file_size(a) != fs::file_size(b))
        return false;
    plat::FileStream x(a, plat::FileMode::OpenRead), y(b, plat::FileMode::OpenRead);
    const std::int64_t size = x.size();
    constexpr std::int64_t kBlock = 8 << 20;
    for (std::int64_t at = VekHeader::Size; at < size; at += kBlock) {
        const auto n = static_cast<std::size_t>(std::min(kBlock, size - at));
        if (x.readAt(at, n) != y.readAt(at, n))
            return false;
    }
    return true;
}

void saveOurs(benchmark::State &state, const Case &c, bool reload)
{
    const std::string path = c.path();
    TVekset doc;
    doc.KeepBackup = false;
    doc.LoadFromFile(path);
    const std::string target = savedOurs(c);
    for (auto _ : state)
        if (!TVeksetEditor(doc).SaveToFile(target, 2, !reload))
            state.SkipWithError("the save failed");
    setBytes(state, static_cast<std::int64_t>(fs::file_size(path)));
}

// What a careful program does to replace a file with bytes it holds: write a temporary file beside it, fsync,
// rename over the target.
void writeFsyncRename(const std::string &bytes, const std::string &target)
{
    const std::string temporary = target + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), target.c_str());
}

void savePeer(benchmark::State &state, const Case &c, bool readBack)
{
    const std::string path = c.path();
    plat::MemoryStream bytes;
    bytes.loadFromFile(path);
    const std::string target = savedPeer(c);
    std::unique_ptr<PeerRead> reader;
    if (readBack) {
        writeFsyncRename(bytes.data(), target);
        reader = std::make_unique<PeerRead>(target, false);
    }
    for (auto _ : state) {
        writeFsyncRename(bytes.data(), target);
        if (reader)
            reader->read();
    }
    if (fs::exists(savedOurs(c)) && !sameSaved(savedOurs(c), target))
        state.SkipWithError("the saved files differ");
    setBytes(state, static_cast<std::int64_t>(bytes.size()));
}

void saveCpSync(benchmark::State &state, const Case &c)
{
    const std::string path = c.path();
    const std::string target = savedPeer(c);
    for (auto _ : state)
        if (!run({"cp", path, target}) || !run({"sync", target}))
            state.SkipWithError("cp or sync failed");
    setBytes(state, static_cast<std::int64_t>(fs::file_size(path)));
}

// The most resident memory (MB) of a run of `args`, as /usr/bin/time reports it: a process started from this one
// would count the benchmark's own memory, which the child shares until it starts the program.
double peakMegabytes(std::vector<std::string> args)
{
    const std::string report = (fs::temp_directory_path() / "vekfile-peak.txt").string();
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
    if (!run(args))
        return 0;
    double kb = 0;
    std::ifstream(report) >> kb;
    return kb / 1024.0;
}

// Our side's peak memory is counted too (once, after the timed runs), against the open of the same document as a
// process (`vekopen`).
void saveProcess(benchmark::State &state, const Case &c, bool ours)
{
    const std::string path = c.path();
    const std::string target = ours ? savedOurs(c) : savedPeer(c);
    for (auto _ : state) {
        const bool ok =
            ours ? run({toolPath("veksave"), path, target})
                 : run({"dd", "if=" + path, "of=" + target + ".tmp", "bs=1M", "conv=fsync", "status=none"}) &&
                       ::rename((target + ".tmp").c_str(), target.c_str()) == 0;
        if (!ok)
            state.SkipWithError("the program failed");
    }
    if (!ours && fs::exists(savedOurs(c)) && !sameSaved(savedOurs(c), target))
        state.SkipWithError("the saved files differ");
    if (ours) {
        const double save = peakMegabytes({toolPath("veksave"), path, target});
        const double open = peakMegabytes({toolPath("vekopen"), path});
        state.counters["peak_MB"] = save;
        state.counters["open_MB"] = open;
        state.counters["peak_per_open"] = open > 0 ? save / open : 0;
    }
    setBytes(state, static_cast<std::int64_t>(fs::file_size(path)));
}

std::vector<Case> cases(int &argc, char **argv)
{
    std::vector<Case> out;
    std::string pages = "1000,10000";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pm_pages=", 11) == 0) {
            pages = argv[i] + 11;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    for (std::size_t at = 0; at < pages.size();) {
        const std::size_t comma = std::min(pages.find(',', at), pages.size());
        out.push_back({std::stoi(pages.substr(at, comma - at)), 0});
        at = comma + 1;
    }
    out.push_back({5000, 500});
    return out;
}

void registerAll(const std::vector<Case> &all)
{
    const auto add = [](const std::string &name, const Case &c, auto f) {
        benchmark::RegisterBenchmark((name + "/" + c.name()).c_str(), [c, f](benchmark::State &s) { f(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.5);
    };
    for (const Case &c : all) {
        for (const bool walk : {false, true})
            for (const bool cold : {true, false}) {
                const std::string what = std::string(walk ? "OpenWalk" : "Open") + (cold ? "Cold" : "Warm");
                add(what + "_Ours", c,
                    [cold, walk](benchmark::State &s, const Case &c) { openOurs(s, c, cold, walk); });
                add(what + "_PeerRead", c,
                    [cold, walk](benchmark::State &s, const Case &c) { openPeer(s, c, cold, walk); });
            }
        add("ProcessOpenCold_Ours", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, true, Opener::Ours); });
        add("ProcessOpenCold_PeerCat", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, true, Opener::Cat); });
        add("ProcessOpenWarm_Ours", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, false, Opener::Ours); });
        add("ProcessOpenWarm_PeerCat", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, false, Opener::Cat); });
        add("ProcessWalkCold_Ours", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, true, Opener::OursWalk); });
        add("ProcessWalkWarm_Ours", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, false, Opener::OursWalk); });
        add("ProcessOpenCold_PeerReadFresh", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, true, Opener::ReadFresh); });
        add("ProcessOpenWarm_PeerReadFresh", c,
            [](benchmark::State &s, const Case &c) { openProcess(s, c, false, Opener::ReadFresh); });
        add("Save_Ours", c, [](benchmark::State &s, const Case &c) { saveOurs(s, c, false); });
        add("Save_PeerWriteFsyncRename", c, [](benchmark::State &s, const Case &c) { savePeer(s, c, false); });
        add("Save_PeerCpSync", c, saveCpSync);
        add("SaveReload_Ours", c, [](benchmark::State &s, const Case &c) { saveOurs(s, c, true); });
        add("SaveReload_PeerWriteFsyncRenameRead", c, [](benchmark::State &s, const Case &c) { savePeer(s, c, true); });
        add("ProcessOpenSave_Ours", c, [](benchmark::State &s, const Case &c) { saveProcess(s, c, true); });
        add("ProcessOpenSave_PeerDdFsync", c, [](benchmark::State &s, const Case &c) { saveProcess(s, c, false); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerAll(cases(argc, argv));
    return bench_support::runWithRatios(argc, argv);
}
