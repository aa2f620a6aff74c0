// Hostile bytes as the desktop's association files the writer reads to open a file with its desktop program: a
// mimeapps.list, a mimeinfo.cache and the desktop entries they name, cut from one input at the 0x1E bytes. Whatever
// they hold, the answer is no program at all or an argument list that hands the file over, never run through a
// shell.
#include "FuzzSupport.h"
#include "writer/launch/uXdgAssociation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void writeFile(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string_view> parts(std::string_view input, std::size_t count)
{
    std::vector<std::string_view> result;
    while (result.size() + 1 < count) {
        const std::size_t cut = input.find('\x1E');
        if (cut == std::string_view::npos)
            break;
        result.push_back(input.substr(0, cut));
        input.remove_prefix(cut + 1);
    }
    result.push_back(input);
    result.resize(count);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const writerapp::TXdgDirs dirs = [] {
        const std::string root = fuzzing::scratchFolder();
        std::filesystem::create_directories(root + "/xdgconfig");
        std::filesystem::create_directories(root + "/xdgdata/applications/vendor");
        writerapp::TXdgDirs made;
        made.configDirs = {root + "/xdgconfig"};
        made.dataDirs = {root + "/xdgdata"};
        return made;
    }();
    static const std::string document = fuzzing::scratchFolder() + "/notes \xC3\xA8 'a' $(b).txt";
    const std::vector<std::string_view> files =
        parts(std::string_view(reinterpret_cast<const char *>(data), size), 4);
    const std::string applications = dirs.dataDirs.front() + "/applications/";
    writeFile(dirs.configDirs.front() + "/mimeapps.list", files[0]);
    writeFile(applications + "mimeinfo.cache", files[1]);
    writeFile(applications + "app.desktop", files[2]);
    writeFile(applications + "vendor/app.desktop", files[3]);

    const std::vector<std::string> argv = writerapp::AssociatedCommand(document, dirs);
    // The file goes to the program whole, in one word of its own or inside one the entry gave for it.
    if (!argv.empty() && std::none_of(argv.begin(), argv.end(), [](const std::string &word) {
            return word.find(document) != std::string::npos;
        }))
        std::abort();
    if (const auto entry = writerapp::ReadDesktopEntry(applications + "app.desktop")) {
        if (entry->exec.empty())
            std::abort(); // an entry without a command is no entry
        const std::vector<std::string> words = writerapp::ExpandExec(*entry, document);
        if (!words.empty() && words.back() != document &&
            std::none_of(words.begin(), words.end(),
                         [](const std::string &word) { return word.find(document) != std::string::npos; }))
            std::abort();
    }
    return 0;
}
