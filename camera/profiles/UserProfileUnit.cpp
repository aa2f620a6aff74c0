#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/ProfileRanges.h"

#include "camera/profiles/CameraServices.h"
#include "camera/profiles/ComponentStream.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/Passwords.h"
#include "foundation/uOptionStore.h"
#include "platform/ByteStream.h"
#include "platform/FileIdentity.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/ReplacingFile.h"
#include "platform/ServicesEnd.h"
#include "platform/Win1252.h"
#include "platform/XdgInstall.h"

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <sys/stat.h>
#include <type_traits>

namespace fs = std::filesystem;

namespace cam {

namespace {

constexpr char kProgramKey[] = "Software\\Brindle Software\\VerEda 3.5";
constexpr char kCurrentUser[] = "CurrentUser";
constexpr char kDefaultProfile[] = "User/DefaultPro.wcp";
constexpr char kFontPrefix[] = "CaptionFont.";
constexpr char kListSuffix[] = ".Strings";

enum class Kind { U8, U16, I32, Bool, Color, Text, List, Font };

struct Option {
    const char *Name;
    Kind K;
    std::int64_t Start = 0;
    bool HasDefault = false;
    std::int64_t Default = 0;
    // Text options: the start value; nullptr where the start is formed at run time or left alone.
    const char *TextStart = "";
    std::int64_t (*GetInt)(const TUserProfile &) = nullptr;
    void (*SetInt)(TUserProfile &, std::int64_t) = nullptr;
    const std::string &(*GetText)(const TUserProfile &) = nullptr;
    void (*SetText)(TUserProfile &, const std::string &) = nullptr;
    TStrings &(*List)(TUserProfile &) = nullptr;
};

} // namespace

// The option table (kOptions below): name, kind, start value, stream default, and how each is read and set.
// Setters that do more than store (the mirrored FTP options, Version) are called for reads from files and for
// Assign.

namespace {

#define CAM_NUM(N, KIND, START, HASDEF, DEF)                                                                           \
    Option                                                                                                             \
    {                                                                                                                  \
#N, Kind::KIND, START, HASDEF, DEF, "",                                                                        \
            [](const TUserProfile &p)                                                                                  \
                 -> std::int64_t { return p.N; }, [](TUserProfile & p,                                                 \
                                                     std::int64_t v) { p.N = static_cast<decltype(p.N)>(v); }          \
    }
#define CAM_INT(N, START) CAM_NUM(N, I32, START, false, 0)
#define CAM_INTD(N, START) CAM_NUM(N, I32, START, true, START)
#define CAM_BOOL(N, START) CAM_NUM(N, Bool, START, false, 0)
#define CAM_BOOLD(N, START) CAM_NUM(N, Bool, START, true, START)
#define CAM_FLAG(N, START)                                                                                             \
    Option                                                                                                             \
    {                                                                                                                  \
#N, Kind::Bool, START, false, 0, "",                                                                           \
            [](const TUserProfile &p) -> std::int64_t { return p.N(); }, [](TUserProfile & p,                          \
                                                                            std::int64_t v) { p.Set##N(v != 0); }      \
    }
#define CAM_TEXT(N, START)                                                                                             \
    Option                                                                                                             \
    {                                                                                                                  \
#N, Kind::Text, 0, false, 0, START, nullptr, nullptr,                                                          \
            [](const TUserProfile &p) -> const std::string & { return p.N; }, [](TUserProfile & p,                     \
                                                                                 const std::string &v) { p.N = v; }    \
    }
#define CAM_TEXTSET(N, START)                                                                                          \
    Option                                                                                                             \
    {                                                                                                                  \
#N, Kind::Text, 0, false, 0, START, nullptr, nullptr,                                                          \
            [](const TUserProfile &p) -> const std::string & { return p.N(); },                                        \
                                                                             [](TUserProfile & p,                      \
                                                                                const std::string &v) { p.Set##N(v); } \
    }
#define CAM_LIST(N)                                                                                                    \
    Option                                                                                                             \
    {                                                                                                                  \
#N, Kind::List, 0, false, 0, "", nullptr, nullptr, nullptr, nullptr,                                           \
            [](TUserProfile & p) -> TStrings & { return p.N; }                                                         \
    }

const Option kOptions[] = {
    CAM_NUM(AudioBits, U8, 8, true, 8),
    CAM_NUM(AudioChannels, U8, 1, true, 1),
    CAM_NUM(AudioSampleRate, U16, 11025, true, 11025),
    CAM_BOOL(AutoIncrement, 0),
    CAM_BOOL(AutoLoadGallery, 1),
    CAM_BOOL(AutoSave, 0),
    CAM_INT(AutoStretch, 0),
    CAM_BOOLD(BorderVisible, 1),
    CAM_INTD(BorderWidth, 1),
    CAM_BOOL(CameraCycler, 0),
    CAM_INTD(CamCyclerInterval, 180),
    CAM_LIST(CamCyclerList),
    CAM_TEXT(Caption, ""),
    Option{"CaptionFont", Kind::Font},
    CAM_NUM(CaptionBgColor, Color, clWhite, true, clWhite),
    CAM_INT(CaptionHeight, 0),
    CAM_INT(CaptionLeft, 0),
    CAM_INT(CaptionTop, 0),
    CAM_BOOL(CaptionTransparent, 0),
    CAM_INT(CaptionTimeStamp, 0),
    CAM_INT(CaptionWidth, 0),
    CAM_BOOL(CaptureAlert, 0),
    CAM_BOOL(CaptureAudio, 0),
    CAM_BOOLD(CaptureStatus, 1),
    CAM_INT(CaptureHeight, 240),
    CAM_INT(CaptureWidth, 320),
    CAM_BOOL(ClipCaption, 0),
    CAM_BOOL(ConnectAtStart, 1),
    CAM_INT(ConnectionType, 0),
    CAM_TEXT(DeviceName, ""),
    CAM_TEXT(DefaultFileExt, ".jpg"),
    CAM_INT(FilterIndex, 0),
    CAM_TEXT(FrameFile, "webcam.jpg"),
    CAM_INTD(FrameRate, 15),
    CAM_TEXT(FTPDefaultServer, nullptr),
    CAM_TEXTSET(FTPDirectory, ""),
    CAM_TEXTSET(FTPFileName, "webcam.jpg"),
    CAM_TEXTSET(FTPPassword, ""),
    CAM_TEXTSET(FTPPort, "21"),
    CAM_FLAG(FTPRename, 1),
    CAM_FLAG(FTPRequireEncryption, 0),
    CAM_BOOL(FTPSaveCache, 0),
    CAM_TEXTSET(FTPServer, ""),
    CAM_LIST(FTPServerList),
    CAM_BOOL(FTPThumbnail, 0),
    CAM_INTD(FTPThumbnailHeight, 75),
    CAM_INTD(FTPThumbnailWidth, 90),
    CAM_INTD(FTPTimeout, 30),
    CAM_TEXTSET(FTPUserName, ""),
    CAM_BOOL(FTPUploadEnable, 0),
    CAM_INT(FTPUploadType, 0),
    CAM_INTD(FTPUploadInterval, 30),
    CAM_TEXT(GrabFileName, "webcam.jpg"),
    CAM_INT(GalleryFilter, 0),
    CAM_TEXT(GrabFolder, nullptr),
    CAM_NUM(HAlign, U8, 0, true, 0),
    CAM_INT(IncrementMethod, 0),
    CAM_INTD(IncrementFileCount, 5),
    CAM_INT(IncrementIndex, 0),
    CAM_TEXT(IPAddress, "0.0.0.0"),
    CAM_INT(LocalIPPort, 8080),
    CAM_BOOL(LocalSaveOnUpload, 0),
    CAM_BOOLD(LogFile, 1),
    CAM_BOOL(MinimizeToTray, 0),
    CAM_BOOL(NetworkDrive, 0),
    CAM_TEXT(NetworkDriveFolder, ""),
    CAM_BOOL(Preview, 0),
    CAM_INTD(PreviewRate, 15),
    CAM_BOOL(ProfileInTitle, 0),
    CAM_TEXTSET(ProxyServer, ""),
    CAM_FLAG(ProxyServerUse, 0),
    CAM_TEXT(RasConnection, ""),
    CAM_BOOL(RasEnabled, 0),
    CAM_TEXT(RasUserName, ""),
    CAM_TEXT(RasPassword, ""),
    CAM_BOOL(RasRemain, 0),
    CAM_BOOL(RasMaintain, 0),
    CAM_BOOL(RasForceDrop, 0),
    CAM_INT(RasRetries, 0),
    CAM_BOOL(RasRetry, 0),
    CAM_LIST(RasTimersList),
    CAM_BOOL(RegularToolbar, 0),
    CAM_INTD(ResX, 0),
    CAM_INTD(ResY, 0),
    CAM_INTD(SaveFileType, 8),
    CAM_INTD(SaveJPGChromFactor, 36),
    CAM_INTD(SaveJPGLumFactor, 30),
    CAM_BOOL(SaveJPGProgressive, 0),
    CAM_NUM(SaveJPGSubSampling, U8, 2, true, 2),
    CAM_INTD(ScalePercent, 100),
    CAM_INT(ScaleHeight, 0),
    CAM_INT(ScaleWidth, 0),
    CAM_BOOL(ShadowText, 0),
    CAM_BOOL(SecurityOn, 0),
    CAM_TEXT(StreamFile, "webcam.avi"),
    CAM_INT(TimeLimit, 0),
    CAM_LIST(TimersList),
    CAM_BOOL(ToolbarLgIcon, 1),
    CAM_INTD(VAlign, 0),
    CAM_BOOL(UpdateGallery, 1),
    CAM_BOOL(UseCaption, 0),
    CAM_TEXTSET(Version, "QVT2"),
    CAM_INT(WebCamMode, 0),
    CAM_BOOL(Yield, 0),
    CAM_INT(Left, 0),
    CAM_INT(Top, 0),
    CAM_INT(Width, 0),
    CAM_INT(Height, 0),
    CAM_INTD(WindowState, 0),
    CAM_INTD(GalleryAlignment, 4),
    CAM_INT(GalleryHeight, 0),
    CAM_INTD(GalleryWidth, 145),
    CAM_BOOL(GalleryVisible, 0),
    CAM_INT(MainToolbarLeft, 0),
    CAM_INT(MainToolbarTop, 0),
    CAM_BOOL(MainToolbarVisible, 1),
    CAM_TEXT(IPLookupHost, ""),
    CAM_BOOL(SetupWizardAsked, 0),
};
static_assert(std::size(kOptions) == 118);

// The options Assign leaves out.
bool NotAssigned(std::string_view name)
{
    return name == "CaptureHeight" || name == "CaptureWidth" || name == "SaveJPGSubSampling";
}

std::pair<std::int64_t, std::int64_t> RangeOf(Kind k)
{
    switch (k) {
    case Kind::U8: return {0, 255};
    case Kind::U16: return {0, 65535};
    case Kind::Bool: return {0, 1};
    default: return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

[[noreturn]] void Fail(const std::string &what)
{
    throw plat::StreamError(what);
}

std::int64_t IntegerValue(const StreamValue &v, Kind k, const std::string &name)
{
    if (!v.isInteger())
        Fail("Invalid property value for " + name);
    auto [lo, hi] = RangeOf(k);
    if (v.integer < lo || v.integer > hi)
        Fail("Property value out of range for " + name);
    return v.integer;
}

TColor ColorValue(const StreamValue &v, const std::string &name)
{
    if (v.type == ValueType::Ident) {
        if (auto c = IdentToColor(v.text))
            return *c;
        Fail("Unknown colour " + v.text);
    }
    return static_cast<TColor>(IntegerValue(v, Kind::Color, name));
}

void WriteColor(ComponentWriter &w, TColor c)
{
    if (auto ident = ColorToIdent(c))
        w.writeIdent(std::string(*ident));
    else
        w.writeInteger(c);
}

void WriteFont(ComponentWriter &w, const TProfileFont &f)
{
    const TProfileFont &d = DefaultCaptionFont();
    const std::string p = kFontPrefix;
    if (f.Charset != d.Charset) {
        w.writeName(p + "Charset");
        if (auto ident = CharsetToIdent(f.Charset))
            w.writeIdent(std::string(*ident));
        else
            w.writeInteger(f.Charset);
    }
    if (f.Color != d.Color) {
        w.writeName(p + "Color");
        WriteColor(w, f.Color);
    }
    if (f.Height != d.Height) {
        w.writeName(p + "Height");
        w.writeInteger(f.Height);
    }
    if (f.Name != d.Name) {
        w.writeName(p + "Name");
        w.writeText(f.Name);
    }
    if (f.Style != d.Style) {
        w.writeName(p + "Style");
        w.writeSet(StyleNames(f.Style));
    }
}

void ReadFontProperty(TProfileFont &f, const std::string &prop, const StreamValue &v)
{
    if (plat::sameText(prop, "Charset")) {
        if (v.type == ValueType::Ident) {
            auto c = IdentToCharset(v.text);
            if (!c)
                Fail("Unknown character set " + v.text);
            f.Charset = *c;
        } else {
            f.Charset = static_cast<std::uint8_t>(IntegerValue(v, Kind::U8, "CaptionFont.Charset"));
        }
    } else if (plat::sameText(prop, "Color")) {
        f.Color = ColorValue(v, "CaptionFont.Color");
    } else if (plat::sameText(prop, "Height")) {
        f.Height = static_cast<std::int32_t>(IntegerValue(v, Kind::I32, "CaptionFont.Height"));
    } else if (plat::sameText(prop, "Name")) {
        if (!v.isText())
            Fail("Invalid property value for CaptionFont.Name");
        f.Name = v.text;
    } else if (plat::sameText(prop, "Style")) {
        if (v.type != ValueType::Set || !StylesFromNames(v.items, f.Style))
            Fail("Invalid property value for CaptionFont.Style");
    }
    // Other font properties (Pitch, Size) say nothing the height and name do not: stepped over.
}

const Option *FindOption(std::string_view name)
{
    for (const Option &o : kOptions)
        if (plat::sameText(o.Name, name))
            return &o;
    return nullptr;
}

std::string Resolve(const std::string &name)
{
    if (name.empty() || name.front() == '/')
        return name;
    return ProgramFolder() + name;
}

bool FileExists(const std::string &name)
{
    std::error_code ec;
    return !name.empty() && fs::is_regular_file(Resolve(name), ec);
}

// A profile is options and a few short lists, some kilobytes; a file this large is no profile the programs wrote,
// and is refused before a byte of it is read.
constexpr std::size_t kMaxProfileBytes = std::size_t(16) << 20;

// The whole profile file Path, read within the bound (a regular file only, never waited on); plat::FileOpenError
// saying why it cannot be read ("it holds 536870912 bytes, more than the 16777216 it may hold") otherwise.
plat::MemoryStream ProfileFileBytes(const std::string &path)
{
    std::string why;
    std::optional<std::string> bytes = plat::readFileWithin(path, kMaxProfileBytes, why);
    if (!bytes)
        throw plat::FileOpenError("it " + why);
    return plat::MemoryStream(std::move(*bytes));
}

// Why Bytes, read from a profile file, are no profile: in the user's words where the stream's say little.
std::string ReadProblem(const std::string &bytes, const std::exception &e)
{
    if (dynamic_cast<const plat::FileOpenError *>(&e))
        return e.what();
    if (bytes.empty())
        return "the file is empty";
    if (!bytes.starts_with(std::string_view(kStreamSignature, 4)))
        return "it is not a VerEda profile";
    // What the byte streams say of a read past the end.
    if (std::string_view(e.what()) == "Stream read error")
        return "it is cut short";
    return e.what();
}

// Why the profile file Path cannot be read whole; empty when it can. Nothing outside a profile of its own is
// touched: the current server's record, which reading a profile's FTP options keeps in step, is put back.
std::string ProfileFileProblem(const std::string &path)
{
    const TFtpServerInfo record = CurrentServerRecord();
    std::string bytes, problem;
    try {
        plat::MemoryStream m = ProfileFileBytes(path);
        bytes = m.data();
        TUserProfile scratch;
        scratch.SaveEnabled = false;
        scratch.ReadStream(m);
    } catch (const std::exception &e) {
        problem = ReadProblem(bytes, e);
    }
    CurrentServerRecord() = record;
    return problem;
}

} // namespace

// ---- the profile ----

TUserProfile::TUserProfile()
{
    SetDefaults();
}

std::unique_ptr<TUserProfile> TUserProfile::CreateWithStorage(std::uint8_t storageKind)
{
    auto p = std::unique_ptr<TUserProfile>(new TUserProfile(StartOnly{}));
    p->FileName_ =
        CameraCore().RecordCurrentUser ? ReadProgramRegistryString("", kCurrentUser, kDefaultProfile) : std::string();
    p->SetDefaults();
    p->SetStorageKind(storageKind);
    return p;
}

std::unique_ptr<TUserProfile> TUserProfile::CreateFromFile(const std::string &fileName, std::uint8_t storageKind)
{
    auto p = std::unique_ptr<TUserProfile>(new TUserProfile(StartOnly{}));
    p->FileName_ = fileName;
    p->SetDefaults();
    p->SetStorageKind(storageKind);
    return p;
}

TUserProfile::~TUserProfile()
{
    if (Storage_)
        Save();
    if (SaveEnabled && CameraCore().RecordCurrentUser) {
        try {
            WriteProgramRegistryValue("", kCurrentUser, FileName_, false, 0);
        } catch (const std::exception &e) {
            ReportError(e.what());
        }
    }
}

void TUserProfile::ReportError(const std::string &text)
{
    if (OnError)
        OnError(text);
    else
        AddToEventsList({"Error:" + text});
}

void TUserProfile::ResetOptions()
{
    CaptionFont = DefaultCaptionFont();
    CamCyclerList.clear();
    FTPServerList.clear();
    RasTimersList.clear();
    TimersList.clear();
    FTPDefaultServer.clear();
    Tag = 0;
    SetDefaults();
}

void TUserProfile::SetDefaults()
{
    if (FTPServerList.empty()) {
        FTPServerList = {"<Default>",
                         "Location=",
                         "Username=",
                         "Password=",
                         "Dir=",
                         "Port=21",
                         "Rename=1",
                         "Proxy=",
                         "UseProxy=0",
                         "ImageName=webcam.jpg",
                         "RequireEncryption=0",
                         "</Default>"};
        FTPDefaultServer = "Default";
    }
    // Start values go straight into the fields: nothing is mirrored into the server list.
    for (const Option &o : kOptions) {
        if (o.K == Kind::Text) {
            if (o.TextStart)
                const_cast<std::string &>(o.GetText(*this)) = o.TextStart;
        } else if (o.SetInt && o.Name != std::string_view("FTPRename") &&
                   o.Name != std::string_view("ProxyServerUse") && o.Name != std::string_view("FTPRequireEncryption")) {
            o.SetInt(*this, o.Start);
        }
    }
    FTPRename_ = true;
    ProxyServerUse_ = false;
    FTPRequireEncryption_ = false;
    GrabFolder = ProgramFolder() + "Grabs";
    SaveEnabled = true;
}

void TUserProfile::SetStorageKind(std::uint8_t kind)
{
    StorageKind_ = kind;
    CreateStorage();
    Load();
}

void TUserProfile::SetFileName(const std::string &name)
{
    if (name == FileName_)
        return;
    FileName_ = name;
    CreateStorage();
    Load();
}

void TUserProfile::CreateStorage()
{
    Storage_.reset();
    if (StorageKind_ == 1)
        Storage_ = std::make_unique<TStorageCfg>(FileName_);
}

void TUserProfile::Load()
{
    // What was never saved goes with the options read over it (a profile switch drops unsaved changes): the
    // keyring items of passwords given since, which no file names, go too.
    std::set<std::string> unsaved = KeyringMarkers();
    for (const std::string &marker : FileMarkers_)
        unsaved.erase(marker);
    ForgetPasswords(unsaved);
    if (Storage_ && !Storage_->Load(*this))
        SetDefaults();
    FileMarkers_ = NamedMarkers();
    Replaced_.clear();
    MarkersFile_ = Storage_ ? Storage_->FileName : std::string();
}

bool TUserProfile::Save()
{
    if (!SaveEnabled || !Storage_)
        return true;
    try {
        Storage_->Save(*this);
    } catch (const std::exception &e) {
        ReportError(std::string("Profile not saved: ") + e.what());
        return false;
    }
    FileName_ = Storage_->FileName;
    // Only now does the file stop naming what it held: a failed save keeps every entry it may still need. Entries
    // another profile file may hold (one saved under a new name) are not this file's to let go.
    std::set<std::string> named = NamedMarkers(), gone;
    if (Storage_->FileName == MarkersFile_) {
        for (const std::set<std::string> *held : {&FileMarkers_, &Replaced_})
            for (const std::string &marker : *held)
                if (!named.contains(marker))
                    gone.insert(marker);
    }
    ForgetPasswords(gone);
    FileMarkers_ = std::move(named);
    Replaced_.clear();
    MarkersFile_ = Storage_->FileName;
    return true;
}

void TUserProfile::PasswordReplaced(const std::string &stored)
{
    if (IsKeyringMarker(stored))
        Replaced_.insert(stored);
}

std::set<std::string> TUserProfile::NamedMarkers() const
{
    std::set<std::string> named;
    for (const std::string *value : {&FTPPassword_, &RasPassword})
        if (IsKeyringMarker(*value))
            named.insert(*value);
    // The server list keeps each server's password on a line of its own ("Password=..." or the value alone).
    for (const std::string &line : FTPServerList) {
        const std::size_t equals = line.find('=');
        const std::string value = equals == std::string::npos ? line : line.substr(equals + 1);
        if (IsKeyringMarker(value))
            named.insert(value);
    }
    return named;
}

std::set<std::string> TUserProfile::KeyringMarkers() const
{
    std::set<std::string> all = NamedMarkers();
    all.insert(FileMarkers_.begin(), FileMarkers_.end());
    all.insert(Replaced_.begin(), Replaced_.end());
    return all;
}

void TUserProfile::Assign(const TUserProfile &source)
{
    for (const Option &o : kOptions) {
        if (NotAssigned(o.Name))
            continue;
        switch (o.K) {
        case Kind::Text: o.SetText(*this, o.GetText(source)); break;
        case Kind::List: o.List(*this) = o.List(const_cast<TUserProfile &>(source)); break;
        case Kind::Font: CaptionFont = source.CaptionFont; break;
        default: o.SetInt(*this, o.GetInt(source)); break;
        }
    }
    Tag = source.Tag;
    FileName_ = source.FileName_;
    StorageKind_ = source.StorageKind_;
    SaveEnabled = source.SaveEnabled;
    FileMarkers_ = source.FileMarkers_;
    MarkersFile_ = source.MarkersFile_;
    Replaced_.insert(source.Replaced_.begin(), source.Replaced_.end());
}

void TUserProfile::WriteStream(plat::Stream &out) const
{
    ComponentWriter w(out);
    w.writeHeader(ClassName(), "");
    if (Tag != 0) {
        w.writeName("Tag");
        w.writeInteger(Tag);
    }
    auto &self = const_cast<TUserProfile &>(*this);
    for (const Option &o : kOptions) {
        switch (o.K) {
        case Kind::Text:
            w.writeName(o.Name);
            w.writeText(o.GetText(*this));
            break;
        case Kind::List:
            w.writeName(std::string(o.Name) + kListSuffix);
            w.writeList(o.List(self));
            break;
        case Kind::Font: WriteFont(w, CaptionFont); break;
        default: {
            std::int64_t v = o.GetInt(*this);
            if (o.HasDefault && v == o.Default)
                break;
            w.writeName(o.Name);
            if (o.K == Kind::Bool)
                w.writeBoolean(v != 0);
            else if (o.K == Kind::Color)
                WriteColor(w, static_cast<TColor>(v));
            else
                w.writeInteger(v);
            break;
        }
        }
    }
    w.writeEnd();
}

void TUserProfile::ReadStream(plat::Stream &in)
{
    ComponentReader r(in);
    r.readHeader();
    for (std::string name = r.readName(); !name.empty(); name = r.readName()) {
        if (plat::startsWithText(name, kFontPrefix)) {
            ReadFontProperty(CaptionFont, name.substr(sizeof(kFontPrefix) - 1), r.readValue());
            continue;
        }
        const bool isList =
            name.size() > 8 && plat::sameText(std::string_view(name).substr(name.size() - 8), kListSuffix);
        const Option *o =
            FindOption(isList ? std::string_view(name).substr(0, name.size() - 8) : std::string_view(name));
        if (plat::sameText(name, "Tag")) {
            Tag = static_cast<std::int32_t>(IntegerValue(r.readValue(), Kind::I32, name));
            continue;
        }
        // An option this version does not know (or the component name) is stepped over by its type, not fatal.
        if (!o || o->K == Kind::Font || isList != (o->K == Kind::List)) {
            r.skipNextValue();
            continue;
        }
        StreamValue v = r.readValue();
        if (o->K == Kind::List) {
            if (v.type != ValueType::List)
                Fail("Invalid property value for " + name);
            o->List(*this) = std::move(v.items);
        } else if (o->K == Kind::Text) {
            if (!v.isText())
                Fail("Invalid property value for " + name);
            o->SetText(*this, v.text);
        } else if (o->K == Kind::Bool) {
            if (!v.isBoolean())
                Fail("Invalid property value for " + name);
            o->SetInt(*this, v.integer);
        } else if (o->K == Kind::Color) {
            o->SetInt(*this, ColorValue(v, name));
        } else {
            o->SetInt(*this, IntegerValue(v, o->K, name));
        }
    }
    r.readEnd();
}

// The ten FTP setters keep the current-server record (when it is this server's, by exact name) and the
// server's block in the list in step with the option.
template <typename T> void TUserProfile::Mirror(T TFtpServerInfo::*field, int offset, T &option, const T &value)
{
    TFtpServerInfo &record = CurrentServerRecord();
    if (FTPDefaultServer == record.Name)
        record.*field = value;
    if constexpr (std::is_same_v<T, bool>)
        SetServerBlockValue(FTPServerList, FTPDefaultServer, value ? "1" : "0", offset);
    else
        SetServerBlockValue(FTPServerList, FTPDefaultServer, value, offset);
    option = value;
}

void TUserProfile::SetFTPServer(const std::string &v)
{
    // A certificate is trusted for the server's host and port: another one drops it, however it is named (FTP
    // Settings, the bus, a file read).
    DropTrustOnChange(*this, 1, v);
    Mirror(&TFtpServerInfo::Location, 1, FTPServer_, v);
}
void TUserProfile::SetFTPUserName(const std::string &v)
{
    Mirror(&TFtpServerInfo::Username, 2, FTPUserName_, v);
}
void TUserProfile::SetFTPPassword(const std::string &v)
{
    if (v != FTPPassword_)
        PasswordReplaced(FTPPassword_);
    Mirror(&TFtpServerInfo::Password, 3, FTPPassword_, v);
}
void TUserProfile::SetFTPDirectory(const std::string &v)
{
    Mirror(&TFtpServerInfo::Dir, 4, FTPDirectory_, v);
}
void TUserProfile::SetFTPPort(const std::string &v)
{
    DropTrustOnChange(*this, 5, v);
    Mirror(&TFtpServerInfo::Port, 5, FTPPort_, v);
}
void TUserProfile::SetFTPRename(bool v)
{
    Mirror(&TFtpServerInfo::Rename, 6, FTPRename_, v);
}
void TUserProfile::SetProxyServer(const std::string &v)
{
    Mirror(&TFtpServerInfo::Proxy, 7, ProxyServer_, v);
}
void TUserProfile::SetProxyServerUse(bool v)
{
    Mirror(&TFtpServerInfo::UseProxy, 8, ProxyServerUse_, v);
}
void TUserProfile::SetFTPFileName(const std::string &v)
{
    Mirror(&TFtpServerInfo::ImageName, 9, FTPFileName_, v);
}
void TUserProfile::SetFTPRequireEncryption(bool v)
{
    Mirror(&TFtpServerInfo::RequireEncryption, kRequireEncryptionLine, FTPRequireEncryption_, v);
}

void TUserProfile::SetVersion(const std::string &v)
{
    Version_ = Version_ == "QVT1" ? std::string("QVT2") : v;
}

// ---- file storage ----

bool TStorageCfg::Load(TUserProfile &component)
{
    if (!FileExists(FileName))
        FileName = DefaultProfileFile();
    const std::string path = Resolve(FileName);
    if (!FileExists(path))
        return false;
    std::string bytes;
    try {
        plat::MemoryStream m = ProfileFileBytes(path);
        bytes = m.data();
        // Options at their stream default are not in the file: they start from the start values, not from
        // whatever the profile held before.
        component.ResetOptions();
        component.ReadStream(m);
        component.ReadFailure.clear();
        // A value the settings object refuses over the bus (an upload interval of 0, a port of 99999) would leave
        // the profile looking well while nothing is uploaded: it goes back to its start value, and the events say so.
        for (const std::string &line : KeepOptionsInRange(component))
            component.ReportError("Profile \"" + FileName + "\": " + line);
        return true;
    } catch (const std::exception &e) {
        // The file is kept as it was beside itself, and the profile starts afresh under the same name.
        // One refused unread (too large to be a profile) is moved there whole.
        std::string kept = path + ".bad";
        try {
            if (dynamic_cast<const plat::FileOpenError *>(&e)) {
                plat::moveFileOver(path, kept);
            } else {
                plat::ReplacingFile bad(kept);
                bad.stream().writeBytes(bytes);
                bad.commit();
            }
        } catch (const std::exception &) {
            kept.clear();
        }
        component.ResetOptions();
        component.ReadFailure = "Profile \"" + FileName + "\" could not be read (" + ReadProblem(bytes, e) + ")" +
                                (kept.empty() ? std::string() : "; kept as \"" + kept + "\"");
        component.ReportError(component.ReadFailure);
        return true;
    }
}

void TStorageCfg::Save(TUserProfile &component)
{
    std::error_code ec;
    fs::path folder = fs::path(Resolve(FileName)).parent_path();
    if (FileName.empty() || !fs::is_directory(folder, ec)) {
        fs::create_directories(ProgramFolder() + "User", ec);
        FileName = DefaultProfileFile();
    }
    plat::ReplaceOptions options;
    options.createMode = 0600;
    options.fixedMode = true;
    plat::ReplacingFile file(Resolve(FileName), options);
    component.WriteStream(file.stream());
    file.commit();
}

// ---- the live profile ----

TSingletonProfile::TSingletonProfile(std::uint8_t storageKind) : TUserProfile(StartOnly{})
{
    ClassName_ = "TSingletonProfile";
    TCameraCore &core = CameraCore();
    if (core.Profile)
        throw std::logic_error("SingletonUserProfile already initialized.");
    if (!core.CreatingSingleton)
        throw std::logic_error("Call SingletonUserProfile to reference this class.");
    if (core.RecordCurrentUser)
        FileName_ = ReadProgramRegistryString("", kCurrentUser, kDefaultProfile);
    SetDefaults();
    SetStorageKind(storageKind);
}

TSingletonProfile &SingletonUserProfile()
{
    TCameraCore &core = CameraCore();
    if (!core.Profile) {
        core.CreatingSingleton = true;
        try {
            core.Profile = std::make_unique<TSingletonProfile>(1);
        } catch (...) {
            core.CreatingSingleton = false;
            throw;
        }
        core.CreatingSingleton = false;
        core.Profile->SaveEnabled = true;
        // A save killed midway leaves its temporary beside the file; the next save of that very file clears it,
        // but a profile that is never saved again would keep it for good. Those whose writer is gone go now.
        plat::StaleTemporarySweep().sweep(fs::path(Resolve(core.Profile->FileName())).parent_path().string());
        // Its last save runs at the end of the services while they still stand, under this core's rules, and
        // reports into this core's list.
        plat::AtServicesEnd([&core] {
            if (!core.Profile)
                return;
            core.Profile->OnError = [&core](const std::string &text) {
                AddToEventsList(core.Events, {"Error:" + text});
            };
            core.Profile.reset();
        });
    }
    return *core.Profile;
}

TUserProfile &CurrentProfile()
{
    return SingletonUserProfile();
}

bool SingletonUserProfileExists()
{
    return CameraCore().Profile != nullptr;
}

void FreeSingletonUserProfile()
{
    CameraCore().Profile.reset();
}

void SaveCurrentProfile()
{
    CurrentProfile().Save();
}

bool OpenUserProfileFile(const std::string &fileName, std::string *why)
{
    if (!FileExists(fileName))
        return false;
    // A file that does not read as a profile is refused before anything changes: the profile in use, its uploads
    // and its file stay as they were (a switch would leave the start values under the file's name, and the next
    // save would write them over it).
    if (const std::string problem = ProfileFileProblem(Resolve(fileName)); !problem.empty()) {
        const std::string text = "Profile \"" + fileName + "\" not opened: " + problem;
        AddToEventsList({"Error:" + text});
        if (why)
            *why = text;
        return false;
    }
    if (!SingletonUserProfileExists())
        SaveCurrentProfile();
    TUserProfile &p = CurrentProfile();
    // The file is read once: a new name reads it where the profile is already kept in a file, the storage kind
    // otherwise (and for the file in use, opened again). Read twice, every value it corrects was told twice.
    const bool nameReads = p.StorageKind() == 1 && p.FileName() != fileName;
    p.SetFileName(fileName);
    if (!nameReads)
        p.SetStorageKind(1);
    // Recorded as it is made, as a new profile is: a program ended without its clean end (killed, the power gone)
    // starts next time on the profile it was using, not on the one before.
    if (p.SaveEnabled && CameraCore().RecordCurrentUser) {
        try {
            WriteProgramRegistryValue("", kCurrentUser, fileName, false, 0);
        } catch (const std::exception &e) {
            AddToEventsList({"Error:Profile \"" + fileName + "\" opened but not recorded as the one in use: " + e.what()});
        }
    }
    return true;
}

bool NewUserProfile(const std::string &fileName, std::string *why)
{
    if (fileName.empty() || FileExists(fileName))
        return false;
    // A folder that is not there is a name mistyped, not one to make, and the profile stays as it is; only the
    // program's own "User" folder is made when missing.
    const fs::path path(Resolve(fileName));
    std::error_code ec;
    if (path.parent_path().lexically_normal() == fs::path(ProgramFolder() + "User").lexically_normal())
        fs::create_directories(path.parent_path(), ec);
    if (!fs::is_directory(path.parent_path(), ec))
        return false;
    SaveCurrentProfile();
    // The new file is made at once with the start values, so the profile switches to it (not to the default
    // file the storage falls back to for a name that names nothing). The switch is recorded first and the file
    // takes its name last: a program killed in between starts next time on the default file with the name still
    // free, and one killed after starts on the new profile. (Recorded only at the end of the run, a kill left a
    // file no run used and that every later NewUserProfile of that name refused.)
    const std::string before = ReadProgramRegistryString("", kCurrentUser, kDefaultProfile);
    const bool record = CurrentProfile().SaveEnabled && CameraCore().RecordCurrentUser;
    try {
        // Only the bytes of its start values: going, it must not record itself (a nameless file) as the current one.
        TUserProfile fresh;
        fresh.SaveEnabled = false;
        plat::ReplaceOptions options;
        options.fixedMode = true;
        plat::ReplacingFile file(path.string(), options);
        fresh.WriteStream(file.stream());
        if (record)
            WriteProgramRegistryValue("", kCurrentUser, fileName, false, 0);
        file.commit();
    } catch (const std::exception &e) {
        // Put back where it can be; where it cannot (the same full disk), the name recorded names no file, and the
        // next start reads the default file.
        try {
            if (record)
                WriteProgramRegistryValue("", kCurrentUser, before, false, 0);
        } catch (const std::exception &) {
        }
        const std::string text = "Profile \"" + fileName + "\" not made: " + e.what();
        AddToEventsList({"Error:" + text});
        if (why)
            *why = text;
        return false;
    }
    // The same object takes the new file: the program's parts hold it for their whole life.
    TUserProfile &p = CurrentProfile();
    // The file is read once: a new name reads it where the profile is already kept in a file, the storage kind
    // otherwise (and for the file in use, opened again). Read twice, every value it corrects was told twice.
    const bool nameReads = p.StorageKind() == 1 && p.FileName() != fileName;
    p.SetFileName(fileName);
    if (!nameReads)
        p.SetStorageKind(1);
    return true;
}

std::string ProgramFolder()
{
    return plat::programFolder("vigilo");
}

std::string DefaultProfileFile()
{
    return ProgramFolder() + kDefaultProfile;
}

std::string ReadProgramRegistryString(const std::string &section, const std::string &name,
                                      const std::string &defaultValue)
{
    plat::RegKey key(plat::RegRoot::CurrentUser);
    std::string path = std::string("\\") + kProgramKey + (section.empty() ? "" : "\\" + section);
    if (!key.openKey(path, true) || !key.valueExists(name))
        return defaultValue;
    return key.readString(name);
}

bool WriteProgramSettings(const std::function<void()> &write)
{
    // The camera programs tell in their events what the writer puts in a box.
    return WriteSettings(write, [](const std::string &why) {
        AddToEventsList({"Error:The settings could not be saved: " + why +
                         ". The program goes on; settings changed from now on may not be kept."});
    });
}

void WriteProgramRegistryValue(const std::string &section, const std::string &name, const std::string &text,
                               bool asNumber, std::int32_t number)
{
    WriteProgramSettings([&] {
        plat::RegKey key(plat::RegRoot::CurrentUser);
        std::string path = std::string("\\") + kProgramKey + (section.empty() ? "" : "\\" + section);
        if (key.openKey(path, true))
            key.writeString(name, asNumber ? std::to_string(number) : text);
    });
}

void RegisterProfileFileType(const std::string &programFile)
{
    // The per-user classes key stands in for HKEY_CLASSES_ROOT.
    WriteProgramSettings([&] {
        plat::Registry hive(plat::RegRoot::CurrentUser);
        const std::string classes = "Software\\Classes\\";
        hive.writeString(classes + "BrindleWebCamProfile", "", "Brindle VerEda User Profile");
        hive.writeString(classes + "BrindleWebCamProfile\\DefaultIcon", "", programFile + ",1");
        hive.writeString(classes + "BrindleWebCamProfile\\shell\\open\\command", "", programFile + " \"%1\"");
        hive.writeString(classes + ".wcp", "", "BrindleWebCamProfile");
    });

    // The desktop learns the type from a shared-mime-info package, written once.
    const fs::path packages = fs::path(plat::dataHome()) / "mime" / "packages";
    const fs::path package = packages / "vigilo-wcp.xml";
    std::error_code ec;
    if (fs::exists(package, ec))
        return;
    fs::create_directories(packages, ec);
    plat::ReplacingFile file(package.string(), plat::ReplaceOptions{0644});
    file.stream().writeBytes(
        plat::MimePackageText({"application/x-vigilo-profile", "Brindle VerEda User Profile", "*.wcp"}));
    file.commit();
    const QString updater = QStandardPaths::findExecutable("update-mime-database");
    if (!updater.isEmpty())
        QProcess::execute(updater, {QString::fromStdString((fs::path(plat::dataHome()) / "mime").string())});
}

} // namespace cam
