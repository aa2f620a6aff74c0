#include "ObjectControls.h"

#include "VekKindTable.h"

ControlClass ControlClassFor(unsigned kind, unsigned subtype)
{
    return ClassesOf(kind, subtype).control;
}

PrintableClass PrintableClassFor(unsigned kind, unsigned subtype)
{
    return ClassesOf(kind, subtype).printable;
}
