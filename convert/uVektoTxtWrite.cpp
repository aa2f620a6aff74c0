// What only the writer adds to the converters: the export prefix, and clipboard text turned into a transfer
// stream by the text converter.
#include "write/uVekconvWrite.h"

#include "document/VekPlainTextWrite.h"
#include "document/uVekset.h"

std::string GetExportPrefix(const TVekconv &converter)
{
    if (!converter.ExpPrefixOverride.empty() || !converter.LinkedVekset)
        return converter.ExpPrefixOverride;
    return converter.LinkedVekset->ExpPrefix();
}

void InstallTextImport()
{
    TextImport().ImportStream = [](TVektoTxt &converter, const std::string &source, plat::Stream &dest,
                                   std::uint8_t mode, int styleNumber) {
        const std::string stream = TextToTransferStream(converter.LinkedVekset, source, mode, styleNumber);
        dest.writeBuffer(stream.data(), stream.size());
    };
}
