// The kinds of stored objects, object identifiers, and the fixed 668-byte record every object carries, with typed
// access to its little-endian fields and length-prefixed strings.
#pragma once

#include "FixedBytes.h"
#include "FreeSlotMarks.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TOggettiHel : std::uint8_t {
    testoHtml = 0,    // text page
    internetLink = 1, // link address (web, mail, other document)
    zipLink = 2,      // file link of format version 1 (becomes genLink on load)
    genLink = 3,      // embedded file
    keyword = 4,
    immagine = 5,    // picture
    mappaClic = 6,   // image map of format version 1 (becomes immagine on load)
    programma = 7,   // program to run
    tabellaHtml = 8, // table
    mappaFrame = 9,  // frame set
    speclink = 10,   // special link
    shortObj = 11,   // page element and settings holder
    custom = 12,     // custom component
    dbloc = 13,      // data source
    spazio4 = 14,
    spazio5 = 15,
    immagineNew = 16, // picture placed on a page
    stileParagrafo = 17,
    fontFace = 18,
    formato = 19,
    inputStat = 20,  // form field
    inputDin = 21,   // dynamic form field
    bottoneCGI = 22, // form button
    inizioForm = 23, // form start
    multiMedia = 24,
    none = 25,
    testoHtmlRtf = 26, // a new object whose kind is not set yet
};

constexpr int KindCount = 27;

// Kind in the high byte, number in the low 24 bits. -1 means no object.
using ObjectId = std::int32_t;
constexpr ObjectId NoObject = -1;
constexpr std::uint8_t LocalIdKind = 0x6F;    // page-local object of a working page
constexpr std::uint8_t EmbeddedIdKind = 0xFF; // embedded control reference in working-page text

constexpr ObjectId MakeObjectId(unsigned kind, std::uint32_t number)
{
    return static_cast<ObjectId>((static_cast<std::uint32_t>(kind) << 24) | (number & 0xFFFFFFu));
}
constexpr unsigned KindOfId(ObjectId id)
{
    return static_cast<std::uint32_t>(id) >> 24;
}
constexpr std::int32_t NumberOfId(ObjectId id)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & 0xFFFFFFu);
}

// Bytes of the record a kind stores in the file (0: never stored); the kind's top bit is ignored.
int RecordSizeOfKind(unsigned kind);

// The 668-byte record. Fields are read and written at named offsets (see VekRecords.h); bytes no code interprets
// are kept as they are. A new record is cleared: every byte 0xFF.
//
// Whether an object is free is read from its record bytes, and any code may write them, so the record of a
// registered object reports its writes: each one marks the object's slot in its document's free-slot marks (see
// TVekset::RegisterObject). Copies never take the report over. Writes only go through the members below, which
// is why the block is a private base.
class TVekRecord : private FixedBytes<668> {
    using Base = FixedBytes<668>;

public:
    using Base::i16;
    using Base::i32;
    using Base::Size;
    using Base::str;
    using Base::u8;
    using Base::view;

    TVekRecord() { Base::fill(0xFF); }
    TVekRecord(const TVekRecord &other) : Base(other) {}
    TVekRecord &operator=(const TVekRecord &other)
    {
        Base::operator=(other);
        written();
        return *this;
    }
    bool operator==(const TVekRecord &other) const { return Base::operator==(other); }

    const std::uint8_t *data() const { return Base::data(); }
    void fill(std::uint8_t value)
    {
        Base::fill(value);
        written();
    }
    void assign(std::size_t offset, std::string_view bytes)
    {
        Base::assign(offset, bytes);
        written();
    }
    void setU8(std::size_t ofs, std::uint8_t v)
    {
        Base::setU8(ofs, v);
        written();
    }
    void setI16(std::size_t ofs, std::int16_t v)
    {
        Base::setI16(ofs, v);
        written();
    }
    void setI32(std::size_t ofs, std::int32_t v)
    {
        Base::setI32(ofs, v);
        written();
    }
    void setStr(std::size_t ofs, std::size_t n, std::string_view text)
    {
        Base::setStr(ofs, n, text);
        written();
    }

    // Writes from now on mark `slot` in `marks`; nil stops the reports.
    void reportWritesTo(TFreeSlotMarks *marks, std::int32_t slot)
    {
        marks_ = marks;
        slot_ = slot;
    }

private:
    void written()
    {
        if (marks_)
            marks_->mark(slot_);
    }

    TFreeSlotMarks *marks_ = nullptr;
    std::int32_t slot_ = 0;
};
