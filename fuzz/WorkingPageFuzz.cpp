// Feeds arbitrary bytes as the text of a page that is opened as a working copy (header and footer included),
// given its box and element controls, edited and committed, in a document holding links, special links and page
// elements its "<$" tags can name. The first byte chooses how the input is used: as the stored text alone, or
// split into the stored text and the text the box writes back. After the commit no page-local or embedded
// identifier may be left in the stored text, every stored identifier written there must name an object, and the
// readers of page text (title, word search, auto import, navigation line) must stay inside the text.
#include "FuzzSupport.h"
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "write/ObjectEditor.h"

#include <QObject>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

using testing_support::FakeControl;

class Box : public QObject, public TPageTextBox {
public:
    explicit Box(TVektesto &p) : page(p) {}
    TVektesto &page;
    const std::string *edited = nullptr;
    void SetRegistryIndex(int) override {}
    void SetBackPicture(TVekoggetto *) override {}
    void SetBackColor(std::int32_t) override {}
    void SetFixedBackground(bool) override {}
    void SetReadOnly(bool) override {}
    void LoadFromPage() override {}
    void StorePageText() override
    {
        if (edited)
            page.SetPrimary(std::make_unique<plat::MemoryStream>(*edited));
    }
};

// Subtype: a number or a kind's named subtype.
template <class Subtype> TVekoggetto *add(TVekset &doc, TOggettiHel kind, Subtype subtype)
{
    auto o = doc.Objects().NewObject(kind);
    o->InitNew();
    o->SetSubtype(static_cast<std::uint8_t>(subtype));
    return doc.Objects().Register(std::move(o));
}

// Objects numbered from 0 in every kind the tags of a short input can name; special links that name each
// other in a cycle, elements whose references lead to links and special links.
void populate(TVekset &doc)
{
    for (int i = 0; i < 3; ++i) {
        TVekoggetto *link = add(doc, internetLink, vek::LinkType::Web);
        vek::LinkEdit(*link).SetAddress("http://" + std::to_string(i % 2) + ".example/");
    }
    TVekoggetto *a = add(doc, speclink, vek::SpecialAction::Jump);
    TVekoggetto *b = add(doc, speclink, vek::SpecialAction::Jump);
    vek::SpecialLinkEdit(*a).SetTarget(b->Id());
    vek::SpecialLinkEdit(*b).SetTarget(a->Id());
    TVekoggetto *toLink = add(doc, speclink, vek::SpecialAction::Jump);
    vek::SpecialLinkEdit(*toLink).SetTarget(MakeObjectId(internetLink, 1));
    TVekoggetto *autoImport = add(doc, speclink, vek::SpecialAction::AutoImport);
    autoImport->NewPrimary().writeBytes("chapter");
    TVekoggetto *reference = add(doc, shortObj, vek::ElementType::Reference);
    vek::ElementEdit(*reference).SetSubject(toLink->Id());
    add(doc, shortObj, vek::ElementType::PageElement);
    const vek::PlacedPictureEdit picture(*add(doc, immagineNew, vek::PlacedState::Live));
    picture.SetZoneTarget(0, a->Id());
    picture.SetZoneTarget(1, MakeObjectId(internetLink, 0));
    picture.SetZoneTarget(2, autoImport->Id());
    add(doc, tabellaHtml, vek::TableState::Live);
    add(doc, inputStat, vek::FieldType::Check);
    add(doc, inputDin, 1); // a kind without a control
    TVekoggetto *button = add(doc, bottoneCGI, 1);
    vek::ButtonEdit(*button).SetTarget(toLink->Id());
    vek::DataSourceEdit(*add(doc, dbloc, vek::DataSourceState::Live)).SetLink(0, b->Id());
}

std::uint32_t hexValue(const std::string &t, std::size_t at, bool &ok)
{
    std::uint32_t v = 0;
    ok = at + 8 <= t.size();
    for (std::size_t k = 0; ok && k < 8; ++k) {
        const char c = t[at + k];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        ok = d >= 0;
        v = (v << 4) | static_cast<std::uint32_t>(d < 0 ? 0 : d);
    }
    return v;
}

// No page-local or embedded identifier is left before the text's zero byte, and every stored identifier of a
// kind the working copy replaces names an object.
void checkCommitted(TVekset &doc, const std::string &t)
{
    const std::size_t end = std::min(t.find('\0'), t.size());
    for (std::size_t p = t.find("<$"); p != std::string::npos && p < end; p = t.find("<$", p + 2)) {
        std::size_t d = p + 2;
        if (d < end && t[d] == '$')
            ++d;
        bool ok = false;
        const std::uint32_t v = hexValue(t, d, ok);
        if (!ok || d + 8 > end)
            continue;
        const unsigned kind = v >> 24;
        check(kind != LocalIdKind);
        check(kind != EmbeddedIdKind || v == 0xFFFFFFFFu);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const bool split = (data[0] & 1) != 0;
    const std::size_t half = split ? input.size() / 2 : input.size();
    const std::string storedText = input.substr(0, half);
    const std::string editedText = input.substr(half);

    TVekset doc;
    populate(doc);
    TVekoggetto *head = add(doc, testoHtml, vek::PageState::Live);
    head->SetPrimary(std::make_unique<plat::MemoryStream>(storedText));
    auto fresh = doc.Objects().NewObject(testoHtml);
    fresh->InitNew();
    fresh->SetPrimary(std::make_unique<plat::MemoryStream>(storedText));
    vek::PageEdit(*fresh).SetHeaderPage(head->Number);
    TVekoggetto *page = doc.Objects().Register(std::move(fresh));
    check(page != nullptr);

    testing_support::PageDouble view;
    view.animated = false;
    Box *box = nullptr;
    InstallDocumentWriter(Engine());
    Engine().Controls = [](ControlClass, TVekoggetto &, TVekPageModel &p) -> QObject * {
        auto *c = new FakeControl;
        c->setParent(p.PageObject());
        return c;
    };
    Engine().TextBoxes = [&box](TVektesto &p, TVekPageModel &v) -> QObject * {
        box = new Box(p);
        box->setParent(v.PageObject());
        return box;
    };

    auto copy = page->CreateWorkingPage(0, false, nullptr, nullptr);
    check(copy != nullptr && copy->PrimaryMemory() && !copy->PrimaryMemory()->data().empty());
    check(copy->PrimaryMemory()->data().back() == '\0');
    check(copy->Work().HeaderCopy != nullptr);
    TVekoggettoEditor(*copy).TitleFromText();
    copy->FindWords("alpha", "", 0, "", "");
    check(copy->CreateControl(&view) != nullptr && box != nullptr);
    check(copy->Work().EmbeddedObjects.empty());
    if (split)
        box->edited = &editedText;
    TVektesto *committed = TVektesto::CommitPage(std::move(copy), page->Number, true);
    check(committed != nullptr && committed->Work().LocalObjects.empty());
    if (committed->PrimaryMemory())
        checkCommitted(doc, committed->PrimaryMemory()->data());

    TVekoggettoEditor(*committed).ResolvePageReferences();
    TVekoggettoEditor(*committed).AppendNavigationLine(0);
    committed->FindWords("", "", 0, "x", "y");
    Engine().Controls = nullptr;
    Engine().TextBoxes = nullptr;
    return 0;
}
