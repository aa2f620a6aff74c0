// The values of NetworkManager's replies as the camera reads them: the saved connection's name only from a text,
// paths only from paths, an active connection named by its saved one, and the states and end reasons.
#include "camera/dialup/NmReplies.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace cam;

// Feeds hand-made variants to the functions that read the service's replies, with no bus involved.
// The first test covers types: a value of the wrong type yields an empty result or no entry
// instead of a converted guess. The second covers the mapping of the service's states and reasons
// to the camera's own states and error codes. Values wrapped in a D-Bus variant, the way property
// reads return them, must read the same as bare ones.
TEST(NmReplies, ValuesOfTheWrongTypeGiveNothing)
{
    const QDBusObjectPath saved(QStringLiteral("/org/freedesktop/NetworkManager/Settings/3"));
    const QVariant paths = QVariant::fromValue(QList<QDBusObjectPath>{saved, QDBusObjectPath()});
    EXPECT_EQ(NmObjectPaths(paths), QStringList{saved.path()}) << "an empty path is no connection";
    EXPECT_EQ(NmObjectPaths(QVariant::fromValue(QDBusVariant(paths))), QStringList{saved.path()});
    for (const QVariant &wrong : {QVariant(QStringLiteral("/a")), QVariant(5u), QVariant(), QVariant(QVariantList{})})
        EXPECT_TRUE(NmObjectPaths(wrong).isEmpty()) << wrong.typeName();
    EXPECT_EQ(NmObjectPath(QVariant::fromValue(saved)), saved.path());
    EXPECT_EQ(NmObjectPath(QVariant(saved.path())), QString()) << "a text is no path";

    struct Case {
        QVariant id, uuid;
        bool listed;
    };
    // The name decides whether a connection is listed: it must be a text and not empty. The id may
    // be missing or of another type, as with 7 in the second row, and is then left empty.
    const Case cases[] = {{QStringLiteral("Dial-up"), QStringLiteral("u-1"), true},
                          {QStringLiteral("Dial-up"), 7, true},
                          {QString(), QStringLiteral("u-1"), false},
                          {42, QStringLiteral("u-1"), false},
                          {QVariant::fromValue(QDBusVariant(QStringLiteral("Wrapped"))), QVariant(), true}};
    for (const Case &c : cases) {
        const TNmSettings settings{{QStringLiteral("connection"),
                                    QVariantMap{{QStringLiteral("id"), c.id}, {QStringLiteral("uuid"), c.uuid}}}};
        const auto entry = NmEntryFromSettings(settings, saved.path());
        ASSERT_EQ(entry.has_value(), c.listed) << c.id.typeName();
        if (entry) {
            EXPECT_FALSE(entry->Name.empty());
            EXPECT_EQ(entry->Id, c.uuid.metaType() == QMetaType::fromType<QString>() ? "u-1" : "");
            EXPECT_EQ(entry->Path, saved.path().toStdString());
        }
    }
    EXPECT_FALSE(NmEntryFromSettings({}, saved.path()));

    const QString activePath = QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1");
    const auto line = NmActiveFrom(QStringLiteral("Dial-up"), QVariant::fromValue(saved), activePath);
    ASSERT_TRUE(line);
    // The saved connection's path is used as the handle, so a line started elsewhere gets the same
    // handle as one the camera dialled. If that value is no path, the active connection's own path
    // takes its place.
    EXPECT_EQ(line->Handle, saved.path().toStdString());
    EXPECT_EQ(NmActiveFrom(QStringLiteral("Dial-up"), QStringLiteral("x"), activePath)->Handle,
              activePath.toStdString());
    EXPECT_FALSE(NmActiveFrom(3, QVariant::fromValue(saved), activePath));
}

TEST(NmReplies, StatesBecomeOurDialUpStates)
{
    struct Case {
        uint state, reason;
        bool connectedSent;
        std::optional<int> step;
        int error;
    };
    // The second row keeps connected from being sent twice, and a state in between gives no step.
    // For an end, the reason picks the code: 10 gives 691, 2 gives 0 as an ordinary end, and the
    // unlisted 999 falls back to 600.
    const Case cases[] = {{kNmActivated, 0, false, kRasConnected, 0},
                          {kNmActivated, 0, true, std::nullopt, 0},
                          {1, 0, false, std::nullopt, 0},
                          {kNmDeactivated, 10, true, kRasDisconnected, kDialUpErrorLogin},
                          {kNmDeactivated, 2, false, kRasDisconnected, 0},
                          {kNmDeactivated, 999, false, kRasDisconnected, kDialUpErrorUnknown}};
    for (const Case &c : cases) {
        const TNmStateStep step = NmStateStep(c.state, c.reason, c.connectedSent);
        EXPECT_EQ(step.State, c.step) << c.state << " " << c.reason;
        EXPECT_EQ(step.Error, c.error) << c.state << " " << c.reason;
    }
    EXPECT_EQ(NmStatusOf(kNmDeactivated), kDialUpStatusGone);
    EXPECT_EQ(NmStatusOf(QVariant::fromValue(QDBusVariant(kNmDeactivated))), kDialUpStatusGone);
    EXPECT_EQ(NmStatusOf(kNmActivated), kDialUpStatusOk);
}
