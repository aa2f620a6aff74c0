// Feeds arbitrary bytes to the LZH decoder, bare and inside the compression container: it must stop at the end of
// its input with an error rather than invent bits, never reach outside its tables, and round-trip what it encodes.
#include "document/LZRW1.h"
#include "document/lzh.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    // The first three bytes are the size to produce, the rest the bit stream.
    const std::int64_t want = data[0] | (data[1] << 8) | (data[2] << 16);
    const std::string stream(reinterpret_cast<const char *>(data + 3), size - 3);

    std::size_t at = 0;
    const TLZH::ReadFn read = [&](std::uint8_t *buf, std::size_t n) {
        n = std::min({n, stream.size() - at, std::size_t{1000}});
        std::copy_n(stream.data() + at, n, buf);
        at += n;
        return n;
    };
    std::string out;
    const TLZH::WriteFn write = [&](const std::uint8_t *buf, std::size_t n) {
        out.append(reinterpret_cast<const char *>(buf), n);
        return n;
    };
    TLZH lzh;
    const TLZH::Status status = lzh.Decode(want, write, read);
    check(static_cast<std::int64_t>(out.size()) <= want);
    if (status == TLZH::Status::Ok)
        check(static_cast<std::int64_t>(out.size()) == want);
    // Each symbol takes at least one bit, and gives at most 60 bytes.
    check(out.size() <= stream.size() * 8 * 60);

    // The same bits inside a container announcing that size.
    std::string container("!HZL\0\0\0\0", 8);
    plat::putU32(reinterpret_cast<unsigned char *>(container.data() + 4), static_cast<std::uint32_t>(want));
    container += stream;
    plat::MemoryStream in(container), decoded;
    Tlzrw1 z;
    z.UseStream = true;
    z.InputStream = &in;
    z.OutputStream = &decoded;
    try {
        z.Decompress();
        check(status == TLZH::Status::Ok && decoded.data() == out);
    } catch (const ELzrw1Exception &) {
        check(status != TLZH::Status::Ok);
    }

    // Encoding the stream bytes comes back unchanged.
    std::string packed;
    std::int64_t count = 0;
    at = 0;
    const TLZH::WriteFn pack = [&](const std::uint8_t *buf, std::size_t n) {
        packed.append(reinterpret_cast<const char *>(buf), n);
        return n;
    };
    check(lzh.Encode(pack, read, count) == TLZH::Status::Ok);
    check(count == static_cast<std::int64_t>(stream.size()));
    const std::string original = stream;
    std::size_t pat = 0;
    const TLZH::ReadFn unpackRead = [&](std::uint8_t *buf, std::size_t n) {
        n = std::min(n, packed.size() - pat);
        std::copy_n(packed.data() + pat, n, buf);
        pat += n;
        return n;
    };
    std::string back;
    const TLZH::WriteFn unpackWrite = [&](const std::uint8_t *buf, std::size_t n) {
        back.append(reinterpret_cast<const char *>(buf), n);
        return n;
    };
    check(lzh.Decode(count, unpackWrite, unpackRead) == TLZH::Status::Ok);
    check(back == original);
    return 0;
}
