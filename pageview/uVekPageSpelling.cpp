/*
 * Looks up the spelling hook in the services on each call; Start may be empty.
 */
#include "uVekPageSpelling.h"

PageSpelling &PageSpellingHook()
{
    return plat::services().Get<PageSpelling>();
}
