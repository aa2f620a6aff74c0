// The ebook stub's package reader on arbitrary bytes: finding the archive behind the stub, checking the frame,
// listing and checking the entry names, and splitting the licence's start line.
#include "writer/sfx/uSpoolixPackage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (const auto place = spoolix::LocateZip(bytes, error)) {
        if (place->start > bytes.size() || place->size != bytes.size() - place->start)
            __builtin_trap();
        spoolix::ListEntriesInMemory(bytes.substr(place->start), error);
    }
    const spoolix::TLicense license = spoolix::SplitLicense(bytes);
    if (const auto run = spoolix::ParseAutoRun(license.autoRunLine); run && run->program.empty())
        __builtin_trap();
    return 0;
}
