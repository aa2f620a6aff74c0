#include "BookTexts.h"

#include "VekKindTable.h"
#include "VekObjects.h"
#include "platform/ByteStream.h"
#include "uVekogge.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The kinds whose name is text of the book (a link's name is its address, a file's or program's a file name).
constexpr std::array kNamedInBookText = {testoHtml,      keyword,   immagine, mappaFrame, custom,    immagineNew,
                                         stileParagrafo, inputStat, inputDin, bottoneCGI, inizioForm};
constexpr std::array kWithBookTexts = {testoHtml,      keyword,   immagine,  mappaFrame, custom,   immagineNew,
                                       stileParagrafo, inputStat, inputDin,  bottoneCGI, inizioForm, speclink,
                                       shortObj};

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
    return kWithBookTexts;
}

void EachBookText(TVekoggetto &object, const BookTextVisit &visit)
{
    TVekRecord &record = object.Record;
    if (std::find(kNamedInBookText.begin(), kNamedInBookText.end(), object.Kind) != kNamedInBookText.end()) {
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
    default: break;
    }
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
