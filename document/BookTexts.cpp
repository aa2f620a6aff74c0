#include "BookTexts.h"

#include "VekKindTable.h"
#include "VekObjects.h"
#include "foundation/PropListStream.h"
#include "platform/ByteStream.h"
#include "uVekogge.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// The kinds whose name is text of the book (a link's name is its address, a file's or program's a file name).
constexpr std::array kNamedInBookText = {testoHtml,      keyword,   immagine, mappaFrame, custom,    immagineNew,
                                         stileParagrafo, inputStat, inputDin, bottoneCGI, inizioForm};

bool namedInBookText(TOggettiHel kind)
{
    return std::find(kNamedInBookText.begin(), kNamedInBookText.end(), kind) != kNamedInBookText.end();
}

// The kinds that keep notes (a special link and a page element among them) keep them after the leading block of the
// secondary stream.
bool keepsNotes(TOggettiHel kind)
{
    return FactsOfKind(kind).secondary.present();
}

// A string field of the record: visited when set (a cleared record holds 255 as its length), stored back when the
// visit changed it.
void visitField(TVekRecord &record, std::size_t offset, std::size_t length, const BookTextVisit &visit)
{
    if (length == 0 || offset + 1 > TVekRecord::Size || record.u8(offset) == 0xFF)
        return;
    std::string bytes = record.str(offset, length);
    const std::string before = bytes;
    visit(bytes);
    if (bytes != before)
        record.setStr(offset, length, bytes);
}

// The text after the leading block of the object's secondary stream: its notes and the HTML attributes the author
// adds to its tag, which the export writes into the page as they stand (a component's, its HTML template). The block
// (a page's import name, a file name) keeps its bytes.
void visitNotes(TVekoggetto &object, const BookTextVisit &visit)
{
    const plat::MemoryStream *secondary = object.Secondary();
    if (!secondary)
        return;
    const std::string notes = object.AttributeText();
    std::string bytes = notes;
    visit(bytes);
    if (bytes == notes)
        return;
    const std::string &data = secondary->data();
    auto stream = std::make_unique<plat::MemoryStream>(data.substr(0, data.size() - notes.size()) + bytes);
    object.SetSecondary(std::move(stream));
}

// The values a component's instance gives its properties, which the property grid shows and the export writes into
// the page; the names are identifiers and the rest of the list keeps its bytes.
void visitPropertyValues(TVekoggetto &object, const BookTextVisit &visit)
{
    if (vek::Media(object).Subtype() != vek::MediaType::Instance || !object.HasPrimary())
        return;
    const std::string data = object.PrimaryBytes();
    std::string written;
    std::size_t copied = 0;
    for (const TVekPropEntry &entry : ReadPropertyList(data)) {
        std::string value = entry.Text;
        visit(value);
        written.append(data, copied, entry.TextPos - copied);
        written += value;
        copied = entry.TextPos + entry.TextLen;
    }
    written.append(data, copied);
    if (written != data)
        object.SetPrimary(std::make_unique<plat::MemoryStream>(written));
}

void addLacking(QString &lacking, const QString &more)
{
    for (const QChar ch : more)
        if (!lacking.contains(ch))
            lacking += ch;
}

} // namespace

bool BeyondAscii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

void VisitPrimaryText(TVekoggetto &object, const BookTextVisit &visit)
{
    if (!object.HasPrimary())
        return;
    std::string text = object.PrimaryBytes();
    const std::string before = text;
    visit(text);
    if (text != before) {
        auto stream = std::make_unique<plat::MemoryStream>();
        stream->writeBuffer(text.data(), text.size());
        object.SetPrimary(std::move(stream));
    }
}

std::span<const TOggettiHel> KindsWithBookTexts()
{
    static const std::vector<TOggettiHel> kinds = [] {
        std::vector<TOggettiHel> out;
        for (int k = 0; k < KindCount; ++k) {
            const auto kind = static_cast<TOggettiHel>(k);
            if (namedInBookText(kind) || keepsNotes(kind))
                out.push_back(kind);
        }
        return out;
    }();
    return kinds;
}

void EachBookText(TVekoggetto &object, const BookTextVisit &visit)
{
    TVekRecord &record = object.Record;
    if (namedInBookText(object.Kind)) {
        const StringField name = FactsOfKind(object.Kind).name;
        visitField(record, name.offset, name.length, visit);
    }
    switch (object.Kind) {
    case speclink: visitField(record, rec::speclink::WindowName, rec::speclink::WindowNameLen, visit); break;
    case inputStat: visitField(record, rec::field::Value, rec::field::ValueLen, visit); break;
    case bottoneCGI: visitField(record, rec::button::Caption, rec::button::CaptionLen, visit); break;
    case shortObj:
        if (vek::Element(object).Subtype() == vek::ElementType::TextElement)
            VisitPrimaryText(object, visit);
        break;
    case multiMedia: visitPropertyValues(object, visit); break;
    default: break;
    }
    if (keepsNotes(object.Kind))
        visitNotes(object, visit);
}

void RecodeBookText(std::string &bytes, const plat::TextCodec &from, const plat::TextCodec &to, QString &lacking)
{
    if (from.CodePage() == to.CodePage() || !BeyondAscii(bytes))
        return;
    plat::CodePageText written = to.Encode(from.Decode(bytes));
    if (!written.ok()) {
        addLacking(lacking, written.lacking);
        return;
    }
    bytes = std::move(written.bytes);
}

void RecodeTaggedText(std::string &tagged, const plat::TextCodec &from, const plat::TextCodec &to, QString &lacking)
{
    if (from.CodePage() == to.CodePage() || !BeyondAscii(tagged))
        return;
    QString lacks;
    std::string out;
    out.reserve(tagged.size());
    std::size_t p = 0;
    while (p < tagged.size()) {
        if (tagged[p] == '<') {
            // A tag runs to its ">" (the reader ends it there, a font name's quotes included); an unclosed one to
            // the end.
            const std::size_t gt = tagged.find('>', p);
            const std::size_t end = gt == std::string::npos ? tagged.size() : gt + 1;
            out.append(tagged, p, end - p);
            p = end;
            continue;
        }
        const std::size_t lt = std::min(tagged.find('<', p), tagged.size());
        std::string text = tagged.substr(p, lt - p);
        RecodeBookText(text, from, to, lacks);
        out += text;
        p = lt;
    }
    if (lacks.isEmpty())
        tagged = std::move(out);
    else
        addLacking(lacking, lacks);
}
