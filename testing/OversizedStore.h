// A settings store (a registry hive) larger than the registry reads, 65 MB of well-formed values: the programs must
// treat it as one they cannot read, start on their defaults and leave the file as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// Writes the store to Path and gives its size.
inline std::uintmax_t WriteOversizedStore(const std::string &path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "[Software\\Kept]\n";
    const std::string line = "\"v\"=\"" + std::string(1000, 'x') + "\"\n";
    for (std::uintmax_t written = 0; written <= (65u << 20); written += line.size())
        out << line;
    out.close();
    EXPECT_TRUE(out.good()) << path;
    return std::filesystem::file_size(path);
}

} // namespace testing_support
