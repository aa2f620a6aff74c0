// The keyring module: libsecret behind the keyring interface, loaded by the first request to the keyring
// (SecretService.h), so that a start loads none of libsecret, GIO and the GLib object libraries.
// Compiled without the precompiled Qt headers: Qt's keyword macros would rename members of GLib's D-Bus headers.
#include "foundation/SecretService.h"

#include <libsecret/secret.h>

#include <chrono>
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

// How long a request given up is let finish its cancel before it is left alone.
constexpr std::chrono::milliseconds CancelGrace{200};

// One libsecret request, run on a main context of its own until it is done or its time limit passes. libsecret
// waits without end for a prompt's Completed signal, also after a cancel, and a service that answers a prompt with
// what no prompt completes with leaves its own request waiting too: such a service would hold the program for good.
// A request past its limit is cancelled and given a moment to end; one that does not is left to the service
// (nothing turns its context again, so its answer is never acted on) and the request fails.
class BoundedRequest {
public:
    explicit BoundedRequest(std::chrono::milliseconds limit)
        : context_(g_main_context_new()), cancel_(g_cancellable_new()), limit_(limit)
    {
    }
    ~BoundedRequest()
    {
        if (result_)
            g_object_unref(result_);
        g_object_unref(cancel_);
        g_main_context_unref(context_);
    }
    BoundedRequest(const BoundedRequest &) = delete;
    BoundedRequest &operator=(const BoundedRequest &) = delete;

    // Start(cancellable, callback, data) starts the asynchronous request; the result it finished with, or nil when
    // it did not finish in time.
    template <typename Start> GAsyncResult *run(Start start)
    {
        g_main_context_push_thread_default(context_);
        start(cancel_, &BoundedRequest::finished, this);
        if (!waitFor(limit_)) {
            g_cancellable_cancel(cancel_);
            waitFor(CancelGrace);
        }
        g_main_context_pop_thread_default(context_);
        return result_;
    }

private:
    static void finished(GObject *, GAsyncResult *result, gpointer self)
    {
        static_cast<BoundedRequest *>(self)->result_ = G_ASYNC_RESULT(g_object_ref(result));
    }
    static gboolean expire(gpointer flag)
    {
        *static_cast<bool *>(flag) = true;
        return G_SOURCE_REMOVE;
    }
    bool waitFor(std::chrono::milliseconds span)
    {
        bool expired = false;
        GSource *timer = g_timeout_source_new(static_cast<guint>(span.count()));
        g_source_set_callback(timer, &BoundedRequest::expire, &expired, nullptr);
        g_source_attach(timer, context_);
        while (!result_ && !expired)
            g_main_context_iteration(context_, TRUE);
        g_source_destroy(timer);
        g_source_unref(timer);
        return result_ != nullptr;
    }

    GMainContext *context_;
    GCancellable *cancel_;
    std::chrono::milliseconds limit_;
    GAsyncResult *result_ = nullptr;
};

[[noreturn]] void late(const char *what)
{
    throw SecretError(std::string(what) + ": the keyring did not answer in time");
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
    explicit LibSecretStore(std::chrono::milliseconds limit) : limit_(limit) {}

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
        BoundedRequest request(limit_);
        GAsyncResult *done = request.run([&](GCancellable *cancel, GAsyncReadyCallback callback, gpointer data) {
            secret_password_storev_binary(kind.get(), match.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                          value.get(), cancel, callback, data);
        });
        if (!done)
            late("The keyring did not keep the secret");
        GError *error = nullptr;
        if (!secret_password_store_finish(done, &error))
            raise("The keyring did not keep the secret", error);
    }

    std::optional<std::string> Lookup(const std::string &schema, const Attributes &attributes) override
    {
        const auto kind = schemaFor(schema, attributes);
        const auto match = table(attributes);
        BoundedRequest request(limit_);
        GAsyncResult *done = request.run([&](GCancellable *cancel, GAsyncReadyCallback callback, gpointer data) {
            secret_password_lookupv(kind.get(), match.get(), cancel, callback, data);
        });
        if (!done)
            late("The keyring did not give the secret");
        GError *error = nullptr;
        std::unique_ptr<SecretValue, ValueUnref> value(secret_password_lookup_binary_finish(done, &error));
        if (error)
            raise("The keyring did not give the secret", error);
        if (!value) {
            // Nothing given: there is no such item, or the keyring keeps it locked (its unlock prompt could not
            // show, or was dismissed), which the user must hear as such: the item is still there.
            if (lockedItemMatches(kind.get(), match.get()))
                throw SecretError("The keyring is locked");
            return std::nullopt;
        }
        gsize length = 0;
        const gchar *bytes = secret_value_get(value.get(), &length);
        return std::string(bytes, length);
    }

    bool Clear(const std::string &schema, const Attributes &attributes) override
    {
        const auto kind = schemaFor(schema, attributes);
        const auto match = table(attributes);
        BoundedRequest request(limit_);
        GAsyncResult *done = request.run([&](GCancellable *cancel, GAsyncReadyCallback callback, gpointer data) {
            secret_password_clearv(kind.get(), match.get(), cancel, callback, data);
        });
        if (!done)
            late("The keyring did not remove the secret");
        GError *error = nullptr;
        const bool removed = secret_password_clear_finish(done, &error);
        if (error)
            raise("The keyring did not remove the secret", error);
        return removed;
    }

private:
    // Whether an item matching is kept locked; asked without unlocking, so no prompt shows. The service is asked
    // over the bus for the paths alone: libsecret's own search makes an object of each path it is given and files
    // them by a text each object owns, so a service naming one item twice (locked and unlocked) made it free the
    // first object and then compare against its freed path.
    bool lockedItemMatches(const SecretSchema *kind, GHashTable *match)
    {
        GError *error = nullptr;
        GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        // The attributes as libsecret stores them: the schema's name among them.
        GVariantBuilder attributes;
        g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
        GHashTableIter each;
        gpointer key = nullptr, value = nullptr;
        g_hash_table_iter_init(&each, match);
        while (g_hash_table_iter_next(&each, &key, &value))
            g_variant_builder_add(&attributes, "{ss}", static_cast<const char *>(key), static_cast<const char *>(value));
        g_variant_builder_add(&attributes, "{ss}", "xdg:schema", kind->name);
        GVariant *question = g_variant_new("(a{ss})", &attributes);
        BoundedRequest request(limit_);
        GAsyncResult *done = request.run([&](GCancellable *cancel, GAsyncReadyCallback callback, gpointer data) {
            g_dbus_connection_call(bus, ServiceName, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                                   "SearchItems", question, G_VARIANT_TYPE("(aoao)"),
                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(limit_.count()), cancel,
                                   callback, data);
        });
        GVariant *reply = done ? g_dbus_connection_call_finish(bus, done, &error) : nullptr;
        g_clear_error(&error);
        g_object_unref(bus);
        if (!reply)
            return false;
        GVariant *locked = g_variant_get_child_value(reply, 1);
        const bool any = g_variant_n_children(locked) > 0;
        g_variant_unref(locked);
        g_variant_unref(reply);
        return any;
    }

    std::chrono::milliseconds limit_;
};

} // namespace

} // namespace secrets

extern "C" __attribute__((visibility("default"))) secrets::SecretStore *MakeModuleKeyring(long long requestLimitMs)
{
    return new secrets::LibSecretStore(std::chrono::milliseconds(requestLimitMs));
}
