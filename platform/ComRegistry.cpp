// The class store's keys.
#include "platform/ComRegistry.h"

#include "platform/Registry.h"

namespace com {

namespace {
const std::string kClasses = "Software\\Classes\\";

std::string ClassKey(const Guid &classId)
{
    return kClasses + "CLSID\\" + classId.ToString();
}
void WriteClass(const Guid &classId, const std::string &progId, const std::string &description,
                const std::string &serverKey, const std::string &path)
{
    plat::Registry reg(plat::RegRoot::CurrentUser);
    reg.writeString(kClasses + progId + "\\CLSID", "", classId.ToString());
    reg.writeString(ClassKey(classId), "", description);
    reg.writeString(ClassKey(classId), "ProgID", progId);
    reg.writeString(ClassKey(classId) + "\\" + serverKey, "", path);
    if (serverKey == "InprocServer32")
        reg.writeString(ClassKey(classId) + "\\" + serverKey, "ThreadingModel", "Apartment");
}
} // namespace

void RegisterInprocClass(const Guid &classId, const std::string &progId, const std::string &description,
                         const std::string &libraryPath)
{
    WriteClass(classId, progId, description, "InprocServer32", libraryPath);
}

void RegisterLocalClass(const Guid &classId, const std::string &progId, const std::string &description,
                        const std::string &program)
{
    WriteClass(classId, progId, description, "LocalServer32", program);
}

void UnregisterInprocClass(const Guid &classId, const std::string &progId)
{
    plat::Registry reg(plat::RegRoot::CurrentUser);
    reg.deleteKey(kClasses + progId);
    reg.deleteKey(ClassKey(classId));
}

std::optional<TClassEntry> LookupClass(const std::string &progId)
{
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return std::nullopt;
    plat::Registry reg(plat::RegRoot::CurrentUser);
    const auto clsid = reg.readValue(kClasses + progId + "\\CLSID", "");
    if (!clsid || clsid->type != plat::RegType::String)
        return std::nullopt;
    const auto id = Guid::Parse(clsid->data);
    if (!id)
        return std::nullopt;
    const auto path = reg.readValue(ClassKey(*id) + "\\InprocServer32", "");
    if (!path || path->type != plat::RegType::String || path->data.empty())
        return std::nullopt;
    return TClassEntry{*id, path->data};
}

} // namespace com
