// Feeds arbitrary bytes as the version-1 text of a page to the text upgrade, reached the way a page view reaches
// it (copying the registered page), in a document holding the old objects its "<$" tags can name. The new text
// must end with its one zero byte and hold only the tags the upgrade writes, well formed, and every picture on a
// page and page element it made must be named by the text.
#include "FuzzSupport.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Subtype: a number or a kind's named subtype.
template <class Subtype> TVekoggetto *add(TVekset &doc, TOggettiHel kind, Subtype subtype)
{
    auto o = doc.Objects().NewObject(kind);
    o->InitNew();
    o->SetSubtype(static_cast<std::uint8_t>(subtype));
    return doc.Objects().Register(std::move(o));
}

// Old objects as the load of a version-1 file leaves them: file links and image maps moved to kinds 3 and 5 with
// their old identifiers remapped, plus one of each left behind unmapped.
void populate(TVekset &doc)
{
    for (int i = 0; i < 3; ++i) {
        add(doc, zipLink, vek::FileState::Live);
        add(doc, genLink, vek::FileState::Live);
        TVekoggetto *pic = add(doc, immagine, vek::PictureFormat::Gif);
        vek::PictureEdit(*pic).SetTitle("picture " + std::to_string(i));
        vek::PictureEdit(*pic).SetImageMap(i == 1 ? 3 : -1);
        auto map = doc.Objects().NewObject(mappaClic);
        doc.Objects().Register(std::move(map));
    }
    add(doc, immagine, vek::PictureFormat::Free);
    for (std::int32_t i = 0; i < 2; ++i) {
        doc.Objects().RecordRemap(MakeObjectId(zipLink, static_cast<std::uint32_t>(i)), MakeObjectId(genLink, 1 - i));
        doc.Objects().RecordRemap(MakeObjectId(mappaClic, static_cast<std::uint32_t>(i)),
                                  MakeObjectId(immagine, 2 - i));
    }
    for (std::uint8_t subtype : {10, 12, 14, 1, 18}) {
        TVekoggetto *field = add(doc, inputStat, subtype);
        field->NewPrimary().writeBytes("field data");
        field->NewSecondary().writeBytes("name=\"f\"");
    }
    struct Table {
        std::uint8_t rows, columns, align;
    };
    for (const Table t : {Table{2, 2, 1}, Table{1, 1, 3}, Table{255, 255, 2}, Table{0, 4, 0}}) {
        const vek::TableEdit table(*add(doc, tabellaHtml, vek::TableState::Live));
        table.SetRowCount(t.rows);
        table.SetColCount(t.columns);
        table.SetAlignment(static_cast<vek::TableAlign>(t.align)); // 2 and values beyond the named ones too
    }
}

bool isHex(char c, bool upper)
{
    return (c >= '0' && c <= '9') || (upper ? (c >= 'A' && c <= 'F') : (c >= 'a' && c <= 'f'));
}

// A cursor over the new text that accepts exactly the tag forms the upgrade writes.
struct Reader {
    std::string_view s;
    std::size_t p = 0;

    bool lit(std::string_view w)
    {
        if (s.substr(p, w.size()) != w)
            return false;
        p += w.size();
        return true;
    }
    bool hex(int n, bool upper)
    {
        for (int i = 0; i < n; ++i, ++p)
            if (p >= s.size() || !isHex(s[p], upper))
                return false;
        return true;
    }
    // A decimal number from lo to hi.
    bool number(long lo, long hi)
    {
        const std::size_t start = p;
        long v = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9' && p - start < 7)
            v = v * 10 + (s[p++] - '0');
        return p > start && v >= lo && v <= hi;
    }
    bool run()
    {
        return lit("<Y c") && hex(6, true) && lit(" F\"") && (lit("Arial") || lit("Courier New")) && lit("\" s") &&
               number(8, 34) && lit(" y") && number(0, 3) && lit(" p0 >");
    }
    bool paragraph()
    {
        if (!(lit("<Z S") && (lit("0") || lit("1")) && lit(" A") && number(0, 3) && lit(" ")))
            return false;
        if (lit("l") && !(number(40, 32760) && lit(" ")))
            return false;
        return lit("C0000FF >") && run();
    }
};

void checkText(TVekset &doc, const std::string &t)
{
    check(!t.empty() && t.back() == '\0' && t.find('\0') == t.size() - 1);
    Reader r{std::string_view(t).substr(0, t.size() - 1)};
    std::set<ObjectId> named;
    check(r.lit("<Z S0 C0000FF >"));
    while (r.p < r.s.size()) {
        const char c = r.s[r.p];
        check(static_cast<unsigned char>(c) >= 32);
        if (c != '<') {
            ++r.p;
            continue;
        }
        if (r.lit("<%>") || r.lit("<T>"))
            continue;
        const std::size_t at = r.p;
        if (r.lit("<$")) {
            check(r.hex(8, false) && r.lit(">"));
            named.insert(static_cast<ObjectId>(std::stoul(std::string(r.s.substr(at + 2, 8)), nullptr, 16)));
            continue;
        }
        check(r.s[at + 1] == 'Z' ? r.paragraph() : r.run());
    }
    // Pictures on a page and page elements were made for tags of the text (an old text may also name ones that
    // do not exist: those tags stay as they were).
    doc.Objects().ForEachLive([&](const TVekoggetto &o) {
        if (o.Kind == immagineNew || o.Kind == shortObj)
            check(named.count(o.Id()) == 1);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    const std::string oldText(reinterpret_cast<const char *>(data), size);

    TVekset doc;
    populate(doc);
    auto fresh = doc.Objects().NewObject(testoHtml);
    fresh->InitNew();
    fresh->NewPrimary().writeBytes(oldText);
    vek::PageEdit(*fresh).SetTextVersion(1);
    vek::PageEdit(*fresh).SetProtection(0);
    vek::PageEdit(*fresh).SetTextColor(0x123456);
    vek::PageEdit(*fresh).SetLinkColor(0xFF0000);
    TVekoggetto *page = doc.Objects().Register(std::move(fresh));
    check(page != nullptr);

    // A copy of the registered page upgrades the stored page first and then takes its new text.
    TVektesto copy;
    copy.Assign(*page);
    const std::string upgraded = page->PrimaryMemory() ? page->PrimaryMemory()->data() : std::string();
    if (oldText.empty()) {
        check(upgraded.empty() && vek::Page(*page).TextVersion() == 1);
        return 0;
    }
    check(vek::Page(*page).TextVersion() == 2);
    check(copy.PrimaryMemory() && copy.PrimaryMemory()->data() == upgraded);
    checkText(doc, upgraded);
    return 0;
}
