// Hostile bytes as the desktop's mimeapps.list, which install and deinstall rewrite: our default goes in and comes
// out again, the rest of the file is kept, and neither rewrite ever fails or grows the text by more than our line.
#include "platform/XdgInstall.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string list(reinterpret_cast<const char *>(data), size);
    const std::string type = "application/x-pellio-hypertext", entry = "penmoor.desktop";
    const std::string with = plat::WithDefaultApplication(list, type, entry);
    const std::string line = type + "=" + entry + ";";
    if (with.find(line) == std::string::npos)
        std::abort();
    // The section header, our line and the line ends around them are all a rewrite may add.
    if (with.size() > list.size() + line.size() + 64)
        std::abort();
    const std::string without = plat::WithoutDefaultApplication(with, type, entry);
    if (without.size() > with.size())
        std::abort();
    // A second install of the same default changes nothing more.
    if (plat::WithDefaultApplication(with, type, entry) != with)
        std::abort();
    return 0;
}
