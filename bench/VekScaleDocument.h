// Large ".vek" documents for the open and save benchmarks, made once and kept, and the file helpers the
// benchmarks need to treat both sides alike: dropping a file from the page cache, and the byte ranges an open
// reads from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vekscale {

// The folder the documents are kept in: $PM_BENCH_DIR, else /tmp/pmbench-vek.
std::string folder();

// A document of `pages` pages of page-like text (2 to 14 KB, 8 KB on average) and `pictures` pictures of 200 KB,
// made on the first call and kept in the folder under a name saying both counts.
std::string scaleDocument(int pages, int pictures);

// Writes back and then drops the file's cached pages (that file only), so the next read comes from the disk.
void dropFromCache(const std::string &path);

// Where the bytes an open reads lie: the header, the kind table and the records of every kind but the pages, then
// the data those objects keep in memory, merged where they touch. A page's record and data are read when a page of
// its block is first asked for, its text when the page is first used; pictures stay in the file.
struct Range {
    std::int64_t at = 0;
    std::int64_t size = 0;
};
struct OpenReads {
    std::vector<Range> reads;          // in file order, merged
    std::vector<Range> walkReads;      // the page records and the pages' small data: what a walk adds to the open
    std::vector<Range> readsWithPages; // all of these and every page's text: what an open and a walk read
    std::vector<Range> pages;          // each page's text, in page order
};
OpenReads bytesAnOpenReads(const std::string &path);

// FNV-1a over the page texts of a document in page order, to check two sides read the same bytes.
// Inline, so that the open's tool (vekopen) needs no more than the document's core library.
inline std::uint64_t hashBytes(std::uint64_t hash, const char *data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return hash;
}
constexpr std::uint64_t kHashStart = 1469598103934665603ull;

} // namespace vekscale
