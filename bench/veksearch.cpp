// veksearch: opens a ".vek" document and lists every page that holds a word (the search window's "All pages that
// meet criteria", letter case ignored), so that a search of all pages can be timed as a whole process. Like
// vekopen it links no Qt GUI module, but it does link QtCore (through the search model's options and messages),
// which vekopen does not: its memory is compared with its own open, which loads the same libraries.
//   veksearch FILE WORD      print the number of pages found and their numbers' hash
//   veksearch FILE --open    open and exit, as vekopen does but with the search tool's libraries
#include "VekScaleDocument.h"

#include "document/uVekset.h"
#include "writer/dialogs/search/SearchWindowModel.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: veksearch FILE WORD|--open\n");
        return 2;
    }
    TVekset doc;
    if (!doc.LoadFromFile(argv[1]))
        return 1;
    if (std::strcmp(argv[2], "--open") == 0)
        return 0;
    TFcercaModel model(&doc, nullptr, nullptr);
    model.Word = argv[2];
    model.ListPagesMeetingCriteria();
    std::uint64_t hash = vekscale::kHashStart;
    for (const TFcercaModel::Found &p : model.Results)
        hash = vekscale::hashBytes(hash, reinterpret_cast<const char *>(&p.Number), sizeof p.Number);
    std::printf("%zu %016llx\n", model.Results.size(), static_cast<unsigned long long>(hash));
    return 0;
}
