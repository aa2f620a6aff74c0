// The writer's guard before it opens a form: on an old system close to running out of resources it warns, or
// asks whether to go on. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/uStartResources.h"

// True when the caller should not go on (not open its form). Systems of major version 5 and later, and systems
// with at least Threshold + 4 per cent free, pass silently; below that, with Threshold under the percentage and
// under 20, the error box "System resources too low. Close some apps." and True only under 5 per cent; else,
// with Ask, the question whether to continue (True on No), and without Ask True.
bool CheckLowResourcesAt(bool ask, int threshold, const ResourceFacts &facts);
bool CheckLowResourcesAt(bool ask, int threshold);
// CheckLowResourcesAt (Ask, 5), what form-opening commands call.
bool CheckLowResources(bool ask);
