// The kinds of stored objects, object identifiers, and the fixed 668-byte record every object carries, with typed
// access to its little-endian fields and length-prefixed strings.
#pragma once

#include "FreeSlotMarks.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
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
// A record read from a document file shares the bytes the file stored (a kind stores fewer than 668; the rest
// reads 0xFF) with the block its whole kind was read into, and takes a 668-byte copy of its own on its first
// write. A document of many pages then holds each record once, in one block, instead of one padded copy per
// object.
//
// Whether an object is free is read from its record bytes, and any code may write them, so the record of a
// registered object reports its writes: each one marks the object's slot in its document's free-slot marks (see
// TVekset::RegisterObject). Copies never take the report over. Writes only go through the members below.
class TVekRecord {
public:
    static constexpr std::size_t Size = 668;
    using Bytes = std::array<std::uint8_t, Size>;

    TVekRecord() = default;
    // A copy holds the bytes only: it belongs to no object.
    TVekRecord(const TVekRecord &other) { copyFrom(other); }
    TVekRecord &operator=(const TVekRecord &other)
    {
        if (this != &other)
            copyFrom(other);
        written();
        return *this;
    }
    bool operator==(const TVekRecord &other) const { return bytes() == other.bytes(); }

    // The kind of the object the record is part of, nil for a record on its own: a typed view checks that kind,
    // not the one its maker names (testoHtmlRtf: the object's kind is not set yet, and the maker's word counts).
    const TOggettiHel *OwnerKind() const { return ownerKind_; }
    void SetOwnerKind(const TOggettiHel *kind) { ownerKind_ = kind; }

    // Shares `stored` (at most Size bytes), which `keep` holds alive, instead of copying it.
    void share(std::shared_ptr<const void> keep, std::string_view stored)
    {
        own_.reset();
        keep_ = std::move(keep);
        shared_ = reinterpret_cast<const std::uint8_t *>(stored.data());
        sharedSize_ = static_cast<std::uint16_t>(std::min(stored.size(), Size));
        written();
    }

    std::uint8_t u8(std::size_t ofs) const
    {
        check(ofs, 1);
        return at(ofs);
    }
    std::int16_t i16(std::size_t ofs) const
    {
        check(ofs, 2);
        return static_cast<std::int16_t>(at(ofs) | at(ofs + 1) << 8);
    }
    std::int32_t i32(std::size_t ofs) const
    {
        check(ofs, 4);
        if (const std::uint8_t *p = contiguous(ofs, 4))
            return static_cast<std::int32_t>(plat::getU32(p));
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(at(ofs)) | static_cast<std::uint32_t>(at(ofs + 1)) << 8 |
            static_cast<std::uint32_t>(at(ofs + 2)) << 16 | static_cast<std::uint32_t>(at(ofs + 3)) << 24);
    }
    // A string[n]: a length byte and n characters. The length read is never more than n (a cleared record holds
    // 255 there) nor beyond the record.
    std::string str(std::size_t ofs, std::size_t n) const
    {
        check(ofs, 1);
        const std::size_t len = std::min<std::size_t>({at(ofs), n, Size - ofs - 1});
        return view(ofs + 1, len);
    }
    // Whether the string[n] at `ofs` reads `text`, without making a string of it.
    bool strEquals(std::size_t ofs, std::size_t n, std::string_view text) const
    {
        check(ofs, 1);
        const std::size_t len = std::min<std::size_t>({at(ofs), n, Size - ofs - 1});
        if (len != text.size())
            return false;
        if (const std::uint8_t *p = contiguous(ofs + 1, len))
            return len == 0 || std::memcmp(p, text.data(), len) == 0;
        for (std::size_t i = 0; i < len; ++i)
            if (at(ofs + 1 + i) != static_cast<std::uint8_t>(text[i]))
                return false;
        return true;
    }
    // A copy of `length` bytes from `offset` (cut at the record's end).
    std::string view(std::size_t offset = 0, std::size_t length = Size) const
    {
        check(offset, 0);
        length = std::min(length, Size - offset);
        std::string out(length, '\xFF');
        if (own_)
            std::memcpy(out.data(), own_->data() + offset, length);
        else if (offset < sharedSize_)
            std::memcpy(out.data(), shared_ + offset, std::min<std::size_t>(length, sharedSize_ - offset));
        return out;
    }
    // All the bytes.
    Bytes bytes() const
    {
        if (own_)
            return *own_;
        Bytes b;
        b.fill(0xFF);
        if (sharedSize_)
            std::memcpy(b.data(), shared_, sharedSize_);
        return b;
    }

    void fill(std::uint8_t value)
    {
        if (value == 0xFF) {
            release();
        } else {
            owned().fill(value);
        }
        written();
    }
    void assign(std::size_t offset, std::string_view bytes)
    {
        check(offset, bytes.size());
        std::memcpy(owned().data() + offset, bytes.data(), bytes.size());
        written();
    }
    void setU8(std::size_t ofs, std::uint8_t v)
    {
        check(ofs, 1);
        owned()[ofs] = v;
        written();
    }
    void setI16(std::size_t ofs, std::int16_t v)
    {
        check(ofs, 2);
        plat::putU16(owned().data() + ofs, static_cast<std::uint16_t>(v));
        written();
    }
    void setI32(std::size_t ofs, std::int32_t v)
    {
        check(ofs, 4);
        plat::putU32(owned().data() + ofs, static_cast<std::uint32_t>(v));
        written();
    }
    // Stores at most n characters; the bytes after them are left as they were.
    void setStr(std::size_t ofs, std::size_t n, std::string_view text)
    {
        check(ofs, n + 1);
        const std::size_t len = std::min(text.size(), n);
        Bytes &b = owned();
        b[ofs] = static_cast<std::uint8_t>(len);
        std::memcpy(b.data() + ofs + 1, text.data(), len);
        written();
    }

    // The record still reads the stored bytes it was made over: nothing wrote to it.
    bool SharesStored() const { return !own_ && keep_ != nullptr; }

    // Writes from now on mark `slot` in `marks`; nil stops the reports.
    void reportWritesTo(TFreeSlotMarks *marks, std::int32_t slot)
    {
        marks_ = marks;
        slot_ = slot;
    }

private:
    static void check(std::size_t ofs, std::size_t n)
    {
        if (ofs > Size || n > Size - ofs)
            throw std::out_of_range("field outside the record");
    }
    std::uint8_t at(std::size_t ofs) const
    {
        if (own_)
            return (*own_)[ofs];
        return ofs < sharedSize_ ? shared_[ofs] : 0xFF;
    }
    // The n bytes at ofs where they lie in one piece; nil when they run past the shared bytes.
    const std::uint8_t *contiguous(std::size_t ofs, std::size_t n) const
    {
        if (own_)
            return own_->data() + ofs;
        return ofs + n <= sharedSize_ ? shared_ + ofs : nullptr;
    }
    Bytes &owned()
    {
        if (!own_) {
            own_ = std::make_unique<Bytes>(bytes());
            keep_.reset();
            shared_ = nullptr;
            sharedSize_ = 0;
        }
        return *own_;
    }
    void release()
    {
        own_.reset();
        keep_.reset();
        shared_ = nullptr;
        sharedSize_ = 0;
    }
    void copyFrom(const TVekRecord &other)
    {
        // ownerKind_ stays: the record remains part of its own object (or of none).
        own_ = other.own_ ? std::make_unique<Bytes>(*other.own_) : nullptr;
        keep_ = other.keep_;
        shared_ = other.shared_;
        sharedSize_ = other.sharedSize_;
    }
    void written()
    {
        if (marks_)
            marks_->mark(slot_);
    }

    std::unique_ptr<Bytes> own_;             // the record's own bytes, once written
    const TOggettiHel *ownerKind_ = nullptr; // the kind of the object it is part of
    std::shared_ptr<const void> keep_;       // holds the block the shared bytes lie in
    const std::uint8_t *shared_ = nullptr;
    std::uint16_t sharedSize_ = 0;
    std::int32_t slot_ = 0;
    TFreeSlotMarks *marks_ = nullptr;
};
