// Hostile answers from the desktop's keyring. A Secret Service of our own answers every call on a private bus: the
// input says, call by call, whether it answers with the shape the interface gives, with another shape, or with an
// error, and fills the answer's values (paths, texts, secrets, property tables) from its bytes; a prompt it offers
// completes, dismissed or not, with a result of any shape. Whatever it answers, each request of ours ends with a
// secret, nothing, or a SecretError within its time limit: never a crash, a hang, or another exception.
//
// Compiled without the precompiled Qt headers: Qt's keyword macros would rename members of GLib's D-Bus headers.
#include "FuzzSupport.h"
#include "foundation/SecretService.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The answers still to give, shared between the fuzzed requests and the service's filter on GDBus's thread.
class Script {
public:
    void reset(const std::uint8_t *data, std::size_t size)
    {
        const std::lock_guard lock(mutex_);
        bytes_.assign(reinterpret_cast<const char *>(data), size);
        pos_ = 0;
    }
    // The next byte; zeros once the input is spent, so every call still gets an answer.
    std::uint8_t next()
    {
        const std::lock_guard lock(mutex_);
        return pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_++]) : 0;
    }

private:
    std::mutex mutex_;
    std::string bytes_;
    std::size_t pos_ = 0;
};

Script &script()
{
    static Script shared;
    return shared;
}

constexpr std::array<const char *, 7> kPaths = {
    "/",
    "/org/freedesktop/secrets/collection/login",
    "/org/freedesktop/secrets/collection/login/1",
    "/org/freedesktop/secrets/session/s1",
    "/org/freedesktop/secrets/prompt/p1",
    "/org/freedesktop/secrets/aliases/default",
    "/org/freedesktop/secrets/collection/login/2",
};
constexpr std::array<const char *, 8> kPropertyNames = {"Collections", "Locked",   "Label",      "Items",
                                                        "Created",     "Modified", "Attributes", "xdg:schema"};
constexpr std::array<const char *, 8> kInnerTypes = {"s", "ay", "ao", "o", "b", "t", "a{ss}", "a{sv}"};
constexpr std::array<const char *, 10> kHostileTypes = {"()",   "(s)",  "(o)",    "(ao)",      "(aoao)",
                                                        "(vo)", "(oo)", "(a{sv})", "((oayays))", "(a{o(oayays)})"};
constexpr std::array<const char *, 6> kErrors = {
    "org.freedesktop.Secret.Error.IsLocked",      "org.freedesktop.Secret.Error.NoSession",
    "org.freedesktop.Secret.Error.NoSuchObject",  "org.freedesktop.DBus.Error.NotSupported",
    "org.freedesktop.DBus.Error.UnknownMethod",   "org.freedesktop.DBus.Error.AccessDenied"};

std::string text(std::size_t longest)
{
    std::string result(script().next() % (longest + 1), '\0');
    for (char &c : result)
        c = static_cast<char>(script().next());
    return result;
}

template <std::size_t N> const char *pick(const std::array<const char *, N> &table)
{
    return table[script().next() % N];
}

// The bus drops a peer whose message nests containers deeper than it allows (32 levels); the service stays on the
// bus by nesting at most this deep, and the input is about our side, not the bus's.
constexpr int kDeepest = 12;

// A value of the type, its choices taken from the script.
GVariant *build(const GVariantType *type, int depth = 0)
{
    if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
        const std::string raw = text(24);
        gchar *valid = g_utf8_make_valid(raw.data(), static_cast<gssize>(raw.size()));
        GVariant *value = g_variant_new_take_string(valid);
        return value;
    }
    if (g_variant_type_equal(type, G_VARIANT_TYPE_OBJECT_PATH))
        return g_variant_new_object_path(pick(kPaths));
    if (g_variant_type_equal(type, G_VARIANT_TYPE_BOOLEAN))
        return g_variant_new_boolean(script().next() & 1);
    if (g_variant_type_equal(type, G_VARIANT_TYPE_UINT64))
        return g_variant_new_uint64(script().next() * 0x0101010101010101ULL);
    if (g_variant_type_equal(type, G_VARIANT_TYPE_BYTESTRING)) {
        const std::string raw = text(40);
        return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, raw.data(), raw.size(), 1);
    }
    if (g_variant_type_equal(type, G_VARIANT_TYPE_VARIANT)) {
        GVariantType *inner = g_variant_type_new(depth < kDeepest ? pick(kInnerTypes) : "s");
        GVariant *value = g_variant_new_variant(build(inner, depth + 1));
        g_variant_type_free(inner);
        return value;
    }
    if (g_variant_type_is_dict_entry(type)) {
        const GVariantType *key = g_variant_type_key(type);
        GVariant *name = g_variant_type_equal(key, G_VARIANT_TYPE_STRING) ? g_variant_new_string(pick(kPropertyNames))
                                                                        : build(key);
        return g_variant_new_dict_entry(name, build(g_variant_type_value(type), depth + 1));
    }
    if (g_variant_type_is_array(type)) {
        GVariantBuilder items;
        g_variant_builder_init(&items, type);
        for (unsigned count = depth < kDeepest ? script().next() % 4 : 0; count > 0; --count)
            g_variant_builder_add_value(&items, build(g_variant_type_element(type), depth + 1));
        return g_variant_builder_end(&items);
    }
    if (g_variant_type_is_tuple(type)) {
        GVariantBuilder members;
        g_variant_builder_init(&members, type);
        for (const GVariantType *member = g_variant_type_first(type); member; member = g_variant_type_next(member))
            g_variant_builder_add_value(&members, build(member, depth + 1));
        return g_variant_builder_end(&members);
    }
    return g_variant_new_string("");
}

// The shape of the answer the interface gives for a call.
const char *answerType(std::string_view interface, std::string_view member)
{
    struct Row {
        std::string_view interface, member;
        const char *type;
    };
    static constexpr std::array<Row, 19> rows = {{
        {"org.freedesktop.Secret.Service", "OpenSession", "(vo)"},
        {"org.freedesktop.Secret.Service", "CreateCollection", "(oo)"},
        {"org.freedesktop.Secret.Service", "SearchItems", "(aoao)"},
        {"org.freedesktop.Secret.Service", "Unlock", "(aoo)"},
        {"org.freedesktop.Secret.Service", "Lock", "(aoo)"},
        {"org.freedesktop.Secret.Service", "GetSecrets", "(a{o(oayays)})"},
        {"org.freedesktop.Secret.Service", "ReadAlias", "(o)"},
        {"org.freedesktop.Secret.Collection", "SearchItems", "(ao)"},
        {"org.freedesktop.Secret.Collection", "CreateItem", "(oo)"},
        {"org.freedesktop.Secret.Collection", "Delete", "(o)"},
        {"org.freedesktop.Secret.Item", "Delete", "(o)"},
        {"org.freedesktop.Secret.Item", "GetSecret", "((oayays))"},
        {"org.freedesktop.Secret.Session", "Close", "()"},
        {"org.freedesktop.DBus.Properties", "Get", "(v)"},
        {"org.freedesktop.DBus.Properties", "GetAll", "(a{sv})"},
        {"org.freedesktop.DBus.Introspectable", "Introspect", "(s)"},
        {"org.freedesktop.DBus.Peer", "GetMachineId", "(s)"},
        {"org.freedesktop.Secret.Prompt", "Prompt", "()"},
        {"org.freedesktop.Secret.Prompt", "Dismiss", "()"},
    }};
    for (const Row &row : rows)
        if (row.interface == interface && row.member == member)
            return row.type;
    return "()";
}

GDBusMessage *answer(GDBusMessage *call)
{
    const char *interface = g_dbus_message_get_interface(call);
    const char *member = g_dbus_message_get_member(call);
    const std::uint8_t kind = script().next() % 8;
    if (kind == 6) {
        const char *name = pick(kErrors);
        const std::string raw = text(32);
        gchar *why = g_utf8_make_valid(raw.data(), static_cast<gssize>(raw.size()));
        GDBusMessage *error = g_dbus_message_new_method_error_literal(call, name, why);
        g_free(why);
        return error;
    }
    const char *shape = kind == 7 ? pick(kHostileTypes) : answerType(interface ? interface : "", member ? member : "");
    GVariantType *type = g_variant_type_new(shape);
    GDBusMessage *reply = g_dbus_message_new_method_reply(call);
    g_dbus_message_set_body(reply, build(type));
    g_variant_type_free(type);
    return reply;
}

// Every call to the service is answered from the script; a prompt asked to show completes at once.
GDBusMessage *serve(GDBusConnection *connection, GDBusMessage *message, gboolean incoming, gpointer)
{
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
        return message;
    GDBusMessage *reply = answer(message);
    g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(reply);
    const char *member = g_dbus_message_get_member(message);
    if (member && std::string_view(member) == "Prompt") {
        const gboolean dismissed = script().next() & 1;
        GVariantType *inner = g_variant_type_new(pick(kInnerTypes));
        GVariant *result = g_variant_new_variant(build(inner));
        g_variant_type_free(inner);
        g_dbus_connection_emit_signal(connection, nullptr, g_dbus_message_get_path(message),
                                      "org.freedesktop.Secret.Prompt", "Completed",
                                      g_variant_new("(b@v)", dismissed, result), nullptr);
    }
    g_object_unref(message);
    return nullptr;
}

// A bus of our own with no services to start, and the service holding the keyring's name on it, for the run.
class PrivateKeyring {
public:
    PrivateKeyring()
    {
        const std::string folder = fuzzing::scratchFolder();
        const std::string config = folder + "/bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:dir="
                              << folder
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        int pipe[2];
        if (::pipe(pipe) != 0)
            std::abort();
        daemon_ = ::fork();
        if (daemon_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(pipe[1], STDOUT_FILENO);
            ::execlp("dbus-daemon", "dbus-daemon", "--nofork", "--print-address=1",
                     ("--config-file=" + config).c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipe[1]);
        std::string address;
        char c = 0;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n')
            address += c;
        ::close(pipe[0]);
        if (address.empty()) {
            std::fprintf(stderr, "dbus-daemon did not start\n");
            std::abort();
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        GError *error = nullptr;
        service_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!service_)
            std::abort();
        GVariant *owned = g_dbus_connection_call_sync(
            service_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.secrets", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, &error);
        if (!owned)
            std::abort();
        g_variant_unref(owned);
        g_dbus_connection_add_filter(service_, serve, nullptr, nullptr);
    }
    ~PrivateKeyring()
    {
        g_object_unref(service_);
        ::kill(daemon_, SIGTERM);
        ::waitpid(daemon_, nullptr, 0);
    }
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

private:
    pid_t daemon_ = -1;
    GDBusConnection *service_ = nullptr;
};

} // namespace

// GIO keeps a few words per proxy it makes for the service's objects beyond the end of a sync call, with or without
// hostile answers; what our requests allocate is still checked. GLib is built without frame pointers, so only the
// slow unwinder sees which library allocated.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libgio-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const PrivateKeyring keyring;
    script().reset(data, size);
    // The store the keyring module makes, each request given up after 300 ms.
    const std::unique_ptr<secrets::SecretStore> store(MakeModuleKeyring(300));
    const std::string schema = "org.example.Fuzz.Password";
    const secrets::Attributes attributes = {{"server", "ftp.example.com"}, {"user", "anna \xC3\xA8"}};
    if (!store->Running())
        std::abort(); // the bus daemon itself says whether the name has an owner
    try {
        store->Store(schema, attributes, "FTP password for anna", std::string("s3cret\0\xFF", 8));
    } catch (const secrets::SecretError &) {
    }
    try {
        (void)store->Lookup(schema, attributes);
    } catch (const secrets::SecretError &) {
    }
    try {
        (void)store->Clear(schema, attributes);
    } catch (const secrets::SecretError &) {
    }
    // The next input meets a service that has never been asked anything.
    secret_service_disconnect();
    return 0;
}
