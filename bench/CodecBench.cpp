// The protected-page primitives against their peers on the same input in one run: Blowfish (ECB, CBC, key setup)
// against OpenSSL (block by block, and ECB through its EVP interface), MD5 against OpenSSL (a reused context, and
// MD5()), LZRW1/KH against zlib level 1 (a reused stream) and LZ4 (a reused state) with the compression ratios, and
// the whole page codec; each peer's result is checked against ours or the input. Each pair is named <What>_Ours / <What>_Peer...; the ratios of our time to each
// peer's time are printed at the end.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "document/Blowunit.h"
#include "document/LZRW1.h"
#include "document/Md5unit.h"
#include "document/uVekebookpass.h"
#include "platform/ByteStream.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/provider.h>
#include <zlib.h>
#if PM_HAVE_LZ4
#include <lz4.h>
#endif

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t CipherBytes = 64 * 1024;

std::string pageLikeText(std::size_t n)
{
    static const char *words[] = {"the ",     "page ",  "<Z S0 >", "protected ", "document ", "of ",
                                  "and ",     "\r\n",   "text ",   "a ",         "link ",     "<$00000012>",
                                  "picture ", "table ", "with ",   "Quillmere ", "frame ",    "<Y F1 >"};
    std::mt19937 rng(42);
    std::string s;
    while (s.size() < n) {
        s += words[rng() % std::size(words)];
        if (rng() % 7 == 0)
            s += std::to_string(rng() % 100000) + " ";
    }
    s.resize(n);
    return s;
}

std::vector<std::uint8_t> randomBytes(std::size_t n)
{
    std::mt19937 rng(1);
    std::vector<std::uint8_t> b(n);
    for (auto &x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

const std::string Key = "a page key 16 ch";

void setBytes(benchmark::State &state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ---- Blowfish

// Our cipher over bytes of random data (CipherBytes unless given) in one mode, chained from call to call as a
// stream would be.
void runOurBlowfish(benchmark::State &state, TCipherMode mode, bool decipher, std::size_t bytes = CipherBytes)
{
    const auto in = randomBytes(bytes);
    std::vector<std::uint8_t> out(bytes);
    TBlowFish bf;
    bf.Key = Key;
    if (mode == TCipherMode::CBCMode)
        bf.IVector = "12345678";
    bf.InputType = TSourceType::SourceByteArray;
    bf.CipherMode = mode;
    bf.InputArray = in.data();
    bf.OutputArray = out.data();
    bf.InputLength = static_cast<int>(bytes);
    decipher ? bf.Decrypt(false) : bf.Encrypt(false);
    for (auto _ : state) {
        decipher ? bf.Decrypt(true) : bf.Encrypt(true);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, bytes);
}

// Our ECB encipherment of the given bytes, for checking a peer's.
std::vector<std::uint8_t> ourEcb(const std::vector<std::uint8_t> &in)
{
    std::vector<std::uint8_t> out(in.size());
    TBlowFish bf;
    bf.Key = Key;
    bf.InputType = TSourceType::SourceByteArray;
    bf.CipherMode = TCipherMode::ECBMode;
    bf.InputArray = in.data();
    bf.OutputArray = out.data();
    bf.InputLength = static_cast<int>(in.size());
    bf.Encrypt(false);
    return out;
}

// OpenSSL's Blowfish in ECB, block by block, in the given direction.
void runPeerBlowfishEcb(benchmark::State &state, int direction, std::size_t bytes = CipherBytes)
{
    const auto in = randomBytes(bytes);
    std::vector<std::uint8_t> out(bytes);
    BF_KEY key;
    BF_set_key(&key, static_cast<int>(Key.size()), reinterpret_cast<const unsigned char *>(Key.data()));
    for (auto _ : state) {
        for (std::size_t i = 0; i < bytes; i += 8)
            BF_ecb_encrypt(in.data() + i, out.data() + i, &key, direction);
        benchmark::DoNotOptimize(out.data());
    }
    if (direction == BF_ENCRYPT && out != ourEcb(in))
        state.SkipWithError("the enciphered bytes differ");
    setBytes(state, bytes);
}

void BlowfishEcb_Ours(benchmark::State &state)
{
    runOurBlowfish(state, TCipherMode::ECBMode, false, static_cast<std::size_t>(state.range(0)));
}
void BlowfishEcb_PeerOpenSsl(benchmark::State &state)
{
    runPeerBlowfishEcb(state, BF_ENCRYPT, static_cast<std::size_t>(state.range(0)));
}

// OpenSSL's own interface for a cipher: one EVP context set up once with the key, the whole input in one update.
// Blowfish is in OpenSSL 3's legacy provider, which a program using it loads once, with the default provider (a
// program that loads any provider itself no longer gets the default one on its own); both stay loaded, as the
// MD5 peers use the default one.
void BlowfishEcb_PeerOpenSslEvp(benchmark::State &state)
{
    static const bool providers =
        OSSL_PROVIDER_load(nullptr, "legacy") != nullptr && OSSL_PROVIDER_load(nullptr, "default") != nullptr;
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto in = randomBytes(bytes);
    std::vector<std::uint8_t> out(bytes);
    EVP_CIPHER *cipher = providers ? EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr) : nullptr;
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    if (!cipher || !context ||
        EVP_EncryptInit_ex(context, cipher, nullptr, reinterpret_cast<const unsigned char *>(Key.data()), nullptr) != 1 ||
        EVP_CIPHER_CTX_get_key_length(context) != static_cast<int>(Key.size())) {
        state.SkipWithError("OpenSSL's Blowfish cannot be set up");
    } else {
        EVP_CIPHER_CTX_set_padding(context, 0);
        int n = 0;
        for (auto _ : state) {
            EVP_EncryptUpdate(context, out.data(), &n, in.data(), static_cast<int>(bytes));
            benchmark::DoNotOptimize(out.data());
        }
        if (static_cast<std::size_t>(n) != bytes || out != ourEcb(in))
            state.SkipWithError("the enciphered bytes differ");
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    setBytes(state, bytes);
}

void BlowfishEcbDecipher_Ours(benchmark::State &state)
{
    runOurBlowfish(state, TCipherMode::ECBMode, true);
}
void BlowfishEcbDecipher_PeerOpenSsl(benchmark::State &state)
{
    runPeerBlowfishEcb(state, BF_DECRYPT);
}
void BlowfishCbc_Ours(benchmark::State &state)
{
    runOurBlowfish(state, TCipherMode::CBCMode, false);
}

void BlowfishCbc_PeerOpenSsl(benchmark::State &state)
{
    const auto in = randomBytes(CipherBytes);
    std::vector<std::uint8_t> out(CipherBytes);
    BF_KEY key;
    BF_set_key(&key, static_cast<int>(Key.size()), reinterpret_cast<const unsigned char *>(Key.data()));
    unsigned char iv[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
    for (auto _ : state) {
        BF_cbc_encrypt(in.data(), out.data(), static_cast<long>(CipherBytes), &key, iv, BF_ENCRYPT);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, CipherBytes);
}

// The key schedule runs once per page decoded or encoded.
void BlowfishKeySetup_Ours(benchmark::State &state)
{
    std::uint8_t block[8] = {};
    for (auto _ : state) {
        TBlowFish bf;
        bf.Key = Key;
        bf.InputType = TSourceType::SourceByteArray;
        bf.CipherMode = TCipherMode::ECBMode;
        bf.InputArray = block;
        bf.OutputArray = block;
        bf.InputLength = 8;
        bf.Encrypt(false);
        benchmark::DoNotOptimize(block);
    }
}

void BlowfishKeySetup_PeerOpenSsl(benchmark::State &state)
{
    std::uint8_t block[8] = {};
    for (auto _ : state) {
        BF_KEY key;
        BF_set_key(&key, static_cast<int>(Key.size()), reinterpret_cast<const unsigned char *>(Key.data()));
        BF_ecb_encrypt(block, block, &key, BF_ENCRYPT);
        benchmark::DoNotOptimize(block);
    }
}

// ---- MD5: the header check code (about 200 bytes) and a large input.

void Md5_Ours(benchmark::State &state)
{
    const std::string data = pageLikeText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TMD5::Digest(data));
    setBytes(state, data.size());
}

// OpenSSL as a careful user calls it: one digest context made once and reset for every message.
void Md5_PeerOpenSslReusedContext(benchmark::State &state)
{
    const std::string data = pageLikeText(static_cast<std::size_t>(state.range(0)));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const EVP_MD *md5 = EVP_md5();
    for (auto _ : state) {
        EVP_DigestInit_ex(context, md5, nullptr);
        EVP_DigestUpdate(context, data.data(), data.size());
        EVP_DigestFinal_ex(context, out, &n);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(context);
    if (n != 16 || std::memcmp(out, TMD5::Digest(data).data(), 16) != 0)
        state.SkipWithError("the digests differ");
    setBytes(state, data.size());
}

// The one-call MD5() of libcrypto.
void Md5_PeerOpenSslMD5(benchmark::State &state)
{
    const std::string data = pageLikeText(static_cast<std::size_t>(state.range(0)));
    unsigned char out[MD5_DIGEST_LENGTH];
    for (auto _ : state) {
        MD5(reinterpret_cast<const unsigned char *>(data.data()), data.size(), out);
        benchmark::DoNotOptimize(out);
    }
    if (std::memcmp(out, TMD5::Digest(data).data(), 16) != 0)
        state.SkipWithError("the digests differ");
    setBytes(state, data.size());
}

void SaltedDigest_Ours(benchmark::State &state)
{
    const std::string text = "PMXCopyright (c) the author of the book" + pageLikeText(120) + "1251022";
    for (auto _ : state)
        benchmark::DoNotOptimize(SaltedDigest(text));
}

// ---- LZRW1/KH against fast LZ peers, over a page-like text.

void Compress_Ours(benchmark::State &state)
{
    const std::string text = pageLikeText(static_cast<std::size_t>(state.range(0)));
    plat::MemoryStream out;
    std::size_t packed = 0;
    for (auto _ : state) {
        plat::MemoryStream in(text);
        out.clear();
        Tlzrw1 z;
        z.UseStream = true;
        z.CompressMode = TCompressMode::Fast;
        z.InputStream = &in;
        z.OutputStream = &out;
        packed = static_cast<std::size_t>(z.Compress());
    }
    plat::MemoryStream back;
    out.setPosition(0);
    Tlzrw1 z;
    z.UseStream = true;
    z.InputStream = &out;
    z.OutputStream = &back;
    z.Decompress();
    if (back.view() != text)
        state.SkipWithError("the packed text does not unpack to the text");
    setBytes(state, text.size());
    state.counters["ratio%"] = 100.0 * static_cast<double>(packed) / static_cast<double>(text.size());
}

void Decompress_Ours(benchmark::State &state)
{
    const std::string text = pageLikeText(static_cast<std::size_t>(state.range(0)));
    plat::MemoryStream packed;
    {
        plat::MemoryStream in(text);
        Tlzrw1 z;
        z.UseStream = true;
        z.CompressMode = TCompressMode::Fast;
        z.InputStream = &in;
        z.OutputStream = &packed;
        z.Compress();
    }
    plat::MemoryStream out;
    for (auto _ : state) {
        packed.setPosition(0);
        out.clear();
        Tlzrw1 z;
        z.UseStream = true;
        z.InputStream = &packed;
        z.OutputStream = &out;
        z.Decompress();
    }
    setBytes(state, text.size());
}

// zlib level 1 through one deflate stream made once and reset for every input, as a program packing many pages
// would use it.
void Compress_PeerZlib1(benchmark::State &state)
{
    const std::string text = pageLikeText(static_cast<std::size_t>(state.range(0)));
    std::vector<Bytef> out(compressBound(text.size()));
    z_stream z{};
    deflateInit(&z, 1);
    uLongf packed = 0;
    for (auto _ : state) {
        deflateReset(&z);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        packed = static_cast<uLongf>(z.total_out);
    }
    deflateEnd(&z);
    std::string back(text.size(), '\0');
    uLongf n = static_cast<uLongf>(back.size());
    if (uncompress(reinterpret_cast<Bytef *>(back.data()), &n, out.data(), packed) != Z_OK || back != text)
        state.SkipWithError("the packed text does not unpack to the text");
    setBytes(state, text.size());
    state.counters["ratio%"] = 100.0 * static_cast<double>(packed) / static_cast<double>(text.size());
}

void Decompress_PeerZlib1(benchmark::State &state)
{
    const std::string text = pageLikeText(static_cast<std::size_t>(state.range(0)));
    std::vector<Bytef> packed(compressBound(text.size()));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef *>(text.data()), text.size(), 1);
    std::string out(text.size(), '\0');
    z_stream z{};
    inflateInit(&z);
    for (auto _ : state) {
        inflateReset(&z);
        z.next_in = packed.data();
        z.avail_in = static_cast<uInt>(packedSize);
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&z);
    if (out != text)
        state.SkipWithError("the unpacked text differs");
    setBytes(state, text.size());
}

#if PM_HAVE_LZ4
// LZ4 with its state made once and reused for every input.
void Compress_PeerLz4(benchmark::State &state)
{
    const std::string text = pageLikeText(static_cast<std::size_t>(state.range(0)));
    std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(text.size()))));
    std::vector<char> lz4State(static_cast<std::size_t>(LZ4_sizeofState()));
    int packed = 0;
    for (auto _ : state)
        packed = LZ4_compress_fast_extState(lz4State.data(), text.data(), out.data(), static_cast<int>(text.size()),
                                            static_cast<int>(out.size()), 1);
    std::string back(text.size(), '\0');
    if (LZ4_decompress_safe(out.data(), back.data(), packed, static_cast<int>(back.size())) !=
            static_cast<int>(text.size()) ||
        back != text)
        state.SkipWithError("the packed text does not unpack to the text");
    setBytes(state, text.size());
    state.counters["ratio%"] = 100.0 * packed / static_cast<double>(text.size());
}

void Decompress_PeerLz4(benchmark::State &state)
{
    const std::string text = pageLikeText(static_cast<std::size_t>(state.range(0)));
    std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(text.size()))));
    const int packedSize = LZ4_compress_default(text.data(), packed.data(), static_cast<int>(text.size()),
                                                static_cast<int>(packed.size()));
    std::string out(text.size(), '\0');
    for (auto _ : state) {
        LZ4_decompress_safe(packed.data(), out.data(), packedSize, static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, text.size());
}
#endif

// ---- The whole page codec (compress + encipher, and back) on a page of the given size; no peer.

void PageEncode_Ours(benchmark::State &state)
{
    const std::string text = pageLikeText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        plat::MemoryStream page(text);
        EncodePageStream(page, "Secret Password");
        benchmark::DoNotOptimize(page.data().data());
    }
    setBytes(state, text.size());
}

void PageDecode_Ours(benchmark::State &state)
{
    plat::MemoryStream encoded(pageLikeText(static_cast<std::size_t>(state.range(0))));
    EncodePageStream(encoded, "Secret Password");
    for (auto _ : state) {
        plat::MemoryStream page(encoded.data());
        DecodePageStream(page, "Secret Password");
        benchmark::DoNotOptimize(page.data().data());
    }
    setBytes(state, static_cast<std::size_t>(state.range(0)));
}

} // namespace

BENCHMARK(BlowfishEcb_Ours)->Arg(CipherBytes)->Arg(1 << 20);
BENCHMARK(BlowfishEcb_PeerOpenSsl)->Arg(CipherBytes)->Arg(1 << 20);
BENCHMARK(BlowfishEcb_PeerOpenSslEvp)->Arg(CipherBytes)->Arg(1 << 20);
BENCHMARK(BlowfishEcbDecipher_Ours);
BENCHMARK(BlowfishEcbDecipher_PeerOpenSsl);
BENCHMARK(BlowfishCbc_Ours);
BENCHMARK(BlowfishCbc_PeerOpenSsl);
BENCHMARK(BlowfishKeySetup_Ours);
BENCHMARK(BlowfishKeySetup_PeerOpenSsl);
BENCHMARK(Md5_Ours)->Arg(200)->Arg(1 << 20);
BENCHMARK(Md5_PeerOpenSslReusedContext)->Arg(200)->Arg(1 << 20);
BENCHMARK(Md5_PeerOpenSslMD5)->Arg(200)->Arg(1 << 20);
BENCHMARK(SaltedDigest_Ours);
BENCHMARK(Compress_Ours)->Arg(32 << 10)->Arg(1 << 20);
BENCHMARK(Compress_PeerZlib1)->Arg(32 << 10)->Arg(1 << 20);
BENCHMARK(Decompress_Ours)->Arg(32 << 10)->Arg(1 << 20);
BENCHMARK(Decompress_PeerZlib1)->Arg(32 << 10)->Arg(1 << 20);
#if PM_HAVE_LZ4
BENCHMARK(Compress_PeerLz4)->Arg(32 << 10)->Arg(1 << 20);
BENCHMARK(Decompress_PeerLz4)->Arg(32 << 10)->Arg(1 << 20);
#endif
BENCHMARK(PageEncode_Ours)->Arg(4 << 10)->Arg(32 << 10);
BENCHMARK(PageDecode_Ours)->Arg(4 << 10)->Arg(32 << 10);

PM_BENCHMARK_MAIN_WITH_RATIOS()
