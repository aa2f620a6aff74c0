// What only the writer does to a document's paragraph styles.
#include "write/StyleTableEditor.h"

#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <algorithm>

// Scans the object's own kind in store order and returns the first match, so of several equal
// styles the earliest one is given. A kind outside the store's range gives null before any list is
// asked for.
TVekoggetto *TVekStyleTableEditor::FindEqualStyle(const TVekoggetto &object) const
{
    if (object.Kind >= KindCount)
        return nullptr;
    for (const auto &o : t_.document_.Objects().objects(object.Kind))
        if (o && EqualsStyle(*o, object))
            return o.get();
    return nullptr;
}

// Renumbers the style tags of one page from a to b. The result is 1 for each testoHtml page,
// changed or not, so the sum in ReplaceStyle counts pages looked at, not pages rewritten.
int ReplaceStyleInPage(TVekoggetto &page, int a, int b)
{
    if (page.Kind != testoHtml)
        return 0;
    plat::MemoryStream *text = page.PrimaryMemory();
    const std::uint8_t protection = page.Record.u8(rec::page::Protection);
    // A page without text, or with a protection value from 1 to 128, keeps its tags but still
    // counts.
    if (!text || (protection >= 1 && protection <= 128))
        return 1;
    std::string &t = text->data();
    const std::string from = std::to_string(a);
    bool changed = false;
    for (std::size_t p = t.find("<Z S"); p != std::string::npos; p = t.find("<Z S", p + 1)) {
        const std::size_t digits = p + 4;
        const std::size_t blank = t.find(' ', digits);
        // Without this check npos would enter the arithmetic below. A number field of more than 12
        // characters counts as truncated too, and the search goes on at the next tag.
        if (blank == std::string::npos || blank - digits > 12) {
            ShowErrorBox("Truncated line!");
            continue;
        }
        // The whole number up to the blank is compared, so with a = 3 and b = 12 the tag "<Z S3 "
        // becomes "<Z S12 " while "<Z S31 " stays.
        if (t.compare(digits, blank - digits, from) != 0)
            continue;
        t.replace(digits, blank - digits, std::to_string(b));
        changed = true;
    }
    if (changed && page.Set)
        page.SetRevision(page.Set->Header().saveCounter());
    return 1;
}

bool TVekStyleTableEditor::StyleExists(const std::string &name)
{
    return TVeksetEditor(t_.document_).NameExists(name, stileParagrafo);
}

std::string TVekStyleTableEditor::UniqueStyleName(const std::string &name)
{
    return TVeksetEditor(t_.document_).UniqueName(name, stileParagrafo);
}

int TVekStyleTableEditor::IndexOfStyle(const std::string &name)
{
    for (const auto &o : t_.document_.Objects().objects(stileParagrafo))
        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), name))
            return o->Number;
    return -1;
}

// The first bearer of a name keeps it and later ones are renamed. Names are read afresh in each
// scan, so a name given earlier in this pass is taken into account.
void TVekStyleTableEditor::MakeStyleNamesUnique()
{
    auto &list = t_.document_.Objects().lists_[stileParagrafo];
    for (std::size_t i = 0; i < list.size(); ++i) {
        TVekoggetto *style = list[i].get();
        if (!style || style->IsFree())
            continue;
        const std::string name = style->DisplayName();
        const bool earlier =
            std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const auto &o) { return o && !o->IsFree() && plat::sameText(o->DisplayName(), name); });
        if (earlier)
            style->SetName(UniqueStyleName(name));
    }
}

// The list lives in the table and is rebuilt here, so a reference kept from an earlier call shows
// the new contents.
const std::vector<std::string> &TVekStyleTableEditor::StyleNames()
{
    t_.names_.clear();
    for (const auto &o : t_.document_.Objects().objects(stileParagrafo))
        if (o && !o->IsFree())
            t_.names_.push_back(o->DisplayName());
    // The order of the platform's sorted lists: signs and blanks before digits before letters, case-blind.
    const auto rank = [](unsigned char c) {
        const unsigned char u = plat::upperChar(c);
        const bool letter = (u >= 'A' && u <= 'Z') || u >= 0xC0 || u == 0x8A || u == 0x8C || u == 0x8E || u == 0x9F;
        // Pairs compare by group first: '_' (0x5F) sorts before '1' (0x31) because group 0
        // precedes group 1, though its code is higher.
        return std::pair<int, unsigned char>(letter ? 2 : (u >= '0' && u <= '9') ? 1 : 0, u);
    };
    std::stable_sort(t_.names_.begin(), t_.names_.end(), [&](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            return rank(static_cast<unsigned char>(x)) < rank(static_cast<unsigned char>(y));
        });
    });
    return t_.names_;
}

TVekoggetto *TVekStyleTableEditor::StyleByName(const std::string &name)
{
    const std::string wanted = plat::upperCase(name);
    for (const auto &o : t_.document_.Objects().objects(stileParagrafo))
        if (o && !o->IsFree() && plat::upperCase(o->DisplayName()) == wanted)
            return o.get();
    return nullptr;
}

int TVekStyleTableEditor::ReplaceStyle(int a, int b)
{
    const int count = t_.document_.Objects().SlotCount(stileParagrafo);
    // Equal numbers must stop here: the style would otherwise be cleared below while pages still
    // name it.
    if (a == b || a < 0 || b < 0 || a >= count || b >= count)
        return 0;
    TVekoggetto *styleA = t_.document_.Objects().GetObject(stileParagrafo, a);
    TVekoggetto *styleB = t_.document_.Objects().GetObject(stileParagrafo, b);
    if (!styleA || !styleB || styleA->IsFree() || styleB->IsFree())
        return 0;
    int result = 0;
    for (const auto &p : t_.document_.Objects().objects(testoHtml))
        if (p && !p->IsFree())
            result += ReplaceStyleInPage(*p, a, b);
    styleA->Clear();
    return result;
}

// ---- TVekStyleIndex

namespace {

std::string lookOf(const TVekoggetto &style)
{
    return std::string(style.Record.view(rec::style::CompareFrom, rec::style::CompareLength));
}

} // namespace

// Indexes what the store holds now; later styles enter through add, as Register does.
TVekStyleIndex::TVekStyleIndex(TVekset &document) : document_(document)
{
    const TVekObjectStore &objects = document_.Objects();
    for (int n = 0; n < objects.SlotCount(stileParagrafo); ++n)
        if (TVekoggetto *o = objects.GetObject(stileParagrafo, n))
            add(*o);
}

void TVekStyleIndex::add(TVekoggetto &style)
{
    if (style.Kind != stileParagrafo || style.IsFree())
        return;
    // On a duplicate key the lowest number wins, whatever the order of adding, so a lookup by name
    // gives the same style as a scan from slot 0.
    const auto keep = [&style](std::unordered_map<std::string, std::int32_t> &map, std::string key) {
        if (auto [at, fresh] = map.emplace(std::move(key), style.Number); !fresh)
            at->second = std::min(at->second, style.Number);
    };
    keep(byLook_, lookOf(style));
    keep(byName_, plat::upperCase(style.DisplayName()));
}

// The maps hold slot numbers, so the object is fetched from the store at each lookup.
TVekoggetto *TVekStyleIndex::style(const std::unordered_map<std::string, std::int32_t> &map,
                                   const std::string &key) const
{
    const auto at = map.find(key);
    return at == map.end() ? nullptr : document_.Objects().GetObject(stileParagrafo, at->second);
}

TVekoggetto *TVekStyleIndex::FindEqualStyle(const TVekoggetto &object) const
{
    TVekoggetto *found = style(byLook_, lookOf(object));
    // The look is only a slice of the record, so EqualsStyle has the last word on the candidate.
    return found && EqualsStyle(*found, object) ? found : nullptr;
}

TVekoggetto *TVekStyleIndex::StyleByName(const std::string &name) const
{
    return style(byName_, plat::upperCase(name));
}

// The counter kept per name lets the search resume where it last stopped. With "Body" taken the
// first answer is "Body 1"; once that is registered, the next is "Body 2". Nothing is reserved
// here, so asking twice without registering gives the same name.
std::string TVekStyleIndex::UniqueStyleName(const std::string &name)
{
    const std::string upper = plat::upperCase(name);
    if (!byName_.contains(upper))
        return name;
    // The number stays on the name given, which may not be taken under it (a caller may shorten it).
    for (int &n = nextNumber_.try_emplace(upper, 1).first->second;; ++n) {
        std::string candidate = name + " " + std::to_string(n);
        if (!byName_.contains(plat::upperCase(candidate)))
            return candidate;
    }
}

TVekoggetto *TVekStyleIndex::Register(std::unique_ptr<TVekoggetto> style)
{
    TVekoggetto *registered = document_.Objects().Register(std::move(style));
    if (registered)
        add(*registered);
    return registered;
}
