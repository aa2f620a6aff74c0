/*
 * Finds the zip inside a package and lists, reads or unpacks its entries. locate works backwards
 * from the end of the file to a TZipPlace; LocateZip and LocateZipInFile differ in the reader they
 * hand it. That place then goes to ListEntries, ReadEntry or ExtractAll, each of which opens the
 * archive anew through openAt. Listing and extracting first pass the entry names through names,
 * and the sizes entries state are checked again while their data is read. ParseAutoRun and
 * SplitLicense work on plain text and touch no archive.
 */
#include "writer/sfx/uSpoolixPackage.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <set>

namespace spoolix {

namespace {

using ReadAt = std::function<bool(std::uint64_t offset, std::size_t count, std::string &out)>;

// Little-endian, as zip stores its numbers: the bytes 50 4B 05 06 give 0x06054b50. The unsigned
// char casts keep bytes from 0x80 up from being sign-extended. The caller must make sure that four
// bytes exist at this position.
std::uint32_t u32At(const std::string &bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t u16At(const std::string &bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

std::optional<TZipPlace> locate(std::uint64_t fileSize, const ReadAt &read, std::string &error)
{
    // The end record lies in the last 22 bytes plus at most a 64 KiB comment, and its comment must end the file.
    const std::uint64_t span = std::min<std::uint64_t>(fileSize, kEndRecordSize + 0xFFFF);
    std::string tail;
    // 30 bytes is the least that holds the frame and an end record. Past this test the tail has at
    // least 22 bytes, so the start of the loop cannot wrap below zero.
    if (fileSize < kFrameSize + kEndRecordSize || !read(fileSize - span, span, tail)) {
        error = "the package is too short";
        return std::nullopt;
    }
    // Searches backwards, starting where a record without a comment would lie. A chance signature
    // is passed over unless its comment length leads exactly to the end of the file. The first
    // record that fits decides: a failed check after it ends the search.
    for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
        if (u32At(tail, at) != kEndRecordSignature ||
            at + kEndRecordSize + u16At(tail, at + kEndRecordComment) != tail.size())
            continue;
        const std::uint64_t endRecord = fileSize - span + at;
        const std::uint64_t cdSize = u32At(tail, at + kEndRecordCdSize);
        const std::uint64_t cdOffset = u32At(tail, at + kEndRecordCdOffset);
        // All ones is the zip format's mark for a value kept in ZIP64 records, which are not read
        // here.
        if (cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
            error = "the package's archive is too large";
            return std::nullopt;
        }
        // Guarantees that the subtractions below stay at or above zero, with room for the frame
        // before the zip. The sum is 64-bit, so two 32-bit values cannot overflow it.
        if (cdSize + cdOffset + kFrameSize > endRecord) {
            error = "the package's archive directory lies outside the file";
            return std::nullopt;
        }
        // The directory ends where the end record begins, so going back over cdSize and cdOffset
        // reaches the zip's start. With a 1000-byte stub and a 500-byte zip the record is at 1486;
        // cdSize 100 and cdOffset 378 give start 1008 and size 500.
        const TZipPlace place{endRecord - cdSize - cdOffset, fileSize - (endRecord - cdSize - cdOffset)};
        std::string frame;
        if (!read(place.start - kFrameSize, kFrameSize, frame)) {
            error = "the package cannot be read";
            return std::nullopt;
        }
        // In that example the frame at 1000 must hold 1508 and 0, so a file whose length changed
        // after writing does not pass.
        if (u32At(frame, 0) != fileSize || u32At(frame, 4) != 0) {
            error = "the package is damaged: its length does not match";
            return std::nullopt;
        }
        return place;
    }
    error = "the package holds no archive";
    return std::nullopt;
}

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

Archive openSource(zip_source_t *source, std::string &error)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zerr) : nullptr;
    if (!archive) {
        error = std::string("the archive cannot be read: ") + zip_error_strerror(&zerr);
        // On success the archive owns the source; after a failed open it still has to be freed
        // here.
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&zerr);
    return Archive(archive);
}

Archive openAt(const std::string &path, const TZipPlace &place, std::string &error)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    // Limits libzip to the zip's own bytes, so its offsets count from there and the stub in front
    // stays unseen.
    zip_source_t *source =
        zip_source_file_create(path.c_str(), place.start, static_cast<zip_int64_t>(place.size), &zerr);
    zip_error_fini(&zerr);
    return openSource(source, error);
}

std::optional<std::vector<std::string>> names(zip_t *archive, std::string &error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > kMaxEntries) {
        error = "the archive holds too many entries";
        return std::nullopt;
    }
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        // The raw bytes are what IsSafeEntryName checks and what extractEntry later creates, with
        // no conversion in between. Each name lands at its archive index, which ExtractAll relies
        // on.
        const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name || !IsSafeEntryName(name)) {
            error = std::string("unsafe entry name in the archive: ") + (name ? name : "(none)");
            return std::nullopt;
        }
        if (!seen.insert(name).second) {
            error = std::string("the archive names an entry twice: ") + name;
            return std::nullopt;
        }
        out.emplace_back(name);
    }
    return out;
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0)
            return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool extractEntry(zip_t *archive, zip_uint64_t index, int dir, const std::string &name, std::string &error,
                  const std::function<void(std::uint64_t)> &written)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = "cannot read the entry " + name;
        return false;
    }
    zip_file_t *in = zip_fopen_index(archive, index, 0);
    if (!in) {
        error = "cannot open the entry " + name + ": " + zip_strerror(archive);
        return false;
    }
    // O_EXCL refuses a name that already exists, a link included, and openat ties the file to the
    // opened folder even if its path is renamed meanwhile.
    const int out = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    if (!ok)
        error = "cannot create " + name;
    std::uint64_t total = 0;
    char buffer[1 << 16];
    while (ok) {
        const zip_int64_t got = zip_fread(in, buffer, sizeof buffer);
        if (got < 0) {
            error = "the entry " + name + " is damaged: " + zip_file_strerror(in);
            ok = false;
        } else if (got == 0) {
            break;
        } else if ((total += static_cast<std::uint64_t>(got)) > st.size) {
            // The size is tested before the write, so a block that would pass the stated size is
            // not written at all.
            error = "the entry " + name + " is longer than it says";
            ok = false;
        } else if (!writeAll(out, buffer, static_cast<std::size_t>(got))) {
            error = "cannot write " + name;
            ok = false;
        } else {
            written(static_cast<std::uint64_t>(got));
        }
    }
    if (ok && total != st.size) {
        error = "the entry " + name + " is shorter than it says";
        ok = false;
    }
    zip_fclose(in);
    // close can report a write error that came late, so it counts as a failure. ok is tested last:
    // the file is closed in any case, and an earlier message is kept.
    if (out >= 0 && ::close(out) != 0 && ok) {
        error = "cannot write " + name;
        ok = false;
    }
    return ok;
}

} // namespace

std::optional<TZipPlace> LocateZip(const std::string &package, std::string &error)
{
    return locate(
        package.size(),
        [&](std::uint64_t offset, std::size_t count, std::string &out) {
            // Written as a subtraction so that offset plus count cannot wrap round.
            if (offset > package.size() || count > package.size() - offset)
                return false;
            out = package.substr(offset, count);
            return true;
        },
        error);
}

std::optional<TZipPlace> LocateZipInFile(const std::string &path, std::string &error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        error = "cannot read the package " + path;
        return std::nullopt;
    }
    auto place = locate(
        static_cast<std::uint64_t>(st.st_size),
        [fd](std::uint64_t offset, std::size_t count, std::string &out) {
            out.assign(count, '\0');
            std::size_t done = 0;
            while (done < count) {
                const ssize_t got = ::pread(fd, out.data() + done, count - done, static_cast<off_t>(offset + done));
                if (got <= 0)
                    return false;
                done += static_cast<std::size_t>(got);
            }
            return true;
        },
        error);
    ::close(fd);
    return place;
}

bool IsSafeEntryName(const std::string &name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast keeps UTF-8 bytes such as C3 A9 from turning negative and counting as control
        // bytes. The backslash is refused although Linux allows it in a name.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

std::optional<std::vector<std::string>> ListEntries(const std::string &path, const TZipPlace &place, std::string &error)
{
    Archive archive = openAt(path, place, error);
    return archive ? names(archive.get(), error) : std::nullopt;
}

std::optional<std::vector<std::string>> ListEntriesInMemory(const std::string &zipBytes, std::string &error)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The zero tells libzip not to free the buffer. It is not copied either, so zipBytes must
    // outlive the archive, which ends with this function.
    zip_source_t *source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &zerr);
    zip_error_fini(&zerr);
    Archive archive = openSource(source, error);
    return archive ? names(archive.get(), error) : std::nullopt;
}

std::optional<std::string> ReadEntry(const std::string &path, const TZipPlace &place, const std::string &name,
                                     std::size_t limit, std::string &error)
{
    Archive archive = openAt(path, place, error);
    if (!archive)
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive.get(), name.c_str(), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = "cannot read the entry " + name;
        return std::nullopt;
    }
    if (st.size > limit) {
        error = "the entry " + name + " is too large";
        return std::nullopt;
    }
    zip_file_t *in = zip_fopen_index(archive.get(), st.index, 0);
    if (!in) {
        error = "cannot open the entry " + name + ": " + zip_strerror(archive.get());
        return std::nullopt;
    }
    // The spare byte exposes an entry longer than stated: with st.size 10, an eleventh byte makes
    // total 11 and the comparison after the loop fails.
    std::string text(static_cast<std::size_t>(st.size) + 1, '\0');
    std::size_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(in, text.data() + total, text.size() - total);
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
        if (total == text.size())
            break; // one byte more than it says: it is not what it says
    }
    zip_fclose(in);
    if (total != st.size) {
        error = "the entry " + name + " is damaged";
        return std::nullopt;
    }
    text.resize(total);
    return text;
}

bool ExtractAll(const std::string &path, const TZipPlace &place, const std::string &folder, std::string &error,
                const TExtractProgress &progress)
{
    Archive archive = openAt(path, place, error);
    if (!archive)
        return false;
    const auto entries = names(archive.get(), error);
    if (!entries)
        return false;
    // Each entry is written only up to the size it says; so the sizes said bound the whole.
    std::uint64_t unpacked = 0;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = "cannot read the entry " + (*entries)[i];
            return false;
        }
        // Capping each term at one above the limit keeps the sum of at most 64 sizes from
        // overflowing, while a single oversized entry still fails the test below.
        unpacked += std::min<std::uint64_t>(st.size, kMaxUnpackedBytes + 1);
    }
    if (unpacked > kMaxUnpackedBytes) {
        error = "the archive would unpack to more than " + std::to_string(kMaxUnpackedBytes >> 20) + " MB";
        return false;
    }
    // For a zip of 20000 bytes, 2000099 unpacked bytes divide to 20000 and pass; 2000100 give
    // 20001 and are refused.
    if (unpacked > kUnpackRatioFloor && unpacked / kMaxUnpackRatio > place.size) {
        error = "the archive would unpack to more than " + std::to_string(kMaxUnpackRatio) + " times its size";
        return false;
    }
    // Held open so that every entry goes into the same folder; a link in its place is refused.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        error = "cannot open the folder " + folder;
        return false;
    }
    bool ok = true;
    std::uint64_t done = 0;
    const auto written = [&](std::uint64_t bytes) {
        done += bytes;
        if (progress)
            progress(done, unpacked);
    };
    for (std::size_t i = 0; ok && i < entries->size(); ++i)
        ok = extractEntry(archive.get(), i, dir, (*entries)[i], error, written);
    ::close(dir);
    return ok;
}

// "a=Glassleaf.exe /INIT My Book.ebk" gives the program "Glassleaf.exe" and the arguments "/INIT"
// and "My Book.ebk". A missing "a=" or an empty program gives nothing; a program alone is valid,
// with no arguments.
std::optional<TAutoRun> ParseAutoRun(const std::string &line)
{
    std::string text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    if (text.rfind("a=", 0) != 0)
        return std::nullopt;
    text.erase(0, 2);
    TAutoRun run;
    const std::size_t programEnd = text.find(' ');
    run.program = text.substr(0, programEnd);
    if (run.program.empty())
        return std::nullopt;
    if (programEnd == std::string::npos)
        return run;
    // A run of blanks before the switch is skipped, but only one blank is dropped after it, so
    // further ones stay part of the last argument.
    const std::size_t switchStart = text.find_first_not_of(' ', programEnd);
    if (switchStart == std::string::npos)
        return run;
    const std::size_t switchEnd = text.find(' ', switchStart);
    run.arguments.push_back(text.substr(switchStart, switchEnd - switchStart));
    if (switchEnd != std::string::npos && switchEnd + 1 < text.size())
        run.arguments.push_back(text.substr(switchEnd + 1)); // the document name, blanks and all
    return run;
}

TLicense SplitLicense(const std::string &text)
{
    const std::size_t end = text.find('\n');
    TLicense license;
    // Without a line end the whole text becomes the start line and the statement stays empty.
    license.autoRunLine = text.substr(0, end);
    if (!license.autoRunLine.empty() && license.autoRunLine.back() == '\r')
        license.autoRunLine.pop_back();
    if (end != std::string::npos)
        license.statement = text.substr(end + 1);
    if (license.statement.rfind("c=", 0) == 0) {
        const std::size_t lineEnd = license.statement.find('\n');
        // In "c=windows-1251\r\n" the line end is at 15, so 13 characters are taken, and the "\r"
        // among them is dropped next.
        std::string name = license.statement.substr(2, lineEnd == std::string::npos ? lineEnd : lineEnd - 2);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        // Only the form is tested, not whether the name is known. "c=All rights" contains a blank
        // and so stays in the statement.
        const bool isName = !name.empty() && name.size() <= 20 && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        });
        if (isName) {
            license.charset = std::move(name);
            license.statement = lineEnd == std::string::npos ? std::string() : license.statement.substr(lineEnd + 1);
        }
    }
    return license;
}

} // namespace spoolix
