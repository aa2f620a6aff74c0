// The HTML page writer: one page of a document as one HTML file. The head (title, META lines, page marker,
// style-sheet link and the scripts the page needs) and the body made of the page's tagged text: paragraphs,
// character runs, links, tables, pictures with maps and rollovers, form fields and buttons, floating frames and
// multimedia. Every text from the document is escaped for where it lands; raw-HTML objects stay as the author
// wrote them.
#include "uVekexp.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/PropListStream.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uDatiFinestra.h"
#include "foundation/uHtmlEntities.h"
#include "foundation/uMsgDir.h"
#include "frames/uVekCorniceWrite.h"
#include "platform/DelphiMath.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

using htmlout::Attr;
using htmlout::JsString;

namespace {

// The generated HTML uses this line break, so the output does not depend on the platform the
// converter runs on.
constexpr const char *kCrLf = "\r\n";

// One bit for each script need. The bits are set in PageWriter::features while links, pictures and
// buttons are written, and page() reads them afterwards to decide which functions go into the
// head. ftScriptFile stands apart: it links the site's script file, while the others add functions
// inline.
enum Feature : std::uint8_t {
    ftBrowser = 1,
    ftRollover = 2,
    ftClose = 4,
    ftOpen = 8,
    ftOpenNew = 16,
    ftScriptFile = 32,
};

// A null pointer and an object marked free both count as missing. The lookup helpers can return
// either, so every result is passed through this test before its name or content is written.
bool isLive(const TVekoggetto *o)
{
    return o && !o->IsFree();
}

std::string color(std::int32_t c)
{
    return ColorToHex(static_cast<TColor>(c));
}

// Placed pictures build their HTML names from this: the IMG name, the map name and the argument of
// the rollover call must agree letter for letter, so all of them use this one spelling of the
// object number.
std::string hex6(std::int32_t n)
{
    return IntToLowHex(static_cast<std::uint32_t>(n), 6);
}

// The text after the leading block of a stream: a 32-bit length L, L bytes, then the text. Empty when the
// length does not fit the data.
std::string textAfterBlock(const std::string &data)
{
    // This check comes first because the later comparison with data.size() - 4 would wrap around
    // for shorter data.
    if (data.size() < 4)
        return {};
    std::uint32_t length = 0;
    // The length is stored low byte first, so the loop starts at byte 3 and shifts down to byte 0.
    // The bytes 02 00 00 00 give 2. With "abXY" after them the result is "XY", the text from
    // offset 6.
    for (int k = 3; k >= 0; --k)
        length = (length << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(k)]);
    if (length > data.size() - 4)
        return {};
    return data.substr(4 + length);
}

// Many kinds of object keep author-written HTML or extra attributes in their secondary stream
// behind such a block. An object without that stream gives an empty text, so callers can append
// the result without asking.
std::string secondaryText(const TVekoggetto &o)
{
    return o.Secondary() ? textAfterBlock(o.Secondary()->data()) : std::string();
}

bool hasHexDigits(const std::string &s, std::size_t at, std::size_t n)
{
    // The range is tested against the whole string, not against the end of the page text. A caller
    // that works with a shorter end must check that end itself, as body() does.
    if (at + n > s.size())
        return false;
    for (std::size_t k = 0; k < n; ++k)
        if (plat::hexDigitValue(s[at + k]) < 0)
            return false;
    return true;
}

std::uint32_t hexValue(const std::string &s, std::size_t at, std::size_t n)
{
    // Call this only after hasHexDigits has accepted the same range: a non-digit would give -1 and
    // spoil every bit of the result. Up to 8 digits fit the 32 bits; "0000001A" gives 26.
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < n; ++k)
        v = (v << 4) | static_cast<std::uint32_t>(plat::hexDigitValue(s[at + k]));
    return v;
}

// A string field as a page shows it: a cleared one (Has<Field> false) shows nothing, not its bytes.
std::string shown(bool has, std::string text)
{
    return has ? std::move(text) : std::string();
}

// The parameter is a flag, not a percentage: 1 means that the size beside it is in percent, and
// any other value writes a plain number without a unit.
std::string sizeUnit(int percent)
{
    return percent == 1 ? "%" : "";
}

} // namespace

// ---- state -----------------------------------------------------------------------------------------------------

void THt2State::Reset()
{
    // ReaderValue is carried over the reset; every other field returns to its default. tableCell
    // calls this for each new cell, so nothing that hangs on the paragraph before leaks into the
    // cell.
    const int keep = ReaderValue;
    *this = THt2State();
    ReaderValue = keep;
}

void THt2State::AssignStyle(const TVekoggetto &style)
{
    // Only the fields below are taken from the style. FontOpen, which tells whether a FONT element
    // is open in the output, is not a style property and keeps its value.
    const vek::Style r(style);
    FontName = shown(r.HasFontName(), r.FontName());
    Size = r.Size();
    Color = static_cast<std::uint32_t>(r.Color());
    Style = r.FontStyle();
    LinkSize = r.LinkSize();
    LinkColor = static_cast<std::uint32_t>(r.LinkColor());
    LinkStyle = r.LinkStyle();
    LeftMargin = r.Length(vek::StyleLength::Left);
    RightMargin = r.Length(vek::StyleLength::Right);
    TopMargin = r.Length(vek::StyleLength::Top);
    BottomMargin = r.Length(vek::StyleLength::Bottom);
    LineHeight = r.Length(vek::StyleLength::LineHeight);
    FirstIndent = r.Length(vek::StyleLength::FirstIndent);
    MeasureUnit = r.MeasureUnit();
    Alignment = r.Alignment();
    Numbering = r.Numbering();
    Position = static_cast<std::uint8_t>(r.VertPos());
}

bool THt2StateList::Pop()
{
    // Popping an empty list changes nothing and reports false. Otherwise the saved state is
    // assigned into the current object instead of replacing that object, so references to the
    // current state stay valid and see the restored values.
    if (saved_.empty())
        return false;
    *current_ = saved_.back();
    saved_.pop_back();
    kinds_.pop_back();
    return true;
}

void THt2StateList::Clear()
{
    // Unlike Pop, this creates a new current object, so a reference taken from the list before the
    // call must not be used after it.
    saved_.clear();
    kinds_.clear();
    current_ = std::make_unique<THt2State>();
}

// ---- FONT elements and window features -------------------------------------------------------------------------

std::string HtmlFontSize(int points)
{
    // Each limit is the largest point size that still gets the name at the same index. The first
    // limit that is not below the size wins: 12 gives "+0", 13 gives "+1" through the limit 14,
    // and 20 gives "+3" through the limit 27.
    static constexpr std::array<int, 7> limits = {8, 10, 12, 14, 19, 27, 34};
    static constexpr std::array<const char *, 7> names = {"-2", "-1", "+0", "+1", "+2", "+3", "+4"};
    for (std::size_t k = 0; k < limits.size(); ++k)
        if (limits[k] >= points)
            return names[k];
    // Larger sizes are the largest HTML size.
    return "+4";
}

namespace {

// A font name as it may stand inside a CSS string in a single-quoted attribute, and as an attribute value.
std::string cssFontName(const std::string &name)
{
    std::string out = name;
    // The characters are dropped, not escaped, because two kinds of quoting meet here: a double
    // quote would end the CSS string, a single quote the style attribute around it. A name such as
    // A"B;C comes out as ABC.
    std::erase_if(out, [](char c) { return c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == ';'; });
    return out;
}

} // namespace

std::string FontTag(const TMyFont &base, const TMyFont &font, bool force, bool compatible)
{
    // Two independent descriptions are built. The old attributes measure the font against black
    // 12-point Arial and are written only in compatible mode; the CSS part holds only what differs
    // from the base font. A font that differs from the base in size 14 alone gives font-size:14pt
    // and, when compatible, SIZE=+1 as well.
    std::string old;
    const bool plain = font.Color == 0 && font.Size == 12 && plat::lowerCase(font.Name) == "arial";
    // force matters only together with compatible. Even then an attribute is written only where
    // its own value departs from black, 12 points or Arial, so a forced plain font still adds
    // nothing here.
    if (compatible && (force || !plain)) {
        if (font.Size != 12)
            old += " SIZE=" + HtmlFontSize(font.Size);
        if (font.Color != 0)
            old += " COLOR=#" + ColorToHex(font.Color);
        if (plat::lowerCase(font.Name) != "arial")
            old += " FACE=\"" + Attr(font.Name) + "\"";
    }
    std::string style;
    if (base.Color != font.Color)
        style += "color:#" + ColorToHex(font.Color) + ";";
    if (base.Name != font.Name)
        style += "font-family:\"" + cssFontName(font.Name) + "\";";
    if (base.Size != font.Size)
        style += "font-size:" + std::to_string(font.Size) + "pt;";
    if (base.Style.has(fsBold) && !font.Style.has(fsBold))
        style += "font-weight:normal;";
    if (base.Style.has(fsItalic) && !font.Style.has(fsItalic))
        style += "font-style:normal;";
    // Underline and strike-out share one CSS property, so they are compared together. If a font
    // has both, the underline is the one written.
    const auto lines = [](const TMyFont &f) { return f.Style.bits() & (fsUnderline | fsStrikeOut); };
    if (lines(base) != lines(font)) {
        if (font.Style.has(fsUnderline))
            style += "text-decoration:underline;";
        else if (font.Style.has(fsStrikeOut))
            style += "text-decoration:line-through;";
        else
            style += "text-decoration:normal;";
    }
    // An empty result means that no FONT element is needed. The callers rely on this: they set
    // FontOpen from it, and FontOpen later decides whether a closing FONT tag is written.
    if (style.empty() && old.empty())
        return {};
    return "<FONT" + (style.empty() ? std::string() : " style='" + style + "'") + old + ">";
}

std::string WindowFeatures(const std::string *record)
{
    // The result is the third argument of the PellioF_open call and begins with its own comma.
    // Without a usable record it is an empty JavaScript string, not nothing, so the opener name
    // that follows stays the fourth argument.
    if (!record)
        return ",''";
    const std::optional<TDatiFinestraRec> r = TDatiFinestraRec::fromBytes(*record);
    if (!r)
        return ",''";
    std::vector<std::string> f;
    const auto add = [&f](const char *name, int value) {
        f.push_back(std::string(name) + "=" + std::to_string(value));
    };
    // Each pair is set or unset as a whole, as its first field says.
    if (r->Width != TDatiFinestraRec::Unset) {
        add("height", r->Height);
        add("width", r->Width);
    }
    if (r->ScreenX != TDatiFinestraRec::Unset)
        add("screenX", r->ScreenX);
    if (r->Left != TDatiFinestraRec::Unset)
        add("left", r->Left);
    if (r->ScreenX != TDatiFinestraRec::Unset)
        add("screenY", r->ScreenY);
    if (r->Left != TDatiFinestraRec::Unset)
        add("top", r->Top);
    add("dependent", r->Dependent);
    add("fullscreen", r->FullScreen);
    add("location", r->AddressBar);
    add("menubar", r->MenuBar);
    add("resizable", r->Resizable);
    add("scrollbars", r->ScrollBars);
    add("status", r->StatusBar);
    add("toolbar", r->Toolbar);
    // The pieces are joined by commas within one JavaScript string, for example
    // ,'height=300,width=400,dependent=0' and so on up to the toolbar entry.
    std::string out = ",'";
    for (std::size_t k = 0; k < f.size(); ++k)
        out += (k ? "," : "") + f[k];
    return out + "'";
}

// ---- the page writer -------------------------------------------------------------------------------------------

namespace {

// One writer serves one call of a converter entry point. While the text is translated it gathers
// side results: the pictures and linked pages the caller has to write too, the script features,
// and the rollover pictures to preload. The constructor dereferences LinkedVekset, so the entry
// points test that pointer first.
class PageWriter {
public:
    PageWriter(TVektoHtml &conv, TObjectList &pictures, TObjectList *linked, int pass)
        : c(conv), doc(*conv.LinkedVekset), pictures_(pictures), linked_(linked), pass_(pass)
    {
    }

    std::string page(TVekoggetto *page);
    void body(TVekoggetto *page, int mode, bool isMain, std::string &out);
    std::string attached(TVekoggetto *object, const std::string *data);
    std::string component(TVekoggetto *media, TVekoggetto *comp);

    // Filled while text is translated, which is why page() builds the body into a separate string
    // before it finishes the head.
    std::uint8_t features = 0;
    // The page being written, even while the text of its header or footer is translated. Previous
    // and next links and the opener name are worked out from it. Only page() sets it, so it stays
    // null when just attached HTML or a template is expanded.
    TVekoggetto *mainPage = nullptr;

private:
    // A table whose end has not been written yet. cells counts the calls of tableCell for it and
    // so is the index of the next cell, row by row.
    struct Table {
        TVekoggetto *object;
        int cells;
    };
    // The writing state of one page text.
    struct Text {
        // Borrowed from the string in body(), which has to outlive this structure. The end field
        // may lie before the end of that string, so scanning must stop at end and not at the
        // string's size.
        const std::string *t = nullptr;
        std::size_t p = 0;
        std::size_t end = 0;
        std::string *out = nullptr;
        // base is the font of the paragraph's style, run the font wanted for the next characters.
        // FONT tags describe run relative to base, because the style sheet class of the paragraph
        // already gives base.
        TMyFont base, run;
        // Set when a run tag has been read but its HTML has not been written. flushRun does that
        // as soon as something has to appear, so runs without content leave no empty elements.
        bool runPending = false;
        int styleNumber = 0;
        // These three hold the paragraph's link look. linkOpenTag compares the current state with
        // them and writes CSS only for the differences.
        std::uint32_t linkColor = 0xFF0000;
        int linkSize = -1;
        std::uint8_t linkStyle = 4;
        // The object whose A element is open in the output, or null. Anything that needs an A
        // element of its own has to close this one and open it again from the same object.
        TVekoggetto *openLink = nullptr;
        bool paragraphOpen = false;
        // True from the opening of a table cell until something is written into it. A cell that is
        // still empty when it ends gets a non-breaking space.
        bool cellEmpty = false;
        bool prevBlank = false;
        // The next number for numbered paragraphs. Plain paragraphs, bullets and tables set it
        // back to 1.
        int listCounter = 1;
        int formCounter = 0;
        // Open tables, innermost last. Each entry goes with one saved state in the list below:
        // embedded() pushes both, and both are removed again when the table ends.
        std::vector<Table> tables;
        THt2StateList states;
        // Reading past the end gives a zero byte, so code can look several characters ahead
        // without a range check.
        char at(std::size_t k) const { return k < end ? (*t)[k] : '\0'; }
        // Moves behind the next closing bracket, or to the end if there is none. The attribute
        // readers can stop anywhere inside a tag; this call brings the position back to plain
        // text.
        void skipTag()
        {
            while (p < end && (*t)[p] != '>')
                ++p;
            if (p < end)
                ++p;
        }
    };

    // A negative identifier means no object. The result may still be an object marked free, so
    // callers add isLive.
    TVekoggetto *object(std::int32_t id) const { return id < 0 ? nullptr : doc.Objects().ObjectById(id); }
    TVekoggetto *picture(std::int32_t v) const
    {
        if (v == -1)
            return nullptr;
        // Only the low 24 bits are the picture's number. The top byte, which backgroundAttribute
        // tests, is masked off: 0x0100002A asks for picture 42.
        TVekoggetto *o = doc.Objects().GetObject(immagine, v & 0xFFFFFF);
        return isLive(o) ? o : nullptr;
    }
    // The name comes back escaped for an HTML attribute. Where a name goes into JavaScript, the
    // code takes ObjectFileName directly and applies JsString before Attr.
    std::string fileOf(TVekoggetto *o, int pass = 0) { return Attr(c.ObjectFileName(o, pass)); }
    // Naming and registering belong together: a picture mentioned in the HTML must also be in the
    // caller's list, or the page would refer to a file the caller knows nothing about.
    std::string addPicture(TVekoggetto *o)
    {
        pictures_.Add(o);
        return fileOf(o, 2);
    }

    // Tagged-text reading.
    enum class Read { Absent, Bad, Value };
    // Reads one attribute if its key letter stands at the current position. Absent leaves the
    // position alone, Value moves behind the closing blank, and Bad moves on by one character.
    // Since nothing is searched for, the callers must ask for the keys in the order in which they
    // are stored.
    Read value(Text &s, char key, std::string &v);
    bool number(Text &s, char key, int &v);
    bool hexColor(Text &s, char key, TColor &v);
    void readFont(Text &s, bool runTag);

    void flushRun(Text &s);
    std::string closeRunTags(const THt2State &st) const;
    static std::string closeParagraphTags(const THt2State &st);
    void openParagraph(Text &s);
    void embedded(Text &s, TVekoggetto *o);
    void tableCell(Text &s);
    std::string backgroundAttribute(std::int32_t v);
    std::string linkOpenTag(Text &s, TVekoggetto *target);
    std::string linkAttributes(TVekoggetto *target);
    std::string clickAttribute(TVekoggetto *target);
    std::string specialFile(TVekoggetto *link);
    std::string openCall(TVekoggetto *link, bool withAnchor);
    std::string cartCall(TVekoggetto *link);
    void picturePlaced(Text &s, TVekoggetto *o);
    void field(Text &s, TVekoggetto *o);
    void button(Text &s, TVekoggetto *o);
    void formStart(Text &s, TVekoggetto *o);
    void media(Text &s, TVekoggetto *o);
    void shortObject(Text &s, TVekoggetto *o);

    TVektoHtml &c;
    TVekset &doc;
    TObjectList &pictures_;
    TObjectList *linked_;
    int pass_;
    // Mouse-over pictures met on the page, in order. page() writes a script from them that loads
    // them in advance.
    TObjectList rollovers_;
};

// ---- reading attributes

PageWriter::Read PageWriter::value(Text &s, char key, std::string &v)
{
    if (s.at(s.p) != key)
        return Read::Absent;
    std::size_t q = s.p + 1;
    // A font name may contain blanks, so it can stand in quotes, and then the closing quote ends
    // it instead of the first blank. Without an opening quote the name is read like the other
    // values.
    if (key == 'F' && s.at(q) == '"') {
        const std::size_t close = s.t->find('"', q + 1);
        // The search runs over the whole string, so a quote found at or behind the end of the page
        // text counts as missing.
        if (close == std::string::npos || close >= s.end) {
            ShowInfoBox("Truncated line!");
            ++s.p;
            return Read::Bad;
        }
        v = s.t->substr(q + 1, close - q - 1);
        s.p = close + 1;
        if (s.at(s.p) == ' ')
            ++s.p;
        return Read::Value;
    }
    // A value has at most 11 characters and must be followed by a blank: "S12 " gives "12" and
    // moves the position by four. The limit keeps a damaged tag from swallowing the text behind
    // it.
    for (std::size_t k = 0; k < 12; ++k) {
        const char ch = s.at(q + k);
        if (ch == ' ') {
            v = s.t->substr(q, k);
            s.p = q + k + 1;
            return Read::Value;
        }
        if (ch == '\0')
            break;
    }
    ShowErrorBox("Truncated line!");
    ++s.p;
    return Read::Bad;
}

bool PageWriter::number(Text &s, char key, int &v)
{
    std::string text;
    // On false the caller's variable is untouched, which lets callers keep a default in it. A
    // value that is present but is not a number becomes 0.
    if (value(s, key, text) != Read::Value)
        return false;
    v = DigitsToIntDef(text, 0);
    return true;
}

bool PageWriter::hexColor(Text &s, char key, TColor &v)
{
    std::string text;
    if (value(s, key, text) != Read::Value)
        return false;
    // Brings the text to exactly six digits before the conversion: "FF" becomes "FF0000", and
    // anything beyond the sixth character is cut off.
    text.resize(6, '0');
    v = HexColorToColor(text.c_str());
    return true;
}

void PageWriter::readFont(Text &s, bool runTag)
{
    // Changes only what the tag names; everything else in run stays as the caller left it. The
    // keys are tried in the fixed order c, F, s, i, g, y, p.
    TColor col = 0;
    if (hexColor(s, 'c', col))
        s.run.Color = col;
    std::string name;
    if (value(s, 'F', name) == Read::Value)
        s.run.Name = name.substr(0, 20);
    int v = 0;
    if (number(s, 's', v))
        s.run.Size = v;
    // The separate italic and bold letters are read in run tags only; paragraph tags pass false.
    if (runTag && number(s, 'i', v))
        s.run.Style.set(fsItalic, v == 1);
    if (runTag && number(s, 'g', v))
        s.run.Style.set(fsBold, v == 1);
    // Both styles in one number: bit 1 is bold, bit 2 italic, so 3 means both and 0 clears both.
    // It is read after the single letters and therefore overrides them.
    if (number(s, 'y', v)) {
        s.run.Style.set(fsBold, (v & 1) != 0);
        s.run.Style.set(fsItalic, (v & 2) != 0);
    }
    // Position 1 becomes SUB and 2 becomes SUP; other values write no element.
    if (number(s, 'p', v))
        s.run.Position = static_cast<std::uint8_t>(v & 0x7F);
}

// ---- runs and paragraphs

std::string PageWriter::closeRunTags(const THt2State &st) const
{
    // Works from the state alone and does not change it. A caller that goes on using the state has
    // to clear FontOpen itself, or the same FONT element would be closed twice.
    std::string out;
    if (st.Style & fsItalic)
        out += "</I>";
    if (st.Style & fsBold)
        out += "</B>";
    if (st.Position == 1)
        out += "</SUB>";
    else if (st.Position == 2)
        out += "</SUP>";
    if (st.FontOpen)
        out += "</FONT>";
    return out;
}

std::string PageWriter::closeParagraphTags(const THt2State &st)
{
    return std::string(st.Numbering != 0 ? "</LI>" : "") + "</DIV>" + kCrLf;
}

void PageWriter::flushRun(Text &s)
{
    // May be called whenever output is about to follow: without a waiting run it does nothing.
    if (!s.runPending)
        return;
    // The state describes the tags now open, run the ones wanted. The method writes the step from
    // one to the other and then copies run into the state.
    THt2State &st = s.states.Current();
    std::string &out = *s.out;
    const TMyFont &r = s.run;
    const bool changed = static_cast<std::uint32_t>(r.Color) != st.Color || r.Name != st.FontName ||
                         r.Size != st.Size || r.Style.bits() != st.Style;
    // The tag is worked out against the paragraph's base font and not against the run before,
    // because the earlier FONT element is closed first and its settings end with it.
    const std::string tag = FontTag(s.base, r, false, c.ExpCompatibleOB);
    // When a FONT element has to be closed or opened, the bold, italic and position elements
    // inside it are all closed before and opened again after it. Without a FONT change only the
    // differences are written.
    const bool full = (changed && st.FontOpen) || !tag.empty();
    const bool wasItalic = st.Style & fsItalic, wasBold = st.Style & fsBold;
    const bool italic = r.Style.has(fsItalic), bold = r.Style.has(fsBold);
    if (full) {
        if (wasItalic)
            out += "</I>";
        if (wasBold)
            out += "</B>";
        if (st.Position == 1)
            out += "</SUB>";
        else if (st.Position == 2)
            out += "</SUP>";
    } else {
        if (wasItalic && !italic)
            out += "</I>";
        if (wasBold && !bold)
            out += "</B>";
        // Here no FONT element is in play. SUB and SUP exclude each other, so the old one is
        // closed when the position switches between them or returns to normal.
        if (st.Position != r.Position) {
            if (st.Position == 2 && r.Position == 1)
                out += "</SUP>";
            else if (st.Position == 1 && r.Position == 2)
                out += "</SUB>";
            else if (r.Position == 0)
                out += st.Position == 1 ? "</SUB>" : st.Position == 2 ? "</SUP>" : "";
        }
    }
    // When only the position differs, the FONT element stays as it is. Otherwise the old one ends
    // here, and the new tag may be empty if the run has returned to the base font.
    if (changed) {
        if (st.FontOpen)
            out += "</FONT>";
        st.FontOpen = !tag.empty();
        out += tag;
    }
    if (full) {
        if (bold)
            out += "<B>";
        if (italic)
            out += "<I>";
        if (r.Position == 1)
            out += "<SUB>";
        else if (r.Position == 2)
            out += "<SUP>";
    } else {
        if (bold && !wasBold)
            out += "<B>";
        if (italic && !wasItalic)
            out += "<I>";
        if (r.Position == 1 && st.Position != 1)
            out += "<SUB>";
        else if (r.Position == 2 && st.Position != 2)
            out += "<SUP>";
    }
    // The state must now match the tags just written, since the next flushRun and closeRunTags
    // close elements by it.
    st.Color = r.Color;
    st.Size = r.Size;
    st.FontName = r.Name;
    st.Style = r.Style.bits();
    st.Position = r.Position;
    s.runPending = false;
}

void PageWriter::openParagraph(Text &s)
{
    // A new paragraph starts fresh: its first blank is an ordinary one, and no link counts as
    // open.
    s.prevBlank = false;
    s.openLink = nullptr;
    s.p += 2; // "<Z"
    if (s.at(s.p) == ' ')
        ++s.p;
    int n = 0;
    // The first S is the number of the paragraph style. A second S further on in the same tag is
    // the link size; only the reading order tells them apart.
    if (!number(s, 'S', n))
        n = 0;
    s.styleNumber = n;
    TVekoggetto *style = doc.Objects().GetObject(stileParagrafo, n);
    // A style that is gone is treated as none. The base font and link look of the paragraph before
    // then stay in force, while the class attribute still carries the requested number.
    if (!isLive(style))
        style = nullptr;
    if (style) {
        const vek::Style r(*style);
        s.base.Name = shown(r.HasFontName(), r.FontName());
        s.base.Size = r.Size();
        s.base.Color = r.Color();
        s.base.Style = TFontStyles::fromBits(r.FontStyle());
        s.base.Position = r.VertPos();
        s.linkColor = static_cast<std::uint32_t>(r.LinkColor());
        s.linkSize = r.LinkSize();
        s.linkStyle = r.LinkStyle();
    }
    THt2State &st = s.states.Current();
    std::string &out = *s.out;
    // The previous paragraph has to be closed before the state takes on the new style, because the
    // closing tags are chosen from the old values. The non-breaking space keeps an empty paragraph
    // from collapsing.
    if (s.paragraphOpen)
        out += "&nbsp;" + closeRunTags(st) + closeParagraphTags(st);
    out += "<DIV";
    // The run starts as the style's font, and the paragraph's own font attributes are laid over
    // it.
    s.run = s.base;
    readFont(s, false);
    const bool fontOpen = st.FontOpen;
    if (style)
        st.AssignStyle(*style);
    st.FontOpen = fontOpen;
    // These come after AssignStyle so that the paragraph's own font settings win over the style's.
    st.Style = s.run.Style.bits();
    st.FontName = s.run.Name;
    st.Color = s.run.Color;
    st.Size = s.run.Size;
    st.Position = s.run.Position;

    std::string css;
    const bool useCss = c.ExpCSS == ecUseCSS;
    int v = 0;
    // The value of P is not used, but it has to be read: otherwise the position would stay on it
    // and none of the keys after it would be recognised.
    number(s, 'P', v);
    if (number(s, 'A', v)) {
        st.Alignment = v;
        static const char *const names[] = {"left", "right", "center", "justify"};
        // A value outside the four names falls back to "left" in the CSS; the state keeps the
        // value as stored.
        if (useCss)
            css += std::string("text-align: ") + names[v >= 0 && v < 4 ? v : 0] + ";";
    }
    if (number(s, 'N', v)) {
        st.Numbering = v;
        if (useCss)
            css += v == 6    ? "list-style-type:decimal;"
                   : v == 10 ? "list-style-type:disc;"
                   : v == 0  ? "list-style-type:none;"
                             : "";
    }
    // The unit has to be known before the measures below, because CssMeasure turns each number
    // into CSS with it. Without M the unit of the style applies.
    if (number(s, 'M', v))
        st.MeasureUnit = v;
    // The rows stand in the order in which the keys are stored in the tag. Reordering them would
    // make the reader miss values, since it tests only the current position. Capital L is the line
    // height, small l the left margin.
    const struct {
        char key;
        int THt2State::*field;
        const char *css;
    } measures[] = {
        {'L', &THt2State::LineHeight, "line-height: "}, {'I', &THt2State::FirstIndent, "text-indent: "},
        {'l', &THt2State::LeftMargin, "margin-left: "}, {'r', &THt2State::RightMargin, "margin-right: "},
        {'t', &THt2State::TopMargin, "margin-top: "},   {'b', &THt2State::BottomMargin, "margin-bottom: "},
    };
    for (const auto &m : measures)
        if (number(s, m.key, v)) {
            st.*m.field = v;
            if (useCss)
                css += std::string(m.css) + htmlout::CssMeasure(v, st.MeasureUnit) + ";";
        }
    TColor col = 0;
    if (hexColor(s, 'C', col))
        s.linkColor = st.LinkColor = static_cast<std::uint32_t>(col);
    if (number(s, 'S', v))
        s.linkSize = st.LinkSize = v;
    // The bits are added to the link style that came from the paragraph style, after masking to
    // bold, italic and underline. This key can switch a property on but not off.
    if (number(s, 'Y', v))
        s.linkStyle = st.LinkStyle = static_cast<std::uint8_t>(st.LinkStyle | (v & (fsBold | fsItalic | fsUnderline)));
    static const char *const aligns[] = {"left", "right", "center", "justify"};
    // The plain HTML attribute is written whether or not CSS is in use. Left alignment is the
    // default and needs none.
    if (st.Alignment != 0)
        out += std::string(" ALIGN=") + aligns[st.Alignment > 0 && st.Alignment < 4 ? st.Alignment : 0];
    // The class name is the letter s and the style number. Links in the paragraph use the same
    // class through styleNumber.
    out += " class=s" + std::to_string(n);
    out += css.empty() ? std::string(">") : " style='" + css + "'>";
    out += kCrLf;
    // Numbered paragraphs are type 6, bullets type 10. The sequence 6, 6, 10, 6 gives 1, 2, a
    // bullet and 1 again. Other types leave the counter as it is.
    if (st.Numbering == 0) {
        s.listCounter = 1;
    } else if (st.Numbering == 6) {
        out += "<!lisnum>" + std::to_string(s.listCounter++) + ". <!/lisnum>";
    } else if (st.Numbering == 10) {
        out += "<LI>";
        s.listCounter = 1;
    }
    // Opens the paragraph's own font at once instead of waiting for flushRun; the state above
    // already holds the same values.
    const std::string tag = FontTag(s.base, s.run, false, c.ExpCompatibleOB);
    out += tag;
    st.FontOpen = !tag.empty();
    if (s.run.Style.has(fsBold))
        out += "<B>";
    if (s.run.Style.has(fsItalic))
        out += "<I>";
    if (s.run.Position == 1)
        out += "<SUB>";
    else if (s.run.Position == 2)
        out += "<SUP>";
    // A run tag read before this paragraph and still waiting must not be written into it; the
    // elements for the paragraph's own font have just been opened.
    s.runPending = false;
    s.paragraphOpen = true;
}

// ---- links

std::string PageWriter::specialFile(TVekoggetto *link)
{
    // Returns an unescaped name, so each caller escapes it for the place it lands in. A missing
    // target leaves the file part empty, and with anchor 7 the result is then just "#an7".
    const vek::SpecialLink view(*link);
    TVekoggetto *target = object(view.Target());
    std::string file;
    if (isLive(target)) {
        // The page with its frame set is its normal file; the page alone is its second file.
        const bool normal = view.TargetIs() == vek::TargetKind::FrameSet || target->Kind != testoHtml;
        // The page alone is a separate file, so its page is put on the linked list for the caller
        // to write as well. With no list given, only the name is produced.
        if (!normal && linked_)
            linked_->Add(target);
        file = c.ObjectFileName(target, normal ? 0 : 1);
    }
    const std::int32_t anchor = view.Anchor();
    if (anchor >= 0)
        file += "#an" + std::to_string(anchor);
    return file;
}

std::string PageWriter::openCall(TVekoggetto *link, bool withAnchor)
{
    // The head must define PellioF_open for every call written here, so the feature is noted where
    // the call is built.
    features |= ftOpen;
    std::string file = specialFile(link);
    // Cuts the name at the first '#'. shortObject uses this form for windows that are opened by a
    // script while the page loads.
    if (!withAnchor)
        file = file.substr(0, file.find('#'));
    const vek::SpecialLink view(*link);
    const std::string name = SanitizeTitle(shown(view.HasWindowName(), view.WindowName()));
    const vek::WindowMode mode = view.Mode();
    const std::string record = link->PrimaryBytes();
    // Only named windows and popups carry window settings, and the bytes count as a record only if
    // they are long enough. In the other cases WindowFeatures gets a null pointer and writes empty
    // features.
    const bool hasRecord = (mode == vek::WindowMode::NamedWindow || mode == vek::WindowMode::Popup) &&
                           record.size() >= TDatiFinestraRec::Size;
    // The result is escaped for JavaScript but not yet for HTML. The last argument, for example
    // 'Pag12', becomes the name of the opening window, because PellioF_open assigns it to the
    // opener.
    return "PellioF_open('" + JsString(file) + "','" + JsString(name) + "'" +
           WindowFeatures(hasRecord ? &record : nullptr) + ",'Pag" + std::to_string(mainPage ? mainPage->Number : 0) +
           "');";
}

std::string PageWriter::cartCall(TVekoggetto *link)
{
    // MyAddAndShowCart is not among the functions written into the head here, so the page needs
    // the site's script file.
    features |= ftScriptFile;
    std::vector<std::string> lines = OrderTextLines(link->PrimaryBytes());
    // An article without data gets an identifier made from the link's number, the quantity text
    // "0", the sign "$" and an empty last field.
    if (lines.empty())
        lines = {"auto" + std::to_string(link->Number), "0", "$", ""};
    // The call takes exactly four texts. Missing lines become empty strings and extra ones are
    // cut, so the indexes below are valid for every input.
    lines.resize(4);
    return "javascript:MyAddAndShowCart('" + JsString(lines[0]) + "','" + JsString(lines[1]) + "','" +
           JsString(lines[2]) + "','" + JsString(lines[3]) + "',colpari,coldisp)";
}

std::string PageWriter::linkAttributes(TVekoggetto *target)
{
    // Returns only the attributes: no A and no closing bracket. This lets the same text serve A
    // elements and the AREA elements of picture maps. Objects other than special links need just
    // the name of their file.
    if (target->Kind != speclink)
        return "HREF=\"" + fileOf(target) + "\"";
    const vek::SpecialLink r(*target);
    const vek::SpecialAction subtype = r.Subtype();
    const std::string name = shown(r.HasWindowName(), r.WindowName());
    std::string out;
    switch (subtype) {
    case vek::SpecialAction::Jump:
        switch (r.Mode()) {
        case vek::WindowMode::Replace: out = "TARGET=_self HREF=\"" + Attr(specialFile(target)) + "\""; break;
        case vek::WindowMode::NamedFrame:
            out = "TARGET=\"" + Attr(name) + "\" HREF=\"" + Attr(specialFile(target)) + "\"";
            break;
        case vek::WindowMode::NamedWindow:
        // Two escapes are nested here: openCall escapes each text for JavaScript, and Attr then
        // escapes the whole call for HTML. The order follows the browser, which decodes the
        // attribute first and runs the script after that.
        case vek::WindowMode::Popup: out = "HREF=\"" + Attr("javascript:" + openCall(target, true)) + "\""; break;
        case vek::WindowMode::NewBrowser: out = "HREF=\"" + Attr(specialFile(target)) + "\" TARGET=_new "; break;
        case vek::WindowMode::Anchor:
            out = "HREF=\"#an" + std::to_string(r.Anchor()) + "\" TARGET=_self";
            break;
        default: out = "HREF=\"" + Attr(specialFile(target)) + "\""; break;
        }
        break;
    case vek::SpecialAction::CloseWindow:
        features |= ftClose;
        out = "HREF=\"" + Attr("javascript:PellioF_close('" + JsString(SanitizeTitle(name)) + "');") + "\"";
        break;
    case vek::SpecialAction::PreviousPage:
    case vek::SpecialAction::NextPage: {
        // The neighbour is taken from the page being written and not from the page that holds the
        // link. The same link in a shared header therefore leads to a different page on each page
        // that shows the header.
        TVekoggetto *page = mainPage;
        const std::int32_t n =
            page ? (subtype == vek::SpecialAction::PreviousPage ? page->PreviousInSequence() : page->NextInSequence())
                 : -1;
        out = "HREF=\"" + fileOf(doc.Objects().GetObject(testoHtml, n)) + "\"";
        break;
    }
    case vek::SpecialAction::ShoppingCart: out = "HREF=\"" + Attr(cartCall(target)) + "\""; break;
    // An unknown action gives no attributes at all, and the author's extra text below is skipped
    // with it.
    default: return {};
    }
    // Extra attributes typed by the author are appended as they stand.
    const std::string extra = secondaryText(*target);
    if (!extra.empty())
        out += " " + extra;
    return out;
}

std::string PageWriter::clickAttribute(TVekoggetto *target)
{
    // Buttons are INPUT elements and have no HREF, so the jump is done by a script that sets the
    // window's location. As in linkAttributes, the name is escaped for JavaScript first and for
    // HTML second.
    const auto location = [](const std::string &file) {
        return " onClick=\"" + Attr("javascript:location='" + JsString(file) + "'") + "\" ";
    };
    if (target->Kind != speclink)
        return location(c.ObjectFileName(target, 0));
    const vek::SpecialLink r(*target);
    const vek::WindowMode mode = r.Mode();
    std::string out;
    switch (r.Subtype()) {
    case vek::SpecialAction::Jump:
        if (mode == vek::WindowMode::NamedWindow || mode == vek::WindowMode::Popup)
            out = " onClick=\"" + Attr(openCall(target, true)) + "\"";
        else if (mode == vek::WindowMode::NewBrowser) {
            // Only buttons need PellioF_openB for a new browser window; a link gets the same
            // effect from its TARGET attribute.
            features |= ftOpenNew;
            out = " onClick=\"" + Attr("javascript:PellioF_openB('" + JsString(specialFile(target)) + "');") + "\"";
        } else if (mode == vek::WindowMode::Anchor)
            out = location("#an" + std::to_string(r.Anchor()));
        else
            out = location(specialFile(target));
        break;
    case vek::SpecialAction::CloseWindow: {
        features |= ftClose;
        const std::string name = SanitizeTitle(shown(r.HasWindowName(), r.WindowName()));
        out = " onClick=\"" + Attr("javascript:PellioF_close('" + JsString(name) + "');") + "\" ";
        break;
    }
    case vek::SpecialAction::PreviousPage:
    case vek::SpecialAction::NextPage: {
        const std::int32_t n = mainPage ? (r.Subtype() == vek::SpecialAction::PreviousPage
                                               ? mainPage->PreviousInSequence()
                                               : mainPage->NextInSequence())
                                        : -1;
        out = location(c.ObjectFileName(doc.Objects().GetObject(testoHtml, n), 0));
        break;
    }
    case vek::SpecialAction::ShoppingCart: out = " onClick=\"" + Attr(cartCall(target)) + "\" "; break;
    default: break;
    }
    return out + " " + secondaryText(*target);
}

std::string PageWriter::linkOpenTag(Text &s, TVekoggetto *target)
{
    // The tag is left open on purpose: most callers add the closing bracket, while a picture with
    // a rollover first adds its mouse events.
    std::string out = "<A class=s" + std::to_string(s.styleNumber) + " ";
    const THt2State &st = s.states.Current();
    std::string style;
    if (st.LinkColor != s.linkColor)
        style += "color:#" + color(static_cast<std::int32_t>(st.LinkColor)) + ";";
    if (st.LinkSize != s.linkSize)
        style += "font-size:" + std::to_string(st.LinkSize) + "pt;";
    // Compares one style bit at a time, so the CSS names just the properties in which this link
    // departs from the paragraph's link look.
    const auto differs = [&](std::uint8_t bit) { return (st.LinkStyle & bit) != (s.linkStyle & bit); };
    if (differs(fsBold))
        style += (st.LinkStyle & fsBold) ? "font-weight:bold;" : "font-weight:normal;";
    if (differs(fsItalic))
        style += (st.LinkStyle & fsItalic) ? "font-style:italic;" : "font-style:normal;";
    if (differs(fsUnderline))
        style += (st.LinkStyle & fsUnderline) ? "text-decoration:underline;" : "text-decoration:normal;";
    if (!style.empty())
        out += "style='" + style + "' ";
    return out + linkAttributes(target);
}

// ---- objects

std::string PageWriter::backgroundAttribute(std::int32_t v)
{
    // The value is read as unsigned so that the shift brings down the plain top byte. Zero there
    // means a colour in the low 24 bits, the picture kind means a picture number, and any other
    // top byte gives no attribute.
    const auto u = static_cast<std::uint32_t>(v);
    if ((u >> 24) == 0)
        return " BGCOLOR=#" + color(static_cast<std::int32_t>(u & 0xFFFFFF));
    if ((u >> 24) == vek::Table::PictureTagKind) {
        TVekoggetto *p = picture(v);
        return p ? " background=\"" + addPicture(p) + "\"" : std::string();
    }
    return {};
}

void PageWriter::tableCell(Text &s)
{
    // Each call ends one cell and begins the next, or ends the table when no cell is left. With 2
    // rows of 3 columns, calls 0 to 5 open cells and the call with k = 6 writes the end of the
    // table.
    s.prevBlank = false;
    // A cell tag outside a table is ignored.
    if (s.tables.empty())
        return;
    Table &table = s.tables.back();
    const vek::Table r(*table.object);
    const int rows = r.RowCount(), columns = r.ColCount();
    const int k = table.cells++;
    std::string &out = *s.out;
    THt2State &st = s.states.Current();
    // With 3 columns, k = 3 is column 0, so the row before it is closed and a new one opened; k =
    // 4 is column 1 and only the cell changes.
    if (k < rows * columns) {
        const int row = k / columns, column = k % columns;
        (void)row;
        // The first cell has no predecessor to close. For the others the waiting run is written
        // first, while the state still describes the old cell.
        if (k > 0) {
            flushRun(s);
            out += (s.cellEmpty ? "&nbsp;" : "") + closeRunTags(st) + closeParagraphTags(st) +
                   (column > 0 ? "</TD>" : "</TD></TR>") + kCrLf;
        }
        if (column == 0)
            out += std::string("<TR>") + kCrLf;
        // The old cell's closing tags are written by now, so the state can be cleared. Doing this
        // earlier would lose the information which elements are open.
        st.Reset();
        s.cellEmpty = true;
        out += "<TD";
        const int kind = r.ColumnKind(column);
        const int width = r.ColumnValue(column);
        // Kind 0 is a width in percent, kind 1 a plain number. Any other kind writes no width and
        // leaves the column to the browser.
        if (kind == 0)
            out += " WIDTH=" + std::to_string(width) + "%";
        else if (kind == 1)
            out += " WIDTH=" + std::to_string(width);
        static const char *const valign[] = {"TOP", "MIDDLE", "BOTTOM"};
        const int va = r.CellVerticalAlign();
        out += std::string(" VALIGN=") + valign[va >= 0 && va < 3 ? va : 0];
        if (r.HasCells() != 0) {
            const std::string cells = table.object->PrimaryBytes();
            // The primary data holds 4 bytes for each cell in row order, so cell 5 is read from
            // bytes 20 to 23. If the data is too short, the cell simply gets no background of its
            // own.
            const std::size_t at = static_cast<std::size_t>(k) * 4;
            if (at + 4 <= cells.size()) {
                std::int32_t v = 0;
                std::memcpy(&v, cells.data() + at, 4);
                out += " " + backgroundAttribute(v);
            }
        }
        out += std::string(">") + kCrLf;
    } else {
        flushRun(s);
        out += (s.cellEmpty ? "&nbsp;" : "") + std::string(kCrLf) + closeRunTags(st) + closeParagraphTags(st) +
               "</TD></TR></TABLE>";
        s.cellEmpty = false;
        // Brings back the state saved when the table began. The lines after it close the paragraph
        // in which the table stood, so they need that state and not the one of the last cell.
        s.states.Pop();
        out += closeRunTags(s.states.Current()) + closeParagraphTags(s.states.Current());
        s.states.Current().FontOpen = false;
        s.tables.pop_back();
    }
    // The paragraph before this point is closed or left behind, so the next paragraph tag must not
    // close it again.
    s.paragraphOpen = false;
}

void PageWriter::picturePlaced(Text &s, TVekoggetto *o)
{
    s.cellEmpty = false;
    std::string &out = *s.out;
    const vek::PlacedPicture r(*o);
    TVekoggetto *pic = picture(r.Picture());
    TVekoggetto *low = picture(r.SecondPicture());
    TVekoggetto *over = picture(r.MouseOverPicture());
    // Without a main picture nothing is written, not even the map or the rollover.
    if (!pic)
        return;
    const std::string file = addPicture(pic);
    const std::string id = hex6(o->Number);
    bool hasMap = false;
    std::string map = "<MAP NAME=ma" + id + " >" + kCrLf;
    for (int z = 0; z < vek::PlacedPicture::ZoneCount; ++z) {
        const std::int32_t targetId = r.ZoneTarget(z);
        // Stored zones name their targets by document identifier: 0 is the first page, only -1 is a free slot.
        if (targetId == -1)
            continue;
        // Set before the target is checked, so a picture whose zones all lead to missing objects
        // still gets a map, one without areas.
        hasMap = true;
        TVekoggetto *target = object(targetId);
        if (!isLive(target))
            continue;
        const vek::ZoneBox box = r.Zone(z);
        const int left = box.Left, top = box.Top, w = box.Width, h = box.Height;
        if (target->Kind == genLink)
            pictures_.Add(target);
        // The stored box has a corner and a size, while HTML wants two corners: left 10, top 20,
        // width 30 and height 40 become 10,20,40,60.
        map += "<AREA COORDS=" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(left + w) +
               "," + std::to_string(top + h) + " " + linkAttributes(target);
        const std::string name = SanitizeTitle(target->DisplayName());
        if (c.ExpAlt && !name.empty())
            map += " ALT=\"" + Attr(name) + "\" TITLE=\"" + Attr(name) + "\"";
        map += std::string(">") + kCrLf;
    }
    if (hasMap)
        out += map + "</MAP>" + kCrLf;
    if (over) {
        // The mouse events belong on the A element. Inside a link that element is closed and
        // opened again with the events added; outside a link a new one is made that leads to the
        // page itself.
        if (s.openLink)
            out += "</A>" + linkOpenTag(s, s.openLink);
        else
            out += "<A " + linkAttributes(mainPage);
        // The rollover function tests the browser version when the page loads, and the browser
        // script defines that version, so the two features are asked for together.
        features |= ftBrowser | ftRollover;
        rollovers_.Add(over);
        // The call is needed for its side effect of registering the picture. The name in the
        // script is built separately because it needs JavaScript escaping before the HTML
        // escaping.
        const std::string overFile = addPicture(over);
        out += " onMouseOver=\"PellioF_over('i" + id + "','" + Attr(JsString(c.ObjectFileName(over, 2))) +
               "');\" onMouseOut=\"PellioF_over('i" + id + "','" + Attr(JsString(c.ObjectFileName(pic, 2))) + "');\" >";
        (void)overFile;
    }
    static const char *const aligns[] = {"LEFT", "RIGHT", "CENTER", "TOP", "MIDDLE", "BOTTOM"};
    const int align = static_cast<int>(r.Align());
    // An alignment outside the list becomes MIDDLE.
    out += "<IMG SRC=\"" + file + "\" BORDER=0 ALIGN=" + aligns[align >= 0 && align < 6 ? align : 4];
    const std::string alt = shown(r.HasName(), r.Name());
    if (!alt.empty())
        out += " ALT=\"" + Attr(SanitizeTitle(alt)) + "\"";
    // PellioF_over finds the picture through document.images by this name, so it must equal the
    // first argument written into the mouse events.
    if (over)
        out += " NAME=i" + id;
    if (hasMap)
        out += " USEMAP=#ma" + id;
    if (low)
        out += " LOWSRC=\"" + addPicture(low) + "\"";
    // The attached text stands inside the IMG tag, so here it works as further attributes.
    out += " WIDTH=" + std::to_string(r.Width()) + " HEIGHT=" + std::to_string(r.Height()) + " " +
           attached(o, nullptr) + " >";
    // Closes only the A element made here for the rollover. A link of the text stays open until
    // its own end tag.
    if (over && !s.openLink)
        out += "</A>";
}

void PageWriter::field(Text &s, TVekoggetto *o)
{
    s.cellEmpty = false;
    std::string &out = *s.out;
    using vek::FieldType;
    const vek::Field r(*o);
    const std::string name = Attr(shown(r.HasName(), r.Name()));
    const std::string value = Attr(shown(r.HasValue(), r.Value()));
    // Tells an unset value from an empty one: text fields write no VALUE when it is unset. Hidden
    // fields, radio buttons and check boxes write VALUE in either case.
    const bool valueSet = r.ValueSet();
    const std::string extra = attached(o, nullptr);
    const FieldType type = r.Subtype();
    switch (type) {
    case FieldType::Edit:
    case FieldType::Password:
    case FieldType::FileBox:
        out += "<INPUT";
        if (type == FieldType::Password)
            out += " TYPE=\"password\"";
        else if (type == FieldType::FileBox)
            out += " TYPE=\"file\"";
        out += " NAME=\"" + name + "\"";
        if (valueSet)
            out += " VALUE=\"" + value + "\"";
        out += " SIZE=\"" + std::to_string(r.Size()) + "\" " + extra + ">" + kCrLf;
        break;
    case FieldType::Memo:
        out += "<TEXTAREA NAME=\"" + name + "\" ROWS=\"" + std::to_string(r.Rows()) + "\" COLS=\"" +
               std::to_string(r.Size()) + "\" " + extra + ">" + kCrLf;
        // The text of a multi-line field comes from the object's primary data and not from the
        // short value field; it is escaped like any other document text.
        if (valueSet)
            out += Attr(o->PrimaryBytes());
        out += std::string(kCrLf) + "</TEXTAREA>";
        break;
    case FieldType::Hidden:
    case FieldType::Radio:
    case FieldType::Check: {
        static const char *const types[] = {"hidden", "radio", "checkbox"};
        // The name is found by distance from Hidden, which relies on Hidden, Radio and Check being
        // neighbours in FieldType, in this order.
        out += std::string("<INPUT TYPE=\"") + types[static_cast<int>(type) - static_cast<int>(FieldType::Hidden)] +
               "\" NAME=\"" + name + "\" VALUE=\"" + value + "\" ";
        if (type != FieldType::Hidden && r.Checked())
            out += "CHECKED ";
        out += " " + extra + ">" + kCrLf;
        break;
    }
    case FieldType::List:
    case FieldType::Combo: {
        out += "<SELECT NAME=\"" + name + "\" ";
        // A SELECT without SIZE is shown as a drop-down list, so only the list type writes a size.
        if (type == FieldType::List) {
            out += "SIZE=\"" + std::to_string(r.Size()) + "\"";
            if (r.Multiple())
                out += " MULTIPLE";
        }
        out += " " + extra + " >";
        const std::vector<std::string> lines = OrderTextLines(o->PrimaryBytes());
        // Each option takes three lines: label, value and mark. "Red", "r", "X" gives an option
        // that shows Red, sends r and is selected. An incomplete group at the end is ignored.
        for (std::size_t k = 0; k + 3 <= lines.size(); k += 3) {
            const char mark = lines[k + 2].empty() ? ' ' : lines[k + 2][0];
            out += "<OPTION VALUE=\"" + Attr(lines[k + 1]) + "\"";
            if (mark == 'X' || mark == 'Y' || mark == 'x' || mark == 'y')
                out += " SELECTED";
            out += " >" + Attr(lines[k]) + kCrLf;
        }
        out += "</SELECT>";
        break;
    }
    case FieldType::Floating: {
        // This local name hides the helper function shown() until the end of the case, so texts
        // that need the helper must be prepared before it, as name is.
        TVekoggetto *shown = o->ImageObject();
        // Margins given (either one not 0) are written; without margins the frame has no border.
        const int marginHeight = r.FloatingMarginHeight();
        const int marginWidth = r.FloatingMarginWidth();
        out += "<IFRAME ";
        if (marginHeight != 0 || marginWidth != 0)
            out += " MARGINHEIGHT=\"" + std::to_string(marginHeight) + "\" MARGINWIDTH=\"" +
                   std::to_string(marginWidth) + "\"";
        else
            out += " FRAMEBORDER=\"no\" ";
        if (!name.empty())
            out += " NAME=\"" + name + "\"";
        const std::string unit = sizeUnit(r.FloatingPercent());
        out += " HEIGHT=\"" + std::to_string(r.FloatingHeight()) + unit + "\" WIDTH=\"" +
               std::to_string(r.FloatingWidth()) + unit + "\"";
        std::string src;
        if (isLive(shown)) {
            const bool normal = r.FloatingShowNested();
            // When the frame is to show the page without its nested frame set, the page's second
            // file is used, and the page goes on the linked list so that this file gets written.
            if (!normal && linked_)
                linked_->Add(shown);
            src = fileOf(shown, normal ? 0 : 1);
        }
        // The margin colour may be a system colour (a new frame's is the button face).
        const TColor border = ColorToRGB(r.FloatingMarginColor());
        out += " SRC=\"" + src + "\" TARGET=_self  BORDERCOLOR=#" + ColorToHex(border) +
               " SCROLLING=" + (r.FloatingScroll() ? "yes" : "no") + " " + extra + ">" + kCrLf +
               "</IFRAME>" + kCrLf;
        break;
    }
    default: break;
    }
}

void PageWriter::button(Text &s, TVekoggetto *o)
{
    s.cellEmpty = false;
    std::string &out = *s.out;
    const vek::Button r(*o);
    TVekoggetto *pic = picture(r.Picture());
    TVekoggetto *link = object(r.Target());
    // A link to a missing object is treated as no link; the button may then get its NAME again.
    if (!isLive(link))
        link = nullptr;
    const vek::ButtonType type = r.Subtype();
    const int subtype = static_cast<int>(type);
    const std::string width = std::to_string(r.ShownWidth());
    const std::string height = std::to_string(r.ShownHeight());
    // An INPUT of type reset cannot show a picture, so a linked picture resets the form by script.
    // Forms are numbered from 0 in the browser, so after the third form start the index is 2.
    // Before any form start the index is held at 0.
    if (type == vek::ButtonType::Reset && pic) {
        out += "<A HREF=\"#\" onclick=\"document.forms[" + std::to_string(std::max(s.formCounter - 1, 0)) +
               "].reset()\"><IMG SRC=\"" + addPicture(pic) + "\" BORDER=0 WIDTH=" + width + " HEIGHT=" + height +
               " ></A>" + kCrLf;
        return;
    }
    static const char *const types[] = {"", "submit", "image", "reset"};
    // A submit button with a picture becomes an image input, which also submits the form.
    const bool image = subtype == 2 || (type == vek::ButtonType::Submit && pic);
    if (image)
        out += "<INPUT TYPE=\"image\"";
    else
        out += std::string("<INPUT TYPE=\"") + (subtype >= 0 && subtype < 4 ? types[subtype] : "") + "\"";
    const std::string label = shown(r.HasLabel(), r.Label());
    // A button with a link acts through its click script, so its label is not written as a field
    // name.
    if (!link && !label.empty())
        out += " NAME=\"" + Attr(label) + "\" ";
    if (image && pic)
        out += " SRC=\"" + addPicture(pic) + "\" BORDER=0 WIDTH=\"" + width + "\" HEIGHT=\"" + height + "\"";
    out += " VALUE=\"" + Attr(shown(r.HasCaption(), r.Caption())) + "\"  " +
           attached(o, nullptr);
    if (link)
        out += clickAttribute(link);
    out += std::string(">") + kCrLf;
}

void PageWriter::formStart(Text &s, TVekoggetto *o)
{
    std::string &out = *s.out;
    // The form begins before the paragraph that holds its start.
    const std::size_t div = out.rfind("<DIV");
    const std::size_t from = div == std::string::npos ? 0 : div;
    const std::string taken = out.substr(from);
    out.erase(from);
    // HTML forms cannot be nested, so a new start ends the form before it.
    if (s.formCounter > 0)
        out += "</FORM>";
    out += "<FORM ";
    // button() uses this count to address the current form from a script.
    ++s.formCounter;
    const vek::FormStart view(*o);
    const std::string action = Attr(shown(view.HasName(), view.Name()));
    // Subtype 1 sends with GET and 2 with POST to the named address; 4 sends the fields as plain
    // text by mail. Other subtypes get no action and rely on the attached attributes alone.
    switch (o->Subtype()) {
    case 1:
    case 2:
        out += "TARGET=\"_top\" METHOD=\"" + std::string(o->Subtype() == 1 ? "GET" : "POST") + "\" ACTION=\"" + action +
               "\" ";
        break;
    case 4: out += "METHOD=\"POST\" ACTION=\"mailto:" + action + "\" ENCTYPE=\"text/plain\" "; break;
    default: break;
    }
    out += " " + attached(o, nullptr) + ">" + kCrLf + taken;
}

void PageWriter::media(Text &s, TVekoggetto *o)
{
    std::string &out = *s.out;
    const vek::Media r(*o);
    TVekoggetto *target = object(r.Played());
    if (!isLive(target))
        target = nullptr;
    // A custom object is a component template that is expanded into the page, not a file that the
    // page refers to, so it is kept out of the list.
    if (target && target->Kind != custom)
        pictures_.Add(target);
    const std::string unit = sizeUnit(r.Percent());
    const std::string width = std::to_string(r.Width()) + unit;
    const std::string height = std::to_string(r.Height()) + unit;
    const std::string file = target ? fileOf(target, 2) : std::string();
    const bool autostart = r.Autostart();
    const int loops = r.Loops();
    switch (r.Subtype()) {
    case vek::MediaType::Sound:
    case vek::MediaType::Sound2:
        out += "<EMBED SRC=\"" + file + "\"";
        // A sound that starts by itself is hidden, and one that does not shows a small control. A
        // negative loop count means endless. Sounds leave cellEmpty alone, so a cell with nothing
        // but a sound still gets its non-breaking space.
        out += autostart
                   ? " AUTOSTART=true HIDDEN=true LOOP=" + (loops < 0 ? std::string("true") : std::to_string(loops))
                   : std::string(" CONTROLS=\"SMALLCONSOLE\" ");
        out += std::string(">") + kCrLf;
        break;
    case vek::MediaType::Video:
    case vek::MediaType::Video2: {
        s.cellEmpty = false;
        out += "<EMBED SRC=\"" + file + "\" WIDTH=\"" + width + "\" HEIGHT=\"" + height + "\"";
        // For videos only -1 means endless; every other count plays once.
        out += autostart ? std::string(" CONTROLLER=false AUTOSTART=true LOOP=") + (loops == -1 ? "true" : "false")
                         : std::string(" CONTROLS=true ");
        const std::string shown = target ? plat::lowerCase(target->DisplayName()) : std::string();
        // The test looks at the object's display name and not at the exported file name. The
        // length check keeps the subtraction from wrapping for names under four characters.
        if (shown.size() >= 4 && shown.compare(shown.size() - 4, 4, ".mov") == 0)
            out += " PLUGINSPAGE=\"http://www.apple.com/quicktime/download/\"";
        out += " >";
        break;
    }
    case vek::MediaType::Plugin:
        s.cellEmpty = false;
        out += attached(o, nullptr);
        // The author's own HTML replaces the whole element, so the method returns before the
        // poster and the closing EMBED tag.
        return;
    case vek::MediaType::Instance:
        if (target)
            out += component(o, target);
        return;
    default: return;
    }
    if (TVekoggetto *poster = picture(r.Picture())) {
        static const char *const aligns[] = {"LEFT", "RIGHT", "CENTER", "TOP", "MIDDLE", "BOTTOM"};
        const vek::Picture shownPicture(*poster);
        const int align = static_cast<int>(shownPicture.Placement());
        out += std::string("<IMG BORDER=0 ALIGN=") + aligns[align < 6 ? align : 4] + " ALT=\"" +
               Attr(SanitizeTitle(shown(shownPicture.HasTitle(), shownPicture.Title()))) +
               "\" SRC=\"" + addPicture(poster) + "\" HEIGHT=\"" + height + "\" WIDTH=\"" + width + "\" >";
    }
    out += std::string("</EMBED>") + kCrLf;
}

void PageWriter::shortObject(Text &s, TVekoggetto *o)
{
    std::string &out = *s.out;
    const vek::Element element(*o);
    // Small objects that leave a comment, raw HTML, a window script or a jump mark at their place
    // in the text.
    switch (element.Subtype()) {
    case vek::ElementType::TextElement: out += "<!-- " + htmlout::Comment(o->PrimaryBytes()) + " -->"; break;
    case vek::ElementType::RawHtml: out += attached(o, nullptr); break;
    case vek::ElementType::Reference: {
        TVekoggetto *link = object(element.Subject());
        if (!isLive(link) || link->Kind != speclink)
            break;
        const vek::SpecialLink view(*link);
        const std::string title = SanitizeTitle(shown(view.HasWindowName(), view.WindowName()));
        // The window name becomes a JavaScript variable, so it has to be turned into a valid
        // identifier first.
        const std::string name = htmlout::JsIdentifier(title);
        if (view.Subtype() == vek::SpecialAction::Jump) {
            // The script runs while the page loads. PellioF_open returns the new window, and the
            // variable keeps it for other scripts of the page.
            out += std::string(kCrLf) + "<SCRIPT language=javascript>" + kCrLf + "<!--//" + kCrLf + "  " + name + "=" +
                   openCall(link, false) + kCrLf + "//-->" + kCrLf + "</SCRIPT>" + kCrLf;
        } else if (view.Subtype() == vek::SpecialAction::CloseWindow) {
            // Opening an empty address under an existing window name gives access to that window,
            // which can then be closed.
            out += std::string(kCrLf) + "<SCRIPT language=javascript><!--//" + kCrLf + "  " + name + "=open('','" +
                   JsString(title) + "' );" + kCrLf + "  " + name + ".close( );" + kCrLf + "//--></SCRIPT>" + kCrLf;
        }
        break;
    }
    case vek::ElementType::Anchor: {
        // A elements cannot be nested. An open link is closed, the mark is written, and the link
        // is opened again for the rest of its text.
        const bool open = s.openLink != nullptr;
        if (open)
            out += "</A>";
        out += "<A NAME=\"an" + std::to_string(element.Subject()) + "\"></A>";
        if (open)
            out += linkOpenTag(s, s.openLink) + ">";
        break;
    }
    default: break;
    }
}

void PageWriter::embedded(Text &s, TVekoggetto *o)
{
    std::string &out = *s.out;
    switch (o->Kind) {
    case testoHtml:
    case internetLink:
    case zipLink:
    case genLink:
    case programma:
    case speclink:
        // A link that begins before the last one has ended closes it first, for the same reason.
        // The percent tag in body() ends the link opened here.
        if (s.openLink)
            out += "</A>";
        if (o->Kind == genLink)
            pictures_.Add(o);
        s.openLink = o;
        out += linkOpenTag(s, o) + ">";
        break;
    case immagine:
    case mappaClic: ShowErrorBox("bug: ogg immagine non deve + esser presente qui"); break;
    case tabellaHtml: {
        s.cellEmpty = false;
        s.prevBlank = false;
        s.listCounter = 1;
        // The run elements must not span the table, so they are closed. FontOpen is cleared before
        // Push, so the state that returns after the table does not claim an open FONT element.
        out += closeRunTags(s.states.Current());
        s.states.Current().FontOpen = false;
        s.states.Push();
        // The first cell starts from a clean state, while the surrounding one waits in the list.
        s.states.Current().Reset();
        // Starts with no cells counted, so the tableCell call below opens cell 0 without a cell
        // tag in the text.
        s.tables.push_back({o, 0});
        const vek::Table r(*o);
        const std::string width =
            r.PercentWidth() ? std::to_string(r.WidthPercent()) + "%" : std::to_string(r.PixelWidth());
        out += "<TABLE WIDTH=\"" + width + "\" BORDER=\"" + std::to_string(r.Border()) + "\" CELLPADDING=\"" +
               std::to_string(r.Padding()) + "\" CELLSPACING=\"" + std::to_string(r.Spacing()) + "\"" +
               backgroundAttribute(r.BackPicture()) + " " + attached(o, nullptr) + ">" + kCrLf;
        // tableCell would take a table of size 0 for a finished one and write end tags for a cell
        // and a row that never began. So both stacks are undone here instead.
        if (r.RowCount() == 0 || r.ColCount() == 0) {
            // A table without cells closes at once.
            out += "</TABLE>";
            s.states.Pop();
            s.tables.pop_back();
        } else {
            tableCell(s);
        }
        s.paragraphOpen = false;
        break;
    }
    case shortObj: shortObject(s, o); break;
    case immagineNew: picturePlaced(s, o); break;
    case inputStat: field(s, o); break;
    case bottoneCGI: button(s, o); break;
    case inizioForm: formStart(s, o); break;
    case multiMedia: media(s, o); break;
    default: break;
    }
}

} // namespace

// ---- the page text ---------------------------------------------------------------------------------------------

void PageWriter::body(TVekoggetto *page, int mode, bool isMain, std::string &out)
{
    if (!isLive(page))
        return;
    // A page of a book that names its character set keeps its letters as bytes of that code page, however the
    // character set was set (opened with it, or taken by an import): an entity would name the Western letter of
    // the same byte.
    const TEntityEncoder entities(Switches().KeepHighChars || !doc.GetCharSet().empty());
    // The object written as a page, of whatever kind (see page()): read, never written, at the page's places.
    const vek::Page r(page->Record, testoHtml);
    // Mode 1 writes the BODY tag and the text, mode 6 the BODY tag alone, and other modes the text
    // alone. page() uses this to place a header between the page's own BODY tag and its text.
    if (mode == 1 || mode == 6) {
        out += "<BODY";
        if (TVekoggetto *back = page->ImageObject(); isLive(back))
            out += " BACKGROUND=\"" + addPicture(back) + "\"";
        if (r.FixedBackground())
            out += " bgproperties=\"fixed\"";
        out += " TEXT=#" + color(r.TextColor()) + " LINK=#" + color(r.LinkColor()) + " VLINK=#" +
               color(r.VisitedColor()) + " BGCOLOR=#" + color(r.BackColor()) + " >" + kCrLf + "<BASE TARGET=\"_top\">" +
               kCrLf;
    }
    // In the file of the page alone, this script compares the names of the window and the top
    // window. If they are equal, the page is not in its frame and the browser is sent to the
    // normal file with the frame set.
    if (isMain && pass_ == 1 && r.NoSingleFrame())
        out += std::string("<SCRIPT language=javascript>") + kCrLf + "<!--" + kCrLf + "if(self.name==top.name){" +
               kCrLf + "location.href=\"" + JsString(c.ObjectFileName(page, 0)) + "\"" + kCrLf + "}" + kCrLf +
               "// -->" + kCrLf + "</SCRIPT>" + kCrLf;
    if (mode == 6)
        return;
    // A protected page the export may not let out (a header, a footer, a frame's page) writes no words.
    if (!c.MayWrite(*page))
        return;
    // The upgrade changes the object itself, so it must run before its bytes are fetched below.
    if (r.TextVersion() == 1)
        page->UpgradePageText();
    // A copy, which the Text structure points into. Attached HTML can call body() again for
    // another page, and that call has its own text and state.
    const std::string text = page->PrimaryBytes();
    Text s;
    s.t = &text;
    // A zero byte ends the text. Without one, find gives the largest possible number, and the
    // minimum picks the full size.
    s.end = std::min(text.find('\0'), text.size());
    s.out = &out;
    s.base.Name = "Arial";
    s.run = s.base;
    while (s.p < s.end) {
        const char ch = text[s.p];
        if (ch == '<') {
            const char n = s.at(s.p + 1);
            if (n == '$') {
                // Waiting font tags are written first, so the object stands within the formatting
                // that was chosen before it.
                flushRun(s);
                std::size_t d = s.p + 2;
                if (s.at(d) == '$')
                    ++d;
                // An object tag holds its identifier as 8 hex digits after one or two dollar
                // signs; 0000001A is object 26. The second test is needed because hasHexDigits
                // knows only the size of the whole string.
                if (hasHexDigits(text, d, 8) && d + 8 <= s.end) {
                    TVekoggetto *o = object(static_cast<std::int32_t>(hexValue(text, d, 8)));
                    // The position leaves the tag before the object is written, so a missing
                    // object is simply passed over.
                    s.skipTag();
                    if (isLive(o))
                        embedded(s, o);
                } else {
                    s.skipTag();
                }
            } else if (n == '%') {
                if (s.openLink)
                    out += "</A>";
                s.openLink = nullptr;
                s.skipTag();
            } else if (n == 'D' || n == 'F' || n == 'R') {
                // These three tags enclose blocks that are left out of the page. Adding 32 gives
                // the small letter of the end tag, and 3 is that tag's length. If the end tag is
                // missing, the rest of the text is skipped.
                const std::string close = std::string("<") + static_cast<char>(n + 32) + ">";
                const std::size_t e = text.find(close, s.p);
                s.p = e == std::string::npos || e >= s.end ? s.end : e + 3;
            } else if (n == 'T') {
                tableCell(s);
                s.skipTag();
            } else if (n == 'Y' && s.at(s.p + 2) == ' ') {
                // A run tag describes its font from the paragraph's base and not from the run
                // before. If several run tags follow each other without text between them, they
                // add up.
                if (!s.runPending)
                    s.run = s.base;
                s.p += 3;
                readFont(s, true);
                s.runPending = true;
                s.skipTag();
            } else if (n == 'Z') {
                try {
                    openParagraph(s);
                } catch (const std::exception &) {
                    // the paragraph stays incomplete
                }
                s.skipTag();
            } else {
                // Unknown tags are dropped without a trace.
                s.skipTag();
            }
            continue;
        }
        // The first visible character brings out the waiting font tags and marks the cell as
        // filled.
        flushRun(s);
        s.cellEmpty = false;
        if (ch == '&') {
            // A short window is enough to hold one entity and saves copying the rest of the text
            // for each one. The window string must stay alive as long as q points into it.
            const std::string rest = text.substr(s.p, std::min<std::size_t>(s.end - s.p, 32));
            const char *q = rest.c_str();
            DecodeEntityAt(q);
            // At least one character is taken even if nothing was decoded; otherwise the loop
            // would not move on.
            const std::size_t length = std::max<std::size_t>(static_cast<std::size_t>(q - rest.c_str()), 1);
            const std::string entity = rest.substr(0, length);
            // A stored entity is copied as it is, unless it is not one (a lone "&").
            out += entity.size() > 1 && (entity.back() == ';' || entity[1] == '#') ? entity : Attr(entity);
            s.p += length;
            continue;
        }
        if (ch == ' ') {
            // HTML shows a row of blanks as one. The first is written as a blank and each further
            // one as a non-breaking space, so three blanks in the text stay three on the page.
            entities.append(out, s.prevBlank ? '\xA0' : ' ');
            s.prevBlank = true;
        } else {
            s.prevBlank = false;
            entities.append(out, ch);
        }
        ++s.p;
    }
    flushRun(s);
    // Tables left open by a short text are closed, so the page stays well formed.
    while (!s.tables.empty()) {
        Table &t = s.tables.back();
        const int total = vek::Table(*t.object).RowCount() * vek::Table(*t.object).ColCount();
        // Raising the count to the number of cells makes the next tableCell call take its closing
        // branch. Missing cells are not filled in. That call also removes the table from the
        // stack, so the loop ends.
        t.cells = std::max(t.cells, total);
        tableCell(s);
    }
    out += "&nbsp;" + closeRunTags(s.states.Current()) + closeParagraphTags(s.states.Current());
}

// ---- attached HTML and component templates ---------------------------------------------------------------------

std::string PageWriter::attached(TVekoggetto *o, const std::string *data)
{
    // An object's own attached text comes before the data argument, which is used only when there
    // is no object.
    const std::string html = o ? secondaryText(*o) : data ? textAfterBlock(*data) : std::string();
    std::string out;
    out.reserve(html.size());
    std::size_t p = 0;
    while (p < html.size()) {
        // A reference is "!Ref", one letter, a colon and 8 hex digits, 14 characters in all. It is
        // replaced by a file name, by a page's text or by a size; everything around it is copied
        // unchanged.
        const std::size_t q = html.find("!Ref", p);
        if (q == std::string::npos) {
            out.append(html, p, std::string::npos);
            break;
        }
        out.append(html, p, q - p);
        const char letter = q + 4 < html.size() ? html[q + 4] : '\0';
        // Text that only looks like a reference is kept: its first four characters are copied and
        // the search goes on behind them. The separate test for a zero letter is needed because
        // strchr also finds the zero byte that ends its list.
        if (q + 5 >= html.size() || html[q + 5] != ':' || !hasHexDigits(html, q + 6, 8) ||
            std::strchr("ILPFXY", letter) == nullptr || letter == '\0') {
            out += "!Ref";
            p = q + 4;
            continue;
        }
        TVekoggetto *ref = object(static_cast<std::int32_t>(hexValue(html, q + 6, 8)));
        p = q + 14;
        // X and Y stand for the width and height of the multimedia object that owns the text; the
        // identifier in the reference plays no part. For other owners the reference vanishes.
        if (letter == 'X' || letter == 'Y') {
            if (o && o->Kind == multiMedia) {
                const vek::Media shownMedia(*o);
                out += std::to_string(letter == 'X' ? shownMedia.Width() : shownMedia.Height()) +
                       sizeUnit(shownMedia.Percent());
            }
            continue;
        }
        // A reference to a missing object is removed and leaves nothing behind.
        if (!isLive(ref))
            continue;
        // P puts the text of another page in this place, without a BODY tag. It shares this
        // writer's picture list and script features.
        if (letter == 'P') {
            if (ref->Kind == testoHtml)
                body(ref, 0, false, out);
            continue;
        }
        // Pages are named but not registered here; everything else goes on the picture list.
        if (ref->Kind != testoHtml)
            pictures_.Add(ref);
        out += c.ObjectFileName(ref, ref->Kind == testoHtml ? 0 : 2);
    }
    return out;
}

std::string PageWriter::component(TVekoggetto *mediaObject, TVekoggetto *comp)
{
    // A template needs both streams: the primary one lists its files and properties, the secondary
    // one is its HTML. If either is missing or too short, the component writes nothing.
    if (!comp->HasPrimary() || !comp->Secondary())
        return {};
    const std::string data = comp->PrimaryBytes();
    if (data.size() < 4)
        return {};
    std::uint32_t n = 0;
    std::memcpy(&n, data.data(), 4);
    // The primary data is a byte count, that many bytes of 4-byte object identifiers, and then the
    // property definitions. A count of 8 means two identifiers, with the definitions starting at
    // byte 12.
    if (n > data.size() - 4)
        return {};
    std::vector<ObjectId> ids;
    // Bytes left over after the last whole identifier are ignored.
    for (std::size_t k = 0; k + 4 <= n; k += 4) {
        std::int32_t id = 0;
        std::memcpy(&id, data.data() + 4 + k, 4);
        ids.push_back(id);
    }
    // The definitions give each property's kind; the instance's values are looked up by name.
    const std::vector<TVekPropEntry> defs = ReadPropertyList(std::string_view(data).substr(4 + n));
    const std::vector<TVekPropEntry> values = ReadPropertyList(mediaObject->PrimaryBytes());
    const std::string html = secondaryText(*comp);
    // Pages are named by their normal file; other objects by their second-pass name, and those are
    // registered for export as well. A missing object gives an empty name.
    const auto fileOfId = [&](TVekoggetto *ref) -> std::string {
        if (!isLive(ref))
            return {};
        if (ref->Kind != testoHtml)
            pictures_.Add(ref);
        return c.ObjectFileName(ref, ref->Kind == testoHtml ? 0 : 2);
    };
    std::string out;
    std::size_t p = 0;
    while (p < html.size()) {
        const std::size_t q = html.find("!Re", p);
        if (q == std::string::npos) {
            out.append(html, p, std::string::npos);
            break;
        }
        out.append(html, p, q - p);
        // Six characters tell the placeholders apart: a file by index, a property by name, or a
        // width or height. What matches none of them is copied as text, and so are the other
        // "!Ref" letters that attached() knows.
        const std::string code = html.substr(q, 6);
        if (code == "!ReCF:" && hasHexDigits(html, q + 6, 8)) {
            const std::uint32_t index = hexValue(html, q + 6, 8);
            // The number is an index into the component's own identifier list and not an object
            // identifier. One beyond the list writes nothing.
            if (index < ids.size())
                out += fileOfId(object(ids[index]));
            p = q + 14;
        } else if (code == "!ReCP:" && html.find('!', q + 6) != std::string::npos) {
            // A property name runs up to the next exclamation mark and is compared without regard
            // to case. If that mark is missing, the branch is not taken and the text stays as it
            // is.
            const std::size_t close = html.find('!', q + 6);
            const std::string name = html.substr(q + 6, close - q - 6);
            p = close + 1;
            const auto def = std::find_if(defs.begin(), defs.end(), [&](const auto &e) {
                return plat::lowerCase(e.Name) == plat::lowerCase(name);
            });
            // A property the component does not define is removed from the output, even if the
            // instance has a value for it.
            if (def == defs.end())
                continue;
            const int kind = DigitsToIntDef(def->Text, 0);
            const auto given = std::find_if(values.begin(), values.end(), [&](const auto &e) {
                return plat::lowerCase(e.Name) == plat::lowerCase(name);
            });
            const std::string value = given == values.end() ? std::string() : given->Text;
            // Kind 0 and kinds from 10 up have no form in the HTML and write nothing.
            if (kind == 0 || kind >= 10)
                continue;
            // A value of "#12ab34" is written as 12ab34, so the template supplies the sign itself;
            // without a value the colour is 000000.
            if (kind == 3) // a colour: its value without the leading character
                out += value.empty() ? std::string("000000") : value.substr(1);
            else if (kind == vek::Media::PropPage || kind == vek::Media::PropImage || kind == vek::Media::PropFile)
                out += fileOfId(object(DigitsToIntDef(value, -1)));
            else
                out += value;
        } else if ((code == "!RefX:" || code == "!RefY:") && hasHexDigits(html, q + 6, 8)) {
            const vek::Media shownMedia(*mediaObject);
            out += std::to_string(code[4] == 'X' ? shownMedia.Width() : shownMedia.Height()) +
                   sizeUnit(shownMedia.Percent());
            p = q + 14;
        } else {
            out += "!Re";
            p = q + 3;
        }
    }
    return out;
}

// ---- the whole page --------------------------------------------------------------------------------------------

namespace {

// Defines PellioC_bver, which the rollover script reads as soon as it is loaded, so this one has
// to come first in the page.
const char *const kScriptBrowser = "\r\nPellioC_bname = navigator.appName;\r\nPellioC_bver = "
                                   "parseFloat(navigator.appVersion);";
// PellioC_SensOk is set when the page loads, not inside the function, because the preload script
// at the end of the page tests it too.
const char *const kScriptOver = "\r\nif (PellioC_bver >= 3.0) PellioC_SensOk = 'true'; else PellioC_SensOk = "
                                "'false';\r\nfunction PellioF_over(img, ref) {\r\n  if (PellioC_SensOk == 'true') "
                                "document.images[img].src = ref;\r\n}";
// The function sets the opener itself where the browser left it empty, and gives it the page's
// name. It returns the window because the scripts written by shortObject store it.
const char *const kScriptOpen = "\r\nfunction PellioF_open(newURL, newName, newFeatures, orgName) {\r\n  var "
                                "remote = open(newURL, newName, newFeatures);\r\n  if (remote.opener == null) "
                                "remote.opener = window;\r\n  remote.opener.name = orgName;\r\n  return remote;\r\n}";
const char *const kScriptOpenB = "\r\nfunction PellioF_openB(newURL) {\r\n  open(newURL);\r\n}";
// A script cannot look a window up by name, so the function gets hold of it by opening an empty
// address under that name and then closes it.
const char *const kScriptClose = "\r\nfunction PellioF_close(finName) {\r\n  PellioC_tmp = open('', finName);\r\n  "
                                 "PellioC_tmp.close();\r\n}";

} // namespace

std::string PageWriter::page(TVekoggetto *page)
{
    // This must be set before any text is translated, since links, rollovers and window calls
    // refer to it.
    mainPage = page;
    // A linked object written on its own is read at the page's places whatever its kind, as it always was: the
    // view is told the kind it reads as, and only reads.
    const vek::Page r(page->Record, testoHtml);
    // The encoding first, before the title's bytes: a browser looks for it near the start only.
    std::string head = "<HTML><HEAD>\r\n" + htmlout::CharsetMeta(doc.GetCharSet());
    const std::string title = StripBracePrefix(shown(r.HasTitle(), r.Title()));
    if (!title.empty())
        head += "<TITLE>" + Attr(title) + "\r\n</TITLE>\r\n";
    if (c.ExpMetaKey) {
        std::string keywords;
        // Every keyword is followed by a comma, the last one too: two keywords give "a,b,".
        // Missing keywords are skipped.
        for (int k = 0; k < vek::Page::KeywordCount; ++k) {
            const std::int32_t n = r.Keyword(k);
            TVekoggetto *kw = n < 0 ? nullptr : doc.Objects().GetObject(keyword, n);
            if (isLive(kw))
                keywords += kw->DisplayName() + ",";
        }
        if (!keywords.empty())
            head += "<META NAME=\"keywords\" CONTENT=\"" + Attr(keywords) + "\">\r\n";
    }
    // A slide show uses the refresh META tag: after the delay the browser loads the next page by
    // itself. A negative number means that there is no next slide.
    const std::int32_t next = r.NextSlide();
    TVekoggetto *target = next < 0 ? nullptr : doc.Objects().GetObject(testoHtml, next);
    if (isLive(target))
        head += "<META HTTP-EQUIV=\"refresh\" CONTENT=\"" + std::to_string(r.SlideDelay()) +
                ";URL=" + Attr(c.ObjectFileName(target, 0)) + "\">\r\n";
    head += attached(page, nullptr);
    if (c.ExpMetaTitle && !title.empty())
        head += "<META NAME=\"title\" CONTENT=\"" + Attr(title) + "\">\r\n";
    // The prefix names the files shared by the whole site, the style sheet and the script file.
    // WritePage stores it before this method runs.
    const std::string prefix = c.SitePrefix();
    head += "\r\n" + htmlout::PageMarker(static_cast<int>(page->Number), doc.VekFileName()) + "\r\n<!-- ver3.0 -->\r\n";
    const std::string author = doc.Header().authors();
    if (!author.empty())
        head += "<META NAME=\"author\" CONTENT=\"" + Attr(author) + "\">\r\n";
    const std::string copyright = doc.Header().copyright();
    if (!copyright.empty())
        head += "<META NAME=\"copyright\" CONTENT=\"" + Attr(copyright) + "\">\r\n";
    head +=
        "<LINK REL=STYLESHEET HREF=\"" + Attr(htmlout::SiteLink(prefix + "_style.css")) + "\" TYPE=\"text/css\">\r\n";

    std::string bodyText;
    bool frameSet = false;
    // Pass 0 writes the normal file, which holds the frame set if the page has one. Other passes
    // write the page alone, and that is the file the frames load.
    if (pass_ == 0 && page->Kind == testoHtml) {
        TVekoggetto *map = doc.PageFrameSet(page->Number);
        if (isLive(map) && map->HasPrimary()) {
            TNonVisCornice tree(&doc);
            const std::int32_t recordSize = vek::FrameSet(*map).ModelValue();
            // If the frame record cannot be read, the page is written as if it had no frame set.
            if (tree.ReadFrameRecord(map->PrimaryBytes(), recordSize > 0 ? recordSize : 58)) {
                plat::MemoryStream frames;
                std::int64_t count = 0;
                std::vector<TVekoggetto *> pages;
                tree.WriteHtmlFrameset(
                    frames,
                    [this](ObjectId id) {
                        TVekoggetto *p = doc.Objects().ObjectById(id);
                        return isLive(p) ? c.ObjectFileName(p, 1) : std::string();
                    },
                    count, &pages);
                // Each page shown in a frame needs its second file, so the pages the frame set
                // uses are handed on to the caller.
                if (linked_)
                    for (TVekoggetto *p : pages)
                        if (isLive(p))
                            linked_->Add(p);
                // The page's own text follows inside NOFRAMES, for browsers that show no frames.
                // The end tag is written at the very end, when frameSet is set.
                bodyText += frames.data() + "\r\n<NOFRAMES>\r\n";
                features = ftScriptFile;
                frameSet = true;
            }
        }
    }
    const auto pageOf = [this](std::int32_t n, bool footer) -> TVekoggetto * {
        // Only -1 means the document's default header or footer. Other negative numbers mean that
        // the page has none.
        if (n == -1)
            n = doc.Header().defaultHeaderOrFooter(footer);
        TVekoggetto *p = n < 0 ? nullptr : doc.Objects().GetObject(testoHtml, n);
        return isLive(p) ? p : nullptr;
    };
    TVekoggetto *header = pageOf(vek::Page(r).HeaderPage(), false);
    TVekoggetto *footer = pageOf(vek::Page(r).FooterPage(), true);
    // A page that serves as its own header or footer must not show itself a second time.
    if (header == page)
        header = nullptr;
    if (footer == page)
        footer = nullptr;
    // With a header, the page's BODY tag is written first, then the header's text, then the page's
    // text. Without one, mode 1 writes tag and text in a single call.
    if (header) {
        body(page, 6, true, bodyText);
        body(header, 0, false, bodyText);
        body(page, 0, true, bodyText);
    } else {
        body(page, 1, true, bodyText);
    }
    if (footer)
        body(footer, 2, false, bodyText);

    // The body text exists by now, so the features are known. Their scripts still come out in the
    // head, because bodyText is appended only after it is closed.
    if (features != 0) {
        if (features & ftScriptFile)
            head += "<SCRIPT SRC=\"" + Attr(htmlout::SiteLink(prefix + "_js.js")) + "\"></SCRIPT>\r\n";
        // With the script file as the only need, no inline block is written.
        if (features != ftScriptFile) {
            head += "<SCRIPT language=javascript>\r\n<!--//\r\n";
            // The order counts: the rollover script reads the version that the browser script
            // sets.
            if (features & ftBrowser)
                head += kScriptBrowser;
            if (features & ftRollover)
                head += kScriptOver;
            if (features & ftOpen)
                head += kScriptOpen;
            if (features & ftOpenNew)
                head += kScriptOpenB;
            if (features & ftClose)
                head += kScriptClose;
            head += "\r\n//-->\r\n</SCRIPT>\r\n";
        }
    }
    head += "</HEAD>\r\n";
    head += bodyText;
    // Loads the mouse-over pictures in advance so that the first change is not delayed.
    // picturePlaced fills the list and sets the rollover feature together, so the variable tested
    // here is defined in the head.
    if (rollovers_.Count() > 0) {
        head += "\r\n<SCRIPT language=javascript>\r\n<!--//\r\n  if (PellioC_SensOk == 'true')\r\n  {";
        for (std::size_t i = 0; i < rollovers_.Count(); ++i)
            head += "\r\n  PellioP_" + std::to_string(i) + "= new Image();\r\n  PellioP_" + std::to_string(i) +
                    ".src=\"" + JsString(c.ObjectFileName(rollovers_.At(i), 2)) + "\";";
        head += "\r\n  }\r\n//-->\r\n</SCRIPT>\r\n";
    }
    if (frameSet)
        head += "</NOFRAMES>";
    head += "\r\n</BODY></HTML>\r\n";
    return head;
}

// ---- the converter's entry points ------------------------------------------------------------------------------

std::string TVektoHtml::WritePage(TVekoggetto *page, int pass, TObjectList &pictures, TObjectList *linked)
{
    // Without a page or a document the result is an empty string.
    if (!page || !LinkedVekset)
        return {};
    // Must come before the writer runs, as page() asks for the prefix to name the style sheet and
    // the script file.
    StoreSitePrefix();
    PageWriter writer(*this, pictures, linked, pass);
    return writer.page(page);
}

std::string TVektoHtml::ExpandAttachedHtml(TVekoggetto *object, const std::string *data, TObjectList &pictures)
{
    if (!LinkedVekset)
        return {};
    // No linked list is passed, so pages that would need a second file are named but not reported.
    // The pictures do reach the caller through its list.
    PageWriter writer(*this, pictures, nullptr, 0);
    return writer.attached(object, data);
}

std::string TVektoHtml::ExpandComponentTemplate(TVekoggetto *media, TVekoggetto *component, TObjectList &pictures)
{
    // All three are needed: the media object gives the values and sizes, the component the
    // template, and the document resolves the identifiers.
    if (!LinkedVekset || !media || !component)
        return {};
    PageWriter writer(*this, pictures, nullptr, 0);
    return writer.component(media, component);
}
