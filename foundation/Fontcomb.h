// The font and colour combo boxes of the writer's toolbar and dialogs without their widgets: the display name of a
// colour, the list of screen fonts with its selection by name and its TrueType test, the colour list with its
// "Custom" entry, and where the items of either list are drawn.
#pragma once

#include "foundation/ColorIdents.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The colour's identifier without its "cl" ("Red"); a colour without one as "$" and 8 hexadecimal digits.
std::string ColorName(TColor Color);

// The font enumeration of the screen.
class TScreenFonts {
public:
    virtual ~TScreenFonts() = default;
    // Every font name, engine text, in no particular order.
    virtual std::vector<std::string> FontNames() const = 0;
    // True when the face a name gives is drawn from TrueType outlines.
    virtual bool IsTrueTypeFace(const std::string &Name) const = 0;
};

// This machine's fonts from Qt's font database. Documents name Windows fonts, so the Windows names whose
// metric-compatible stand-ins are installed ("Arial" for Liberation Sans) are listed too; names that engine text
// cannot spell are left out.
const TScreenFonts &SystemScreenFonts();

enum TFontListOption : std::uint8_t {
    foAnsiOnly = 1,
    foTrueTypeOnly = 2,
    foFixedPitchOnly = 4,
    foNoOEMFonts = 8,
    foOEMFontsOnly = 16,
    foScalableOnly = 32,
};
using TFontListOptions = std::uint8_t;

// The 20 x 12 glyph drawn before TrueType faces.
constexpr int FontGlyphWidth = 20;
constexpr int FontGlyphHeight = 12;

// Item heights: the control's font height + 1, and never less than 9 (nor, for fonts, than the glyph height - 1).
int FontItemHeight(int FontHeight, int GlyphHeight = FontGlyphHeight);
int ColorItemHeight(int FontHeight);
// Where a font item draws its glyph (centred in the item's height) and where its name starts. The edit field of
// the combo shows the name alone, from the field's left edge.
QPoint FontGlyphPos(const QRect &Item, int GlyphHeight = FontGlyphHeight);
int FontTextLeft(const QRect &Item, bool EditField, int GlyphWidth = FontGlyphWidth);
// The swatch of a colour item, outline included: a short one before the name, or nearly the whole item.
QRect ColorSwatchRect(const QRect &Item, bool DisplayNames);
int ColorNameLeft(const QRect &Item);

// The sorted list of screen fonts and the name chosen in it. The list is loaded once the control exists and again
// whenever the fonts or the options change; the name survives a reload when the new list still has it.
class TFFontList {
public:
    explicit TFFontList(const TScreenFonts &Fonts = SystemScreenFonts());

    // Fired by every change of the name or the selection except while the list is reloaded.
    std::function<void()> OnChange;
    // Fired by a choice of the user, before OnChange.
    std::function<void()> OnClick;

    // The control exists from now on: the list is loaded, keeping the current name.
    void CreateWnd();
    bool HandleAllocated() const { return handle_; }

    const std::vector<std::string> &Items() const { return items_; }
    int ItemIndex() const { return index_; }
    // The combo text: the chosen item's name, or the name last set when the list has no such font.
    const std::string &FontName() const { return text_; }
    // Selects the first item of that name in any letter case (none when there is none); nothing happens when the
    // text is that name already.
    void SetFontName(const std::string &Value);
    // As SetFontName once the control exists; before, the name becomes the text alone, with no item selected, and
    // CreateWnd selects it in the list it loads.
    void KeepFontName(const std::string &Value);

    // The list anew from the screen's fonts, then the name selected in it; only once the control exists.
    void Reload(const std::string &Name);
    void ReloadKeepingName();
    bool Reloading() const { return reloading_; }

    // Tests the item's face anew and keeps the answer as the item's object (1 or 0); false for no item.
    bool IsTrueType(int Index);
    // The last answer of IsTrueType for the item; 0 until it was asked.
    int ItemObject(int Index) const;

    // The options are kept and reload the list when changed; the list always holds every screen font.
    TFontListOptions Options() const { return options_; }
    void SetOptions(TFontListOptions Value);
    bool TrueTypeOnly() const { return (options_ & foTrueTypeOnly) != 0; }
    void SetTrueTypeOnly(bool Value);

    // The user chose an item: it becomes the selection, then Click.
    void ChooseItem(int Index);
    void Click();
    void Change();

private:
    // The first item of that name in any case becomes the selection and the text, else no item and the name.
    void SelectName(const std::string &Name);

    const TScreenFonts &fonts_;
    std::vector<std::string> items_;
    std::vector<int> objects_;
    int index_ = -1;
    std::string text_;
    TFontListOptions options_ = 0;
    bool handle_ = false;
    bool reloading_ = false;
};

struct TColorItem {
    std::string Name;
    TColor Color;
};

// The sixteen basic colours and a last "Custom" item that carries the last colour set that is not basic.
class TFColorList {
public:
    static constexpr int CustomIndex = 16;

    std::function<void()> OnChange;
    // Fired when the user chooses "Custom", before its colour is taken: the handler may set another colour.
    std::function<void()> OnCustomColor;
    std::function<void()> OnClick;

    // The control exists from now on: the items are built and the colour set again.
    void CreateWnd();
    void BuildList();

    const std::vector<TColorItem> &Items() const { return items_; }
    int ItemIndex() const { return index_; }
    TColor ColorValue() const { return colorValue_; }
    // Selects the first item of that colour, else "Custom", which takes the colour; nothing happens when an item is
    // selected and the colour is the current one.
    void SetColorValue(TColor Value);
    bool DisplayNames() const { return displayNames_; }
    void SetDisplayNames(bool Value) { displayNames_ = Value; }

    // The user chose an item: it becomes the selection, then Click.
    void ChooseItem(int Index);
    void Click();
    void Change();

private:
    std::vector<TColorItem> items_;
    int index_ = -1;
    TColor colorValue_ = clBlack;
    bool displayNames_ = true;
};
