/*
 * Offers the keyring as a SecretStore whose real implementation sits in a module loaded on first
 * use. Each request goes through loaded or required, which share one attempt to load. Running
 * reports false when loading fails, while the other requests throw SecretError.
 */
#include "foundation/SecretService.h"
#include "platform/ProgramModule.h"

namespace secrets {
namespace {

// The keyring of the module, loaded by the first request: asking whether a keyring runs is one.
class ModuleKeyring : public SecretStore {
public:
    explicit ModuleKeyring(std::chrono::milliseconds limit) : limit_(limit) {}

    bool Running() override
    {
        SecretStore *keyring = loaded();
        return keyring && keyring->Running();
    }
    void Store(const std::string &schema, const Attributes &attributes, const std::string &label,
               const std::string &secret) override
    {
        required().Store(schema, attributes, label, secret);
    }
    std::optional<std::string> Lookup(const std::string &schema, const Attributes &attributes) override
    {
        return required().Lookup(schema, attributes);
    }
    bool Clear(const std::string &schema, const Attributes &attributes) override
    {
        return required().Clear(schema, attributes);
    }

private:
    SecretStore *loaded()
    {
        // Marked before the attempt, so a failure is not retried: why_ keeps its reason for later
        // errors.
        if (!tried_) {
            tried_ = true;
            // The cast relies on the module's function having the declared type of
            // MakeModuleKeyring. keyring_ takes ownership of what it returns.
            if (auto make = reinterpret_cast<decltype(&MakeModuleKeyring)>(
                    plat::resolveProgramModule("keyring.so", "MakeModuleKeyring", why_)))
                keyring_.reset(make(static_cast<long long>(limit_.count())));
        }
        return keyring_.get();
    }
    SecretStore &required()
    {
        if (SecretStore *keyring = loaded())
            return *keyring;
        throw SecretError("The keyring cannot be loaded: " + why_);
    }

    std::chrono::milliseconds limit_;
    bool tried_ = false;
    std::string why_;
    std::unique_ptr<SecretStore> keyring_;
};

} // namespace

std::shared_ptr<SecretStore> MakeSecretService(std::chrono::milliseconds requestLimit)
{
    return std::make_shared<ModuleKeyring>(requestLimit);
}

// Replaces the keyring held in the shared services; nothing is loaded yet.
void InstallSecretService()
{
    plat::services().Get<SecretStoreService>().Keyring = MakeSecretService();
}

} // namespace secrets
