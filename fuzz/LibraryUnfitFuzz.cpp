// Hostile bytes as an add-in's library, which Vigilo and vigilo-regsvr check before the loader maps a byte of it:
// whatever the file holds the check ends with a verdict, and a library it passes is one whose every part to load
// lies inside the file, in a header of this program's kind. The fingerprint a registration keeps covers the whole
// file.
#include "platform/CheckedLibrary.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What a library that passes must be, checked here from the bytes alone.
bool LoadsInsideTheFile(const std::uint8_t *data, std::size_t size)
{
    ElfW(Ehdr) header{};
    if (size < sizeof header)
        return false;
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
        return false;
    const std::uint64_t table = std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
    if (header.e_phoff > size || table > size - header.e_phoff)
        return false;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) part{};
        std::memcpy(&part, data + header.e_phoff + i * sizeof part, sizeof part);
        if (part.p_filesz > 0 && (part.p_offset > size || part.p_filesz > size - part.p_offset))
            return false;
        if (part.p_type == PT_LOAD && part.p_filesz > part.p_memsz)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const int fd = ::memfd_create("library", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        std::abort();
    const std::string why = plat::LibraryUnfit(fd);
    if (why.empty() && !LoadsInsideTheFile(data, size))
        std::abort();
    if (size == 0 && why != "is empty")
        std::abort();
    const auto fingerprint = plat::FingerprintOf(fd);
    if (!fingerprint || fingerprint->size != size || fingerprint->sha256.size() != 64)
        std::abort();
    return 0;
}
