// Hostile bytes as tagged page text (it comes from documents, the clipboard and undo): the reader must stay inside
// the text and never loop, and what the box writes back must read into a box that writes the same text again.
// The page offers a picture, a form field and two tables in its control registry.
#include "FuzzSupport.h"
#include "document/VekRecords.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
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

class Host : public TVekPageModel {
public:
    Host(TVekset &doc, TextMeasurer &m, const std::vector<TVekoggetto *> &registry)
        : doc_(doc), m_(m), registry_(registry)
    {
    }
    TVekoggetto *IndexedObject(int index) override
    {
        return index >= 0 && index < static_cast<int>(registry_.size()) ? registry_[static_cast<std::size_t>(index)]
                                                                        : nullptr;
    }
    int ControlIndexOf(TVekoggetto &object) override
    {
        for (std::size_t i = 0; i < registry_.size(); ++i)
            if (registry_[i] == &object)
                return static_cast<int>(i);
        return -1;
    }
    TVekTableCells *TableOf(TVekoggetto &table) override
    {
        if (table.Kind != tabellaHtml)
            return nullptr;
        auto &t = tables_[&table];
        if (!t)
            t = std::make_unique<VekTableModel>(table, &doc_, m_, this);
        return t.get();
    }
    ObjectSize SizeEmbedded(TVekoggetto &, int available, bool) override { return {available > 40 ? 40 : 5, 20}; }
    ObjectSize EmbeddedSize(TVekoggetto &, bool) override { return {40, 20}; }
    QObject *PageObject() override { return nullptr; }
    bool IsReadOnly() const override { return false; }
    int RegisterControl(QObject *) override { return -1; }

private:
    TVekset &doc_;
    TextMeasurer &m_;
    const std::vector<TVekoggetto *> &registry_;
    std::map<const TVekoggetto *, std::unique_ptr<VekTableModel>> tables_;
};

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
        auto o = doc.NewObject(kind);
        o->InitNew();
        if (kind == tabellaHtml) {
            o->Record.setU8(rec::table::RowCount, static_cast<std::uint8_t>(rows));
            o->Record.setU8(rec::table::ColCount, static_cast<std::uint8_t>(cols));
        }
        registry.push_back(doc.Register(std::move(o)));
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
    Host host(world.doc, world.measurer, world.registry);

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
