// Movie files: what the writer makes is read back frame for frame by our reader and accepted by ffprobe with the
// same frame count; a recording cut short still plays; another writer's absolute index offsets are understood;
// damaged files are refused with an error, never a crash.
#include "camera/capture/AviMovie.h"
#include "camera/tests/MovieTestSupport.h"
#include "platform/JpegWriter.h"
#include "testing/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace cam;
using camera_test::Plain;
using camera_test::Probe;

namespace {

QString Root()
{
    return QString::fromStdString(testing_support::testRoot());
}

// Frame i of a movie: a colour of its own, so a frame read from the wrong place shows.
QColor FrameColour(int i)
{
    return QColor::fromHsv((i * 37) % 360, 200, 220);
}

std::vector<std::string> WriteMovie(const QString &path, int w, int h, int fps, int frames)
{
    std::vector<std::string> jpegs;
    TAviWriter writer(path.toStdString(), w, h, fps);
    for (int i = 0; i < frames; ++i) {
        jpegs.push_back(plat::EncodeJpeg(Plain(w, h, FrameColour(i)), {}));
        writer.AddFrame(jpegs.back());
    }
    writer.Close();
    // Every movie written here is one ffprobe reads with the same number of frames.
    const auto probe = Probe(path);
    EXPECT_TRUE(probe.Ran) << probe.Error;
    EXPECT_EQ(probe.Error, "");
    if (probe.Ran) {
        EXPECT_EQ(probe.Fields.at("codec_name"), "mjpeg");
        // ffprobe gives no count for a stream without any frame.
        EXPECT_EQ(probe.Fields.at("nb_read_frames"), frames ? std::to_string(frames) : "N/A");
    }
    return jpegs;
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PutU32(QByteArray &b, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
std::uint32_t GetU32(const QByteArray &b, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool Near(QColor a, QColor b) // JPEG is lossy
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

} // namespace

TEST(AviMovie, WrittenMoviesReadBackFrameForFrameAndPassFfprobe)
{
    struct Case {
        int w, h, fps, frames;
        const char *rate;
    };
    const Case cases[] = {
        {320, 240, 15, 30, "15/1"},
        {161, 121, 1, 1, "1/1"}, // odd sizes: odd chunk lengths are padded
        {640, 480, 30, 7, "30/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "@" + std::to_string(c.fps));
        const QString path = Root() + "/movie.avi";
        const std::vector<std::string> jpegs = WriteMovie(path, c.w, c.h, c.fps, c.frames);

        const auto reader = TAviReader::Open(path.toStdString());
        EXPECT_EQ(reader->Width(), c.w);
        EXPECT_EQ(reader->Height(), c.h);
        EXPECT_NEAR(reader->FramesPerSecond(), c.fps, 0.01);
        ASSERT_EQ(reader->FrameCount(), c.frames);
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(reader->FrameJpeg(i), jpegs[static_cast<std::size_t>(i)]) << "frame " << i;
        const QImage last = reader->Frame(c.frames - 1);
        EXPECT_TRUE(Near(last.pixelColor(c.w / 2, c.h / 2), FrameColour(c.frames - 1)));

        const auto probe = Probe(path);
        ASSERT_TRUE(probe.Ran) << probe.Error;
        EXPECT_EQ(probe.Error, "");
        EXPECT_EQ(probe.Fields.at("codec_name"), "mjpeg");
        EXPECT_EQ(probe.Fields.at("width"), std::to_string(c.w));
        EXPECT_EQ(probe.Fields.at("height"), std::to_string(c.h));
        EXPECT_EQ(probe.Fields.at("r_frame_rate"), c.rate);
        EXPECT_EQ(probe.Fields.at("nb_read_frames"), std::to_string(reader->FrameCount()));
    }
}

// A movie without frames is still a file both readers accept.
TEST(AviMovie, AnEmptyRecordingIsAMovieOfNoFrames)
{
    const QString path = Root() + "/empty.avi";
    WriteMovie(path, 64, 48, 15, 0);
    EXPECT_EQ(TAviReader::Open(path.toStdString())->FrameCount(), 0);
    EXPECT_THROW(TAviReader::Open(path.toStdString())->FrameJpeg(0), TAviError);
}

// The recorder died before writing the index: the frames that are whole still play, the cut one is left out.
TEST(AviMovie, ARecordingCutShortPlaysItsWholeFrames)
{
    const QString path = Root() + "/cut.avi";
    const auto jpegs = WriteMovie(path, 96, 64, 15, 5);
    QByteArray b = Bytes(path);
    const qsizetype idx1 = b.lastIndexOf("idx1");
    ASSERT_GT(idx1, 0);
    b.truncate(idx1 - 10); // into the last frame
    const auto reader = TAviReader::FromBytes(b);
    ASSERT_EQ(reader->FrameCount(), 4);
    EXPECT_EQ(reader->FrameJpeg(3), jpegs[3]);
}

// Some writers count index offsets from the file's start instead of from the frame list.
TEST(AviMovie, IndexOffsetsFromTheFileStartAreUnderstood)
{
    const QString path = Root() + "/abs.avi";
    const auto jpegs = WriteMovie(path, 96, 64, 15, 3);
    QByteArray b = Bytes(path);
    const qsizetype movi = b.indexOf("movi");
    const qsizetype idx1 = b.lastIndexOf("idx1");
    for (int i = 0; i < 3; ++i) {
        const qsizetype entry = idx1 + 8 + 16 * i;
        PutU32(b, entry + 8, GetU32(b, entry + 8) + static_cast<std::uint32_t>(movi));
    }
    const auto reader = TAviReader::FromBytes(b);
    ASSERT_EQ(reader->FrameCount(), 3);
    EXPECT_EQ(reader->FrameJpeg(2), jpegs[2]);
}

TEST(AviMovie, DamagedFilesAreRefusedWithAnError)
{
    const QString path = Root() + "/good.avi";
    WriteMovie(path, 96, 64, 15, 3);
    const QByteArray good = Bytes(path);
    const qsizetype strf = good.indexOf("strf");
    const qsizetype strh = good.indexOf("strh");
    const qsizetype idx1 = good.lastIndexOf("idx1");
    const qsizetype hdrl = good.indexOf("hdrl");

    struct Case {
        const char *what;
        std::function<void(QByteArray &)> damage;
    };
    const Case cases[] = {
        {"empty", [](QByteArray &b) { b.clear(); }},
        {"only the RIFF tag", [](QByteArray &b) { b.truncate(4); }},
        {"another RIFF form", [](QByteArray &b) { b.replace(8, 4, "WAVE"); }},
        {"header list longer than the file", [&](QByteArray &b) { PutU32(b, hdrl - 4, 0x7FFFFFF0u); }},
        {"header chunk longer than its list", [&](QByteArray &b) { PutU32(b, strh + 4, 5000); }},
        {"an audio stream only", [&](QByteArray &b) { b.replace(strh + 8, 4, "auds"); }},
        {"frames that are not JPEG", [&](QByteArray &b) { b.replace(strf + 8 + 16, 4, "H264"); }},
        {"no frame size",
         [&](QByteArray &b) {
             PutU32(b, strf + 8 + 4, 0);
             PutU32(b, 32 + 32, 0);
         }},
        {"a huge frame size", [&](QByteArray &b) { PutU32(b, strf + 8 + 4, 1u << 30); }},
        {"no frame rate",
         [&](QByteArray &b) {
             PutU32(b, strh + 8 + 24, 0);
             PutU32(b, 32, 0);
         }},
        {"index pointing past the end", [&](QByteArray &b) { PutU32(b, idx1 + 8 + 16 + 8, 0x7FFFFFF0u); }},
        {"index pointing between frames", [&](QByteArray &b) { PutU32(b, idx1 + 8 + 8, 7); }},
        {"index frame size past the frame list", [&](QByteArray &b) { PutU32(b, idx1 + 8 + 12, 0x7FFFFFF0u); }},
        {"header only", [&](QByteArray &b) { b.truncate(hdrl + 100); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = good;
        c.damage(b);
        EXPECT_THROW(TAviReader::FromBytes(b), TAviError);
    }
}

// A frame whose bytes are no JPEG is refused when shown, and the movie's other frames still play.
TEST(AviMovie, AFrameThatIsNoPictureIsRefusedAlone)
{
    const QString path = Root() + "/two.avi";
    WriteMovie(path, 32, 32, 15, 2);
    QByteArray b = Bytes(path);
    const qsizetype first = b.indexOf("00dc", b.indexOf("movi"));
    ASSERT_GT(first, 0);
    b.replace(first + 8, 4, "nope"); // the picture's start marker
    const auto reader = TAviReader::FromBytes(b);
    ASSERT_EQ(reader->FrameCount(), 2);
    EXPECT_THROW(reader->Frame(0), TAviError);
    EXPECT_TRUE(Near(reader->Frame(1).pixelColor(5, 5), FrameColour(1)));
    EXPECT_THROW(reader->Frame(2), TAviError);
    EXPECT_THROW(reader->Frame(-1), TAviError);
}

TEST(AviMovie, TheWriterRefusesWhatCannotBeAMovie)
{
    EXPECT_THROW(TAviWriter((Root() + "/x.avi").toStdString(), 0, 10, 15), TAviError);
    EXPECT_THROW(TAviWriter((Root() + "/x.avi").toStdString(), 10, 10, 0), TAviError);
    EXPECT_THROW(TAviWriter((Root() + "/missing/x.avi").toStdString(), 10, 10, 15), TAviError);
    EXPECT_THROW(TAviReader::Open((Root() + "/missing.avi").toStdString()), TAviError);
}
