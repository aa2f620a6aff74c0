// The security mode's settings: their own object beside the profile, kept in the current user's registry with
// one value per property, with start values for what was never stored.
#pragma once

#include "camera/profiles/StorageUtils.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cam {

inline constexpr const char *kMotionKey = "\\Software\\Brindle Software\\VerEda\\Motion";
// The recipient an empty setting starts with: a reserved example domain, so nothing is ever sent to a stranger.
inline constexpr const char *kPlaceholderRecipient = "you@example.com";

// The mail's texts (server, subject, addresses, log-in, message) are kept as the profile's texts are: bytes of its
// code page (camera/profiles/ProfileText.h), which the registry writes as the same letters. Older builds kept them
// as UTF-8: Load turns such a text into the code page's bytes where the code page holds it, and one it cannot hold
// stays as it was and reads right through MailText. The sound file and the authorities' file are names of this
// computer, kept as the system spells them.
class TMotionSettings : public TPublishedObject {
public:
    // Kind 0 keeps the settings in the registry under KeyPath; any other kind keeps them nowhere.
    explicit TMotionSettings(std::string keyPath = kMotionKey, int storageKind = 0);
    // Saves, as the end of the program does.
    ~TMotionSettings() override;
    TMotionSettings(const TMotionSettings &) = delete;
    TMotionSettings &operator=(const TMotionSettings &) = delete;

    std::int32_t ActionDelay = 10;
    bool Email = true;
    bool EmailAttachImage = true;
    std::string EmailHost;
    std::string EmailSubject;
    std::string EmailTo;
    // The sender's address of the alert mail; empty: the recipient's.
    std::string EmailFrom;
    std::string EmailMessage;
    // The mail server's log-in: an empty user name logs in not at all; the password is kept scrambled.
    std::string EmailUser;
    std::string EmailPassword;
    // What the encrypted mail connection trusts besides the system's authorities: a PEM file of authorities (its
    // path) and the one certificate the user trusted for EmailHost, by its SHA-256 fingerprint.
    std::string EmailCAFile;
    std::string EmailCertificate;
    bool PlaySound = true;
    std::int32_t RecordTime = 5;
    std::string SoundFile;
    std::int32_t Threshold = 15;
    bool Upload = true;
    std::int32_t WatchAreaLeft = 0;
    std::int32_t WatchAreaTop = 0;
    std::int32_t WatchAreaRight = 50;
    std::int32_t WatchAreaBottom = 50;

    int StorageKind() const { return storageKind_; }
    // Stores the kind and loads from the new storage.
    void SetStorageKind(int kind);
    // Reads every stored value; a value that was never stored takes its start value (a stored 0 stays 0).
    void Load();
    // True when the settings were written (a settings store that cannot be written is told once).
    bool Save();
    // Copies every property and the storage kind.
    void Assign(const TMotionSettings &source);

    std::vector<TPublishedProperty> PublishedProperties() override;

private:
    std::string keyPath_;
    int storageKind_ = 0;
};

// A kept mail text as the mail carries it (UTF-8), an older build's UTF-8 text included.
std::string MailText(const std::string &kept);

// The process's one instance (in the services), made and loaded on first use.
TMotionSettings &SecuritySettings();

} // namespace cam
