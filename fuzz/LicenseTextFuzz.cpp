// Hostile bytes as the licence file beside the camera program, which the about box shows: whatever the file holds,
// the memo gets valid UTF-8; a UTF-8 file comes through as it is (its byte order mark may go), and any other is read byte for byte as
// Windows-1252, one to three bytes of text for each byte of the file.
#include "FuzzSupport.h"
#include "camera/options/Splash.h"

#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool validUtf8(const std::string &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !utf8.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string folder = fuzzing::scratchFolder() + "/";
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(folder + cam::kLicenseFileName, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::optional<std::string> text = cam::LoadLicenseText(folder);
    if (!text || !validUtf8(*text))
        std::abort();
    const bool byteOrderMark = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (validUtf8(bytes)) {
        // A leading byte order mark may go; nothing else changes.
        if (*text != bytes && !(byteOrderMark && *text == bytes.substr(3)))
            std::abort();
    } else if (text->size() < bytes.size() || text->size() > 3 * bytes.size()) {
        std::abort();
    }
    return 0;
}
