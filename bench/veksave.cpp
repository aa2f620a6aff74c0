// veksave: opens a ".vek" document and saves it as another file, so that an open and a save can be timed as one
// whole process against dd.
//   veksave FILE OUT
#include "document/uVekset.h"
#include "write/VeksetEditor.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: veksave FILE OUT\n");
        return 2;
    }
    TVekset doc;
    if (!doc.LoadFromFile(argv[1]))
        return 1;
    doc.KeepBackup = false;
    return TVeksetEditor(doc).SaveToFile(argv[2], 2, true) ? 0 : 1;
}
