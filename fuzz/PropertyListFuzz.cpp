// Hostile bytes as the property values of a component instance: every entry must lie inside the data.
#include "document/uVekogge.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const TVekPropEntry &e : ReadPropertyList(bytes)) {
        if (e.TextPos > size || e.TextLen > size - e.TextPos || bytes.substr(e.TextPos, e.TextLen) != e.Text)
            std::abort();
    }
    return 0;
}
