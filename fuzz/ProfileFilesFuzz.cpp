// Hostile bytes as a profile file (a ".vpx" password store comes with a document) and as a registry hive (a
// text file a person may edit): both readers must load what they can and never crash.
#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void writeFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Both readers check a file written less than a second ago against its bytes at every call (a file system's
    // timestamps cannot yet tell an edit apart), and every input here is such a file: the walks below make a
    // bounded number of calls, so an input of thousands of keys costs a few whole-file checks, not one per key.
    constexpr int kCallBudget = 64;
    int calls = 0;
    const std::string ini = fuzzing::scratchFolder() + "/store.vpx";
    writeFile(ini, data, size);
    plat::IniFile file(ini);
    for (const std::string &section : file.readSections()) {
        if (++calls > kCallBudget)
            break;
        const auto values = file.readSectionValues(section);
        if (!values.empty())
            (void)file.readString(section, values.back().first, "?");
    }
    (void)file.readInteger("globalpasswords", "pass1", 0);
    file.writeString("globalpasswords", "pass2", "x");

    const std::string hive = fuzzing::scratchFolder() + "/hive.reg";
    writeFile(hive, data, size);
    plat::Registry reg(hive);
    calls = 0;
    for (const std::string &key : reg.subKeyNames("")) {
        if (++calls > kCallBudget)
            break;
        const std::vector<std::string> names = reg.valueNames(key);
        if (!names.empty())
            (void)reg.readValue(key, names.back());
        const std::vector<std::string> subs = reg.subKeyNames(key);
        if (!subs.empty())
            (void)reg.valueNames(key + "\\" + subs.front());
    }
    reg.writeString("SOFTWARE\\Corvane", "v", "1");
    return 0;
}
