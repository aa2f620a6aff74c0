// Automation wrappers of main-menu items: each `Menu`, `AddSubItem`, `InsertSubItem` and `SubItem` call hands out
// a new wrapper of one item of the menu tree; items added through a wrapper call the add-in's click handler.
#pragma once

#include "camera/automation/MenuTree.h"
#include "camera/automation/Orvex.h"

namespace cam {

// Internal: the menu item a wrapper stands for.
struct IMenuItemHolder : com::IUnknown {
    static inline const com::Guid IID = com::Guid::FromString("{9EA82193-698E-41D2-988D-FC87820BA161}");
    virtual TMenuItem *GetMenuItem() = 0;
    virtual void SetMenuItem(TMenuItem *item) = 0;
};

// A new wrapper of `item` (which belongs to `tree`).
com::ComPtr<orvex::IIntfMenuItem> MakeMenuItemWrapper(TMenuTree &tree, TMenuItem &item);

} // namespace cam
