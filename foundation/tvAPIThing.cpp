/*
 * Gathers facts about the running Linux system for display, and writes and finds the version
 * record embedded in a program file. The constructor reads page size, processor type and processor
 * count once, while the clock, memory and volume queries ask the system again on each call. Memory
 * figures go from /proc/meminfo through ParseMemInfo, which works on any text and so needs no real
 * system. MakeVersionRecord and GetFixedFileInfo share one layout and must change together.
 */
#include "foundation/tvAPIThing.h"

#include "platform/DelphiMath.h"

#include <QDir>
#include <QStorageInfo>
#include <QSysInfo>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Gives the first matching line's number in bytes, so "SwapTotal: 2048 kB" yields 2097152. The
// colon must follow the name at once, which keeps a longer field name with the same beginning from
// matching. A missing field or one without a number gives 0.
std::uint64_t memInfoField(std::string_view text, std::string_view name)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // The minimum turns "no line break found" into the end of the text, so a last line without
        // a break is still read.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':')
            continue;
        std::size_t p = name.size() + 1;
        while (p < line.size() && line[p] == ' ')
            ++p;
        std::uint64_t value = 0;
        const auto [rest, ec] = std::from_chars(line.data() + p, line.data() + line.size(), value);
        if (ec != std::errc())
            return 0;
        const bool kib = std::string_view(rest, line.data() + line.size()).find("kB") != std::string_view::npos;
        // The comparison keeps the multiplication from wrapping round.
        return kib && value <= UINT64_MAX / 1024 ? value * 1024 : value;
    }
    return 0;
}

void putU32(unsigned char *p, std::uint32_t v)
{
    // Shifting writes the lowest byte first whatever the byte order of the processor.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t getU32(const unsigned char *p)
{
    // The top byte is widened before the shift because 128 or more shifted by 24 does not fit a
    // signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The limit counts a terminating null, so 21 admits 20 characters. A longer text becomes empty
// instead of being cut; null also gives empty.
std::string fitting(const char *text, std::size_t buffer)
{
    if (!text)
        return {};
    const std::string s(text);
    return s.size() < buffer ? s : std::string();
}

std::string withSeparator(QString path)
{
    if (path.isEmpty())
        return {};
    if (!path.endsWith('/'))
        path += '/';
    return path.toStdString();
}

} // namespace

TMemoryStatus ParseMemInfo(std::string_view text)
{
    TMemoryStatus m;
    m.dwTotalPhys = memInfoField(text, "MemTotal");
    // Capping the available figure at the total keeps the load from dropping below 0, which would
    // wrap in unsigned arithmetic.
    m.dwAvailPhys = std::min(memInfoField(text, "MemAvailable"), m.dwTotalPhys);
    const std::uint64_t swapTotal = memInfoField(text, "SwapTotal");
    const std::uint64_t swapFree = std::min(memInfoField(text, "SwapFree"), swapTotal);
    m.dwTotalPageFile = m.dwTotalPhys + swapTotal;
    m.dwAvailPageFile = m.dwAvailPhys + swapFree;
    m.dwTotalVirtual = memInfoField(text, "CommitLimit");
    const std::uint64_t committed = memInfoField(text, "Committed_AS");
    // Committed memory can exceed the limit; the comparison then gives 0 instead of a wrapped,
    // huge number.
    m.dwAvailVirtual = committed < m.dwTotalVirtual ? m.dwTotalVirtual - committed : 0;
    // The test avoids dividing by zero when MemTotal is missing. With 1000 kB in all and 250 kB
    // available the load is 100 - 25 = 75.
    if (m.dwTotalPhys > 0)
        m.dwMemoryLoad = static_cast<std::uint32_t>(100 - m.dwAvailPhys * 100 / m.dwTotalPhys);
    return m;
}

std::array<unsigned char, kVersionRecordMarker.size() + kFixedFileInfoSize>
MakeVersionRecord(std::uint16_t major, std::uint16_t minor, std::uint16_t release, std::uint16_t build)
{
    std::array<unsigned char, kVersionRecordMarker.size() + kFixedFileInfoSize> bytes{};
    std::copy(kVersionRecordMarker.begin(), kVersionRecordMarker.end(), bytes.begin());
    unsigned char *p = bytes.data() + kVersionRecordMarker.size();
    const std::uint32_t ms = (std::uint32_t(major) << 16) | minor, ls = (std::uint32_t(release) << 16) | build;
    // The order must match the members of TFixedFileInfo, because GetFixedFileInfo fills them by
    // position.
    const std::uint32_t fields[11] = {kFixedFileInfoSignature, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x40004, 1, 0};
    for (int i = 0; i < 11; ++i)
        putU32(p + 4 * i, fields[i]);
    return bytes;
}

std::string FormatOSVersion(std::string_view name, int major, int minor, std::string_view build, std::string_view extra)
{
    std::string s(name);
    s += " Version " + std::to_string(major) + "." + std::to_string(minor) + "\r\n (Build ";
    s += build;
    s += ": ";
    s += extra;
    s += ")";
    return s;
}

TtvAPIThing::TtvAPIThing()
{
    const long page = sysconf(_SC_PAGESIZE);
    pageSize_ = page > 0 ? static_cast<int>(page) : 0;
    processorType_ = ProcessorTypeName(QSysInfo::currentCpuArchitecture().toStdString());
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    processors_ = cpus > 0 ? static_cast<int>(cpus) : 0;
}

std::string TtvAPIThing::UserName() const
{
    // The entry lives in storage the library reuses, so the name is copied out at once.
    const passwd *pw = getpwuid(geteuid());
    return pw ? fitting(pw->pw_name, 21) : std::string();
}

std::string TtvAPIThing::ComputerName() const
{
    utsname u{};
    return uname(&u) == 0 ? fitting(u.nodename, 16) : std::string();
}

std::string TtvAPIThing::WindowsDirectory() const
{
    return "/etc";
}

std::string TtvAPIThing::SystemDirectory() const
{
    return "/usr/lib";
}

std::string TtvAPIThing::SystemTime() const
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Breaks the time down as UTC, into a local record rather than the library's shared one.
    gmtime_r(&t, &tm);
    return plat::FormatDateTime("c", plat::DateTime::fromTm(tm));
}

std::string TtvAPIThing::LocalTime() const
{
    return plat::FormatDateTime("c", plat::DateTime::now());
}

std::string TtvAPIThing::CurrentDirectory() const
{
    return QDir::currentPath().toStdString();
}

std::string TtvAPIThing::TempPath() const
{
    return withSeparator(QDir::tempPath());
}

std::vector<std::string> TtvAPIThing::LogicalDrives() const
{
    std::vector<std::string> roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots.push_back(volume.rootPath().toStdString());
    std::sort(roots.begin(), roots.end());
    // Only neighbouring duplicates are removed, so the sort has to come first.
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

std::string TtvAPIThing::OSVersion() const
{
    utsname u{};
    if (uname(&u) != 0)
        return {};
    int major = 0, minor = 0;
    const std::string release = u.release;
    const char *p = release.data(), *end = release.data() + release.size();
    // Parsing stops at the first character that is no digit: "6.1.0-13" gives major 6 and minor 1.
    // Without a readable minor number it stays 0, while a missing major number gives an empty
    // result.
    auto r = std::from_chars(p, end, major);
    if (r.ec != std::errc())
        return {};
    if (r.ptr < end && *r.ptr == '.')
        std::from_chars(r.ptr + 1, end, minor);
    return FormatOSVersion(u.sysname, major, minor, release, u.version);
}

TMemoryStatus TtvAPIThing::MemoryStatus() const
{
    std::ifstream in("/proc/meminfo");
    std::stringstream text;
    // Copies until the end of the stream, as files under /proc do not report their size. If the
    // file cannot be opened the text stays empty and the fields stay 0.
    text << in.rdbuf();
    return ParseMemInfo(text.str());
}

std::uint64_t TtvAPIThing::GetMemoryStatus(int index) const
{
    // Reads the memory figures afresh, so values fetched by separate calls may belong to different
    // moments.
    const TMemoryStatus m = MemoryStatus();
    switch (index) {
    case 1: return m.dwMemoryLoad;
    case 2: return m.dwTotalPhys;
    case 3: return m.dwAvailPhys;
    case 4: return m.dwTotalPageFile;
    case 5: return m.dwAvailPageFile;
    case 6: return m.dwTotalVirtual;
    case 7: return m.dwAvailVirtual;
    default: return 0;
    }
}

bool TtvAPIThing::GetFixedFileInfo(const std::string &fileName, TFixedFileInfo &info)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    // Read in chunks that overlap by a whole record, so a record across a chunk boundary is still found.
    constexpr std::size_t chunk = 1 << 16, record = kVersionRecordMarker.size() + kFixedFileInfoSize;
    std::string window;
    std::vector<char> buffer(chunk);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(chunk));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        // Reached at the end of the file too: a short last read is still searched, and the next
        // one delivers nothing.
        if (got == 0)
            return false;
        window.append(buffer.data(), got);
        for (std::size_t at = window.find(kVersionRecordMarker); at != std::string::npos;
             at = window.find(kVersionRecordMarker, at + 1)) {
            // The record is not complete yet; its beginning stays in the window and is looked at
            // again after the next read.
            if (window.size() - at < record)
                break;
            const auto *p = reinterpret_cast<const unsigned char *>(window.data() + at + kVersionRecordMarker.size());
            // The marker text can also occur without a record behind it, so the search goes on.
            // Info is written only once the signature matches.
            if (getU32(p) != kFixedFileInfoSignature)
                continue;
            std::uint32_t f[11];
            for (int i = 0; i < 11; ++i)
                f[i] = getU32(p + 4 * i);
            info = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]};
            return true;
        }
        // A record is 21 + 44 = 65 bytes, so an unfinished one has at most 64 in the window and
        // the kept tail holds it whole.
        if (window.size() > record)
            window.erase(0, window.size() - record);
    }
}

std::string TtvAPIThing::ProcessorTypeName(std::string_view architecture)
{
    if (architecture == "i386")
        return "386";
    if (architecture == "i486")
        return "486";
    if (architecture == "i586" || architecture == "i686" || architecture == "x86_64")
        return "Pentium";
    // Matched by prefix, so variants such as "mips64" count as well.
    if (architecture.starts_with("mips"))
        return "MIPS";
    if (architecture == "alpha")
        return "ALPHA";
    return {};
}

int GetFreeResourcesPercent()
{
    return 75;
}

std::optional<int> SystemMajorVersion()
{
    utsname u{};
    if (uname(&u) != 0)
        return std::nullopt;
    int major = 0;
    const std::string_view release(u.release);
    // Reads only the leading digits, so "6.1.0" gives 6; having no value keeps an unreadable
    // release apart from version 0.
    if (std::from_chars(release.data(), release.data() + release.size(), major).ec != std::errc())
        return std::nullopt;
    return major;
}
