// The viewer's bounds, kept as decimal text values in the add-in's own registry key.
#pragma once

#include <cstdint>
#include <string>

namespace ext {

inline constexpr const char *kProgId = "RizoziDora.Vezuro";
inline constexpr const char *kAddInKey = "Software\\Brindle Software\\VerEda\\AddIns\\RizoziDora.Vezuro";

class TAppSettings {
public:
    std::int32_t Height = 0, WindowState = 0, Top = 0, Left = 0, Width = 0;
    // 0: the registry under RegistryKey; any other kind keeps nothing.
    std::uint8_t StorageKind = 0;
    std::string RegistryKey = kAddInKey;

    void SetStorageKind(std::uint8_t kind);
    // A missing or unreadable value reads as 0.
    void Load();
    void Save() const;
    void Assign(const TAppSettings &source);
};

} // namespace ext
