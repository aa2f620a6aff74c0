// Writes the small ebook the screenshot check opens: a cover page with a title and a paragraph, and two pages more.
#include "platform/Services.h"
#include "testing/DocumentBuilder.h"
#include "write/VeksetEditor.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.vek>\n", argv[0]);
        return 2;
    }
    plat::Services services;
    plat::ScopedServices scope(services);
    testing_support::DocumentBuilder b;
    b.page("Cover", "Glassleaf opens this cover page: a small fixture ebook, shown read-only as its reader sees it.");
    b.page("Second", "The second page.");
    b.page("Third", "The third page.");
    return TVeksetEditor(b.doc).SaveToFile(argv[1]) ? 0 : 1;
}
