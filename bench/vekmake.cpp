// vekmake: makes the benchmark documents and says where an open's and a walk's bytes lie in them, for the whole
// process benchmarks (bench/run-search).
//   vekmake PAGES                  make (once) the benchmark document of that many pages and print its path
//   vekmake --places FILE OUT      write where the open's bytes and every page's text lie (for scanpages, readopen)
#include "VekScaleDocument.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char **argv)
{
    if (argc == 2) {
        std::printf("%s\n", vekscale::scaleDocument(std::atoi(argv[1]), 0).c_str());
        return 0;
    }
    if (argc != 4 || std::strcmp(argv[1], "--places") != 0) {
        std::fprintf(stderr, "usage: vekmake PAGES | vekmake --places FILE OUT\n");
        return 2;
    }
    // One line per range the open reads ("r AT SIZE"), one per range a walk over the pages adds before their texts
    // (the page records and small data, "w AT SIZE"), then one per page text ("p NUMBER AT SIZE").
    TVekset doc;
    if (!doc.LoadFromFile(argv[2]))
        return 1;
    std::ofstream out(argv[3]);
    const vekscale::OpenReads where = vekscale::bytesAnOpenReads(argv[2]);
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
