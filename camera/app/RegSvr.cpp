// vigilo-regsvr: registers an add-in library in the class store (and its add-in entry) by calling its own
// DllRegisterServer, or removes it with /u through DllUnregisterServer. Only a library in one of Vigilo's add-in
// folders (the program folder's "AddIns", or the installed one beside the programs) is registered: Vigilo loads
// add-ins from there alone. The library is checked before it is loaded, as Vigilo checks it (cam::OpenAddInLibrary):
// one cut short, or one that someone other than the user could have put there, is refused by name; the very file
// checked is the one that runs. Removing a library that was not registered says so and fails: a library's
// DllUnregisterServer succeeds whether or not there was anything to remove.
//   vigilo-regsvr [/u] <library>
#include "camera/automation/AddInFolders.h"
#include "platform/CheckedLibrary.h"
#include "platform/Com.h"
#include "platform/ComRegistry.h"
#include "platform/Registry.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Every key and value of the class store and of Vigilo's add-in list, as text: what a registration writes.
std::string Registrations()
{
    plat::Registry registry(plat::RegRoot::CurrentUser);
    std::string all;
    const std::function<void(const std::string &)> walk = [&](const std::string &key) {
        all += key + "\n";
        for (const std::string &name : registry.valueNames(key))
            if (const auto value = registry.readValue(key, name))
                all += " " + name + "=" + value->data + "/" + std::to_string(value->dword) + "\n";
        for (const std::string &sub : registry.subKeyNames(key))
            walk(key + "\\" + sub);
    };
    walk("Software\\Classes");
    walk(cam::kAddInsKey);
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    bool unregister = false;
    const char *library = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "/u") == 0 || std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else if (!library)
            library = argv[i];
        else {
            library = nullptr; // more than one library: usage
            break;
        }
    }
    if (!library) {
        std::fprintf(stderr, "usage: vigilo-regsvr [/u] <library>\n");
        return 2;
    }
    // The library records its own path: load it by its absolute, resolved one.
    std::unique_ptr<char, decltype(&std::free)> path(realpath(library, nullptr), &std::free);
    if (!path) {
        std::fprintf(stderr, "vigilo-regsvr: %s: no such file\n", library);
        return 1;
    }
    const std::vector<std::string> folders = cam::AddInFolders();
    std::string folder = cam::AddInFolderOf(path.get(), folders);
    if (folder.empty() && !unregister) {
        std::fprintf(stderr,
                     "vigilo-regsvr: %s is not in Vigilo's add-in folder %s; copy it there (mkdir -p makes the "
                     "folder) and register that copy\n",
                     path.get(), folders.front().c_str());
        return 1;
    }
    // A library left elsewhere may still be unregistered; its own folder is then the one it answers for.
    if (folder.empty())
        folder = std::string(path.get()).substr(0, std::string(path.get()).find_last_of('/'));
    std::string unfit;
    plat::CheckedLibrary loaded = cam::OpenAddInLibrary(path.get(), folder, unfit);
    if (!loaded.handle) {
        std::fprintf(stderr, "vigilo-regsvr: %s %s\n", path.get(), unfit.c_str());
        return 1;
    }
    const std::optional<plat::LibraryFingerprint> fingerprint = plat::FingerprintOf(loaded.fd);
    void *handle = loaded.handle;
    const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<com::DllRegisterServerFn>(dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "vigilo-regsvr: %s has no %s\n", path.get(), entry);
        plat::CloseCheckedLibrary(loaded);
        return 1;
    }
    const std::string before = unregister ? Registrations() : std::string();
    const com::HRESULT hr = fn();
    plat::CloseCheckedLibrary(loaded);
    if (com::Failed(hr)) {
        std::fprintf(stderr, "vigilo-regsvr: %s failed (0x%08X)\n", entry, static_cast<unsigned>(hr));
        return 1;
    }
    if (unregister && Registrations() == before) {
        std::fprintf(stderr, "vigilo-regsvr: %s was not registered\n", path.get());
        return 1;
    }
    // Registered all the same: Vigilo then loads it as it loads a class registered before sizes were kept.
    if (!unregister && (!fingerprint || com::RecordLibraryFingerprint(path.get(), *fingerprint) == 0))
        std::fprintf(stderr, "vigilo-regsvr: warning: %s registered no class under its own path, so Vigilo cannot "
                             "tell when it changes\n", path.get());
    std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", path.get());
    return 0;
}
