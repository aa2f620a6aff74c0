// Feeds arbitrary bytes to the entity decoders and the HTML, form and URL encoders: none may read outside its
// text, and encoding followed by decoding must give back the text.
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uHtmlEntities.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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
    // Exact-size heap copies, so reading one byte too far lands outside the allocation.
    const std::string text(reinterpret_cast<const char *>(data), size);

    (void)DecodeEntities(text);
    (void)EntitiesToPlainText(text);
    (void)UrlEncode(text);
    (void)EscapeFormValue(text);
    (void)HtmlEscape(text);

    {
        const plat::MemoryStream stream(text);
        (void)StreamDecodeEntities(stream);
    }

    // DecodeEntityAt over the zero-terminated prefix: each step moves forward and stays inside the text.
    {
        const auto buffer = std::make_unique<char[]>(size + 1);
        std::memcpy(buffer.get(), data, size);
        buffer[size] = '\0';
        const char *end = buffer.get() + std::strlen(buffer.get());
        for (const char *p = buffer.get(); p < end;) {
            const char *before = p;
            (void)DecodeEntityAt(p);
            check(p > before && p <= end);
        }
    }

    // The stream encoding round-trips through the stream decoder.
    {
        plat::MemoryStream stream(text);
        EncodeStreamEntities(stream);
        DecodeStreamEntities(stream);
        check(stream.data() == text && stream.position() == 0);
    }

    // The exporters' character encoding round-trips through DecodeEntities, less the control characters it drops.
    for (bool keep : {false, true}) {
        Switches().KeepHighChars = keep;
        std::string encoded;
        std::string expected;
        for (char c : text) {
            AppendCharEntity(encoded, c);
            if (static_cast<unsigned char>(c) == 0 || static_cast<unsigned char>(c) >= 32)
                expected += c;
        }
        check(DecodeEntities(encoded) == expected);
    }
    Switches().KeepHighChars = false;

    // The scanners over the same text.
    {
        const char *t = text.c_str();
        const int len = static_cast<int>(size % 64);
        (void)PCharScanN(t, '&', len);
        const char *sub = size > 2 ? t + size / 2 : "&amp";
        (void)PCharPosN(t, sub, len + 1);
        (void)PCharToIntN(t, len);
        // Both texts hold len bytes (with the string's terminator).
        const char *other = size > 2 ? t + size - static_cast<std::size_t>(len) : t;
        (void)PCharCompN(t, other, len);
        std::uint8_t kind = 0;
        std::int32_t id = 0;
        (void)ParseObjectId(t, kind, id);
        (void)HexColorToColor(t);
    }
    return 0;
}
