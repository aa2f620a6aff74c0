// Hostile bytes as the installation marker a deinstall reads when it starts ("/DEINST", purgelo): only a file that
// starts with the marker's header line makes a folder ours, and a folder that is not ours is refused for removal.
#include "FuzzSupport.h"
#include "platform/XdgInstall.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string folder = [] {
        const std::string f = fuzzing::scratchFolder() + "/install";
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(folder + "/" + plat::kInstallMarkerName, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const bool ours = plat::HoldsInstallMarker(folder);
    if (ours && bytes.rfind(plat::kInstallMarkerHeader, 0) != 0)
        std::abort();
    const bool refused = plat::RefuseRemovalOf(folder, fuzzing::scratchFolder() + "/home").has_value();
    if (!ours && !refused)
        std::abort();
    return 0;
}
