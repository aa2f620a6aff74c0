// The camera programs' user profile: one object of 118 options (device, caption, saved and uploaded pictures, FTP
// servers, dial-up, schedules, gallery, window layout) kept whole in a ".wcp" component stream file in the camera
// folder, the one live profile of the program, the profile files it switches between and the registry values
// that remember the current one.
#pragma once

#include "camera/profiles/ProfileTables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {
class Stream;
}

namespace cam {

using TStrings = std::vector<std::string>;

class TUserProfile;
struct TFtpServerInfo;

// A storage that saves and loads a profile.
class TStorage {
public:
    explicit TStorage(std::string fileName) : FileName(std::move(fileName)) {}
    virtual ~TStorage() = default;
    virtual void Save(TUserProfile &component) = 0;
    virtual bool Load(TUserProfile &component) = 0;
    std::string FileName;
};

// The profile in a component stream file. Saving replaces the file whole (mode 0600: it holds the scrambled
// passwords); a file that cannot be read (the last profile, at the start) is kept beside itself as "<name>.bad" and
// reported, and the profile starts afresh under its name.
class TStorageCfg : public TStorage {
public:
    using TStorage::TStorage;
    void Save(TUserProfile &component) override;
    bool Load(TUserProfile &component) override;
};

class TUserProfile {
public:
    // Start values only, no storage (the options dialog's working copy).
    TUserProfile();
    // FileName from the registry's `CurrentUser`, start values, then the storage of that kind (1: file) is made
    // and loaded.
    static std::unique_ptr<TUserProfile> CreateWithStorage(std::uint8_t storageKind);
    static std::unique_ptr<TUserProfile> CreateFromFile(const std::string &fileName, std::uint8_t storageKind);
    // Saves through the storage when there is one.
    virtual ~TUserProfile();
    TUserProfile(const TUserProfile &) = delete;
    TUserProfile &operator=(const TUserProfile &) = delete;

    const char *ClassName() const { return ClassName_; }

    void SetDefaults();
    void SetStorageKind(std::uint8_t kind);
    void SetFileName(const std::string &name);
    void CreateStorage();
    void Load();
    // False when saving failed; the failure is an "Error:" line. Once the file is written, the keyring entries of
    // the passwords the file held or the profile replaced, and which nothing in it names now, are removed.
    bool Save();
    // Notes that a password the profile keeps (`stored`, maybe a keyring marker) is being replaced: its entry must
    // outlive the change until a save, as the file still names it.
    void PasswordReplaced(const std::string &stored);
    // Every keyring marker the profile names, replaced since its file was last written, or its file holds.
    std::set<std::string> KeyringMarkers() const;
    // Every option but CaptureHeight, CaptureWidth and SaveJPGSubSampling through its setter, then FileName,
    // StorageKind and SaveEnabled.
    virtual void Assign(const TUserProfile &source);

    // The component stream of the options; ReadStream throws plat::StreamError on a fault.
    void WriteStream(plat::Stream &out) const;
    void ReadStream(plat::Stream &in);

    const std::string &FileName() const { return FileName_; }
    std::uint8_t StorageKind() const { return StorageKind_; }
    TStorage *Storage() const { return Storage_.get(); }
    bool SaveEnabled = false;
    // Where a failed save or read is reported; unset: the events list of the services in force.
    std::function<void(const std::string &text)> OnError;
    // Why the last load could not read the file and where the old file was kept; empty after a good load. The
    // window tells the user once, before the first-run wizard the fresh settings bring up.
    std::string ReadFailure;

    // The options, in the order they stand in the file.
    std::uint8_t AudioBits = 0;
    std::uint8_t AudioChannels = 0;
    std::uint16_t AudioSampleRate = 0;
    bool AutoIncrement = false;
    bool AutoLoadGallery = false;
    bool AutoSave = false;
    std::int32_t AutoStretch = 0;
    bool BorderVisible = false;
    std::int32_t BorderWidth = 0;
    bool CameraCycler = false;
    std::int32_t CamCyclerInterval = 0;
    TStrings CamCyclerList;
    std::string Caption;
    TProfileFont CaptionFont;
    TColor CaptionBgColor = 0;
    std::int32_t CaptionHeight = 0;
    std::int32_t CaptionLeft = 0;
    std::int32_t CaptionTop = 0;
    bool CaptionTransparent = false;
    std::int32_t CaptionTimeStamp = 0;
    std::int32_t CaptionWidth = 0;
    bool CaptureAlert = false;
    bool CaptureAudio = false;
    bool CaptureStatus = false;
    std::int32_t CaptureHeight = 0;
    std::int32_t CaptureWidth = 0;
    bool ClipCaption = false;
    bool ConnectAtStart = false;
    std::int32_t ConnectionType = 0;
    std::string DeviceName;
    std::string DefaultFileExt;
    std::int32_t FilterIndex = 0;
    std::string FrameFile;
    std::int32_t FrameRate = 0;
    std::string FTPDefaultServer;
    // FTPDirectory, FTPFileName, FTPPassword, FTPPort, FTPRename, FTPServer: through their setters (below).
    bool FTPSaveCache = false;
    TStrings FTPServerList;
    bool FTPThumbnail = false;
    std::int32_t FTPThumbnailHeight = 0;
    std::int32_t FTPThumbnailWidth = 0;
    std::int32_t FTPTimeout = 0;
    bool FTPUploadEnable = false;
    std::int32_t FTPUploadType = 0;
    std::int32_t FTPUploadInterval = 0;
    std::string GrabFileName;
    std::int32_t GalleryFilter = 0;
    std::string GrabFolder;
    std::uint8_t HAlign = 0;
    std::int32_t IncrementMethod = 0;
    std::int32_t IncrementFileCount = 0;
    std::int32_t IncrementIndex = 0;
    std::string IPAddress;
    // The address look-up service, "http://host[:port]"; empty: no look-up.
    std::string IPLookupHost;
    // The first-run setup wizard was shown once: a start without an upload server does not bring it back.
    bool SetupWizardAsked = false;
    std::int32_t LocalIPPort = 0;
    bool LocalSaveOnUpload = false;
    bool LogFile = false;
    bool MinimizeToTray = false;
    bool NetworkDrive = false;
    std::string NetworkDriveFolder;
    bool Preview = false;
    std::int32_t PreviewRate = 0;
    bool ProfileInTitle = false;
    std::string RasConnection;
    bool RasEnabled = false;
    std::string RasUserName;
    std::string RasPassword;
    bool RasRemain = false;
    bool RasMaintain = false;
    bool RasForceDrop = false;
    std::int32_t RasRetries = 0;
    bool RasRetry = false;
    TStrings RasTimersList;
    bool RegularToolbar = false;
    std::int32_t ResX = 0;
    std::int32_t ResY = 0;
    std::int32_t SaveFileType = 0;
    std::int32_t SaveJPGChromFactor = 0;
    std::int32_t SaveJPGLumFactor = 0;
    bool SaveJPGProgressive = false;
    std::uint8_t SaveJPGSubSampling = 0;
    std::int32_t ScalePercent = 0;
    std::int32_t ScaleHeight = 0;
    std::int32_t ScaleWidth = 0;
    bool ShadowText = false;
    bool SecurityOn = false;
    std::string StreamFile;
    std::int32_t TimeLimit = 0;
    TStrings TimersList;
    bool ToolbarLgIcon = false;
    std::int32_t VAlign = 0;
    bool UpdateGallery = false;
    bool UseCaption = false;
    std::int32_t WebCamMode = 0;
    bool Yield = false;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t WindowState = 0;
    std::int32_t GalleryAlignment = 0;
    std::int32_t GalleryHeight = 0;
    std::int32_t GalleryWidth = 0;
    bool GalleryVisible = false;
    std::int32_t MainToolbarLeft = 0;
    std::int32_t MainToolbarTop = 0;
    bool MainToolbarVisible = false;
    // The inherited component tag: written only when not 0.
    std::int32_t Tag = 0;

    // The options whose setters do more than store.
    const std::string &FTPDirectory() const { return FTPDirectory_; }
    const std::string &FTPFileName() const { return FTPFileName_; }
    const std::string &FTPPassword() const { return FTPPassword_; }
    const std::string &FTPPort() const { return FTPPort_; }
    bool FTPRename() const { return FTPRename_; }
    // The current server must encrypt the log-in (its block's "RequireEncryption=" line).
    bool FTPRequireEncryption() const { return FTPRequireEncryption_; }
    const std::string &FTPServer() const { return FTPServer_; }
    const std::string &FTPUserName() const { return FTPUserName_; }
    const std::string &ProxyServer() const { return ProxyServer_; }
    bool ProxyServerUse() const { return ProxyServerUse_; }
    const std::string &Version() const { return Version_; }
    void SetFTPDirectory(const std::string &v);
    void SetFTPFileName(const std::string &v);
    void SetFTPPassword(const std::string &v);
    void SetFTPPort(const std::string &v);
    void SetFTPRename(bool v);
    void SetFTPRequireEncryption(bool v);
    void SetFTPServer(const std::string &v);
    void SetFTPUserName(const std::string &v);
    void SetProxyServer(const std::string &v);
    void SetProxyServerUse(bool v);
    // A profile at "QVT1" becomes "QVT2" whatever the value.
    void SetVersion(const std::string &v);

protected:
    struct StartOnly {};
    explicit TUserProfile(StartOnly) {}
    void ReportError(const std::string &text);

private:
    friend class TStorageCfg;
    void ResetOptions();
    template <typename T> void Mirror(T TFtpServerInfo::*field, int offset, T &option, const T &value);

    std::string FTPDirectory_;
    std::string FTPFileName_;
    std::string FTPPassword_;
    std::string FTPPort_;
    bool FTPRename_ = false;
    bool FTPRequireEncryption_ = false;
    std::string FTPServer_;
    std::string FTPUserName_;
    std::string ProxyServer_;
    bool ProxyServerUse_ = false;
    std::string Version_;

    std::unique_ptr<TStorage> Storage_;
    std::uint8_t StorageKind_ = 0;
    // The keyring markers the passwords name now.
    std::set<std::string> NamedMarkers() const;
    // What the file MarkersFile_ held when last read or written here, and the markers replaced since.
    std::set<std::string> FileMarkers_, Replaced_;
    std::string MarkersFile_;

protected:
    std::string FileName_;
    // The class the file names; fixed at construction, so a save from the destructor still names it.
    const char *ClassName_ = "TUserProfile";
};

// The camera program's one live profile, made only by SingletonUserProfile.
class TSingletonProfile : public TUserProfile {
public:
    // Throws std::logic_error "SingletonUserProfile already initialized." or "Call SingletonUserProfile to
    // reference this class." outside SingletonUserProfile.
    explicit TSingletonProfile(std::uint8_t storageKind);
};

TSingletonProfile &SingletonUserProfile();
TUserProfile &CurrentProfile();
bool SingletonUserProfileExists();
// Frees the live profile (its destructor saves and records `CurrentUser`).
void FreeSingletonUserProfile();
void SaveCurrentProfile();

// Switch the live profile to an existing file or to a new file made with the start values, and record the switch
// as `CurrentUser` at once. Opening is False when the file does not exist, and when it does not read as a profile:
// then nothing changes, the events list says why once, and so does Why when given ("Profile "<file>" not opened: it
// is cut short"); it stays empty for a file that is not there. Making is False when the name is taken or its folder
// is not there (Why empty), and when the file cannot be written (a full or read-only disk): then the events list and
// Why say why ("Profile "<file>" not made: ...").
bool OpenUserProfileFile(const std::string &fileName, std::string *why = nullptr);
bool NewUserProfile(const std::string &fileName, std::string *why = nullptr);

// The camera folder (shared by Vigilo and Tessel) with a trailing "/", and the default profile file in it.
std::string ProgramFolder();
std::string DefaultProfileFile();

// Runs Write, a change to the program's settings in the registry. One that fails (a full or read-only disk, a store
// too large to read, which is left as it is) is told once a run in the events and the program goes on: no setting
// is worth ending the program for.
bool WriteProgramSettings(const std::function<void()> &write);

// Text values under HKEY_CURRENT_USER "Software\Brindle Software\VerEda 3.5" and its subkey Section.
std::string ReadProgramRegistryString(const std::string &section, const std::string &name,
                                      const std::string &defaultValue);
void WriteProgramRegistryValue(const std::string &section, const std::string &name, const std::string &text,
                               bool asNumber, std::int32_t number);

// The ".wcp" file type: its keys in the emulated registry, and the MIME type installed once for the desktop.
void RegisterProfileFileType(const std::string &programFile);

} // namespace cam
