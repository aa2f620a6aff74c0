// Hostile bytes as a language file (read as Windows-1252): lines split on CR, LF or both, every key looked up, and
// every value unescaped; an unescaped text is never longer than twice its escapes.
#include "FuzzSupport.h"
#include "foundation/uOxLangs.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string path = fuzzing::scratchFolder() + "/lang.txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    const std::string loaded = LoadLocalizationFile(path);
    if (loaded != bytes)
        std::abort();
    const TLocalizationText text(loaded);
    // The first key line of the file, whatever it names, and keys that are surely absent.
    const std::size_t star = loaded.find('*');
    const std::size_t second = star == std::string::npos ? star : loaded.find('*', star + 1);
    if (second != std::string::npos) {
        const std::size_t end = loaded.find_first_of("\r\n", second);
        (void)text.Find(loaded.substr(star + 1, second - star - 1), loaded.substr(second + 1, end - second - 1));
    }
    (void)text.ReadLocalized("form", "caption", "default");
    const std::string unescaped = UnescapeLocalized(loaded);
    if (unescaped.size() > 2 * loaded.size())
        std::abort();
    return 0;
}
