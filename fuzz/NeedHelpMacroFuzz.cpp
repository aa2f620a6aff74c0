// Hostile bytes as a line another program sends to the reader's "NeedHelp" socket: the macro gives an address to
// show, or nothing; an address is always "pellio://" with at most 127 characters after it (UTF-8 characters, a byte
// that starts none counting as one), from the first line, and the document link it is parsed into names a file and
// a page.
#include "document/uVekset.h"
#include "reader/app/uReaderModel.h"

#include "platform/Win1252.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    const auto address = readerapp::ParseNeedHelpMacro(line);
    if (!address)
        return 0;
    if (address->rfind("pellio://", 0) != 0)
        std::abort();
    std::size_t characters = 0;
    for (std::size_t at = 9; at < address->size(); ++characters) {
        char32_t ch;
        const std::size_t len = plat::decodeUtf8(*address, at, ch);
        at += len == 0 ? 1 : len;
    }
    if (characters > 127)
        std::abort();
    // Only the first line counts: the address never carries a line end on to the link it becomes.
    if (address->find('\n') != std::string::npos)
        std::abort();
    // The link it becomes: a document file and a page number that is never negative unless it asks.
    static TVekset document;
    std::string file;
    bool isThis = true;
    int page = 0;
    if (!document.ParseDocumentLink(*address, file, isThis, page) || isThis || page < -2)
        std::abort();
    return 0;
}
