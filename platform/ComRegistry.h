// The class store of our component model in the emulated HKEY_CURRENT_USER: a ProgID names a class identifier,
// the class identifier names the library that serves it (an absolute path).
//   Software\Classes\<ProgID>\CLSID                    (default) = {class identifier}
//   Software\Classes\CLSID\{class identifier}           (default) = description, ProgID = <ProgID>
//   Software\Classes\CLSID\{class identifier}\InprocServer32  (default) = library path, ThreadingModel = Apartment
#pragma once

#include "platform/Com.h"

#include <optional>
#include <string>

namespace com {

struct TClassEntry {
    Guid ClassId;
    std::string LibraryPath;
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

} // namespace com
