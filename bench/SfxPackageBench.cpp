// Packing an ebook of a 200 MB document: our package writer (libzip, deflate 9, then the stub, the frame and the
// zip) against `zip -9 -j` and `cat` of the stub and the zip; and extracting it: the stub's reader against
// `unzip -q`. Both sides work on the same files; entry names, sizes and CRCs, and the extracted bytes, are checked
// equal. The size ratio is printed with the times.
#include "RatioReporter.h"

#include "writer/sfx/uSfxPackage.h"
#include "writer/sfx/uSpoolixPackage.h"

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Inputs {
    std::string dir, stub, reader, license, document;
};

// A document of words drawn from a small vocabulary with pictures of noise in between: about 3:1 under deflate.
const Inputs &inputs()
{
    static Inputs in = [] {
        Inputs i;
        std::string pattern = (fs::temp_directory_path() / "bench-sfx-XXXXXX").string();
        i.dir = ::mkdtemp(pattern.data());
        i.stub = i.dir + "/Spoolix.exe";
        i.reader = i.dir + "/Glassleaf.exe";
        i.license = i.dir + "/!!licenseE.txt";
        i.document = i.dir + "/my book.vek";
        fs::copy_file(PM_SPOOLIX, i.stub);
        fs::copy_file(PM_GLASSLEAF, i.reader);
        std::ofstream(i.license, std::ios::binary) << sfxpack::AutoRunLine(i.document) << "\r\nFree to read.\r\n";
        const char *words[] = {"the ",       "page ",    "reader ", "link ", "cover ", "chapter ", "and ",   "of ",
                               "hypertext ", "picture ", "\r\n",    "a ",    "to ",    "ebook ",   "frame ", "table "};
        std::ofstream doc(i.document, std::ios::binary);
        std::uint32_t seed = 12345;
        std::string block;
        for (std::size_t written = 0; written < (200u << 20);) {
            block.clear();
            for (int k = 0; k < 20000; ++k) {
                seed = seed * 1664525u + 1013904223u;
                block += words[seed >> 28];
            }
            for (int k = 0; k < 8000; ++k) {
                seed = seed * 1664525u + 1013904223u;
                block += static_cast<char>(seed >> 24);
            }
            doc << block;
            written += block.size();
        }
        return i;
    }();
    return in;
}

// Names, sizes and CRCs of the zip at Start in Path.
std::vector<std::tuple<std::string, std::uint64_t, std::uint32_t>> listing(const std::string &path, std::uint64_t start)
{
    std::vector<std::tuple<std::string, std::uint64_t, std::uint32_t>> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_file_create(path.c_str(), start, -1, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        out.emplace_back(st.name, st.size, st.crc);
    }
    zip_discard(archive);
    return out;
}

int sh(const std::string &command)
{
    return std::system(command.c_str());
}

std::string quoted(const std::string &path)
{
    return "'" + path + "'";
}

const std::string &oursPackage()
{
    static const std::string path = inputs().dir + "/ours.exe";
    return path;
}
const std::string &peerPackage()
{
    static const std::string path = inputs().dir + "/peer.exe";
    return path;
}

void Pack_Ours(benchmark::State &state)
{
    const Inputs &in = inputs();
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::string error;
        const std::string zip = in.dir + "/ours.zip";
        if (!sfxpack::ZipFiles(zip, {in.reader, in.license, in.document}, {}, stop, error) ||
            !sfxpack::WritePackage(in.stub, zip, oursPackage(), error))
            state.SkipWithError(error.c_str());
        fs::remove(zip);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(oursPackage()));
}

void Pack_Peer(benchmark::State &state)
{
    const Inputs &in = inputs();
    for (auto _ : state) {
        const std::string zip = in.dir + "/peer.zip";
        fs::remove(zip);
        if (sh("zip -q -9 -j " + quoted(zip) + " " + quoted(in.reader) + " " + quoted(in.license) + " " +
               quoted(in.document)) != 0 ||
            sh("cat " + quoted(in.stub) + " " + quoted(zip) + " > " + quoted(peerPackage())) != 0)
            state.SkipWithError("zip failed");
        fs::remove(zip);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(peerPackage()));
    // Both packages hold the same three entries with the same sizes and CRCs.
    std::string error;
    const auto place = spoolix::LocateZipInFile(oursPackage(), error);
    const auto ours = place ? listing(oursPackage(), place->start) : decltype(listing("", 0)){};
    const auto peer = listing(peerPackage(), fs::file_size(in.stub));
    if (ours.size() != 3 || ours != peer)
        state.SkipWithError("the packages differ");
    std::printf("package size ours / zip -9: %.4f\n",
                static_cast<double>(fs::file_size(oursPackage())) / static_cast<double>(fs::file_size(peerPackage())));
}

bool sameBytes(const std::string &a, const std::string &b)
{
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (fa && fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
            return false;
    }
    return fa.eof() && fb.eof();
}

void Extract_Ours(benchmark::State &state)
{
    const Inputs &in = inputs();
    const std::string out = in.dir + "/x-ours";
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        std::string error;
        const auto place = spoolix::LocateZipInFile(oursPackage(), error);
        if (!place || !spoolix::ExtractAll(oursPackage(), *place, out, error))
            state.SkipWithError(error.c_str());
    }
}

void Extract_Peer(benchmark::State &state)
{
    const Inputs &in = inputs();
    const std::string out = in.dir + "/x-peer";
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        // unzip warns of the stub's bytes in front of the zip (exit 1).
        if (sh("unzip -q -o " + quoted(oursPackage()) + " -d " + quoted(out) + " 2>/dev/null") > 256)
            state.SkipWithError("unzip failed");
    }
    for (const char *name : {"Glassleaf.exe", "!!licenseE.txt", "my book.vek"})
        if (!sameBytes(in.dir + "/x-ours/" + name, out + "/" + name) ||
            !sameBytes(out + "/" + name, in.dir + "/" + name))
            state.SkipWithError("the extracted files differ");
}

BENCHMARK(Pack_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Pack_Peer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Extract_Ours)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Extract_Peer)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int status = bench_support::runWithRatios(argc, argv);
    std::error_code ec;
    fs::remove_all(inputs().dir, ec);
    return status;
}
