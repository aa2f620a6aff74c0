// The add-ins collection and the add-in loader.
#include "camera/automation/IAddInsImpl.h"

#include "camera/automation/AddInFolders.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"
#include "platform/CheckedLibrary.h"
#include "platform/ComRegistry.h"
#include "platform/Registry.h"

#include <dlfcn.h>

namespace cam {

using com::ComPtr;
using com::HRESULT;
using orvex::IZintraAppExtender;

namespace {

class TAddInEnum final : public com::TComObject<orvex::IEnumUnknown> {
public:
    explicit TAddInEnum(TAddInList &list) : list_(list) {}
    HRESULT Next(IUnknown **item) override
    {
        if (!item)
            return com::E_POINTER;
        *item = nullptr;
        if (next_ >= list_.Items.size())
            return com::S_FALSE;
        *item = ComPtr<IUnknown>(list_.Items[next_++].Get()).Detach();
        return com::S_OK;
    }
    HRESULT Reset() override
    {
        next_ = 0;
        return com::S_OK;
    }

private:
    TAddInList &list_;
    std::size_t next_ = 0;
};

class TAddIns final : public com::TComObject<orvex::IAddIns> {
public:
    explicit TAddIns(TAddInList &list) : list_(list) {}
    HRESULT get_AddIn(std::int32_t index, IUnknown **value) override
    {
        if (!value)
            return com::E_POINTER;
        *value = nullptr;
        if (index >= 0 && static_cast<std::size_t>(index) < list_.Items.size())
            *value = ComPtr<IUnknown>(list_.Items[static_cast<std::size_t>(index)].Get()).Detach();
        return com::S_OK;
    }
    HRESULT get_Count(std::int32_t *value) override
    {
        if (!value)
            return com::E_POINTER;
        *value = static_cast<std::int32_t>(list_.Items.size());
        return com::S_OK;
    }
    HRESULT get__NewEnum(IUnknown **value) override
    {
        if (!value)
            return com::E_POINTER;
        *value = com::MakeCom<orvex::IEnumUnknown, TAddInEnum>(list_).Detach();
        return com::S_OK;
    }

private:
    TAddInList &list_;
};

} // namespace

com::ComPtr<orvex::IAddIns> MakeAddInsCollection(TAddInList &list)
{
    return com::MakeCom<orvex::IAddIns, TAddIns>(list);
}

bool AddInsButtonVisible(TMenuItem &mainMenu)
{
    for (int i = 0; i < mainMenu.Count(); ++i)
        if (mainMenu.Item(i)->Caption() == "&AddIns")
            return mainMenu.Item(i)->Count() > 0;
    return false;
}

TAddInHost::TAddInHost(std::vector<std::string> addInsFolders) : folders_(std::move(addInsFolders)) {}

TAddInHost::~TAddInHost()
{
    // Whatever an add-in still holds may live in its library: a library is closed only when it agrees.
    TAddInList none;
    Unload(none);
}

TAddInHost::TLibrary *TAddInHost::OpenLibrary(const std::string &path, const plat::LibraryFingerprint *registered,
                                              std::string &why)
{
    // Only a regular file inside an add-in folder, after every link is followed, is ever loaded.
    const std::string file = ResolvedPath(path);
    if (file.empty()) {
        why = "its library " + path + " is not there";
        return nullptr;
    }
    const std::string folder = AddInFolderOf(file, folders_);
    if (folder.empty()) {
        std::string names;
        for (const std::string &f : folders_)
            names += (names.empty() ? "" : " or ") + f;
        why = "its library " + path + " is not in the add-in folder " + names;
        return nullptr;
    }
    for (auto &lib : libraries_)
        if (lib.path == file)
            return &lib;
    // A class registered without a fingerprint (before vigilo-regsvr kept one, or by a library's own registration
    // alone) has nothing to hold the library to: a damaged copy would end the program at every start from inside its
    // own code. It is refused until it is registered again.
    if (!registered) {
        why = "its library " + path + " was registered without the fingerprint Vigilo checks it by; register it "
              "again with: vigilo-regsvr " + file;
        return nullptr;
    }
    // A library cut short or made for another machine is refused by name (the loader would end the program), and
    // so is one that someone else could have put there. It must still be the very bytes registered: a damaged block
    // passes every layout check and ends the program from inside its own code.
    std::string unfit;
    plat::CheckedLibrary library = OpenAddInLibrary(file, folder, unfit, registered);
    if (!library.handle) {
        why = "its library " + path + " " + unfit;
        return nullptr;
    }
    TLibrary lib{file, library, reinterpret_cast<com::DllGetClassObjectFn>(dlsym(library.handle, "DllGetClassObject")),
                 reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(library.handle, "DllCanUnloadNow"))};
    if (!lib.getClassObject) {
        plat::CloseCheckedLibrary(library);
        why = "its library " + path + " is not an add-in library";
        return nullptr;
    }
    libraries_.push_back(lib);
    return &libraries_.back();
}

ComPtr<IUnknown> TAddInHost::Create(const std::string &progId, std::string &why)
{
    const auto entry = com::LookupClass(progId);
    if (!entry) {
        why = "it is not registered (run vigilo-regsvr on its library)";
        return nullptr;
    }
    TLibrary *lib = OpenLibrary(entry->LibraryPath, entry->Registered ? &*entry->Registered : nullptr, why);
    if (!lib)
        return nullptr;
    ComPtr<com::IClassFactory> factory;
    if (com::Failed(lib->getClassObject(&entry->ClassId, &com::IClassFactory::IID, factory.PutVoid())) || !factory) {
        why = "its library has no class for it";
        return nullptr;
    }
    ComPtr<IUnknown> object;
    if (com::Failed(factory->CreateInstance(nullptr, IUnknown::IID, object.PutVoid()))) {
        why = "its library could not make it";
        return nullptr;
    }
    return object;
}

void TAddInHost::LoadAddIns(IUnknown *app, TAddInList &list)
{
    QString custom;
    plat::Registry reg(plat::RegRoot::CurrentUser);
    WriteProgramSettings([&] { reg.createKey(kAddInsKey); });
    for (const auto &progId : reg.subKeyNames(kAddInsKey)) {
        ComPtr<IUnknown> object;
        std::string why;
        try {
            object = Create(progId, why);
        } catch (const std::exception &e) {
            why = e.what();
        } catch (...) {
            why = "it failed while being made";
        }
        auto extender = object ? object.As<IZintraAppExtender>() : ComPtr<IZintraAppExtender>();
        if (object && !extender)
            why = "it is not an add-in of this program";
        if (!extender) {
            AddToEventsList({"Automation Error:The add-in " + progId + " was not loaded: " + why});
            continue;
        }
        list.Items.push_back(extender);
        (void)extender->OnConnection(app, 0, extender.Get());
    }
    for (auto &addIn : list.Items)
        if (auto extender = addIn.As<IZintraAppExtender>())
            (void)extender->OnStartUpComplete(&custom);
}

void TAddInHost::Unload(TAddInList &list)
{
    list.Items.clear();
    for (auto it = libraries_.begin(); it != libraries_.end();) {
        if (!it->canUnloadNow || it->canUnloadNow() != com::S_OK) {
            ++it;
            continue;
        }
        plat::CloseCheckedLibrary(it->library);
        it = libraries_.erase(it);
    }
}

} // namespace cam
