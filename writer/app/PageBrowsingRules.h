// Browsing the document's pages by number: the page a typed number or a step of one leads to (deleted slots
// skipped, a number past the end making a new page), and the rules of the recent-page menus.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace writerapp {

// A whole number with blanks around it; nothing for any other text or a number too long for an int.
std::optional<int> WholeNumber(const std::string &text);
// The page number in the page field: not a number, or below 0, gives 0.
int TypedPageValue(const std::string &text);

// Where browsing lands: Page is the page to show (the slot count for a new page), Red marks a number at or beyond
// the last slot.
struct TPageTarget {
    int page = 0;
    bool red = false;
    bool operator==(const TPageTarget &) const = default;
};
using TSlotIsFree = std::function<bool(int page)>;

// A typed number V while page Current is shown in a document of SlotCount page slots: deleted slots are skipped
// in the direction the number moved (never below 0, never to the end); a number that did not move stays.
TPageTarget TypedPageTarget(int value, int current, int slotCount, const TSlotIsFree &isFree);
// Page +1 (Step 1) and Page -1 (Step -1) from the number in the field.
TPageTarget SteppedPageTarget(int value, int step, int slotCount, const TSlotIsFree &isFree);

// The caption of a recent page's item.
std::string RecentPageCaption(const std::string &displayName, int page);
// The pages a freshly opened document lists, added in this order (so the lowest ends at the bottom).
std::vector<int> FirstRecentPages(int slotCount);
// A menu of recent pages holds at most this many items, its fixed ones included.
constexpr int RecentMenuLimit = 17;

} // namespace writerapp
