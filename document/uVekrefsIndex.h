// What an object refers to, all at once: the writer's reference scans ask each referrer once instead of once per
// object they look for.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "uVekogge.h"

#include <unordered_map>

// Every object `object` refers to, each with the code TVekoggetto::ReferenceKindTo gives for it.
std::unordered_map<ObjectId, int> ReferenceKindsOf(TVekoggetto &object);
