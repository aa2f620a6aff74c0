// Large ".vek" documents for the benchmarks (see VekScaleDocument.h).
#include "VekScaleDocument.h"

#include "document/VekKindTable.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vekscale {

// Builds benchmark documents of a requested size and works out which parts of such a file get read
// at which stage. scaleDocument fills a document in memory, saves it and from then on returns the
// path of the kept file. bytesAnOpenReads takes a finished file and combines two views of it: the
// raw directory gives the record areas, the loaded document gives the places of each object's
// data. dropFromCache needs neither and works on any path.
std::string folder()
{
    const char *env = std::getenv("PM_BENCH_DIR");
    const std::string f = env && *env ? env : "/tmp/pmbench-vek";
    fs::create_directories(f);
    return f;
}

// An existing file is returned by its name alone, so after a change to the generation below the
// kept files must be deleted to take effect. The fixed seed makes equal counts give equal
// contents.
std::string scaleDocument(int pages, int pictures)
{
    const std::string path =
        folder() + "/pages" + std::to_string(pages) + "-pictures" + std::to_string(pictures) + ".vek";
    if (fs::exists(path))
        return path;
    TVekset doc;
    std::mt19937 rng(7);
    static const char *const words[] = {"lorem ", "ipsum ", "dolor ",        "sit ",    "amet ",   "consectetur ",
                                        "elit ",  "sed ",   "do ",           "tempor ", "<Z S0 >", "caf\351 ",
                                        "pages ", "and ",   "\223word\224 ", "of ",     "the ",    "document "};
    std::string text;
    while (text.size() < 16 * 1024)
        text += words[rng() % std::size(words)];
    for (int i = 0; i < pages; ++i) {
        const std::size_t length = 2 * 1024 + rng() % (12 * 1024);
        // The length is at most 14335 and the text at least 16384 bytes, so the divisor is at
        // least 2049 and the slice stays inside the text.
        const std::size_t from = rng() % (text.size() - length);
        auto page = doc.Objects().NewObject(testoHtml);
        page->InitNew();
        page->SetName("Page " + std::to_string(i));
        page->NewPrimary().writeBytes("<Z S0 >" + text.substr(from, length) + std::string(1, '\0'));
        doc.Objects().Register(std::move(page), i); // at the end: no search for a free slot
    }
    std::string picture(200 * 1024, '\0');
    for (auto &c : picture)
        c = static_cast<char>(rng());
    for (int i = 0; i < pictures; ++i) {
        // The index in the first two bytes, low byte first, keeps up to 65536 pictures distinct:
        // picture 300 starts with 44 and 1.
        picture[0] = static_cast<char>(i);
        picture[1] = static_cast<char>(i >> 8);
        auto o = doc.Objects().NewObject(immagine);
        o->InitNew();
        o->SetSubtype(1);
        TVekoggettoEditor(*o).SetFileName("p" + std::to_string(i) + ".jpg");
        o->NewPrimary().writeBytes(picture);
        doc.Objects().Register(std::move(o), i);
    }
    doc.KeepBackup = false;
    // Saved under another name and then renamed, so that an interrupted save is not taken for a
    // finished document by the exists check above.
    const std::string making = path + ".making.vek";
    TVeksetEditor(doc).SaveToFile(making, 2, true);
    fs::rename(making, path);
    return path;
}

void dropFromCache(const std::string &path)
{
    // Read access is enough for both calls below; a file that cannot be opened is skipped
    // silently.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd); // dirty pages would stay cached
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

OpenReads bytesAnOpenReads(const std::string &path)
{
    TVekset doc;
    doc.LoadFromFile(path);
    TVekDirectory directory;
    {
        plat::FileStream file(path, plat::FileMode::OpenRead);
        ReadDocumentDirectory(file, directory);
    }
    OpenReads out;
    // The header and kind table, and the records of every kind but the pages, which wait for a page's first use.
    const std::int64_t recordStart = directory.RecordAreaStart;
    std::vector<Range> ranges{{0, recordStart}}, walk;
    for (std::size_t k = 0; k < directory.Kinds.size(); ++k) {
        const TVekDirectoryEntry &e = directory.Kinds[k];
        // Entry offsets count from the start of the record area; the product is taken in 64 bits.
        const Range records{recordStart + e.Offset, std::int64_t{e.RecordSize} * e.Count};
        if (records.size > 0)
            (k == testoHtml ? walk : ranges).push_back(records);
    }
    doc.Objects().ForEachLive([&](TVekoggetto &o) {
        if (FactsOfKind(o.Kind).data == DataForm::StoredFile)
            return;
        const auto primary = o.PrimaryDataPlace(), secondary = o.SecondaryDataPlace();
        // A page's secondary data belongs to the walk, its primary data to the page texts; for
        // other kinds both belong to the open.
        auto &to = o.Kind == testoHtml ? walk : ranges;
        if (secondary && secondary->size > 0)
            to.push_back({doc.DataStart() + secondary->position, secondary->size});
        if (primary && primary->size > 0)
            (o.Kind == testoHtml ? out.pages : to).push_back({doc.DataStart() + primary->position, primary->size});
    });
    // Works on a sorted copy, leaving the caller's order alone. Touching or overlapping ranges
    // join: (0, 100), (100, 50) and (120, 10) become (0, 150), the max keeping a contained range
    // from shrinking the result.
    const auto merged = [](std::vector<Range> from) {
        std::sort(from.begin(), from.end(), [](const Range &a, const Range &b) { return a.at < b.at; });
        std::vector<Range> out;
        for (const Range &r : from) {
            if (!out.empty() && r.at <= out.back().at + out.back().size)
                out.back().size = std::max(out.back().size, r.at + r.size - out.back().at);
            else
                out.push_back(r);
        }
        return out;
    };
    // Must come before the walk and page ranges are appended to the same vector below.
    out.reads = merged(ranges);
    out.walkReads = merged(walk);
    ranges.insert(ranges.end(), walk.begin(), walk.end());
    ranges.insert(ranges.end(), out.pages.begin(), out.pages.end());
    out.readsWithPages = merged(ranges);
    return out;
}

} // namespace vekscale
