/*
 * Binds the motion settings' fields to registry values and fills in start values where nothing
 * usable is stored. PublishedProperties pairs each value name with closures over a field, and the
 * shared registry helpers read and write through that list. Load runs on construction and on every
 * change of storage kind: it reads the values, converts older texts, then applies the start
 * values, in that order. The destructor saves, so the process-wide instance writes itself back
 * when its service is destroyed.
 */
#include "camera/motion/MotionSettings.h"

#include "camera/profiles/ProfileText.h"
#include "platform/Registry.h"
#include "platform/Services.h"

#include <QString>

#include <memory>

namespace cam {

namespace {

// The closures hold a reference to the field, so the property must not be used after its settings
// object is gone. Setting narrows the 64-bit value to 32 bits without a range check.
TPublishedProperty Int(const char *name, std::int32_t &field)
{
    TPublishedProperty p;
    p.Name = name;
    p.K = TPublishedProperty::Kind::Integer;
    p.GetInt = [&field] { return field; };
    p.SetInt = [&field](std::int64_t v) { field = static_cast<std::int32_t>(v); };
    return p;
}

// Stored as an integer: written as 0 or 1, while any non-zero value reads back as true.
TPublishedProperty Bool(const char *name, bool &field)
{
    TPublishedProperty p;
    p.Name = name;
    p.K = TPublishedProperty::Kind::Integer;
    p.GetInt = [&field] { return field ? 1 : 0; };
    p.SetInt = [&field](std::int64_t v) { field = v != 0; };
    return p;
}

TPublishedProperty Text(const char *name, std::string &field)
{
    TPublishedProperty p;
    p.Name = name;
    p.K = TPublishedProperty::Kind::Text;
    p.GetText = [&field] { return field; };
    p.SetText = [&field](const std::string &v) { field = v; };
    return p;
}

struct TSecuritySettingsService : plat::Service {
    std::unique_ptr<TMotionSettings> Settings;
};

} // namespace

// Loads at once for kind 0; with any other kind the fields keep their in-class values, so the
// texts that have start values in Load stay empty.
TMotionSettings::TMotionSettings(std::string keyPath, int storageKind) : keyPath_(std::move(keyPath))
{
    SetStorageKind(storageKind);
}

// An exception leaving a destructor would terminate the program, so a registry failure ends here.
TMotionSettings::~TMotionSettings()
{
    try {
        Save();
    } catch (const plat::RegistryError &) {
        // The end of the program has no one left to tell.
    }
}

// The names are the registry value names, and Load's start table looks them up again. Renaming one
// here alone would lose the stored value and miss its start value.
std::vector<TPublishedProperty> TMotionSettings::PublishedProperties()
{
    return {Int("ActionDelay", ActionDelay),
            Bool("Email", Email),
            Bool("EmailAttachImage", EmailAttachImage),
            Text("EmailHost", EmailHost),
            Text("EmailSubject", EmailSubject),
            Text("EmailTo", EmailTo),
            Text("EmailFrom", EmailFrom),
            Text("EmailMessage", EmailMessage),
            Text("EmailUser", EmailUser),
            Text("EmailPassword", EmailPassword),
            Text("EmailCAFile", EmailCAFile),
            Text("EmailCertificate", EmailCertificate),
            Bool("PlaySound", PlaySound),
            Int("RecordTime", RecordTime),
            Text("SoundFile", SoundFile),
            Int("Threshold", Threshold),
            Bool("Upload", Upload),
            Int("WatchAreaLeft", WatchAreaLeft),
            Int("WatchAreaTop", WatchAreaTop),
            Int("WatchAreaRight", WatchAreaRight),
            Int("WatchAreaBottom", WatchAreaBottom)};
}

void TMotionSettings::SetStorageKind(int kind)
{
    storageKind_ = kind;
    Load();
}

void TMotionSettings::Load()
{
    if (storageKind_ != 0)
        return;
    // Which values were ever stored decides the start values: reading gives 0 for missing ones, and a stored 0
    // must stay 0.
    plat::Registry hive(plat::RegRoot::CurrentUser);
    // Stays empty when the key does not exist, so every number in the table below gets its start
    // value.
    std::vector<std::string> stored;
    if (hive.keyExists(keyPath_))
        stored = hive.valueNames(keyPath_);
    // Registry value names ignore case, so the comparison does too.
    auto isStored = [&](const std::string &name) {
        for (const std::string &s : stored)
            if (QString::fromStdString(s).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Has to come before the start values, since reading overwrites the fields with 0 for missing
    // numbers.
    LoadPublishedFromRegistry(keyPath_, *this);
    struct Start {
        const char *name;
        std::int32_t *number;
        std::string *text;
        std::int32_t value;
        const char *textValue;
    };
    // Each row fills either the number or the text pointer, and the loop below tells them apart by
    // that. WatchAreaLeft and WatchAreaTop need no row because a missing value already reads as
    // their start, 0.
    const Start starts[] = {
        {"EmailSubject", nullptr, &EmailSubject, 0, "VerEda Security Alert!"},
        {"EmailMessage", nullptr, &EmailMessage, 0, "Brindle VerEda has detected motion."},
        {"EmailTo", nullptr, &EmailTo, 0, kPlaceholderRecipient},
        {"SoundFile", nullptr, &SoundFile, 0, "sysalert.wav"},
        {"Threshold", &Threshold, nullptr, 15, nullptr},
        {"ActionDelay", &ActionDelay, nullptr, 10, nullptr},
        {"RecordTime", &RecordTime, nullptr, 5, nullptr},
        {"WatchAreaRight", &WatchAreaRight, nullptr, 50, nullptr},
        {"WatchAreaBottom", &WatchAreaBottom, nullptr, 50, nullptr},
    };
    for (std::string *text : {&EmailHost, &EmailSubject, &EmailTo, &EmailFrom, &EmailMessage, &EmailUser}) {
        if (!OlderUtf8Text(*text))
            continue;
        // When the code page cannot hold the text, the bytes stay as they are and MailText still
        // decodes them.
        plat::CodePageText kept = ProfileBytes(QString::fromStdString(*text));
        if (kept.ok())
            *text = std::move(kept.bytes);
    }
    // Numbers go by whether a value was stored: a stored Threshold of 0 stays 0, a missing one
    // becomes 15. Texts go by emptiness alone.
    for (const Start &s : starts) {
        if (s.text && s.text->empty())
            *s.text = s.textValue; // an empty text is never a choice the dialog can make
        else if (s.number && !isStored(s.name))
            *s.number = s.value;
    }
}

bool TMotionSettings::Save()
{
    // Any kind but 0 reports success without writing.
    return storageKind_ != 0 || SavePublishedToRegistry(*this, keyPath_);
}

// keyPath_ is not copied, so the target goes on saving under its own key. The kind is set directly
// because SetStorageKind would reload and overwrite the values just copied.
void TMotionSettings::Assign(const TMotionSettings &source)
{
    if (&source == this)
        return;
    ActionDelay = source.ActionDelay;
    Email = source.Email;
    EmailAttachImage = source.EmailAttachImage;
    EmailHost = source.EmailHost;
    EmailSubject = source.EmailSubject;
    EmailTo = source.EmailTo;
    EmailFrom = source.EmailFrom;
    EmailMessage = source.EmailMessage;
    EmailUser = source.EmailUser;
    EmailPassword = source.EmailPassword;
    EmailCAFile = source.EmailCAFile;
    EmailCertificate = source.EmailCertificate;
    PlaySound = source.PlaySound;
    RecordTime = source.RecordTime;
    SoundFile = source.SoundFile;
    Threshold = source.Threshold;
    Upload = source.Upload;
    WatchAreaLeft = source.WatchAreaLeft;
    WatchAreaTop = source.WatchAreaTop;
    WatchAreaRight = source.WatchAreaRight;
    WatchAreaBottom = source.WatchAreaBottom;
    storageKind_ = source.storageKind_;
}

std::string MailText(const std::string &kept)
{
    return ProfileTextOrOlderUtf8(kept).toStdString();
}

TMotionSettings &SecuritySettings()
{
    auto &part = plat::services().Get<TSecuritySettingsService>();
    if (!part.Settings)
        part.Settings = std::make_unique<TMotionSettings>();
    return *part.Settings;
}

} // namespace cam
