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

namespace {

void writeFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string ini = fuzzing::scratchFolder() + "/store.vpx";
    writeFile(ini, data, size);
    plat::IniFile file(ini);
    for (const std::string &section : file.readSections()) {
        for (const auto &[key, value] : file.readSectionValues(section))
            (void)file.readString(section, key, "?");
    }
    (void)file.readInteger("globalpasswords", "pass1", 0);
    file.writeString("globalpasswords", "pass2", "x");

    const std::string hive = fuzzing::scratchFolder() + "/hive.reg";
    writeFile(hive, data, size);
    plat::Registry reg(hive);
    for (const std::string &key : reg.subKeyNames("")) {
        for (const std::string &name : reg.valueNames(key))
            (void)reg.readValue(key, name);
        for (const std::string &sub : reg.subKeyNames(key))
            (void)reg.valueNames(key + "\\" + sub);
    }
    reg.writeString("SOFTWARE\\Corvane", "v", "1");
    return 0;
}
