// Linked from every object file of the libraries named for the core of their layer (platform_core,
// foundation_core, document_core, ...) and from QtCore alone: it builds only while none of them reaches Qt's GUI
// module. Run, it opens a document and reads every page's text, as a program that only opens and reads documents,
// and asks each page for the object it shows and each picture for its bytes: whatever document_core's headers
// declare, document_core defines (the decoded pictures and the fonts' metrics are declared in the GUI library's
// headers, document/uVekpicture.h and document/uVeksetFonts.h).
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *root = std::getenv("PM_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/fuzz/corpus/fuzz_vekload/small.vek";
    TVekset document;
    if (!document.LoadFromFile(path)) {
        std::fprintf(stderr, "%s did not open\n", path.c_str());
        return 1;
    }
    int pages = 0;
    std::size_t bytes = 0;
    for (int i = 0; i < document.Objects().SlotCount(testoHtml); ++i)
        if (TVekoggetto *page = document.Objects().GetObject(testoHtml, i);
            page && !page->IsFree() && page->PrimaryMemory()) {
            bytes += page->PrimaryMemory()->view().size();
            ++pages;
        }
    if (pages == 0 || bytes == 0) {
        std::fprintf(stderr, "no page text was read from %s\n", path.c_str());
        return 1;
    }
    QTemporaryDir out;
    for (int i = 0; i < document.Objects().SlotCount(testoHtml); ++i)
        if (TVekoggetto *page = document.Objects().GetObject(testoHtml, i); page && !page->IsFree())
            if (TVekoggetto *shown = page->ImageObject(); shown && shown->HasPrimary() &&
                                                           !shown->SaveDataToFile(out.filePath("shown").toStdString())) {
                std::fprintf(stderr, "the picture of page %d could not be written out\n", i);
                return 1;
            }
    return 0;
}
