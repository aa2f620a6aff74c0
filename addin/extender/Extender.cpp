// The extender's object, factory, registration and exported entry points.
#include "addin/extender/Extender.h"

#include "platform/ComRegistry.h"
#include "platform/Registry.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace ext {

using com::ComPtr;
using com::HRESULT;

// Puts the message viewer into the host as an in-process COM add-in. DllGetClassObject hands out a
// factory, the factory makes TExtend, and the host drives that: OnConnection keeps the application
// and its window, OnStartUpComplete adds the menu item and builds the viewer, Click shows it. One
// TModule counts the objects and holds settings and viewer; the last object to go saves the
// settings, and DllCanUnloadNow reads the same counts. Registration writes and removes the class
// and the add-in key.
TModule &Module()
{
    // The add-in module's own state: one of the three mutable globals the tree allows.
    static TModule module; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
    return module;
}

// ObjectGone resets the pointer, so an object made after the last one went reads the registry
// again.
TAppSettings &TModule::AppSettings()
{
    if (!Settings) {
        Settings = std::make_unique<TAppSettings>();
        Settings->Load();
    }
    return *Settings;
}

void TModule::ObjectGone()
{
    // The decrement comes first in the test, so the count drops even when no settings were loaded
    // and there is nothing to save.
    if (--Objects > 0 || !Settings)
        return;
    // This runs inside destructors, where an escaping exception would end the process.
    try {
        Settings->Save();
    } catch (...) {
        // A registry that cannot be written loses the bounds, nothing more.
    }
    Settings.reset();
}

TExtend::TExtend()
{
    Module().ObjectMade();
}

TExtend::~TExtend()
{
    TModule &module = Module();
    // Viewer is a QPointer: if the owner window went first, it took the viewer along and this is
    // null, so nothing is deleted twice.
    if (module.Viewer) {
        TAppSettings &s = module.AppSettings();
        // geometry() leaves out the window frame, just as setGeometry does on the next start, so
        // the window does not creep by the frame's size. It must be read before the delete, and
        // stored before ObjectGone saves.
        const QRect r = module.Viewer->geometry();
        s.Left = r.x();
        s.Top = r.y();
        s.Height = r.height();
        s.Width = r.width();
        delete module.Viewer;
        module.Viewer = nullptr;
    }
    HostApp = nullptr;
    module.ObjectGone();
}

HRESULT TExtend::Click(std::int32_t tag)
{
    return SafeCall([&] {
        // Tag 0 is the one OnStartUpComplete gives the menu item.
        if (HostApp && tag == 0 && Module().Viewer) {
            Module().Viewer->show();
            Module().Viewer->raise();
        }
    });
}

HRESULT TExtend::OnConnection(com::IUnknown *zintraApp, std::int32_t, com::IUnknown *)
{
    return SafeCall([&] {
        // Cleared first, so a null application leaves the object unconnected, and Click and
        // OnStartUpComplete then do nothing.
        HostApp = nullptr;
        if (!zintraApp)
            return;
        ComPtr<com::IUnknown> app(zintraApp);
        HostApp = app.As<orvex::IZintraApp>();
        // The window handle is 0 here: the host's window comes through its own interface.
        if (auto window = app.As<orvex::IHostWindow>())
            ownerWindow_ = window->MainWidget();
    });
}

HRESULT TExtend::OnDisconnection(std::int32_t)
{
    // Click does nothing from here on; the viewer itself stays until the destructor.
    return SafeCall([&] { HostApp = nullptr; });
}

HRESULT TExtend::OnStartUpComplete(QString *)
{
    return SafeCall([&] {
        if (!HostApp)
            return;
        ComPtr<orvex::IIntfMenuItem> view;
        com::Check(HostApp->Menu(QStringLiteral("View"), view.Put()), HostApp.Get());
        if (!view)
            return;
        ComPtr<orvex::IIntfMenuItem> item;
        com::Check(view->InsertSubItem(5, item.Put()), view.Get());
        com::Check(item->put_Tag(0), item.Get());
        com::Check(item->put_Caption(QStringLiteral("Tas&k Message Viewer")), item.Get());
        com::Check(item->put_Hint(QStringLiteral("Displays the program's task messages")), item.Get());
        com::Check(item->SetClickHandler(static_cast<orvex::IIntfClickHandler *>(this)), item.Get());

        TModule &module = Module();
        // The module has one viewer, so an earlier one is deleted before its pointer is
        // overwritten.
        delete module.Viewer;
        module.Viewer = new TEventBrowserFrm(ownerWindow_);

        TAppSettings &s = module.AppSettings();
        std::int32_t left = 0, top = 0, width = 0, height = 0;
        // A missing value loads as 0, so a Left or Top below 1 counts as unset and the viewer goes
        // right under the host: a host at Top 100 with Height 600 gives 700. If the host's call
        // fails, the loaded value stays.
        if (s.Left < 1 && com::Succeeded(HostApp->get_Left(&left)))
            s.Left = left;
        if (s.Top < 1 && com::Succeeded(HostApp->get_Top(&top)) && com::Succeeded(HostApp->get_Height(&height)))
            s.Top = top + height;
        if (s.Width < 20 && com::Succeeded(HostApp->get_Width(&width)))
            s.Width = width;
        if (s.Height < 20)
            s.Height = 175;
        module.Viewer->ShowList(lbInfo);
        // The form's minimum size still applies: a stored 100 by 50 opens as 225 by 90.
        module.Viewer->setGeometry(s.Left, s.Top, s.Width, s.Height);
        // Comes last because Connect throws on a failure; by then the viewer has its list and
        // bounds and can still be opened from the menu.
        module.Viewer->IZintraAppEvents1->Connect(HostApp.Get());
    });
}

namespace {

HRESULT Tell(QString *value, const std::string &text)
{
    if (!value)
        return com::E_POINTER;
    *value = QString::fromStdString(text);
    return com::S_OK;
}

} // namespace

HRESULT TExtend::get_Description(QString *value)
{
    return Tell(value, kDescription);
}

HRESULT TExtend::get_ProgId(QString *value)
{
    return Tell(value, kProgId);
}

HRESULT TExtend::get_Guid(QString *value)
{
    return Tell(value, CLSID_Vezuro.ToString());
}

HRESULT TExtend::get_Version(QString *value)
{
    return Tell(value, kVersion);
}

namespace {

class TZintraAddInFactory final : public com::TComObject<com::IClassFactory> {
public:
    // The factory counts as an object too, so the library does not report itself unloadable while
    // the host holds nothing but the factory.
    TZintraAddInFactory() { Module().ObjectMade(); }
    ~TZintraAddInFactory() override { Module().ObjectGone(); }
    HRESULT CreateInstance(com::IUnknown *outer, const com::Guid &iid, void **object) override
    {
        if (!object)
            return com::E_POINTER;
        *object = nullptr;
        if (outer)
            return com::CLASS_E_NOAGGREGATION;
        return SafeCall([&] {
            auto extend = com::MakeCom<orvex::IZintraAppExtender, TExtend>();
            // QueryInterface takes a reference for the caller. The local one goes at the end of
            // the scope, so the object lives on with the caller, or is destroyed if it lacks the
            // interface.
            com::Check(extend->QueryInterface(iid, object), extend.Get());
        });
    }
    HRESULT LockServer(bool lock) override
    {
        Module().Locks += lock ? 1 : -1;
        return com::S_OK;
    }
};

} // namespace

void RegisterExtender(const std::string &libraryPath)
{
    com::RegisterInprocClass(CLSID_Vezuro, kProgId, kDescription, libraryPath);
    plat::RegKey key(plat::RegRoot::CurrentUser);
    if (!key.openKey(std::string("\\") + kAddInKey, true))
        return;
    key.writeString("FriendlyName", kFriendlyName);
    key.writeString("Description", kDescription);
    key.writeInteger("LoadBehavior", 0);
    key.writeInteger("CommandLineSafe", 0);
}

void UnregisterExtender()
{
    com::UnregisterInprocClass(CLSID_Vezuro, kProgId);
    plat::RegKey key(plat::RegRoot::CurrentUser);
    if (!key.openKey(std::string("\\") + kAddInKey, false))
        return;
    for (const auto &name : key.getValueNames())
        key.deleteValue(name);
    // Subkeys are not ours to remove: a key that still has some stays.
    const bool hasSubKeys = !key.getKeyNames().empty();
    // The subkey names had to be read while the key was open; it is closed before it is deleted by
    // its path.
    key.closeKey();
    if (!hasSubKeys)
        key.deleteKey(std::string("\\") + kAddInKey);
}

} // namespace ext

// The library's entry points; nothing but a result code leaves them.
extern "C" {

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const com::Guid *clsid, const com::Guid *iid,
                                                                      void **object)
{
    if (!clsid || !iid || !object)
        return com::E_POINTER;
    *object = nullptr;
    if (*clsid != ext::CLSID_Vezuro)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    try {
        auto factory = com::MakeCom<com::IClassFactory, ext::TZintraAddInFactory>();
        return factory->QueryInterface(*iid, object);
    } catch (...) {
        return com::E_UNEXPECTED;
    }
}

__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow()
{
    const ext::TModule &m = ext::Module();
    return m.Objects == 0 && m.Locks == 0 ? com::S_OK : com::S_FALSE;
}

// The library's own path. The host loads it through the descriptor it checked, so the loader knows it by that
// descriptor's name ("/proc/self/fd/N"), which leads to the file for as long as it is open.
static std::string OwnPath()
{
    Dl_info info{};
    // dladdr finds the loaded library that contains the given address, so it has to be the address
    // of a function in this one.
    if (dladdr(reinterpret_cast<void *>(&DllCanUnloadNow), &info) == 0 || !info.dli_fname)
        return {};
    // realpath follows the descriptor's link to the file, giving a path that stays valid after the
    // descriptor is closed. It allocates its result, hence the free deleter; if it fails, the
    // loader's name is used.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
    return resolved ? resolved.get() : info.dli_fname;
}

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer()
{
    try {
        const std::string path = OwnPath();
        // A relative path would depend on the directory a later host runs in, so only an absolute
        // one is registered.
        if (path.empty() || path.front() != '/')
            return com::SELFREG_E_CLASS;
        ext::RegisterExtender(path);
        return com::S_OK;
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()
{
    try {
        ext::UnregisterExtender();
        return com::S_OK;
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}
}
