#include "DocumentBuilder.h"

#include "document/VekRecords.h"
#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"

#include <memory>

namespace testing_support {

std::string hex(ObjectId id)
{
    return IntToLowHex(static_cast<std::uint32_t>(id), 8);
}

std::string tag(ObjectId id)
{
    return "<$" + hex(id) + ">x<%>";
}

std::string pageText(const std::string &body)
{
    return "<Z S0 >" + body + std::string(1, '\0');
}

std::string text(const TVekoggetto *o)
{
    return o->PrimaryMemory() ? o->PrimaryMemory()->data() : std::string();
}

std::string le32(std::int32_t v)
{
    std::string s(4, '\0');
    plat::putU32(reinterpret_cast<unsigned char *>(s.data()), static_cast<std::uint32_t>(v));
    return s;
}

std::string propList(const std::vector<std::pair<std::string, std::string>> &entries)
{
    std::string s = le32(static_cast<std::int32_t>(2 * entries.size()));
    for (const auto &[name, value] : entries)
        s += name + "\r\n" + value + "\r\n";
    return s;
}

std::string componentData(const std::vector<ObjectId> &ids,
                          const std::vector<std::pair<std::string, std::string>> &defs)
{
    std::string s = le32(static_cast<std::int32_t>(4 * ids.size()));
    for (ObjectId id : ids)
        s += le32(id);
    return s + propList(defs);
}

TVekoggetto *DocumentBuilder::make(TOggettiHel kind, int subtype)
{
    auto o = doc.Objects().NewObject(kind);
    o->InitNew();
    if (subtype >= 0)
        o->SetSubtype(static_cast<std::uint8_t>(subtype));
    return doc.Objects().Register(std::move(o));
}

TVekoggetto *DocumentBuilder::page(const std::string &title, const std::string &body)
{
    TVekoggetto *p = make(testoHtml);
    p->SetName(title);
    setText(p, body);
    return p;
}

TVekoggetto *DocumentBuilder::named(TOggettiHel kind, const std::string &name, int subtype)
{
    TVekoggetto *o = make(kind, subtype);
    o->SetName(name);
    return o;
}

TVekoggetto *DocumentBuilder::paragraphStyle(const std::string &name)
{
    TVekoggetto *s = named(stileParagrafo, name);
    s->Record.setStr(rec::style::FontName, rec::style::FontNameLen, "Arial");
    s->Record.setI16(rec::style::Size, 12);
    s->Record.setI32(rec::style::Color, 0);
    s->Record.setI16(rec::style::LeftMargin, 10);
    s->Record.setI16(rec::style::RightMargin, 10);
    s->Record.setI16(rec::style::LineHeight, -32000);
    s->Record.setU8(rec::style::MeasureUnit, 5);
    s->Record.setI16(rec::style::LinkSize, -1);
    s->Record.setI32(rec::style::LinkColor, 0xFF0000);
    s->Record.setU8(rec::style::LinkStyle, 4);
    return s;
}

TVekoggetto *DocumentBuilder::jump(ObjectId target, int mode)
{
    TVekoggetto *s = make(speclink, rec::speclink::Jump);
    s->Record.setI32(rec::speclink::Target, target);
    s->Record.setU8(rec::speclink::WindowMode, static_cast<std::uint8_t>(mode));
    s->Record.setU8(rec::speclink::TargetIsFrameSet, 0);
    return s;
}

TVekoggetto *DocumentBuilder::formField(int subtype, const std::string &name, std::int16_t size)
{
    TVekoggetto *o = make(inputStat, subtype);
    o->Record.setStr(rec::field::Name, rec::field::NameLen, name);
    o->Record.setI16(rec::field::Size, size);
    return o;
}

TVekoggetto *DocumentBuilder::placed(std::int32_t picture)
{
    TVekoggetto *q = make(immagineNew);
    q->Record.setI32(rec::placed::Picture, picture);
    return q;
}

TVekoggetto *DocumentBuilder::element(int subtype, std::int32_t subject)
{
    TVekoggetto *e = make(shortObj, subtype);
    e->Record.setI32(rec::element::Subject, subject);
    return e;
}

TVekoggetto *DocumentBuilder::table(const std::vector<std::int32_t> &cells)
{
    TVekoggetto *t = make(tabellaHtml);
    std::string bytes;
    for (std::int32_t c : cells)
        bytes += le32(c);
    setData(t, bytes);
    return t;
}

TVekoggetto *DocumentBuilder::gridTable(int rows, int cols)
{
    constexpr std::uint8_t percentColumn = 0;
    TVekoggetto *t = make(tabellaHtml);
    t->Record.setU8(rec::table::RowCount, static_cast<std::uint8_t>(rows));
    t->Record.setU8(rec::table::ColCount, static_cast<std::uint8_t>(cols));
    t->Record.setU8(rec::table::Flag, 1);
    t->Record.setU8(rec::table::Percentage, 100);
    for (int c = 0; c < cols; ++c) {
        t->Record.setU8(rec::table::Columns + static_cast<std::size_t>(c), percentColumn);
        t->Record.setI16(rec::table::ColumnValues + 2 * static_cast<std::size_t>(c),
                         static_cast<std::int16_t>(100 / cols));
    }
    return t;
}

TVekoggetto *DocumentBuilder::component(const std::string &name, const std::vector<ObjectId> &files,
                                        const std::vector<std::pair<std::string, std::string>> &defs)
{
    TVekoggetto *c = named(custom, name);
    setData(c, componentData(files, defs));
    return c;
}

TVekoggetto *DocumentBuilder::instance(ObjectId component,
                                       const std::vector<std::pair<std::string, std::string>> &values)
{
    TVekoggetto *i = make(multiMedia, rec::media::Instance);
    i->Record.setI32(rec::media::Played, component);
    setData(i, propList(values));
    return i;
}

void DocumentBuilder::setText(TVekoggetto *p, const std::string &body)
{
    p->SetPrimary(std::make_unique<plat::MemoryStream>(pageText(body)));
}

void DocumentBuilder::setData(TVekoggetto *o, const std::string &bytes)
{
    o->SetPrimary(std::make_unique<plat::MemoryStream>(bytes));
}

void DocumentBuilder::setNotes(TVekoggetto *o, const std::string &notes, const std::string &block)
{
    auto &s = o->NewSecondary();
    s.writeI32(static_cast<std::int32_t>(block.size()));
    s.writeBytes(block);
    s.writeBytes(notes);
}

void DocumentBuilder::setZone(TVekoggetto *placed, std::size_t zone, ObjectId target)
{
    placed->Record.setI32(rec::placed::Zones + rec::placed::ZoneSize * zone, target);
}

} // namespace testing_support
