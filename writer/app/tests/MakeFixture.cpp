// Writes the small document the screenshot check opens: a cover page with a title and two paragraphs of text.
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
    b.page("Cover", "Penmoor opens this cover page: a small fixture document, shown as its reader sees it.");
    return TVeksetEditor(b.doc).SaveToFile(argv[1]) ? 0 : 1;
}
