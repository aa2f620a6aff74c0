/*
 * Reads a kind's stored record size from the kind table; 0x83 gives 93, as 3 does.
 */
#include "VekKinds.h"

#include "VekKindTable.h"

int RecordSizeOfKind(unsigned kind)
{
    return FactsOfKind(kind & 0x7Fu).recordSize;
}
