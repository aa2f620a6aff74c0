// The main menu as a tree without widgets: what the automation wrappers read and change, and what the window
// mirrors into its menu bar. Program items run their own command on a click; items added for add-ins call back
// through their click hook. An item taken out of its parent stays owned by the tree until the tree goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace cam {

// A shortcut as the class library keeps it: the key code with the modifier bits above it.
inline constexpr std::uint16_t scShift = 0x2000;
inline constexpr std::uint16_t scCtrl = 0x4000;
inline constexpr std::uint16_t scAlt = 0x8000;

// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name ("F2", "A", "Del"); "" for none.
std::string ShortCutToText(std::uint16_t shortCut);
// Modifier words in any order and case, then a key name; 0 for a text that names no shortcut.
std::uint16_t TextToShortCut(const std::string &text);

class TMenuItem;

// What changed on an item, for the window that mirrors the tree.
enum class TMenuChange { Properties, Inserted, Removed };

class TMenuTree {
public:
    TMenuTree();
    ~TMenuTree();
    TMenuItem &Root() { return *root_; }
    // Told after each change (the item changed, inserted or removed and its parent).
    std::function<void(TMenuItem &item, TMenuChange change)> OnChange;
    // Makes an item owned by the tree, in no parent yet.
    TMenuItem &NewItem(bool automated);
    // Drops every automated item's click hook (and what it holds): before the add-ins behind them go.
    void ReleaseHandlers();
    // Expires when the tree goes, so that wrappers held outside can tell.
    std::weak_ptr<void> Lifetime() const { return alive_; }

private:
    friend class TMenuItem;
    void Changed(TMenuItem &item, TMenuChange change);
    std::unique_ptr<TMenuItem> root_;
    std::vector<std::unique_ptr<TMenuItem>> owned_;
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

class TMenuItem {
public:
    TMenuItem(TMenuTree &tree, bool automated) : tree_(tree), automated_(automated) {}
    TMenuItem(const TMenuItem &) = delete;
    TMenuItem &operator=(const TMenuItem &) = delete;

    // Items made for add-ins (as opposed to the program's own).
    bool Automated() const { return automated_; }
    TMenuItem *Parent() const { return parent_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem *Item(int index) const;
    // The position among the parent's items; -1 without a parent.
    int MenuIndex() const;
    // Moves the item to another position among its siblings (clamped to the list).
    void SetMenuIndex(int index);
    // Inserts `item` at `index` (0 .. Count); std::out_of_range beyond the end ("Menu index out of bounds").
    void Insert(int index, TMenuItem &item);
    void Add(TMenuItem &item) { Insert(Count(), item); }
    // Takes `item` out of this item's list; it stays owned by the tree.
    void Remove(TMenuItem &item);
    // A program item runs OnClick; an automated one its ClickHook.
    void Click();

    const std::string &Caption() const { return caption_; }
    bool Checked() const { return checked_; }
    bool Enabled() const { return enabled_; }
    bool Visible() const { return visible_; }
    const std::string &Hint() const { return hint_; }
    std::uint16_t ShortCut() const { return shortCut_; }
    std::int32_t Tag() const { return tag_; }
    std::int32_t ImageIndex() const { return imageIndex_; }
    void SetCaption(const std::string &v);
    void SetChecked(bool v);
    void SetEnabled(bool v);
    void SetVisible(bool v);
    void SetHint(const std::string &v);
    void SetShortCut(std::uint16_t v);
    void SetTag(std::int32_t v) { tag_ = v; }
    void SetImageIndex(std::int32_t v);

    // The program's command behind its own item.
    std::function<void()> OnClick;
    // An automated item's click: set by the automation layer, called with the item's Tag.
    std::function<void(std::int32_t tag)> ClickHook;
    // The window's own object mirroring this item (opaque here).
    void *View = nullptr;

private:
    void Changed() { tree_.Changed(*this, TMenuChange::Properties); }

    TMenuTree &tree_;
    bool automated_;
    TMenuItem *parent_ = nullptr;
    std::vector<TMenuItem *> items_;
    std::string caption_, hint_;
    bool checked_ = false, enabled_ = true, visible_ = true;
    std::uint16_t shortCut_ = 0;
    std::int32_t tag_ = 0;
    std::int32_t imageIndex_ = -1;
};

// The caption without its "&" access-key marks.
std::string StripAmpersands(const std::string &caption);
// The item a "|"-separated path of captions names below `root`, the path's names and the captions both compared
// without "&" (so "&File" and "File" name the same menu); the later of two equal siblings wins. Null when nothing
// matches.
TMenuItem *FindMenuItemByPath(TMenuItem &root, const std::string &path);

} // namespace cam
