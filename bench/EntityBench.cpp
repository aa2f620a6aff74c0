// Entity encoding and decoding of 50 MB of Windows-1252 prose, each side checked to give the same bytes. Our
// encoders (per character with the switch read per call, an encoder made once per text used per character and on
// the whole text) against a plain 8-bit escaping loop (a switch per byte, the names from a table); our decoders against
// a compiled table decoder (the name up to ";" looked up in a hash table made once, numbers parsed to their code
// point) as a C++ programmer would write one. The stream forms (EncodeStream, DecodeStream) do other work than
// the peers (fewer references, the fast ones taken whatever follows them) and are timed without a ratio.
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uHtmlEntities.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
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

// A plain escaping loop: markup characters and the high letters as named references, control characters left out.
void plainLoopEncode(const std::string &in, std::string &out)
{
    for (char c : in) {
        const auto u = static_cast<unsigned char>(c);
        switch (u) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            if (u >= 1 && u <= 31)
                break;
            if (u >= 160 && u <= 251) {
                out += '&';
                out += HtmlEntityNames[u - 152];
                out += ';';
            } else {
                out += c;
            }
        }
    }
}

// What the plain loop makes of the text, for our encoders' results to be checked against.
const std::string &peerEncoded()
{
    static const std::string text = [] {
        std::string out;
        plainLoopEncode(plainText(), out);
        return out;
    }();
    return text;
}

// Runs `encode` (which appends the encoded text to a fresh string) on the text and checks the last result against
// the plain loop's.
template <typename Encode> void runEncoder(benchmark::State &state, Encode encode)
{
    const std::string &in = plainText();
    Switches().KeepHighChars = false;
    std::string result;
    for (auto _ : state) {
        std::string out;
        out.reserve(in.size() + in.size() / 4);
        encode(in, out);
        benchmark::DoNotOptimize(out.data());
        result = std::move(out);
    }
    if (result != peerEncoded())
        state.SkipWithError("this encoder encodes otherwise than the plain loop");
    setBytes(state, in.size());
}

void Encode_Ours_CharToEntity(benchmark::State &state)
{
    runEncoder(state, [](const std::string &in, std::string &out) {
        for (char c : in)
            out += CharToEntity(c);
    });
}

void Encode_Ours_AppendCharEntity(benchmark::State &state)
{
    runEncoder(state, [](const std::string &in, std::string &out) {
        for (char c : in)
            AppendCharEntity(out, c);
    });
}

// An encoder made once per text, then one character at a time.
void Encode_Ours_EncoderPerChar(benchmark::State &state)
{
    runEncoder(state, [](const std::string &in, std::string &out) {
        const TEntityEncoder encoder;
        for (char c : in)
            encoder.append(out, c);
    });
}

// An encoder made once per text, given the whole text.
void Encode_Ours_EncoderWholeText(benchmark::State &state)
{
    runEncoder(state, [](const std::string &in, std::string &out) { TEntityEncoder().append(out, in); });
}

void EncodeStream_Ours_EncodeStreamEntities(benchmark::State &state)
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

// The encoded text as our encoder gives it, for the peer's result to be checked against.
const std::string &oursEncoded()
{
    static const std::string text = [] {
        Switches().KeepHighChars = false;
        std::string out;
        for (char c : plainText())
            AppendCharEntity(out, c);
        return out;
    }();
    return text;
}

void Encode_Peer_PlainLoop(benchmark::State &state)
{
    const std::string &in = plainText();
    std::string result;
    for (auto _ : state) {
        std::string out;
        out.reserve(in.size() + in.size() / 4);
        plainLoopEncode(in, out);
        benchmark::DoNotOptimize(out.data());
        result = std::move(out);
    }
    if (result != oursEncoded())
        state.SkipWithError("the plain loop encodes otherwise than ours");
    setBytes(state, in.size());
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

void DecodeStream_Ours_StreamDecodeEntities(benchmark::State &state)
{
    const plat::MemoryStream stream(encodedText());
    for (auto _ : state) {
        std::string out = StreamDecodeEntities(stream);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, encodedText().size());
}

// A table decoder: "&name;" looked up in a hash table, "&#n;" and "&#xh;" parsed to a code point and written as
// its Windows-1252 byte; anything else is copied.
void Decode_Peer_TableDecoder(benchmark::State &state)
{
    const std::string &in = encodedText();
    std::unordered_map<std::string_view, char> names;
    const char low[] = {'"', '&', '<', '>', '"', '&', '<', '>'};
    for (std::size_t i = 0; i < HtmlEntityNames.size(); ++i)
        names.emplace(HtmlEntityNames[i], i < 8 ? low[i] : static_cast<char>(i + 152));
    std::string result;
    for (auto _ : state) {
        std::string out;
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size();) {
            const std::size_t semi = in[i] == '&' ? in.find(';', i + 1) : std::string::npos;
            if (semi == std::string::npos || semi - i > 12) {
                out += in[i++];
                continue;
            }
            const std::string_view ref(in.data() + i + 1, semi - i - 1);
            if (!ref.empty() && ref[0] == '#') {
                const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
                const std::uint32_t code = static_cast<std::uint32_t>(
                    std::strtoul(std::string(ref.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10));
                const int byte = code <= 0xFF ? static_cast<int>(code) : plat::unicodeToCp1252(code);
                out += byte < 0 ? '?' : static_cast<char>(byte);
            } else if (const auto found = names.find(ref); found != names.end()) {
                out += found->second;
            } else {
                out += in[i++];
                continue;
            }
            i = semi + 1;
        }
        benchmark::DoNotOptimize(out.data());
        result = std::move(out);
    }
    if (result != DecodeEntities(in))
        state.SkipWithError("the table decoder decodes otherwise than ours");
    setBytes(state, in.size());
}

} // namespace

BENCHMARK(Encode_Ours_CharToEntity)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Ours_AppendCharEntity)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Ours_EncoderPerChar)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Ours_EncoderWholeText)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeStream_Ours_EncodeStreamEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Peer_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Ours_DecodeEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeStream_Ours_StreamDecodeEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Peer_TableDecoder)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    std::printf("text: %zu bytes plain, %zu bytes encoded\n", plainText().size(), encodedText().size());
    return bench_support::runWithRatios(argc, argv);
}
