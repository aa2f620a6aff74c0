// Writes the small document the screenshot check opens: a cover page with a title and two paragraphs of text. With
// --pages it reads a document back instead, for the scripts that drive the program on it: each page's stored text,
// one page a line.
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/Services.h"
#include "testing/DocumentBuilder.h"
#include "write/VeksetEditor.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

int printPages(const char *file)
{
    TVekset doc;
    if (!doc.LoadFromFile(file)) {
        std::fprintf(stderr, "%s does not open\n", file);
        return 1;
    }
    for (int i = 0; i < doc.Objects().SlotCount(testoHtml); ++i)
        if (TVekoggetto *page = doc.Objects().GetObject(testoHtml, i); page && !page->IsFree())
            std::printf("%s\n", page->PrimaryBytes().c_str()); // up to the text's closing zero
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool reading = argc == 3 && std::strcmp(argv[1], "--pages") == 0;
    if (argc != 2 && !reading) {
        std::fprintf(stderr, "usage: %s <file.vek>\n       %s --pages <file.vek>\n", argv[0], argv[0]);
        return 2;
    }
    plat::Services services;
    plat::ScopedServices scope(services);
    if (reading)
        return printPages(argv[2]);
    testing_support::DocumentBuilder b;
    b.page("Cover", "Penmoor opens this cover page: a small fixture document, shown as its reader sees it.");
    return TVeksetEditor(b.doc).SaveToFile(argv[1]) ? 0 : 1;
}
