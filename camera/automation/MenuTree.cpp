// The widget-free main menu and the shortcut text of its items.
#include "camera/automation/MenuTree.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace cam {

namespace {

// Pairs a key code with its shortcut text. KeyName and KeyFromName both search the same table, so
// a name written by one is understood by the other.
struct TKeyName {
    std::uint16_t key;
    const char *name;
};

// The named keys; letters, digits and F1..F24 are made from their codes.
constexpr TKeyName kKeyNames[] = {{8, "BkSp"},  {9, "Tab"},    {13, "Enter"}, {27, "Esc"},  {32, "Space"},
                                  {33, "PgUp"}, {34, "PgDn"},  {35, "End"},   {36, "Home"}, {37, "Left"},
                                  {38, "Up"},   {39, "Right"}, {40, "Down"},  {45, "Ins"},  {46, "Del"}};

// Gives an empty string for a code without a name, which ShortCutToText takes as "no shortcut".
std::string KeyName(std::uint16_t key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    // 112 gives F1 and 135 gives F24.
    if (key >= 112 && key <= 135)
        return "F" + std::to_string(key - 111);
    for (const auto &k : kKeyNames)
        if (k.key == key)
            return k.name;
    return {};
}

bool EqualNoCase(const std::string &a, const std::string &b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::uint16_t KeyFromName(const std::string &name)
{
    // A single letter or digit is its own code once in upper case: "s" gives 'S'. Any other single
    // character falls through to the tables and ends as 0.
    if (name.size() == 1) {
        const auto c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            return static_cast<std::uint16_t>(c);
    }
    for (std::uint16_t key = 112; key <= 135; ++key)
        if (EqualNoCase(name, KeyName(key)))
            return key;
    for (const auto &k : kKeyNames)
        if (EqualNoCase(name, k.name))
            return k.key;
    return 0;
}

} // namespace

std::string ShortCutToText(std::uint16_t shortCut)
{
    // The low twelve bits are the key; the modifier flags are tested separately below.
    const std::string key = KeyName(shortCut & 0x0FFF);
    if (key.empty())
        return {};
    std::string text;
    // The order is fixed, so one shortcut always gives one text: scCtrl | scShift | 'S' reads
    // "Shift+Ctrl+S".
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + key;
}

std::uint16_t TextToShortCut(const std::string &text)
{
    static const std::pair<const char *, std::uint16_t> kModifiers[] = {
        {"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    std::uint16_t mods = 0;
    std::size_t pos = 0;
    // Passes repeat until one finds no prefix, so modifiers are taken in any order and letter
    // case: "alt+ctrl+del" works too.
    for (bool found = true; found;) {
        found = false;
        for (const auto &[word, bit] : kModifiers) {
            const std::string w = word;
            // Strictly greater, so something is left for the key: "Ctrl+" alone is not stripped
            // and ends as an unknown key. It also keeps pos below the text's size, so the
            // subtraction cannot wrap.
            if (text.size() - pos > w.size() && EqualNoCase(text.substr(pos, w.size()), w)) {
                mods |= bit;
                pos += w.size();
                found = true;
            }
        }
    }
    const std::uint16_t key = KeyFromName(text.substr(pos));
    // Without a known key the modifiers are dropped too, so 0 is the one result for unusable text.
    return key ? static_cast<std::uint16_t>(key | mods) : 0;
}

TMenuTree::TMenuTree() : root_(std::make_unique<TMenuItem>(*this, false)) {}
TMenuTree::~TMenuTree() = default;

TMenuItem &TMenuTree::NewItem(bool automated)
{
    // Held by pointer, so references to items stay valid as the vector grows. The new item has no
    // parent until Insert, and Remove does not end its life.
    owned_.push_back(std::make_unique<TMenuItem>(*this, automated));
    return *owned_.back();
}

// Drops the references the hooks hold to add-in handlers. The items stay in the menu, but clicking
// an automated one then does nothing.
void TMenuTree::ReleaseHandlers()
{
    for (auto &item : owned_)
        item->ClickHook = nullptr;
}

void TMenuTree::Changed(TMenuItem &item, TMenuChange change)
{
    if (OnChange)
        OnChange(item, change);
}

TMenuItem *TMenuItem::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::MenuIndex() const
{
    // The root and items that were removed have no place among siblings.
    if (!parent_)
        return -1;
    const auto &siblings = parent_->items_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TMenuItem::SetMenuIndex(int index)
{
    if (!parent_ || index == MenuIndex())
        return;
    // Kept in a local because Remove clears parent_. The index counts places after the removal:
    // moving A to 2 in A, B, C leaves B, C and then gives B, C, A; 9 is clamped to the same place.
    // OnChange sees a Removed followed by an Inserted.
    TMenuItem &parent = *parent_;
    parent.Remove(*this);
    parent.Insert(std::clamp(index, 0, parent.Count()), *this);
}

void TMenuItem::Insert(int index, TMenuItem &item)
{
    if (index < 0 || index > Count())
        throw std::out_of_range("Menu index out of bounds");
    // An item has one parent at a time; it must be removed from the old one before it goes
    // elsewhere.
    if (item.parent_)
        throw std::logic_error("Menu inserted twice");
    items_.insert(items_.begin() + index, &item);
    item.parent_ = this;
    tree_.Changed(item, TMenuChange::Inserted);
}

void TMenuItem::Remove(TMenuItem &item)
{
    auto it = std::find(items_.begin(), items_.end(), &item);
    if (it == items_.end())
        return;
    // Reported before the unlinking, so the listener can still read the item's parent and index;
    // Insert reports after linking for the same reason.
    tree_.Changed(item, TMenuChange::Removed);
    items_.erase(it);
    item.parent_ = nullptr;
}

void TMenuItem::Click()
{
    // The two kinds never mix: an automated item calls its hook with the tag, any other its
    // OnClick, and without a handler the click is ignored.
    if (automated_) {
        if (ClickHook)
            ClickHook(tag_);
    } else if (OnClick) {
        OnClick();
    }
}

void TMenuItem::SetCaption(const std::string &v)
{
    caption_ = v;
    Changed();
}
void TMenuItem::SetChecked(bool v)
{
    checked_ = v;
    Changed();
}
void TMenuItem::SetEnabled(bool v)
{
    enabled_ = v;
    Changed();
}
void TMenuItem::SetVisible(bool v)
{
    visible_ = v;
    Changed();
}
void TMenuItem::SetHint(const std::string &v)
{
    hint_ = v;
    Changed();
}
void TMenuItem::SetShortCut(std::uint16_t v)
{
    shortCut_ = v;
    Changed();
}
void TMenuItem::SetImageIndex(std::int32_t v)
{
    // Unlike the setters above, this one stays quiet when the value is the same.
    if (v == imageIndex_)
        return;
    imageIndex_ = v;
    Changed();
}

std::string StripAmpersands(const std::string &caption)
{
    std::string out;
    out.reserve(caption.size());
    for (char c : caption)
        if (c != '&')
            out += c;
    return out;
}

// Walks one caption per level, split at '|', ignoring ampersands but not letter case: "File|Open"
// finds "&Open" under "&File". Null means that some level had no match.
TMenuItem *FindMenuItemByPath(TMenuItem &root, const std::string &path)
{
    const auto bar = path.find('|');
    const std::string name = StripAmpersands(path.substr(0, bar));
    TMenuItem *match = nullptr;
    // The loop does not stop at a match, so among equal captions the last one wins.
    for (int i = 0; i < root.Count(); ++i)
        if (StripAmpersands(root.Item(i)->Caption()) == name)
            match = root.Item(i);
    // A trailing bar is ignored: "File|" gives the File item itself.
    if (match && bar != std::string::npos && bar + 1 < path.size())
        return FindMenuItemByPath(*match, path.substr(bar + 1));
    return match;
}

} // namespace cam
