// The settings object over the live profile: every property of the table round-trips, refused values change
// nothing, and the puts that reach the device or the window do so in their order.
#include "camera/tests/FakeAutomationHost.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/automation/ISettingsImpl.h"
#include "camera/profiles/UserProfileUnit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace cam;
using com::ComPtr;
using com::HRESULT;
using orvex::ISettings2;

namespace {

struct TRow {
    const char *name;
    int dispid;
    const char *access;
    int slotCount;
};

// A read-write property has a getter and a putter, hence two; the other two kinds have one of
// them. ROW pastes the Access column onto ROW_SLOTS_ to pick the number.
#define ROW_SLOTS_RW 2
#define ROW_SLOTS_RO 1
#define ROW_SLOTS_WO 1
#define ROW(Name, Dispid, Type, Access, Store, Apply, Check) {#Name, Dispid, #Access, ROW_SLOTS_##Access},
// Both tables are expanded from the same macros as the round-trip test, so a new property shows up
// here by itself, and the totals expected below must be raised with it.
const TRow kSettings[] = {ORVEX_SETTINGS(ROW)};
const TRow kSettings2[] = {ORVEX_SETTINGS2(ROW)};
#undef ROW

TEST(SettingsTable, SlotsAndDispidsMatchTheInterfaces)
{
    int slotCount = 0, slotCount2 = 0;
    // One set serves both loops, so a dispid used in one table and again in the other is caught as
    // well.
    std::set<int> dispids;
    for (const auto &r : kSettings) {
        slotCount += r.slotCount;
        EXPECT_TRUE(dispids.insert(r.dispid).second) << r.name << " repeats a dispid";
    }
    for (const auto &r : kSettings2) {
        slotCount2 += r.slotCount;
        EXPECT_TRUE(dispids.insert(r.dispid).second) << r.name << " repeats a dispid";
    }
    // Taken together, 198 slots over 102 rows leave 198 - 102 = 96 read-write properties, the
    // number the round-trip test counts.
    EXPECT_EQ(slotCount, 188);
    EXPECT_EQ(slotCount2, 10);
    EXPECT_EQ(std::size(kSettings) + std::size(kSettings2), 102u);
}

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.deviceIndex = 0; // Preview is taken only with a camera
        settings = MakeSettings(host);
    }
    cam_test::TFakeHost host;
    ComPtr<ISettings2> settings;
};

// A value the property's check accepts and that differs from what the profile holds.
std::int32_t Sample(const std::string &check, std::int32_t now)
{
    // Two accepted values for each check, keyed by the table's Check column. Two are enough:
    // whichever one the profile holds now, the other differs from it.
    static const std::map<std::string, std::pair<std::int32_t, std::int32_t>> two = {
        {"Bits", {8, 16}},       {"OneTwo", {1, 2}},    {"Rate", {11025, 22050}}, {"Border", {1, 10}},
        {"Fps", {1, 50}},        {"ZeroTwo", {2, 1}},   {"ZeroOne", {1, 0}},      {"Byte", {2, 3}},
        {"Cycler", {30, 32767}}, {"FileType", {29, 8}}, {"Any", {1234, -77}},     {"Place", {0, 500}},
        {"PreviewFps", {1, 100}}, {"Seconds", {0, 32767}}, {"Index", {0, 100}},   {"Count", {1, 100}},
        {"Factor", {1, 50}},     {"Thumb", {5, 500}},   {"Timeout", {10, 120}},   {"Interval", {1, 32767}},
        {"Port", {1, 65535}},    {"Retries", {1, 20}},  {"Side", {640, 0}},       {"Scale", {10, 400}},
        {"Filter", {25, 0}},     {"Edge", {1, 3}}};
    // A check without an entry makes at() throw std::out_of_range, so a new check on a Long
    // property needs its pair above.
    const auto &p = two.at(check);
    // For "Cycler", a present 30 gives 32767, and a present 180 gives 30.
    return now == p.first ? p.second : p.first;
}
bool Sample(const std::string &, bool now)
{
    return !now;
}
QString Sample(const std::string &check, const QString &now)
{
    if (check == "PortText")
        return now == "21" ? "2121" : "21";
    // Both names end in ".avi" because put_StreamFile turns "movie.mpg" into "movie.avi"; a name
    // with that other ending would not come back as it was put.
    return now == "cam.avi" ? "door.avi" : "cam.avi";
}
QStringList Sample(const std::string &, const QStringList &)
{
    return {"Mon09300", "Tue1000"};
}
QFont Sample(const std::string &, const QFont &)
{
    QFont f("Liberation Serif");
    f.setPixelSize(17);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

// The puts that act instead of storing: tested on their own below.
const std::set<std::string> kActing = {"GalleryVisible", "ProfileInTitle", "FTPUploadEnable"};

// T picks the Sample overload, and G and P are deduced so that member pointers of ISettings and of
// ISettings2 both fit. A failed ASSERT leaves this function only, so the caller goes on with the
// next property.
template <typename T, typename G, typename P>
void RoundTrip(ISettings2 &s, const char *name, const char *check, G get, P put)
{
    SCOPED_TRACE(name);
    T before{};
    ASSERT_EQ((s.*get)(&before), com::S_OK);
    const T value = Sample(check, before);
    ASSERT_EQ((s.*put)(value), com::S_OK);
    T after{};
    ASSERT_EQ((s.*get)(&after), com::S_OK);
    if (kActing.count(name))
        EXPECT_EQ(after, before) << "the option itself is not written";
    else
        EXPECT_EQ(after, value);
}

TEST_F(SettingsFixture, EveryReadWritePropertyRoundTrips)
{
    ISettings2 &s = *settings.Get();
    int checked = 0;
// checkOf is a lambda defined further down; this works because the name is looked up only where
// TRIP is expanded, after the lambda.
#define TRIP_RW(Name, Type)                                                                                            \
    RoundTrip<orvex::Type>(s, #Name, checkOf(#Name), &ISettings2::get_##Name, &ISettings2::put_##Name);                \
    ++checked;
// One-way properties expand to nothing: without both accessors there is nothing to compare, and
// they stay out of the count.
#define TRIP_RO(Name, Type)
#define TRIP_WO(Name, Type)
#define TRIP(Name, Dispid, Type, Access, Store, Apply, Check) TRIP_##Access(Name, Type)
    auto checkOf = [](const char *name) -> const char * {
#define CHECK_OF(Name, Dispid, Type, Access, Store, Apply, Check)                                                      \
    if (std::string(name) == #Name)                                                                                    \
        return #Check;
        ORVEX_SETTINGS(CHECK_OF)
        ORVEX_SETTINGS2(CHECK_OF)
#undef CHECK_OF
        return "Any";
    };
    ORVEX_SETTINGS(TRIP)
    ORVEX_SETTINGS2(TRIP)
#undef TRIP
    EXPECT_EQ(checked, 91 + 5);
}

TEST_F(SettingsFixture, RefusedValuesChangeNothingAndSucceed)
{
    ISettings2 &s = *settings.Get();
    // &ISettings2::put_AudioBits names an inherited method, so its type is a pointer to a member
    // of ISettings. One table type can therefore hold all the rows, and ".*" still accepts the
    // ISettings2 object.
    const struct {
        const char *name;
        HRESULT (orvex::ISettings::*put)(const orvex::Long &);
        HRESULT (orvex::ISettings::*get)(orvex::Long *);
        std::int32_t value;
    } longs[] = {
        {"AudioBits", &ISettings2::put_AudioBits, &ISettings2::get_AudioBits, 12},
        {"AudioChannels", &ISettings2::put_AudioChannels, &ISettings2::get_AudioChannels, 3},
        {"AudioSampleRate", &ISettings2::put_AudioSampleRate, &ISettings2::get_AudioSampleRate, 70000},
        {"SaveFileType 7", &ISettings2::put_SaveFileType, &ISettings2::get_SaveFileType, 7},
        {"SaveFileType 26", &ISettings2::put_SaveFileType, &ISettings2::get_SaveFileType, 26},
        {"CamCyclerInterval 29", &ISettings2::put_CamCyclerInterval, &ISettings2::get_CamCyclerInterval, 29},
        {"CamCyclerInterval 32768", &ISettings2::put_CamCyclerInterval, &ISettings2::get_CamCyclerInterval, 32768},
        {"FrameRate", &ISettings2::put_FrameRate, &ISettings2::get_FrameRate, 0},
        {"BorderWidth", &ISettings2::put_BorderWidth, &ISettings2::get_BorderWidth, 0},
        {"IncrementIndex", &ISettings2::put_IncrementIndex, &ISettings2::get_IncrementIndex, 101},
        {"GalleryFilter", &ISettings2::put_GalleryFilter, &ISettings2::get_GalleryFilter, 2},
        {"HAlign", &ISettings2::put_HAlign, &ISettings2::get_HAlign, 256},
        // A side no size of the camera's has.
        {"ResX", &ISettings2::put_ResX, &ISettings2::get_ResX, 1000},
        {"ResY", &ISettings2::put_ResY, &ISettings2::get_ResY, 600},
    };
    // The sizes must be known before the loop runs: against these two, 1000 is no camera width and
    // 600 is no height.
    host.frameSizes = {{320, 240}, {640, 480}};
    for (const auto &c : longs) {
        SCOPED_TRACE(c.name);
        std::int32_t before = 0, after = 0;
        (s.*c.get)(&before);
        // A refused put still answers S_OK, so a client learns of the refusal only by reading the
        // property back.
        EXPECT_EQ((s.*c.put)(c.value), com::S_OK);
        (s.*c.get)(&after);
        EXPECT_EQ(after, before);
    }
    const struct {
        const char *name;
        HRESULT (orvex::ISettings::*put)(const orvex::Text &);
        HRESULT (orvex::ISettings::*get)(orvex::Text *);
        const char *value;
    } texts[] = {
        {"FTPFileName", &ISettings2::put_FTPFileName, &ISettings2::get_FTPFileName, "cam?.jpg"},
        {"FrameFile", &ISettings2::put_FrameFile, &ISettings2::get_FrameFile, "c:frame.bmp"},
        {"StreamFile", &ISettings2::put_StreamFile, &ISettings2::get_StreamFile, "a|b.avi"},
    };
    for (const auto &c : texts) {
        SCOPED_TRACE(c.name);
        QString before, after;
        (s.*c.get)(&before);
        EXPECT_EQ((s.*c.put)(c.value), com::S_OK);
        (s.*c.get)(&after);
        EXPECT_EQ(after, before);
    }
    EXPECT_TRUE(host.log.empty()) << "a refused value reaches no device";
}

TEST_F(SettingsFixture, CyclerIntervalIsTakenInSecondsAsItsPageHasThem)
{
    for (std::int32_t seconds : {30, 180, 32767}) {
        settings->put_CamCyclerInterval(seconds);
        // Read from the profile and not through the getter, so that a conversion done in the put
        // and undone in the get would show.
        EXPECT_EQ(CurrentProfile().CamCyclerInterval, seconds);
    }
}

TEST_F(SettingsFixture, PutsReachTheDeviceAndTheWindow)
{
    ISettings2 &s = *settings.Get();
    s.put_AudioBits(16);
    EXPECT_EQ(CurrentProfile().AudioBits, 16);
    s.put_StreamFile("movie.mpg");
    EXPECT_EQ(CurrentProfile().StreamFile, "movie.avi");
    s.put_FTPUploadInterval(90);
    // put_ResX compares with the camera's sizes, so they are set first; 640 is one of the widths.
    // The 0 for ResY is accepted although no size has it.
    host.frameSizes = {{320, 240}, {640, 480}};
    s.put_ResX(640);
    s.put_ResY(0);
    EXPECT_EQ(CurrentProfile().ResX, 640);
    EXPECT_EQ(host.log, (std::vector<std::string>{"AudioBits=16", "StreamFile=movie.avi", "Interval=90", "ResX=640",
                                                  "ResY=0"}));

    host.log.clear();
    s.put_FTPPassword("secret");
    // The profile keeps the scrambled text while the host is told the plain one, as the log below
    // shows, so the two steps must not share one value.
    EXPECT_EQ(CurrentProfile().FTPPassword(), ScramblePassword("secret"));
    EXPECT_NE(CurrentProfile().FTPPassword(), "secret");
    EXPECT_EQ(UnscramblePassword(CurrentProfile().FTPPassword()), "secret");
    s.put_RasPassword("dial");
    EXPECT_EQ(UnscramblePassword(CurrentProfile().RasPassword), "dial");
    EXPECT_EQ(host.log, (std::vector<std::string>{"FTPPassword=secret"}));

    host.log.clear();
    CurrentProfile().GrabFolder = "/home/cam/Pictures";
    // This path differs from the present folder only in case and counts as the same, so only the
    // next put loads the gallery.
    s.put_GrabFolder("/HOME/cam/pictures");
    s.put_GrabFolder("/home/cam/Other");
    // With the upload already on, the put of true has nothing to do and the put of false toggles
    // it, which gives one "FTP toggled" for two puts.
    host.ftpChecked = true;
    s.put_FTPUploadEnable(true);
    s.put_FTPUploadEnable(false);
    s.put_ProfileInTitle(true);
    s.put_RegularToolbar(true);
    s.put_GalleryVisible(true);
    EXPECT_EQ(host.log, (std::vector<std::string>{"LoadGallery /home/cam/Other", "FTP toggled", "Caption+", "Raised",
                                                  "Gallery shown"}));

    host.log.clear();
    // An index of -1 stands for no camera. The put then asks for the opposite of the present
    // value, so that a change would be seen.
    host.deviceIndex = -1;
    const bool preview = CurrentProfile().Preview;
    s.put_Preview(!preview);
    EXPECT_EQ(CurrentProfile().Preview, preview) << "no camera, no preview change";
    EXPECT_TRUE(host.log.empty());
}

TEST_F(SettingsFixture, TheCaptionFontAndItsColour)
{
    ISettings2 &s = *settings.Get();
    // The colour goes first because a QFont carries none: the put of the font has to keep what the
    // profile holds.
    s.put_CaptionForeColor(0x0000FF);
    QFont f("Liberation Mono");
    f.setPixelSize(20);
    f.setUnderline(true);
    s.put_CaptionFont(f);
    const TProfileFont &pf = CurrentProfile().CaptionFont;
    EXPECT_EQ(pf.Name, "Liberation Mono");
    // The height is the pixel size with its sign turned, so 20 pixels become -20.
    EXPECT_EQ(pf.Height, -20);
    EXPECT_TRUE(pf.Style.Underline);
    EXPECT_EQ(pf.Color, 0x0000FF) << "a new font keeps the colour";
    std::int32_t color = 0;
    s.get_CaptionForeColor(&color);
    EXPECT_EQ(color, 0x0000FF);
}

} // namespace
