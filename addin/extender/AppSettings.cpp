// The viewer's settings in the registry.
#include "addin/extender/AppSettings.h"

#include "platform/Registry.h"

#include <charconv>

namespace ext {

namespace {

// Moves the viewer's bounds between memory and the registry through one table that pairs each
// value name with a member, so Load and Save walk the same entries. Numbers travel as decimal
// text, and neither direction does anything unless StorageKind is 0. A field added to the class is
// stored only once it has an entry here.
struct TField {
    const char *name;
    std::int32_t TAppSettings::*field;
};
constexpr TField kFields[] = {{"Height", &TAppSettings::Height},
                              {"WindowState", &TAppSettings::WindowState},
                              {"Top", &TAppSettings::Top},
                              {"Left", &TAppSettings::Left},
                              {"Width", &TAppSettings::Width}};

// The whole text must be a number that fits: "640" gives 640, while "12px", an empty text or an
// overflow gives 0.
std::int32_t ParseDecimal(const std::string &text)
{
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

} // namespace

void TAppSettings::SetStorageKind(std::uint8_t kind)
{
    // Set before Load, which tests it; with a non-zero kind the fields keep their values.
    StorageKind = kind;
    Load();
}

void TAppSettings::Load()
{
    if (StorageKind != 0)
        return;
    plat::Registry reg(plat::RegRoot::CurrentUser);
    for (const auto &f : kFields) {
        const auto value = reg.readValue(RegistryKey, f.name);
        this->*f.field = value && value->type == plat::RegType::String ? ParseDecimal(value->data) : 0;
    }
}

void TAppSettings::Save() const
{
    if (StorageKind != 0)
        return;
    plat::Registry reg(plat::RegRoot::CurrentUser);
    for (const auto &f : kFields)
        reg.writeString(RegistryKey, f.name, std::to_string(this->*f.field));
}

void TAppSettings::Assign(const TAppSettings &source)
{
    Height = source.Height;
    Top = source.Top;
    Left = source.Left;
    Width = source.Width;
    WindowState = source.WindowState;
    StorageKind = source.StorageKind;
}

} // namespace ext
