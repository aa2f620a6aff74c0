// Hostile bytes as an ebook package as its stub handles it on disk: the zip found behind the stub, its entries
// listed, the licence read, then everything extracted into an empty folder. Whatever the bytes, only regular
// files of the listed names appear in the folder, and never more than the package may unpack to.
#include "FuzzSupport.h"
#include "writer/sfx/uSpoolixPackage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string package = fuzzing::scratchFolder() + "/package.bin";
    {
        std::ofstream out(package, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    const auto place = spoolix::LocateZipInFile(package, error);
    if (!place)
        return 0;
    const auto entries = spoolix::ListEntries(package, *place, error);
    if (!entries)
        return 0;
    (void)spoolix::ReadEntry(package, *place, spoolix::kLicenseEntry, spoolix::kMaxLicenseBytes, error);

    const std::string folder = fuzzing::scratchFolder() + "/out";
    fs::remove_all(folder);
    fs::create_directory(folder);
    (void)spoolix::ExtractAll(package, *place, folder, error);
    std::uintmax_t total = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(folder)) {
        if (!e.is_regular_file() || e.is_symlink())
            std::abort();
        if (std::find(entries->begin(), entries->end(), e.path().filename().string()) == entries->end())
            std::abort();
        total += e.file_size();
    }
    const std::uint64_t bound =
        std::max<std::uint64_t>(spoolix::kUnpackRatioFloor, spoolix::kMaxUnpackRatio * (place->size + 1));
    if (total > bound)
        std::abort();
    fs::remove_all(folder);
    return 0;
}
