// Hostile bytes as the user's hive holding the class store, which add-ins and the camera program's registration
// write and the add-in host reads: every ProgID found under the classes key is looked up, and what a look-up gives
// is a well-formed class with a library path, the ProgID's own class named back.
#include "FuzzSupport.h"
#include "platform/Com.h"
#include "platform/ComRegistry.h"
#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string hive = [] {
        fuzzing::scratchFolder(); // XDG_CONFIG_HOME in the scratch folder
        const std::string file = plat::Registry::hiveFile(plat::RegRoot::CurrentUser);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        return file;
    }();
    {
        std::ofstream out(hive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    plat::Registry reg(plat::RegRoot::CurrentUser);
    std::vector<std::string> progIds = reg.subKeyNames("Software\\Classes");
    progIds.push_back("Extender.Connect");
    progIds.push_back("");
    for (const std::string &progId : progIds) {
        const auto entry = com::LookupClass(progId);
        if (!entry)
            continue;
        if (entry->LibraryPath.empty())
            std::abort();
        // A size or digest kept with the class, whatever its bytes, holds the library to something.
        if (entry->Registered && entry->Registered->sha256.empty())
            std::abort();
        const auto again = com::Guid::Parse(entry->ClassId.ToString());
        if (!again || again->ToString() != entry->ClassId.ToString())
            std::abort();
    }
    return 0;
}
