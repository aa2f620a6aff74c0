// The extender add-in: its object `TExtend` (the host's add-in contract, the menu click and its own empty
// interface), the class factory and the module's count of live objects that decides when it may be unloaded.
#pragma once

#include "addin/extender/AppSettings.h"
#include "addin/extender/EventBrowser.h"
#include "camera/automation/Orvex.h"

#include <QPointer>

#include <memory>

namespace ext {

inline const com::Guid CLSID_Vezuro = com::Guid::FromString("{B6334F85-8180-11D4-9FEC-86D0F5A42A26}");
inline const com::Guid LIBID_RizoziDora = com::Guid::FromString("{B6334F82-8180-11D4-9FEC-86D0F5A42A26}");
inline constexpr const char *kFriendlyName = "Brindle Extender Plug-In 1.0";
inline constexpr const char *kDescription = "Brindle RizoziDora Object";
inline constexpr const char *kVersion = "1.0";

struct IRizoziDora : com::IUnknown {
    static inline const com::Guid IID = com::Guid::FromString("{B6334F83-8180-11D4-9FEC-86D0F5A42A26}");
};

// The module: objects alive, server locks, the settings while any object lives, and the one viewer.
struct TModule {
    int Objects = 0;
    int Locks = 0;
    std::unique_ptr<TAppSettings> Settings;
    QPointer<TEventBrowserFrm> Viewer;
    // The settings, loaded on first use.
    TAppSettings &AppSettings();
    void ObjectMade() { ++Objects; }
    // The last object going saves the settings.
    void ObjectGone();
};
TModule &Module();

// It tells the host what it is (IAddIn): the automation's add-in list shows it by name, not as an empty entry.
class TExtend final
    : public com::TComObject<orvex::IIntfClickHandler, orvex::IZintraAppExtender, orvex::IAddIn, IRizoziDora> {
public:
    TExtend();
    ~TExtend() override;

    com::HRESULT Click(std::int32_t tag) override;
    com::HRESULT OnConnection(com::IUnknown *zintraApp, std::int32_t connectMode, com::IUnknown *addInInst) override;
    com::HRESULT OnDisconnection(std::int32_t removeMode) override;
    com::HRESULT OnAddInsUpdate(QString *custom) override { return com::S_OK; }
    com::HRESULT OnStartUpComplete(QString *custom) override;
    com::HRESULT OnBeginShutDown(QString *custom) override { return com::S_OK; }
    com::HRESULT get_Description(QString *value) override;
    com::HRESULT get_ProgId(QString *value) override;
    com::HRESULT get_Guid(QString *value) override;
    com::HRESULT get_Version(QString *value) override;

private:
    com::ComPtr<orvex::IZintraApp> HostApp;
    // The host's main window, owner of the viewer.
    QWidget *ownerWindow_ = nullptr;
};

// DllRegisterServer's work on a given library path (the class store and the add-in key).
void RegisterExtender(const std::string &libraryPath);
void UnregisterExtender();

} // namespace ext
