// The 22-byte window record of a link that opens its target in a window of its own: position, size, position on
// the screen and eight show flags. It is part of the ".vek" format (the primary data of such a special link) and
// is read by the separate windows and by the HTML export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class Stream;
}

struct TDatiFinestraRec {
    static constexpr std::size_t Size = 22;
    // In the first field of a pair (Left, Width, ScreenX) this marks the whole pair as not set.
    static constexpr std::int16_t Unset = -20000;

    // Offsets of the fields in the stored record.
    enum Offset : std::size_t {
        OfsLeft = 0, OfsTop = 2, OfsWidth = 4, OfsHeight = 6, OfsScreenX = 8, OfsScreenY = 10,
        OfsReserved1 = 12, OfsDependent = 13, OfsReserved2 = 14, OfsFullScreen = 15, OfsAddressBar = 16,
        OfsMenuBar = 17, OfsResizable = 18, OfsScrollBars = 19, OfsStatusBar = 20, OfsToolbar = 21,
    };

    std::int16_t Left = Unset;
    std::int16_t Top = 0;
    std::int16_t Width = 400;
    std::int16_t Height = 300;
    std::int16_t ScreenX = Unset;
    std::int16_t ScreenY = 0;
    std::uint8_t Dependent = 0;
    std::uint8_t FullScreen = 0;
    std::uint8_t AddressBar = 0;
    std::uint8_t MenuBar = 0;
    std::uint8_t Resizable = 0;
    std::uint8_t ScrollBars = 0;
    std::uint8_t StatusBar = 0;
    std::uint8_t Toolbar = 0;

    bool positionSet() const { return Left != Unset; }
    bool sizeSet() const { return Width != Unset; }
    bool screenSet() const { return ScreenX != Unset; }

    // The stored form; the reserved bytes are written 0.
    std::string toBytes() const;
    void write(plat::Stream &out) const;
    // Nothing when fewer than 22 bytes are there; longer data is read from its start.
    static std::optional<TDatiFinestraRec> fromBytes(std::string_view bytes);
    // Reads 22 bytes at the stream's position; plat::StreamError when they are not there.
    static TDatiFinestraRec read(plat::Stream &in);

    bool operator==(const TDatiFinestraRec &) const = default;
};
