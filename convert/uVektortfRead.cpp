/*
 * Reads the words and text of an RTF file and turns them into tagged text, with the styles,
 * tables, pictures, notes and links it needs stored in a document or gathered for pasting. The
 * header is read first, once, into fonts, colours and style slots; the body reader goes on from
 * the same cursor, keeps a stack of formatting states in step with the braces, and writes a tag in
 * front of the text it governs. Tags name a style and state just the differences from it, so
 * header and body have to adjust margins alike. An import object shared by the body reader and its
 * sub-readers makes pages, holds the contents page and embeds objects. File import stores the text
 * as linked pages; pasting packs the text and its objects into one transfer stream.
 */
#include "convert/uVektortfRead.h"

#include "convert/uVekconv.h"
#include "document/VekImageBytes.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "platform/CodePages.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "write/ObjectEditor.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

using namespace rtf;

namespace {

// The header loop stops in front of the first of these words and leaves it for the body. A control
// word that is not listed is consumed by the header, so a formatting word missing here would be
// lost when it opens the body.
constexpr std::string_view kBodyWords[] = {
    "pard",   "plain", "sectd", "par",  "page",  "sect",       "s",    "cs",        "ds",     "ts",
    "trowd",  "intbl", "f",     "fs",   "cf",    "b",          "i",    "ul",        "ulnone", "strike",
    "ql",     "qr",    "qc",    "qj",   "li",    "ri",         "fi",   "sb",        "sa",     "sl",
    "v",      "up",    "dn",    "sub",  "super", "nosupersub", "cell", "row",       "line",   "ltrpar",
    "rtlpar", "ltrch", "rtlch", "lang", "loch",  "hich",       "dbch", "highlight", "cb",     "u",
};

// Three of these, the font, colour and style tables, are read by the header before this list is
// asked; the others are skipped whole. The body skips the listed groups too, so a table that comes
// late does not end up as text.
constexpr std::string_view kHeaderDestinations[] = {
    "fonttbl", "colortbl",  "stylesheet", "info",         "revtbl",    "listtable",          "listoverridetable",
    "rsidtbl", "generator", "filetbl",    "latentstyles", "themedata", "colorschememapping", "xmlnstbl",
    "mmathPr", "defchp",    "defpap",     "pgdsctbl",     "userprops",
};

// Groups the body drops: separators, marks, indexes, objects and what this reader does not place in the text.
constexpr std::string_view kSkippedDestinations[] = {
    "aftnsep", "aftnsepc", "aftncn", "ftnsep", "ftnsepc", "ftncn",      "bkmkstart", "bkmkend", "do",
    "object",  "pnseclvl", "pntext", "tc",     "xe",      "nonshppict", "shp",       "atnid",
};

template <std::size_t N> bool inTable(const std::string_view (&table)[N], std::string_view word)
{
    return std::find(std::begin(table), std::end(table), word) != std::end(table);
}

// A measure word present without a number counts as 0.
int measure(int param)
{
    return param == NoNumber ? 0 : param;
}

// On without a number or above 0, off at 0, unchanged below.
void switchBit(int &bits, int bit, int param)
{
    // With bold as 1 and underline as 4, \b0 turns bits 5 into 4, and \b or \b1 turns 4 back into
    // 5.
    if (param == NoNumber || param > 0)
        bits |= bit;
    else if (param == 0)
        bits &= ~bit;
}

// "up" raises and "dn" lowers by default; a negative amount turns it round.
void shift(int &position, int param, int forward, int backward)
{
    if (param == NoNumber || (param >= 1 && param <= 10000))
        position = forward;
    else if (param >= -10000 && param <= -1)
        position = backward;
    else if (param == 0)
        position = 0;
}

// Writes the low byte first, whatever the machine's own order. The shift is done on the unsigned
// value, so -1 comes out as four FF bytes.
void appendInt32(std::string &out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

template <class Text> Text cutAtSemicolon(Text text)
{
    // Names in the font table and the style sheet end with a semicolon; a name that lacks one is
    // kept whole.
    if (const auto semi = text.find(';'); semi != Text::npos)
        text.resize(semi);
    return text;
}

template <class Text> Text trimmed(const Text &text)
{
    // Blanks are the only characters removed. For " Arial " the first letter is at 1 and the last
    // at 5, so 5 characters are kept; a text of blanks alone has no first letter and gives an
    // empty one.
    const auto from = text.find_first_not_of(' ');
    if (from == Text::npos)
        return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

} // namespace

bool IsHeaderDestination(std::string_view word)
{
    return inTable(kHeaderDestinations, word);
}

// Takes over a style's look without its identity. The style's record carries its own number, slot
// and flags, and copying them would undo the number the caller has just set and switch an open
// hotspot or hidden text.
void TRtfState::TakeStyle(const TRtfState &style)
{
    const int rtfStyle = RtfStyle, slot = StyleSlot;
    const bool hotspot = Hotspot, hidden = Hidden;
    *this = style;
    RtfStyle = rtfStyle;
    StyleSlot = slot;
    Hotspot = hotspot;
    Hidden = hidden;
}

void TRtfStateList::Push()
{
    // Beyond the limit, groups are just counted: the memory stays bounded and the closing braces
    // still match. Nothing is saved for such a group, so its format changes last until a saved
    // group closes.
    if (static_cast<int>(saved_.size()) >= MaxDepth) {
        ++overflow_;
        return;
    }
    saved_.push_back(Current);
}

bool TRtfStateList::Pop()
{
    // The uncounted depth is used up first, because the groups opened last close first. False
    // means a closing brace without a saved state; Current is then left alone.
    if (overflow_ > 0) {
        --overflow_;
        return true;
    }
    if (saved_.empty())
        return false;
    Current = std::move(saved_.back());
    saved_.pop_back();
    return true;
}

void TRtfStateList::Clear()
{
    saved_.clear();
    overflow_ = 0;
}

int MinimumMarginPx()
{
    // The margin is 3 mm, and the half added before rounding moves it up to the next whole pixel
    // in the usual case: 11.34 pixels become 11.84 and so 12. It is worked out once, at the first
    // call.
    static const int px = static_cast<int>(std::lround(ConvertMeasure(umMillimeters, umPixel, 3.0f) + 0.5));
    return px;
}

// A point has 20 twips, so 1440 twips are 72 points, one inch. The sign is kept, as hanging
// indents are negative. The clamp comes before the cast because a double outside the range of int
// has no defined conversion.
int TwipsToPixels(int twips)
{
    const double px = std::round(ConvertMeasure(umPoints, umPixel, static_cast<float>(twips) / 20.0f));
    return static_cast<int>(std::clamp(px, -1e9, 1e9));
}

// --- header ---

std::string TRtfHeader::FontName(int number) const
{
    // The map holds an index into FontNames, not the name; a number the font table did not define
    // shows as Arial.
    const auto at = fontOfNumber_.find(number);
    return at == fontOfNumber_.end() ? "Arial" : FontNames[at->second].first;
}

namespace {

// A code page by its number when it is one of ours or a double-byte one we read, else 0.
int heldCodePage(int codePage)
{
    if (IsDoubleByteCodePage(codePage))
        return codePage;
    // The number is looked up as a name, such as "cp1252", and has to come back unchanged. That
    // turns down a name that resolves to some other code page.
    return codePage > 0 && plat::codePageOfCharset("cp" + std::to_string(codePage)) == codePage ? codePage : 0;
}

// The font character sets that stand for no code page: the default set (the document's code page) and symbols.
constexpr int kDefaultCharset = 1;
constexpr int kSymbolCharset = 2;

} // namespace

// Tells in which code page the bytes of a text in this font are written; a negative font means the
// default font. A font without a known character set, or with the default one, follows the
// document's code page. The answer 0 means that no held code page fits, which callers have to
// handle.
int TRtfHeader::BytesCodePage(int font) const
{
    const auto at = charsetOfFont_.find(font >= 0 ? font : DefaultFont);
    if (at == charsetOfFont_.end() || at->second == kDefaultCharset)
        return codePage_;
    const int charset = at->second;
    if (charset == 0)
        return plat::kWesternCodePage;
    if (charset == kSymbolCharset)
        return 0;
    if (const int wide = DoubleByteCodePageOfCharset(charset))
        return wide;
    const int codePage = plat::codePageOfFontCharset(charset);
    // Asking back from the code page to the character set shows whether the two really belong
    // together; if not, the set counts as unknown.
    return plat::fontCharsetOfCodePage(codePage) == charset ? codePage : 0;
}

std::uint32_t TRtfHeader::ColorAt(int index) const
{
    // Index 0 is usually the automatic colour, stored as 0, and an index outside the table gives
    // the same black.
    return index >= 0 && index < static_cast<int>(Colors.size()) ? Colors[static_cast<std::size_t>(index)] : 0;
}

int TRtfHeader::StyleSlot(int rtfNumber) const
{
    // Slot 0 stands in for a number the style sheet lacks, so text with an undefined style still
    // gets a slot.
    const auto at = styleOfRtfNumber_.find(rtfNumber);
    return at == styleOfRtfNumber_.end() ? 0 : StyleMap[at->second].second;
}

QString TRtfHeader::StyleName(int slot) const
{
    const auto at = styleOfSlot_.find(slot);
    return at == styleOfSlot_.end() ? QString() : Styles[at->second].Name;
}

const TRtfState &TRtfHeader::StyleAttributes(int slot) const
{
    // The reference points into Styles, which moves when a style is added. The style sheet reader
    // therefore copies the attributes before it adds its entry.
    const auto at = styleOfSlot_.find(slot);
    return at == styleOfSlot_.end() ? default_ : Styles[at->second].Attributes;
}

// Applies formatting words in their order, a later one winning over an earlier one; words it does
// not know are passed over. With entry set, the words come from a style sheet entry: sub, super
// and ulnone are then ignored, negative space above or below becomes 0, and the right margin is
// treated more narrowly than in the body.
void TRtfHeader::ApplyFormatWords(TRtfState &s, const WordList &list, bool entry) const
{
    for (const auto &w : list) {
        const int p = w.param;
        const std::string &n = w.name;
        if (n == "f" && p >= 0) {
            s.FontName = FontName(p).substr(0, 32);
            s.Font = p;
        } else if (n == "fs" && p >= 0)
            s.FontSize = p / 2;
        else if (n == "cf" && p >= 0)
            s.Color = ColorAt(p);
        else if (n == "b")
            switchBit(s.StyleBits, 1, p);
        else if (n == "i")
            switchBit(s.StyleBits, 2, p);
        else if (n == "strike")
            switchBit(s.StyleBits, 8, p);
        else if (n == "ul" || (!entry && (n == "uld" || n == "uldb"))) {
            // In the body, underlining also marks a hotspot, so bit and flag change together. Help
            // topic files never reach this from the body: there the caller handles the underline
            // words itself and leaves the bit alone.
            switchBit(s.StyleBits, 4, p);
            if (!entry)
                s.Hotspot = p == NoNumber || p > 0;
        } else if (n == "ulnone" && !entry)
            s.StyleBits &= ~4;
        else if (n == "up")
            shift(s.Position, p, 2, 1);
        else if (n == "dn")
            shift(s.Position, p, 1, 2);
        else if (!entry && n == "sub")
            s.Position = 1;
        else if (!entry && n == "super")
            s.Position = 2;
        else if (!entry && n == "nosupersub")
            s.Position = 0;
        else if (n == "ql")
            s.Alignment = 0;
        else if (n == "qr")
            s.Alignment = 1;
        else if (n == "qc")
            s.Alignment = 2;
        else if (n == "qj")
            s.Alignment = 3;
        else if (n == "sl")
            s.LineHeight = measure(p) >= 0 ? -32000 : TwipsToPixels(p);
        else if (n == "fi")
            s.FirstIndent = TwipsToPixels(measure(p));
        else if (n == "li")
            s.LeftMargin = TwipsToPixels(measure(p));
        else if (n == "ri") {
            s.RightMargin = TwipsToPixels(measure(p));
            // A body margin under 3 pixels gets the minimum added, a style's only when it is
            // exactly 0. A margin of 2 pixels thus stays 2 in a style but becomes 2 plus the
            // minimum in a paragraph.
            if (entry ? s.RightMargin == 0 : s.RightMargin < 3)
                s.RightMargin += MinimumMarginPx();
        } else if (n == "sb")
            s.TopMargin = entry ? std::max(0, TwipsToPixels(measure(p))) : TwipsToPixels(measure(p));
        else if (n == "sa")
            s.BottomMargin = entry ? std::max(0, TwipsToPixels(measure(p))) : TwipsToPixels(measure(p));
    }
    // This waits until the loop is done because \li and \fi may come in either order. A left
    // margin equal to the hanging indent puts the first line at the very edge, just as a margin of
    // 0 does. The tag writer makes the same correction; were it made on one side alone, paragraphs
    // would differ from their own style.
    if (entry && (s.LeftMargin == 0 || s.LeftMargin == -s.FirstIndent))
        s.LeftMargin += MinimumMarginPx();
}

// Gives the style its slot: the one RegisterStyle answers, or its place in Styles where no
// callback is set. StyleMap and Styles grow together, so one index serves both. Where two entries
// share a number or a slot, the first keeps it, since try_emplace does not overwrite.
void TRtfHeader::addStyle(TRtfStyle style)
{
    const int slot = RegisterStyle ? RegisterStyle(style) : static_cast<int>(Styles.size());
    styleOfRtfNumber_.try_emplace(style.RtfNumber, StyleMap.size());
    styleOfSlot_.try_emplace(slot, StyleMap.size());
    StyleMap.emplace_back(style.RtfNumber, slot);
    Styles.push_back(std::move(style));
}

// Reads from the opening brace to the first body word, body group or text, and leaves the cursor
// there. It works once per object: a second call, or a text that does not begin as RTF, gives
// false. After true, Styles holds at least one entry.
bool TRtfHeader::Read(Cursor &c)
{
    if (read_)
        return false;
    read_ = true;
    if (!c.startsWith("{\\rtf1"))
        return false;
    // The document's opening brace is consumed here without a saved state. Its closing brace
    // therefore meets an empty stack in the body reader, which is how the end of the document is
    // recognised.
    c.advance(6);
    SkipBreaksAndBlank(c);
    WordList list;
    // Header groups and document words, up to the first body word or text; every turn consumes input.
    for (;;) {
        SkipLineBreaks(c);
        const std::size_t before = c.pos;
        if (c.peek() == '{') {
            // A second cursor looks inside the group, so a group that belongs to the body is left
            // untouched with its brace.
            Cursor inner{c.data, c.pos + 1};
            SkipLineBreaks(inner);
            bool ignorable = false;
            std::size_t end = 0;
            const std::string word = PeekWord(inner, &ignorable, &end);
            if (word == "fonttbl" || word == "colortbl" || word == "stylesheet") {
                // The three table readers start inside the group, after its word, and read past
                // its closing brace themselves.
                c.pos = end;
                if (c.peek() == ' ')
                    c.advance(); // the word's delimiter
                if (word == "fonttbl")
                    readFontTable(c);
                else if (word == "colortbl")
                    readColorTable(c);
                else
                    readStyleSheet(c);
            } else if (IsHeaderDestination(word) || ignorable) {
                // A group marked with \* may be dropped by a reader that does not know it.
                SkipOneGroup(c);
            } else {
                break;
            }
        } else if (c.peek() == '\\') {
            const std::string word = PeekWord(c);
            if (word.empty() || inTable(kBodyWords, word))
                break;
            list.clear();
            ReadControlWords(c, list, 1);
            if (const int standIns = ParamOf("uc", list); standIns != Absent)
                StandIns = standIns == NoNumber ? 1 : std::clamp(standIns, 0, 8);
            if (const int font = ParamOf("deff", list); font >= 0)
                DefaultFont = font;
            // These words declare a character set other than ANSI, so no code page is assumed; an
            // \ansicpg read afterwards still sets one.
            if (Has("mac", list) || Has("pc", list) || Has("pca", list))
                codePage_ = 0;
            if (const int codePage = ParamOf("ansicpg", list); codePage != Absent)
                codePage_ = heldCodePage(codePage);
        } else {
            break;
        }
        // A turn that consumed nothing would repeat for ever on damaged input.
        if (c.pos == before)
            break;
    }
    // Without a style sheet there would be nothing for slot lookups to find, so a default style is
    // added, and registered like the others.
    if (Styles.empty()) {
        TRtfStyle normal;
        normal.Name = QStringLiteral("Normal");
        addStyle(std::move(normal));
    }
    return true;
}

// Reads entries such as {\f1\fcharset0 Arial;} until something else follows, then goes past the
// table's closing brace. When a number is defined twice, the first character set and the first
// name stay in force.
void TRtfHeader::readFontTable(Cursor &c)
{
    WordList list;
    for (;;) {
        SkipBreaksAndBlank(c);
        if (!c.startsWith("{\\f")) {
            SkipGroup(c, 1);
            return;
        }
        c.advance();
        list.clear();
        ReadControlWords(c, list);
        const int number = list.empty() || list.front().param == NoNumber ? 0 : list.front().param;
        if (const int charset = ParamOf("fcharset", list); charset >= 0)
            charsetOfFont_.try_emplace(number, charset);
        // Nested groups hold extras such as an alternative name; read as text, they would become
        // part of the font's name.
        for (SkipLineBreaks(c); c.peek() == '{'; SkipLineBreaks(c))
            SkipOneGroup(c);
        // The text reader wants a counter for note marks; a font name has no use for it, so it is
        // thrown away.
        int counter = 0;
        const std::string name = cutAtSemicolon(ReadText(c, counter)).substr(0, 32);
        // The index is taken before the name is appended, so it points at the entry the next line
        // adds.
        fontOfNumber_.try_emplace(number, FontNames.size());
        FontNames.emplace_back(trimmed(name), number);
        SkipGroup(c, 1);
    }
}

// A semicolon closes an entry, and the position in the table is the colour's number, so an entry
// without components, usually the automatic colour, still has to take its place as 0.
void TRtfHeader::readColorTable(Cursor &c)
{
    WordList list;
    for (;;) {
        list.clear();
        ReadControlWords(c, list);
        SkipLineBreaks(c);
        if (c.peek() != ';') {
            SkipGroup(c, 1);
            return;
        }
        c.advance();
        const auto part = [&](const char *name) {
            return static_cast<std::uint32_t>(std::clamp(ParamOf(name, list), 0, 255));
        };
        const int red = ParamOf("red", list);
        // Red is the lowest byte: red 255, green 128 and blue 0 make 255 + 128 * 256 = 33023.
        Colors.push_back(red >= 0 ? part("red") + part("green") * 256 + part("blue") * 65536 : 0);
    }
}

// Builds one style per paragraph entry: the attributes of its base, then its own words over them,
// then its numbering. The order of the entries matters, since a base is found only if it stands
// earlier in the sheet.
void TRtfHeader::readStyleSheet(Cursor &c)
{
    WordList list;
    for (;;) {
        SkipBreaksAndBlank(c);
        if (c.peek() != '{') {
            SkipGroup(c, 1);
            return;
        }
        c.advance();
        list.clear();
        ReadControlWords(c, list);
        if (list.empty() && c.startsWith("\\*")) {
            SkipGroup(c, 1); // a character style
            continue;
        }
        TRtfStyle style;
        // A negative number or a missing digit counts as style 0, the number RTF gives the default
        // style.
        style.RtfNumber = std::max(0, ParamOf("s", list) == NoNumber ? 0 : ParamOf("s", list));
        int numbering = 0;
        // Groups may stand between the entry's words. Each is looked at for paragraph numbering
        // and skipped, and the words after it join the same list.
        for (SkipLineBreaks(c); c.peek() == '{'; SkipLineBreaks(c)) {
            c.advance();
            SkipLineBreaks(c);
            if (c.startsWith("\\*\\pn") || c.startsWith("\\pn")) {
                // The numbering words are read with a cursor of their own, so that the real one is
                // still at the group's start when the group is skipped.
                Cursor words{c.data, c.pos + (c.startsWith("\\*") ? 2 : 0)};
                WordList pn;
                ReadControlWords(words, pn);
                numbering = Has("pnlvlbody", pn) ? 6 : 10;
            }
            SkipGroup(c, 1);
            ReadControlWords(c, list);
        }
        // The name's letters, in its font's code page as the body's text. A name is shown in the program's own
        // font, never in a symbol font's pictures: an entry in one (our own export writes such entries) has its
        // name in the document's code page, and in Windows-1252, the RTF default, where that is none of ours.
        const int font = ParamOf("f", list);
        int codePage = BytesCodePage(font >= 0 ? font : -1);
        if (codePage == 0)
            codePage = codePage_ ? codePage_ : plat::kWesternCodePage;
        // The letters are decoded to Unicode here, not yet to the document's code page; that
        // happens when the style is registered, where a lacking letter can be reported.
        const std::u32string name = ReadLetters(c, StandIns, codePage);
        style.Name = QString::fromStdU32String(trimmed(cutAtSemicolon(name)).substr(0, 32));
        if (style.Name.isEmpty())
            style.Name = QStringLiteral("Normal");
        // The base's attributes are copied before the entry's own words are applied, so that those
        // words win.
        if (const int base = ParamOf("sbasedon", list); base >= 0)
            style.Attributes = StyleAttributes(StyleSlot(base));
        ApplyFormatWords(style.Attributes, list, true);
        // The size is not inherited: an entry that names none has 10 points, whatever its base
        // has.
        if (!Has("fs", list))
            style.Attributes.FontSize = 10;
        // Numbering found in this entry's groups fills in only where the base brought none.
        if (style.Attributes.Numbering == 0)
            style.Attributes.Numbering = numbering;
        // The copy from the base brought the base's number along, so the entry's own has to be set
        // again.
        style.Attributes.RtfStyle = style.RtfNumber;
        addStyle(std::move(style));
        SkipGroup(c, 1);
    }
}

// --- body ---

namespace {

// Keeps the low 24 bits as six digits, as page links and pasted objects need them behind their
// two-digit prefix: 18 becomes 000012.
std::string hex6(std::int64_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06llx", static_cast<unsigned long long>(number) & 0xFFFFFFu);
    return digits;
}

std::string hex8(std::uint32_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", number);
    return digits;
}

// Creates the page's memory at first use and hands out its bytes for change in place; the closing
// zero byte, if there is one, is part of them.
std::string &pageData(TVekoggetto &page)
{
    return (page.PrimaryMemory() ? *page.PrimaryMemory() : page.NewPrimary()).data();
}

void appendBytes(TVekoggetto &object, std::string_view bytes)
{
    std::string &data = pageData(object);
    data.append(bytes);
}

// The variants for left, right and first pages are treated alike: each becomes a page of its own
// when an import can make pages.
bool isHeaderOrFooter(std::string_view word)
{
    return word == "header" || word == "headerl" || word == "headerr" || word == "headerf" || word == "footer" ||
           word == "footerl" || word == "footerr" || word == "footerf";
}

// Destinations group text leaves out: they hold no running text.
bool leftOutOfGroupText(std::string_view word, bool ignorable)
{
    static constexpr std::string_view words[] = {
        "pn",      "footnote", "tc",      "xe",       "do",     "bkmkstart", "bkmkend", "pnseclvl",  "ftnsep",
        "ftnsepc", "ftncn",    "aftnsep", "aftnsepc", "aftncn", "pict",      "object",  "atnauthor", "annotation"};
    return ignorable || isHeaderOrFooter(word) || inTable(words, word);
}

// The most columns and rows a table object holds.
constexpr int kMaxColumns = 50;
// When a table reaches this many rows, endRow closes it and the next row definition opens another
// with the same columns. Cells past the column limit get no cell of their own.
constexpr int kMaxRows = 255;

} // namespace

// Collects the plain text of a group and goes past its closing brace. Depth is the number of
// braces the caller has already passed: with 1 the reading starts inside the group, with 0 in
// front of it.
std::string ReadGroupText(Cursor &c, int depth, const UnicodeLetter &letter, int bytesCodePage)
{
    std::string out;
    int counter = 1;
    WordList list;
    while (!c.atEnd()) {
        const std::size_t before = c.pos;
        if (c.peek() == '{') {
            bool ignorable = false;
            Cursor inner{c.data, c.pos + 1};
            SkipLineBreaks(inner);
            const std::string word = PeekWord(inner, &ignorable);
            // At depth 0 the group is the one asked for, so it is read even if its word is on the
            // list of those left out.
            if (depth > 0 && leftOutOfGroupText(word, ignorable)) {
                SkipOneGroup(c);
                continue;
            }
            ++depth;
            c.advance();
        } else if (c.peek() == '}') {
            c.advance();
            if (--depth <= 0)
                break;
        } else {
            list.clear();
            ReadControlWords(c, list);
            out += ReadText(c, counter, letter, 1, bytesCodePage);
        }
        // Nothing was consumed, so a backslash is stepped over together with its symbol, and
        // anything else as one character.
        if (c.pos == before)
            c.advance(c.peek() == '\\' ? 2 : 1);
    }
    return out;
}

// The table being filled: its object, the columns while the first row is read, the background of each cell of
// the row being read (one set per row, however often the row is defined).
struct TRtfPage::TableBuild {
    TVekoggetto *Object = nullptr;
    // Stays -1 while the first row may still add columns; from then on it is the settled count.
    int FixedColumns = -1;
    int Cells = 0; // cells ended in the current row
    int Cellx = 0; // cell boundaries read in the current row definition
    int NextBackground = -1;
    // Background colours by cell, -1 for none. A row without a definition of its own takes those
    // of the row before.
    std::vector<std::int32_t> RowCodes, LastRowCodes;
    // The counts are read from the table object itself, so there is no second number to keep in
    // step.
    int Columns() const { return Object ? vek::Table(*Object).ColCount() : 0; }
    int Rows() const { return Object ? vek::Table(*Object).RowCount() : 0; }
};

TRtfImp::TRtfImp(TVekconv *converter, TVekset *document, bool clipboard, TRtfReadOptions options)
    : Converter(converter), Document(document    ? document
                                     : converter ? converter->LinkedVekset
                                                 : nullptr),
      Clipboard(clipboard), Options(options)
{
    // The function holds a pointer to this object, so a copied or moved import would still use the
    // old one.
    Letter = [this](char32_t ch) {
        if (Converter)
            return Converter->BookChar(ch);
        const int byte = plat::unicodeToCodePage(ch, CodePageOf(Document));
        return byte < 0 ? '?' : static_cast<char>(byte); // no converter: a reader's own use, never a user's import
    };
}

TRtfImp::~TRtfImp()
{
    // The contents page gets its closing zero byte here at the latest, if no later page has closed
    // it.
    CloseContents();
}

// Null tells the caller that no page is to be had; splitting then does nothing and the text simply
// goes on growing in one piece.
TVekoggetto *TRtfImp::NewPage()
{
    // Pasted rich text goes into the page it is pasted on: it makes no pages of its own.
    return !Clipboard && Converter && Converter->LinkedVekset == Document ? Converter->NewImportPage() : nullptr;
}

// The contents page grows with the pages it lists, so its zero byte is added only when the list is
// done. The next heading split then starts a new contents page. A second call does nothing.
void TRtfImp::CloseContents()
{
    if (!ContentsPage)
        return;
    std::string &data = pageData(*ContentsPage);
    if (!data.empty() && data.back() != '\0')
        data += '\0';
    ContentsPage = nullptr;
}

// Hands an object over and returns the tag that places it in the text, or an empty text when the
// document does not take it. For pasting, the object stays here and the tag carries its index, so
// the third one gets FF000002; otherwise the tag carries the identifier given at registration.
std::string TRtfImp::Embed(std::unique_ptr<TVekoggetto> object)
{
    const std::size_t index = EmbeddedObjects.size();
    if (Clipboard) {
        // The plain pointer is taken before the move, which leaves the original empty.
        EmbeddedObjects.push_back(object.get());
        Owned.push_back(std::move(object));
        return "<$FF" + hex6(static_cast<std::int64_t>(index)) + ">";
    }
    TVekoggetto *registered = Document->Objects().Register(std::move(object));
    if (!registered)
        return {};
    EmbeddedObjects.push_back(registered);
    return "<$" + hex8(static_cast<std::uint32_t>(registered->Id())) + ">";
}

void TRtfImp::Progress()
{
    if (Converter && Converter->OnExpProgress)
        Converter->OnExpProgress(Converter, 0, 0, 10);
}

// Mode 0 reads the body, 1 a header or footer, 2 a footnote. Without an import the reader makes a
// private one that has no document, so only text comes out. The reference to it needs ownImport_
// to be declared, and so initialised, before imp_.
TRtfPage::TRtfPage(const TRtfHeader &header, TRtfImp *import, int mode)
    : header_(header), ownImport_(import ? nullptr : std::make_unique<TRtfImp>(nullptr, nullptr, true)),
      imp_(import ? *import : *ownImport_), mode_(mode)
{
    states_.Current.StandIns = header.StandIns;
}

// Defined here because TableBuild is complete only in this file, and the owning pointers need its
// full type to delete it.
TRtfPage::~TRtfPage() = default;

void TRtfPage::lookUpStyle(TRtfState &s) const
{
    // A negative slot means that the style's number has not been looked up yet.
    if (s.StyleSlot < 0)
        s.StyleSlot = header_.StyleSlot(s.RtfStyle);
}

// Moves the text gathered so far to a page of its own and links it to the piece before and to the
// contents. Level is that of the heading that starts the next piece, or 0 when the paragraph limit
// caused the split.
void TRtfPage::splitOff(int level)
{
    TVekoggetto *page = imp_.NewPage();
    if (!page)
        return;
    std::string backLink;
    // The contents entry takes the level of the heading that started the piece.
    linkPieces(*page, backLink, pieceLevel_);
    // Set after the links are written: the new level belongs to the piece about to begin, not to
    // the one just closed.
    if (level > 0)
        pieceLevel_ = level;
    // A page's text has to open with a paragraph tag.
    if (!Data.starts_with("<Z S"))
        Data = "<Z S0 >" + Data;
    std::string &data = pageData(*page);
    data = backLink + Data;
    if (level > 0 && imp_.ContentsPage)
        data += "<Z S0 ><$00" + hex6(imp_.ContentsPage->Number) + ">Contents<%><Z S0 >";
    data += '\0';
    // The title is drawn from the page's text, so this follows once the text is in place.
    TVekoggettoEditor(*static_cast<TVektesto *>(page)).TitleFromText();
    Data.clear();
    ParagraphCount = 0;
    Pieces.push_back(page);
    imp_.Progress();
}

// Writes the tag for the text about to come: Z with the style's slot for a new paragraph, Y for a
// change inside one. A bold paragraph in style 3, which is not bold itself, gets "Z S3 y1". Before
// a paragraph tag it may split off a page, so Data can be empty again when the tag is added.
void TRtfPage::emitTag(bool paragraph)
{
    TRtfState &s = states_.Current;
    const TRtfReadOptions &o = imp_.Options;
    if (paragraph && mode_ == 0 && !imp_.Clipboard && !o.WinHelp) {
        ++ParagraphCount;
        // A table is never cut here, since its cells have to stay in the same text as the object
        // they fill. A limit of 0 means none.
        if (o.MaxParagraphs > 0 && ParagraphCount > o.MaxParagraphs && !table_)
            splitOff(0);
        if (ParagraphCount % 20 == 0)
            imp_.Progress();
    }
    lookUpStyle(s);
    if (paragraph && mode_ == 0 && o.SplitAtHeadings && !imp_.Clipboard && imp_.Converter && !table_) {
        // The contents page is made at the first paragraph, before the pages it will list.
        if (!imp_.ContentsPage) {
            imp_.ContentsPage = imp_.NewPage();
            if (imp_.ContentsPage)
                pageData(*imp_.ContentsPage) = "<Z S0 >Contents<Z S0 >";
        }
        const std::string name = header_.StyleName(s.StyleSlot).toLower().toStdString();
        if (imp_.ContentsPage && name.starts_with("heading")) {
            // The digit follows "heading" and one more character, so "heading 2" has it at index
            // 8. A heading without a digit gets a level above the maximum and causes no split.
            int level = o.MaxHeadingLevel + 1;
            if (name.size() > 8 && std::isdigit(static_cast<unsigned char>(name[8])))
                level = std::atoi(name.c_str() + 8);
            // The check for gathered text keeps a document that opens with a heading from starting
            // with an empty page.
            if (level >= 1 && level <= o.MaxHeadingLevel && !Data.empty())
                splitOff(std::max(1, level));
        }
    }
    const TRtfState &st = header_.StyleAttributes(s.StyleSlot);
    std::string tag = paragraph ? "<Z S" + std::to_string(s.StyleSlot) + " " : "<Y ";
    // A number attribute is written only where the state differs from its style.
    const auto number = [&](char letter, int TRtfState::*field) {
        if (s.*field != st.*field)
            tag += letter + std::to_string(s.*field) + " ";
    };
    if (s.Color != st.Color)
        tag += "c" + ColorToHex(s.Color) + " ";
    if (s.FontName != st.FontName) {
        std::string name = s.FontName;
        std::replace(name.begin(), name.end(), '"', '\''); // a quote would end the attribute
        tag += "F\"" + name + "\" ";
    }
    number('s', &TRtfState::FontSize);
    number('y', &TRtfState::StyleBits);
    number('p', &TRtfState::Position);
    if (paragraph) {
        number('P', &TRtfState::ParaByte);
        number('A', &TRtfState::Alignment);
        number('N', &TRtfState::Numbering);
        number('M', &TRtfState::Unit);
        number('L', &TRtfState::LineHeight);
        // The same correction as for style sheet entries, made before the margins are compared. It
        // changes the state itself, and as the new margin no longer meets the condition, the next
        // paragraph does not add it again.
        if (s.LeftMargin == 0 || s.LeftMargin == -s.FirstIndent)
            s.LeftMargin += MinimumMarginPx();
        number('I', &TRtfState::FirstIndent);
        number('l', &TRtfState::LeftMargin);
        number('r', &TRtfState::RightMargin);
        number('t', &TRtfState::TopMargin);
        number('b', &TRtfState::BottomMargin);
        if (s.LinkColor != st.LinkColor)
            tag += "C" + ColorToHex(s.LinkColor) + " ";
        number('S', &TRtfState::LinkSize);
        number('Y', &TRtfState::LinkStyle);
        // Paragraphs inside a table's cells belong to the table's own paragraph.
        if (!table_ || !intable_)
            ++ParagraphsRead;
    }
    // The number or bullet of a list item was held back until its paragraph existed; it goes right
    // behind the tag and is used once.
    Data += tag + ">";
    if (paragraph) {
        Data += listText_;
        listText_.clear();
    }
    // Links open and close behind the tag, so that the text they enclose already has its format.
    if (o.WinHelp)
        hotspotAfterTag();
}

namespace {
// Tagged text as written: the three escapes of the text reader undone.
std::string unescaped(const std::string &text)
{
    // A character that has been written is not looked at again, so "&amp;lt;" gives "&lt;" and not
    // a bare bracket.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        static constexpr std::pair<const char *, char> escapes[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
        const auto *e = std::find_if(std::begin(escapes), std::end(escapes), [&](const auto &x) {
            return text.compare(i, std::strlen(x.first), x.first) == 0;
        });
        if (e != std::end(escapes)) {
            out += e->second;
            // The loop's own step supplies the last character of the escape.
            i += std::strlen(e->first) - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

// Help hotspots: double-underlined text links to the topic its hidden text names, which follows it.
void TRtfPage::hotspotAfterTag()
{
    // Runs after every tag of a topic file. A hotspot first gets a link with eight zeros, whose
    // place is remembered; the end of its text closes the link; the hidden text is gathered as
    // target; and the first visible tag after that puts the page number in. This completion comes
    // first, so that a hotspot starting at the same tag opens a link of its own.
    const TRtfState &s = states_.Current;
    if (!pendingTarget_.empty() && pendingLinkPos_ != std::string::npos && !s.Hidden) {
        std::string target = trimmed(unescaped(pendingTarget_));
        if (target.starts_with('*'))
            target.erase(0, 1);
        if (target.starts_with('!') || target.find('@') != std::string::npos) {
            // A help macro or a topic of another help file: no page of this document can stand for it.
            noteUnlinked(target);
        } else {
            // "topic>window" shows the topic in a secondary window: it is the same page.
            target = trimmed(target.substr(0, target.find('>')));
            // Cut to the same length as when a topic's page is stored, so that a long name finds
            // the same page from both sides.
            const std::string name = target.substr(0, vek::Page::ImportTopicMax);
            // The eight digits behind the bracket and dollar sign are replaced by eight others, so
            // nothing after them moves. Page 18 gives 00000012.
            if (TVekoggetto *page = topicPage(name, true))
                Data.replace(pendingLinkPos_ + 2, 8, "00" + hex6(page->Number));
        }
        pendingLinkPos_ = std::string::npos;
        pendingTarget_.clear();
        targetOpen_ = false;
        linkClosed_ = false;
    }
    if (s.Hotspot && !s.Hidden) {
        // A hotspot that got no hidden text leaves its link closed and unfilled; the next one
        // begins a new link instead of extending it.
        if (pendingLinkPos_ == std::string::npos || linkClosed_) {
            pendingLinkPos_ = Data.size();
            linkClosed_ = false;
            Data += "<$00000000>";
        }
    } else if (pendingLinkPos_ != std::string::npos && !targetOpen_ && !linkClosed_) {
        // The hotspot's text ends here; its target, in the hidden text that follows, completes the link.
        pendingTarget_.clear();
        linkClosed_ = true;
        Data += "<%>";
    }
    // From here on the page reader sends text to the target and not to the page.
    if (s.Hidden && pendingTarget_.empty() && pendingLinkPos_ != std::string::npos)
        targetOpen_ = true;
}

void TRtfPage::noteUnlinked(const std::string &target)
{
    // Names are compared without regard to case, and the spelling met first is the one reported.
    auto &links = imp_.Report.Links;
    const std::string wanted = plat::lowerCase(target);
    if (std::none_of(links.begin(), links.end(), [&](const std::string &l) { return plat::lowerCase(l) == wanted; }))
        links.push_back(target);
}

// Finds the page of a help topic, or makes an empty one under its name. A link may thus point to a
// topic that comes later, even in another file of the import: storing that topic finds the same
// page and fills it.
TVekoggetto *TRtfPage::topicPage(const std::string &name, bool forLink)
{
    if (!imp_.Document || name.empty())
        return nullptr;
    const std::string wanted = plat::lowerCase(name);
    TVekoggetto *found = nullptr;
    imp_.Document->Objects().ForEachLive([&](TVekoggetto &o) {
        // The walk has no early end, so the first match is protected by the test for found.
        if (!found && o.Kind == testoHtml &&
            plat::lowerCase(vek::Page(o).ImportTopic()) == wanted)
            found = &o;
    });
    if (found)
        return found;
    TVekoggetto *page = imp_.NewPage();
    if (page) {
        // Remembered so that the import can report, after the last file, the topics that were
        // linked to but not defined.
        if (forLink)
            imp_.LinkedTopics.emplace(wanted, name);
        vek::PageEdit(*page).SetImportTopic(name);
        pageData(*page) = std::string("<Z S0 >") + '\0';
    }
    return page;
}

// Opens a table and puts its tag into the text; without a document nothing happens. The table
// starts with no rows and no columns: the columns come from the first row's definition or cells,
// unless an earlier table supplies them.
void TRtfPage::newTable()
{
    if (!imp_.Document)
        return;
    auto build = std::make_unique<TableBuild>();
    std::unique_ptr<TVekoggetto> o = imp_.Document->Objects().NewObject(tabellaHtml);
    o->InitNew();
    const vek::TableEdit table(*o);
    table.SetRowCount(0);
    table.SetColCount(0);
    // This memory receives the cells' background colours, row after row.
    o->SetPrimary(std::make_unique<plat::MemoryStream>());
    if (previous_ && previous_->Object) {
        // A table continued after a break takes the columns of the one before.
        const vek::Table from(*previous_->Object);
        const int columns = from.ColCount();
        table.SetColCount(columns);
        for (int k = 0; k < columns; ++k) {
            table.SetColumnKind(k, from.ColumnKind(k));
            table.SetColumnValue(k, from.ColumnValue(k));
        }
        build->FixedColumns = columns;
        build->LastRowCodes = previous_->LastRowCodes;
    }
    // The table needs a paragraph to stand in. It is written directly in slot 0, so the current
    // state, meant for the cells, is not used up on it.
    if (ParagraphPending) {
        Data += "<Z S0 >";
        ++ParagraphCount;
        ++ParagraphsRead; // the paragraph that holds the table
    }
    // Ownership passes on in the next line; the plain pointer keeps the object within reach. It is
    // not used when the tag comes back empty.
    TVekoggetto *object = o.get();
    const std::string tag = imp_.Embed(std::move(o));
    if (tag.empty())
        return;
    build->Object = object;
    Data += tag;
    table_ = std::move(build);
    // The first cell starts with a paragraph of its own.
    ParagraphPending = true;
}

// Ends a cell with its mark. An empty cell, for which a paragraph is still pending, gets an empty
// paragraph first.
void TRtfPage::endCell()
{
    TableBuild &t = *table_;
    // Once the columns are settled, this no longer applies, and surplus cells of later rows add no
    // columns.
    if (t.Cells >= t.Columns() && t.Rows() == 0 && t.FixedColumns < 0 && t.Columns() < kMaxColumns) {
        // A cell beyond the row's boundaries while the first row is read: a column of its own.
        const vek::TableEdit r(*t.Object);
        const int k = t.Columns();
        r.SetColCount(k + 1);
        r.SetColumnKind(k, 2);
        r.SetColumnValue(k, 100);
    }
    // A cell beyond the last column writes no mark, which keeps the number of marks in a row equal
    // to its columns.
    if (t.Cells < t.Columns()) {
        if (imp_.Options.WinHelp)
            emitTag(ParagraphPending); // a topic's cell always gets a tag, for its hotspot handling
        else if (ParagraphPending)
            emitTag(true);
        Data += "<T>";
        ++t.Cells;
    }
    ParagraphPending = true;
}

void TRtfPage::endRow()
{
    TableBuild &t = *table_;
    const vek::TableEdit r(*t.Object);
    if (t.Cells == 0 && t.Columns() == 0)
        return; // nothing of the row was read
    // The cells have no row mark between them: rows are told apart by counting, so a short row has
    // to be filled up with empty cells.
    while (t.Cells < t.Columns()) {
        emitTag(true);
        Data += "<T>";
        ++t.Cells;
    }
    const int columns = t.Columns();
    // A row that had its own definition uses its own colours, even if none was set; one without
    // repeats those of the row before.
    std::vector<std::int32_t> codes = t.Cellx > 0 ? t.RowCodes : t.LastRowCodes;
    // The list is brought to exactly one colour per column. With four bytes each, a row of 3
    // columns adds 12 bytes.
    codes.resize(static_cast<std::size_t>(columns), -1);
    std::string bytes;
    for (std::int32_t v : codes)
        appendInt32(bytes, v);
    appendBytes(*t.Object, bytes);
    r.SetHasCells(1);
    t.LastRowCodes = std::move(codes);
    r.SetRowCount(t.Rows() + 1);
    t.Cells = 0;
    t.Cellx = 0;
    t.RowCodes.clear();
    // After the first row the columns are settled.
    if (t.FixedColumns < 0)
        t.FixedColumns = columns;
    // endTable calls back to this method for an open row, but no cell is open and rows exist now,
    // so it does not come round again.
    if (t.Rows() >= kMaxRows)
        endTable(); // the rows to come make a table of their own with the same columns
}

// Closes the table, if one is open, and keeps it as the model for one that continues after a
// break.
void TRtfPage::endTable()
{
    if (!table_)
        return;
    if (table_->Cells > 0 || table_->Rows() == 0) {
        // endRow ignores a row without cells and columns, so a table in which nothing was read
        // first gets one column and then ends with one empty row.
        if (table_->Columns() == 0) {
            const vek::TableEdit r(*table_->Object);
            r.SetColCount(1);
            r.SetColumnKind(0, 2);
            r.SetColumnValue(0, 100);
        }
        endRow(); // a row left open is closed with empty cells
    }
    previous_ = std::move(table_);
}

// Applies the words in order: paragraph, table and hotspot words act here, the others go to the
// header's formatting. Text is not written until a paragraph, cell or row needs closing.
void TRtfPage::applyControlWords(const WordList &list)
{
    TRtfState &s = states_.Current;
    for (const auto &w : list) {
        const std::string &n = w.name;
        const int p = w.param;
        if (n == "uc") {
            s.StandIns = p == NoNumber ? 1 : std::clamp(p, 0, 8);
        } else if (n == "s" || n == "pard" || n == "sectd") {
            // \s0 is passed over; the way back to the default style is \pard.
            if (n == "s" && p < 1)
                continue;
            // The number and slot are set before the style's look is taken over, which leaves both
            // untouched.
            s.RtfStyle = n == "s" ? p : 0;
            s.StyleSlot = header_.StyleSlot(s.RtfStyle);
            s.TakeStyle(header_.StyleAttributes(s.StyleSlot));
            if (n == "pard")
                intable_ = false;
            if (imp_.Options.WinHelp && n == "s")
                ParagraphPending = true;
        } else if (imp_.Options.WinHelp && (n == "ul" || n == "uld" || n == "uldb")) {
            s.Hotspot = p == NoNumber || p > 0; // in a topic file underlining marks a hotspot only
        } else if (n == "plain") {
            s.StyleBits = 0;
            s.FontSize = 10;
            s.Font = -1; // the default font's character set
        } else if (n == "v") {
            const bool was = s.Hidden;
            // In a topic file the tag is written as soon as the text turns hidden: that closes the
            // hotspot's link and opens its target before the hidden name is read.
            s.Hidden = p == NoNumber || p > 0;
            if (s.Hidden && !was && imp_.Options.WinHelp)
                emitTag(false);
        } else if (n == "par") {
            // A paragraph still pending at its end had no text, so an empty one is written. \par
            // itself writes nothing else; the next text opens the paragraph.
            if (ParagraphPending)
                emitTag(true);
            ParagraphPending = true;
            // A paragraph outside the cells is the sign that the table is over.
            if (!intable_ && table_)
                endTable();
        } else if (n == "intbl") {
            intable_ = true;
        } else if (n == "trowd") {
            if (table_) {
                // With a row finished the columns are fixed, and this definition can add only
                // colours. The boundaries are counted from 0 again, as a row may be defined more
                // than once.
                table_->FixedColumns = table_->Rows() > 0 ? table_->Columns() : table_->FixedColumns;
                table_->Cellx = 0;
                table_->NextBackground = -1;
                ParagraphPending = true;
                intable_ = true;
            } else if (imp_.Document) {
                newTable();
                intable_ = true;
            }
        } else if (n == "clcfpat" || n == "clcbpat") {
            // The colour waits for the \cellx that ends the definition of its cell.
            if (table_)
                table_->NextBackground = static_cast<int>(header_.ColorAt(p));
        } else if (n == "cellx") {
            if (!table_)
                continue;
            TableBuild &t = *table_;
            const int k = t.Cellx;
            // Only the first row's definition makes columns.
            if (t.FixedColumns < 0 && t.Rows() == 0 && k >= t.Columns() && k < kMaxColumns) {
                const vek::TableEdit r(*t.Object);
                int before = 0;
                for (int j = 0; j < k; ++j)
                    before += r.ColumnValue(j);
                // \cellx gives the right edge measured from the left of the table, so the widths
                // before it are taken off. At 96 pixels an inch, edges at 1440 and 4320 twips are
                // 96 and 288 pixels, and the second column is 288 - 96 = 192 wide. An edge that
                // does not advance still leaves 1 pixel.
                const int width = std::clamp(TwipsToPixels(measure(p)) - before, 1, 32767);
                r.SetColCount(k + 1);
                r.SetColumnKind(k, 1);
                r.SetColumnValue(k, width);
            }
            if (k < kMaxColumns) {
                if (t.RowCodes.size() <= static_cast<std::size_t>(k))
                    t.RowCodes.resize(static_cast<std::size_t>(k) + 1, -1);
                t.RowCodes[static_cast<std::size_t>(k)] = t.NextBackground;
            }
            // A colour counts for one cell, so the next starts without.
            t.NextBackground = -1;
            ++t.Cellx;
        } else if (n == "cell") {
            if (table_)
                endCell();
            else
                ParagraphPending = true; // without a document cells only keep their texts apart
        } else if (n == "nestcell" || n == "nestrow") {
            ParagraphPending = true; // a table inside a cell is read as paragraphs of the cell
        } else if (n == "row") {
            if (table_)
                endRow();
            else
                ParagraphPending = true;
            intable_ = false;
        } else {
            // Handed on one word at a time, so that its order relative to the words handled here
            // is kept: \plain\b is bold, \b\plain is not.
            WordList one{w};
            header_.ApplyFormatWords(s, one, false);
        }
    }
    // Text marked as being in a table may come without a row definition before it; the table is
    // opened here, and its cells then make the columns.
    if (intable_ && !table_ && imp_.Document)
        newTable();
}

// Reads a header, footer or footnote with a reader of its own. The group's brace and word are
// behind the cursor and its state is saved; on both ways out the group is consumed and that state
// restored, so the caller sees neither brace.
void TRtfPage::subPage(Cursor &c, int mode)
{
    // The sub-reader reads the group from its first word to its closing brace, which it pops. Notes inside
    // headers inside notes nest no deeper than a real document does: deeper groups are skipped.
    if (imp_.SubReaders >= TRtfImp::MaxSubReaders) {
        SkipGroup(c, 1);
        states_.Pop();
        return;
    }
    ++imp_.SubReaders;
    TRtfPage sub(header_, &imp_, mode);
    // The text begins with the format at its mark, but with an empty stack, so the group's closing
    // brace is the one that ends the sub-reader.
    sub.states_.Current = states_.Current;
    sub.SourceFile = SourceFile;
    // A footnote repeats the number of the mark just read in the text.
    sub.ReadPage(c, mode == 2 ? std::max(1, FootnoteCounter - 1) : FootnoteCounter);
    --imp_.SubReaders;
    states_.Pop();
    if (mode == 2) {
        // Kept as one line, to be added below the text when the page is stored.
        if (!sub.Data.empty())
            FootnoteLines.push_back(sub.Data);
        return;
    }
    imp_.Progress();
    sub.StorePage(); // headers and footers become pages of their own
}

std::string TRtfPage::groupText(Cursor &c) const
{
    // The opening brace is already behind the cursor, hence depth 1. The closing one is consumed
    // too, so callers have to restore the saved state themselves.
    return ReadGroupText(c, 1, imp_.Letter, header_.BytesCodePage(states_.Current.Font));
}

// In an ordinary document the note is read as text. In a help topic the note's first character
// tells its purpose: # gives the topic's name, $ its title, and K its keywords; notes with other
// marks are dropped.
void TRtfPage::footnote(Cursor &c)
{
    if (!imp_.Options.WinHelp) {
        subPage(c, 2);
        return;
    }
    std::string text = groupText(c);
    states_.Pop();
    // If there are no other characters than blanks, the search finds nothing and the whole text is
    // erased.
    text.erase(0, text.find_first_not_of(' '));
    if (text.empty())
        return;
    const char mark = text.front();
    text = trimmed(text.substr(1));
    // The same mark stands in the running text in front of the note and would show there.
    if (!Data.empty() && Data.back() == mark)
        Data.pop_back();
    if (mark == '#')
        TopicId = text;
    else if (mark == '$')
        TopicTitle = text;
    else if (mark == 'K') {
        // "copy; paste" gives two keywords. The last part ends at the end of the text, and
        // stepping past that ends the loop; empty parts are left out.
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t semi = std::min(text.find(';', from), text.size());
            const std::string word = trimmed(text.substr(from, semi - from));
            if (!word.empty())
                Keywords.push_back(word);
            from = semi + 1;
        }
    }
}

void TRtfPage::annotation(Cursor &c)
{
    // The text is read even without a document, so that its letters are met and the cursor gets
    // past the group.
    const std::string text = trimmed(groupText(c));
    states_.Pop();
    if (!imp_.Document)
        return;
    std::unique_ptr<TVekoggetto> o = imp_.Document->Objects().NewObject(shortObj);
    o->InitNew();
    vek::ElementEdit(*o).SetSubtype(vek::ElementType::TextElement);
    auto stream = std::make_unique<plat::MemoryStream>();
    const std::string data = annotationAuthor_ + "\r\n" + text; // the text is escaped already
    stream->writeBuffer(data.data(), data.size());
    o->SetPrimary(std::move(stream));
    // The note's object needs a paragraph to stand in.
    if (ParagraphPending) {
        emitTag(true);
        ParagraphPending = false;
    }
    Data += imp_.Embed(std::move(o));
}

// Stores a picture once and places it in the text with its sizes. The picture's data and its
// placing are two objects, so several places can share the data.
void TRtfPage::picture(Cursor &c)
{
    if (!imp_.Document) {
        // A picture has nowhere to go: its data is not decoded (a text read for its letters alone reads so).
        SkipGroup(c, 1);
        states_.Pop();
        return;
    }
    const std::size_t start = c.pos;
    TRtfPicture read;
    try {
        read = ReadPicture(c, imp_.Options.ConvertPictures);
    } catch (const std::exception &) {
        // The reader may have stopped anywhere in the group; going back to its start lets the skip
        // find the right closing brace.
        c.pos = start;
        SkipGroup(c, 1);
        read = {};
    }
    states_.Pop();
    if (read.Bytes.empty())
        return;
    TVekset &doc = *imp_.Document;
    std::unique_ptr<TVekoggetto> image =
        NewImageObjectFromBytes(doc, read.FileName, read.Bytes, false, read.Height, read.Width,
                                "Img" + std::to_string(imp_.EmbeddedObjects.size()));
    // If the document already has an equal picture, that one is used and the new object is
    // discarded.
    TVekoggetto *picture = doc.Objects().FindEqualObject(*image);
    if (!picture)
        picture = doc.Objects().Register(std::move(image));
    if (!picture)
        return;
    doc.UncachePicture(*picture);
    emitTag(ParagraphPending);
    ParagraphPending = false;
    Data += placePicture(*picture, read.Width, read.Height, read.ShownWidth, read.ShownHeight);
}

// Makes the object that shows a stored picture: it refers to the picture by number and carries the
// real and the shown size, held to 0 to 32767. The result is the tag for the text, empty if the
// object was not taken.
std::string TRtfPage::placePicture(TVekoggetto &picture, int width, int height, int shownWidth, int shownHeight)
{
    std::unique_ptr<TVekoggetto> placed = imp_.Document->Objects().NewObject(immagineNew);
    placed->InitNew();
    const vek::PlacedPictureEdit r(*placed);
    const auto i16 = [](int v) { return std::clamp(v, 0, 32767); };
    r.SetPicture(static_cast<std::int32_t>(picture.Number));
    r.SetWidth(i16(width));
    r.SetHeight(i16(height));
    r.SetPictureWidth(i16(shownWidth));
    r.SetPictureHeight(i16(shownHeight));
    r.SetPercent(false);
    r.SetName("");
    return imp_.Embed(std::move(placed));
}

// Help bitmap references ("{bmc name}", "{bml name}", ...) become the pictures they name: files beside the topic
// file only, as help projects keep them; a name with a folder in it, or a file that does not load, stays text.
void TRtfPage::replaceBitmapReferences()
{
    if (!imp_.Document || SourceFile.empty())
        return;
    const std::string folder = std::filesystem::path(SourceFile).parent_path().string();
    for (std::size_t at = Data.find("{bm"); at != std::string::npos; at = Data.find("{bm", at)) {
        // For "{bmc logo.bmp}" this steps over the "c" and the blank and then takes the name, up
        // to a blank, a brace or a tag.
        std::size_t p = at + 3;
        while (p < Data.size() && std::isalpha(static_cast<unsigned char>(Data[p])))
            ++p;
        while (p < Data.size() && Data[p] == ' ')
            ++p;
        const std::size_t nameStart = p;
        while (p < Data.size() && Data[p] != ' ' && Data[p] != '}' && Data[p] != '<')
            ++p;
        const std::size_t close = Data.find('}', p);
        // Without a closing brace after this place, no later reference can be complete either.
        if (close == std::string::npos)
            break;
        const std::string name = Data.substr(nameStart, p - nameStart);
        TVekoggetto *picture = nullptr;
        if (!name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "..")
            picture = TVeksetEditor(*imp_.Document).AddImageFile(folder + "/" + name);
        if (!picture) {
            at = close + 1;
            continue;
        }
        const vek::Picture shown(*picture);
        const int width = shown.Width(), height = shown.Height();
        const std::string tag = placePicture(*picture, width, height, width, height);
        Data.replace(at, close + 1 - at, tag);
        // The search goes on behind the new tag.
        at += tag.size();
    }
}

// Called just behind an opening brace whose state has been saved. True means that the group was
// dealt with and, except for a list item's text, read to its end with the state restored. False
// leaves the word unread, and the group's content is read as running text.
bool TRtfPage::readDestination(Cursor &c)
{
    SkipLineBreaks(c);
    bool ignorable = false;
    std::size_t end = 0;
    const std::string word = PeekWord(c, &ignorable, &end);
    if (word.empty() || word == "field" || word == "fldrslt" || word == "shppict")
        return false;
    // Moves past the word, its number and the one blank that belongs to the word; a further blank
    // is text.
    const auto pastWord = [&] {
        c.pos = end;
        while (!c.atEnd() && (c.peek() == '-' || std::isdigit(static_cast<unsigned char>(c.peek()))))
            c.advance();
        if (c.peek() == ' ')
            c.advance();
    };
    if (word == "pn") {
        WordList list;
        Cursor words{c.data, c.pos + (ignorable ? 2 : 0)};
        ReadControlWords(words, list);
        SkipGroup(c, 1);
        states_.Pop();
        // Set after the saved state is back, so the numbering applies to the paragraph around the
        // group. Set before, it would be lost with the group.
        if (!Has("pnlvlcont", list))
            states_.Current.Numbering = Has("pnlvlbody", list) ? 6 : 10;
        return true;
    }
    if (word == "listtext") {
        // The number or bullet of a list item, written before the item's own paragraph words; its group resets
        // the paragraph (pard, plain) for itself only. Its text opens the paragraph that follows it.
        pastWord();
        // The group stays open and the page reader reads its text, setting it aside until the
        // stack is below this depth again.
        listTextDepth_ = states_.Count();
        return true;
    }
    if (word == "atnauthor") {
        pastWord();
        annotationAuthor_ = trimmed(groupText(c));
        states_.Pop();
        return true;
    }
    if (word == "annotation" || word == "footnote") {
        pastWord();
        if (word == "annotation")
            annotation(c);
        else
            footnote(c);
        return true;
    }
    if (isHeaderOrFooter(word)) {
        pastWord();
        subPage(c, 1);
        return true;
    }
    if (word == "pict") {
        pastWord();
        picture(c);
        return true;
    }
    // This test stands after the known words, so groups that are read, such as an annotation's
    // author, are not lost when they are marked with \*.
    if (ignorable || inTable(kSkippedDestinations, word) || IsHeaderDestination(word)) {
        SkipGroup(c, 1);
        states_.Pop();
        return true;
    }
    return false;
}

// Ties a new page to the piece before it and to the contents page. The link back is handed out for
// the caller to put in front of its text, and stays empty for a first piece; the link forward is
// added to the earlier page.
void TRtfPage::linkPieces(TVekoggetto &page, std::string &backLink, int level)
{
    if (!Pieces.empty()) {
        TVekoggetto &last = *Pieces.back();
        backLink = "<Z S0 ><$00" + hex6(last.Number) + ">(...continue)<%><Z S0 >";
        // The earlier page is already closed with a zero byte, which has to go before text is
        // added and come back after it.
        std::string &data = pageData(last);
        if (!data.empty() && data.back() == '\0')
            data.pop_back();
        // With no contents page the link carries zeros.
        const std::string contents = imp_.ContentsPage ? hex6(imp_.ContentsPage->Number) : "000000";
        data +=
            "<Z S0 ><Z S0 ><$00" + hex6(page.Number) + ">(continue...)<%> <$00" + contents + ">(Contents)<%><Z S0 >";
        data += '\0';
    }
    if (imp_.ContentsPage) {
        std::string &contents = pageData(*imp_.ContentsPage);
        contents += "<Z S0 >";
        // Deeper headings are set off by dots: level 3 gets two, levels 0 and 1 none.
        for (int k = 1; k < level; ++k)
            contents += ". ";
        contents += "<$00" + hex6(page.Number) + ">Page " + std::to_string(page.Number) + "<%><Z S0 >";
    }
}

// Makes the gathered text a page with links, title and topic name, and empties it for the next
// one. It returns the page to show first, the contents page where there is one. If no page can be
// made it returns null and keeps the text.
TVekoggetto *TRtfPage::StorePage()
{
    if (!Data.starts_with("<Z S"))
        Data = "<Z S0 >" + Data;
    // The footnotes follow in a paragraph of their own, one per line.
    if (!FootnoteLines.empty()) {
        Data += "<Z S0 >";
        for (std::size_t k = 0; k < FootnoteLines.size(); ++k)
            Data += (k ? "\r\n" : "") + FootnoteLines[k];
        FootnoteLines.clear();
    }
    if (imp_.Options.WinHelp)
        replaceBitmapReferences();
    const std::string topic = TopicId.substr(0, vek::Page::ImportTopicMax);
    TVekoggetto *page = nullptr;
    // A topic's page may exist already, empty, because an earlier hotspot asked for it; its text
    // is then replaced.
    if (imp_.Options.WinHelp && !topic.empty()) {
        imp_.DefinedTopics.insert(plat::lowerCase(topic));
        page = topicPage(topic);
    } else {
        page = imp_.NewPage();
    }
    if (!page)
        return nullptr;
    std::string backLink;
    linkPieces(*page, backLink, pieceLevel_);
    pieceLevel_ = 0;
    std::string &data = pageData(*page);
    data = backLink + Data;
    data += '\0';
    const vek::PageEdit r(*page);
    if (imp_.Options.WinHelp && imp_.Document) {
        int slot = 0;
        for (const std::string &word : Keywords) {
            std::unique_ptr<TVekoggetto> k = imp_.Document->Objects().NewObject(keyword);
            k->InitNew();
            k->SetName(word.substr(0, vek::Keyword::TextMax));
            TVekoggetto *key = imp_.Document->Objects().FindEqualObject(*k);
            // A keyword the document already has is shared and not reported again. Those beyond
            // the page's places are still stored in the document, but the page does not refer to
            // them.
            if (!key) {
                key = imp_.Document->Objects().Register(std::move(k));
                imp_.Report.Keywords.push_back(word);
            }
            if (key && slot < vek::Page::KeywordCount)
                r.SetKeyword(slot++, static_cast<std::int32_t>(key->Number));
        }
    }
    // A page without a topic name gets one made of its number, such as BadPageId18.
    const std::string id = topic.empty() ? "BadPageId" + std::to_string(page->Number) : topic;
    if (!TopicTitle.empty())
        r.SetTitle(TopicTitle);
    r.SetImportTopic(id);
    TVekoggettoEditor(*static_cast<TVektesto *>(page)).TitleFromText();
    // The 33 dots make the text long enough to cut at 32, so the titles in the report line up:
    // "intro:18)" has 9 characters and gets 23 dots.
    std::string line = (id + ":" + std::to_string(page->Number) + ")" + std::string(33, '.')).substr(0, 32);
    imp_.Report.Pages.push_back("(" + line + ".." + r.Title());
    Data.clear();
    Pieces.push_back(page);
    imp_.Progress();
    return imp_.ContentsPage ? imp_.ContentsPage : page;
}

// Reads up to a page or section break, the end of the group or the end of the text; true means
// that a break ended it and more may follow. Notes, topic and table state start afresh, but Data,
// the pieces and the formatting go on, so a caller can store the text after each call or let it
// grow.
bool TRtfPage::ReadPage(Cursor &c, int footnoteStart)
{
    FootnoteCounter = footnoteStart;
    TopicId.clear();
    TopicTitle.clear();
    ParagraphCount = 0;
    // A sub-reader leaves the contents page alone: the body around it is still adding to it.
    if (mode_ == 0 && !imp_.Options.CommonContents)
        imp_.CloseContents();
    ParagraphPending = true;
    if (table_)
        endTable();
    intable_ = false;
    annotationAuthor_.clear();
    listTextDepth_ = 0;
    listText_.clear();
    pendingTarget_.clear();
    targetOpen_ = false;
    linkClosed_ = false;
    pendingLinkPos_ = std::string::npos;
    FootnoteLines.clear();
    Keywords.clear();
    SkipLineBreaks(c);
    WordList list;
    bool more = false;
    while (!c.atEnd()) {
        const std::size_t before = c.pos;
        if (c.peek() == '{') {
            c.advance();
            states_.Push();
            readDestination(c);
            continue;
        }
        if (c.peek() == '}') {
            // With no saved state this brace closes what the reader was started on. The body
            // leaves the document's last brace unread; a sub-reader consumes the brace of its
            // group, because its caller goes on behind it.
            if (states_.Count() == 0) {
                if (mode_ != 0)
                    c.advance(); // a sub-reader ends with its group
                break;
            }
            c.advance();
            states_.Pop();
            // The list item's text is over once the group that held it has closed.
            if (states_.Count() < listTextDepth_)
                listTextDepth_ = 0;
            continue;
        }
        list.clear();
        ReadControlWords(c, list);
        if (listTextDepth_ > 0) // a list item's number text: only the count of stand-ins matters to it
            std::erase_if(list, [](const auto &w) { return w.name != "uc"; });
        applyControlWords(list);
        SkipLineBreaks(c);
        // A page break inside a table row is ignored, as it would tear the row apart. Headers,
        // footers and notes do not break at all.
        if (mode_ == 0 && ((Has("page", list) && !intable_) || Has("sect", list))) {
            emitTag(ParagraphPending);
            more = true;
            break;
        }
        const std::string text = ReadText(c, FootnoteCounter, imp_.Letter, states_.Current.StandIns,
                                          header_.BytesCodePage(states_.Current.Font));
        // The item's number comes before its paragraph's own words, so it waits for that tag. If a
        // paragraph is already open, it is added as ordinary text.
        if (!text.empty() && listTextDepth_ > 0 && ParagraphPending) {
            listText_ += text;
        } else if (!text.empty()) {
            // The tag comes first because, in a topic file, writing it decides whether the text
            // that follows is a target or visible.
            emitTag(ParagraphPending);
            if (imp_.Options.WinHelp && targetOpen_) {
                pendingTarget_ += text;
            } else {
                ParagraphPending = false;
                Data += text;
            }
        }
        SkipLineBreaks(c);
        if (c.pos == before)
            c.advance(c.peek() == '\\' ? 2 : 1); // a control symbol nothing reads: step over it
    }
    // A table that is cut by the break ends here; its columns are kept for the part that follows.
    if (table_)
        endTable();
    return more;
}

int RegisterRtfStyle(TVekset &document, const TRtfStyle &style)
{
    // This form builds an index of the document's styles for a single call; for a whole style
    // sheet, pass one index to the other form.
    TVekStyleIndex styles(document);
    return RegisterRtfStyle(styles, style);
}

namespace {

// A name in a code page: its bytes, or, where the code page lacks letters of it, "_" for each of those.
std::string heldName(const QString &name, int codePage)
{
    std::string bytes;
    // Going by whole code points gives one "_" for a letter that takes two units in a QString.
    for (const char32_t ch : name.toUcs4()) {
        const int byte = plat::unicodeToCodePage(ch, codePage);
        bytes += byte < 0 ? '_' : static_cast<char>(byte);
    }
    return bytes;
}

} // namespace

// Returns the number of a document style that looks as the RTF style does, making one if needed,
// or 0 when the document does not take it. The comparison is made before the new object has a
// name. The report, where given, learns of names that could not be kept.
int RegisterRtfStyle(TVekStyleIndex &styles, const TRtfStyle &style, TVekconv *report)
{
    using vek::StyleLength;
    const TRtfState &a = style.Attributes;
    std::unique_ptr<TVekoggetto> object = styles.Document().Objects().NewObject(stileParagrafo);
    object->Clear();
    object->InitNew();
    const vek::StyleEdit r(*object);
    // Values from outside may be of any size; they are held to the range of the record's fields
    // before being stored.
    const auto i16 = [](int v) { return std::clamp(v, -32768, 32767); };
    const auto u8 = [](int v) { return std::clamp(v, 0, 255); };
    r.SetFontName(a.FontName);
    r.SetSize(i16(a.FontSize));
    r.SetColor(static_cast<TColor>(a.Color));
    r.SetFontStyle(static_cast<std::uint8_t>(u8(a.StyleBits)));
    r.SetLinkSize(i16(a.LinkSize));
    r.SetLinkColor(static_cast<TColor>(a.LinkColor));
    r.SetLinkStyle(static_cast<std::uint8_t>(u8(a.LinkStyle)));
    const std::pair<StyleLength, int> lengths[] = {
        {StyleLength::Left, a.LeftMargin},        {StyleLength::Right, a.RightMargin},
        {StyleLength::Top, a.TopMargin},          {StyleLength::Bottom, a.BottomMargin},
        {StyleLength::LineHeight, a.LineHeight}, {StyleLength::FirstIndent, a.FirstIndent},
    };
    for (const auto &[which, pixels] : lengths)
        r.SetLength(which, i16(pixels));
    r.SetMeasureUnit(u8(a.Unit));
    r.SetAlignment(u8(a.Alignment));
    r.SetNumbering(u8(a.Numbering));
    r.SetAttrP(u8(a.ParaByte));
    r.SetVertPos(u8(a.Position));

    const plat::TextCodec codec = CodecOf(&styles.Document());
    const plat::CodePageText held = codec.Encode(style.Name);
    const std::string name = held.ok() ? held.bytes : heldName(style.Name, codec.CodePage());
    TVekoggetto *found = styles.FindEqualStyle(*object);
    // For headings the name matters more than the look: an equal style under another name is not
    // used, but the style that has the heading's name is, and if there is none a new one is made.
    if (style.Name.startsWith(QLatin1String("heading"), Qt::CaseInsensitive) && found &&
        plat::lowerCase(found->DisplayName()) != plat::lowerCase(name))
        found = styles.StyleByName(name);
    if (found)
        return static_cast<int>(found->Number);
    if (!name.empty())
        object->SetName(styles.UniqueStyleName(name).substr(0, vek::Style::NameMax));
    TVekoggetto *registered = styles.Register(std::move(object));
    if (!registered)
        return 0;
    // Only a newly made style is reported; one that was found keeps the name it had.
    if (!held.ok() && report)
        report->NoteRenamedStyle(style.Name, held.lacking, DisplayText(*registered));
    return static_cast<int>(registered->Number);
}

namespace {

// Report: the converter whose report names the styles kept under other names (nil: none does).
void registerStylesIn(TRtfHeader &h, TVekset *document, TVekconv *report)
{
    // A callback the caller has set stays. The index is held by a shared pointer because
    // std::function copies what it holds, and the copies have to work on one index. Without a
    // document no callback is set, and slots are places in the header's list.
    if (document && !h.RegisterStyle)
        h.RegisterStyle = [document, report,
                           styles = std::shared_ptr<TVekStyleIndex>()](const TRtfStyle &s) mutable {
            if (!styles) // when the style sheet is read, not before
                styles = std::make_shared<TVekStyleIndex>(*document);
            return RegisterRtfStyle(*styles, s, report);
        };
}

} // namespace

// Reads a whole RTF text into one tagged text, with page breaks leaving no pages. False, with the
// text unchanged, means that the header was not accepted; a header passed in has to be unused, as
// it can be read only once. The paragraph count leaves out those inside table cells.
bool RtfToTaggedText(std::string_view rtfText, std::string &text, int *paragraphs, TRtfHeader *header,
                     TVekset *document, TRtfImp *import)
{
    TRtfHeader own;
    TRtfHeader &h = header ? *header : own;
    registerStylesIn(h, import ? import->Document : document, import ? import->Converter : nullptr);
    Cursor c{rtfText, 0};
    if (!h.Read(c))
        return false;
    // With neither a converter nor clipboard mode this import cannot make pages, so nothing is
    // split off and the whole text stays in Data.
    TRtfImp ownImport(nullptr, document, false);
    TRtfPage page(h, import ? import : &ownImport);
    for (;;) {
        const std::size_t before = c.pos;
        const bool more = page.ReadPage(c);
        SkipLineBreaks(c);
        // The second test ends the loop on input that no longer moves the cursor.
        if (!more || c.pos == before)
            break;
    }
    text = page.Data.starts_with("<Z S") ? page.Data : "<Z S0 >" + page.Data;
    if (paragraphs)
        *paragraphs = page.ParagraphsRead;
    return true;
}

// The same layout as a filled stream: three leading numbers, 0 objects, 1 paragraph, and then the
// text. With its zero byte that makes 20 + 8 = 28 bytes.
std::string EmptyTransferStream()
{
    std::string out;
    for (int v : {1, 0, 0, 0, 1})
        appendInt32(out, v);
    return out + "<Z S0 >" + '\0';
}

// Packs RTF text for pasting: leading numbers, the count of objects, the objects, the paragraph
// count, and the text with its zero byte. Text that is not RTF gives one empty paragraph. The
// import owns the objects, so it has to live until they are written.
std::string RtfToTransferStream(std::string_view rtfText, TVekset *document, TVekconv *converter)
{
    std::string text;
    int paragraphs = 0;
    TRtfImp import(converter, document, true);
    if (!RtfToTaggedText(rtfText, text, &paragraphs, nullptr, document, &import))
        return EmptyTransferStream();
    plat::MemoryStream out;
    for (int v : {1, 0, 0})
        out.writeI32(v);
    out.writeI32(static_cast<std::int32_t>(import.EmbeddedObjects.size()));
    for (std::size_t k = 0; k < import.EmbeddedObjects.size(); ++k) {
        out.writeI32(import.EmbeddedObjects[k]->Kind);
        // The index written here is the one in the object's tag, which is how the two are matched.
        out.writeI32(static_cast<std::int32_t>(k));
        import.EmbeddedObjects[k]->SaveToStream(out);
    }
    out.writeI32(paragraphs);
    return out.takeData() + text + '\0';
}

QString RtfLettersOf(std::string_view rtf)
{
    QString letters;
    std::unordered_set<char32_t> met;
    const auto meet = [&](char32_t ch) {
        // ASCII letters are left out, and the set lets a letter through once, so the result lists
        // them in the order they were met.
        if (ch >= 0x80 && met.insert(ch).second)
            letters += QString::fromUcs4(&ch, 1);
    };
    // Without a document the reader registers no style, picture or table: only the letters are gathered, the
    // style names' as the style sheet is read, before the body's.
    TRtfHeader header;
    header.RegisterStyle = [&](const TRtfStyle &s) {
        for (const char32_t ch : s.Name.toUcs4())
            meet(ch);
        // The same slot the header would give without a callback, so style lookups work as usual.
        return static_cast<int>(header.Styles.size());
    };
    TRtfImp reader(nullptr, nullptr, true);
    reader.Letter = [&](char32_t ch) {
        meet(ch);
        // The text is thrown away, so a fixed character will do.
        return '?';
    };
    std::string text;
    RtfToTaggedText(rtf, text, nullptr, &header, nullptr, &reader);
    return letters;
}

QString RtfLettersLacking(std::string_view rtf, TVekconv &converter)
{
    // Emptied first, so that the result speaks for this text alone.
    converter.ForgetLacking();
    // Without a document the reader registers no style, picture or table: only the letters are weighed.
    TRtfImp letters(nullptr, nullptr, true);
    letters.Letter = [&converter](char32_t ch) { return converter.BookChar(ch); };
    std::string text;
    RtfToTaggedText(rtf, text, nullptr, nullptr, nullptr, &letters);
    return converter.LackingLetters;
}

int ImportRtfFiles(TVekconv &converter, const std::vector<std::string> &files, bool splitPages, int maxParagraphs)
{
    TRtfReadOptions options;
    options.MaxParagraphs = maxParagraphs;
    return ImportRtfFiles(converter, files, splitPages, options);
}

// Imports files one after another and returns the number of the page to show, the first contents
// page or first piece, or -1 if none was made. A file that cannot be opened is noted and passed
// over; one that is not RTF ends the run, and the pages made before it stay.
int ImportRtfFiles(TVekconv &converter, const std::vector<std::string> &files, bool splitPages,
                   const TRtfReadOptions &options, TRtfImportReport *report)
{
    converter.ClipboardMode = false;
    converter.ForgetLacking();
    int first = -1;
    std::vector<std::string> failed;
    // Both are gathered over the whole run, because a topic in one file may be linked from
    // another.
    std::map<std::string, std::string> linked;
    std::set<std::string> defined;
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (converter.OnExpProgress)
            converter.OnExpProgress(&converter, static_cast<int>(index), static_cast<int>(files.size()), 2);
        std::ifstream in(files[index], std::ios::binary);
        if (!in) {
            failed.push_back(files[index]);
            continue;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string rtfText = bytes.str();
        // The text is converted as it is read, so the code page has to be settled beforehand. A
        // first pass gathers the letters for that choice.
        if (converter.MayChooseCodePage())
            converter.AdoptCodePageFor(RtfLettersOf(rtfText));

        TRtfHeader header;
        registerStylesIn(header, converter.LinkedVekset, &converter);
        Cursor c{rtfText, 0};
        if (!header.Read(c))
            break; // not RTF: the import ends here
        // Header, import and page are made anew for each file, in this order, since the page
        // refers to the other two and has to go first. The end of the import closes the file's
        // contents page.
        TRtfImp import(&converter, converter.LinkedVekset, false, options);
        TRtfPage page(header, &import);
        page.SourceFile = files[index];
        const auto store = [&] {
            TVekoggetto *made = page.StorePage();
            // Storing returns the last piece, while the paragraph limit may have split off earlier
            // ones, so the first piece is asked for. This has to happen before the pieces are
            // cleared.
            if (made && first < 0)
                first = static_cast<int>(import.ContentsPage ? made->Number : page.Pieces.front()->Number);
        };
        for (;;) {
            const std::size_t before = c.pos;
            // The counter is passed back in, so footnote numbers run on from page to page.
            const bool more = page.ReadPage(c, page.FootnoteCounter);
            SkipLineBreaks(c);
            const bool last = !more || c.pos == before;
            if (splitPages) {
                store();
                page.Pieces.clear(); // pages of one "\page" piece link only to each other
            }
            if (last)
                break;
        }
        // Without splitting, the text of all the pages was gathered and is stored here in one go.
        if (!splitPages)
            store();
        if (report) {
            const auto append = [](std::vector<std::string> &to, const std::vector<std::string> &from) {
                to.insert(to.end(), from.begin(), from.end());
            };
            append(report->Pages, import.Report.Pages);
            append(report->Keywords, import.Report.Keywords);
            append(report->Links, import.Report.Links);
        }
        linked.insert(import.LinkedTopics.begin(), import.LinkedTopics.end());
        defined.insert(import.DefinedTopics.begin(), import.DefinedTopics.end());
    }
    // Topics hotspots asked for that no file of the run defined stay empty pages: their links were not imported.
    if (report)
        for (const auto &[lower, name] : linked)
            if (!defined.count(lower))
                report->Links.push_back(name);
    // One message at the end names the files that failed, so a long import is not stopped by each
    // of them.
    if (!failed.empty()) {
        plat::MessageRequest box;
        box.caption = Identity().title;
        box.icon = plat::MsgIcon::Warning;
        box.text = "Problems reading files to import. Be sure they aren't in use by another application.";
        for (const auto &name : failed)
            box.text += "\r\n" + name;
        plat::prompter().message(box);
    }
    return first;
}
