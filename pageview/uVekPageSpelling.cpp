#include "uVekPageSpelling.h"

PageSpelling &PageSpellingHook()
{
    return plat::services().Part<PageSpelling>();
}
