/*
 * Copies an object's published properties to or from registry text values with one recursive walk,
 * whose reading flag picks the direction. Saving runs the whole walk inside WriteProgramSettings
 * and returns its result. Loading uses that wrapper only to create the key, then walks outside it.
 */
#include "camera/profiles/StorageUtils.h"

#include "camera/profiles/UserProfileUnit.h"

#include "platform/Registry.h"

#include <charconv>

namespace cam {

namespace {

constexpr int kMaxObjectDepth = 16;

// The whole text must be a decimal number in range: "12" gives 12, while "12x", "+5", empty or
// overflowing text gives 0.
std::int64_t ToNumber(const std::string &text)
{
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

void Transfer(plat::Registry &hive, TPublishedObject &object, const std::string &key, bool reading, int depth)
{
    // The top object is depth 0, so depth 16 is still transferred and anything deeper is silently
    // skipped. This ends the recursion if objects lead back to themselves.
    if (depth > kMaxObjectDepth)
        return;
    if (!reading)
        hive.createKey(key);
    for (const TPublishedProperty &p : object.PublishedProperties()) {
        if (p.Name == "Name" || p.Name == "Tag")
            continue;
        switch (p.K) {
        case TPublishedProperty::Kind::Integer:
            if (reading) {
                const auto v = hive.readValue(key, p.Name);
                // The setter runs even without a usable value, so loading overwrites what the
                // object held before.
                p.SetInt(v && v->type == plat::RegType::String ? ToNumber(v->data) : 0);
            } else {
                hive.writeString(key, p.Name, std::to_string(p.GetInt()));
            }
            break;
        case TPublishedProperty::Kind::Text:
            if (reading) {
                const auto v = hive.readValue(key, p.Name);
                p.SetText(v && v->type == plat::RegType::String ? v->data : std::string());
            } else {
                hive.writeString(key, p.Name, p.GetText());
            }
            break;
        case TPublishedProperty::Kind::Object:
            // An absent inner object is skipped, leaving any subkey stored earlier untouched.
            if (TPublishedObject *inner = p.Object ? p.Object() : nullptr)
                Transfer(hive, *inner, key + "\\" + p.Name, reading, depth + 1);
            break;
        case TPublishedProperty::Kind::Other: break;
        }
    }
}

} // namespace

void TransferPublishedProperties(TPublishedObject &object, const std::string &keyPath, const std::string &section,
                                 bool reading)
{
    plat::Registry hive(plat::RegRoot::CurrentUser);
    Transfer(hive, object, section.empty() ? keyPath : keyPath + "\\" + section, reading, 0);
}

bool SavePublishedToRegistry(TPublishedObject &object, const std::string &keyPath)
{
    return WriteProgramSettings([&] { TransferPublishedProperties(object, keyPath, "", false); });
}

void LoadPublishedFromRegistry(const std::string &keyPath, TPublishedObject &object)
{
    // The result is ignored, so a false return does not stop the read.
    WriteProgramSettings([&] { plat::Registry(plat::RegRoot::CurrentUser).createKey(keyPath); });
    TransferPublishedProperties(object, keyPath, "", true);
}

} // namespace cam
