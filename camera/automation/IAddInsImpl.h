// The add-ins: the collection the application object hands out (it reads the program's add-in list) and the
// loader that finds add-ins under the program's add-in key, creates them from their libraries in the program
// folder's "AddIns" and connects them.
#pragma once

#include "camera/automation/AddInFolders.h"
#include "camera/automation/IKelpyAppImpl.h"
#include "platform/CheckedLibrary.h"

#include <string>
#include <vector>

namespace cam {

com::ComPtr<orvex::IAddIns> MakeAddInsCollection(TAddInList &list);

// Whether the menu bar's AddIns button shows: the top-level "&AddIns" item has at least one item.
bool AddInsButtonVisible(TMenuItem &mainMenu);

class TAddInHost {
public:
    // Libraries are loaded only from the `addInsFolders` (resolved, links followed).
    explicit TAddInHost(std::vector<std::string> addInsFolders);
    // Releases what is still held (Unload first is the orderly way).
    ~TAddInHost();
    TAddInHost(const TAddInHost &) = delete;
    TAddInHost &operator=(const TAddInHost &) = delete;

    // Creates every listed add-in, connects it to `app` and, once all are in, tells each the start-up is
    // complete. An add-in that is refused or fails is skipped, the others go on; each such one is named with
    // the reason in the events list, so that its user learns why it is missing.
    void LoadAddIns(IUnknown *app, TAddInList &list);
    // Releases the add-ins, then closes each library whose DllCanUnloadNow agrees.
    void Unload(TAddInList &list);
    // The libraries still open.
    std::size_t OpenLibraries() const { return libraries_.size(); }

private:
    struct TLibrary {
        std::string path;
        plat::CheckedLibrary library;
        com::DllGetClassObjectFn getClassObject = nullptr;
        com::DllCanUnloadNowFn canUnloadNow = nullptr;
    };
    // Null with the reason in Why when the library is not one to load: registered without its fingerprint, or not
    // the library registered.
    TLibrary *OpenLibrary(const std::string &path, const plat::LibraryFingerprint *registered, std::string &why);
    com::ComPtr<IUnknown> Create(const std::string &progId, std::string &why);

    std::vector<std::string> folders_;
    std::vector<TLibrary> libraries_;
};

} // namespace cam
