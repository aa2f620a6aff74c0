// readopen: the peer of a whole-process open. It reads the byte ranges an open of FILE reads (the header, the kind
// table, the records of every kind but the pages and those objects' small data; page records, page texts and
// pictures stay in the file until first asked for), listed as "r AT SIZE" lines by `vekmake --places FILE
// PLACES`, into one block it allocates and keeps until it exits, as a program holding the document must, and prints
// the number of bytes read. Nothing beyond the C and C++ libraries.
//   readopen FILE PLACES
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: readopen FILE PLACES\n");
        return 2;
    }
    struct Range {
        long long at, size;
    };
    std::vector<Range> ranges;
    long long total = 0;
    {
        std::ifstream in(argv[2]);
        std::string kind, rest;
        while (in >> kind) {
            if (kind != "r") {
                std::getline(in, rest);
                continue;
            }
            Range r{};
            in >> r.at >> r.size;
            ranges.push_back(r);
            total += r.size;
        }
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    char *block = static_cast<char *>(std::malloc(static_cast<std::size_t>(total > 0 ? total : 1))); // kept
    if (!block)
        return 1;
    long long done = 0;
    for (const Range &r : ranges) {
        long long got = 0;
        while (got < r.size) {
            const ssize_t n = ::pread(fd, block + done + got, static_cast<std::size_t>(r.size - got), r.at + got);
            if (n <= 0)
                return 1;
            got += n;
        }
        done += got;
    }
    ::close(fd);
    std::printf("%lld\n", done);
    return 0;
}
