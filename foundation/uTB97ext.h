// The three-way visibility rule of the main windows' toolbars: always hidden, always shown, or shown only while
// the commands the toolbar carries are available. Widget-free; TOxToolBar97 (uTB97extView.h) applies it.
#pragma once

#include <functional>

enum TVisibleMode { vmEverInvisible, vmEverVisible, vmAuto };

// What a toolbar looks like for a mode and its Disabled state.
struct TToolbarLook {
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const TToolbarLook &) const = default;
};

TToolbarLook ToolbarLookFor(TVisibleMode mode, bool disabled);

class TOxToolBar97Rule {
public:
    TVisibleMode VisibleMode() const { return mode_; }
    bool Disabled() const { return disabled_; }
    // Stores the mode and applies the look every time, also for the mode it already has (a toolbar hidden or
    // shown by other means is put right again).
    void SetVisibleMode(TVisibleMode value);
    // Applies the look only when the value changes.
    void SetDisabled(bool value);
    TToolbarLook Look() const { return ToolbarLookFor(mode_, disabled_); }

    std::function<void(const TToolbarLook &)> OnApply;

private:
    void apply();
    TVisibleMode mode_ = vmAuto;
    bool disabled_ = false;
};
