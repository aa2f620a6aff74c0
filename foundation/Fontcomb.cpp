/*
 * Runs two choice lists, one of font names and one of colours, and works out where the parts of
 * their items are drawn. The font list reads its names from a TScreenFonts only once CreateWnd has
 * run; until then a name can be kept as mere text. The colour list ends in a "Custom" item that
 * takes in whatever colour the named items lack. In both, a user's choice goes through ChooseItem
 * and Click, and changes are reported through OnChange.
 */
#include "foundation/Fontcomb.h"

#include "platform/Win1252.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// Windows names documents use, with the fonts of this machine's setup that keep their metrics.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kStandIns{{
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
}};

// Engine text is Windows-1252, so a family name with other characters would turn into one with '?'
// that no longer names the font. UCS-4 makes a surrogate pair count as one character.
bool spellableInEngineText(const QString &name)
{
    const QList<uint> codes = name.toUcs4();
    return std::all_of(codes.begin(), codes.end(), [](uint c) { return plat::unicodeToCp1252(c) >= 0; });
}

class QtScreenFonts : public TScreenFonts {
public:
    std::vector<std::string> FontNames() const override
    {
        std::vector<std::string> names;
        for (const QString &family : QFontDatabase::families())
            if (spellableInEngineText(family))
                names.push_back(plat::fromQString(family, '?'));
        for (const auto &[windowsName, standIn] : kStandIns) {
            const QString resolved = QFontInfo(QFont(plat::toQString(windowsName))).family();
            if (plat::sameText(plat::fromQString(resolved, '?'), standIn))
                names.emplace_back(windowsName);
        }
        return names;
    }

    bool IsTrueTypeFace(const std::string &Name) const override
    {
        QFont font(plat::toQString(Name));
        font.setPixelSize(10);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        const QRawFont raw = QRawFont::fromFont(font);
        // The "glyf" table holds TrueType outlines, so an OpenType font with PostScript outlines
        // gives false. Qt may substitute a font for a missing name, and the answer is then about
        // the substitute.
        return raw.isValid() && !raw.fontTable("glyf").isEmpty();
    }
};

} // namespace

std::string ColorName(TColor Color)
{
    // Drops the "cl" prefix: clRed gives "Red".
    if (auto ident = ColorToIdent(Color))
        return std::string(ident->substr(2));
    return ColorToString(Color);
}

const TScreenFonts &SystemScreenFonts()
{
    static const QtScreenFonts fonts;
    return fonts;
}

int FontItemHeight(int FontHeight, int GlyphHeight)
{
    return std::max({FontHeight + 1, GlyphHeight - 1, 9});
}

int ColorItemHeight(int FontHeight)
{
    return std::max(FontHeight + 1, 9);
}

QPoint FontGlyphPos(const QRect &Item, int GlyphHeight)
{
    // Centres the glyph vertically: an item at top 10, 16 high, with a glyph of 12 gives (10 + 10
    // + 16 - 12) / 2 = 12, two pixels free above and below.
    return {Item.left() + 2, (Item.top() + Item.top() + Item.height() - GlyphHeight) / 2};
}

int FontTextLeft(const QRect &Item, bool EditField, int GlyphWidth)
{
    // The glyph starts 2 pixels in, so adding 6 leaves 4 between it and the text. The edit field
    // reserves no room for a glyph.
    return EditField ? Item.left() : Item.left() + GlyphWidth + 6;
}

QRect ColorSwatchRect(const QRect &Item, bool DisplayNames)
{
    // Right and bottom as the item's exclusive edges, the way the sizes were laid down.
    const int right = DisplayNames ? Item.left() + 24 : Item.left() + Item.width() - 3;
    const int bottom = Item.top() + Item.height() - 2;
    // QRect counts its second corner as inside, hence the - 1: with names, an item at left 0 has
    // its swatch on pixels 2 to 23, and ColorNameLeft starts the text at 28.
    return QRect(QPoint(Item.left() + 2, Item.top() + 2), QPoint(right - 1, bottom - 1));
}

int ColorNameLeft(const QRect &Item)
{
    return Item.left() + 28;
}

// ---- TFFontList ------------------------------------------------------------------------------------------------

TFFontList::TFFontList(const TScreenFonts &Fonts) : fonts_(Fonts) {}

void TFFontList::CreateWnd()
{
    handle_ = true;
    ReloadKeepingName();
}

void TFFontList::SetFontName(const std::string &Value)
{
    if (text_ == Value)
        return;
    // The list must exist before the name is looked up in it. CreateWnd reloads with the old name
    // silently, so only the selection below reports a change.
    if (!handle_)
        CreateWnd();
    SelectName(Value);
}

void TFFontList::KeepFontName(const std::string &Value)
{
    if (handle_) {
        SetFontName(Value);
        return;
    }
    if (text_ == Value)
        return;
    // Before the window exists no fonts are read: the name waits here without an index, and
    // CreateWnd looks it up later by reloading with this text.
    text_ = Value;
    index_ = -1;
    Change();
}

void TFFontList::SelectName(const std::string &Name)
{
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const std::string &item) { return plat::sameText(item, Name); });
    index_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    // Name may be the text itself, which this assignment then leaves as it is.
    text_ = index_ >= 0 ? items_[index_] : Name;
    Change();
}

void TFFontList::Reload(const std::string &Name)
{
    if (!handle_)
        return;
    // Keeps Change quiet while SelectName restores the name, since a reload is no choice of the
    // user's.
    reloading_ = true;
    items_ = fonts_.FontNames();
    // Sorting brings names that differ only in case together, as unique compares neighbours only.
    // Being stable, it keeps the spelling FontNames gave first.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const std::string &a, const std::string &b) { return plat::compareText(a, b) < 0; });
    items_.erase(std::unique(items_.begin(), items_.end(),
                             [](const std::string &a, const std::string &b) { return plat::sameText(a, b); }),
                 items_.end());
    objects_.assign(items_.size(), 0);
    SelectName(Name);
    reloading_ = false;
}

void TFFontList::ReloadKeepingName()
{
    if (handle_)
        Reload(text_);
}

bool TFFontList::IsTrueType(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(items_.size()))
        return false;
    const bool trueType = fonts_.IsTrueTypeFace(items_[Index]);
    // Remembered for ItemObject, which answers 0 for an item until this has been asked about it; a
    // reload clears the marks.
    objects_[Index] = trueType ? 1 : 0;
    return trueType;
}

int TFFontList::ItemObject(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(objects_.size()) ? objects_[Index] : 0;
}

void TFFontList::SetOptions(TFontListOptions Value)
{
    if (Value == options_)
        return;
    options_ = Value;
    ReloadKeepingName();
}

void TFFontList::SetTrueTypeOnly(bool Value)
{
    SetOptions(Value ? options_ | foTrueTypeOnly : options_ & ~foTrueTypeOnly);
}

void TFFontList::ChooseItem(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(items_.size()))
        return;
    index_ = Index;
    text_ = items_[Index];
    Click();
}

void TFFontList::Click()
{
    if (OnClick)
        OnClick();
    Change();
}

void TFFontList::Change()
{
    if (!reloading_ && OnChange)
        OnChange();
}

// ---- TFColorList -----------------------------------------------------------------------------------------------

void TFColorList::CreateWnd()
{
    // Resets the index to -1, without which SetColorValue would return early on the unchanged
    // colour and select nothing.
    BuildList();
    SetColorValue(colorValue_);
}

void TFColorList::BuildList()
{
    items_.clear();
    index_ = -1;
    for (const TColorIdent &ident : ColorIdents().first(CustomIndex))
        items_.push_back({ColorName(ident.Value), ident.Value});
    items_.push_back({"Custom", clWhite});
}

void TFColorList::SetColorValue(TColor Value)
{
    if (index_ >= 0 && Value == colorValue_)
        return;
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const TColorItem &item) { return item.Color == Value; });
    // A colour no item holds selects the last item, "Custom", which then takes the colour. With
    // the list not yet built this gives -1, and the colour is only stored until CreateWnd.
    const int chosen =
        found != items_.end() ? static_cast<int>(found - items_.begin()) : static_cast<int>(items_.size()) - 1;
    colorValue_ = Value;
    if (chosen >= 0) {
        index_ = chosen;
        if (chosen == static_cast<int>(items_.size()) - 1)
            items_[chosen].Color = Value;
    }
    Change();
}

void TFColorList::ChooseItem(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(items_.size()))
        return;
    index_ = Index;
    Click();
}

void TFColorList::Click()
{
    // Runs before the item's colour is read, so a colour the handler sets through SetColorValue is
    // the one used below.
    if (index_ >= 0 && index_ == static_cast<int>(items_.size()) - 1 && OnCustomColor)
        OnCustomColor();
    // Picking the colour already in force reports no change, but OnClick still runs.
    if (index_ >= 0)
        SetColorValue(items_[index_].Color);
    if (OnClick)
        OnClick();
}

void TFColorList::Change()
{
    if (OnChange)
        OnChange();
}
