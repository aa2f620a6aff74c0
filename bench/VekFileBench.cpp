// Opening and saving a large document against reading its file straight through and copying it with cp.
// The document: 5,000 pages of 8 KB of text and 500 pictures of 200 KB.
#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

const std::string &folder()
{
    static const std::string f = [] {
        char pattern[] = "/tmp/pmbench-vek-XXXXXX";
        const char *made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return f;
}

std::string documentPath() { return folder() + "/big.vek"; }

void makeDocument()
{
    if (fs::exists(documentPath()))
        return;
    TVekset doc;
    std::mt19937 rng(7);
    std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
    std::string body;
    while (body.size() < 8 * 1024)
        body += words;
    body.resize(8 * 1024 - 9);
    for (int i = 0; i < 5000; ++i) {
        auto page = doc.NewObject(testoHtml);
        page->InitNew();
        page->NewPrimary().writeBytes("<Z S0 >" + body + std::string(1, '\0'));
        doc.Register(std::move(page));
    }
    std::string picture(200 * 1024, '\0');
    for (auto &c : picture)
        c = static_cast<char>(rng());
    for (int i = 0; i < 500; ++i) {
        picture[0] = static_cast<char>(i);
        picture[1] = static_cast<char>(i >> 8);
        auto o = doc.NewObject(immagine);
        o->InitNew();
        o->SetSubtype(1);
        o->SetFileName("p" + std::to_string(i) + ".jpg");
        o->NewPrimary().writeBytes(picture);
        doc.Register(std::move(o));
    }
    doc.KeepBackup = false;
    doc.SaveToFile(documentPath());
}

void BM_RawSequentialRead(benchmark::State &state)
{
    makeDocument();
    std::string buf(1 << 20, '\0');
    for (auto _ : state) {
        std::ifstream in(documentPath(), std::ios::binary);
        std::size_t total = 0;
        while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
            total += static_cast<std::size_t>(in.gcount());
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(documentPath())));
}

void BM_Open(benchmark::State &state)
{
    makeDocument();
    for (auto _ : state) {
        TVekset doc;
        benchmark::DoNotOptimize(doc.LoadFromFile(documentPath()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(documentPath())));
}

void BM_CopyWithCp(benchmark::State &state)
{
    makeDocument();
    const std::string command = "cp '" + documentPath() + "' '" + folder() + "/copy.vek'";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(documentPath())));
}

// cp and then sync of the copy: the durable peer, since a save flushes its file before it takes the name.
void BM_CopyWithCpAndSync(benchmark::State &state)
{
    makeDocument();
    const std::string copy = folder() + "/copy.vek";
    const std::string command = "cp '" + documentPath() + "' '" + copy + "' && sync '" + copy + "'";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(documentPath())));
}

void BM_Save(benchmark::State &state)
{
    makeDocument();
    TVekset doc;
    doc.KeepBackup = false;
    doc.LoadFromFile(documentPath());
    const std::string target = folder() + "/saved.vek";
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SaveToFile(target));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(documentPath())));
}

} // namespace

BENCHMARK(BM_RawSequentialRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!std::getenv("PM_BENCH_KEEP"))
        fs::remove_all(folder());
    return 0;
}
