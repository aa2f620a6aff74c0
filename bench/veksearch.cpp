// veksearch: opens a ".vek" document and lists every page that holds a word (the search window's "All pages that
// meet criteria", letter case ignored), so that a search of all pages can be timed as a whole process.
//   veksearch FILE WORD               print the number of pages found and their numbers' hash
//   veksearch FILE --places OUT       write where the open's bytes and every page's text lie (for scanpages)
//   veksearch --make PAGES            make (once) the benchmark document of that many pages and print its path
#include "VekScaleDocument.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "writer/dialogs/search/SearchWindowModel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
        std::printf("%s\n", vekscale::scaleDocument(std::atoi(argv[2]), 0).c_str());
        return 0;
    }
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[2], "--places") == 0)) {
        std::fprintf(stderr, "usage: veksearch FILE WORD | veksearch FILE --places OUT\n");
        return 2;
    }
    if (argc == 4) {
        // One line per range the open reads ("r AT SIZE"), one per range a walk over the pages adds before their
        // texts (the page records and small data, "w AT SIZE"), then one per page text ("p NUMBER AT SIZE").
        TVekset doc;
        if (!doc.LoadFromFile(argv[1]))
            return 1;
        std::ofstream out(argv[3]);
        const vekscale::OpenReads where = vekscale::bytesAnOpenReads(argv[1]);
        for (const vekscale::Range &r : where.reads)
            out << "r " << r.at << ' ' << r.size << '\n';
        for (const vekscale::Range &r : where.walkReads)
            out << "w " << r.at << ' ' << r.size << '\n';
        doc.Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind != testoHtml)
                return;
            if (const auto place = o.PrimaryDataPlace(); place && place->size > 0)
                out << "p " << o.Number << ' ' << doc.DataStart() + place->position << ' ' << place->size << '\n';
        });
        return out ? 0 : 1;
    }
    TVekset doc;
    if (!doc.LoadFromFile(argv[1]))
        return 1;
    TFcercaModel model(&doc, nullptr, nullptr);
    model.Word = argv[2];
    model.ListPagesMeetingCriteria();
    std::uint64_t hash = vekscale::kHashStart;
    for (const TFcercaModel::Found &p : model.Results)
        hash = vekscale::hashBytes(hash, reinterpret_cast<const char *>(&p.Number), sizeof p.Number);
    std::printf("%zu %016llx\n", model.Results.size(), static_cast<unsigned long long>(hash));
    return 0;
}
