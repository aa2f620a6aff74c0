/*
 * Picks the page a "following page" link goes to and words the box for when there is none.
 */
#include "writer/app/LinkCommandRules.h"

namespace writerapp {

std::string NoFollowingPageText()
{
    return "The program is unable to find the \"following\" page. You might use CTRL + to add a page.";
}

int FollowingPage(int current, int cover, int slotCount, const TSlotIsFree &isFree)
{
    const int start = current < 0 ? cover : current;
    // With current 2, slot 3 free and slotCount 5, page 4 is returned.
    for (int page = start + 1; page < slotCount; ++page)
        if (page >= 0 && !isFree(page))
            return page;
    return -1;
}

} // namespace writerapp
