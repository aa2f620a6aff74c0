// The check of a library's file before the loader maps it.
#include "platform/CheckedLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <grp.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The machine this program is built for, as ELF numbers it; EM_NONE where this file does not know it (the loader
// then tells a foreign library by itself).
constexpr int OwnMachine()
{
#if defined(__x86_64__)
    return EM_X86_64;
#elif defined(__aarch64__)
    return EM_AARCH64;
#elif defined(__i386__)
    return EM_386;
#elif defined(__arm__)
    return EM_ARM;
#elif defined(__riscv)
    return EM_RISCV;
#elif defined(__powerpc64__)
    return EM_PPC64;
#elif defined(__s390x__)
    return EM_S390;
#else
    return EM_NONE;
#endif
}

std::string MachineName(int machine)
{
    switch (machine) {
    case EM_X86_64: return "x86-64";
    case EM_386: return "32-bit x86";
    case EM_AARCH64: return "64-bit ARM";
    case EM_ARM: return "32-bit ARM";
    case EM_RISCV: return "RISC-V";
    case EM_PPC64: return "64-bit POWER";
    case EM_S390: return "IBM Z";
    default: return "machine number " + std::to_string(machine);
    }
}

bool ReadAt(int fd, void *into, std::size_t bytes, off_t at)
{
    auto *p = static_cast<char *>(into);
    while (bytes > 0) {
        const ssize_t got = pread(fd, p, bytes, at);
        if (got <= 0)
            return false;
        p += got;
        at += got;
        bytes -= static_cast<std::size_t>(got);
    }
    return true;
}

// Whether the range [offset, offset + length) lies inside a file of Size bytes, without overflow.
bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder holding `path` (absolute, without a trailing "/"); "/" for "/" itself.
std::string ParentOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// Whether `gid` is the user's private group: named as the user, the user's own primary group, and no one else's
// (the group a user-private-group system makes for each user). Writing through it is writing as the user.
bool PrivateGroup(gid_t gid)
{
    std::vector<char> userBuffer(16384), groupBuffer(65536);
    passwd pw{};
    passwd *user = nullptr;
    group gr{};
    group *grp = nullptr;
    if (getpwuid_r(geteuid(), &pw, userBuffer.data(), userBuffer.size(), &user) != 0 || !user ||
        getgrgid_r(gid, &gr, groupBuffer.data(), groupBuffer.size(), &grp) != 0 || !grp)
        return false;
    if (gid != user->pw_gid || std::strcmp(grp->gr_name, user->pw_name) != 0)
        return false;
    for (char **member = grp->gr_mem; *member; ++member)
        if (std::strcmp(*member, user->pw_name) != 0)
            return false;
    return true;
}

std::string GroupName(gid_t gid)
{
    std::vector<char> buffer(65536);
    group gr{};
    group *grp = nullptr;
    if (getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &grp) == 0 && grp)
        return grp->gr_name;
    return std::to_string(gid);
}

// Why someone other than the user or root could change the file or folder `st` describes, said after its name
// ("can be written by others"), or "". A sticky folder (like /tmp) is no exception: others may still put in it
// what a path through it then names.
std::string ChangeableByOthers(const struct stat &st)
{
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return "belongs to another user";
    if (st.st_mode & S_IWOTH)
        return "can be written by others";
    if ((st.st_mode & S_IWGRP) && !PrivateGroup(st.st_gid))
        return "can be written by others (the group " + GroupName(st.st_gid) + ")";
    return {};
}

std::string CutShort(std::uint64_t size, std::uint64_t offset, std::uint64_t length)
{
    return "is cut short: it ends at byte " + std::to_string(size) + ", but the loader would read up to byte " +
           std::to_string(offset + length);
}

} // namespace

std::string LibraryUnfit(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return "cannot be read";
    if (!S_ISREG(st.st_mode))
        return "is not a file";
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size == 0)
        return "is empty";

    unsigned char ident[EI_NIDENT] = {};
    if (size < EI_NIDENT || !ReadAt(fd, ident, EI_NIDENT, 0) || ident[EI_MAG0] != ELFMAG0 || ident[EI_MAG1] != ELFMAG1 ||
        ident[EI_MAG2] != ELFMAG2 || ident[EI_MAG3] != ELFMAG3)
        return "is not a shared library (it has no ELF header)";
    constexpr int ownClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (ident[EI_CLASS] != ownClass)
        return std::string("is a ") + (ident[EI_CLASS] == ELFCLASS64 ? "64" : "32") + "-bit library; this program is " +
               (ownClass == ELFCLASS64 ? "64" : "32") + "-bit";
    constexpr int ownOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != ownOrder || ident[EI_VERSION] != EV_CURRENT)
        return "is built for another kind of machine";

    ElfW(Ehdr) header{};
    if (size < sizeof header || !ReadAt(fd, &header, sizeof header, 0))
        return CutShort(size, 0, sizeof header);
    if (OwnMachine() != EM_NONE && header.e_machine != OwnMachine())
        return "is built for " + MachineName(header.e_machine) + "; this program runs on " +
               MachineName(OwnMachine());
    if (header.e_type != ET_DYN)
        return header.e_type == ET_EXEC ? "is a program, not a shared library" : "is not a shared library";
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ElfW(Phdr)))
        return "is not a shared library (it names no parts to load)";
    const std::uint64_t table = std::uint64_t{header.e_phnum} * header.e_phentsize;
    if (!Inside(header.e_phoff, table, size))
        return CutShort(size, header.e_phoff, table);
    // The section table sits at the end of a library: a copy that stopped early has lost it first.
    const std::uint64_t sections = std::uint64_t{header.e_shnum} * header.e_shentsize;
    if (header.e_shoff != 0 && !Inside(header.e_shoff, sections, size))
        return CutShort(size, header.e_shoff, sections);

    std::vector<ElfW(Phdr)> parts(header.e_phnum);
    if (!ReadAt(fd, parts.data(), table, static_cast<off_t>(header.e_phoff)))
        return CutShort(size, header.e_phoff, table);
    for (const ElfW(Phdr) &part : parts) {
        if (part.p_type == PT_LOAD && part.p_filesz > part.p_memsz)
            return "is damaged: a part it loads is larger in the file than in memory";
        if (part.p_filesz > 0 && !Inside(part.p_offset, part.p_filesz, size))
            return CutShort(size, part.p_offset, part.p_filesz);
    }
    return {};
}

std::optional<LibraryFingerprint> FingerprintOf(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    std::vector<char> piece(1 << 16);
    std::uint64_t read = 0;
    for (;;) {
        const ssize_t got = pread(fd, piece.data(), piece.size(), static_cast<off_t>(read));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        digest.addData(QByteArrayView(piece.data(), got));
        read += static_cast<std::uint64_t>(got);
    }
    return LibraryFingerprint{read, digest.result().toHex().toStdString()};
}

std::string FoldersUntrusted(const std::string &folder, const std::string &top)
{
    const std::string stop = WithoutTrailingSlash(top);
    for (std::string at = WithoutTrailingSlash(folder);; at = ParentOf(at)) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return "the folder " + at + " is not a folder";
        if (std::string why = ChangeableByOthers(st); !why.empty())
            return "the folder " + at + " " + std::move(why);
        if (at == stop || at == "/")
            return {};
    }
}

CheckedLibrary OpenCheckedLibrary(const std::string &path, const std::string &top, std::string &why,
                                  const LibraryFingerprint *registered)
{
    if (std::string folders = FoldersUntrusted(ParentOf(path), top); !folders.empty()) {
        why = "cannot be trusted: " + folders;
        return {};
    }
    // Not blocking: a pipe put where the library should be is refused, not waited on.
    CheckedLibrary library;
    library.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (library.fd < 0 || fstat(library.fd, &st) != 0) {
        why = "cannot be read";
        CloseCheckedLibrary(library);
        return {};
    }
    why = LibraryUnfit(library.fd);
    if (why.empty())
        if (std::string changeable = ChangeableByOthers(st); !changeable.empty())
            why = "cannot be trusted: it " + changeable;
    // The size first: most changes show there without reading the file.
    if (why.empty() && registered &&
        (static_cast<std::uint64_t>(st.st_size) != registered->size || FingerprintOf(library.fd) != *registered))
        why = kChangedSinceRegistered;
    if (!why.empty()) {
        CloseCheckedLibrary(library);
        return {};
    }
    const std::string name = "/proc/self/fd/" + std::to_string(library.fd);
    library.handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
        const char *error = dlerror();
        std::string said = error ? error : "the loader refused it";
        if (said.starts_with(name + ": "))
            said.erase(0, name.size() + 2);
        why = "cannot be loaded: " + said;
        CloseCheckedLibrary(library);
        return {};
    }
    return library;
}

void CloseCheckedLibrary(CheckedLibrary &library)
{
    if (library.handle) {
        dlclose(library.handle);
        // Still known by the descriptor's name (another holder keeps it): the number stays taken.
        const std::string name = "/proc/self/fd/" + std::to_string(library.fd);
        if (void *still = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(still);
            library = {};
            return;
        }
    }
    if (library.fd >= 0)
        close(library.fd);
    library = {};
}

} // namespace plat
