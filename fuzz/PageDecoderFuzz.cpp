// Feeds arbitrary bytes to the protected-page decoder: as a stored page, as a container enciphered with the right
// key (so the decompressor is reached through the cipher), and as a page text to encode. A failed decode must leave
// the page's bytes exactly as they were.
#include "FuzzSupport.h"
#include "document/Blowunit.h"
#include "document/uVekebookpass.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

const char *const Password = "Fuzz Password";

void decodeKeepsOrReplaces(const std::string &page)
{
    plat::MemoryStream stream(page);
    if (!DecodePageStream(stream, Password))
        check(stream.data() == page);
    check(stream.position() == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::quietPrompts();
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: decodeKeepsOrReplaces(rest); break;
    case 1: {
        // The rest is the plain container; it is enciphered and given its length as the encoder would.
        std::string body = rest;
        body.resize((body.size() + 7) / 8 * 8, '\0');
        std::string page(body.size() + 4, '\0');
        TBlowFish cipher;
        cipher.Key = PageKey(Password);
        cipher.InputType = TSourceType::SourceByteArray;
        cipher.CipherMode = TCipherMode::ECBMode;
        cipher.InputArray = reinterpret_cast<const std::uint8_t *>(body.data());
        cipher.OutputArray = reinterpret_cast<std::uint8_t *>(page.data());
        cipher.InputLength = static_cast<int>(body.size());
        cipher.Encrypt(false);
        plat::putU32(reinterpret_cast<unsigned char *>(page.data() + body.size()),
                     static_cast<std::uint32_t>(rest.size()));
        decodeKeepsOrReplaces(page);
        break;
    }
    default: {
        plat::MemoryStream stream(rest);
        check(EncodePageStream(stream, Password));
        check(DecodePageStream(stream, "FUZZ PASSWORD"));
        check(stream.data() == rest);
        break;
    }
    }
    return 0;
}
