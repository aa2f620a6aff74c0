/*
 * Converts click zones of a picture between records, stored bytes and clipboard data, and does the
 * arithmetic for placing, scaling and hit-testing them. Zone lists run from back to front, while
 * stored slots run the other way, with the front zone in the lowest slot. ReadZoneSlots,
 * WriteZoneSlots and ZoneAt all depend on this order. The last functions compose the hint texts.
 */
#include "uMyyZoneModel.h"

#include "platform/ByteStream.h"

#include <algorithm>
#include <limits>

namespace {

// Limits a value to the 16 bits a record field holds: 40000 becomes 32767, where a plain cast
// would wrap to -25536.
std::int16_t clamp16(int v)
{
    return static_cast<std::int16_t>(
        std::clamp(v, int{std::numeric_limits<std::int16_t>::min()}, int{std::numeric_limits<std::int16_t>::max()}));
}

const unsigned char *at(std::string_view bytes, std::size_t offset)
{
    return reinterpret_cast<const unsigned char *>(bytes.data() + offset);
}

} // namespace

ClickZoneRecord ClickZoneRecord::Make(std::int32_t link, const ZoneRect &rect)
{
    ClickZoneRecord r;
    r.Link = link;
    r.Left = clamp16(rect.Left);
    r.Top = clamp16(rect.Top);
    r.Width = clamp16(rect.Width);
    r.Height = clamp16(rect.Height);
    return r;
}

std::string ClickZoneRecord::Bytes() const
{
    std::string out(Size, '\0');
    auto *p = reinterpret_cast<unsigned char *>(out.data());
    plat::putU32(p + LinkOfs, static_cast<std::uint32_t>(Link));
    plat::putU32(p + ReservedOfs, static_cast<std::uint32_t>(Reserved));
    plat::putU16(p + LeftOfs, static_cast<std::uint16_t>(Left));
    plat::putU16(p + TopOfs, static_cast<std::uint16_t>(Top));
    plat::putU16(p + WidthOfs, static_cast<std::uint16_t>(Width));
    plat::putU16(p + HeightOfs, static_cast<std::uint16_t>(Height));
    return out;
}

// Checks no length, so the caller must pass at least Size bytes; anything after them is ignored.
// The signed casts bring negative values back: a Left of -1 is stored as 65535 and read as -1
// again.
ClickZoneRecord ClickZoneRecord::FromBytes(std::string_view bytes)
{
    ClickZoneRecord r;
    r.Link = static_cast<std::int32_t>(plat::getU32(at(bytes, LinkOfs)));
    r.Reserved = static_cast<std::int32_t>(plat::getU32(at(bytes, ReservedOfs)));
    r.Left = static_cast<std::int16_t>(plat::getU16(at(bytes, LeftOfs)));
    r.Top = static_cast<std::int16_t>(plat::getU16(at(bytes, TopOfs)));
    r.Width = static_cast<std::int16_t>(plat::getU16(at(bytes, WidthOfs)));
    r.Height = static_cast<std::int16_t>(plat::getU16(at(bytes, HeightOfs)));
    return r;
}

std::vector<TLoadedZone> ReadZoneSlots(std::string_view stored)
{
    std::vector<TLoadedZone> zones;
    // Counting down puts the highest slot first in the list, which makes it the back zone.
    for (int slot = MaxZones - 1; slot >= 0; --slot) {
        const std::size_t offset = static_cast<std::size_t>(slot) * ClickZoneRecord::Size;
        // Data that ends early is accepted: a slot that is missing or cut short is skipped, and
        // the lower ones are still read.
        if (offset + ClickZoneRecord::Size > stored.size())
            continue;
        const ClickZoneRecord zone = ClickZoneRecord::FromBytes(stored.substr(offset));
        if (!zone.IsFree() && zone.IsValid())
            zones.push_back({slot, zone});
    }
    return zones;
}

// The list {A, B} puts B in slot 0 and A in slot 1. Gaps between slots close up, so a zone may get
// another slot than the one it was read from. Beyond MaxZones the zones furthest back are dropped.
std::string WriteZoneSlots(const std::vector<ClickZoneRecord> &backToFront)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(MaxZones) * ClickZoneRecord::Size);
    int slot = 0;
    for (auto it = backToFront.rbegin(); it != backToFront.rend() && slot < MaxZones; ++it, ++slot)
        out += it->Bytes();
    // Default records fill the rest, so the result has MaxZones records however short the list is.
    for (; slot < MaxZones; ++slot)
        out += ClickZoneRecord{}.Bytes();
    return out;
}

std::string ZoneClipData(const ClickZoneRecord &zone)
{
    std::string out(4, '\0');
    plat::putU32(reinterpret_cast<unsigned char *>(out.data()), static_cast<std::uint32_t>(ZoneClipTag));
    return out + zone.Bytes();
}

std::optional<ClickZoneRecord> ParseZoneClipData(std::string_view bytes)
{
    // The size is checked before the tag and the record are read, since neither read checks it.
    // Longer data is accepted and its tail ignored.
    if (bytes.size() < 4 + ClickZoneRecord::Size)
        return std::nullopt;
    if (static_cast<std::int32_t>(plat::getU32(at(bytes, 0))) != ZoneClipTag)
        return std::nullopt;
    const ClickZoneRecord zone = ClickZoneRecord::FromBytes(bytes.substr(4));
    if (!zone.IsValid())
        return std::nullopt;
    return zone;
}

std::optional<ZonePlace> NewZonePlace(int lastX, int lastY, int imageWidth, int imageHeight)
{
    if (lastX < 0)
        return std::nullopt;
    // A position past the right or bottom edge moves to 10 pixels inside it: in an image 200 wide,
    // 250 becomes 190, while 200 itself stays.
    return ZonePlace{lastX > imageWidth ? imageWidth - 10 : lastX, lastY > imageHeight ? imageHeight - 10 : lastY};
}

ZoneRect ScaleZone(const ZoneRect &zone, int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    // An old size of zero or less gives no factor to scale by, so the zone stays as it is.
    if (oldWidth <= 0 || oldHeight <= 0)
        return zone;
    // 64-bit steps: a large picture times the factor must not overflow.
    const std::int64_t fx = std::int64_t{newWidth} * 1000 / oldWidth;
    const std::int64_t fy = std::int64_t{newHeight} * 1000 / oldHeight;
    const auto sx = [fx](int v) { return static_cast<int>(fx * v / 1000); };
    const auto sy = [fy](int v) { return static_cast<int>(fy * v / 1000); };
    return {sx(zone.Left), sy(zone.Top), sx(zone.Width), sy(zone.Height)};
}

int ZoneAt(const std::vector<ZoneRect> &backToFront, int x, int y)
{
    // Searches from the end, so where zones overlap the front one is found.
    for (int i = static_cast<int>(backToFront.size()) - 1; i >= 0; --i)
        if (backToFront[static_cast<std::size_t>(i)].Contains(x, y))
            return i;
    return -1;
}

std::string ImageHint(const std::string &linkDescription, const std::string &title, const std::string &comment)
{
    std::string description = linkDescription;
    std::string shownTitle = title;
    if (!comment.empty())
        shownTitle += "\r\n----------\r\n" + comment;
    if (!description.empty())
        shownTitle = " - " + shownTitle;
    // A description in two parts split by a bar gets the title in both: "Open|Open page" with the
    // title "Cat" gives "Open - Cat|Open page - Cat".
    if (const std::size_t bar = description.find('|'); bar != std::string::npos)
        description.insert(bar, shownTitle);
    return description + shownTitle;
}

std::string ShortHint(const std::string &hint)
{
    // Without a bar, find returns npos and the whole hint is kept.
    return hint.substr(0, hint.find('|'));
}
