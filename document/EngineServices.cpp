#include "EngineServices.h"

EngineServices &Engine()
{
    return plat::services().Part<EngineServices>();
}
