// Hostile bytes as tagged page text (it comes from documents, the clipboard and undo): the reader must stay inside
// the text and never loop, and what the box writes back must read into a box that writes the same text again.
// The page offers a picture, a form field and two tables in its control registry.
#include "FuzzSupport.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "textbox/TextMeasurer.h"
#include "textbox/VekTableModel.h"
#include "textbox/uVekbox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct World {
    TVekset doc;
    FixedTextMeasurer measurer;
    std::vector<TVekoggetto *> registry;

    World()
    {
        add(immagineNew, 0, 0);
        add(tabellaHtml, 2, 2);
        add(inputStat, 0, 0);
        add(tabellaHtml, 1, 1);
    }
    void add(TOggettiHel kind, int rows, int cols)
    {
        auto o = doc.Objects().NewObject(kind);
        o->InitNew();
        if (kind == tabellaHtml) {
            vek::TableEdit(*o).SetRowCount(static_cast<std::uint8_t>(rows));
            vek::TableEdit(*o).SetColCount(static_cast<std::uint8_t>(cols));
        }
        registry.push_back(doc.Objects().Register(std::move(o)));
    }
};

std::string writeBody(TVekboxModel &box)
{
    plat::MemoryStream out;
    box.WriteBodyText(out);
    return out.takeData();
}

void mustEqual(const std::string &a, const std::string &b, const char *what)
{
    if (a == b)
        return;
    std::fprintf(stderr, "%s differs:\n[%s]\n[%s]\n", what, a.c_str(), b.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    static World world;
    // The page answers the registry's objects by index, sizes embedded objects narrower on a narrow line, and
    // gives each table its cells.
    testing_support::PageObjectsDouble<> host;
    host.objects = world.registry;
    host.embeddedSize = {40, 20};
    host.sizeFor = [](int available) { return ObjectSize{available > 40 ? 40 : 5, 20}; };
    std::map<const TVekoggetto *, std::unique_ptr<VekTableModel>> tables;
    host.tables = [&](TVekoggetto &table) -> TVekTableCells * {
        if (table.Kind != tabellaHtml)
            return nullptr;
        auto &t = tables[&table];
        if (!t)
            t = std::make_unique<VekTableModel>(table, &world.doc, world.measurer, &host);
        return t.get();
    };

    const std::string text(reinterpret_cast<const char *>(data), size);
    TVekboxModel first(&world.doc, world.measurer, &host);
    first.LayoutWidth = 300;
    plat::MemoryStream in(text);
    first.LoadText(0, &in, nullptr, nullptr);
    const std::string written = writeBody(first);

    TVekboxModel second(&world.doc, world.measurer, &host);
    second.LayoutWidth = 300;
    plat::MemoryStream again(written);
    second.LoadText(0, &again, nullptr, nullptr);
    mustEqual(written, writeBody(second), "second write");

    // Re-reading every paragraph in place changes nothing either.
    second.ReparseParagraphs(0, static_cast<int>(second.Paragraphs.size()) - 1);
    mustEqual(written, writeBody(second), "write after reparsing");

    // The other write modes and partial writes stay inside their paragraphs.
    if (!second.Paragraphs.empty()) {
        TVekparag &p = *second.Paragraphs[size % second.Paragraphs.size()];
        const int length = p.Length();
        const int from = length ? static_cast<int>(size % static_cast<std::size_t>(length + 1)) : 0;
        plat::MemoryStream out;
        for (int mode = 0; mode < 4; ++mode)
            p.WriteTaggedRange(out, mode, length - from / 2, from);
        std::vector<int> indexes;
        p.CollectControlIndexes(indexes, from, -1);
        p.RemoveControlIndexes(indexes);
        std::vector<TVekoggetto *> objects, pictures, locals, styles;
        p.CollectObjects(objects, pictures, 0, -1, locals);
        p.CollectStyles(styles);
    }
    // The same text as a header and a footer around a body.
    TVekboxModel framed(&world.doc, world.measurer, &host);
    framed.LayoutWidth = 300;
    plat::MemoryStream header(text), body(written), footer(text);
    framed.LoadText(0, &body, &header, &footer);
    (void)writeBody(framed);
    return 0;
}
