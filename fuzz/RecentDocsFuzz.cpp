// Hostile bytes as the desktop's recently-used list, which both programs rewrite when they open a document: a list
// that cannot be read as one is left byte for byte; one that can gets our entry, and a second add keeps it one.
#include "FuzzSupport.h"
#include "foundation/RecentDocs.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string home = [] {
        const std::string folder = fuzzing::scratchFolder() + "/data";
        std::filesystem::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        return folder;
    }();
    const std::string list = RecentDocsFile();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string document = fuzzing::scratchFolder() + "/book \xC3\xA8 & <1>.vek";
    if (!AddToRecentDocs(document)) {
        if (readAll(list) != bytes)
            std::abort(); // a refused list is never touched
        return 0;
    }
    const std::string once = readAll(list);
    if (once.size() > (8u << 20))
        std::abort(); // the list is never written past its bound
    if (!AddToRecentDocs(document))
        std::abort(); // what we wrote we can read again
    const std::string twice = readAll(list);
    // The second add only counts a use and moves the times: the list does not grow by another entry.
    if (twice.size() > once.size() + 64)
        std::abort();
    return 0;
}
