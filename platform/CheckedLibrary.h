// Opening a shared library that the user put somewhere (an add-in) without trusting its bytes: the dynamic loader
// maps the parts a library names and reads them with no check of the file's size, so a library cut short (a copy
// that did not finish) ends the program with SIGBUS inside dlopen. The file is read first: an ELF header of this
// program's kind, and every part the loader maps lying inside the file. It is loaded only when it passes, and kept
// only when the file loaded is still the one read.
//
// A library runs with the user's rights, so it must be one that only the user (or the system) could have put
// there: the file and every folder above it up to the user's home or the installation's prefix are owned by the
// user or root and writable by nobody else. The file is opened once; the checks read that descriptor and the loader
// loads it too ("/proc/self/fd/N"), so a file put at the path after the checks is never what runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// What a registration keeps of the library it registered, so that a library changed since (a block of it
// overwritten, a copy that stopped midway, another build put in its place) is known before the loader runs it: a
// damaged library passes the layout checks and ends the program at every start from inside its own code.
struct LibraryFingerprint {
    std::uint64_t size = 0;
    std::string sha256; // lower-case hexadecimal
    bool operator==(const LibraryFingerprint &) const = default;
};

// The fingerprint of the whole open file `fd` (read through pread from its first byte, in bounded pieces), or
// nothing when it cannot be read to its end.
std::optional<LibraryFingerprint> FingerprintOf(int fd);

// The reason OpenCheckedLibrary gives for a library whose fingerprint is not the registered one.
inline constexpr const char *kChangedSinceRegistered = "has changed since it was registered";

// A library loaded through the descriptor its checks read. The loader knows it by the descriptor's name, so the
// descriptor stays open for as long as the loader may hold the library: a later library opened on the same number
// would otherwise be taken for this one.
struct CheckedLibrary {
    void *handle = nullptr;
    int fd = -1;
};

// Why the open file `fd` cannot be loaded as a library of this program, said of the file ("is empty", "is cut
// short: ..."), or "" when it can.
std::string LibraryUnfit(int fd);

// Why others than the user and root could change what lies in `folder` (absolute, links resolved) or in a folder
// above it up to `top` (or up to "/" when `top` is not above it), said of the first such folder ("the folder /x can
// be written by others"), or "" when none could. Group write counts unless the group is the user's private one.
std::string FoldersUntrusted(const std::string &folder, const std::string &top);

// Opens `path` (absolute, links resolved) once and loads that very file (RTLD_NOW | RTLD_LOCAL) when nothing is
// wrong: no handle, with the reason in Why, said of the file ("cannot be trusted: the folder /x can be written by
// others", the LibraryUnfit reasons, kChangedSinceRegistered, "cannot be loaded: <the loader's message>")
// otherwise. The folders are checked from the file's own up to `top` (FoldersUntrusted). With `registered`, the
// file read must have exactly that size and digest.
CheckedLibrary OpenCheckedLibrary(const std::string &path, const std::string &top, std::string &why,
                                  const LibraryFingerprint *registered = nullptr);

// dlclose of the library; its descriptor is closed once the loader has let go of it (and kept open otherwise).
void CloseCheckedLibrary(CheckedLibrary &library);

} // namespace plat
