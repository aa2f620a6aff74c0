// Saving a 640 x 480 camera picture as a JPEG file with separate luminance and chrominance qualities: our encoder
// against the cjpeg program, run once per picture as a user would run it, on a PPM written before timing. Both
// sides use the same quantisation tables (cjpeg's "-quality L,C -baseline" scales its tables the same way) and
// must write the same bytes.
#include "CameraPicture.h"
#include "RatioReporter.h"
#include "platform/JpegWriter.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kLuminance = 80, kChrominance = 60;

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Setup {
    QTemporaryDir dir;
    QImage picture = bench_support::CameraPicture();
    std::string ppm, ours, peer;
    Setup()
    {
        ppm = dir.filePath("frame.ppm").toStdString();
        ours = dir.filePath("ours.jpg").toStdString();
        peer = dir.filePath("peer.jpg").toStdString();
        picture.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(ppm), "PPM");
    }
};

Setup &Shared()
{
    static Setup s;
    return s;
}

void SaveOurs(const Setup &s)
{
    WriteFile(s.ours,
              plat::EncodeJpeg(s.picture, {.LuminanceQuality = kLuminance, .ChrominanceQuality = kChrominance}));
}

bool RunCjpeg(const Setup &s)
{
    const std::string quality = std::to_string(kLuminance) + "," + std::to_string(kChrominance);
    std::vector<std::string> args{"cjpeg", "-quality", quality, "-baseline", "-outfile", s.peer, s.ppm};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SameOutput(benchmark::State &state)
{
    const Setup &s = Shared();
    const std::string a = ReadFile(s.ours), b = ReadFile(s.peer);
    if (a.empty() || a != b) {
        state.SkipWithError("the two JPEG files differ");
        return false;
    }
    return true;
}

void SaveJpeg_Ours(benchmark::State &state)
{
    const Setup &s = Shared();
    RunCjpeg(s);
    for (auto _ : state)
        SaveOurs(s);
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadFile(s.ours).size());
}

void SaveJpeg_PeerCjpeg(benchmark::State &state)
{
    const Setup &s = Shared();
    SaveOurs(s);
    for (auto _ : state)
        if (!RunCjpeg(s)) {
            state.SkipWithError("cjpeg failed (package libjpeg-turbo-progs)");
            return;
        }
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadFile(s.peer).size());
}

} // namespace

BENCHMARK(SaveJpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_PeerCjpeg)->Unit(benchmark::kMillisecond);

PM_BENCHMARK_MAIN_WITH_RATIOS()
