// The rules of the writer's link commands that need no window: which page "Link to following page..." links,
// and the texts the link commands show.
#pragma once

#include "writer/app/PageBrowsingRules.h"

#include <string>

namespace writerapp {

inline constexpr const char *SelectBlockFirstText = "Select a text block or image first!";
inline constexpr const char *ZoneProblem2Text = "Problem detected #2. (DefCollSpecZoneClick)";
inline constexpr const char *ZoneProblem3Text = "Problem detected #3. (Definiscicollancora1)";
inline constexpr const char *ContinueText = "(continue...)";
// The box shown when no page follows.
std::string NoFollowingPageText();

// The page after `current` (below 0: `cover`) that is not deleted; -1 when there is none.
int FollowingPage(int current, int cover, int slotCount, const TSlotIsFree &isFree);

} // namespace writerapp
