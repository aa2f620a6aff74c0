// Hostile bytes as an object snapshot (they come from the clipboard): loading must refuse what is not a whole
// snapshot without crashing or allocating what is not there, and a snapshot that loads must save back whole.
#include "FuzzSupport.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    static TVekset doc;
    plat::MemoryStream in(std::string(reinterpret_cast<const char *>(data), size));
    auto o = doc.Objects().NewObject(testoHtmlRtf);
    try {
        o->LoadFromStream(in);
    } catch (const plat::StreamError &) {
        return 0;
    }
    plat::MemoryStream out;
    o->SaveToStream(out);
    out.setPosition(0);
    auto again = doc.Objects().NewObject(testoHtmlRtf);
    again->LoadFromStream(out); // what we wrote must read back
    (void)again->DisplayName();
    (void)again->Description();
    (void)again->IsFree();
    return 0;
}
