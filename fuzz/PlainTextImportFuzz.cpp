// Hostile bytes as a text file or clipboard text brought into a page: the first byte picks plain text or code
// (reference codes become embedded objects). Whatever the text, the transfer stream made of it must read back
// whole, with one paragraph per line.
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "document/VekPlainTextWrite.h"
#include "document/uVekset.h"
#include "textbox/uVekTransfer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    fuzzing::guiApplication();
    static TVekset doc;
    doc.New();

    const int mode = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string stream = TextToTransferStream(&doc, text, mode, 0);
    transfer::Refusal why = transfer::Refusal::None;
    const auto read = transfer::Read(stream, &doc, why);
    if (!read || why != transfer::Refusal::None || read->ParagraphCount < 1)
        std::abort();
    return 0;
}
