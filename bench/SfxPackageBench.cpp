// Packing an ebook of a 200 MB document: our package writer (libzip, deflate 9, then the stub, the frame and the
// zip) against `zip -9 -j` and `cat` of the stub and the zip; and extracting it: the stub's reader against
// `unzip -q`. Both sides work on the same files, each making what it needs itself, so the order the benchmarks run in
// does not matter; entry names, sizes and CRCs of the two packages, and the extracted bytes against the packed
// files, are checked equal. The size ratio is printed after the times.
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

// Our packing of the three files into Package (the zip beside it, removed after); false with Error on a failure.
bool packOurs(const Inputs &in, const std::string &package, std::string &error)
{
    std::atomic<bool> stop{false};
    const std::string zip = package + ".zip";
    const bool ok = sfxpack::ZipFiles(zip, {in.reader, in.license, in.document}, {}, stop, error) &&
                    sfxpack::WritePackage(in.stub, zip, package, error);
    fs::remove(zip);
    return ok;
}

// Each packing writes a package of its own, so the order the benchmarks run in (random under interleaving) does not
// matter; main compares the two once both ran.
std::string oursPackage()
{
    return inputs().dir + "/ours.exe";
}
std::string peerPackage()
{
    return inputs().dir + "/peer.exe";
}

void Pack_Ours(benchmark::State &state)
{
    const Inputs &in = inputs();
    for (auto _ : state) {
        std::string error;
        if (!packOurs(in, oursPackage(), error))
            state.SkipWithError(error.c_str());
    }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(fs::file_size(oursPackage(), ec));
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
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(fs::file_size(peerPackage(), ec));
}

// Both packages hold the same three entries with the same sizes and CRCs; the size ratio. Only when both packings
// ran (a filter may have left one out). False when they differ.
bool comparePackages()
{
    std::error_code ec;
    const auto oursSize = fs::file_size(oursPackage(), ec);
    if (ec)
        return true;
    const auto peerSize = fs::file_size(peerPackage(), ec);
    if (ec)
        return true;
    std::string error;
    const auto place = spoolix::LocateZipInFile(oursPackage(), error);
    const auto ours = place ? listing(oursPackage(), place->start) : decltype(listing("", 0)){};
    const auto peer = listing(peerPackage(), fs::file_size(inputs().stub));
    if (ours.size() != 3 || ours != peer) {
        std::printf("the packages differ\n");
        return false;
    }
    std::printf("package size ours / zip -9: %.4f (entries, sizes and CRCs equal)\n",
                static_cast<double>(oursSize) / static_cast<double>(peerSize));
    return true;
}

// The package both extractions read: ours, made once by whichever extraction runs first, outside the timing.
const std::string &extractedPackage()
{
    static const std::string path = [] {
        const std::string p = inputs().dir + "/to-extract.exe";
        std::string error;
        if (!packOurs(inputs(), p, error))
            std::fprintf(stderr, "packing the package to extract failed: %s\n", error.c_str());
        return p;
    }();
    return path;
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

// The three files extracted into Out are those packed, byte for byte.
bool extractedSame(const std::string &out)
{
    for (const char *name : {"Glassleaf.exe", "!!licenseE.txt", "my book.vek"})
        if (!sameBytes(out + "/" + name, inputs().dir + "/" + name))
            return false;
    return true;
}

void Extract_Ours(benchmark::State &state)
{
    const Inputs &in = inputs();
    const std::string &package = extractedPackage();
    const std::string out = in.dir + "/x-ours";
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        std::string error;
        const auto place = spoolix::LocateZipInFile(package, error);
        if (!place || !spoolix::ExtractAll(package, *place, out, error))
            state.SkipWithError(error.c_str());
    }
    if (!extractedSame(out))
        state.SkipWithError("the extracted files differ");
}

void Extract_Peer(benchmark::State &state)
{
    const Inputs &in = inputs();
    const std::string &package = extractedPackage();
    const std::string out = in.dir + "/x-peer";
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        // unzip warns of the stub's bytes in front of the zip (exit 1).
        if (sh("unzip -q -o " + quoted(package) + " -d " + quoted(out) + " 2>/dev/null") > 256)
            state.SkipWithError("unzip failed");
    }
    if (!extractedSame(out))
        state.SkipWithError("the extracted files differ");
}

BENCHMARK(Pack_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Pack_Peer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Extract_Ours)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Extract_Peer)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    int status = bench_support::runWithRatios(argc, argv);
    if (!comparePackages())
        status = 1;
    std::error_code ec;
    fs::remove_all(inputs().dir, ec);
    return status;
}
