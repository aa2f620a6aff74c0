// Feeds arbitrary bytes to what the HTML page writer reads from a document: the attached-HTML stream of an object
// (a 32-bit block length, the block, the HTML with its reference codes), a custom component's streams (the byte
// count and identifiers, the property definitions, the template) and an instance's property values, and a page's
// tagged text, and the stored page order that contents and help projects read. The first byte chooses the use. Every
// length is checked before use: nothing may be read outside the data, and the written page must end as every page does.
#include "FuzzSupport.h"
#include "convert/uVekexp.h"
#include "document/VekObjects.h"
#include "document/uVekorderedTree.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

TVekoggetto *add(TVekset &doc, TOggettiHel kind, int subtype = -1)
{
    auto o = doc.Objects().NewObject(kind);
    o->InitNew();
    if (subtype >= 0)
        o->SetSubtype(static_cast<std::uint8_t>(subtype));
    return doc.Objects().Register(std::move(o));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::scratchFolder();
    fuzzing::quietPrompts();
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::size_t half = input.size() / 2;

    TVekset doc;
    TVekoggetto *picture = add(doc, immagine);
    picture->SetName("sky");
    add(doc, genLink);
    TVekoggetto *page = add(doc, testoHtml);
    TVektoHtml conv;
    conv.LinkedVekset = &doc;
    TObjectList pictures;

    switch (data[0] % 4) {
    case 0: { // attached HTML of a page, given as data and as the object's stream
        const std::string html = conv.ExpandAttachedHtml(nullptr, &input, pictures);
        page->NewSecondary().writeBytes(input);
        if (conv.ExpandAttachedHtml(page, nullptr, pictures) != html)
            std::abort();
        break;
    }
    case 1: { // a component and an instance of it
        TVekoggetto *component = add(doc, custom);
        component->SetPrimary(std::make_unique<plat::MemoryStream>(input.substr(0, half)));
        component->NewSecondary().writeBytes(input.substr(half));
        TVekoggetto *media = add(doc, multiMedia, static_cast<int>(vek::MediaType::Instance));
        vek::MediaEdit(*media).SetPlayed(component->Id());
        media->SetPrimary(std::make_unique<plat::MemoryStream>(input.substr(half)));
        (void)conv.ExpandComponentTemplate(media, component, pictures);
        break;
    }
    case 3: { // a stored page order, read as a tree and written back
        TVekorderedTree tree(&doc);
        tree.LoadFromText(input);
        (void)tree.GetObjectsInOrder();
        tree.LoadFromText(tree.SaveToText());
        break;
    }
    default: { // a page's text, written as a whole page
        page->SetPrimary(std::make_unique<plat::MemoryStream>(input));
        const std::string html = conv.WritePage(page, 0, pictures, nullptr);
        if (html.size() < 16 || html.compare(html.size() - 16, 16, "</BODY></HTML>\r\n") != 0)
            std::abort();
        break;
    }
    }
    for (TVekoggetto *o : pictures.Items())
        if (!o || o->IsFree())
            std::abort();
    return 0;
}
