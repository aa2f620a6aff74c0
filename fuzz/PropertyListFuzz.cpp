// Hostile bytes as the property values of a component instance (every entry must lie inside the data), as the
// definitions and values the parameter loader reads (a bad count is refused, never allocated by), and as an
// object's attribute text (every mode of the attribute scanner reads to the end and never past it).
#include "document/uVekogge.h"
#include "foundation/PropListStream.h"
#include "foundation/u3propLoader.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const TVekPropEntry &e : ReadPropertyList(bytes)) {
        if (e.TextPos > size || e.TextLen > size - e.TextPos || bytes.substr(e.TextPos, e.TextLen) != e.Text)
            std::abort();
    }

    try {
        plat::MemoryStream defs{std::string(bytes)};
        TOxPropLoader loader;
        loader.LoadDefinitions(defs);
        if (loader.Props().size() > size / 2 + 1)
            std::abort();
        plat::MemoryStream values{std::string(bytes)};
        loader.LoadValues(values);
        for (const auto &p : loader.Props())
            if (p->Value.size() > size)
                std::abort();
    } catch (const plat::StreamError &) {
        // A short stream or a count it cannot hold: refused.
    }

    plat::MemoryStream text{std::string(bytes)};
    const std::vector<TVekobjData> pairs = ParseHtmlAttributes(text);
    text.setPosition(0);
    std::size_t built = 0;
    ParseHtmlAttributes(text, [&](const std::string &entry) {
        // name="value", the value's own double quotes escaped.
        if (entry.size() < 3 || entry.back() != '"' || entry.find("=\"") == std::string::npos)
            std::abort();
        ++built;
    });
    if (built != pairs.size())
        std::abort();
    text.setPosition(0);
    bool found = false;
    const std::string name = pairs.empty() ? std::string("x") : pairs.front().Name;
    (void)ParseHtmlAttributes(text, name, found);
    if (!pairs.empty() && !name.empty() && !found)
        std::abort();
    return 0;
}
