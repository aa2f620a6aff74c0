// Feeds arbitrary bytes, as an object's raw-HTML stream read from a document, to the stream reader: it may not
// read outside the stream, its text is never longer than the bytes after the prefix, and a text it reads is
// written back and read again to the same text.
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Exact-size heap copy, so reading one byte too far lands outside the allocation.
    const std::string stream(reinterpret_cast<const char *>(data), size);
    const std::optional<std::string> text = wrapper::ReadStream(stream);
    if (!text)
        return 0;
    if (size < 4 || text->size() > size - 4 || text->find('\0') != std::string::npos)
        std::abort();
    if (wrapper::ReadStream(wrapper::WriteStream(*text)) != text)
        std::abort();
    return 0;
}
