// What an object refers to, all at once: the writer's reference scans ask each referrer once instead of once per
// object they look for.
#pragma once

#include "uVekogge.h"

#include <unordered_map>

// Every object `object` refers to, each with the code TVekoggetto::ReferenceKindTo gives for it.
std::unordered_map<ObjectId, int> ReferenceKindsOf(TVekoggetto &object);
