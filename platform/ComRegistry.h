// The class store of our component model in the emulated HKEY_CURRENT_USER: a ProgID names a class identifier,
// the class identifier names the library that serves it (an absolute path).
//   Software\Classes\<ProgID>\CLSID                    (default) = {class identifier}
//   Software\Classes\CLSID\{class identifier}           (default) = description, ProgID = <ProgID>
//   Software\Classes\CLSID\{class identifier}\InprocServer32  (default) = library path, ThreadingModel = Apartment
//                                                          LibrarySize = bytes, LibrarySHA256 = digest (hex)
// The library's size and digest are added by vigilo-regsvr once the library registered itself; a class registered
// otherwise (by an earlier vigilo-regsvr, or by a library's own registration alone) has neither.
#pragma once

#include "platform/CheckedLibrary.h"
#include "platform/Com.h"

#include <optional>
#include <string>
#include <vector>

namespace com {

struct TClassEntry {
    Guid ClassId;
    std::string LibraryPath;
    // The library as it was registered; nothing for a class registered without it. A size or digest that does not
    // read as one is kept as a fingerprint no file has, so such a library is refused rather than taken unchecked.
    std::optional<plat::LibraryFingerprint> Registered;
};

void RegisterInprocClass(const Guid &classId, const std::string &progId, const std::string &description,
                         const std::string &libraryPath);
// A class served by a program of its own (the library key is LocalServer32).
void RegisterLocalClass(const Guid &classId, const std::string &progId, const std::string &description,
                        const std::string &program);
// Removes the class's keys, in-process or local.
void UnregisterInprocClass(const Guid &classId, const std::string &progId);
// The class and library a ProgID names; nothing when either link is missing or malformed.
std::optional<TClassEntry> LookupClass(const std::string &progId);
// Keeps `fingerprint` with every in-process class whose library is `libraryPath` (absolute, links resolved, as the
// library registers itself); the number of classes it was kept with.
int RecordLibraryFingerprint(const std::string &libraryPath, const plat::LibraryFingerprint &fingerprint);
// Removes every in-process class whose library is `libraryPath` (as it was registered), without the library: one
// deleted from the disk cannot unregister itself. The ProgIDs of the classes removed.
std::vector<std::string> UnregisterLibraryClasses(const std::string &libraryPath);

} // namespace com
