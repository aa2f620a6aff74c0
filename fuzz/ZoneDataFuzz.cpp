// Feeds arbitrary bytes to the readers of click zones: the zone clipboard content and the 30 zone slots of a
// picture's record. Neither may read outside its bytes, and what they accept must survive writing and reading
// back unchanged.
#include "objects/uMyyZoneModel.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exact-size heap copy, so reading one byte too far lands outside the allocation.
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    if (const auto zone = ParseZoneClipData(bytes)) {
        check(zone->Width >= 0 && zone->Height >= 0);
        check(ParseZoneClipData(ZoneClipData(*zone)) == zone);
    }

    const std::vector<TLoadedZone> loaded = ReadZoneSlots(bytes);
    check(loaded.size() <= static_cast<std::size_t>(MaxZones));
    std::vector<ClickZoneRecord> backToFront;
    for (const TLoadedZone &z : loaded) {
        check(z.Slot >= 0 && z.Slot < MaxZones && !z.Zone.IsFree() && z.Zone.IsValid());
        backToFront.push_back(z.Zone);
    }
    const std::string stored = WriteZoneSlots(backToFront);
    check(stored.size() == static_cast<std::size_t>(MaxZones) * ClickZoneRecord::Size);
    const std::vector<TLoadedZone> again = ReadZoneSlots(stored);
    check(again.size() == loaded.size());
    for (std::size_t i = 0; i < again.size(); ++i)
        check(again[i].Zone == loaded[i].Zone);
    return 0;
}
