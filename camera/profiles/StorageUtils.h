// The registry form of an object's settings: every published property one text value in a key under
// HKEY_CURRENT_USER (numbers and switches as decimal text, texts as they are, objects in a subkey of their own).
// The security settings and the add-in's settings are kept this way; the profile is not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cam {

class TPublishedObject;

struct TPublishedProperty {
    enum class Kind { Integer, Text, Object, Other };
    std::string Name;
    Kind K = Kind::Other;
    std::function<std::int64_t()> GetInt;
    std::function<void(std::int64_t)> SetInt;
    std::function<std::string()> GetText;
    std::function<void(const std::string &)> SetText;
    std::function<TPublishedObject *()> Object;
};

// An object that lists its published properties in declaration order.
class TPublishedObject {
public:
    virtual ~TPublishedObject() = default;
    virtual std::vector<TPublishedProperty> PublishedProperties() = 0;
};

// Reads (Reading) or writes every property but "Name" and "Tag" in HKEY_CURRENT_USER\KeyPath\Section; objects
// recurse into Section\Name. A missing value reads as 0 or empty text; floating point and other kinds are not
// kept.
void TransferPublishedProperties(TPublishedObject &object, const std::string &keyPath, const std::string &section,
                                 bool reading);
bool SavePublishedToRegistry(TPublishedObject &object, const std::string &keyPath);
void LoadPublishedFromRegistry(const std::string &keyPath, TPublishedObject &object);

} // namespace cam
