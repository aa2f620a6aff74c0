/*
 * Judges from system facts whether a start may go on, and titles setup runs.
 */
#include "foundation/uStartResources.h"

#include "foundation/tvAPIThing.h"

ResourceFacts SystemResourceFacts()
{
    return {.majorVersion = SystemMajorVersion(), .freePercent = [] { return GetFreeResourcesPercent(); }};
}

bool StartResourcesEnough(const ResourceFacts &facts)
{
    // With no version known the percentage decides: 19 fails, 20 passes.
    if (facts.majorVersion && *facts.majorVersion >= 5)
        return true;
    return facts.freePercent && facts.freePercent() > 19;
}

std::string SetupRunTitle(const std::string &title, bool install, bool deinstall)
{
    return install ? title + " INST" : deinstall ? title + " DEINST" : title;
}
