// The keyring module: libsecret behind the keyring interface, loaded by the first request to the keyring
// (SecretService.h), so that a start loads none of libsecret, GIO and the GLib object libraries.
// Compiled without the precompiled Qt headers: Qt's keyword macros would rename members of GLib's D-Bus headers.
#include "foundation/SecretService.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

namespace secrets {
namespace {

constexpr const char *ServiceName = "org.freedesktop.secrets";
// The longest wait for the bus daemon's answer on whether a keyring runs.
constexpr int NameQueryTimeoutMs = 2000;

struct GErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
struct HashTableUnref {
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
struct SchemaUnref {
    void operator()(SecretSchema *schema) const { secret_schema_unref(schema); }
};
struct ValueUnref {
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};

[[noreturn]] void raise(const char *what, GError *error)
{
    std::unique_ptr<GError, GErrorFree> owned(error);
    throw SecretError(std::string(what) + ": " + (error ? error->message : "no reason given"));
}

// A session bus to ask, without starting one: the address in the environment or the user's bus socket. GIO
// would otherwise launch a bus of its own for the question.
bool sessionBusKnown()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

// The schema of one request: its name and the attributes' names, all of them texts. libsecret checks a request's
// attributes against its schema, and an item is matched by the schema's name as well as by its attributes.
std::unique_ptr<SecretSchema, SchemaUnref> schemaFor(const std::string &name, const Attributes &attributes)
{
    std::unique_ptr<GHashTable, HashTableUnref> types(g_hash_table_new(g_str_hash, g_str_equal));
    for (const auto &[key, value] : attributes)
        g_hash_table_insert(types.get(), const_cast<char *>(key.c_str()),
                            GINT_TO_POINTER(SECRET_SCHEMA_ATTRIBUTE_STRING));
    return std::unique_ptr<SecretSchema, SchemaUnref>(
        secret_schema_newv(name.c_str(), SECRET_SCHEMA_NONE, types.get()));
}

// The attributes as libsecret takes them; the texts stay owned by the map.
std::unique_ptr<GHashTable, HashTableUnref> table(const Attributes &attributes)
{
    std::unique_ptr<GHashTable, HashTableUnref> result(g_hash_table_new(g_str_hash, g_str_equal));
    for (const auto &[key, value] : attributes)
        g_hash_table_insert(result.get(), const_cast<char *>(key.c_str()), const_cast<char *>(value.c_str()));
    return result;
}

class LibSecretStore : public SecretStore {
public:
    bool Running() override
    {
        if (!sessionBusKnown())
            return false;
        GError *error = nullptr;
        GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        GVariant *reply =
            g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "NameHasOwner", g_variant_new("(s)", ServiceName), G_VARIANT_TYPE("(b)"),
                                        G_DBUS_CALL_FLAGS_NONE, NameQueryTimeoutMs, nullptr, &error);
        g_object_unref(bus);
        if (!reply) {
            g_clear_error(&error);
            return false;
        }
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned;
    }

    void Store(const std::string &schema, const Attributes &attributes, const std::string &label,
               const std::string &secret) override
    {
        const auto kind = schemaFor(schema, attributes);
        const auto match = table(attributes);
        // Bytes, not text: a secret need not be UTF-8.
        std::unique_ptr<SecretValue, ValueUnref> value(
            secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "application/octet-stream"));
        GError *error = nullptr;
        if (!secret_password_storev_binary_sync(kind.get(), match.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                value.get(), nullptr, &error))
            raise("The keyring did not keep the secret", error);
    }

    std::optional<std::string> Lookup(const std::string &schema, const Attributes &attributes) override
    {
        const auto kind = schemaFor(schema, attributes);
        const auto match = table(attributes);
        GError *error = nullptr;
        std::unique_ptr<SecretValue, ValueUnref> value(
            secret_password_lookupv_binary_sync(kind.get(), match.get(), nullptr, &error));
        if (error)
            raise("The keyring did not give the secret", error);
        if (!value)
            return std::nullopt;
        gsize length = 0;
        const gchar *bytes = secret_value_get(value.get(), &length);
        return std::string(bytes, length);
    }

    bool Clear(const std::string &schema, const Attributes &attributes) override
    {
        const auto kind = schemaFor(schema, attributes);
        const auto match = table(attributes);
        GError *error = nullptr;
        const bool removed = secret_password_clearv_sync(kind.get(), match.get(), nullptr, &error);
        if (error)
            raise("The keyring did not remove the secret", error);
        return removed;
    }
};

} // namespace

} // namespace secrets

extern "C" __attribute__((visibility("default"))) secrets::SecretStore *MakeModuleKeyring()
{
    return new secrets::LibSecretStore();
}
