// Reading an ebook package: the stub program, the package's total length and a zero word, then a zip archive.
// The stub finds the zip in its own file, checks the frame around it and every entry name, extracts the entries
// into a folder of its own and reads the start line the writer put in front of the licence statement.
// No Qt: the stub links libzip and the C++ library only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spoolix {

constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::size_t kEndRecordSize = 22;     // without its comment
constexpr std::size_t kEndRecordCdSize = 12;   // u32: size of the central directory
constexpr std::size_t kEndRecordCdOffset = 16; // u32: its offset from the zip's start
constexpr std::size_t kEndRecordComment = 20;  // u16: comment length
constexpr std::size_t kFrameSize = 8;          // u32 total length, u32 zero, just before the zip
constexpr const char *kLicenseEntry = "!!licenseE.txt";
constexpr int kMaxEntries = 64;
// What an archive may unpack to, as archive tools bound it: in all, and as a multiple of the archive's own size
// (once past a floor below which any ratio is harmless). The licence statement is read into memory whole.
constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t(1) << 30;
constexpr std::uint64_t kMaxUnpackRatio = 100;
constexpr std::uint64_t kUnpackRatioFloor = std::uint64_t(1) << 20;
constexpr std::size_t kMaxLicenseBytes = std::size_t(1) << 20;

// Where the zip lies in a package file.
struct TZipPlace {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};

// The zip of a whole package held in memory. Error tells why there is none.
std::optional<TZipPlace> LocateZip(const std::string &package, std::string &error);
// The same for a file on disk (reads only its end and the frame).
std::optional<TZipPlace> LocateZipInFile(const std::string &path, std::string &error);

// A flat name that stays inside the folder it is written to: no separator, not "." or "..", no control bytes.
bool IsSafeEntryName(const std::string &name);

// The entry names of the zip at Place in Path, in archive order; nothing when the archive cannot be read, an
// entry name is unsafe, a name repeats, or there are more than kMaxEntries.
std::optional<std::vector<std::string>> ListEntries(const std::string &path, const TZipPlace &place,
                                                    std::string &error);
// The same over bytes in memory (the fuzz target's way in).
std::optional<std::vector<std::string>> ListEntriesInMemory(const std::string &zipBytes, std::string &error);

// The entry Name read whole, when it holds at most Limit bytes; nothing with Error otherwise.
std::optional<std::string> ReadEntry(const std::string &path, const TZipPlace &place, const std::string &name,
                                     std::size_t limit, std::string &error);

// Extracts every entry into Folder (which must exist and be empty); files are created new, never followed through
// a link. An archive that says it unpacks past kMaxUnpackedBytes, or past kMaxUnpackRatio times its own size, is
// refused before anything is written, and no entry is written past the size it says. False with Error on the
// first failure (what was written stays inside Folder). Progress, when given, hears the bytes written so far and
// the bytes the archive unpacks to, after every block written.
using TExtractProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;
bool ExtractAll(const std::string &path, const TZipPlace &place, const std::string &folder, std::string &error,
                const TExtractProgress &progress = {});

// The start line "a=<program> <switch> <rest of the line>" split: the rest is one argument, blanks and all.
struct TAutoRun {
    std::string program;
    std::vector<std::string> arguments;
};
std::optional<TAutoRun> ParseAutoRun(const std::string &line);

// The licence file split into its start line and the statement after it (line ends "\r\n" or "\n"). A line
// "c=<character set>" right after the start line names the code page the statement is written in ("windows-1251";
// empty: Windows-1252); a line that is no such name is the statement's own.
struct TLicense {
    std::string autoRunLine;
    std::string charset;
    std::string statement;
};
TLicense SplitLicense(const std::string &text);

} // namespace spoolix
