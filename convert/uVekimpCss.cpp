// CSS of imported HTML: declarations onto reader states, style sheet rules, and adopting the styles they make.
#include "uVekimpCss.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "platform/DelphiMath.h"
#include "platform/Win1252.h"
#include "write/ObjectEditor.h"
#include "write/StyleTableEditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// A unit's index here is its unit number, which CssLengthPixels casts straight to TUnitOfMeasure,
// so the order has to stay that of the enumeration.
constexpr std::array<const char *, 6> kUnits = {"cm", "mm", "in", "pt", "pc", "px"};

std::string_view trimmed(std::string_view s)
{
    // The cast to unsigned keeps letters above 127 from counting as negative and being cut off
    // with the blanks and control characters. The result is a view into the caller's text, not a
    // copy.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

// The number a value starts with: digits, "-" and "." (a "," read as "."); nothing when there is none.
bool readDecimal(std::string_view v, double &out)
{
    std::string digits;
    for (char c : v) {
        // Collects the number's characters one by one: "12,5pt" gives "12.5" and stops at "p".
        // Blanks before the number are passed over, a blank after it ends it, and a word such as
        // "auto" stops the loop with nothing collected.
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            digits += c;
        else if (c == ',')
            digits += '.';
        else if (!digits.empty() || c > ' ')
            break;
    }
    if (digits.empty())
        return false;
    char *end = nullptr;
    out = std::strtod(digits.c_str(), &end);
    // A lone "-" gets this far, but strtod consumes nothing of it and the read fails. Out may have
    // been written even when the result is false, so callers must not use it then.
    return end != digits.c_str() && std::isfinite(out) && std::fabs(out) < 1e6;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative.
std::int16_t clamp16(long long v)
{
    return static_cast<std::int16_t>(std::clamp<long long>(v, -32768, 32767));
}

// The value of a declaration: after ":", blanks and one surrounding quote removed.
std::string_view declarationValue(std::string_view v)
{
    v = trimmed(v);
    // Each end loses at most one quote, independently of the other; the second trim removes blanks
    // that stood inside the quotes.
    if (!v.empty() && (v.front() == '"' || v.front() == '\''))
        v.remove_prefix(1);
    if (!v.empty() && (v.back() == '"' || v.back() == '\''))
        v.remove_suffix(1);
    return trimmed(v);
}

} // namespace

int CssLengthPixels(std::string_view value, int *unit)
{
    const std::string low = plat::lowerAscii(value);
    std::size_t best = std::string::npos;
    int u = 1;
    // The unit named earliest in the text wins, not the first in the table: "12pt 3mm" is read as
    // points. With no unit found, u stays 1, millimetres.
    for (std::size_t k = 0; k < kUnits.size(); ++k)
        if (const std::size_t at = low.find(kUnits[k]); at != std::string::npos && at < best) {
            best = at;
            u = static_cast<int>(k);
        }
    double n = 1.0;
    // A failed read can leave a rejected number in n, so the default is set again.
    if (!readDecimal(value, n))
        n = 1.0;
    if (unit)
        *unit = u;
    const float px = ConvertMeasure(static_cast<TUnitOfMeasure>(u), umPixel, static_cast<float>(n));
    return clamp16(plat::Round(px));
}

int CssPointSize(std::string_view value, int fallback)
{
    // Sizes in other units, and sizes of zero or less, give the fallback, so "12px" changes
    // nothing for a caller that passes its current size.
    if (plat::lowerAscii(value).find("pt") == std::string::npos)
        return fallback;
    double n = 0;
    if (!readDecimal(value, n) || n <= 0)
        return fallback;
    // Halves round away from zero, which is how "10.5pt" becomes 11.
    return clamp16(std::llround(n));
}

// Cuts one declaration off the front per pass and applies it at once, so a later declaration of
// the same property overrides an earlier one. Pieces without a colon and properties not listed
// here are passed over. The state is changed in place, and what no declaration names keeps its
// value.
void ApplyCssDeclarations(THt2State &s, std::string_view declarations, bool linkMode)
{
    while (!declarations.empty()) {
        const std::size_t semi = std::min(declarations.find(';'), declarations.size());
        const std::string_view one = declarations.substr(0, semi);
        // The last declaration may lack its ";", in which case semi is already the full length and
        // semi + 1 would run past the end of the view.
        declarations.remove_prefix(std::min(semi + 1, declarations.size()));
        const std::size_t colon = one.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(one.substr(0, colon));
        const std::string_view value = declarationValue(one.substr(colon + 1));
        const std::string low = plat::lowerAscii(value);
        // Style bits: 1 bold, 2 italic, 4 underline, 8 line-through. The reference picks the
        // text's or the link's set once for all the branches below.
        std::uint8_t &bits = linkMode ? s.LinkStyle : s.Style;
        if (name == "font-size") {
            // The current size is the fallback, so a size that cannot be read in points leaves it
            // as it was.
            const int size = CssPointSize(value, linkMode ? s.LinkSize : s.Size);
            (linkMode ? s.LinkSize : s.Size) = size;
        } else if (name == "color") {
            // The form is checked before the conversion; colour names and short forms such as
            // "#fff" leave the colour unchanged.
            if (value.size() == 7 && value[0] == '#' && std::all_of(value.begin() + 1, value.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                }))
                (linkMode ? s.LinkColor : s.Color) = static_cast<std::uint32_t>(HtmlColorToColor(value));
        } else if (name == "font-style") {
            if (low == "italic")
                bits |= 2;
            else if (low == "normal")
                bits &= static_cast<std::uint8_t>(~2);
        } else if (name == "font-weight") {
            if (low == "bold")
                bits |= 1;
            else if (low == "normal")
                bits &= static_cast<std::uint8_t>(~1);
        } else if (name == "text-decoration") {
            // Both line bits are cleared first, so "none" removes them and one kind replaces the
            // other: bold with line-through (9) becomes bold with underline (5) on "underline".
            bits &= static_cast<std::uint8_t>(~(4 | 8));
            if (low == "underline")
                bits |= 4;
            else if (low == "line-through")
                bits |= 8;
        } else if (linkMode) {
            // The branches above serve both modes; those below belong to the paragraph, and link
            // mode must not reach them.
            continue;
        } else if (name == "font-family") {
            s.FontName = std::string(value.substr(0, 32));
        } else if (name == "text-align") {
            // The index is the alignment number: left 0, right 1, center 2, justify 3. An unknown
            // word keeps the present alignment.
            static const std::array<const char *, 4> aligns = {"left", "right", "center", "justify"};
            for (std::size_t k = 0; k < aligns.size(); ++k)
                if (low == aligns[k])
                    s.Alignment = static_cast<int>(k);
        } else if (name == "list-style-type") {
            if (low == "disc")
                s.Numbering = 10;
            else if (low == "decimal")
                s.Numbering = 6;
            else if (low == "none")
                s.Numbering = 0;
        } else {
            static const std::array<std::pair<const char *, int THt2State::*>, 6> lengths = {{
                {"line-height", &THt2State::LineHeight},
                {"margin-left", &THt2State::LeftMargin},
                {"margin-right", &THt2State::RightMargin},
                {"margin-top", &THt2State::TopMargin},
                {"margin-bottom", &THt2State::BottomMargin},
                {"text-indent", &THt2State::FirstIndent},
            }};
            // The state has one measure unit for all its lengths, so the last length read decides
            // it: "margin-left:1cm;margin-top:3mm" leaves 1, millimetres. Each length is already
            // converted to pixels by its own unit, so the earlier ones are unaffected.
            for (const auto &[css, field] : lengths)
                if (name == css)
                    s.*field = CssLengthPixels(value, &s.MeasureUnit);
        }
    }
}

// Splits the text into lines, then walks them with two pieces of memory: the name from the latest
// comment line, and whether the latest "DIV." rule still waits for its link rule. The name is kept
// until another comment replaces it, so rules without a comment of their own share the previous
// one.
std::vector<TCssClassRule> ReadStyleSheetRules(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t e = std::min(text.find('\n', p), text.size());
        std::string_view line = text.substr(p, e - p);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        p = e + 1;
    }
    // The declarations of the rule whose "{" is on line I: up to "}" on this or a later line; I moves to its end.
    auto body = [&](std::size_t &i) {
        std::string out;
        std::size_t brace = lines[i].find('{');
        std::string_view rest = brace == std::string_view::npos ? std::string_view() : lines[i].substr(brace + 1);
        for (;;) {
            // With no "}" on the line, close is npos and substr takes the whole rest.
            const std::size_t close = rest.find('}');
            out.append(rest.substr(0, close));
            if (close != std::string_view::npos || i + 1 >= lines.size())
                break;
            // The blank stands in for the line break, so that words on two lines do not run
            // together.
            out += ' ';
            // This advances the caller's loop index too, so lines inside a body are not looked at
            // again as rules.
            rest = lines[++i];
        }
        return out;
    };
    std::vector<TCssClassRule> rules;
    std::string name;
    bool pending = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.starts_with("/*")) {
            std::string_view n = line.substr(2);
            n = n.substr(0, n.rfind("*/"));
            name = std::string(trimmed(n));
        } else if (plat::startsWithText(line, "DIV.")) {
            TCssClassRule r;
            r.Name = name;
            const std::string_view after = line.substr(4);
            r.ClassName = std::string(after.substr(0, std::min(after.find_first_of(" \t{"), after.size())));
            r.Paragraph = body(i);
            rules.push_back(std::move(r));
            pending = true;
        } else if (plat::startsWithText(line, "A.")) {
            const std::string_view after = line.substr(2);
            const std::string_view cls = after.substr(0, std::min(after.find_first_of(" \t{"), after.size()));
            // The body is read even when the class turns out not to match, so that the walk still
            // moves past its lines.
            const std::string decls = body(i);
            // Pending is set only after a rule was pushed, which makes back() valid here. The
            // first match clears it, so a second "A." rule of the class is ignored; "A.Body:hover"
            // does not match either, since the class is cut only at a blank, tab or "{".
            if (pending && cls == rules.back().ClassName) {
                rules.back().Link = decls;
                rules.back().HasLink = true;
                pending = false;
            }
        }
    }
    return rules;
}

void StateToStyleRecord(const THt2State &s, TVekRecord &r)
{
    using vek::StyleLength;
    // The setters write through this view into the caller's record. The state holds plain
    // integers, so sizes, lengths and the small codes are clamped to the range of their fields
    // first.
    const vek::StyleEdit style(r, stileParagrafo);
    const auto u8 = [](int v) { return std::clamp(v, 0, 255); };
    style.SetFontName(s.FontName);
    style.SetSize(clamp16(s.Size));
    style.SetColor(static_cast<TColor>(s.Color));
    style.SetFontStyle(s.Style);
    style.SetLinkSize(clamp16(s.LinkSize));
    style.SetLinkColor(static_cast<TColor>(s.LinkColor));
    style.SetLinkStyle(s.LinkStyle);
    const std::pair<StyleLength, int> lengths[] = {
        {StyleLength::Left, s.LeftMargin},        {StyleLength::Right, s.RightMargin},
        {StyleLength::Top, s.TopMargin},          {StyleLength::Bottom, s.BottomMargin},
        {StyleLength::LineHeight, s.LineHeight}, {StyleLength::FirstIndent, s.FirstIndent},
    };
    for (const auto &[which, pixels] : lengths)
        style.SetLength(which, clamp16(pixels));
    style.SetMeasureUnit(u8(s.MeasureUnit));
    style.SetAlignment(u8(s.Alignment));
    style.SetNumbering(u8(s.Numbering));
    style.SetVertPos(s.Position);
}

namespace {

// A length of a style as a style sheet in Unit carries it: written rounded in that unit, read back in pixels.
std::int16_t asWritten(std::int16_t px, int unit)
{
    // This one value is passed through as it is, without conversion or rounding.
    if (px == -32000)
        return px;
    const auto u = static_cast<TUnitOfMeasure>(unit >= 0 && unit <= 5 ? unit : umPixel);
    // Rounding to whole units loses precision: if a unit measured 4 pixels, 11 pixels would be
    // 2.75 units, written as 3 and read back as 12.
    const auto inUnit = static_cast<float>(plat::Round(ConvertMeasure(umPixel, u, px)));
    return clamp16(plat::Round(ConvertMeasure(u, umPixel, inUnit)));
}

bool equalAsWritten(const TVekoggetto &own, const TVekoggetto &imported, bool cssLengths)
{
    using vek::StyleLength;
    if (own.IsFree() || own.Kind != stileParagrafo)
        return false;
    if (!cssLengths)
        return EqualsStyle(own, imported);
    // An imported length has already been through the sheet's rounding, so the document's lengths
    // go through the same rounding before the two are compared.
    const int unit = vek::Style(imported).MeasureUnit();
    // The own style as the sheet gives it back, compared as any two styles are.
    TVekoggetto shown;
    shown.Kind = stileParagrafo;
    shown.Record = own.Record;
    const vek::StyleEdit view(shown);
    for (StyleLength f : {StyleLength::Left, StyleLength::Right, StyleLength::Top, StyleLength::Bottom,
                          StyleLength::LineHeight, StyleLength::FirstIndent})
        view.SetLength(f, asWritten(clamp16(view.Length(f)), unit));
    // Without this, a style kept in another unit could differ from the imported one by its unit
    // alone.
    view.SetMeasureUnit(unit);
    return EqualsStyle(shown, imported);
}

} // namespace

// Takes ownership of the style. If one of the document's own styles is returned, the imported one
// is destroyed on return; otherwise it passes to the document's objects. The pointer returned is
// not the caller's to delete.
TVekoggetto *AdoptImportedStyle(TVekset &doc, std::unique_ptr<TVekoggetto> style, bool cssLengths)
{
    const std::string name = style->DisplayName();
    // Equal styles are looked for before the search by name alone, so an exact match is preferred
    // to a style that merely shares the name.
    for (int n = 0; n < doc.Objects().SlotCount(stileParagrafo); ++n)
        if (TVekoggetto *own = doc.Objects().GetObject(stileParagrafo, n);
            own && equalAsWritten(*own, *style, cssLengths) && plat::sameText(own->DisplayName(), name))
            return own;
    // An unnamed style skips this search and is registered under a name built from "Style".
    if (!name.empty())
        if (TVekoggetto *same = TVekStyleTableEditor(doc.Styles()).StyleByName(name))
            return same;
    // The name has to be set before Register, because the move leaves this pointer empty.
    style->SetName(TVekStyleTableEditor(doc.Styles())
                       .UniqueStyleName(name.empty() ? std::string("Style") : name)
                       .substr(0, vek::Style::NameMax));
    return doc.Objects().Register(std::move(style));
}
