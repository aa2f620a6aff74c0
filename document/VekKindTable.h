// What each kind of stored object is, in one table indexed by kind: its stored record, where its name and data
// lie, what a cleared and a new record hold, how its data are kept, and how pages and controls treat it.
#pragma once

#include "ObjectControls.h"
#include "VekKinds.h"

#include <cstddef>
#include <cstdint>
#include <span>

// A record field a kind does not have.
constexpr std::size_t NoField = static_cast<std::size_t>(-1);

// A string[n] of the record: its length byte and how many characters may follow.
struct StringField {
    std::size_t offset = 0;
    std::size_t length = 0; // 0: the kind has no such field
    constexpr bool present() const { return length != 0; }
};

// The record fields that say where a data stream lies in the data area and how large it is.
struct DataFields {
    std::size_t pos = NoField;
    std::size_t size = NoField;
    constexpr bool present() const { return size != NoField; }
};

// How a record tells that its slot is free.
enum class FreeTest : std::uint8_t {
    Never,       // the kind has no free slots (kinds of format version 1 count as live until the load turns them)
    Subtype,     // the subtype is the free subtype
    DefaultName, // the name is the default name (keywords have no subtype)
};

// How the data of a kind are kept in memory and written to the file.
enum class DataForm : std::uint8_t {
    None,
    PageText,       // the page text (encoded again when protected), then the notes
    StoredFile,     // a file or picture: left in the document file until needed, copied file to file when saved
    TableCells,     // the cells (at most 0xFFFF bytes, a 16-bit size), then the notes
    FrameSetLayout, // the frame-set block, then the layout
    Streams,        // the primary data, then the notes
    NotesOnly,      // the notes alone
};

// What a working copy of a page makes of an object of the kind that its text names.
enum class WorkingCopy : std::uint8_t {
    None,     // the stored object is used
    Local,    // a copy with a page-local identifier
    Embedded, // a copy embedded in the text, shown by a control
};

// Fields naming the special links an object owns (cleared with it): Count int32 fields, Stride bytes apart.
struct LinkFields {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t stride = 4;
    int onlySubtype = -1; // when not -1, only records of this subtype own them
};

// Which control shows an object and which printable twin prints it.
struct ObjectClasses {
    ControlClass control = ControlClass::None;
    PrintableClass printable = PrintableClass::None;
};

// The classes of the subtypes First to Last.
struct SubtypeClasses {
    std::uint8_t first = 0;
    std::uint8_t last = 0;
    ObjectClasses classes;
};

struct KindFacts {
    TOggettiHel kind = none;
    int recordSize = 0; // bytes stored in the file (0: never stored)

    // A cleared record: every byte Blank, then the free subtype, the default name and the revision.
    std::uint8_t blank = 0xFF;
    int freeSubtype = -1; // -1: byte 4 is left as it is
    FreeTest free = FreeTest::Never;
    const char *defaultName = nullptr;
    int newSubtype = -1; // the subtype a new object gets (-1: the cleared one stays)

    StringField name;
    bool displaysName = false; // the name is the object's display name
    StringField fileName;      // the name of the file the object stands for
    std::size_t revision = NoField;

    DataForm data = DataForm::None;
    DataFields primary;
    DataFields secondary;
    std::size_t countedSize = NoField; // a further size the save counts towards an object's size
    bool tempFileData = false;         // the primary data may be a file in the document's temporary folder

    bool pageElement = false; // belongs to the page whose text names it: cleared with that page
    WorkingCopy workingCopy = WorkingCopy::None;
    LinkFields ownedLinks;

    ObjectClasses classes;                     // of every subtype, unless BySubtype is given
    std::span<const SubtypeClasses> bySubtype; // subtypes it does not name have neither
    int lineExtra = 0;                         // pixels a control of the kind takes in a line beyond its own height
};

// The facts of Kind; a number that is no kind (an identifier's high byte may be anything) has none.
const KindFacts &FactsOfKind(unsigned kind);

// The control and printable classes of a record of Kind and Subtype.
ObjectClasses ClassesOf(unsigned kind, unsigned subtype);

// True when some record of the kind is shown by a control.
inline bool HasControl(unsigned kind)
{
    const KindFacts &f = FactsOfKind(kind);
    return f.classes.control != ControlClass::None || !f.bySubtype.empty();
}

// Calls F(offset) for each field naming a special link that a record of Kind and Subtype owns.
template <typename F> void ForEachOwnedLink(unsigned kind, unsigned subtype, F &&f)
{
    const LinkFields &links = FactsOfKind(kind).ownedLinks;
    if (links.onlySubtype >= 0 && subtype != static_cast<unsigned>(links.onlySubtype))
        return;
    for (std::size_t i = 0; i < links.count; ++i)
        f(links.first + links.stride * i);
}
