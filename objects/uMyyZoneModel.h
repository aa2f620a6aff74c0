// A picture on a page and its click zones without widgets: the 16-byte zone record, the 30 zone slots of the
// picture's record, the zone clipboard content, the geometry the zone controls apply (placing a new zone, scaling
// at the end of a resize, finding the zone under a point), and the picture's hint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int MaxZones = 30;
// A zone's link that marks a free slot.
inline constexpr std::int32_t FreeZoneLink = -1;
// The first int32 of the zone clipboard content.
inline constexpr std::int32_t ZoneClipTag = 2;

// A zone's rectangle in pixels from the picture's top-left corner.
struct ZoneRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Contains(int x, int y) const { return x >= Left && y >= Top && x < Left + Width && y < Top + Height; }
    bool operator==(const ZoneRect &) const = default;
};

// One zone slot of a picture's record, and the body of the zone clipboard content; little-endian.
struct ClickZoneRecord {
    static constexpr std::size_t LinkOfs = 0, ReservedOfs = 4, LeftOfs = 8, TopOfs = 10, WidthOfs = 12, HeightOfs = 14,
                                 Size = 16;

    // The page-local identifier of the zone's link object; FreeZoneLink marks a free slot, 0 a zone without one.
    std::int32_t Link = FreeZoneLink;
    std::int32_t Reserved = 0;
    std::int16_t Left = 0, Top = 0, Width = 0, Height = 0;

    bool IsFree() const { return Link == FreeZoneLink; }
    ZoneRect Rect() const { return {Left, Top, Width, Height}; }
    // A slot in use whose size is negative cannot be shown: it is bad data.
    bool IsValid() const { return Width >= 0 && Height >= 0; }
    // Rectangles beyond the 16-bit fields are kept at their limits.
    static ClickZoneRecord Make(std::int32_t link, const ZoneRect &rect);
    std::string Bytes() const;
    // Bytes must hold at least Size bytes.
    static ClickZoneRecord FromBytes(std::string_view bytes);
    bool operator==(const ClickZoneRecord &) const = default;
};

// A zone read from a slot.
struct TLoadedZone {
    int Slot = 0;
    ClickZoneRecord Zone;
};

// The zones of the 30 slots (MaxZones * 16 bytes; a shorter block counts as free slots), back to front: slot 29
// first, slot 0 last (topmost). Free slots are skipped, and so are slots of bad data.
std::vector<TLoadedZone> ReadZoneSlots(std::string_view stored);
// The 30 slots for the zones listed back to front: the topmost takes slot 0, the next slot 1 and so on; the
// remaining slots are free with a zero rectangle. Only the MaxZones topmost zones are written.
std::string WriteZoneSlots(const std::vector<ClickZoneRecord> &backToFront);

// The zone clipboard content: int32 2, then the zone's record.
std::string ZoneClipData(const ClickZoneRecord &zone);
// The zone in clipboard content; nothing for content that does not start with int32 2, is too short or holds a
// zone of negative size.
std::optional<ClickZoneRecord> ParseZoneClipData(std::string_view bytes);

// Whether a picture that holds Count zones takes another.
inline bool CanAddZone(std::size_t count)
{
    return count < static_cast<std::size_t>(MaxZones);
}

// Where a new zone's top-left corner goes when it is added at the last mouse position (LastX below 0: no position;
// the zone keeps its place): a point beyond the picture's right (bottom) edge is taken back to 10 pixels inside.
struct ZonePlace {
    int Left = 0, Top = 0;
    bool operator==(const ZonePlace &) const = default;
};
std::optional<ZonePlace> NewZonePlace(int lastX, int lastY, int imageWidth, int imageHeight);

// A zone's rectangle after its picture went from the displayed size (OldWidth, OldHeight) to (NewWidth,
// NewHeight), with the integer steps of the stored factors (thousandths, truncated). A displayed size of 0 or less
// leaves the zone as it is (there is nothing to scale from).
ZoneRect ScaleZone(const ZoneRect &zone, int oldWidth, int oldHeight, int newWidth, int newHeight);

// The position in Zones (back to front) of the topmost zone under the point; -1 when none.
int ZoneAt(const std::vector<ZoneRect> &backToFront, int x, int y);

// The picture's hint from the description of the link around it (empty while read-only or without a link), its
// title and, while editing, the preview of the author's comment (empty: none). A description with "|" (short and
// long hint) takes the title into both parts.
std::string ImageHint(const std::string &linkDescription, const std::string &title, const std::string &comment);
// The short part of a hint: what stands before its first "|".
std::string ShortHint(const std::string &hint);
