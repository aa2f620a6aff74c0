/*
 * Looks up an object's control and printable classes by kind and subtype, and finds the object
 * behind a registered control.
 */
#include "ObjectControls.h"

#include "uVekundo.h"

#include "VekKindTable.h"

ControlClass ControlClassFor(unsigned kind, unsigned subtype)
{
    return ClassesOf(kind, subtype).control;
}

PrintableClass PrintableClassFor(unsigned kind, unsigned subtype)
{
    return ClassesOf(kind, subtype).printable;
}

TVekoggetto *BoundObjectAt(const TVekundoIndiciList *registry, int index)
{
    // A null entry or one of another type casts to null.
    auto *control = registry ? dynamic_cast<TObjectControl *>(registry->Get(index)) : nullptr;
    return control ? control->BoundObject() : nullptr;
}
