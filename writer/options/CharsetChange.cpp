#include "writer/options/CharsetChange.h"

#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/CodePages.h"
#include "write/ObjectEditor.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace {

// The kinds whose name is text of the book (a link's name is its address, a file's or program's a file name).
constexpr std::array kNamedInBookText = {testoHtml,      keyword,   immagine, mappaFrame, custom,    immagineNew,
                                         stileParagrafo, inputStat, inputDin, bottoneCGI, inizioForm};

bool beyondAscii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Every text of the document in turn; Visit gives the text it is to become, or nothing to leave it.
using TextVisit = std::function<void(std::string &bytes)>;

bool isTextElement(const TVekoggetto &o)
{
    return o.Kind == shortObj && vek::Element(o).Subtype() == vek::ElementType::TextElement;
}

void eachText(TVekset &document, const TextVisit &visit, int *lockedPages)
{
    for (const TOggettiHel kind : kNamedInBookText)
        for (int n = 0; n < document.Objects().SlotCount(kind); ++n) {
            TVekoggetto *o = document.Objects().GetObject(kind, n);
            if (!o || o->IsFree())
                continue;
            std::string name = TVekoggettoEditor(*o).StoredName();
            const std::string before = name;
            visit(name);
            if (name != before)
                o->SetName(name);
        }
    for (const TOggettiHel kind : {testoHtml, shortObj})
        for (int n = 0; n < document.Objects().SlotCount(kind); ++n) {
            TVekoggetto *o = document.Objects().GetObject(kind, n);
            if (!o || o->IsFree() || !o->HasPrimary() || (kind == shortObj && !isTextElement(*o)))
                continue;
            // A protected page's text is read when its password is known (it is encoded again at save).
            if (kind == testoHtml && IsProtectedPage(*o) &&
                (!o->DecodifIfNeeded() || IsEncodedProtection(vek::Page(*o).Protection()))) {
                ++*lockedPages;
                continue;
            }
            std::string text = o->PrimaryBytes();
            const std::string before = text;
            visit(text);
            if (text != before) {
                auto stream = std::make_unique<plat::MemoryStream>();
                stream->writeBuffer(text.data(), text.size());
                o->SetPrimary(std::move(stream));
            }
        }
}

} // namespace

TCharsetConversion CheckCharsetConversion(TVekset &document, int toCodePage)
{
    TCharsetConversion found;
    const plat::TextCodec from(CodePageOf(&document));
    const plat::TextCodec to(toCodePage);
    eachText(
        document,
        [&](std::string &bytes) {
            if (!beyondAscii(bytes))
                return;
            found.holdsLettersBeyondAscii = true;
            const plat::CodePageText written = to.Encode(from.Decode(bytes));
            for (const QChar ch : written.lacking)
                if (!found.lacking.contains(ch))
                    found.lacking += ch;
        },
        &found.lockedPages);
    return found;
}

void ConvertCharsetTexts(TVekset &document, int toCodePage)
{
    const plat::TextCodec from(CodePageOf(&document));
    const plat::TextCodec to(toCodePage);
    int locked = 0;
    eachText(
        document,
        [&](std::string &bytes) {
            if (!beyondAscii(bytes))
                return;
            plat::CodePageText written = to.Encode(from.Decode(bytes));
            if (written.ok())
                bytes = std::move(written.bytes);
        },
        &locked);
    document.Modified = true;
}
