// Feeds arbitrary bytes to the LZRW1/KH block decoder and to the compression container: nothing may read or write
// outside its buffers, a bad stream must end in the container's own error, and whatever decodes must survive a
// compression round trip.
#include "document/LZRW1.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string roundTrip(const std::string &input, TCompressMode mode)
{
    plat::MemoryStream in(input), packed, back;
    Tlzrw1 z;
    z.UseStream = true;
    z.CompressMode = mode;
    z.InputStream = &in;
    z.OutputStream = &packed;
    z.Compress();
    packed.setPosition(0);
    z.InputStream = &packed;
    z.OutputStream = &back;
    z.Decompress();
    return back.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One block on its own, in a buffer of exactly the size asked for.
    if (size <= 0xFFFF) {
        std::vector<std::uint8_t> src(data, data + size);
        const int capacity = size > 0 ? data[0] * 129 : 0;
        std::vector<std::uint8_t> dst(static_cast<std::size_t>(capacity));
        const int n = TLZR::DecompressBlock(src.data(), dst.data(), static_cast<int>(size), capacity);
        check(n >= -1 && n <= capacity);
    }

    // The whole input as a container.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    plat::MemoryStream in(bytes), out;
    Tlzrw1 z;
    z.UseStream = true;
    z.InputStream = &in;
    z.OutputStream = &out;
    z.MaxOutputSize = 1 << 22;
    bool decoded = false;
    try {
        const std::int64_t written = z.Decompress();
        check(written == out.size());
        decoded = true;
    } catch (const ELzrw1Exception &) {
    }
    if (decoded && out.size() <= (1 << 16))
        check(roundTrip(out.data(), TCompressMode::Fast) == out.data());

    // And as data to compress.
    check(roundTrip(bytes, TCompressMode::Fast) == bytes);
    return 0;
}
