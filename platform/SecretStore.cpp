// libsecret's password calls under one schema: the application's name and the password's id.
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

namespace plat {

namespace {

// Store, Lookup and Remove pass the same two attributes, application and id, so equal ids of two
// applications stay apart.
class DesktopSecretStore final : public SecretStore {
public:
    explicit DesktopSecretStore(std::string application)
        : application_(std::move(application)), schemaName_("org.corvane." + application_ + ".Password"),
          schema_(secret_schema_new(schemaName_.c_str(), SECRET_SCHEMA_NONE, "application",
                                    SECRET_SCHEMA_ATTRIBUTE_STRING, "id", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr))
    {
    }
    // The object owns one reference to the schema; a copied object would release it twice, hence
    // no copying.
    ~DesktopSecretStore() override { secret_schema_unref(schema_); }
    DesktopSecretStore(const DesktopSecretStore &) = delete;
    DesktopSecretStore &operator=(const DesktopSecretStore &) = delete;

    bool Store(const std::string &id, const std::string &label, const std::string &secret, std::string &error) override
    {
        GError *failure = nullptr;
        // The attributes, name and value in turn up to the closing nullptr, decide which entry is
        // replaced; the label takes no part in that.
        const gboolean ok =
            secret_password_store_sync(schema_, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                       &failure, "application", application_.c_str(), "id", id.c_str(), nullptr);
        return ok || Failed(failure, error);
    }

    std::optional<std::string> Lookup(const std::string &id, std::string &error) override
    {
        GError *failure = nullptr;
        gchar *found = secret_password_lookup_sync(schema_, nullptr, &failure, "application", application_.c_str(),
                                                   "id", id.c_str(), nullptr);
        if (!found) {
            // A null result has two causes: with a GError set, Failed has put its message in
            // error; without one, the search simply matched nothing.
            if (!Failed(failure, error))
                return std::nullopt;
            error = "the keyring holds no such password";
            return std::nullopt;
        }
        // Copied first, because the next call frees libsecret's buffer.
        std::string secret(found);
        secret_password_free(found);
        return secret;
    }

    void Remove(const std::string &id) override
    {
        GError *failure = nullptr;
        // The interface reports no outcome here, but a GError still belongs to the caller and has
        // to be freed.
        secret_password_clear_sync(schema_, nullptr, &failure, "application", application_.c_str(), "id", id.c_str(),
                                   nullptr);
        if (failure)
            g_error_free(failure);
    }

private:
    // Takes the error's message; false when there was one, true when there was none.
    static bool Failed(GError *failure, std::string &error)
    {
        if (!failure)
            return true;
        error = failure->message ? failure->message : "the keyring refused";
        // The error ends here, so a caller must not touch its pointer after this call.
        g_error_free(failure);
        return false;
    }

    // Keep this order: members are initialised as declared, schemaName_ reads application_, and
    // schema_ reads schemaName_.
    std::string application_;
    std::string schemaName_;
    SecretSchema *schema_;
};

} // namespace

std::unique_ptr<SecretStore> MakeDesktopSecretStore(const std::string &application)
{
    return std::make_unique<DesktopSecretStore>(application);
}

} // namespace plat
