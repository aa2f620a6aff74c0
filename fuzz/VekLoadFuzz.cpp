// Arbitrary bytes as a ".vek" file: the load checks every count, offset and size against the file, so it either
// refuses with its message or gives a document that can be walked, described and saved.
#include "FuzzSupport.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "write/VeksetEditor.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &folder = fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    const std::string path = folder + "/input.vek";
    plat::MemoryStream(std::string(reinterpret_cast<const char *>(data), size)).saveToFile(path);
    TVekset doc;
    if (!doc.LoadFromFile(path))
        return 0;
    int live = 0;
    doc.Objects().ForEachLive([&](TVekoggetto &o) {
        ++live;
        (void)o.DisplayName();
        (void)o.PrimaryBytes();
    });
    if (live < 200) {
        doc.Objects().ForEachLive([&](TVekoggetto &o) { (void)o.Description(); });
        doc.KeepBackup = false;
        TVeksetEditor(doc).SaveToFile(folder + "/output.vek");
    }
    return 0;
}
