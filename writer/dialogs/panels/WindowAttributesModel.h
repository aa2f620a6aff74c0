// The window-attributes panel without its widgets: the window record it edits and the values its controls show
// (the name, three "Include" pairs and eight show flags), moved from the record into the controls and back.
#pragma once

#include "foundation/uDatiFinestra.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {
class MemoryStream;
class Stream;
} // namespace plat

// A pair of record fields that one "Include" check box sets or leaves unset (Left, Width, ScreenX mark it).
struct TDatiFinPair {
    const char *check;    // the check box
    const char *edits[2]; // its two spin edits
    std::int16_t TDatiFinestraRec::*first, TDatiFinestraRec::*second;
};
// A show flag and its check box.
struct TDatiFinFlag {
    const char *check;
    const char *caption;
    std::uint8_t TDatiFinestraRec::*field;
};
extern const std::array<TDatiFinPair, 3> DatiFinPairs; // position, size, screen position
extern const std::array<TDatiFinFlag, 8> DatiFinFlags;

// What the panel's controls hold, in the order of the tables above.
struct TDatiFinControls {
    std::string Name;
    std::array<bool, 3> Include{};
    std::array<std::array<int, 2>, 3> Values{};
    std::array<bool, 8> Flags{};
};

class TDatiFinModel {
public:
    TDatiFinModel() { SetDefaults(); }

    TDatiFinestraRec Record;
    TDatiFinControls Controls;

    // The default record (size 400 by 300 set, neither position), shown.
    void SetDefaults();
    // Shows the record: a pair's edits change only when it is set; an unset pair keeps what they showed.
    void UpdateControls();
    // Takes the controls into the record: an unchecked pair marks only its first field unset.
    void TakeControls();
    // Null: the defaults. Otherwise the 22 bytes from the stream's start (plat::StreamError when it is shorter).
    void LoadFromStream(plat::Stream *stream);
    // Takes the controls, then empties Stream and writes the record; returns the stream's size. A null Stream
    // gets a new memory stream.
    std::int64_t SaveToStream(std::unique_ptr<plat::MemoryStream> &stream);
    // The window name as a script may use it: unsafe characters made "_".
    std::string Nome() const;
};
