// scanpages: the peer of a search of all pages as a whole process. It reads the bytes a document's open and a
// search read (the header, records and small data, then every page's text) in one pass through the file with
// `read` into one reused buffer, and looks for a word in each page's text without its tags, letter case ignored
// over the Windows-1252 letters, as the search window does. It prints what veksearch prints: the number of pages
// found and their numbers' hash. Where the bytes lie comes from `vekmake --places FILE OUT`, made beforehand.
//   scanpages FILE PLACES WORD
// Nothing beyond the C and C++ libraries, so its start costs nothing of ours.
#include "PlainScan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

struct Place {
    std::int64_t at, size;
    std::int32_t page; // -1: bytes the open reads
};

std::uint64_t hashBytes(std::uint64_t hash, const void *data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        hash = (hash ^ static_cast<const unsigned char *>(data)[i]) * 1099511628211ull;
    return hash;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: scanpages FILE PLACES WORD\n");
        return 2;
    }
    std::vector<Place> places;
    {
        std::ifstream in(argv[2]);
        std::string kind;
        Place p{};
        while (in >> kind) {
            if (kind == "p")
                in >> p.page;
            else
                p.page = -1;
            in >> p.at >> p.size;
            places.push_back(p);
        }
    }
    std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) { return a.at < b.at; });
    const std::string word = plainscan::folded(argv[3]);

    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    // The buffer holds the file's bytes from `from` to `to`; reads go on from `to`, skipping what nobody wants.
    constexpr std::size_t kBuffer = std::size_t{4} << 20;
    std::vector<char> buffer(kBuffer);
    std::int64_t from = 0, to = 0;
    std::vector<std::int32_t> found;
    std::string text;
    for (const Place &p : places) {
        if (p.page < 0 && p.size > static_cast<std::int64_t>(kBuffer)) {
            // The record area: read through, as the open reads it, and let go.
            if (::lseek(fd, p.at, SEEK_SET) != p.at)
                return 1;
            for (std::int64_t left = p.size; left > 0;) {
                const ssize_t n =
                    ::read(fd, buffer.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, kBuffer)));
                if (n <= 0)
                    return 1;
                left -= n;
            }
            from = to = p.at + p.size;
            continue;
        }
        if (p.size > static_cast<std::int64_t>(kBuffer))
            return 1;
        if (p.at < from || p.at + p.size > to) {
            // Keep what is still wanted, then read on (over a gap only by seeking).
            std::int64_t keep = p.at < to ? to - p.at : 0;
            if (keep > 0)
                std::memmove(buffer.data(), buffer.data() + (p.at - from), static_cast<std::size_t>(keep));
            from = p.at;
            to = p.at + keep;
            if (::lseek(fd, to, SEEK_SET) != to)
                return 1;
            while (to < p.at + p.size) {
                const ssize_t n =
                    ::read(fd, buffer.data() + (to - from), kBuffer - static_cast<std::size_t>(to - from));
                if (n <= 0)
                    return 1;
                to += n;
            }
        }
        if (p.page < 0)
            continue;
        if (plainscan::holds(std::string_view(buffer.data() + (p.at - from), static_cast<std::size_t>(p.size)), word,
                             text))
            found.push_back(p.page);
    }
    ::close(fd);
    std::sort(found.begin(), found.end());
    std::uint64_t hash = 1469598103934665603ull;
    for (const std::int32_t n : found)
        hash = hashBytes(hash, &n, sizeof n);
    std::printf("%zu %016llx\n", found.size(), static_cast<unsigned long long>(hash));
    return 0;
}
