// The formatting records of the text box: a character format (`TVekFontStyle`) and a paragraph format
// (`TVekParaStyle`), each an overlay on a paragraph-style object of the document. An attribute whose "set" flag
// is off reads the base object's value; setting a value equal to the base turns the flag off, so a page stores
// only its differences from the named styles.
#pragma once

#include "foundation/Colors.h"
#include "foundation/FontStyles.h"
#include "foundation/u3MyFont.h"
#include "foundation/uConvert.h"

#include <cstdint>
#include <string>

class QColor;
class QFont;
class TVekoggetto;

class TVekFontStyle {
public:
    TVekoggetto *BaseStyle = nullptr; // a paragraph-style object of the document, not owned

    bool ColorSet = false, FontNameSet = false, SizeSet = false, StyleSet = false, VertPosSet = false;

    void SetBaseStyle(TVekoggetto *base) { BaseStyle = base; }

    void SetColor(TColor v);
    void SetFontName(const std::string &v);
    void SetSize(int v);
    void SetStyle(TFontStyles v);
    void SetVertPos(std::uint8_t v);

    TColor GetColor() const;
    std::string GetFontName() const;
    int GetSize() const;
    TFontStyles GetStyle() const;
    std::uint8_t GetVertPos() const;

    // The own values as stored (meaningful where the flag is on).
    TColor OwnColor() const { return color_; }
    const std::string &OwnFontName() const { return fontName_; }
    int OwnSize() const { return size_; }
    TFontStyles OwnStyle() const { return style_; }
    std::uint8_t OwnVertPos() const { return vertPos_; }

    void Assign(const TVekFontStyle &source);
    void Assign(const class TVekParaStyle &source);
    void Assign(const TMyFont &source);
    // From a painting font and its colour; the base and the vertical position stay.
    void Assign(const QFont &font, const QColor &color);
    void AssignTo(TMyFont &dest) const;
    void AssignTo(QFont &font, QColor &color) const;

    // The effective values as one font record.
    TMyFont Effective() const;
    bool SameSetAttributes(const TVekFontStyle &other) const;

private:
    TColor color_ = 0;
    std::string fontName_;
    int size_ = 0;
    TFontStyles style_;
    std::uint8_t vertPos_ = 0;
};

class TVekParaStyle {
public:
    TVekParaStyle() = default;
    TVekParaStyle(const TVekParaStyle &) = delete;
    TVekParaStyle &operator=(const TVekParaStyle &) = delete;

    TVekoggetto *BaseStyle = nullptr;
    TVekFontStyle FontStyle; // the paragraph's default character format, same base

    bool ColorSet = false, FontNameSet = false, SizeSet = false, StyleSet = false, VertPosSet = false,
         AttrPSet = false, AlignmentSet = false, NumberingSet = false, MeasureUnitSet = false, LineHeightSet = false,
         FirstIndentSet = false, LeftMarginSet = false, RightMarginSet = false, TopMarginSet = false,
         BottomMarginSet = false, LinkStyleSet = false, LinkColorSet = false, LinkSizeSet = false;

    void SetBaseStyle(TVekoggetto *base);

    void SetColor(TColor v);
    void SetFontName(const std::string &v);
    void SetSize(int v);
    void SetStyle(TFontStyles v);
    void SetVertPos(std::uint8_t v);
    void SetAlignment(std::uint8_t v);
    void SetAttrP(std::uint8_t v);
    void SetNumbering(std::uint8_t v);
    void SetMeasureUnit(std::uint8_t v);
    void SetLineHeight(int px);
    void SetFirstIndent(int px);
    void SetLeftMargin(int px);
    void SetRightMargin(int px);
    void SetTopMargin(int px);
    void SetBottomMargin(int px);
    void SetLinkColor(TColor v);
    void SetLinkSize(int v);
    void SetLinkStyle(TFontStyles v);

    // Lengths in the paragraph's own measuring unit, rounded to whole pixels.
    void SetLineHeightIn(float v);
    void SetFirstIndentIn(float v);
    void SetLeftMarginIn(float v);
    void SetRightMarginIn(float v);
    void SetTopMarginIn(float v);
    void SetBottomMarginIn(float v);

    TColor GetColor() const;
    std::string GetFontName() const;
    int GetSize() const;
    TFontStyles GetStyle() const;
    std::uint8_t GetVertPos() const;
    std::uint8_t GetAlignment() const;
    std::uint8_t GetAttrP() const;
    std::uint8_t GetNumbering() const;
    std::uint8_t GetMeasureUnit() const;
    int GetLineHeight() const;
    int GetFirstIndent() const;
    int GetLeftMargin() const;
    int GetRightMargin() const;
    int GetTopMargin() const;
    int GetBottomMargin() const;
    TColor GetLinkColor() const;
    int GetLinkSize() const;
    TFontStyles GetLinkStyle() const;
    // Link size is set when it is greater than 0; "0 or less" means the character's own size.
    bool HasLinkSize() const { return GetLinkSize() > 0; }

    float GetLineHeightIn() const;
    float GetFirstIndentIn() const;
    float GetLeftMarginIn() const;
    float GetRightMarginIn() const;
    float GetTopMarginIn() const;
    float GetBottomMarginIn() const;

    void ClearOverrides();
    // Any of the 18 attributes overrides the base style.
    bool AnyOverride() const;

    void Assign(const TVekParaStyle &source);
    void Assign(const TVekFontStyle &source);
    void Assign(const TMyFont &source);
    void Assign(const QFont &font, const QColor &color);
    void AssignTo(TMyFont &dest) const;
    void AssignTo(QFont &font, QColor &color) const;
    TMyFont Effective() const;

    // The own values as stored.
    struct Values {
        TColor Color = 0;
        std::string FontName;
        int Size = 0;
        TFontStyles Style;
        std::uint8_t VertPos = 0, Alignment = 0, AttrP = 0, Numbering = 0, MeasureUnit = 0;
        int LineHeight = 0, FirstIndent = 0, LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
        TFontStyles LinkStyle;
        TColor LinkColor = 0;
        int LinkSize = 0;
    };
    const Values &Own() const { return v_; }

private:
    TUnitOfMeasure unit() const { return static_cast<TUnitOfMeasure>(GetMeasureUnit()); }
    int toPixels(float v) const;
    float fromPixels(int px) const;
    Values v_;
};
