#include "uTB97ext.h"

TToolbarLook ToolbarLookFor(TVisibleMode mode, bool disabled)
{
    switch (mode) {
    case vmEverInvisible: return {false, !disabled};
    case vmEverVisible: return {true, !disabled};
    case vmAuto: break;
    }
    // Automatic toolbars stay usable: they only go out of sight while their commands are unavailable.
    return {!disabled, true};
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
