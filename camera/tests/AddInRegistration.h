// A test's add-in registered the way vigilo-regsvr registers one: its class under the library's path, its entry in
// Vigilo's add-in list and the library's fingerprint (Vigilo refuses a class registered without it). The
// fingerprint is left out where a test stands for a registration made before it was kept.
#pragma once

#include "camera/automation/AddInFolders.h"
#include "platform/CheckedLibrary.h"
#include "platform/ComRegistry.h"
#include "platform/Registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace camera_test {

inline void RegisterAddIn(const char *clsid, const std::string &progId, const std::string &path,
                          bool withFingerprint = true)
{
    com::RegisterInprocClass(com::Guid::FromString(clsid), progId, "fixture", path);
    plat::Registry(plat::RegRoot::CurrentUser).createKey(std::string(cam::kAddInsKey) + "\\" + progId);
    if (!withFingerprint)
        return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (const auto fingerprint = plat::FingerprintOf(fd))
        com::RecordLibraryFingerprint(path, *fingerprint);
    ::close(fd);
}

} // namespace camera_test
