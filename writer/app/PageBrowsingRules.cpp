/*
 * Works out page numbers for browsing without touching the document or any control: slots are
 * known only by their count and a callback that tells free ones. Text from the page field becomes
 * a number, the typed or stepped rule picks a slot, and finish caps it at the slot count.
 */
#include "PageBrowsingRules.h"

#include <algorithm>
#include <charconv>

namespace writerapp {

std::optional<int> WholeNumber(const std::string &text)
{
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos)
        return std::nullopt;
    const std::size_t to = text.find_last_not_of(' ');
    int value = 0;
    const char *first = text.data() + from;
    const char *last = text.data() + to + 1;
    // from_chars stops at the first character it cannot use, so end must reach last: "12a" is
    // refused, as is a number too long for an int.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

int TypedPageValue(const std::string &text)
{
    return std::max(0, WholeNumber(text).value_or(0));
}

namespace {

// Moves B by D over deleted slots, stopping at 0 and before the end.
int skipDeleted(int b, int d, int slotCount, const TSlotIsFree &isFree)
{
    if (d == 0)
        return b;
    // D is the stride as well as the direction: going from page 3 to a deleted 5 tries 7 next.
    // When the next stride would reach the slot count, b stays where it is.
    while (b != 0 && b + d < slotCount && isFree && isFree(b))
        b = std::max(0, b + d);
    return b;
}

TPageTarget finish(int b, bool red, int slotCount)
{
    // Past the last slot the page host makes a new page, numbered by the slot count.
    return {std::min(b, slotCount), red};
}

} // namespace

TPageTarget TypedPageTarget(int value, int current, int slotCount, const TSlotIsFree &isFree)
{
    value = std::max(0, value);
    if (value >= slotCount)
        return finish(value, true, slotCount);
    return finish(skipDeleted(value, value - current, slotCount, isFree), false, slotCount);
}

TPageTarget SteppedPageTarget(int value, int step, int slotCount, const TSlotIsFree &isFree)
{
    const int a = value + step;
    if (a >= slotCount)
        return finish(a, true, slotCount);
    if (a < 0)
        return finish(0, false, slotCount);
    return finish(skipDeleted(a, step, slotCount, isFree), false, slotCount);
}

std::string RecentPageCaption(const std::string &displayName, int page)
{
    return displayName + " (@" + std::to_string(page) + ")";
}

std::vector<int> FirstRecentPages(int slotCount)
{
    std::vector<int> pages;
    for (int p = 0; p < std::min(slotCount, 15); ++p)
        pages.push_back(p);
    return pages;
}

} // namespace writerapp
