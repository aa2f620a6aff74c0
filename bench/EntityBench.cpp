// Entity encoding and decoding of 50 MB of Windows-1252 prose: our encoders against QString::toHtmlEscaped, our
// decoders against Python's html.unescape (run in a python3 child over the same bytes, timed inside Python).
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uHtmlEntities.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTextBytes = 50u << 20;

// Prose with markup characters, Latin-1 letters and a few Windows-1252 extras, the same on every run.
const std::string &plainText()
{
    static const std::string text = [] {
        const std::vector<std::string> words = {
            "the",         "page",         "of",        "a",       "document",
            "caf\351",     "na\357ve",     "fa\347ade", "\374ber", "se\361or",
            "\306r\370",   "r\351sum\351", "A&B",       "x<y",     "y>z",
            "<b>bold</b>", "Stra\337e",    "\2512004",  "50\200",  "\223quoted\224",
            "and",         "with",         "text",      "\340",    "gar\347on",
            "\275",        "links",        "tables",
        };
        std::string s;
        s.reserve(kTextBytes + 64);
        std::uint32_t seed = 12345;
        while (s.size() < kTextBytes) {
            seed = seed * 1103515245u + 12345u;
            s += words[(seed >> 16) % words.size()];
            s += ((seed >> 8) % 13 == 0) ? ".\n" : " ";
        }
        s.resize(kTextBytes);
        return s;
    }();
    return text;
}

// The encoded form: named references from the exporters' encoder, every third high letter as a decimal
// reference and the euro sign as "&#8364;", line breaks kept.
const std::string &encodedText()
{
    static const std::string text = [] {
        std::string out;
        out.reserve(plainText().size() * 3 / 2);
        Switches().KeepHighChars = false;
        unsigned high = 0;
        for (char c : plainText()) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '\n')
                out += c;
            else if (u == 0x80)
                out += "&#8364;";
            else if (u >= 160 && high++ % 3 == 0)
                out += "&#" + std::to_string(u) + ";";
            else
                AppendCharEntity(out, c);
        }
        return out;
    }();
    return text;
}

void setBytes(benchmark::State &state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Encode_Ours_CharToEntity(benchmark::State &state)
{
    const std::string &in = plainText();
    Switches().KeepHighChars = false;
    for (auto _ : state) {
        std::string out;
        out.reserve(in.size() + in.size() / 4);
        for (char c : in)
            out += CharToEntity(c);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, in.size());
}

void Encode_Ours_AppendCharEntity(benchmark::State &state)
{
    const std::string &in = plainText();
    Switches().KeepHighChars = false;
    for (auto _ : state) {
        std::string out;
        out.reserve(in.size() + in.size() / 4);
        for (char c : in)
            AppendCharEntity(out, c);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, in.size());
}

void Encode_Ours_EncodeStreamEntities(benchmark::State &state)
{
    const std::string &in = plainText();
    for (auto _ : state) {
        state.PauseTiming();
        plat::MemoryStream stream(in);
        state.ResumeTiming();
        EncodeStreamEntities(stream);
        benchmark::DoNotOptimize(stream.data().data());
    }
    setBytes(state, in.size());
}

void Encode_Peer_QtToHtmlEscaped(benchmark::State &state)
{
    const QString in = plat::toQString(plainText());
    for (auto _ : state) {
        QString out = in.toHtmlEscaped();
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, plainText().size());
}

void Decode_Ours_DecodeEntities(benchmark::State &state)
{
    const std::string &in = encodedText();
    for (auto _ : state) {
        std::string out = DecodeEntities(in);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, in.size());
}

void Decode_Ours_StreamDecodeEntities(benchmark::State &state)
{
    const plat::MemoryStream stream(encodedText());
    for (auto _ : state) {
        std::string out = StreamDecodeEntities(stream);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, encodedText().size());
}

// Python reads the bytes (one character per byte) and prints the seconds html.unescape took.
void Decode_Peer_PythonUnescape(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("encoded.txt"));
    {
        plat::FileStream f(path.toStdString(), plat::FileMode::Create);
        f.writeBytes(encodedText());
    }
    const QString script = QStringLiteral("import html, sys, time\n"
                                          "s = open(sys.argv[1], 'rb').read().decode('latin-1')\n"
                                          "t = time.perf_counter()\n"
                                          "r = html.unescape(s)\n"
                                          "print(time.perf_counter() - t, len(r))\n");
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            state.SkipWithError("python3 html.unescape did not run");
            return;
        }
        const QStringList fields = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '));
        const double seconds = fields.value(0).toDouble();
        state.SetIterationTime(seconds);
        state.counters["python_unescape_s"] = seconds;
    }
    setBytes(state, encodedText().size());
}

// Prints the runs as usual and keeps each one's seconds per iteration for the closing comparison.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto &run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
};

} // namespace

BENCHMARK(Encode_Ours_CharToEntity)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Ours_AppendCharEntity)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Ours_EncodeStreamEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Peer_QtToHtmlEscaped)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Ours_DecodeEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Ours_StreamDecodeEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Peer_PythonUnescape)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("text: %zu bytes plain, %zu bytes encoded\n", plainText().size(), encodedText().size());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::pair<const char *, const char *> pairs[] = {
        {"Encode_Ours_CharToEntity", "Encode_Peer_QtToHtmlEscaped"},
        {"Encode_Ours_AppendCharEntity", "Encode_Peer_QtToHtmlEscaped"},
        {"Encode_Ours_EncodeStreamEntities", "Encode_Peer_QtToHtmlEscaped"},
        {"Decode_Ours_DecodeEntities", "Decode_Peer_PythonUnescape/iterations:3/manual_time"},
        {"Decode_Ours_StreamDecodeEntities", "Decode_Peer_PythonUnescape/iterations:3/manual_time"},
    };
    std::printf("\n%-34s %10s %10s %8s\n", "ours vs peer", "ours ms", "peer ms", "ratio");
    for (const auto &[ours, peer] : pairs) {
        const auto o = reporter.seconds.find(ours);
        const auto p = reporter.seconds.find(peer);
        if (o == reporter.seconds.end() || p == reporter.seconds.end())
            continue;
        std::printf("%-34s %10.1f %10.1f %8.2f\n", ours, o->second * 1e3, p->second * 1e3, o->second / p->second);
    }
    return 0;
}
