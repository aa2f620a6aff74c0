// vekopen: opens a ".vek" document and exits, so that an open can be timed as a whole process against `cat`. It
// links the document's core library alone (no Qt GUI module), as a program that only opens and reads documents.
//   vekopen FILE             open, exit 0 when the document opened
//   vekopen FILE --check     also print the page count and a hash of the page texts
#include "VekScaleDocument.h"

#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2 || (argc >= 3 && std::strcmp(argv[2], "--check") != 0)) {
        std::fprintf(stderr, "usage: vekopen FILE [--check]\n");
        return 2;
    }
    TVekset doc;
    if (!doc.LoadFromFile(argv[1]))
        return 1;
    if (argc >= 3) {
        std::uint64_t hash = vekscale::kHashStart;
        int pages = 0;
        for (int i = 0; i < doc.Objects().SlotCount(testoHtml); ++i)
            if (TVekoggetto *p = doc.Objects().GetObject(testoHtml, i); p && !p->IsFree() && p->PrimaryMemory()) {
                const std::string_view text = p->PrimaryMemory()->view();
                hash = vekscale::hashBytes(hash, text.data(), text.size());
                ++pages;
            }
        std::printf("%d %016llx\n", pages, static_cast<unsigned long long>(hash));
    }
    return 0;
}
