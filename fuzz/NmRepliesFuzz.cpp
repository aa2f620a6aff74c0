// Hostile values in NetworkManager's replies, as the bus hands them over once decoded: the saved connections'
// settings, the list of active connections, an active connection's name, saved connection and state, and the state
// changes with their reasons. Whatever types and texts a service sends, each becomes an entry with a name, a line,
// a dial-up state of our table, or nothing, and nothing crashes.
#include "FuzzInput.h"
#include "camera/dialup/NmReplies.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdint>
#include <cstdlib>

namespace {

// The values of a reply, made from the input.
class Values : public fuzzing::Input {
public:
    using fuzzing::Input::Input;
    std::uint32_t unsignedNumber() { return static_cast<std::uint32_t>(number()); }

    // An object path as a service may send it: most of them well formed, some not (the bus would refuse those,
    // a wrong one here must still give nothing worse than an empty path).
    QDBusObjectPath path()
    {
        const QString tail = text();
        return QDBusObjectPath((byte() & 1) ? QStringLiteral("/org/freedesktop/NetworkManager/") + tail : tail);
    }

    // Any of the types a reply may carry, maps and lists nested a few levels deep.
    QVariant value(int depth = 0)
    {
        switch (byte() % (depth < 3 ? 12 : 8)) {
        case 0: return QVariant::fromValue(unsignedNumber());
        case 1: return QVariant::fromValue(number());
        case 2: return text();
        case 3: return QVariant::fromValue(path());
        case 4: return static_cast<bool>(byte() & 1);
        case 5: return static_cast<double>(number()) / 7.0;
        case 6: return QVariant();
        case 7: return QVariant::fromValue(QByteArray::fromStdString(text().toStdString()));
        case 8: {
            QList<QDBusObjectPath> paths;
            for (int n = byte() % 6; n > 0; --n)
                paths.push_back(path());
            return QVariant::fromValue(paths);
        }
        case 9: return QVariant::fromValue(QDBusVariant(value(depth + 1)));
        case 10: return map(depth + 1);
        default: {
            QVariantList list;
            for (int n = byte() % 4; n > 0; --n)
                list.push_back(value(depth + 1));
            return list;
        }
        }
    }

    QVariantMap map(int depth)
    {
        QVariantMap out;
        for (int n = byte() % 5; n > 0; --n) {
            // The keys a connection's settings have, and others.
            static const char *const keys[] = {"id", "uuid", "type", "interface-name", "autoconnect"};
            const std::uint8_t k = byte();
            out.insert(k < 5 ? QString::fromLatin1(keys[k]) : text(), value(depth));
        }
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Paths the bus would refuse are cleared with a warning each: not worth a line per input.
    static const QtMessageHandler quiet =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    (void)quiet;
    Values in(data, size);
    while (in.more()) {
        switch (in.byte() % 5) {
        case 0: {
            cam::TNmSettings settings;
            for (int n = in.byte() % 4; n > 0; --n)
                settings.insert((in.byte() & 1) ? QStringLiteral("connection") : in.text(), in.map(1));
            if (const auto entry = cam::NmEntryFromSettings(settings, in.path().path()); entry && entry->Name.empty())
                std::abort();
            break;
        }
        case 1:
            for (const QString &p : cam::NmObjectPaths(in.value()))
                if (p.isEmpty())
                    std::abort();
            break;
        case 2: {
            const QVariant id = in.value();
            const QVariant connection = in.value();
            if (const auto line = cam::NmActiveFrom(id, connection, in.path().path()); line && line->Name.empty())
                std::abort();
            break;
        }
        case 3: {
            const cam::TNmStateStep step = cam::NmStateStep(in.unsignedNumber(), in.unsignedNumber(), in.byte() & 1);
            if (step.State && *step.State != cam::kRasConnected && *step.State != cam::kRasDisconnected)
                std::abort();
            break;
        }
        default: {
            const int status = cam::NmStatusOf(in.value());
            if (status != cam::kDialUpStatusOk && status != cam::kDialUpStatusGone)
                std::abort();
            break;
        }
        }
    }
    return 0;
}
