// The page view's spelling hook slot by name (the writer's background check), for the start-up checks.
#pragma once

#include "pageview/uVekPageSpelling.h"
#include "platform/HookSlots.h"

inline plat::HookSlots PageSpellingSlots()
{
    return {plat::SlotOf("PageSpelling::Start", &PageSpelling::Start)};
}
