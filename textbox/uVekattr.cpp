/*
 * Keeps the character and paragraph attributes of text as differences from a base object: a value
 * with a flag saying whether it overrides the base. Setters go through setAttr, which compares
 * with the base, and getters through getAttr, which falls back to it, so the base pointer has to
 * be in place before values are set. The Assign methods copy effective values through those
 * setters, which works out the flags afresh against the receiver's base. A paragraph record also
 * carries a character record, FontStyle, which its single setters leave alone and its Assign
 * methods refresh. Lengths are held in whole pixels and converted to the record's measure unit on
 * the way in and out.
 */
#include "uVekattr.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/CodePages.h"
#include "platform/DelphiMath.h"
#include "platform/Win1252.h"

#include <QColor>
#include <QFont>

namespace {

// The base object's values; a record without a base has none (zero values).
struct Base {
    // Borrowed pointer, may be null. The accessors below test it and answer zero or an empty
    // string without a base.
    const TVekoggetto *o;
    // Dereferences the pointer, so it may be called only after the null test.
    vek::Style v() const { return vek::Style(*o); }
    TColor color() const { return o ? v().Color() : 0; }
    std::string fontName() const { return o ? v().FontName() : std::string(); }
    int size() const { return o ? v().Size() : 0; }
    TFontStyles style() const { return TFontStyles::fromBits(o ? v().FontStyle() : 0); }
    std::uint8_t vertPos() const { return o ? static_cast<std::uint8_t>(v().VertPos()) : 0; }
    std::uint8_t alignment() const { return o ? static_cast<std::uint8_t>(v().Alignment()) : 0; }
    std::uint8_t attrP() const { return o ? static_cast<std::uint8_t>(v().AttrP()) : 0; }
    std::uint8_t numbering() const { return o ? static_cast<std::uint8_t>(v().Numbering()) : 0; }
    std::uint8_t measureUnit() const { return o ? static_cast<std::uint8_t>(v().MeasureUnit()) : 0; }
    // This and the margins and indents below are in pixels, since the setters compare them
    // directly with the records' own pixel values.
    int lineHeight() const { return o ? v().Length(vek::StyleLength::LineHeight) : 0; }
    int firstIndent() const { return o ? v().Length(vek::StyleLength::FirstIndent) : 0; }
    int leftMargin() const { return o ? v().Length(vek::StyleLength::Left) : 0; }
    int rightMargin() const { return o ? v().Length(vek::StyleLength::Right) : 0; }
    int topMargin() const { return o ? v().Length(vek::StyleLength::Top) : 0; }
    int bottomMargin() const { return o ? v().Length(vek::StyleLength::Bottom) : 0; }
    TFontStyles linkStyle() const { return TFontStyles::fromBits(o ? v().LinkStyle() : 0); }
    TColor linkColor() const { return o ? v().LinkColor() : 0; }
    int linkSize() const { return o ? v().LinkSize() : 0; }
    // The character set of the document's code page: what the page's bytes are read in.
    std::uint8_t charset() const
    {
        // Comes from the document and not from the style's attributes; 0 when there is no base or
        // the base belongs to no document.
        return o && o->Set ? static_cast<std::uint8_t>(plat::fontCharsetOfCodePage(o->Set->CodePage())) : 0;
    }
};

// The compare-with-base rule of every setter: equal to the base turns the flag off (the own value stays as it
// was), different stores the value and turns the flag on.
template <typename T> void setAttr(const T &value, const T &base, T &own, bool &flag)
{
    // With a base size of 10, setting 12 stores 12 and raises the flag. Setting 10 afterwards only
    // lowers the flag: the stored 12 stays behind but is no longer read, and the size follows the
    // base again if the base changes later.
    if (value == base) {
        flag = false;
    } else {
        own = value;
        flag = true;
    }
}

// The stored value counts only while its flag is on, so leftovers from an earlier override never
// show through.
template <typename T> T getAttr(bool flag, const T &own, const T &base) { return flag ? own : base; }

// The alpha of the colour is dropped.
TColor fromQColor(const QColor &c) { return RGBColor(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue())); }

TFontStyles stylesOf(const QFont &f)
{
    TFontStyles s;
    s.set(fsBold, f.bold());
    s.set(fsItalic, f.italic());
    s.set(fsUnderline, f.underline());
    s.set(fsStrikeOut, f.strikeOut());
    return s;
}

// The character attributes of either record, as set, as one font record; and the same on a painting font.
template <typename Style> TMyFont effectiveFont(const Style &s)
{
    // Reads through the getters, so the result mixes overrides and base values. The character set
    // has no override of its own and follows the base's document.
    TMyFont f;
    f.Name = s.GetFontName();
    f.Size = s.GetSize();
    f.Style = s.GetStyle();
    f.Color = s.GetColor();
    f.Position = s.GetVertPos();
    f.Charset = Base{s.BaseStyle}.charset();
    return f;
}

template <typename Style> void assignFontTo(const Style &s, QFont &font, QColor &color)
{
    // Works on a copy, so clearing the position below leaves the record's own vertical position as
    // it was.
    TMyFont f = effectiveFont(s);
    f.Position = 0; // a painting font has no vertical position
    f.AssignTo(font, color);
}

// From a painting font and its colour: colour, name, style and size through the setters.
template <typename Style> void assignFromFont(Style &s, const QFont &font, const QColor &color)
{
    // The vertical position is not among the values taken from a painting font: the record keeps
    // its earlier one, with its flag.
    s.SetColor(fromQColor(color));
    s.SetFontName(plat::fromQString(font.family(), '?'));
    s.SetStyle(stylesOf(font));
    s.SetSize(font.pointSize());
}

} // namespace

// ---- TVekFontStyle

void TVekFontStyle::SetColor(TColor v) { setAttr(v, Base{BaseStyle}.color(), color_, ColorSet); }
void TVekFontStyle::SetFontName(const std::string &v) { setAttr(v, Base{BaseStyle}.fontName(), fontName_, FontNameSet); }
void TVekFontStyle::SetSize(int v) { setAttr(v, Base{BaseStyle}.size(), size_, SizeSet); }
void TVekFontStyle::SetStyle(TFontStyles v) { setAttr(v, Base{BaseStyle}.style(), style_, StyleSet); }
void TVekFontStyle::SetVertPos(std::uint8_t v) { setAttr(v, Base{BaseStyle}.vertPos(), vertPos_, VertPosSet); }

// The getters give the effective value, so a caller cannot tell from the result whether it was
// overridden or inherited; the flag says that.
TColor TVekFontStyle::GetColor() const { return getAttr(ColorSet, color_, Base{BaseStyle}.color()); }
std::string TVekFontStyle::GetFontName() const { return getAttr(FontNameSet, fontName_, Base{BaseStyle}.fontName()); }
int TVekFontStyle::GetSize() const { return getAttr(SizeSet, size_, Base{BaseStyle}.size()); }
TFontStyles TVekFontStyle::GetStyle() const { return getAttr(StyleSet, style_, Base{BaseStyle}.style()); }
std::uint8_t TVekFontStyle::GetVertPos() const { return getAttr(VertPosSet, vertPos_, Base{BaseStyle}.vertPos()); }

// The base pointer is taken over first because the setters compare with it; set later, the flags
// would be worked out against the old base. As effective values are copied, a source override that
// equals the base arrives here as no override. The base object itself is shared, not copied.
void TVekFontStyle::Assign(const TVekFontStyle &source)
{
    BaseStyle = source.BaseStyle;
    SetColor(source.GetColor());
    SetFontName(source.GetFontName());
    SetStyle(source.GetStyle());
    SetVertPos(source.GetVertPos());
    SetSize(source.GetSize());
}

// Takes the paragraph's own character values through its getters, not the FontStyle record inside
// it.
void TVekFontStyle::Assign(const TVekParaStyle &source)
{
    BaseStyle = source.BaseStyle;
    SetColor(source.GetColor());
    SetFontName(source.GetFontName());
    SetStyle(source.GetStyle());
    SetSize(source.GetSize());
    SetVertPos(source.GetVertPos());
}

// A plain font brings no base, so this record keeps its own and the values are compared with that:
// a font size of 10 over a base size of 10 ends with SizeSet off. The font's character set is not
// taken.
void TVekFontStyle::Assign(const TMyFont &source)
{
    SetColor(source.Color);
    SetFontName(source.Name);
    SetStyle(source.Style);
    SetSize(source.Size);
    SetVertPos(source.Position);
}

void TVekFontStyle::Assign(const QFont &font, const QColor &color) { assignFromFont(*this, font, color); }

TMyFont TVekFontStyle::Effective() const { return effectiveFont(*this); }

// Replaces the whole font, the character set included.
void TVekFontStyle::AssignTo(TMyFont &dest) const { dest = Effective(); }

void TVekFontStyle::AssignTo(QFont &font, QColor &color) const { assignFontTo(*this, font, color); }

bool TVekFontStyle::SameSetAttributes(const TVekFontStyle &o) const
{
    // A stored value is compared only where its flag is on: two records with SizeSet off and
    // leftovers of 12 and 14 still count as the same. The base must be the same object, so records
    // that look alike over different bases are different.
    return ColorSet == o.ColorSet && FontNameSet == o.FontNameSet && SizeSet == o.SizeSet && StyleSet == o.StyleSet &&
           VertPosSet == o.VertPosSet && (!ColorSet || color_ == o.color_) && (!FontNameSet || fontName_ == o.fontName_) &&
           (!SizeSet || size_ == o.size_) && (!StyleSet || style_ == o.style_) && (!VertPosSet || vertPos_ == o.vertPos_) &&
           BaseStyle == o.BaseStyle;
}

// ---- TVekParaStyle

void TVekParaStyle::SetBaseStyle(TVekoggetto *base)
{
    // Both records have to point to the same base, as each compares with its own pointer. Flags
    // and stored values are not touched: overrides stay, and whatever is not overridden now
    // follows the new base.
    BaseStyle = base;
    FontStyle.SetBaseStyle(base);
}

// This setter and those below write only the paragraph's values; FontStyle does not follow them.
void TVekParaStyle::SetColor(TColor v) { setAttr(v, Base{BaseStyle}.color(), v_.Color, ColorSet); }
void TVekParaStyle::SetFontName(const std::string &v) { setAttr(v, Base{BaseStyle}.fontName(), v_.FontName, FontNameSet); }
void TVekParaStyle::SetSize(int v) { setAttr(v, Base{BaseStyle}.size(), v_.Size, SizeSet); }
void TVekParaStyle::SetStyle(TFontStyles v) { setAttr(v, Base{BaseStyle}.style(), v_.Style, StyleSet); }
void TVekParaStyle::SetVertPos(std::uint8_t v) { setAttr(v, Base{BaseStyle}.vertPos(), v_.VertPos, VertPosSet); }
void TVekParaStyle::SetAlignment(std::uint8_t v) { setAttr(v, Base{BaseStyle}.alignment(), v_.Alignment, AlignmentSet); }
void TVekParaStyle::SetAttrP(std::uint8_t v) { setAttr(v, Base{BaseStyle}.attrP(), v_.AttrP, AttrPSet); }
void TVekParaStyle::SetNumbering(std::uint8_t v) { setAttr(v, Base{BaseStyle}.numbering(), v_.Numbering, NumberingSet); }
// Changing the unit converts nothing, as the lengths are stored in pixels; it changes only how the
// In methods read and give them.
void TVekParaStyle::SetMeasureUnit(std::uint8_t v) { setAttr(v, Base{BaseStyle}.measureUnit(), v_.MeasureUnit, MeasureUnitSet); }
void TVekParaStyle::SetLineHeight(int v) { setAttr(v, Base{BaseStyle}.lineHeight(), v_.LineHeight, LineHeightSet); }
void TVekParaStyle::SetFirstIndent(int v) { setAttr(v, Base{BaseStyle}.firstIndent(), v_.FirstIndent, FirstIndentSet); }
void TVekParaStyle::SetLeftMargin(int v) { setAttr(v, Base{BaseStyle}.leftMargin(), v_.LeftMargin, LeftMarginSet); }
void TVekParaStyle::SetRightMargin(int v) { setAttr(v, Base{BaseStyle}.rightMargin(), v_.RightMargin, RightMarginSet); }
void TVekParaStyle::SetTopMargin(int v) { setAttr(v, Base{BaseStyle}.topMargin(), v_.TopMargin, TopMarginSet); }
void TVekParaStyle::SetBottomMargin(int v) { setAttr(v, Base{BaseStyle}.bottomMargin(), v_.BottomMargin, BottomMarginSet); }
void TVekParaStyle::SetLinkColor(TColor v) { setAttr(v, Base{BaseStyle}.linkColor(), v_.LinkColor, LinkColorSet); }
void TVekParaStyle::SetLinkSize(int v) { setAttr(v, Base{BaseStyle}.linkSize(), v_.LinkSize, LinkSizeSet); }
void TVekParaStyle::SetLinkStyle(TFontStyles v) { setAttr(v, Base{BaseStyle}.linkStyle(), v_.LinkStyle, LinkStyleSet); }

TColor TVekParaStyle::GetColor() const { return getAttr(ColorSet, v_.Color, Base{BaseStyle}.color()); }
std::string TVekParaStyle::GetFontName() const { return getAttr(FontNameSet, v_.FontName, Base{BaseStyle}.fontName()); }
int TVekParaStyle::GetSize() const { return getAttr(SizeSet, v_.Size, Base{BaseStyle}.size()); }
TFontStyles TVekParaStyle::GetStyle() const { return getAttr(StyleSet, v_.Style, Base{BaseStyle}.style()); }
std::uint8_t TVekParaStyle::GetVertPos() const { return getAttr(VertPosSet, v_.VertPos, Base{BaseStyle}.vertPos()); }
std::uint8_t TVekParaStyle::GetAlignment() const { return getAttr(AlignmentSet, v_.Alignment, Base{BaseStyle}.alignment()); }
std::uint8_t TVekParaStyle::GetAttrP() const { return getAttr(AttrPSet, v_.AttrP, Base{BaseStyle}.attrP()); }
std::uint8_t TVekParaStyle::GetNumbering() const { return getAttr(NumberingSet, v_.Numbering, Base{BaseStyle}.numbering()); }
std::uint8_t TVekParaStyle::GetMeasureUnit() const { return getAttr(MeasureUnitSet, v_.MeasureUnit, Base{BaseStyle}.measureUnit()); }
int TVekParaStyle::GetLineHeight() const { return getAttr(LineHeightSet, v_.LineHeight, Base{BaseStyle}.lineHeight()); }
int TVekParaStyle::GetFirstIndent() const { return getAttr(FirstIndentSet, v_.FirstIndent, Base{BaseStyle}.firstIndent()); }
int TVekParaStyle::GetLeftMargin() const { return getAttr(LeftMarginSet, v_.LeftMargin, Base{BaseStyle}.leftMargin()); }
int TVekParaStyle::GetRightMargin() const { return getAttr(RightMarginSet, v_.RightMargin, Base{BaseStyle}.rightMargin()); }
int TVekParaStyle::GetTopMargin() const { return getAttr(TopMarginSet, v_.TopMargin, Base{BaseStyle}.topMargin()); }
int TVekParaStyle::GetBottomMargin() const { return getAttr(BottomMarginSet, v_.BottomMargin, Base{BaseStyle}.bottomMargin()); }
TColor TVekParaStyle::GetLinkColor() const { return getAttr(LinkColorSet, v_.LinkColor, Base{BaseStyle}.linkColor()); }
int TVekParaStyle::GetLinkSize() const { return getAttr(LinkSizeSet, v_.LinkSize, Base{BaseStyle}.linkSize()); }
TFontStyles TVekParaStyle::GetLinkStyle() const { return getAttr(LinkStyleSet, v_.LinkStyle, Base{BaseStyle}.linkStyle()); }

int TVekParaStyle::toPixels(float v) const
{
    // Rounding happens here, once, so the comparison with the base is between whole pixels.
    return static_cast<int>(plat::Round(ConvertMeasure(unit(), umPixel, v)));
}

// Not rounded: a length set in the unit reads back as the value of its whole pixel count, which
// may differ slightly from the number that was set.
float TVekParaStyle::fromPixels(int px) const { return ConvertMeasure(umPixel, unit(), static_cast<float>(px)); }

// The override is decided after rounding: over a base left margin of 20 pixels, a value that
// converts to 20.3 becomes 20 and turns the flag off.
void TVekParaStyle::SetLineHeightIn(float v) { SetLineHeight(toPixels(v)); }
void TVekParaStyle::SetFirstIndentIn(float v) { SetFirstIndent(toPixels(v)); }
void TVekParaStyle::SetLeftMarginIn(float v) { SetLeftMargin(toPixels(v)); }
void TVekParaStyle::SetRightMarginIn(float v) { SetRightMargin(toPixels(v)); }
void TVekParaStyle::SetTopMarginIn(float v) { SetTopMargin(toPixels(v)); }
void TVekParaStyle::SetBottomMarginIn(float v) { SetBottomMargin(toPixels(v)); }
float TVekParaStyle::GetLineHeightIn() const { return fromPixels(GetLineHeight()); }
float TVekParaStyle::GetFirstIndentIn() const { return fromPixels(GetFirstIndent()); }
float TVekParaStyle::GetLeftMarginIn() const { return fromPixels(GetLeftMargin()); }
float TVekParaStyle::GetRightMarginIn() const { return fromPixels(GetRightMargin()); }
float TVekParaStyle::GetTopMarginIn() const { return fromPixels(GetTopMargin()); }
float TVekParaStyle::GetBottomMarginIn() const { return fromPixels(GetBottomMargin()); }

bool TVekParaStyle::AnyOverride() const
{
    // Looks at the paragraph's own flags only, not at those of FontStyle. A new attribute has to
    // be added both here and in ClearOverrides.
    return ColorSet || FontNameSet || SizeSet || StyleSet || VertPosSet || AttrPSet || AlignmentSet || NumberingSet ||
           MeasureUnitSet || LineHeightSet || FirstIndentSet || LeftMarginSet || RightMarginSet || TopMarginSet ||
           BottomMarginSet || LinkStyleSet || LinkColorSet || LinkSizeSet;
}

void TVekParaStyle::ClearOverrides()
{
    // Only the flags go down, so the getters answer with the base's values at once. The base
    // pointer and the stored values remain.
    ColorSet = FontNameSet = SizeSet = StyleSet = VertPosSet = AttrPSet = AlignmentSet = NumberingSet =
        MeasureUnitSet = LineHeightSet = FirstIndentSet = LeftMarginSet = RightMarginSet = TopMarginSet =
            BottomMarginSet = LinkStyleSet = LinkColorSet = LinkSizeSet = false;
}

void TVekParaStyle::Assign(const TVekParaStyle &source)
{
    // Assigning a record to itself changes nothing, neither its flags nor FontStyle.
    if (&source == this)
        return;
    // Comes first and sets the base of FontStyle too, since the setters below compare with it.
    SetBaseStyle(source.BaseStyle);
    SetColor(source.GetColor());
    SetFontName(source.GetFontName());
    SetStyle(source.GetStyle());
    SetSize(source.GetSize());
    SetVertPos(source.GetVertPos());
    SetAlignment(source.GetAlignment());
    SetAttrP(source.GetAttrP());
    SetNumbering(source.GetNumbering());
    // Must come before the lengths: the source gives them in its unit and this record reads them
    // in its own, so with differing units the numbers would mean other lengths.
    SetMeasureUnit(source.GetMeasureUnit());
    // Lengths travel through the source's unit and back, rounded to whole pixels.
    SetFirstIndentIn(source.GetFirstIndentIn());
    SetLeftMarginIn(source.GetLeftMarginIn());
    SetRightMarginIn(source.GetRightMarginIn());
    SetTopMarginIn(source.GetTopMarginIn());
    SetBottomMarginIn(source.GetBottomMarginIn());
    SetLineHeightIn(source.GetLineHeightIn());
    SetLinkColor(source.GetLinkColor());
    SetLinkSize(source.GetLinkSize());
    SetLinkStyle(source.GetLinkStyle());
    // The character default comes from the source paragraph's own values, never from its FontStyle record,
    // which may be stale (ClearOverrides leaves it alone).
    FontStyle.Assign(source);
}

// Alignment, lengths, numbering and link attributes are not in the source. Those overridden here
// stay, while the others follow the base taken over from the source.
void TVekParaStyle::Assign(const TVekFontStyle &source)
{
    SetBaseStyle(source.BaseStyle);
    SetColor(source.GetColor());
    SetFontName(source.GetFontName());
    SetStyle(source.GetStyle());
    SetSize(source.GetSize());
    SetVertPos(source.GetVertPos());
    FontStyle.Assign(source);
}

// Keeps the base. The paragraph's values and FontStyle are both set from the font, so the two
// agree afterwards.
void TVekParaStyle::Assign(const TMyFont &source)
{
    SetColor(source.Color);
    SetFontName(source.Name);
    SetStyle(source.Style);
    SetSize(source.Size);
    SetVertPos(source.Position);
    FontStyle.Assign(source);
}

void TVekParaStyle::Assign(const QFont &font, const QColor &color)
{
    // Neither call touches a vertical position, so the paragraph and FontStyle keep the ones they
    // had.
    assignFromFont(*this, font, color);
    FontStyle.Assign(font, color);
}

// Built from the paragraph's own values; FontStyle plays no part, even where it differs.
TMyFont TVekParaStyle::Effective() const { return effectiveFont(*this); }

void TVekParaStyle::AssignTo(TMyFont &dest) const { dest = Effective(); }

// The vertical position is lost on this way out; the TMyFont form above keeps it.
void TVekParaStyle::AssignTo(QFont &font, QColor &color) const { assignFontTo(*this, font, color); }
