#include "uTB97ext.h"

TToolbarLook ToolbarLookFor(TVisibleMode mode, bool disabled)
{
    switch (mode) {
    case vmEverInvisible: return {false, !disabled};
    case vmEverVisible: return {true, !disabled};
    case vmAuto: break;
    }
    // Disabled greys the controls in every mode, so that a hidden automatic toolbar brought into sight by other
    // means (the window's tool bar menu) offers nothing its commands cannot do.
    return {!disabled, !disabled};
}

void TOxToolBar97Rule::SetVisibleMode(TVisibleMode value)
{
    mode_ = value;
    apply();
}

void TOxToolBar97Rule::SetDisabled(bool value)
{
    if (value == disabled_)
        return;
    disabled_ = value;
    apply();
}

void TOxToolBar97Rule::apply()
{
    if (OnApply)
        OnApply(Look());
}
