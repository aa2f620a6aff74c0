// purgelo: removes what is left of a Penmoor installation after its deinstall. The writer starts it from a
// private copy, so it can delete the folder the writer ran from; its one argument is that folder, which it
// removes only when the folder holds the marker the install wrote, and never "/", the home folder or a folder
// above it. Afterwards it removes its own private copy.
#include "platform/XdgInstall.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The copy lies alone in a folder the writer made for it ("purgelo-XXXXXX"); only such a folder goes.
void removeOwnCopy()
{
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec || self.parent_path().filename().string().rfind("purgelo-", 0) != 0)
        return;
    fs::remove(self, ec);
    fs::remove(self.parent_path(), ec); // only when nothing else is in it
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: purgelo <installation folder>\n");
        return 2;
    }
    const char *home = std::getenv("HOME");
    const auto refusal = plat::RefuseRemovalOf(argv[1], home ? home : "");
    const auto failure = refusal ? refusal : plat::RemoveMarkedFolder(argv[1], home ? home : "");
    removeOwnCopy();
    if (refusal) {
        std::fprintf(stderr, "purgelo: nothing removed: %s\n", refusal->c_str());
        return 2;
    }
    if (failure) {
        std::fprintf(stderr, "purgelo: %s could not be removed whole: %s\n", argv[1], failure->c_str());
        return 1;
    }
    return 0;
}
