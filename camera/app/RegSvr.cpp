// vigilo-regsvr: registers an add-in library in the class store (and its add-in entry) by calling its own
// DllRegisterServer, or removes it with /u through DllUnregisterServer. Only a library in one of Vigilo's add-in
// folders (the program folder's "AddIns", or the installed one beside the programs) is registered: Vigilo loads
// add-ins from there alone. The library is checked before it is loaded, as Vigilo checks it (cam::OpenAddInLibrary):
// one cut short, or one that someone other than the user could have put there, is refused by name; the very file
// checked is the one that runs. Removing a library that was not registered says so and fails: a library's
// DllUnregisterServer succeeds whether or not there was anything to remove. A library deleted from the disk is
// unregistered by the path it was registered with, without its code. The library's own code (its loading and its
// entry) runs in a child process: a library that crashes there or never returns cannot take the tool with it, and
// is refused with the reason.
//   vigilo-regsvr [/u] <library>
// Exit codes: 0 done; 1 refused or failed (the reason on standard error); 2 usage; 3 the library's code crashed;
// 4 the library's code did not return within kEntryDeadlineSeconds and was stopped.
#include "camera/automation/AddInFolders.h"
#include "platform/CheckedLibrary.h"
#include "platform/Com.h"
#include "platform/ComRegistry.h"
#include "platform/Registry.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kExitRefused = 1, kExitUsage = 2, kExitCrashed = 3, kExitHung = 4;
constexpr int kEntryDeadlineSeconds = 60;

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

// A library that is not on the disk any longer: its classes are removed by the path they were registered with
// (absolute, as the library registered itself), and their add-in entries with them.
int UnregisterMissing(const char *library)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(library, ec).lexically_normal();
    // Its folder may still be there, reached through a link the library's own resolved path does not hold.
    if (const fs::path folder = fs::canonical(absolute.parent_path(), ec); !ec)
        absolute = folder / absolute.filename();
    const std::vector<std::string> removed = com::UnregisterLibraryClasses(absolute.string());
    if (removed.empty()) {
        std::fprintf(stderr, "vigilo-regsvr: %s: no such file, and no add-in is registered with it\n", library);
        return kExitRefused;
    }
    plat::Registry registry(plat::RegRoot::CurrentUser);
    for (const std::string &progId : removed)
        registry.deleteKey(std::string(cam::kAddInsKey) + "\\" + progId);
    std::printf("Unregistered %s (no longer on the disk)\n", absolute.c_str());
    return 0;
}

// The library loaded and its entry run, in the child.
int RunEntry(const char *path, const std::string &folder, bool unregister)
{
    std::string unfit;
    plat::CheckedLibrary loaded = cam::OpenAddInLibrary(path, folder, unfit);
    if (!loaded.handle) {
        std::fprintf(stderr, "vigilo-regsvr: %s %s\n", path, unfit.c_str());
        return kExitRefused;
    }
    const std::optional<plat::LibraryFingerprint> fingerprint = plat::FingerprintOf(loaded.fd);
    void *handle = loaded.handle;
    const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<com::DllRegisterServerFn>(dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "vigilo-regsvr: %s has no %s\n", path, entry);
        plat::CloseCheckedLibrary(loaded);
        return kExitRefused;
    }
    const std::string before = unregister ? Registrations() : std::string();
    const com::HRESULT hr = fn();
    plat::CloseCheckedLibrary(loaded);
    if (com::Failed(hr)) {
        std::fprintf(stderr, "vigilo-regsvr: %s failed (0x%08X)\n", entry, static_cast<unsigned>(hr));
        return kExitRefused;
    }
    if (unregister && Registrations() == before) {
        std::fprintf(stderr, "vigilo-regsvr: %s was not registered\n", path);
        return kExitRefused;
    }
    // Registered all the same: Vigilo refuses such a class until it is registered with its fingerprint.
    if (!unregister && (!fingerprint || com::RecordLibraryFingerprint(path, *fingerprint) == 0))
        std::fprintf(stderr, "vigilo-regsvr: warning: %s registered no class under its own path, so Vigilo cannot "
                             "tell when it changes and will not load it\n", path);
    std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", path);
    return 0;
}

// Runs RunEntry in a child and answers for it: its own exit code, or the crash or the hang it ended in.
int RunEntryApart(const char *path, const std::string &folder, bool unregister)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "vigilo-regsvr: cannot start the registration: %s\n", std::strerror(errno));
        return kExitRefused;
    }
    if (child == 0) {
        const int code = RunEntry(path, folder, unregister);
        std::fflush(nullptr);
        ::_exit(code);
    }
    const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            std::fprintf(stderr, "vigilo-regsvr: lost the registration of %s: %s\n", path, std::strerror(errno));
            return kExitRefused;
        }
        if (waited >= kEntryDeadlineSeconds * 20) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            std::fprintf(stderr,
                         "vigilo-regsvr: %s: its %s did not return within %d seconds and was stopped; the library is "
                         "not %s\n",
                         path, entry, kEntryDeadlineSeconds, unregister ? "unregistered" : "registered");
            return kExitHung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::fprintf(stderr,
                     "vigilo-regsvr: %s: the library crashed while it was loaded or in its %s (signal %d, %s); it is "
                     "not %s: it may be damaged, so copy it again from where it came from\n",
                     path, entry, signal, strsignal(signal), unregister ? "unregistered" : "registered");
        return kExitCrashed;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kExitRefused;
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
        return kExitUsage;
    }
    // The library records its own path: load it by its absolute, resolved one.
    std::unique_ptr<char, decltype(&std::free)> path(realpath(library, nullptr), &std::free);
    if (!path) {
        if (unregister && errno == ENOENT)
            return UnregisterMissing(library);
        std::fprintf(stderr, "vigilo-regsvr: %s: no such file\n", library);
        return kExitRefused;
    }
    const std::vector<std::string> folders = cam::AddInFolders();
    std::string folder = cam::AddInFolderOf(path.get(), folders);
    if (folder.empty() && !unregister) {
        std::fprintf(stderr,
                     "vigilo-regsvr: %s is not in Vigilo's add-in folder %s; copy it there (mkdir -p makes the "
                     "folder) and register that copy\n",
                     path.get(), folders.front().c_str());
        return kExitRefused;
    }
    // A library left elsewhere may still be unregistered; its own folder is then the one it answers for.
    if (folder.empty())
        folder = std::string(path.get()).substr(0, std::string(path.get()).find_last_of('/'));
    return RunEntryApart(path.get(), folder, unregister);
}
