// The kinds of stored objects, object identifiers, and the fixed 668-byte record every object carries, with typed
// access to its little-endian fields and length-prefixed strings.
#pragma once

#include "FixedBytes.h"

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
class TVekRecord : public FixedBytes<668> {
public:
    TVekRecord() { fill(0xFF); }
};
