/*
 * Builds fixture objects in two layers: free functions compose byte strings, and DocumentBuilder
 * puts them into objects as their primary data. The builder's objects all start in make, which
 * creates, initialises and registers them in doc, so every later step fills an object the document
 * already holds. Properties go in through the edit wrappers of namespace vek, while setText and
 * setData replace the whole primary stream.
 */
#include "DocumentBuilder.h"

#include "document/VekObjects.h"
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
    // Identifier 0x1a gives "<$0000001a>x<%>"; the x is the single character standing for the
    // object.
    return "<$" + hex(id) + ">x<%>";
}

std::string pageText(const std::string &body)
{
    // The zero byte is appended as a string of explicit length 1, because a "\0" literal would
    // count as empty and add nothing.
    return "<Z S0 >" + body + std::string(1, '\0');
}

std::string text(const TVekoggetto *o)
{
    return o->PrimaryMemory() ? o->PrimaryMemory()->data() : std::string();
}

std::string le32(std::int32_t v)
{
    // Sized to four bytes first, because putU32 writes in place. The unsigned cast keeps the bits
    // of negative values, so -1 becomes four 0xFF bytes.
    std::string s(4, '\0');
    plat::putU32(reinterpret_cast<unsigned char *>(s.data()), static_cast<std::uint32_t>(v));
    return s;
}

std::string propList(const std::vector<std::pair<std::string, std::string>> &entries)
{
    // Counts lines, not pairs: two entries give 4. A name or value that itself holds a line break
    // would make the count too low.
    std::string s = le32(static_cast<std::int32_t>(2 * entries.size()));
    for (const auto &[name, value] : entries)
        s += name + "\r\n" + value + "\r\n";
    return s;
}

std::string componentData(const std::vector<ObjectId> &ids,
                          const std::vector<std::pair<std::string, std::string>> &defs)
{
    // A byte count, not a number of identifiers: three files give 12, and the property list then
    // starts at offset 16.
    std::string s = le32(static_cast<std::int32_t>(4 * ids.size()));
    for (ObjectId id : ids)
        s += le32(id);
    return s + propList(defs);
}

TVekoggetto *DocumentBuilder::make(TOggettiHel kind, int subtype)
{
    auto o = doc.Objects().NewObject(kind);
    o->InitNew();
    // A negative subtype, the default argument, keeps what InitNew left. Others are cut to one
    // byte, so 256 would be stored as 0.
    if (subtype >= 0)
        o->SetSubtype(static_cast<std::uint8_t>(subtype));
    // Ownership moves into the container here, so callers get a plain pointer they must not
    // delete.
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
    // The wrapper is const yet writes through to the object it was built on, so the setters change
    // the registered style itself.
    const vek::StyleEdit v(*s);
    v.SetFontName("Arial");
    v.SetSize(12);
    v.SetColor(0);
    v.SetLength(vek::StyleLength::Left, 10);
    v.SetLength(vek::StyleLength::Right, 10);
    v.SetLength(vek::StyleLength::LineHeight, -32000);
    v.SetMeasureUnit(5);
    v.SetLinkSize(-1);
    v.SetLinkColor(0xFF0000);
    v.SetLinkStyle(4);
    return s;
}

TVekoggetto *DocumentBuilder::jump(ObjectId target, int mode)
{
    TVekoggetto *s = make(speclink, static_cast<int>(vek::SpecialAction::Jump));
    const vek::SpecialLinkEdit v(*s);
    v.SetTarget(target);
    v.SetMode(static_cast<vek::WindowMode>(mode));
    v.SetTargetIs(vek::TargetKind::Page);
    return s;
}

TVekoggetto *DocumentBuilder::formField(int subtype, const std::string &name, std::int16_t size)
{
    TVekoggetto *o = make(inputStat, subtype);
    const vek::FieldEdit v(*o);
    v.SetName(name);
    v.SetSize(size);
    return o;
}

TVekoggetto *DocumentBuilder::formField(vek::FieldType type, const std::string &name, std::int16_t size)
{
    // The cast to int selects the other overload; passing type unchanged would make this function
    // call itself without end.
    return formField(static_cast<int>(type), name, size);
}

TVekoggetto *DocumentBuilder::floatingFrame(const std::string &name, ObjectId page, int width, int height)
{
    TVekoggetto *f = make(inputStat, static_cast<int>(vek::FieldType::Floating));
    const vek::FieldEdit field(*f);
    field.SetName(name);
    field.SetFloatingPage(page);
    field.SetFloatingWidth(width);
    field.SetFloatingHeight(height);
    return f;
}

TVekoggetto *DocumentBuilder::placed(std::int32_t picture)
{
    TVekoggetto *q = make(immagineNew);
    vek::PlacedPictureEdit(*q).SetPicture(picture);
    return q;
}

TVekoggetto *DocumentBuilder::element(int subtype, std::int32_t subject)
{
    TVekoggetto *e = make(shortObj, subtype);
    vek::ElementEdit(*e).SetSubject(subject);
    return e;
}

TVekoggetto *DocumentBuilder::table(const std::vector<std::int32_t> &cells)
{
    TVekoggetto *t = make(tabellaHtml);
    std::string bytes;
    // The identifiers follow each other with no count in front, unlike componentData: three cells
    // make exactly 12 bytes.
    for (std::int32_t c : cells)
        bytes += le32(c);
    setData(t, bytes);
    return t;
}

TVekoggetto *DocumentBuilder::gridTable(int rows, int cols)
{
    constexpr int percentColumn = 0;
    TVekoggetto *t = make(tabellaHtml);
    const vek::TableEdit v(*t);
    v.SetRowCount(rows);
    v.SetColCount(cols);
    v.SetPercentWidth(true);
    v.SetWidthPercent(100);
    for (int c = 0; c < cols; ++c) {
        v.SetColumnKind(c, percentColumn);
        // Integer division drops the remainder: three columns get 33 each, 99 in total, and more
        // than 100 columns get 0. With no columns the loop never runs, so nothing divides by zero.
        v.SetColumnValue(c, 100 / cols);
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
    TVekoggetto *i = make(multiMedia, static_cast<int>(vek::MediaType::Instance));
    vek::MediaEdit(*i).SetPlayed(component);
    setData(i, propList(values));
    return i;
}

void DocumentBuilder::setText(TVekoggetto *p, const std::string &body)
{
    // pageText adds the closing zero, so body must come without one.
    p->SetPrimary(std::make_unique<plat::MemoryStream>(pageText(body)));
}

void DocumentBuilder::setData(TVekoggetto *o, const std::string &bytes)
{
    o->SetPrimary(std::make_unique<plat::MemoryStream>(bytes));
}

void DocumentBuilder::setNotes(TVekoggetto *o, const std::string &notes, const std::string &block)
{
    auto &s = o->NewSecondary();
    // The block's length goes first, even when it is 0, to mark where the notes begin. Block "ab"
    // with notes "hi" is written as 2, "ab", "hi"; the notes get no length of their own.
    s.writeI32(static_cast<std::int32_t>(block.size()));
    s.writeBytes(block);
    s.writeBytes(notes);
}

void DocumentBuilder::setZone(TVekoggetto *placed, std::size_t zone, ObjectId target)
{
    vek::PlacedPictureEdit(*placed).SetZoneTarget(static_cast<int>(zone), target);
}

} // namespace testing_support
