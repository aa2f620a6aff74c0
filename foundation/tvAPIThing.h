// Facts of the running system for the about box (user, computer, folders, time, volumes, processor, system
// version, memory), the fixed version record our programs carry, and the free-resources percentage the writer's
// guard asks for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The memory status: load in per cent, the others in bytes.
struct TMemoryStatus {
    std::uint32_t dwMemoryLoad = 0;
    std::uint64_t dwTotalPhys = 0, dwAvailPhys = 0;
    std::uint64_t dwTotalPageFile = 0, dwAvailPageFile = 0;
    std::uint64_t dwTotalVirtual = 0, dwAvailVirtual = 0;
};
// Reads the text of /proc/meminfo: physical memory from MemTotal and MemAvailable, the page file as memory plus
// swap, the virtual memory as the commit limit and what is left of it. Missing fields stay 0.
TMemoryStatus ParseMemInfo(std::string_view text);

// The fixed part of a version record: eleven 32-bit fields from the signature to the file subtype.
struct TFixedFileInfo {
    std::uint32_t dwSignature = 0, dwStrucVersion = 0;
    std::uint32_t dwFileVersionMS = 0, dwFileVersionLS = 0, dwProductVersionMS = 0, dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0, dwFileFlags = 0, dwFileOS = 0, dwFileType = 0, dwFileSubtype = 0;
};
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr std::string_view kVersionRecordMarker = "CorvaneVersionRecord:";
constexpr std::size_t kFixedFileInfoSize = 44;

// The bytes a program embeds (marker, then the 44 bytes little-endian) for a file and product version
// major.minor.release.build.
std::array<unsigned char, kVersionRecordMarker.size() + kFixedFileInfoSize>
MakeVersionRecord(std::uint16_t major, std::uint16_t minor, std::uint16_t release, std::uint16_t build);

// The system's name and version in the shape the about box shows: name, " Version ", major "." minor, CR LF,
// " (Build ", build, ": ", the extra text, ")".
std::string FormatOSVersion(std::string_view name, int major, int minor, std::string_view build,
                            std::string_view extra);

class TtvAPIThing {
public:
    // Reads the three fixed facts (page size, processor type, processor count) once.
    TtvAPIThing();

    // Empty when the call fails or the name does not fit its 21 (user) or 16 (computer) characters.
    std::string UserName() const;
    std::string ComputerName() const;
    // This system keeps no Windows folder: the system's configuration folder and its library folder.
    std::string WindowsDirectory() const;
    std::string SystemDirectory() const;
    std::string SystemTime() const;
    std::string LocalTime() const;
    std::string CurrentDirectory() const;
    std::string TempPath() const;
    // The mount points of the volumes present stand in for drive letters, sorted.
    std::vector<std::string> LogicalDrives() const;
    int PageSize() const { return pageSize_; }
    std::string ProcessorType() const { return processorType_; }
    int NumberOfProcessors() const { return processors_; }
    std::string OSVersion() const;
    TMemoryStatus MemoryStatus() const;
    // Index 1 to 7 of the memory status fields; 0 for any other index.
    std::uint64_t GetMemoryStatus(int index) const;

    // Copies the fixed part of the version record FileName carries into Info; Info stays as it was when the
    // file cannot be read or holds no valid record.
    static bool GetFixedFileInfo(const std::string &fileName, TFixedFileInfo &info);

    // "386", "486", "Pentium", "MIPS", "ALPHA" for a processor architecture name, empty for any other.
    static std::string ProcessorTypeName(std::string_view architecture);

private:
    int pageSize_ = 0;
    std::string processorType_;
    int processors_ = 0;
};

// This system has no 16-bit resource heaps to run out of: the percentage of free resources is 75, what the
// guard reads where they are not available.
int GetFreeResourcesPercent();
// The major version of the running system (the kernel's), or nothing when it cannot be read.
std::optional<int> SystemMajorVersion();
