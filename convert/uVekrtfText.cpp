// The RTF converter's writing half, which both programs link: tagged text as RTF with its font, colour and style
// tables (styles, runs, numbering, tables, annotations, internet links and the words of help topics), and a box
// selection as RTF for the clipboard.
#include "uVekrtfText.h"

#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uHtmlEntities.h"
#include "foundation/uMsgDir.h"
#include "platform/CodePages.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"
#include "textbox/uVekTransfer.h"
#include "textbox/uVekattr.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr const char *kCrLf = "\r\n";

// A slot can hold an object that is marked free. Lookups here treat it like a missing one, so test
// with this before reading a name or a style.
bool isLive(const TVekoggetto *o)
{
    return o && !o->IsFree();
}

// The escape takes exactly two digits, so small values keep their leading zero: 9 gives \'09 and
// 233 gives \'e9.
void appendHexEscape(std::string &out, unsigned char c)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[c >> 4];
    out += digits[c & 15];
}

// Appends a control word with its number (\fs and 20 give \fs20) without making a string of the number.
void appendWord(std::string &out, std::string_view word, long long v)
{
    out += word;
    // The longest number takes 20 characters with its sign, so the buffer is large enough. No
    // blank follows the number: the caller must add one before plain text, or a digit there would
    // be read as part of it.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// A character of page text: control characters and 126 to 255 as hexadecimal escapes. Text of another code page
// than Windows-1252 writes a letter beyond ASCII as its Unicode number ("\u"), the escape after it standing in for
// readers that take the font's character set instead.
void appendTextChar(std::string &out, unsigned char c, int codePage)
{
    if (c == 0)
        return;
    // This test has to come before the range test below, which would write the byte escape alone
    // and lose the Unicode number.
    if (c >= 0x80 && codePage != plat::kWesternCodePage) {
        // RTF numbers are signed 16-bit: characters above 32767 are written negative.
        appendWord(out, "\\u", static_cast<std::int16_t>(plat::codePageToUnicode(c, codePage)));
        appendHexEscape(out, c);
        return;
    }
    // Backslash and braces are RTF syntax and need a backslash before them; everything else from
    // 32 to 125 goes out as it is.
    if (c < 32 || c >= 126)
        appendHexEscape(out, c);
    else if (c == '\\' || c == '{' || c == '}')
        out += {'\\', static_cast<char>(c)};
    else
        out += static_cast<char>(c);
}

// Family and pitch words of a font by its name: no font metrics exist here, so a fixed table of the common faces.
std::string familyWords(const std::string &name)
{
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto has = [&](const char *w) { return n.find(w) != std::string::npos; };
    // The order of the tests decides names that match more than one. "DejaVu Sans Mono" must be
    // caught here as a fixed-pitch face before any later test sees it.
    if (has("courier") || has("mono") || has("consolas") || has("fixedsys"))
        return "\\fmodern\\fprq1";
    if (has("symbol") || has("wingdings") || has("webdings"))
        return "\\fdecor\\fprq2";
    if (has("script") || has("comic"))
        return "\\fscript\\fprq2";
    // "MS Sans Serif" contains "serif" and arrives here, which is why "sans" is asked once more. A
    // name that matches nothing is taken for a proportional face without serifs.
    if (has("times") || has("roman") || has("serif") || has("georgia") || has("garamond") || has("book"))
        return has("sans") ? "\\fswiss\\fprq2" : "\\froman\\fprq2";
    return "\\fswiss\\fprq2";
}

std::string num(long long v)
{
    return std::to_string(v);
}

// Reads the attributes of one tag: each is a key letter and a value up to a blank; the font name is quoted.
struct TagCursor {
    // A reference, not a copy: the text must outlive the cursor.
    const std::string &t;
    std::size_t p;
    std::size_t end;
    // Reading at or past the end gives a zero character, which value() takes as a failed read, so
    // a tag cut off by the end of the text needs no checks of its own.
    char at(std::size_t k) const { return k < end ? t[k] : '\0'; }
    // Reads the attribute at p if its key letter stands there. Otherwise p stays where it is and
    // the next key can be tried, so attributes are optional but must be asked for in the order the
    // tag holds them. With p at "s12 y1", key "s" gives "12" and leaves p at the "y".
    bool value(char key, std::string &v)
    {
        if (at(p) != key)
            return false;
        const std::size_t q = p + 1;
        // A font name may contain blanks, so it runs to the closing quote instead. An unclosed
        // quote fails without moving p.
        if (key == 'F' && at(q) == '"') {
            const std::size_t close = t.find('"', q + 1);
            if (close == std::string::npos || close >= end)
                return false;
            v = t.substr(q + 1, close - q - 1);
            p = close + 1;
            if (at(p) == ' ')
                ++p;
            return true;
        }
        // The terminator must be found within twelve characters, so a value has at most eleven.
        // The blank after it is consumed, but ">" is left in place for skipTag, which would
        // otherwise run on into the text and beyond.
        for (std::size_t k = 0; k < 12; ++k) {
            const char ch = at(q + k);
            if (ch == ' ' || ch == '>') {
                v = t.substr(q, k);
                p = q + k + (ch == ' ' ? 1 : 0);
                return true;
            }
            if (ch == '\0')
                break;
        }
        return false;
    }
    bool number(char key, int &v)
    {
        std::string s;
        if (!value(key, s))
            return false;
        v = DigitsToIntDef(s, 0);
        return true;
    }
    bool color(char key, TColor &v)
    {
        std::string s;
        if (!value(key, s))
            return false;
        // A short value is filled with zeros on the right and a long one is cut: "FF" becomes
        // "FF0000". The conversion thus gets six characters whatever the tag held.
        s.resize(6, '0');
        v = HexColorToColor(s.c_str());
        return true;
    }
    // Expects p inside the tag or on its ">", and drops the attributes nobody read. A tag without
    // ">" uses up the rest of the text.
    void skipTag()
    {
        while (p < end && t[p] != '>')
            ++p;
        if (p < end)
            ++p;
    }
};

void appendStyleWords(std::string &out, const TFontStyles &style, bool winHelp)
{
    out += style.has(fsItalic) ? "\\i" : "\\i0";
    out += style.has(fsBold) ? "\\b" : "\\b0";
    if (!winHelp)
        out += style.has(fsUnderline) ? "\\ul" : "\\ul0";
    out += style.has(fsStrikeOut) ? "\\strike" : "\\strike0";
}

// The shift counts half points, so 6 moves the text by three points. Any value other than 1 and 2
// returns to the base line.
const char *positionWord(std::uint8_t position)
{
    return position == 1 ? "\\dn6" : position == 2 ? "\\up6" : "\\up0";
}

// Writes one tagged text as RTF.
class BodyWriter {
public:
    BodyWriter(TVekRtfText &conv, const std::string &text, int part)
        : c(conv), s{text, 0, 0}, part_(part), codePage(CodePageOf(conv.LinkedVekset))
    {
        // The text ends at its first zero byte, and whatever precedes the first "<" is skipped. A
        // text without a tag therefore yields just the closing "\par".
        s.end = std::min(text.find('\0'), text.size());
        s.p = std::min(text.find('<'), s.end);
    }
    std::string run();

private:
    struct Table {
        TVekoggetto *object;
        // Counts down from rows times columns, the cell being read included; cellEnd works out row
        // and column from it.
        int cellsToCome;
    };
    void paragraph();
    void runTag();
    void objectTag();
    void linkStart(TVekoggetto *o);
    void linkEnd();
    void cellEnd();
    void annotation(TVekoggetto *o);

    TVekRtfText &c;
    TagCursor s;
    int part_;
    int codePage; // of the document's text
    std::string out;
    TVekParaStyle para;
    // The first is the font the paragraph starts with, the second the font of the current run. Run
    // tags describe their difference from the first.
    TMyFont paraFont, runFont;
    std::vector<Table> tables;
    // Lives as long as one body and is handed to each WritePicture call, so an override can tell
    // which pictures this body has already dealt with.
    std::set<const TVekoggetto *> pictures;
    TVekoggetto *link = nullptr;
    // True at the start of the text and after a cell tag, where the next paragraph needs no "\par"
    // before it.
    bool firstParagraph = true;
};

// Copies plain characters and entities and picks a handler by the letter after each "<". Every
// branch has to move p forward, or the loop would not end. While writing, the handlers enter
// fonts, colours and styles in the converter's lists, which is why the header can be made only
// afterwards.
std::string BodyWriter::run()
{
    while (s.p < s.end) {
        const char ch = s.t[s.p];
        if (ch != '<') {
            if (ch == '&') {
                const char *q = s.t.c_str() + s.p;
                const char decoded = DecodeEntityAt(q);
                // Moves at least one byte on, even if the decoder consumed nothing, and no further
                // than the end of the text.
                s.p = std::min<std::size_t>(std::max<std::size_t>(q - s.t.c_str(), s.p + 1), s.end);
                appendTextChar(out, static_cast<unsigned char>(decoded), codePage);
            } else {
                appendTextChar(out, static_cast<unsigned char>(ch), codePage);
                ++s.p;
            }
            continue;
        }
        const char n = s.at(s.p + 1);
        if (n == 'Z') {
            // "\par" ends a paragraph in RTF, so it is written when the next one begins, and the
            // last one gets its own after the loop.
            if (!firstParagraph)
                out += std::string("\\par ") + kCrLf;
            firstParagraph = false;
            s.p += 2;
            if (s.at(s.p) == ' ')
                ++s.p;
            paragraph();
            s.skipTag();
        } else if (n == 'Y') {
            s.p += 2;
            if (s.at(s.p) == ' ')
                ++s.p;
            runTag();
            s.skipTag();
        } else if (n == '$') {
            objectTag();
        } else if (n == '%') {
            linkEnd();
            out += c.WriteFontChange(&runFont);
            s.skipTag();
        } else if (n == 'T' && !tables.empty()) {
            // The step of three below is the length of "<T>". Outside a table the same tag reaches
            // the last branch and is dropped.
            cellEnd();
            s.p = std::min(s.p + 3, s.end);
        } else if (n == 'D' || n == 'F' || n == 'R') {
            // Adding 32 makes the letter lower case, so "<D" is closed by "<d>". Everything
            // between the two is left out of the RTF. Without a closing tag the rest of the text
            // is dropped.
            const std::string close = std::string("<") + static_cast<char>(n + 32) + ">";
            const std::size_t e = s.t.find(close, s.p);
            s.p = e == std::string::npos || e >= s.end ? s.end : e + 3;
        } else {
            s.skipTag();
        }
    }
    // A link still open at the text's end closes here, so its field's braces balance.
    linkEnd();
    out += std::string("\\par ") + kCrLf;
    // The page holds for one body. A caller that writes several must set CurrentPage again before
    // each, or the next topic has no footnotes.
    c.CurrentPage = nullptr;
    return out;
}

void BodyWriter::paragraph()
{
    // "\plain" resets the character format in the reader, so the first run after it must write its
    // font in full and not as a difference from the paragraph before.
    c.FontWritten = false;
    int styleNumber = 0;
    s.number('S', styleNumber);
    const int n = c.StyleIndex(styleNumber);
    out += tables.empty() ? "\\pard\\plain " : "\\pard\\intbl";
    appendWord(out, "\\s", n);
    TVekoggetto *style = c.LinkedVekset ? c.LinkedVekset->Objects().GetObject(stileParagrafo, styleNumber) : nullptr;
    para.SetBaseStyle(isLive(style) ? style : nullptr);
    // The same style object serves all paragraphs. Without this, attributes of the previous
    // paragraph would carry over into one that does not name them.
    para.ClearOverrides();
    TColor col = 0;
    std::string name;
    int v = 0;
    // From here on the order of the tests is the order of the attributes in the tag, because
    // value() looks only at the current position. Case matters: "s" is the text size and "S"
    // something else. A new attribute must be read at the place where the tag writes it.
    if (s.color('c', col))
        para.SetColor(col);
    if (s.value('F', name))
        para.SetFontName(name);
    if (s.number('s', v))
        para.SetSize(v);
    if (s.number('y', v))
        para.SetStyle(TFontStyles::fromBits(static_cast<std::uint8_t>(v)));
    if (s.number('p', v))
        para.SetVertPos(static_cast<std::uint8_t>(v));
    if (s.number('P', v))
        para.SetAttrP(static_cast<std::uint8_t>(v));
    if (s.number('A', v))
        para.SetAlignment(static_cast<std::uint8_t>(v));
    if (s.number('N', v))
        para.SetNumbering(static_cast<std::uint8_t>(v));
    if (s.number('M', v))
        para.SetMeasureUnit(static_cast<std::uint8_t>(v));
    if (s.number('L', v))
        para.SetLineHeight(v);
    if (s.number('I', v))
        para.SetFirstIndent(v);
    if (s.number('l', v))
        para.SetLeftMargin(v);
    if (s.number('r', v))
        para.SetRightMargin(v);
    if (s.number('t', v))
        para.SetTopMargin(v);
    if (s.number('b', v))
        para.SetBottomMargin(v);
    if (s.color('C', col))
        para.SetLinkColor(col);
    // The second use of this key. The one at the start of the tag was the style number, and only
    // the position tells them apart.
    if (s.number('S', v))
        para.SetLinkSize(v);
    if (s.number('Y', v))
        para.SetLinkStyle(TFontStyles::fromBits(static_cast<std::uint8_t>(v)));
    // The font of the style with the overrides applied. Resetting both also ends any run format
    // left from the previous paragraph.
    paraFont = runFont = para.Effective();
    out += c.WriteParaFormat(para, true);
}

void BodyWriter::runTag()
{
    // Starts from the paragraph's font, not from the previous run's, so a tag without attributes
    // returns to the paragraph's format.
    TMyFont f = paraFont;
    TColor col = 0;
    std::string name;
    int v = 0;
    if (s.color('c', col))
        f.Color = col;
    if (s.value('F', name))
        f.Name = name;
    if (s.number('s', v))
        f.Size = v;
    if (s.number('i', v))
        f.Style.set(fsItalic, v == 1);
    if (s.number('g', v))
        f.Style.set(fsBold, v == 1);
    // Read after "i" and "g" and replaces the whole style set, so it wins over both when a tag has
    // all three. Only the lowest four bits are kept.
    if (s.number('y', v))
        f.Style = TFontStyles::fromBits(static_cast<std::uint8_t>(v & 15));
    if (s.number('p', v))
        f.Position = static_cast<std::uint8_t>(v);
    runFont = f;
    out += c.WriteFontChange(&runFont);
}

void BodyWriter::objectTag()
{
    // The tag is "<$" or "<$$" followed by eight hexadecimal digits: "<$0000002A>" names object
    // 42. With fewer digits before the end of the text, or another character among them, no object
    // is looked up.
    std::size_t d = s.p + 2;
    if (s.at(d) == '$')
        ++d;
    std::uint32_t id = 0;
    bool ok = d + 8 <= s.end;
    for (std::size_t k = 0; ok && k < 8; ++k) {
        const char h = s.at(d + k);
        const int digit = plat::hexDigitValue(h);
        ok = digit >= 0;
        id = id * 16 + static_cast<std::uint32_t>(std::max(digit, 0));
    }
    // Done before the object is looked at, so the tag is passed over whether or not the object
    // exists.
    s.skipTag();
    TVekoggetto *o = ok ? c.ResolveId(static_cast<std::int32_t>(id)) : nullptr;
    if (!isLive(o))
        return;
    switch (o->Kind) {
    case testoHtml:
    case internetLink:
    case genLink:
    case speclink: linkStart(o); break;
    case tabellaHtml: {
        const int rows = vek::Table(*o).RowCount(), cols = vek::Table(*o).ColCount();
        // A table without cells is not pushed. No cell tag would come to remove it, and the
        // paragraphs after it would go on being written as table text.
        if (rows * cols <= 0)
            break;
        tables.push_back({o, rows * cols});
        // Only the outermost table becomes an RTF table. The text of one nested inside it flows
        // into the outer cell, so an inner table is tracked just to count its cells.
        if (tables.size() == 1) {
            firstParagraph = true;
            out +=
                c.WriteRowDefinition(*o, 0, PixelsToTwips(para.GetLeftMargin()), PixelsToTwips(para.GetRightMargin()));
        }
        break;
    }
    case immagine:
    case immagineNew: out += c.WritePicture(*o, pictures); break;
    case shortObj:
        // Annotations belong to part 0, the same part that gets the topic footnotes; in other
        // parts the object leaves no trace.
        if (o->Subtype() == 10 && part_ == 0)
            annotation(o);
        break;
    default: break;
    }
}

void BodyWriter::linkStart(TVekoggetto *o)
{
    // Links do not nest: a new one closes the one still open, so the groups it opened are
    // balanced.
    if (link)
        linkEnd();
    link = o;
    // The link is remembered but nothing is written for it, so copied text keeps the words of a
    // link without its target. linkEnd makes the same test.
    if (c.ClipboardMode)
        return;
    if (c.WinHelpMode) {
        // Help marks a hotspot by underlining: single for a popup, double for a jump. HelpLinkEnd
        // turns both off and adds the target.
        if (o->Kind == speclink)
            out += vek::SpecialLink(*o).Mode() == vek::WindowMode::Popup ? "\\ul " : "\\uldb ";
        else
            out += "\\uldb ";
    } else if (o->Kind == internetLink) {
        // Leaves two groups open, the field and its result, so that the link's text falls inside
        // the result. The "}}" in linkEnd closes exactly these two.
        out += "{\\field{\\*\\fldinst { HYPERLINK \"" + RtfEscape(o->DisplayName()) + "\"}}{\\fldrslt ";
    }
}

void BodyWriter::linkEnd()
{
    // Does nothing when no link is open, so run can call it at the end of any text. The conditions
    // must mirror those of linkStart, or braces would be closed that were not opened.
    if (!c.ClipboardMode && link) {
        if (c.WinHelpMode)
            out += c.HelpLinkEnd(*link);
        else if (link->Kind == internetLink)
            out += "}}";
    }
    link = nullptr;
}

void BodyWriter::cellEnd()
{
    Table &top = tables.back();
    const vek::Table view(*top.object);
    // At least one column, because the count is a divisor below.
    const int cols = std::max<int>(view.ColCount(), 1);
    const int rows = view.RowCount();
    const bool outer = tables.size() == 1;
    if (outer)
        out += "\\cell ";
    firstParagraph = true;
    // Cells finished before this one. In a table of 2 rows and 3 columns the third cell finds 4 to
    // come: done is 2, row is 3 / 3 = 1, and 2 % 3 + 1 = 3 ends the row. Row 1 is below 2, so its
    // definition follows. At the last cell row is 2 and no definition is written.
    const int done = rows * cols - top.cellsToCome;
    const int row = (done + 1) / cols;
    if (outer && done % cols + 1 == cols) {
        // Each row gets a definition of its own ahead of its cells, since cell backgrounds differ
        // from row to row.
        out += "\\row ";
        if (row < rows)
            out += c.WriteRowDefinition(*top.object, row, PixelsToTwips(para.GetLeftMargin()),
                                        PixelsToTwips(para.GetRightMargin()));
    }
    if (top.cellsToCome <= 1)
        tables.pop_back();
    else
        --top.cellsToCome;
}

void BodyWriter::annotation(TVekoggetto *o)
{
    const std::string data = DecodeEntities(o->PrimaryBytes());
    std::string author = "Pellio", text = data;
    // The author stands on the first line, if that line ends within the first 50 bytes; otherwise
    // all of it is text and the default author stays. "Editor\r\nCheck this" gives the author
    // "Editor" and the text "Check this".
    const std::size_t cr = data.substr(0, 50).find('\r');
    if (cr != std::string::npos) {
        author = data.substr(0, cr);
        // Steps over the line break's two characters. The minimum covers a carriage return that is
        // the last byte, where the text is empty.
        text = data.substr(std::min(cr + 2, data.size()));
    }
    const std::string escaped = RtfEscape(author);
    std::string initial = escaped.substr(0, 1);
    std::transform(initial.begin(), initial.end(), initial.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // A reader that does not know a group marked "\*" skips it whole. "\v" hides the anchor, and
    // "\v0" at the end makes the text after it visible again.
    out += "\\v{\\*\\atnid " + initial + "}{\\*\\atnauthor " + escaped + "}\\chatn " +
           "{\\*\\annotation \\pard\\plain\\fs20 \\widctlpar{\\chatn }" + RtfEscape(text) + "}\\v0 ";
}

} // namespace

std::string RtfEscape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // A carriage return becomes a paragraph end and the line feed after it is dropped with the
        // other control characters, so a line break of both gives one "\par". Tabs are dropped
        // too.
        if (c == '\r')
            out += std::string("\\par ") + kCrLf;
        else if (c < 32)
            continue;
        else if (c >= 126)
            appendHexEscape(out, c);
        else if (c == '\\' || c == '{' || c == '}')
            out += {'\\', ch};
        else
            out += ch;
    }
    return out;
}

std::string RtfEscapeKeyword(std::string_view s)
{
    std::string out = RtfEscape(s);
    // Replaced after escaping, which is possible because no escape contains a semicolon.
    std::replace(out.begin(), out.end(), ';', ',');
    return out;
}

std::string ContextId(std::string_view name, int number)
{
    // Characters other than ASCII letters, digits, "." and "_" are dropped. The number at the end
    // keeps pages apart whose names come out equal.
    std::string kept;
    for (const char ch : name)
        if (ch == '.' || ch == '_' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
            kept += ch;
    const std::string digits = std::to_string(number);
    // Name, "_" and number together take at most 20 characters, and it is the name that gives way.
    // "Installing the program" with 345 keeps 16 letters: "Installingthepro_345". The comparison
    // prevents the unsigned difference from wrapping.
    const std::size_t room = 19 > digits.size() ? 19 - digits.size() : 0;
    if (kept.size() > room)
        kept.resize(room);
    return kept + "_" + digits;
}

// A twip is a twentieth of a point, hence the factor. Halves round away from zero, so a negative
// indent gets the same size as a positive one.
int PixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(ConvertMeasure(umPixel, umPoints, static_cast<float>(pixels)) * 20.0f));
}

TVekRtfText::TVekRtfText(QObject *owner) : TVekconv(owner) {}
TVekRtfText::~TVekRtfText() = default;

// The result is the number "\f" takes, counted from 0, and the place of the font in the header's
// table. Entries must keep their places until the header is written. Names are compared exactly,
// so a different spelling in case gets an entry of its own.
int TVekRtfText::FontIndex(const std::string &name)
{
    const auto it = std::find(FontList.begin(), FontList.end(), name);
    if (it != FontList.end())
        return static_cast<int>(it - FontList.begin());
    FontList.push_back(name);
    return static_cast<int>(FontList.size()) - 1;
}

// Counted from 1, because entry 0 of the RTF colour table is the automatic colour that WriteHeader
// leaves empty. The first colour used is thus "\cf1".
int TVekRtfText::ColorIndex(std::uint32_t color)
{
    const auto it = std::find(ColorList.begin(), ColorList.end(), color);
    if (it != ColorList.end())
        return static_cast<int>(it - ColorList.begin()) + 1;
    ColorList.push_back(color);
    return static_cast<int>(ColorList.size());
}

// Turns a style number of the document into the number "\s" takes, counted from 1 in order of
// first use. WriteHeader numbers its style sheet the same way.
int TVekRtfText::StyleIndex(int styleNumber)
{
    const auto it = std::find(StyleList.begin(), StyleList.end(), styleNumber);
    if (it != StyleList.end())
        return static_cast<int>(it - StyleList.begin()) + 1;
    StyleList.push_back(styleNumber);
    return static_cast<int>(StyleList.size());
}

// Writes only what differs from the font written last, or everything when FontWritten is false. A
// null font writes nothing and makes the next call write in full. Use it after anything that
// resets the format in the reader.
std::string TVekRtfText::WriteFontChange(const TMyFont *font)
{
    if (!font) {
        FontWritten = false;
        return {};
    }
    const bool all = !FontWritten;
    std::string out;
    if (all || font->Name != LastFont.Name)
        appendWord(out, "\\f", FontIndex(font->Name));
    // Font sizes are in half points: 12 gives "\fs24".
    if (all || font->Size != LastFont.Size)
        appendWord(out, "\\fs", font->Size * 2);
    if (all || font->Color != LastFont.Color)
        appendWord(out, "\\cf", ColorIndex(static_cast<std::uint32_t>(font->Color)));
    if (all || font->Style.bits() != LastFont.Style.bits())
        appendStyleWords(out, font->Style, WinHelpMode);
    if (all || font->Position != LastFont.Position)
        out += positionWord(font->Position);
    // The blank ends the last control word. Without it a text that begins with a digit would
    // lengthen that word's number.
    if (!out.empty())
        out += ' ';
    LastFont = *font;
    FontWritten = true;
    return out;
}

std::string TVekRtfText::WriteParaFormat(const TVekParaStyle &style, bool numbered)
{
    std::string out;
    // Font, size and colour written here are not recorded in LastFont, so the first run after a
    // paragraph start still writes its own.
    appendWord(out, "\\f", FontIndex(style.GetFontName()));
    appendWord(out, "\\fs", style.GetSize() * 2);
    appendWord(out, "\\cf", ColorIndex(static_cast<std::uint32_t>(style.GetColor())));
    appendStyleWords(out, style.GetStyle(), WinHelpMode);
    out += positionWord(style.GetVertPos());
    static const char *const aligns[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    // The test keeps a value outside the four words from reading past the table; such a paragraph
    // gets no alignment word.
    if (style.GetAlignment() < 4)
        out += aligns[style.GetAlignment()];
    // The hanging width of a numbered paragraph is a positive measure, although the first line's
    // indent is negative for a hanging one.
    const int indent = std::abs(PixelsToTwips(style.GetFirstIndent()));
    // The "\pn" group describes the numbering, and "\pntext" holds the finished label for readers
    // that do not know it. Paragraphs with numbering 6, 6, 0, 6 get "1.", "2.", no label and "1."
    // again, as 0 and 10 reset the counter. With Numbered false, as in the style sheet, no label
    // is written and none is counted.
    switch (style.GetNumbering()) {
    case 0: NumberCounter = 1; break;
    case 6:
        out += "{\\*\\pn \\pnlvlbody\\pndec\\pnstart1\\pnhang\\pnindent" + num(indent) + "{\\pntxta .}}";
        if (numbered)
            out += "{\\pntext " + num(NumberCounter++) + ".\\tab}";
        break;
    case 10: {
        NumberCounter = 1;
        const std::string symbol = num(FontIndex("Symbol"));
        out += "{\\*\\pn\\pnlvlblt\\pnf" + symbol + "\\pnstart1\\pnhang\\pnindent" + num(indent) + "{\\pntxtb\\'b7}}";
        if (numbered)
            out += "{\\pntext\\f" + symbol + "\\'b7\\tab}";
        break;
    }
    default: break;
    }
    // A height of -20000 or less writes no "\sl", which leaves the line spacing to the reader.
    if (style.GetLineHeight() > -20000)
        appendWord(out, "\\sl", PixelsToTwips(style.GetLineHeight()));
    appendWord(out, "\\fi", PixelsToTwips(style.GetFirstIndent()));
    appendWord(out, "\\li", PixelsToTwips(style.GetLeftMargin()));
    appendWord(out, "\\ri", PixelsToTwips(style.GetRightMargin()));
    appendWord(out, "\\sb", PixelsToTwips(style.GetTopMargin()));
    appendWord(out, "\\sa", PixelsToTwips(style.GetBottomMargin()));
    out += ' ';
    return out;
}

std::string TVekRtfText::WriteRowDefinition(const TVekoggetto &table, int row, int leftIndent, int rightIndent)
{
    const vek::Table view(table);
    std::string out = "\\trowd\\trleft0\\trgaph" + num(PixelsToTwips(view.Spacing()));
    const int border = view.Border();
    std::string b;
    if (border > 0) {
        const int t = PixelsToTwips(border);
        // The width word goes up to 75 twips. A wider border is written as one of double thickness
        // with half the width: 100 twips give "\brdrth\brdrw50".
        b = t <= 75 ? "\\brdrs\\brdrw" + num(t) : "\\brdrth\\brdrw" + num(std::min(t / 2, 75));
        out += "\\trbrdrt" + b + "\\trbrdrl" + b + "\\trbrdrb" + b + "\\trbrdrr" + b + "\\trbrdrh" + b + "\\trbrdrv" +
               b + " ";
    }
    // The text width that remains between the page margins and the paragraph's indents. If the
    // indents use up more than there is, 1000 twips stand in.
    int w = PaperWidth - MarginLeft - MarginRight - leftIndent - rightIndent;
    if (w < 0)
        w = 1000;
    const int cols = view.ColCount();
    std::vector<int> widths(static_cast<std::size_t>(cols), 0);
    int remainder = 0, rest = -1, sum = 0;
    for (int k = 0; k < cols; ++k) {
        const int kind = view.ColumnKind(k);
        const int value = view.ColumnValue(k);
        int &width = widths[static_cast<std::size_t>(k)];
        if (kind == 0) {
            // Whole-number division loses hundredths, which add up in the remainder until they
            // yield a twip. With a width of 9050 and three columns of 33 percent, each gets 2986
            // and leaves 50; at the third the remainder is 150, so that column becomes 2987 and 50
            // stays.
            width = value * w / 100;
            remainder += value * w % 100;
            if (remainder > 100) {
                ++width;
                remainder -= 100;
            }
        } else if (kind == 1) {
            width = PixelsToTwips(value);
        } else {
            // A provisional 30 twips. If several columns are of this sort, the last one takes the
            // free space and the others keep the 30.
            width = 30;
            rest = k;
        }
        sum += width;
    }
    // The 30 is added back because the sum already contains it. With 9000 twips, a fixed column of
    // 2000 and one of this sort, the sum is 2030 and the column gets 7000. If nothing is left
    // over, it stays at 30.
    if (rest >= 0 && w - sum + 30 > 0)
        widths[static_cast<std::size_t>(rest)] = w - sum + 30;
    const std::string cells = table.PrimaryBytes();
    int x = 0;
    for (int k = 0; k < cols; ++k) {
        // "\cellx" takes the position of the cell's right edge, not its width, so the widths are
        // summed.
        x += widths[static_cast<std::size_t>(k)];
        // The table's bytes hold four per cell, row by row: row 1, column 2 of a table with three
        // columns starts at (3 + 2) * 4 = 20. Cells beyond the stored bytes get no background.
        const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + k) * 4;
        if (at + 4 <= cells.size()) {
            std::uint32_t v = 0;
            std::memcpy(&v, cells.data() + at, 4);
            // The top byte tells whether there is a colour to write, and the lower three bytes are
            // the colour itself.
            if ((v >> 24) < 2)
                out += "\\clcbpat" + num(ColorIndex(v & 0xFFFFFF)); // the background colour every reader takes
        }
        if (border > 0)
            out += "\\clbrdrb" + b + "\\clbrdrt" + b + "\\clbrdrl" + b + "\\clbrdrr" + b;
        out += "\\cellx" + num(x);
    }
    return out + " ";
}

std::string TVekRtfText::WriteBody(const std::string &text, int part)
{
    if (!ClipboardMode && CurrentPage && vek::Page(*CurrentPage).TextVersion() == 1)
        CurrentPage->UpgradePageText();
    // Taken before the body is written, because BodyWriter clears CurrentPage at its end.
    std::string footnotes;
    if (WinHelpMode && part == 0 && CurrentPage)
        footnotes = TopicFootnotes(*CurrentPage);
    return footnotes + BodyWriter(*this, text, part).run();
}

// The one source of topic names: footnotes, links, project and contents files all use it and must
// agree. The name depends on the page's title, so titles must not change between writing these
// within one export.
std::string TVekRtfText::ContextString(TVekoggetto &object)
{
    return ContextId(object.DisplayName(), static_cast<int>(object.Number));
}

std::string TVekRtfText::TopicFootnotes(TVekoggetto &page)
{
    const auto footnote = [](char mark, const std::string &text) {
        return std::string("{\\super ") + mark + "{\\footnote {\\super " + mark + "}{\\field{\\fldrslt " + text +
               "}}}}";
    };
    // The mark of a footnote tells the help compiler its meaning: "#" the context string, "$" the
    // title, "K" the keywords and "+" the browse sequence.
    std::string out = "\\ftnbj " + footnote('#', ContextString(page)) + footnote('$', RtfEscape(page.DisplayName()));
    std::vector<std::string> keywords;
    bool any = false;
    const vek::Page view(page);
    for (int k = 0; k < vek::Page::KeywordCount; ++k) {
        // A slot of -1 is empty. A slot whose keyword object is gone still counts as filled and
        // adds an empty entry.
        const std::int32_t n = view.Keyword(k);
        if (n == -1)
            continue;
        any = true;
        TVekoggetto *word = LinkedVekset ? LinkedVekset->Objects().GetObject(keyword, n) : nullptr;
        // A ";" inside one keyword would make it two.
        keywords.push_back(isLive(word) ? RtfEscapeKeyword(word->DisplayName()) : std::string());
    }
    if (any) {
        std::string text;
        if (TitleAsKeyword)
            text = RtfEscapeKeyword(page.DisplayName()) + ";";
        // The title brings its own semicolon, so the loop adds one from the second keyword on:
        // title "Setup" with "a" and "b" gives "Setup;a;b". A page without keywords gets no such
        // footnote, whatever TitleAsKeyword says.
        for (std::size_t k = 0; k < keywords.size(); ++k)
            text += (k ? ";" : "") + keywords[k];
        out += footnote('K', text);
    }
    const int group = view.Group(), order = view.Order();
    // Both numbers must be set for a page to join a sequence: group 2 and order 5 give "seq2:5".
    if (!view.OutOfSequence() && group >= 0 && order >= 0)
        out += footnote('+', RtfEscape("seq" + num(group) + ":" + num(order)));
    return out;
}

void TVekRtfText::AddHelpWindow(const std::string &name)
{
    // Several links may name the same window, but the project file must define it once.
    if (std::find(WindowList.begin(), WindowList.end(), name) == WindowList.end())
        WindowList.push_back(name);
}

std::string TVekRtfText::HelpLinkEnd(TVekoggetto &link)
{
    // Ends the hotspot and puts its target right behind it as hidden text. The help compiler
    // expects the two side by side, so no character may come between them.
    const auto hidden = [](const std::string &target) {
        return "\\ul0\\uldb0{\\field{\\fldrslt {\\v " + target + "}}}";
    };
    const auto quoted = [](const std::string &s) { return "\"" + s + "\""; };
    switch (link.Kind) {
    case testoHtml:
    case genLink: return hidden(ContextString(link)) + " ";
    case internetLink: {
        const std::string address = link.DisplayName();
        // The lower-case copy serves the comparisons; the address is written in its own spelling.
        std::string lower = address;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (lower.rfind("http", 0) == 0 || lower.rfind("mailto", 0) == 0)
            return hidden("!ExecFile(" + quoted(RtfEscape(address)) + ")");
        // The first four characters are dropped as the prefix: "run:notepad" starts "notepad". The
        // minimum covers an address of just "run", which is shorter than that.
        if (lower.rfind("run", 0) == 0)
            return hidden("!ExecProgram(" +
                          quoted(RtfEscape(address.substr(std::min<std::size_t>(4, address.size())))) + ")");
        // Any other address is read as a link to another document. Its file name loses folder and
        // extension and becomes a help file, "docs/Book.x" giving "Book.hlp", and the page number
        // is the one that book's project file lists under "[MAP]".
        std::string file;
        bool isThis = false;
        int page = 0;
        if (LinkedVekset)
            LinkedVekset->ParseDocumentLink(address, file, isThis, page);
        std::string base =
            file.substr(file.find_last_of("/\\") == std::string::npos ? 0 : file.find_last_of("/\\") + 1);
        const std::size_t dot = base.find_last_of('.');
        base = (dot == std::string::npos ? base : base.substr(0, dot)) + ".hlp";
        return hidden("!JumpContext(" + quoted(RtfEscape(base)) + "," + num(page) + ")");
    }
    case speclink: {
        const vek::SpecialLink view(link);
        // A cleared name holds no characters: its bytes are whatever the record had there.
        const std::string window =
            ContextId(view.HasWindowName() ? view.WindowName() : std::string(), 0).substr(0, 8);
        switch (view.Subtype()) {
        case vek::SpecialAction::Jump: {
            TVekoggetto *target = ResolveId(view.Target());
            if (!isLive(target))
                return {};
            const int mode = static_cast<int>(view.Mode());
            if (mode >= 1 && mode <= 3) {
                // Registered so that the project file defines the window. Its name is a context
                // string with number 0 cut to eight characters: "Main" gives "Main_0". Jumping and
                // closing use the same form and so mean the same window. ">" parts topic and
                // window.
                AddHelpWindow(window);
                return hidden(ContextString(*target) + ">" + window);
            }
            // A window of kind 6 has no help counterpart: the hotspot only closes; kind 5 jumps like 0.
            if (mode == 6)
                return "\\ul0\\uldb0 ";
            return hidden(ContextString(*target));
        }
        case vek::SpecialAction::CloseWindow: AddHelpWindow(window); return hidden("!CloseWindow(" + quoted(window) + ")");
        case vek::SpecialAction::KeywordsWindow: return hidden("!Search()");
        case vek::SpecialAction::PreviousPage: return hidden("!Prev()");
        case vek::SpecialAction::NextPage: return hidden("!Next()");
        default: return "\\ul0\\uldb0 ";
        }
    }
    default: return {};
    }
}

// To be called after the body, whose writing fills the font, colour and style lists printed here.
// The outermost group stays open: the caller appends the body and the closing brace.
std::string TVekRtfText::WriteHeader()
{
    // A document of another code page than Windows-1252 names it, and the character set of every font (the
    // symbol font keeps its own), so a reader shows its letters and not the Western ones of the same bytes.
    const int codePage = CodePageOf(LinkedVekset);
    const bool western = codePage == plat::kWesternCodePage;
    std::string out =
        western ? "{\\rtf1\\ansi\\deff0{\\fonttbl" : "{\\rtf1\\ansi\\ansicpg" + num(codePage) + "\\deff0{\\fonttbl";
    for (std::size_t n = 0; n < FontList.size(); ++n) {
        const std::string charset =
            western
                ? std::string()
                : "\\fcharset" + num(plat::sameText(FontList[n], "Symbol") ? 2 : plat::fontCharsetOfCodePage(codePage));
        out += "{\\f" + num(static_cast<long long>(n)) + familyWords(FontList[n]) + charset + " " +
               RtfEscape(FontList[n]) + ";}";
    }
    // The semicolon directly after "\colortbl" is the empty entry 0, so the first listed colour
    // has number 1.
    out += "}{\\colortbl;";
    for (const std::uint32_t c : ColorList)
        out += "\\red" + num(c & 0xFF) + "\\green" + num((c >> 8) & 0xFF) + "\\blue" + num((c >> 16) & 0xFF) + ";";
    out += "}{\\stylesheet";
    for (std::size_t i = 0; i < StyleList.size(); ++i) {
        TVekoggetto *style = LinkedVekset ? LinkedVekset->Objects().GetObject(stileParagrafo, StyleList[i]) : nullptr;
        TVekParaStyle base;
        base.SetBaseStyle(isLive(style) ? style : nullptr);
        out += "{\\s" + num(static_cast<long long>(i) + 1) + " \\widctlpar " + WriteParaFormat(base, false) +
               (isLive(style) ? RtfEscape(style->DisplayName()) : std::string()) + ";}";
    }
    out += "}";
    // Copied text carries no document information, but paper size and margins are written either
    // way.
    if (!ClipboardMode && LinkedVekset) {
        // The login name is no part of a document's information: it would go out with every export.
        const VekHeader &h = LinkedVekset->Header();
        const QDateTime now = QDateTime::currentDateTime();
        out += "{\\info{\\title " + RtfEscape(h.title()) + "}{\\author " + RtfEscape(h.authors()) +
               "}{\\*\\copyright " + RtfEscape(h.copyright()) + "}{\\company " + RtfEscape(h.company()) +
               "}{\\version" + num(h.saveCounter()) + "}{\\revtim\\yr" + num(now.date().year()) + "\\mo" +
               num(now.date().month()) + "\\dy" + num(now.date().day()) + "\\hr" + num(now.time().hour()) + "\\min" +
               num(now.time().minute()) + "}}\\widowctrl";
    }
    out += "\\paperw" + num(PaperWidth) + "\\paperh" + num(PaperHeight) + "\\margt" + num(MarginTop) + "\\margb" +
           num(MarginBottom) + "\\margl" + num(MarginLeft) + "\\margr" + num(MarginRight) + " ";
    return out;
}

void TVekRtfText::clearTables()
{
    FontList.clear();
    StyleList.clear();
}

void TVekRtfText::ObjectToStream(plat::MemoryStream &source, plat::Stream &dest)
{
    // Set before anything is written: it keeps links and document information out of the RTF and
    // leaves the page's stored text as it is.
    ClipboardMode = true;
    WindowList.clear();
    clearTables();
    PicturesLeftOut = 0;
    // The body comes first although it follows the header in the stream, because it decides what
    // the header's tables contain.
    const std::string body = WriteBody(source.data(), 0);
    const std::string all = WriteHeader() + body + "}";
    dest.writeBuffer(all.data(), all.size());
    // A zero byte ends the text and is part of what the stream holds.
    dest.writeU8(0);
    clearTables();
}

// Writes no picture and just counts it, so the caller can tell the user how many are missing.
// TVektortf overrides this to embed or refer to them.
std::string TVekRtfText::WritePicture(TVekoggetto &object, std::set<const TVekoggetto *> &)
{
    // No box here: a copy runs with its box's painting held back, and a modal box then would show a blank page.
    if (object.Kind == immagine || object.Kind == immagineNew)
        ++PicturesLeftOut;
    return {};
}

// Nothing calls these in the reader, which neither exports nor imports; were one called, it would say so.
void TVekRtfText::ExportPages(const std::vector<int> &)
{
    ShowInfoBox("ko");
}

void TVekRtfText::ExportPage(int)
{
    ShowInfoBox("ko");
}

int TVekRtfText::ImportFiles(const std::vector<std::string> &, std::uint8_t)
{
    ShowInfoBox("ko");
    return -1;
}

void TVekRtfText::ImportStream(const std::string &, plat::Stream &, std::uint8_t, int)
{
    ShowInfoBox("ko");
}

std::string SelectionRtf(TVekRtfText &converter, TVekset *document, TVektesto *page, const TVekundoIndiciList *registry,
                         const std::string &tagged)
{
    // These must be set before the conversion: the code page, the styles and the objects are
    // looked up through them. The converter keeps the pointers and owns none of them; the page is
    // cleared again once the body is written.
    converter.LinkedVekset = document;
    converter.CurrentPage = page;
    converter.ControlIndexList = registry;
    plat::MemoryStream source, dest;
    source.writeBuffer(tagged.data(), tagged.size());
    converter.ObjectToStream(source, dest);
    return dest.data();
}

void InstallRtfCopy()
{
    EditHooks().TaggedToRtf = [](TVekset *document, TVektesto *page, const TVekundoIndiciList *registry,
                                 const std::string &tagged) {
        // A fresh converter for each copy, so no table, counter or mode carries over from an
        // earlier one.
        TVekRtfText conv;
        std::string rtf = SelectionRtf(conv, document, page, registry, tagged);
        // The count is read after the conversion, which resets it at its start.
        return TSelectionRtf{std::move(rtf), conv.PicturesLeftOut};
    };
}
