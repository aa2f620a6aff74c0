// Hostile bytes as the folder listing an FTP server sends before the camera shifts its last five pictures: the
// plan names only what the listing holds, each name once, and renames oldest first, so no picture is renamed
// onto one that still waits for its own rename.
#include "camera/upload/FtpNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string listing(reinterpret_cast<const char *>(data), size);
    // The picture's own name from the first line, as a profile may hold any name; else the usual one.
    const std::size_t eol = listing.find('\n');
    const std::string first = listing.substr(0, std::min<std::size_t>(eol, 64));
    for (const std::string &base : {std::string("webcam.jpg"), first}) {
        const cam::THistoryShift shift = cam::PlanHistoryShift(listing, base);
        if (!std::is_sorted(shift.Found.begin(), shift.Found.end()) || shift.Found.size() != shift.Renames.size() ||
            shift.Found.size() > 5)
            std::abort();
        std::set<std::string> waiting;
        for (const auto &[from, to] : shift.Renames)
            waiting.insert(from);
        for (const auto &[from, to] : shift.Renames) {
            if (listing.find(from) == std::string::npos)
                std::abort();
            waiting.erase(from);
            if (waiting.count(to))
                std::abort();
        }
    }
    return 0;
}
