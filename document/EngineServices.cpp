/*
 * Looks the service up on every call, so a newly scoped services object takes effect.
 */
#include "EngineServices.h"

EngineServices &Engine()
{
    return plat::services().Get<EngineServices>();
}
