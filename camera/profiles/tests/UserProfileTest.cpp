// The profile file: the bytes each kind of value is written as (checked against a writer of the test's own made
// from the format's table), round trips at the edges of each form, the defaults left out, the version raise, and
// what unreadable files, unknown options and failed saves do to the files on the disk.
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/ByteStream.h"
#include "platform/Registry.h"
#include "platform/ReplacingFile.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"
#include "testing/ChildDeadline.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace cam;

namespace {

// The stream format written independently of the code under test.
struct StreamBytes {
    std::string b;
    StreamBytes &name(const std::string &s)
    {
        b += static_cast<char>(s.size());
        b += s;
        return *this;
    }
    StreamBytes &header(const std::string &cls) { return raw("TPF0").name(cls).name(""); }
    StreamBytes &raw(const std::string &s)
    {
        b += s;
        return *this;
    }
    StreamBytes &byte(int v)
    {
        b += static_cast<char>(v);
        return *this;
    }
    StreamBytes &le(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            byte(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    StreamBytes &int8(int v) { return byte(2).byte(v); }
    StreamBytes &int16(int v) { return byte(3).le(static_cast<std::uint32_t>(v), 2); }
    StreamBytes &int32(std::int32_t v) { return byte(4).le(static_cast<std::uint32_t>(v), 4); }
    StreamBytes &text(const std::string &s)
    {
        if (s.size() <= 255)
            return byte(6).name(s);
        return byte(12).le(static_cast<std::uint32_t>(s.size()), 4).raw(s);
    }
    StreamBytes &ident(const std::string &s) { return byte(7).name(s); }
    StreamBytes &end() { return byte(0).byte(0); }
};

std::string Written(const TUserProfile &p)
{
    plat::MemoryStream m;
    p.WriteStream(m);
    return m.data();
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void ReadInto(TUserProfile &p, const std::string &bytes)
{
    plat::MemoryStream m(bytes);
    p.ReadStream(m);
}

} // namespace

TEST(UserProfileStream, IntegersTakeTheSmallestFormAndRoundTrip)
{
    struct Case {
        std::int32_t value;
        std::string form;
    };
    const Case cases[] = {
        {127, StreamBytes().int8(127).b},      {128, StreamBytes().int16(128).b},
        {-128, StreamBytes().int8(-128).b},    {32767, StreamBytes().int16(32767).b},
        {32768, StreamBytes().int32(32768).b}, {INT32_MIN, StreamBytes().int32(INT32_MIN).b},
    };
    for (const Case &c : cases) {
        TUserProfile p;
        p.CaptionLeft = c.value;
        std::string out = Written(p);
        EXPECT_NE(out.find(StreamBytes().name("CaptionLeft").b + c.form), std::string::npos) << c.value;
        TUserProfile back;
        ReadInto(back, out);
        EXPECT_EQ(back.CaptionLeft, c.value);
    }
}

TEST(UserProfileStream, TextsUpTo255BytesAreShortLongerOnesLong)
{
    for (std::size_t n : {0u, 255u, 256u, 70000u}) {
        TUserProfile p;
        std::string t;
        for (std::size_t i = 0; i < n; ++i)
            t += static_cast<char>(1 + i % 255); // every byte but zero, Windows-1252 kept as it is
        p.Caption = t;
        std::string out = Written(p);
        EXPECT_NE(out.find(StreamBytes().name("Caption").text(t).b), std::string::npos) << n;
        TUserProfile back;
        ReadInto(back, out);
        EXPECT_EQ(back.Caption, t);
    }
}

TEST(UserProfileStream, ListsColoursAndFontRoundTripInTheirForms)
{
    TUserProfile p;
    p.TimersList = {};
    p.RasTimersList = {"Mon08000", "", "Tue1200"};
    p.CaptionBgColor = clRed;
    p.CaptionFont.Color = 0x123456;
    p.CaptionFont.Charset = 238;
    p.CaptionFont.Height = -13;
    p.CaptionFont.Style.Bold = true;
    p.CaptionFont.Style.StrikeOut = true;
    std::string out = Written(p);
    EXPECT_NE(out.find(StreamBytes().name("TimersList.Strings").byte(1).byte(0).b), std::string::npos);
    EXPECT_NE(
        out.find(
            StreamBytes().name("RasTimersList.Strings").byte(1).text("Mon08000").text("").text("Tue1200").byte(0).b),
        std::string::npos);
    EXPECT_NE(out.find(StreamBytes().name("CaptionBgColor").ident("clRed").b), std::string::npos);
    EXPECT_NE(out.find(StreamBytes()
                           .name("CaptionFont.Charset")
                           .ident("EASTEUROPE_CHARSET")
                           .name("CaptionFont.Color")
                           .int32(0x123456)
                           .name("CaptionFont.Height")
                           .int8(-13)
                           .name("CaptionFont.Style")
                           .byte(11)
                           .name("fsBold")
                           .name("fsStrikeOut")
                           .byte(0)
                           .b),
              std::string::npos);
    // The font's name is its start value: not written.
    EXPECT_EQ(out.find("CaptionFont.Name"), std::string::npos);

    TUserProfile back;
    ReadInto(back, out);
    EXPECT_EQ(back.RasTimersList, p.RasTimersList);
    EXPECT_TRUE(back.TimersList.empty());
    EXPECT_EQ(back.CaptionBgColor, clRed);
    EXPECT_EQ(back.CaptionFont, p.CaptionFont);
    EXPECT_EQ(Written(back), out);
}

TEST(UserProfileStream, ValuesEqualToTheirStreamDefaultAreLeftOut)
{
    TUserProfile p;
    std::string out = Written(p);
    for (const char *omitted : {"GalleryAlignment", "AudioBits", "LogFile", "CaptionBgColor", "SaveJPGLumFactor"})
        EXPECT_EQ(out.find(StreamBytes().name(omitted).b), std::string::npos) << omitted;
    // Without a stream default a value is always written, start value or not.
    EXPECT_NE(out.find(StreamBytes().name("CaptureWidth").int16(320).b), std::string::npos);
    EXPECT_NE(out.find(StreamBytes().name("Version").text("QVT2").b), std::string::npos);
    const std::string header = StreamBytes().header("TUserProfile").b;
    EXPECT_EQ(out.substr(0, header.size()), header);
    EXPECT_EQ(out.substr(out.size() - 2), std::string(2, '\0'));

    p.GalleryAlignment = 3;
    TUserProfile back;
    ReadInto(back, Written(p));
    EXPECT_EQ(back.GalleryAlignment, 3);
}

TEST(UserProfileStream, AGoldenFileFromTheFormatTableReads)
{
    const std::string golden = StreamBytes()
                                   .header("TSingletonProfile")
                                   .name("Tag")
                                   .int8(7)
                                   .name("AudioBits")
                                   .int8(16)
                                   .name("AudioSampleRate")
                                   .int16(22050)
                                   .name("AutoSave")
                                   .byte(9)
                                   .name("FTPServer")
                                   .text("ftp.example.org")
                                   .name("Version")
                                   .text("QVT1")
                                   .name("CaptionBgColor")
                                   .int32(0x00FF8040)
                                   .name("MainToolbarVisible")
                                   .byte(8)
                                   .end()
                                   .b;
    TUserProfile p;
    ReadInto(p, golden);
    EXPECT_EQ(p.Tag, 7);
    EXPECT_EQ(p.AudioBits, 16);
    EXPECT_EQ(p.AudioSampleRate, 22050);
    EXPECT_TRUE(p.AutoSave);
    EXPECT_EQ(p.FTPServer(), "ftp.example.org");
    EXPECT_EQ(p.CaptionBgColor, 0x00FF8040);
    EXPECT_FALSE(p.MainToolbarVisible);
    // QVT1 is kept as read and raised at the next assignment.
    EXPECT_EQ(p.Version(), "QVT1");
    p.SetVersion("QVT1");
    EXPECT_EQ(p.Version(), "QVT2");
}

TEST(UserProfileStream, ValuesOfTheWrongKindOrOutOfRangeFail)
{
    const std::string bad[] = {
        StreamBytes().header("TUserProfile").name("AudioBits").int16(256).end().b,
        StreamBytes().header("TUserProfile").name("AutoSave").int8(1).end().b,
        StreamBytes().header("TUserProfile").name("Caption").int8(1).end().b,
        StreamBytes().header("TUserProfile").name("CaptionBgColor").ident("clNoSuchColour").end().b,
        StreamBytes().header("TUserProfile").name("Caption").byte(12).le(1000, 4).raw("short").b,
        StreamBytes().raw("TPF1").name("TUserProfile").name("").end().b,
    };
    for (const std::string &bytes : bad) {
        TUserProfile p;
        EXPECT_THROW(ReadInto(p, bytes), plat::StreamError);
    }
}

class UserProfileFiles : public ::testing::Test {
protected:
    std::string User(const std::string &name) { return ProgramFolder() + "User/" + name; }
    std::string CurrentUserValue() { return ReadProgramRegistryString("", "CurrentUser", "<none>"); }
};

TEST_F(UserProfileFiles, AFreshFolderGetsTheDefaultFilePrivateAndRecorded)
{
    EXPECT_EQ(CurrentProfile().FTPServerList.front(), "<Default>");
    EXPECT_EQ(CurrentProfile().FTPDefaultServer, "Default");
    FreeSingletonUserProfile();
    const std::string file = DefaultProfileFile();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(CurrentUserValue(), file);
    const std::string header = StreamBytes().header("TSingletonProfile").b;
    EXPECT_EQ(ReadFile(file).substr(0, header.size()), header);
}

TEST_F(UserProfileFiles, TheCoreEndsWhileTheServicesItUsesStand)
{
    // A program's own services, ended while installed: the profile is saved by the core that holds it, under that
    // core's rules (the wizard never records the current user), and nothing reaches other services.
    {
        plat::Services own;
        plat::ScopedServices scope(own);
        CameraCore().RecordCurrentUser = false;
        CurrentProfile().FrameRate = 33;
        plat::EndServices();
        EXPECT_EQ(CameraCore().Profile, nullptr);
    }
    EXPECT_EQ(CurrentUserValue(), "<none>");
    TUserProfile saved;
    ReadInto(saved, ReadFile(DefaultProfileFile()));
    EXPECT_EQ(saved.FrameRate, 33);
}

TEST_F(UserProfileFiles, AnUnknownOptionIsSkippedAndTheFileKeepsItsName)
{
    const std::string file = User("cam.wcp");
    WriteFile(file, StreamBytes()
                        .header("TSingletonProfile")
                        .name("FutureBinary")
                        .byte(10)
                        .le(3, 4)
                        .raw("abc")
                        .name("FutureList")
                        .byte(1)
                        .int32(5)
                        .byte(1)
                        .text("x")
                        .byte(0)
                        .byte(0)
                        .name("FutureItems")
                        .byte(14)
                        .byte(1)
                        .name("Width")
                        .int8(3)
                        .byte(0)
                        .byte(0)
                        .name("FutureWide")
                        .byte(18)
                        .le(2, 4)
                        .raw(std::string("a\0b\0", 4))
                        .name("FrameRate")
                        .int8(25)
                        .end()
                        .b);
    ASSERT_TRUE(OpenUserProfileFile(file));
    EXPECT_EQ(CurrentProfile().FrameRate, 25);
    EXPECT_EQ(CurrentProfile().FileName(), file);
    FreeSingletonUserProfile();
    EXPECT_EQ(CurrentUserValue(), file);
    TUserProfile back;
    ReadInto(back, ReadFile(file));
    EXPECT_EQ(back.FrameRate, 25);
}

// The start's rule for the last profile (`CurrentUser`) cut short: it is kept as "<name>.bad", the profile starts
// afresh under its name and says why.
TEST_F(UserProfileFiles, ALastProfileCutShortIsKeptAsBadAndTheProfileStartsAfresh)
{
    TUserProfile source;
    source.FrameRate = 40;
    source.Caption = "truncated";
    const std::string whole = Written(source);
    const std::string file = User("cut.wcp");
    const std::string cut = whole.substr(0, whole.size() / 2);
    WriteFile(file, cut);
    WriteFile(DefaultProfileFile(), whole);
    FreeSingletonUserProfile();
    WriteProgramRegistryValue("", "CurrentUser", file, false, 0);

    TUserProfile &p = CurrentProfile();
    EXPECT_EQ(p.FrameRate, 15);
    EXPECT_EQ(p.Caption, "");
    EXPECT_EQ(p.FileName(), file);
    EXPECT_EQ(p.ReadFailure,
              "Profile \"" + file + "\" could not be read (it is cut short); kept as \"" + file + ".bad\"");
    ASSERT_FALSE(EventsList().Lines.empty());
    EXPECT_EQ(EventsList().Lines.back(), "Error:" + p.ReadFailure);
    EXPECT_EQ(ReadFile(file + ".bad"), cut);
    FreeSingletonUserProfile();
    TUserProfile kept;
    ReadInto(kept, ReadFile(DefaultProfileFile()));
    EXPECT_EQ(kept.FrameRate, 40);
    EXPECT_EQ(kept.Caption, "truncated");
    EXPECT_EQ(ReadFile(file + ".bad"), cut);
    EXPECT_EQ(CurrentUserValue(), file);
}

// The last profile far larger than any profile: refused unread and moved aside whole as "<name>.bad" (writing the
// bytes it did not read would have kept an empty file, and the next save would have written over the original).
TEST_F(UserProfileFiles, ALastProfileTooLargeToReadIsMovedAsideWhole)
{
    const std::string file = User("huge.wcp");
    WriteFile(file, "");
    fs::resize_file(file, std::uintmax_t(512) << 20);
    FreeSingletonUserProfile();
    WriteProgramRegistryValue("", "CurrentUser", file, false, 0);

    TUserProfile &p = CurrentProfile();
    EXPECT_EQ(p.FrameRate, 15);
    EXPECT_EQ(p.FileName(), file);
    EXPECT_EQ(p.ReadFailure, "Profile \"" + file +
                                 "\" could not be read (it holds 536870912 bytes, more than the 16777216 it may hold); "
                                 "kept as \"" +
                                 file + ".bad\"");
    EXPECT_EQ(fs::file_size(file + ".bad"), std::uintmax_t(512) << 20);
    FreeSingletonUserProfile();
    fs::remove(file + ".bad");
}

// A file opened that does not read as a profile is refused before anything changes: the profile in use keeps its
// options, its file and its server (the record uploads go to included), the file stays as it is, and the events say
// why, once. A file that is not there is refused without a word.
TEST_F(UserProfileFiles, AFileThatIsNoProfileIsRefusedAndTheProfileInUseStays)
{
    TUserProfile other;
    other.SetFTPServer("other.example");
    const std::string whole = Written(other);
    std::mt19937 random(80);
    std::string noise(600, '\0');
    for (char &c : noise)
        c = static_cast<char>(random() & 0xFF);
    const struct {
        const char *what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"random bytes", noise, "it is not a VerEda profile"},
        // Cut where the other profile has named its server but not yet its server list.
        {"cut short", whole.substr(0, whole.find("other.example") + 13), "it is cut short"},
        {"empty", "", "the file is empty"},
        {"a value of the wrong kind",
         StreamBytes().header("TSingletonProfile").name("FrameRate").text("fast").end().b,
         "Invalid property value for FrameRate"},
    };

    TUserProfile &p = CurrentProfile();
    p.FrameRate = 33;
    p.SetFTPServer("good.example");
    ReadCurrentServer(p, CurrentServerRecord());
    const std::string inUse = p.FileName();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = User("refused.wcp");
        WriteFile(file, c.bytes);
        EventsList().Lines.clear();
        std::string why;
        EXPECT_FALSE(OpenUserProfileFile(file, &why));
        EXPECT_EQ(why, "Profile \"" + file + "\" not opened: " + c.reason);
        EXPECT_EQ(EventsList().Lines, std::vector<std::string>{"Error:" + why});
        EXPECT_EQ(&CurrentProfile(), &p);
        EXPECT_EQ(p.FileName(), inUse);
        EXPECT_EQ(p.FrameRate, 33);
        EXPECT_EQ(p.FTPServer(), "good.example");
        EXPECT_EQ(CurrentServerRecord().Location, "good.example");
        EXPECT_EQ(ReadFile(file), c.bytes);
        EXPECT_FALSE(fs::exists(file + ".bad"));
    }
    // Far larger than any profile (a disk image under a profile's name): refused by its size before a byte is read.
    // It was read whole first, half a gigabyte held for seconds to be refused.
    {
        const std::string file = User("huge.wcp");
        WriteFile(file, "");
        fs::resize_file(file, std::uintmax_t(512) << 20); // sparse: its size is all there is to it
        std::string why;
        EXPECT_FALSE(OpenUserProfileFile(file, &why));
        EXPECT_EQ(why,
                  "Profile \"" + file + "\" not opened: it holds 536870912 bytes, more than the 16777216 it may hold");
        EXPECT_EQ(p.FileName(), inUse);
        EXPECT_EQ(fs::file_size(file), std::uintmax_t(512) << 20);
        fs::remove(file);
    }

    EventsList().Lines.clear();
    std::string why;
    EXPECT_FALSE(OpenUserProfileFile(User("missing.wcp"), &why));
    EXPECT_EQ(why, "");
    EXPECT_TRUE(EventsList().Lines.empty());
    EXPECT_EQ(p.FileName(), inUse);
}

TEST_F(UserProfileFiles, NewUserProfileMakesTheNamedFileAndRefusesAnExistingOne)
{
    CurrentProfile().FrameRate = 33;
    const std::string file = User("new.wcp");
    ASSERT_TRUE(NewUserProfile(file));
    EXPECT_EQ(CurrentProfile().FileName(), file);
    EXPECT_EQ(CurrentProfile().FrameRate, 15);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(NewUserProfile(file));
    FreeSingletonUserProfile();
    EXPECT_EQ(CurrentUserValue(), file);
    // The profile before was saved on the way.
    TUserProfile before;
    ReadInto(before, ReadFile(DefaultProfileFile()));
    EXPECT_EQ(before.FrameRate, 33);
}

// A program killed (kill -9) after NewUserProfile made its file used to start next time on the profile before, with
// the new file made and never used: every later NewUserProfile of that name answered false. The switch is now
// recorded with the file, so the next run starts on the new profile.
TEST_F(UserProfileFiles, ANewProfileOutlivesAKillRightAfterIt)
{
    const std::string file = User("second.wcp");
    fs::create_directories(User(""));
    const std::optional<int> killed = testing_support::ExitCodeWithin(std::chrono::seconds(60), [&] {
        if (!NewUserProfile(file))
            return 1;
        ::raise(SIGKILL);
        return 2;
    });
    EXPECT_EQ(killed, std::nullopt) << "the child ended by its kill";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(CurrentUserValue(), file);
    EXPECT_EQ(CurrentProfile().FileName(), file) << "the next run starts on the new profile";
}

// A save killed midway leaves a hidden temporary beside the profile; one whose writer is gone is removed when the
// profile comes up, even when that profile is never saved again. One a living writer holds stays.
TEST_F(UserProfileFiles, TemporariesOfKilledSavesGoAtStart)
{
    fs::create_directories(User(""));
    const std::string dead = User(".second.wcp.Ab12Cd.tmp");
    WriteFile(dead, "half a profile");
    plat::ReplacingFile living(User("third.wcp"));
    ASSERT_TRUE(fs::exists(living.temporaryName()));
    CurrentProfile();
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(living.temporaryName()));
}

TEST_F(UserProfileFiles, AFailedSaveIsAnErrorLineAndLeavesTheFile)
{
    const std::string file = User("ro.wcp");
    TUserProfile start;
    WriteFile(file, Written(start));
    ASSERT_TRUE(OpenUserProfileFile(file));
    // Something that is no file now stands at the name: the save must not touch it.
    fs::remove(file);
    fs::create_directory(file);
    WriteFile(file + "/inside", "x");
    CurrentProfile().FrameRate = 2;
    EXPECT_FALSE(CurrentProfile().Save());
    ASSERT_FALSE(EventsList().Lines.empty());
    EXPECT_EQ(EventsList().Lines.back().rfind("Error:", 0), 0u);
    EXPECT_EQ(ReadFile(file + "/inside"), "x");
    fs::remove_all(file);
}

TEST_F(UserProfileFiles, AssignCopiesAllButTheCaptureSizeAndSubsampling)
{
    TUserProfile source;
    source.CaptureWidth = 640;
    source.SaveJPGSubSampling = 1;
    source.FrameRate = 9;
    source.TimersList = {"Mon0800"};
    source.CaptionFont.Name = "Courier New";
    TUserProfile copy;
    copy.Assign(source);
    EXPECT_EQ(copy.CaptureWidth, 320);
    EXPECT_EQ(copy.SaveJPGSubSampling, 2);
    EXPECT_EQ(copy.FrameRate, 9);
    EXPECT_EQ(copy.TimersList, source.TimersList);
    EXPECT_EQ(copy.CaptionFont.Name, "Courier New");
}

TEST_F(UserProfileFiles, TheFileTypeIsRegistered)
{
    RegisterProfileFileType("/opt/vigilo/vigilo");
    plat::Registry hive(plat::RegRoot::CurrentUser);
    auto v = hive.readValue("Software\\Classes\\.wcp", "");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data, "BrindleWebCamProfile");
    auto cmd = hive.readValue("Software\\Classes\\BrindleWebCamProfile\\shell\\open\\command", "");
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->data, "/opt/vigilo/vigilo \"%1\"");
}
