/*
 * Decides whether a form should stay closed, trying the silent checks before any box is shown.
 */
#include "foundation/u3LowResources.h"

#include "foundation/uMsgDir.h"
#include "platform/Prompter.h"

bool CheckLowResourcesAt(bool ask, int threshold, const ResourceFacts &facts)
{
    if (facts.majorVersion && *facts.majorVersion >= 5)
        return false;
    if (facts.freePercent() >= threshold + 4)
        return false;
    // With threshold 5, 9 per cent or more has already passed; 6 to 8 show the box and return
    // false, and 5 or less goes on below.
    if (threshold < facts.freePercent() && threshold < 20) {
        ShowErrorBox(ResourcesTooLowText);
        return facts.freePercent() < 5;
    }
    if (!ask)
        return true;
    return AskYesNo("System resources too low. Please close some apps.\nIf you continue, the system might not "
                    "respond. Continue?") == plat::IdNo;
}

bool CheckLowResourcesAt(bool ask, int threshold)
{
    return CheckLowResourcesAt(ask, threshold, SystemResourceFacts());
}

bool CheckLowResources(bool ask)
{
    return CheckLowResourcesAt(ask, 5);
}
