// Hostile bytes as a program file whose version record the about box reads: the record is found or not, never
// read past the file's end, and a failed read leaves the caller's record as it was.
#include "FuzzSupport.h"
#include "foundation/tvAPIThing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string file = fuzzing::scratchFolder() + "/program.bin";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    TFixedFileInfo info;
    std::memset(&info, 0xA5, sizeof info);
    TFixedFileInfo before = info;
    if (!TtvAPIThing::GetFixedFileInfo(file, info)) {
        if (std::memcmp(&info, &before, sizeof info) != 0)
            std::abort();
    } else if (info.dwSignature != kFixedFileInfoSignature) {
        std::abort(); // only a valid record is taken
    }
    return 0;
}
