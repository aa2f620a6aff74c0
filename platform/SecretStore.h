// The desktop's Secret Service (GNOME Keyring, KWallet and the like) through libsecret: a program's passwords kept
// under ids of its choosing, out of its own files. The calls block; the service answers at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace plat {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Keeps `secret` under `id` (replacing what was there); false, with the reason, when no service runs or it
    // refused.
    virtual bool Store(const std::string &id, const std::string &label, const std::string &secret,
                       std::string &error) = 0;
    // The secret under `id`; nothing, with the reason, when the service does not run or holds none.
    virtual std::optional<std::string> Lookup(const std::string &id, std::string &error) = 0;
    virtual void Remove(const std::string &id) = 0;
};

// The desktop's service, for the passwords of `application` (their schema "org.corvane.<application>.Password").
std::unique_ptr<SecretStore> MakeDesktopSecretStore(const std::string &application);

} // namespace plat
