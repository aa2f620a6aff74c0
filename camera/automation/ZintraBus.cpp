// The session bus adapter of the application object.
#include "camera/automation/ZintraBus.h"

#include "camera/automation/IntfMenuItem.h"
#include "camera/profiles/uEventsList.h"
#include "platform/ComRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace cam {

using com::HRESULT;

namespace {

// The bus names and paths in the header are plain char constants while Qt's bus calls want
// QString; fromLatin1 is enough, since D-Bus limits such names to ASCII.
QString Path(const char *path)
{
    return QString::fromLatin1(path);
}

// The error of a call that would have shown something on the program's screen (Refused names it).
QString Refusal(const QString &member, const QString &refused)
{
    // Both texts go into a single arg call, so a "%1" or "%2" that happens to stand inside one of
    // them is not replaced in turn. With member "Click" and refused "a window" the message begins
    // "Click would have shown a window".
    return QStringLiteral("%1 would have shown %2; a call over the bus shows nothing on the screen")
        .arg(member, refused);
}

// The settings object's properties as bus values: numbers and colours "i", switches "b", texts "s", the caption
// font as its text form "s", lists "as".
QVariant ToBus(std::int32_t v)
{
    // The overload is picked by the property's C++ type, so the value carries exactly the meta
    // type that introspection announces for it.
    return QVariant::fromValue(v);
}
QVariant ToBus(bool v)
{
    return QVariant::fromValue(v);
}
QVariant ToBus(const QString &v)
{
    return QVariant::fromValue(v);
}
QVariant ToBus(const QFont &v)
{
    // A font has no bus type of its own; toString gives the text form that fromString reads back
    // in FromBus.
    return QVariant::fromValue(v.toString());
}
QVariant ToBus(const QStringList &v)
{
    return QVariant::fromValue(v);
}
const char *Signature(std::int32_t)
{
    // The argument's value is ignored: BUS_SETTING passes an empty one just to pick the overload.
    // The letter has to agree with what ToBus makes and FromBus accepts, or a client that follows
    // the introspection would be refused.
    return "i";
}
const char *Signature(bool)
{
    return "b";
}
const char *Signature(const QString &)
{
    return "s";
}
const char *Signature(const QFont &)
{
    return "s";
}
const char *Signature(const QStringList &)
{
    return "as";
}
// False when the bus value is not of the property's type.
bool FromBus(const QVariant &in, std::int32_t &out)
{
    // No conversion is tried. A client that sends 5 as "u" or "x" arrives with another meta type
    // and gets false, although toInt could have read the number; out is left as it was.
    if (in.metaType() != QMetaType::fromType<int>())
        return false;
    out = in.toInt();
    return true;
}
bool FromBus(const QVariant &in, bool &out)
{
    if (in.metaType() != QMetaType::fromType<bool>())
        return false;
    out = in.toBool();
    return true;
}
bool FromBus(const QVariant &in, QString &out)
{
    if (in.metaType() != QMetaType::fromType<QString>())
        return false;
    out = in.toString();
    return true;
}
bool FromBus(const QVariant &in, QFont &out)
{
    QString text;
    // The text check runs first, so a value that is no text never reaches the font. A text that
    // fromString cannot parse gives false as well, and Putter then treats it like a value of the
    // wrong type.
    return FromBus(in, text) && out.fromString(text);
}
bool FromBus(const QVariant &in, QStringList &out)
{
    // A list of strings may arrive already unpacked or as a QDBusArgument still to be read; both
    // forms are taken.
    if (in.metaType() == QMetaType::fromType<QStringList>()) {
        out = in.toStringList();
        return true;
    }
    if (in.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const auto arg = in.value<QDBusArgument>();
    // Has to come before the extraction, because >> takes it for granted that the argument holds
    // the type it is asked for.
    if (arg.currentSignature() != QLatin1String("as"))
        return false;
    arg >> out;
    return true;
}

// One row per option of the settings table: its bus type, whether it reads and writes, and the member calls.
struct TBusSetting {
    QString name;
    QString signature;
    bool readable;
    bool writable;
    // Empty for a write-only option, as put is for a read-only one. Calling an empty std::function
    // throws, so readable or writable must be looked at first, as Get, Set and GetAll do.
    std::function<HRESULT(orvex::ISettings2 &, QVariant &)> get;
    // S_FALSE when the value is not of the property's type.
    std::function<HRESULT(orvex::ISettings2 &, const QVariant &)> put;
};

// M is deduced because its class differs: an option inherited from ISettings has a member pointer
// of that base, one added later has one of ISettings2, and both can be called on an ISettings2. T
// is named by the macro and picks the ToBus overload.
template <typename T, typename M> std::function<HRESULT(orvex::ISettings2 &, QVariant &)> Getter(M member)
{
    return [member](orvex::ISettings2 &s, QVariant &out) {
        T v{};
        const HRESULT hr = (s.*member)(&v);
        // Done after a failure too, when v may still be the empty T{}; callers therefore look at
        // the HRESULT before they use out.
        out = ToBus(v);
        return hr;
    };
}
template <typename T, typename M> std::function<HRESULT(orvex::ISettings2 &, const QVariant &)> Putter(M member)
{
    return [member](orvex::ISettings2 &s, const QVariant &in) {
        T v{};
        // On a type mismatch the slot is not called at all. Set turns every S_FALSE into the
        // message about the expected type, so a put slot that returned S_FALSE for a reason of its
        // own would be reported as a wrong type.
        return FromBus(in, v) ? (s.*member)(v) : com::S_FALSE;
    };
}

// The Access column of the settings table is pasted onto the macro name, so RW, RO and WO each
// need a GET and a PUT form. The interface has no put_ slot for an RO option and no get_ slot for
// a WO one; naming the absent member would not compile, hence nullptr there.
#define BUS_GET_RW(Name, Type) Getter<orvex::Type>(&orvex::ISettings2::get_##Name)
#define BUS_GET_RO(Name, Type) BUS_GET_RW(Name, Type)
#define BUS_GET_WO(Name, Type) nullptr
#define BUS_PUT_RW(Name, Type) Putter<orvex::Type>(&orvex::ISettings2::put_##Name)
#define BUS_PUT_WO(Name, Type) BUS_PUT_RW(Name, Type)
#define BUS_PUT_RO(Name, Type) nullptr
// Takes the same columns as ORVEX_SETTING_SLOTS, so an option added to the settings table appears
// on the bus without a change here. A row with Type Long and Access RO becomes signature "i",
// readable true, writable false, a getter and an empty put.
#define BUS_SETTING(Name, Dispid, Type, Access, Store, Apply, Check)                                                   \
    {QStringLiteral(#Name),                                                                                            \
     QString::fromLatin1(Signature(orvex::Type{})),                                                                    \
     QLatin1String(#Access) != QLatin1String("WO"),                                                                    \
     QLatin1String(#Access) != QLatin1String("RO"),                                                                    \
     BUS_GET_##Access(Name, Type),                                                                                     \
     BUS_PUT_##Access(Name, Type)},

const std::vector<TBusSetting> &BusSettings()
{
    // Built at the first call and kept until the program ends, which is what lets FindBusSetting
    // hand out pointers into it.
    static const std::vector<TBusSetting> table{ORVEX_SETTINGS(BUS_SETTING) ORVEX_SETTINGS2(BUS_SETTING)};
    return table;
}

// The name has to match exactly, case included; null when no option has it. The pointer leads into
// the static table, so the caller releases nothing.
const TBusSetting *FindBusSetting(const QString &name)
{
    for (const TBusSetting &s : BusSettings())
        if (s.name == name)
            return &s;
    return nullptr;
}

// The settings object: every option of the live profile as a property of org.corvane.Vigilo.Settings, read and
// written through the application object's settings, so that a write applies where the option shows.
class TBusSettings final : public QDBusVirtualObject {
public:
    TBusSettings(com::ComPtr<orvex::IZintraApp2> app, QObject *parent)
        : QDBusVirtualObject(parent), app_(std::move(app))
    {
    }

    QString introspect(const QString &) const override
    {
        // Gives just the interface element; QtDBus puts the enclosing node around it.
        QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(Path(kBusSettingsInterface));
        for (const TBusSetting &s : BusSettings())
            xml += QStringLiteral("  <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                       .arg(s.name, s.signature,
                            s.readable && s.writable ? QStringLiteral("readwrite")
                            : s.readable             ? QStringLiteral("read")
                                                     : QStringLiteral("write"));
        return xml + QStringLiteral("</interface>\n");
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // False leaves the message to QtDBus to answer. Once true is returned, the reply must have
        // been sent here.
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties"))
            return false;
        const QList<QVariant> args = message.arguments();
        const QString member = message.member();
        // The argument counts are those of the standard property methods: Get takes the interface
        // and the name, Set also a variant, GetAll the interface alone. Because they are checked
        // here, args[1] and args[2] exist in the branches that use them.
        const bool get = member == QLatin1String("Get") && args.size() == 2;
        const bool set = member == QLatin1String("Set") && args.size() == 3;
        const bool all = member == QLatin1String("GetAll") && args.size() == 1;
        if (!get && !set && !all)
            return false;
        // A call from outside the program: what it would have shown on the screen makes it an error.
        const auto calls = app_.As<orvex::IRemoteCalls>();
        // From here to EndRemoteCall the branches fill in reply and do not return, so that the
        // begun call is also ended; keep it that way when adding a case. Without IRemoteCalls on
        // the application object the request is served with no such bracket.
        if (calls)
            calls->BeginRemoteCall();
        QDBusMessage reply;
        // An empty interface name is accepted as meaning this one, since the object has no other
        // interface with properties.
        if (!args.isEmpty() && args[0].toString() != Path(kBusSettingsInterface) && !args[0].toString().isEmpty())
            reply = message.createErrorReply(QDBusError::UnknownInterface,
                                             QStringLiteral("No interface %1 here").arg(args[0].toString()));
        else if (get)
            reply = Get(message, args[1].toString());
        else if (set)
            reply = Set(message, args[1].toString(), args[2].value<QDBusVariant>().variant());
        else
            reply = GetAll(message);
        QString failure;
        const QString refused = calls ? calls->EndRemoteCall(failure) : QString();
        // An error the request itself produced is kept. Otherwise a refusal comes before a failure
        // told meanwhile, and either replaces the success reply. value(1) is used because GetAll
        // has no second argument and args[1] would reach past the list.
        if (!refused.isEmpty() && reply.type() != QDBusMessage::ErrorMessage)
            reply = message.createErrorReply(QDBusError::AccessDenied,
                                             Refusal(member + QLatin1Char(' ') + args.value(1).toString(), refused));
        else if (!failure.isEmpty() && reply.type() != QDBusMessage::ErrorMessage)
            reply = message.createErrorReply(QDBusError::Failed, failure);
        connection.send(reply);
        return true;
    }

private:
    // The settings object, or an error reply in Failed.
    com::ComPtr<orvex::ISettings2> Object(const QDBusMessage &message, QDBusMessage &failed)
    {
        // Asked of the application object anew for each request, not kept. The slot gives the base
        // interface, while the table's members are called on ISettings2, hence the query at the
        // end.
        com::ComPtr<orvex::ISettings> settings;
        const HRESULT hr = app_->get_Settings(settings.Put());
        if (com::Failed(hr) || !settings) {
            failed = message.createErrorReply(QDBusError::Failed, com::ErrorText(app_.Get(), hr));
            return nullptr;
        }
        return settings.As<orvex::ISettings2>();
    }
    static QDBusMessage Unknown(const QDBusMessage &message, const QString &name)
    {
        return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No setting %1").arg(name));
    }
    QDBusMessage Get(const QDBusMessage &message, const QString &name)
    {
        // An unknown name and a write-only option are answered before the settings object is
        // fetched. The readable test also keeps the empty get of a write-only option from being
        // called.
        const TBusSetting *s = FindBusSetting(name);
        if (!s)
            return Unknown(message, name);
        if (!s->readable)
            return message.createErrorReply(QDBusError::AccessDenied,
                                            QStringLiteral("%1 can be written, not read").arg(name));
        QDBusMessage failed;
        auto settings = Object(message, failed);
        if (!settings)
            return failed;
        QVariant value;
        const HRESULT hr = s->get(*settings.Get(), value);
        if (com::Failed(hr))
            return message.createErrorReply(QDBusError::Failed, com::ErrorText(settings.Get(), hr));
        // The standard Get answers with a variant: the QDBusVariant around the value makes the
        // reply's signature "v". Without it a number would go out as a bare "i".
        return message.createReply(QVariant::fromValue(QDBusVariant(value)));
    }
    QDBusMessage Set(const QDBusMessage &message, const QString &name, const QVariant &value)
    {
        const TBusSetting *s = FindBusSetting(name);
        if (!s)
            return Unknown(message, name);
        // Also keeps the empty put of a read-only option from being called.
        if (!s->writable)
            return message.createErrorReply(QDBusError::PropertyReadOnly,
                                            QStringLiteral("%1 can be read, not written").arg(name));
        QDBusMessage failed;
        auto settings = Object(message, failed);
        if (!settings)
            return failed;
        const HRESULT hr = s->put(*settings.Get(), value);
        // S_FALSE is a success code, so the Failed test below would let it pass. A text sent to an
        // option of type "i" ends here: FromBus gives false, nothing is written and the client
        // reads which type the option takes.
        if (hr == com::S_FALSE)
            return message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("%1 takes a value of type %2").arg(name, s->signature));
        if (com::Failed(hr))
            return message.createErrorReply(hr == com::E_INVALIDARG ? QDBusError::InvalidArgs : QDBusError::Failed,
                                            com::ErrorText(settings.Get(), hr));
        return message.createReply();
    }
    QDBusMessage GetAll(const QDBusMessage &message)
    {
        QDBusMessage failed;
        auto settings = Object(message, failed);
        if (!settings)
            return failed;
        // Goes out as a dictionary of variants, so the values need no QDBusVariant of their own,
        // unlike the single one in Get.
        QVariantMap all;
        for (const TBusSetting &s : BusSettings()) {
            // Write-only options are left out of the answer and do not count as an error; their
            // get is empty.
            if (!s.readable)
                continue;
            QVariant value;
            const HRESULT hr = s.get(*settings.Get(), value);
            // A single option that fails makes the whole answer an error; the values gathered so
            // far are dropped.
            if (com::Failed(hr))
                return message.createErrorReply(QDBusError::Failed, com::ErrorText(settings.Get(), hr));
            all.insert(s.name, value);
        }
        return message.createReply(QVariant::fromValue(all));
    }

    com::ComPtr<orvex::IZintraApp2> app_;
};

} // namespace

// The add-ins the program loaded: their number, and what each tells of itself when it offers IAddIn.
class TBusAddIns final : public TBusObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.corvane.Vigilo.AddIns")

public:
    TBusAddIns(com::ComPtr<orvex::IZintraApp2> app, QObject *parent) : TBusObject(std::move(app), parent) {}

public slots:
    int Count()
    {
        // n stays 0 when the collection cannot be had. Reply has then already made the error the
        // answer, so a bus client hears the error and not a count of 0.
        return Remote([&] {
            std::int32_t n = 0;
            if (auto addIns = Collection())
                Reply(addIns->get_Count(&n), addIns.Get());
            return n;
        });
    }
    // Description, ProgId, Guid and Version of an add-in that offers them; nothing for one that does not.
    QVariantMap AddIn(int index)
    {
        return Remote([&] {
            QVariantMap about;
            auto addIns = Collection();
            if (!addIns)
                return about;
            com::ComPtr<IUnknown> addIn;
            if (!Reply(addIns->get_AddIn(index, addIn.Put()), addIns.Get()))
                return about;
            // Success without an object means that the index names no add-in. Without this test
            // the client would get the same empty map as for an add-in that offers no IAddIn.
            if (!addIn) {
                Fail(QDBusError::InvalidArgs, QStringLiteral("There is no add-in number %1").arg(index));
                return about;
            }
            if (auto described = addIn.As<orvex::IAddIn>()) {
                // The names double as the keys of the answer. A field whose slot fails is just
                // absent from the map and does not turn the call into an error, so a client has to
                // allow for missing keys.
                const std::pair<const char *, HRESULT (orvex::IAddIn::*)(QString *)> fields[] = {
                    {"Description", &orvex::IAddIn::get_Description},
                    {"ProgId", &orvex::IAddIn::get_ProgId},
                    {"Guid", &orvex::IAddIn::get_Guid},
                    {"Version", &orvex::IAddIn::get_Version}};
                for (const auto &[name, get] : fields) {
                    QString value;
                    if (com::Succeeded((described.Get()->*get)(&value)))
                        about.insert(QString::fromLatin1(name), value);
                }
            }
            return about;
        });
    }

private:
    // On a failure Reply has already told the client and the result is null, so the callers return
    // their default without raising a second error.
    com::ComPtr<orvex::IAddIns> Collection()
    {
        com::ComPtr<orvex::IAddIns> addIns;
        return Reply(app_->get_AddIns(addIns.Put()), app_.Get()) ? addIns : nullptr;
    }
};

// One menu item on the bus: its properties and members; a client that sets itself as the click handler hears each
// click as the Clicked signal with the item's tag.
class TBusMenuItem final : public TBusObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.corvane.Vigilo.MenuItem")
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(QString ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(int SubItemCount READ SubItemCount)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int MenuIndex READ MenuIndex WRITE SetMenuIndex)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)

public:
    // The adapter is passed on as the parent and also kept as a reference, because the sub-item
    // slots ask it for the bus paths of the items they hand out.
    TBusMenuItem(TZintraBusAdapter &adapter, com::ComPtr<orvex::IZintraApp2> app,
                 com::ComPtr<orvex::IIntfMenuItem> item)
        : TBusObject(std::move(app), &adapter), adapter_(adapter), item_(std::move(item))
    {
    }

    // These accessors stand behind the Q_PROPERTY lines and, unlike the slots below, pass through
    // neither Remote nor Reply: the getters give a default when the slot leaves the value alone,
    // and the setters drop the result.
    QString Caption() const { return Read<QString>(&orvex::IIntfMenuItem::get_Caption); }
    void SetCaption(const QString &v) { item_->put_Caption(v); }
    bool Checked() const { return Read<bool>(&orvex::IIntfMenuItem::get_Checked); }
    void SetChecked(bool v) { item_->put_Checked(v); }
    bool Enabled() const { return Read<bool>(&orvex::IIntfMenuItem::get_Enabled); }
    void SetEnabled(bool v) { item_->put_Enabled(v); }
    QString Hint() const { return Read<QString>(&orvex::IIntfMenuItem::get_Hint); }
    void SetHint(const QString &v) { item_->put_Hint(v); }
    QString ShortCut() const { return Read<QString>(&orvex::IIntfMenuItem::get_ShortCut); }
    void SetShortCut(const QString &v) { item_->put_ShortCut(v); }
    int SubItemCount() const { return Read<std::int32_t>(&orvex::IIntfMenuItem::get_SubItemCount); }
    int Tag() const { return Read<std::int32_t>(&orvex::IIntfMenuItem::get_Tag); }
    void SetTag(int v) { item_->put_Tag(v); }
    bool Visible() const { return Read<bool>(&orvex::IIntfMenuItem::get_Visible); }
    void SetVisible(bool v) { item_->put_Visible(v); }
    int MenuIndex() const { return Read<std::int32_t>(&orvex::IIntfMenuItem::get_MenuIndex); }
    void SetMenuIndex(int v) { item_->put_MenuIndex(v); }
    int ImageIndex() const { return Read<std::int32_t>(&orvex::IIntfMenuItem::get_ImageIndex); }
    void SetImageIndex(int v) { item_->put_ImageIndex(v); }

public slots:
    // A program item that would open a window, ask or pop up its menu is refused (the error names what), not
    // clicked; one whose command reports an error in the events list answers with that error.
    void Click()
    {
        // Has to exist before the click, so that it covers the lines the command writes to the
        // events list while it runs.
        const TEventsWatch watch;
        Remote([&] { Reply(item_->Click()); });
        // Asked after Remote, when the call may already have failed or had its reply put off. Fail
        // copes with both: it drops this error after an earlier one, and otherwise claims a reply
        // that is still waiting, so that the client gets one answer.
        if (const std::string error = watch.FirstError(); !error.empty())
            Fail(QDBusError::Failed, QString::fromStdString(error));
    }
    // Only for items added through the interface: from now on each click is the Clicked signal.
    void SetClickHandler()
    {
        // Each call makes a new handler. It refers to this object through a QPointer, so the item
        // may keep the handler longer than the bus object lives.
        Remote([&] { Reply(item_->SetClickHandler(com::MakeCom<orvex::IIntfClickHandler, THandler>(this).Get())); });
    }
    QDBusObjectPath AddSubItem()
    {
        // MenuItemPath puts the new item on the bus before its path goes out, so the client can
        // use the path at once. The empty path is the value after a failure, when Reply has
        // already answered with the error.
        return Remote([&] {
            com::ComPtr<orvex::IIntfMenuItem> sub;
            return Reply(item_->AddSubItem(sub.Put())) ? adapter_.MenuItemPath(sub) : QDBusObjectPath();
        });
    }
    QDBusObjectPath InsertSubItem(int index)
    {
        return Remote([&] {
            com::ComPtr<orvex::IIntfMenuItem> sub;
            return Reply(item_->InsertSubItem(index, sub.Put())) ? adapter_.MenuItemPath(sub) : QDBusObjectPath();
        });
    }
    // An error reply for an index outside the sub-items.
    QDBusObjectPath SubItem(int index)
    {
        return Remote([&]() -> QDBusObjectPath {
            com::ComPtr<orvex::IIntfMenuItem> sub;
            if (!Reply(item_->SubItem(index, sub.Put())))
                return {};
            // An index outside the sub-items comes back as success without an object, so it needs
            // an error of its own here.
            if (!sub) {
                Fail(QDBusError::InvalidArgs, QStringLiteral("There is no sub-item number %1").arg(index));
                return {};
            }
            return adapter_.MenuItemPath(sub);
        });
    }
    // A deleted item leaves the menu; its object leaves the bus with it.
    void DeleteMenu()
    {
        Remote([&] {
            if (!Reply(item_->DeleteMenu()))
                return;
            // The item's object is dropped only when the item really has no parent any more; one
            // that is still in a menu after the call keeps its path. ForgetMenuItems deletes this
            // very object, but later, so the slot can finish and be answered.
            auto holder = item_.As<IMenuItemHolder>();
            if (holder && holder->GetMenuItem() && !holder->GetMenuItem()->Parent())
                adapter_.ForgetMenuItems(*holder->GetMenuItem());
        });
    }

signals:
    void Clicked(int tag);

private:
    class THandler final : public com::TComObject<orvex::IIntfClickHandler> {
    public:
        explicit THandler(TBusMenuItem *owner) : owner_(owner) {}
        HRESULT Click(std::int32_t tag) override
        {
            // Null once the bus object is gone; a click that still reaches the handler then does
            // nothing and reports success.
            if (owner_)
                emit owner_->Clicked(tag);
            return com::S_OK;
        }

    private:
        QPointer<TBusMenuItem> owner_;
    };

    // For the property getters: the HRESULT is ignored, so when a slot fails without touching v, a
    // caption reads as "" and a tag as 0. The adapter's own Read reports such a failure through
    // Reply instead.
    template <typename T, typename M> T Read(M member) const
    {
        T v{};
        (item_.Get()->*member)(&v);
        return v;
    }
    // Hides the two-argument Reply of the base, hence the qualified call. It passes the item as
    // the object the error text is asked of, so the slots here need not name it.
    bool Reply(HRESULT hr) { return TBusObject::Reply(hr, item_.Get()); }

    TZintraBusAdapter &adapter_;
    com::ComPtr<orvex::IIntfMenuItem> item_;
};

// Turns the application object's events into the adapter's signals.
class TZintraBusAdapter::TSink final : public com::TComObject<orvex::IZintraAppEvents> {
public:
    explicit TSink(TZintraBusAdapter &owner) : owner_(&owner) {}
    // The sink is reference counted and may still be held elsewhere when the adapter goes; from
    // this call on it has no adapter to signal.
    void Forget() { owner_ = nullptr; }
    HRESULT OnUploadRequestDone(std::int32_t t, std::int32_t s, std::int32_t e) override
    {
        return Emit([&] { emit owner_->OnUploadRequestDone(t, s, e); });
    }
    HRESULT OnUploadError(const QString &m) override
    {
        return Emit([&] { emit owner_->OnUploadError(m); });
    }
    HRESULT OnDeviceConnected(const QString &n, std::int32_t i) override
    {
        return Emit([&] { emit owner_->OnDeviceConnected(n, i); });
    }
    HRESULT OnStatusBarProgress(std::int32_t p) override
    {
        return Emit([&] { emit owner_->OnStatusBarProgress(p); });
    }
    HRESULT OnEventsListUpdate(const QString &m) override
    {
        return Emit([&] { emit owner_->OnEventsListUpdate(m); });
    }
    HRESULT OnCapture(const QString &f, std::int32_t t) override
    {
        return Emit([&] { emit owner_->OnCapture(f, t); });
    }
    HRESULT OnBackgroundCapture(std::int32_t t) override
    {
        return Emit([&] { emit owner_->OnBackgroundCapture(t); });
    }
    HRESULT OnAppVisible(bool v) override
    {
        return Emit([&] { emit owner_->OnAppVisible(v); });
    }
    HRESULT OnDeviceDisconnect(const QString &n, std::int32_t i) override
    {
        return Emit([&] { emit owner_->OnDeviceDisconnect(n, i); });
    }

private:
    // The closures use owner_ without looking at it, so each event has to go through here: after
    // Forget the closure is not run and the event is passed over.
    template <typename F> HRESULT Emit(F &&f)
    {
        return SafeCall([&] {
            if (owner_)
                f();
        });
    }
    TZintraBusAdapter *owner_;
};

TZintraBusAdapter::TZintraBusAdapter(orvex::IZintraApp2 &app, QObject *parent)
    : TBusObject(com::ComPtr<orvex::IZintraApp2>(&app), parent),
      sink_(static_cast<orvex::IZintraAppEvents *>(new TSink(*this)))
{
    // An application object without connection points, or without one for these events, leaves
    // point_ null: the methods still work, but no event becomes a signal. cookie_ is what the
    // destructor hands back to end the subscription.
    if (auto container = app_.As<com::IConnectionPointContainer>())
        if (com::Succeeded(container->FindConnectionPoint(orvex::IZintraAppEvents::IID, point_.Put())) && point_)
            (void)point_->Advise(sink_.Get(), &cookie_);
}

TZintraBusAdapter::~TZintraBusAdapter()
{
    // Comes first, so that an event raised during the rest of the teardown finds no adapter. The
    // cast holds because the constructor puts nothing but a TSink into sink_.
    static_cast<TSink *>(sink_.Get())->Forget();
    if (point_)
        (void)point_->Unadvise(cookie_);
    // An adapter whose Publish was not called or failed has nothing to take back here.
    // UnregisterTree also removes the objects registered below kBusPath, such as those of menu
    // items when their paths lie there.
    if (published_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(Path(kBusPath), QDBusConnection::UnregisterTree);
        bus.unregisterService(Path(kBusService));
    }
}

bool TZintraBusAdapter::Publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Error = bus.lastError().message();
        return false;
    }
    // The objects are registered before the service name: as soon as the name is taken, clients
    // can call, and they must find the objects in place. The chain stops at the first registration
    // that fails.
    if (!bus.registerObject(Path(kBusPath), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerVirtualObject(Path(kBusSettingsPath), new TBusSettings(app_, this)) ||
        !bus.registerObject(Path(kBusAddInsPath), new TBusAddIns(app_, this), QDBusConnection::ExportAllSlots)) {
        Error = QStringLiteral("The object path is taken");
        // Undoes whichever of the registrations had gone through, so that a failed Publish leaves
        // no half of the tree behind.
        bus.unregisterObject(Path(kBusPath), QDBusConnection::UnregisterTree);
        return false;
    }
    // Can fail because another process owns the name, for instance a second running copy; the
    // objects are then withdrawn again.
    if (!bus.registerService(Path(kBusService))) {
        Error = bus.lastError().message();
        bus.unregisterObject(Path(kBusPath), QDBusConnection::UnregisterTree);
        return false;
    }
    // Set when everything is in place. MenuItemPath gives out real paths and the destructor cleans
    // up the bus on the strength of this flag.
    published_ = true;
    return true;
}

// True means go on; after false the error has been handed to Fail and the caller just returns a
// default. E_INVALIDARG becomes InvalidArgs, so a client can tell its own bad argument from a call
// that failed. S_FALSE passes as success.
bool TBusObject::Reply(HRESULT hr, IUnknown *object)
{
    if (com::Succeeded(hr))
        return true;
    Fail(hr == com::E_INVALIDARG ? QDBusError::InvalidArgs : QDBusError::Failed, com::ErrorText(object, hr));
    return false;
}

// Also harmless when the method is called from inside the program, where there is no bus call to
// answer.
void TBusObject::Fail(QDBusError::ErrorType type, const QString &message)
{
    // The first failure is the answer; one given for the call's work was the answer.
    if (failed_ || !calledFromDBus() || (answered_ && std::exchange(*answered_, true)))
        return;
    // The order of the tests above matters: the shared flag is claimed last, when an error is
    // certain to be sent. Claiming it and then returning would leave a put-off call without any
    // answer, since the waiting closure would see it as done.
    failed_ = true;
    sendErrorReply(type, message);
}

// One object serves many calls, so the state of the previous one is cleared first. Resetting
// answered_ drops just this object's share of the flag; a call whose reply is still put off keeps
// its own through the closure made in End.
void TBusObject::Begin()
{
    failed_ = false;
    answered_.reset();
    if (auto calls = app_.As<orvex::IRemoteCalls>())
        calls->BeginRemoteCall();
}

// Closes what Begin opened and settles the answer in a fixed order: an error the call already
// raised, then a refusal, then a failure told meanwhile, then work still running, and otherwise
// the plain return value.
void TBusObject::End(const QVariantList &answer)
{
    auto calls = app_.As<orvex::IRemoteCalls>();
    QString failure;
    const QString refused = calls ? calls->EndRemoteCall(failure) : QString();
    if (!refused.isEmpty())
        Fail(QDBusError::AccessDenied, Refusal(message().member(), refused));
    else if (!failure.isEmpty())
        Fail(QDBusError::Failed, failure);
    // With an error already sent there is nothing to wait for, and without a bus call there is no
    // one to answer later.
    if (failed_ || !calls || !calledFromDBus())
        return;
    // The work goes on from the event loop; its end (or the time limit) answers the call.
    auto answered = std::make_shared<bool>(false);
    // Message, connection and answer are copied, because by the time this runs the slot has
    // returned and message() and connection() no longer speak of this call. It may be invoked both
    // by the end of the work and by the timer; the exchange lets the first one send and turns the
    // other away.
    const auto give = [answered, call = message(), bus = connection(), answer](const QString &failure) {
        if (std::exchange(*answered, true))
            return;
        bus.send(failure.isEmpty() ? call.createReply(answer) : call.createErrorReply(QDBusError::Failed, failure));
    };
    // False means the call left no work running; QtDBus then sends the slot's return value as
    // usual.
    if (!calls->AwaitRemoteWork(give))
        return;
    // Keeps QtDBus from sending the return value when the slot returns; without it the client
    // would get a reply now and the closure would send a second one.
    setDelayedReply(true);
    // Shares the flag with Fail, so that an error found after this point, as in
    // TBusMenuItem::Click, can still take over the waiting reply.
    answered_ = answered;
    // The time limit answers as a success with the values the call returned, since the empty text
    // stands for no failure. An upload that fails after it is not told to this client any more.
    QTimer::singleShot(kWorkAnswerMs, this, [give] { give({}); });
}

// Registers the item's object on first request and returns the same path afterwards. "/" stands
// for no object: an empty path is not valid on the bus and could not be sent.
QDBusObjectPath TZintraBusAdapter::MenuItemPath(com::ComPtr<orvex::IIntfMenuItem> item)
{
    auto holder = item.As<IMenuItemHolder>();
    if (!published_ || !holder)
        return QDBusObjectPath(QStringLiteral("/"));
    // One object per item, however often a client asks for it.
    const void *key = holder->GetMenuItem();
    auto found = menuItems_.find(key);
    if (found == menuItems_.end()) {
        auto *object = new TBusMenuItem(*this, app_, std::move(item));
        // The object's name holds its bus path, which is read back below and in ForgetMenuItems.
        // The counter moves on with each object, so the path of a deleted item is not given to a
        // later one.
        object->setObjectName(Path(kBusMenuPath) + QLatin1Char('/') + QString::number(nextMenuItem_++));
        QDBusConnection::sessionBus().registerObject(
            object->objectName(), object,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties);
        found = menuItems_.emplace(key, object).first;
    }
    return QDBusObjectPath(found->second->objectName());
}

void TZintraBusAdapter::ForgetMenuItems(const TMenuItem &deleted)
{
    // A deleted item keeps its own items below it, out of every menu with it: their objects go too.
    std::vector<const TMenuItem *> pending{&deleted};
    while (!pending.empty()) {
        const TMenuItem *item = pending.back();
        pending.pop_back();
        // The sub-items are queued before the lookup, because an item no client asked for has no
        // object itself but may have items below it that do. Deleting A with the items B and C
        // visits A, then C, then B.
        for (int i = 0; i < item->Count(); ++i)
            pending.push_back(item->Item(i));
        const auto found = menuItems_.find(item);
        if (found == menuItems_.end())
            continue;
        TBusMenuItem *object = found->second;
        // Out of the map before the object goes, so that MenuItemPath cannot return the path of an
        // object about to be deleted.
        menuItems_.erase(found);
        QDBusConnection::sessionBus().unregisterObject(object->objectName());
        // Its own call still answers.
        object->deleteLater();
    }
}

// For use inside Remote: a failure is reported through Reply, and the T{} returned then does not
// reach the client. T is named by the caller, M is deduced from the slot.
template <typename T, typename M> T TZintraBusAdapter::Read(M member)
{
    T v{};
    Reply((app_.Get()->*member)(&v));
    return v;
}

template <typename T, typename M> void TZintraBusAdapter::Write(M member, T value)
{
    Reply((app_.Get()->*member)(value));
}

// The pattern of the calls from here on: the result starts at a default, the slot fills it in, and
// Reply turns a failure into an error. Reply's own result can be ignored, because QtDBus does not
// send the return value once an error reply has gone out.
bool TZintraBusAdapter::CaptureFrame(const QString &fileName)
{
    return Remote([&] {
        bool v = false;
        Reply(app_->CaptureFrame(fileName, &v));
        return v;
    });
}
bool TZintraBusAdapter::ConnectDefaultDevice()
{
    return Remote([&] {
        bool v = false;
        Reply(app_->ConnectDefaultDevice(&v));
        return v;
    });
}
bool TZintraBusAdapter::ConnectToDevice(int deviceIndex)
{
    return Remote([&] {
        bool v = false;
        Reply(app_->ConnectToDevice(deviceIndex, &v));
        return v;
    });
}
void TZintraBusAdapter::BringToFront()
{
    Remote([&] {
        Reply(app_->BringToFront());
    });
}
QDBusObjectPath TZintraBusAdapter::Menu(const QString &menuPath)
{
    return Remote([&]() -> QDBusObjectPath {
        com::ComPtr<orvex::IIntfMenuItem> item;
        const HRESULT hr = app_->Menu(menuPath, item.Put());
        Reply(hr);
        // Leaves before the test for a missing item, which would otherwise blame the path for a
        // call that failed for another reason.
        if (com::Failed(hr))
            return {};
        if (!item) {
            // The events list has the "Automation Error:" line; the caller hears the same.
            Fail(QDBusError::InvalidArgs, menuPath + QStringLiteral(" does not exist!"));
            return {};
        }
        return MenuItemPath(item);
    });
}
void TZintraBusAdapter::ProgressBarPosition(int position)
{
    Remote([&] {
        Reply(app_->ProgressBarPosition(position));
    });
}
void TZintraBusAdapter::SendToBack()
{
    Remote([&] {
        Reply(app_->SendToBack());
    });
}
// The interface has one in-and-out path, which a bus method cannot have: path goes in, and chosen,
// a non-const reference, comes back as a second output after the bool. It starts as a copy of
// path, so that the slot sees the folder the client named.
bool TZintraBusAdapter::BrowseForFolderDlg(const QString &path, const QString &title, QString &chosen)
{
    return Remote([&] {
        chosen = path;
        bool v = false;
        Reply(app_->BrowseForFolderDlg(&chosen, title, &v));
        return v;
    });
}
QStringList TZintraBusAdapter::DeviceNames()
{
    return Remote([&] {
        return Read<QStringList>(&orvex::IZintraApp::get_DeviceNames);
    });
}
int TZintraBusAdapter::DefaultDevice()
{
    return Remote([&] {
        return Read<std::int32_t>(&orvex::IZintraApp::get_DefaultDevice);
    });
}
int TZintraBusAdapter::Left()
{
    return Remote([&] {
        return Read<std::int32_t>(&orvex::IZintraApp::get_Left);
    });
}
void TZintraBusAdapter::SetLeft(int left)
{
    Remote([&] {
        Write<std::int32_t>(&orvex::IZintraApp::put_Left, left);
    });
}
int TZintraBusAdapter::Top()
{
    return Remote([&] {
        return Read<std::int32_t>(&orvex::IZintraApp::get_Top);
    });
}
void TZintraBusAdapter::SetTop(int top)
{
    Remote([&] {
        Write<std::int32_t>(&orvex::IZintraApp::put_Top, top);
    });
}
int TZintraBusAdapter::Width()
{
    return Remote([&] {
        return Read<std::int32_t>(&orvex::IZintraApp::get_Width);
    });
}
void TZintraBusAdapter::SetWidth(int width)
{
    Remote([&] {
        Write<std::int32_t>(&orvex::IZintraApp::put_Width, width);
    });
}
int TZintraBusAdapter::Height()
{
    return Remote([&] {
        return Read<std::int32_t>(&orvex::IZintraApp::get_Height);
    });
}
void TZintraBusAdapter::SetHeight(int height)
{
    Remote([&] {
        Write<std::int32_t>(&orvex::IZintraApp::put_Height, height);
    });
}
bool TZintraBusAdapter::Gallery()
{
    return Remote([&] {
        return Read<bool>(&orvex::IZintraApp::get_Gallery);
    });
}
void TZintraBusAdapter::SetGallery(bool visible)
{
    Remote([&] {
        Write<bool>(&orvex::IZintraApp::put_Gallery, visible);
    });
}
bool TZintraBusAdapter::ProgressBar()
{
    return Remote([&] {
        return Read<bool>(&orvex::IZintraApp::get_ProgressBar);
    });
}
void TZintraBusAdapter::SetProgressBar(bool visible)
{
    Remote([&] {
        Write<bool>(&orvex::IZintraApp::put_ProgressBar, visible);
    });
}
// The collection itself is fetched just to find out whether it can be had; it is released at once
// and the client gets the fixed path where Publish put the TBusAddIns object. Settings works the
// same way.
QDBusObjectPath TZintraBusAdapter::AddIns()
{
    return Remote([&] {
        com::ComPtr<orvex::IAddIns> addIns;
        Reply(app_->get_AddIns(addIns.Put()));
        return QDBusObjectPath(Path(kBusAddInsPath));
    });
}
QDBusObjectPath TZintraBusAdapter::Settings()
{
    return Remote([&] {
        com::ComPtr<orvex::ISettings> settings;
        Reply(app_->get_Settings(settings.Put()));
        return QDBusObjectPath(Path(kBusSettingsPath));
    });
}
void TZintraBusAdapter::DisconnectDevice()
{
    Remote([&] {
        Reply(app_->DisconnectDevice());
    });
}
bool TZintraBusAdapter::OpenUserProfileFile(const QString &fileName)
{
    return Remote([&] {
        bool v = false;
        Reply(app_->OpenUserProfileFile(fileName, &v));
        return v;
    });
}
bool TZintraBusAdapter::NewUserProfile(const QString &fileName)
{
    return Remote([&] {
        bool v = false;
        Reply(app_->NewUserProfile(fileName, &v));
        return v;
    });
}
bool TZintraBusAdapter::MenuExists(const QString &menuPath)
{
    return Remote([&] {
        bool v = false;
        Reply(app_->MenuExists(menuPath, &v));
        return v;
    });
}
void TZintraBusAdapter::StatusBarText(const QString &text, int panelIndex, int imageIndex)
{
    Remote([&] {
        Reply(app_->StatusBarText(text, panelIndex, imageIndex));
    });
}
// If the upload is still running when the call ends, End puts the reply off, so the client hears
// how the upload went or is answered at the time limit.
void TZintraBusAdapter::UploadNow()
{
    Remote([&] {
        Reply(app_->UploadNow());
    });
}
QString TZintraBusAdapter::AppPath()
{
    return Remote([&] {
        QString v;
        Reply(app_->get_AppPath(&v));
        return v;
    });
}
int TZintraBusAdapter::DeviceIndex()
{
    return Remote([&] {
        // Starts at -1 and not at 0, so that a failed call made inside the program does not look
        // like device 0.
        std::int32_t v = -1;
        Reply(app_->get_DeviceIndex(&v));
        return v;
    });
}
bool TZintraBusAdapter::DeviceConnected()
{
    return Remote([&] {
        bool v = false;
        Reply(app_->get_DeviceConnected(&v));
        return v;
    });
}
bool TZintraBusAdapter::Visible()
{
    return Remote([&] {
        bool v = false;
        Reply(app_->get_Visible(&v));
        return v;
    });
}
void TZintraBusAdapter::SetVisible(bool visible)
{
    Remote([&] {
        Reply(app_->put_Visible(visible));
    });
}
QByteArray TZintraBusAdapter::ImageBuffer()
{
    return Remote([&] {
        QByteArray v;
        Reply(app_->get_ImageBuffer(&v));
        return v;
    });
}
bool TZintraBusAdapter::UploadFile(const QString &fileName)
{
    return Remote([&] {
        bool v = false;
        Reply(app_->UploadFile(fileName, &v));
        return v;
    });
}
void TZintraBusAdapter::AddToEventsList(const QString &message)
{
    Remote([&] {
        Reply(app_->AddToEventsList(message));
    });
}

// The folder is where the session bus looks for a user's own services, and the file takes the
// service's name. RegisterBusServer and UnregisterBusServer both ask here, so they cannot disagree
// on the path.
std::string BusServiceFile()
{
    return plat::dataHome() + "/dbus-1/services/" + kBusService + ".service";
}

void RegisterBusServer(const std::string &program)
{
    com::RegisterLocalClass(orvex::CLSID_ZintraApp, "Orvex.ZintraApp", "IZintraApp CoClass Object", program);
    const QString file = QString::fromStdString(BusServiceFile());
    // A first registration may find no such folder. The result is not looked at; if the folder
    // cannot be made, writing the file below fails and reports it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        // The Name line must be the name Publish registers, or the bus would start the program and
        // wait in vain for its name. program is written after Exec= as it stands.
        plat::replaceFileWith(file.toStdString(),
                              "[D-BUS Service]\nName=" + std::string(kBusService) + "\nExec=" + program + "\n",
                              {.createMode = 0666});
    } catch (const plat::StreamError &) {
        // Turned into an error that names the file, for a caller that can show just the message.
        // The class has been registered by then.
        throw std::runtime_error("Cannot write " + file.toStdString());
    }
}

void UnregisterBusServer()
{
    com::UnregisterInprocClass(orvex::CLSID_ZintraApp, "Orvex.ZintraApp");
    // The result is ignored, so it does not matter if the file is already gone.
    QFile::remove(QString::fromStdString(BusServiceFile()));
}

} // namespace cam

#include "ZintraBus.moc"
