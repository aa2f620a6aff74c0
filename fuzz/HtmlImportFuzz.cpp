// Feeds arbitrary bytes to the HTML reader as a file's content: the charset conversion, the attribute reader, the
// scanner with its tables, links, scripts and comments, and the table repair pass. The first byte chooses the
// converter options. The scan must end, the text must start with a paragraph, and after the repair every table
// must hold exactly its rows x columns cells with no separator outside a table. A page in a site folder also has
// its style sheets, linked pages and page marker read from files.
#include "FuzzSupport.h"
#include "convert/uVekimp.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "document/uVektestoText.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void checkTables(TVekset &doc, const std::string &t)
{
    std::vector<int> open;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (const auto tag = vektext::objectTagAt(t, i, t.size()); tag && KindOfId(tag->id) == tabellaHtml) {
            TVekoggetto *table = doc.Objects().ObjectById(tag->id);
            if (!table)
                std::abort();
            const int cells = vek::Table(*table).RowCount() * vek::Table(*table).ColCount();
            if (cells <= 0 || t.compare(i + 11, 2, "<Z") != 0)
                std::abort();
            open.push_back(cells);
        } else if (t.compare(i, 3, "<T>") == 0) {
            if (open.empty())
                std::abort();
            if (--open.back() == 0)
                open.pop_back();
        }
    }
    if (!open.empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    TVekset doc;
    TVektoHtml conv;
    conv.LinkedVekset = &doc;
    conv.ImpPreview = (data[0] & 1) != 0;
    conv.ImpSkipTable = (data[0] & 2) != 0;

    THtmlAttributes attributes;
    if (attributes.Read(input, 0) > input.size())
        std::abort();

    // With bit 4 the page lies in a site folder of the scratch folder, where every style sheet, linked page and
    // picture it names is the same bytes again: the style sheets are read from files, the site walk follows the
    // links inside the folder, and the page marker is looked for.
    std::string page = "/nonexistent/page.htm";
    if (data[0] & 4) {
        const std::string site = fuzzing::scratchFolder() + "/site";
        std::filesystem::create_directories(site);
        page = site + "/page.htm";
        for (const char *name : {"page.htm", "look.css", "next.htm"})
            std::ofstream(site + "/" + name, std::ios::binary | std::ios::trunc) << input;
        int number = 0;
        std::string documentName;
        conv.ReadPageMarker(page, number, documentName);
        for (const std::string &file : conv.CollectLinkedFiles(page, 2, {}))
            if (!PathInsideFolder(site, file))
                std::abort();
    }
    THtmlImportResult r = ScanHtml(conv, HtmlBytesToCp1252(input), page);
    if (r.Text.rfind("<Z S", 0) != 0)
        std::abort();
    conv.RepairTableText(r.Text);
    checkTables(doc, r.Text);
    return 0;
}
