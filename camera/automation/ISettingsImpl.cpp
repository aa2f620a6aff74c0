// The settings object's members, generated from the table: the plain gets and puts by the Store and Apply columns,
// the Custom puts written out below.
#include "camera/automation/ISettingsImpl.h"
#include "camera/profiles/Passwords.h"
#include "camera/profiles/ProfileText.h"

#include "camera/dialup/DialUpOptions.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/ProfileRanges.h"
#include "camera/options/ImageOptions.h"
#include "camera/options/OptionsDialog.h"
#include "camera/capture/SaveFilters.h"
#include "camera/options/UploadDialogs.h"
#include "camera/options/UploadOptions.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/capture/VideoDialogs.h"

#include <algorithm>
#include <concepts>
#include <cstring>
#include <type_traits>

namespace cam {

using com::HRESULT;

namespace {

// Profile values to interface values.
template <std::integral P> std::int32_t Out(P v)
{
    return static_cast<std::int32_t>(v);
}
inline bool Out(bool v)
{
    return v;
}
inline QStringList Out(const TStrings &v)
{
    QStringList list;
    for (const auto &s : v)
        list << ProfileText(s);
    return list;
}
// Texts are read in the profile's code page, a name of this computer as the file system spells it.
template <typename P> auto Out(const char *, const P &v)
{
    return Out(v);
}
inline QString Out(const char *option, const std::string &v)
{
    return IsLocalNameOption(option) ? LocalNameText(v) : ProfileText(v);
}

// Interface values into profile fields.
template <std::integral P> void In(P &field, std::int32_t v)
{
    field = static_cast<P>(v);
}
inline void In(bool &field, bool v)
{
    field = v;
}
// The kept form of a text set (ProfileText.h); one the profile's code page cannot hold fails the call, its letters
// named.
[[noreturn]] void LettersLacking(const std::string &option, const QString &lacking)
{
    throw com::ComError(com::E_INVALIDARG, ProfileRefusal("The profile's " + option, lacking));
}
std::string Kept(const char *option, const QString &v)
{
    if (IsLocalNameOption(option))
        return LocalName(v);
    plat::CodePageText bytes = ProfileBytes(v);
    if (!bytes.ok())
        LettersLacking(option, bytes.lacking);
    return std::move(bytes.bytes);
}
template <typename P, typename V> void In(const char *, P &field, const V &v)
{
    In(field, v);
}
inline void In(const char *option, std::string &field, const QString &v)
{
    field = Kept(option, v);
}
inline void In(const char *option, TStrings &field, const QStringList &v)
{
    field.clear();
    for (const auto &s : v)
        field.push_back(Kept(option, s));
}

// Letters the profile cannot hold refuse the whole put before anything (the capture device included) changes, for
// an add-in as over the bus: unlike a value out of range, a text kept as other letters would be a loss.
template <typename V> void RefuseLetters(const char *, const V &) {}
void RefuseLetters(const char *option, const QString &v)
{
    (void)Kept(option, v);
}
void RefuseLetters(const char *option, const QStringList &v)
{
    for (const auto &s : v)
        (void)Kept(option, s);
}
void RefuseLetters(const char *option, const QFont &font)
{
    (void)Kept(option, font.family());
}

QVariant ToVariant(std::int32_t v)
{
    return v;
}
QVariant ToVariant(bool v)
{
    return v;
}
QVariant ToVariant(const QString &v)
{
    return v;
}

// The Check column: Accept_<Check> tells whether a put takes the value, Takes_<Check> says what it takes; the
// profile's one table of checks, which the options pages and the profile file's reader keep too.
using namespace checks;
bool Accept_FileName(const QString &v)
{
    return checks::Accept_FileName(v.toStdString());
}
bool Accept_PortText(const QString &v)
{
    return checks::Accept_PortText(v.toStdString());
}

// How a server list shows a stored password: the stored form (scrambled bytes or the keyring's marker) is no
// password, and a caller that wrote it back would make it one.
constexpr const char *kPasswordShown = "********";
constexpr const char *kPasswordKey = "Password=";

// Calls Line(line, block) for each password line of List, Block the name of the server block it is in.
template <typename List, typename F> void EachPasswordLine(List &list, F &&line)
{
    std::string block;
    for (auto &l : list) {
        if (l.starts_with("</"))
            block.clear();
        else if (l.starts_with("<") && l.ends_with(">"))
            block = l.substr(1, l.size() - 2);
        else if (!block.empty() && l.starts_with(kPasswordKey))
            line(l, block);
    }
}

// The stored password of the server block Name in List ("" when it has none).
std::string StoredPassword(const TStrings &list, const std::string &name)
{
    std::string stored;
    EachPasswordLine(list, [&](const std::string &line, const std::string &block) {
        if (block == name)
            stored = ValueAfterEquals(line);
    });
    return stored;
}

QFont ToQFont(const TProfileFont &f)
{
    QFont font(ProfileText(f.Name));
    // A negative height is the character height in pixels, a positive one the cell height.
    font.setPixelSize(std::max(1, f.Height < 0 ? -f.Height : f.Height));
    font.setBold(f.Style.Bold);
    font.setItalic(f.Style.Italic);
    font.setUnderline(f.Style.Underline);
    font.setStrikeOut(f.Style.StrikeOut);
    return font;
}

#define ORVEX_READ_F(Name) Out(#Name, CurrentProfile().Name)
#define ORVEX_READ_S(Name) Out(#Name, CurrentProfile().Name())
#define ORVEX_READ_N(Name) Read##Name()
#define ORVEX_WRITE_F(Name, v) In(#Name, CurrentProfile().Name, v)
#define ORVEX_WRITE_S(Name, v)                                                                                         \
    {                                                                                                                  \
        std::decay_t<decltype(CurrentProfile().Name())> field;                                                         \
        In(#Name, field, v);                                                                                           \
        CurrentProfile().Set##Name(field);                                                                             \
    }
#define ORVEX_APPLY_None(Name, Store, v) ORVEX_WRITE_##Store(Name, v)
#define ORVEX_APPLY_Capture(Name, Store, v)                                                                            \
    host_.SetCaptureProperty(#Name, ToVariant(v));                                                                     \
    ORVEX_WRITE_##Store(Name, v)
#define ORVEX_APPLY_Custom(Name, Store, v) Put##Name(v)

#define ORVEX_GET(Name, Type, Store)                                                                                   \
    HRESULT get_##Name(orvex::Type *value) override                                                                    \
    {                                                                                                                  \
        if (!value)                                                                                                    \
            return com::E_POINTER;                                                                                     \
        return SafeCall([&] { *value = ORVEX_READ_##Store(Name); });                                                   \
    }
#define ORVEX_PUT(Name, Type, Store, Apply, Check)                                                                     \
    HRESULT put_##Name(const orvex::Type &value) override                                                              \
    {                                                                                                                  \
        return SafeCall([&] {                                                                                          \
            if (!Accept_##Check(value))                                                                                \
                return Refuse(#Name, Takes_##Check());                                                                 \
            RefuseLetters(#Name, value);                                                                               \
            ORVEX_APPLY_##Apply(Name, Store, value);                                                                   \
            Keep();                                                                                                    \
        });                                                                                                            \
    }
#define ORVEX_IMPL_RW(Name, Type, Store, Apply, Check)                                                                 \
    ORVEX_GET(Name, Type, Store) ORVEX_PUT(Name, Type, Store, Apply, Check)
#define ORVEX_IMPL_RO(Name, Type, Store, Apply, Check) ORVEX_GET(Name, Type, Store)
#define ORVEX_IMPL_WO(Name, Type, Store, Apply, Check) ORVEX_PUT(Name, Type, Store, Apply, Check)
#define ORVEX_IMPL(Name, Dispid, Type, Access, Store, Apply, Check) ORVEX_IMPL_##Access(Name, Type, Store, Apply, Check)

class TSettings final : public com::TComObject<orvex::ISettings2> {
public:
    explicit TSettings(TAutomationHost &host) : host_(host) {}

    ORVEX_SETTINGS(ORVEX_IMPL)
    ORVEX_SETTINGS2(ORVEX_IMPL)

protected:
    bool QueryExtra(const com::Guid &iid, void **object) override
    {
        if (iid != orvex::ISettings::IID)
            return false;
        *object = static_cast<orvex::ISettings *>(this);
        return true;
    }

private:
    // A value put is kept in the file at once, as the options dialog's OK keeps its values: a program ended without
    // its clean end does not lose it.
    static void Keep() { SaveCurrentProfile(); }
    // A value the option does not take: an add-in's put changes nothing and succeeds; a call over the bus hears why.
    void Refuse(const char *name, const std::string &takes)
    {
        if (host_.InRemoteCall())
            throw com::ComError(com::E_INVALIDARG, std::string(name) + " takes " + takes);
    }
    QFont ReadCaptionFont() { return ToQFont(CurrentProfile().CaptionFont); }
    std::int32_t ReadCaptionForeColor() { return CurrentProfile().CaptionFont.Color; }

    void PutCaptionFont(const QFont &font)
    {
        TProfileFont &f = CurrentProfile().CaptionFont;
        f.Name = Kept("CaptionFont", font.family());
        if (font.pixelSize() > 0)
            f.Height = -font.pixelSize();
        else if (font.pointSizeF() > 0)
            f.Height = -static_cast<std::int32_t>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
        f.Style.Bold = font.bold();
        f.Style.Italic = font.italic();
        f.Style.Underline = font.underline();
        f.Style.StrikeOut = font.strikeOut();
        host_.SetCaptureProperty("Font", ToQFont(f));
        host_.SetCaptureProperty("ForeColor", f.Color);
    }
    void PutCaptionForeColor(std::int32_t color)
    {
        host_.SetCaptureProperty("ForeColor", color);
        CurrentProfile().CaptionFont.Color = color;
    }
    QStringList ReadFTPServerList()
    {
        TStrings list = CurrentProfile().FTPServerList;
        EachPasswordLine(list, [](std::string &line, const std::string &) {
            if (line.size() > std::strlen(kPasswordKey))
                line = std::string(kPasswordKey) + kPasswordShown;
        });
        return Out(list);
    }
    // The list as given, but for its passwords: the shown marker keeps the block's stored password, any other text
    // is a new password, kept as the upload page keeps one.
    void PutFTPServerList(const QStringList &given)
    {
        TUserProfile &p = CurrentProfile();
        TStrings list;
        In("FTPServerList", list, given);
        EachPasswordLine(list, [&](std::string &line, const std::string &block) {
            const std::string stored = StoredPassword(p.FTPServerList, block);
            const std::string value = ValueAfterEquals(line);
            line = kPasswordKey + (value == kPasswordShown ? stored
                                   : value.empty()         ? std::string()
                                                           : KeepPassword(value, stored, "Vigilo FTP password for " + block));
        });
        p.FTPServerList = std::move(list);
    }
    void PutFTPPassword(const QString &plain)
    {
        // The profile keeps only the keyring's marker or the scrambled form; the device gets the text itself.
        TUserProfile &p = CurrentProfile();
        // The same bytes as the password typed in FTP Settings: the server sees one password whichever way it came.
        p.SetFTPPassword(
            KeepPassword(Kept("FTPPassword", plain), p.FTPPassword(), "Vigilo FTP password for " + p.FTPServer()));
        host_.SetCaptureProperty("FTPPassword", plain);
    }
    void PutRasPassword(const QString &plain)
    {
        TUserProfile &p = CurrentProfile();
        p.PasswordReplaced(p.RasPassword);
        p.RasPassword =
            KeepPassword(Kept("RasPassword", plain), p.RasPassword, "Vigilo dial-up password for " + p.RasConnection);
    }
    void PutFTPUploadEnable(bool on)
    {
        if (on != host_.FtpActionChecked())
            host_.ExecuteFtpAction();
    }
    void PutFTPUploadInterval(std::int32_t seconds)
    {
        CurrentProfile().FTPUploadInterval = seconds;
        host_.SetCaptureProperty("Interval", seconds);
    }
    void PutGrabFolder(const QString &folder)
    {
        if (folder.compare(LocalNameText(CurrentProfile().GrabFolder), Qt::CaseInsensitive) == 0)
            return;
        RefuseMissingGalleryFolder(host_, LocalName(folder));
        CurrentProfile().GrabFolder = LocalName(folder);
        host_.LoadGallery(CurrentProfile().GrabFolder);
    }
    void PutPreview(bool on)
    {
        if (host_.DeviceIndex() == -1)
            return;
        host_.SetCaptureProperty("Preview", on);
        CurrentProfile().Preview = on;
    }
    void PutProfileInTitle(bool on) { host_.UpdateCaption(on); }
    // A side of the frame size: 0 leaves the size to the camera; any other value must be that side of a size the
    // camera offers (when it names its sizes), or the camera would go on at its own size while the setting said
    // another. The camera takes it first, then the profile.
    void PutFrameSide(const char *name, const char *side, int (QSize::*of)() const, std::int32_t v,
                      std::int32_t &field)
    {
        std::vector<int> sides;
        for (QSize s : host_.FrameSizes())
            sides.push_back((s.*of)());
        std::sort(sides.begin(), sides.end());
        sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
        if (v != 0 && !sides.empty() && !std::binary_search(sides.begin(), sides.end(), v)) {
            std::string list;
            for (std::size_t i = 0; i < sides.size(); ++i)
                list += (i == 0 ? "" : i + 1 == sides.size() ? " or " : ", ") + std::to_string(sides[i]);
            return Refuse(name, std::string("0 or a ") + side + " the camera offers: " + list);
        }
        host_.SetCaptureProperty(name, v);
        field = v;
    }
    void PutResX(std::int32_t v) { PutFrameSide("ResX", "width", &QSize::width, v, CurrentProfile().ResX); }
    void PutResY(std::int32_t v) { PutFrameSide("ResY", "height", &QSize::height, v, CurrentProfile().ResY); }
    void PutRegularToolbar(bool on)
    {
        CurrentProfile().RegularToolbar = on;
        host_.SetToolbarFlat(!on);
    }
    void PutStreamFile(const QString &name)
    {
        QString avi = name;
        const int slash = avi.lastIndexOf(QLatin1Char('/'));
        const int dot = avi.lastIndexOf(QLatin1Char('.'));
        if (dot > slash)
            avi.truncate(dot);
        avi += QStringLiteral(".avi");
        host_.SetCaptureProperty("StreamFile", avi);
        CurrentProfile().StreamFile = LocalName(avi);
    }
    void PutGalleryAlignment(std::int32_t v)
    {
        CurrentProfile().GalleryAlignment = v;
        host_.ApplyGalleryAlignment();
    }
    void PutGalleryHeight(std::int32_t v)
    {
        CurrentProfile().GalleryHeight = v;
        host_.SetGallerySize(CurrentProfile().GalleryWidth, v);
    }
    void PutGalleryWidth(std::int32_t v)
    {
        CurrentProfile().GalleryWidth = v;
        host_.SetGallerySize(v, CurrentProfile().GalleryHeight);
    }
    // Unlike the application object's Gallery, this runs the action whatever the gallery shows now.
    void PutGalleryVisible(bool v)
    {
        if (v && !host_.GalleryLoaded())
            RefuseMissingGalleryFolder(host_, CurrentProfile().GrabFolder);
        host_.ExecuteGalleryAction(!v);
    }

    TAutomationHost &host_;
};

} // namespace

com::ComPtr<orvex::ISettings2> MakeSettings(TAutomationHost &host)
{
    return com::MakeCom<orvex::ISettings2, TSettings>(host);
}

} // namespace cam
