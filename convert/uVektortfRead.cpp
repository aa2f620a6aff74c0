#include "convert/uVektortfRead.h"

#include "convert/uVekconv.h"
#include "document/VekRecords.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace rtf;

namespace {

constexpr std::string_view kBodyWords[] = {
    "pard",   "plain", "sectd", "par",  "page",  "sect",       "s",    "cs",        "ds",     "ts",
    "trowd",  "intbl", "f",     "fs",   "cf",    "b",          "i",    "ul",        "ulnone", "strike",
    "ql",     "qr",    "qc",    "qj",   "li",    "ri",         "fi",   "sb",        "sa",     "sl",
    "v",      "up",    "dn",    "sub",  "super", "nosupersub", "cell", "row",       "line",   "ltrpar",
    "rtlpar", "ltrch", "rtlch", "lang", "loch",  "hich",       "dbch", "highlight", "cb",     "u",
};

constexpr std::string_view kHeaderDestinations[] = {
    "fonttbl", "colortbl",  "stylesheet", "info",         "revtbl",    "listtable",          "listoverridetable",
    "rsidtbl", "generator", "filetbl",    "latentstyles", "themedata", "colorschememapping", "xmlnstbl",
    "mmathPr", "defchp",    "defpap",     "pgdsctbl",     "userprops",
};

// Groups the body drops: separators, marks, indexes, objects and what this reader does not place in the text.
constexpr std::string_view kSkippedDestinations[] = {
    "aftnsep",    "aftnsepc",  "aftncn",   "ftnsep",     "ftnsepc", "ftncn",   "bkmkstart", "bkmkend",
    "do",         "object",    "pnseclvl", "pntext",     "tc",      "xe",      "header",    "headerl",
    "headerr",    "headerf",   "footer",   "footerl",    "footerr", "footerf", "pict",      "footnote",
    "annotation", "atnauthor", "shppict",  "nonshppict", "shp",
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

void appendInt32(std::string &out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

std::string cutAtSemicolon(std::string text)
{
    if (const auto semi = text.find(';'); semi != std::string::npos)
        text.resize(semi);
    return text;
}

std::string trimmed(const std::string &text)
{
    const auto from = text.find_first_not_of(' ');
    if (from == std::string::npos)
        return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

} // namespace

bool IsHeaderDestination(std::string_view word)
{
    return inTable(kHeaderDestinations, word);
}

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
    if (static_cast<int>(saved_.size()) >= MaxDepth) {
        ++overflow_;
        return;
    }
    saved_.push_back(Current);
}

bool TRtfStateList::Pop()
{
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
    static const int px = static_cast<int>(std::lround(ConvertMeasure(umMillimeters, umPixel, 3.0f) + 0.5));
    return px;
}

int TwipsToPixels(int twips)
{
    const double px = std::round(ConvertMeasure(umPoints, umPixel, static_cast<float>(twips) / 20.0f));
    return static_cast<int>(std::clamp(px, -1e9, 1e9));
}

// --- header ---

std::string TRtfHeader::FontName(int number) const
{
    for (const auto &[name, n] : FontNames)
        if (n == number)
            return name;
    return "Arial";
}

std::uint32_t TRtfHeader::ColorAt(int index) const
{
    return index >= 0 && index < static_cast<int>(Colors.size()) ? Colors[static_cast<std::size_t>(index)] : 0;
}

int TRtfHeader::StyleSlot(int rtfNumber) const
{
    for (const auto &[number, slot] : StyleMap)
        if (number == rtfNumber)
            return slot;
    return 0;
}

const TRtfState &TRtfHeader::StyleAttributes(int slot) const
{
    for (std::size_t i = 0; i < StyleMap.size() && i < Styles.size(); ++i)
        if (StyleMap[i].second == slot)
            return Styles[i].Attributes;
    return default_;
}

void TRtfHeader::ApplyFormatWords(TRtfState &s, const WordList &list, bool entry) const
{
    for (const auto &w : list) {
        const int p = w.param;
        const std::string &n = w.name;
        if (n == "f" && p >= 0)
            s.FontName = FontName(p).substr(0, 32);
        else if (n == "fs" && p >= 0)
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
            if (entry ? s.RightMargin == 0 : s.RightMargin < 3)
                s.RightMargin += MinimumMarginPx();
        } else if (n == "sb")
            s.TopMargin = entry ? std::max(0, TwipsToPixels(measure(p))) : TwipsToPixels(measure(p));
        else if (n == "sa")
            s.BottomMargin = entry ? std::max(0, TwipsToPixels(measure(p))) : TwipsToPixels(measure(p));
    }
    if (entry && (s.LeftMargin == 0 || s.LeftMargin == -s.FirstIndent))
        s.LeftMargin += MinimumMarginPx();
}

void TRtfHeader::addStyle(TRtfStyle style)
{
    const int slot = RegisterStyle ? RegisterStyle(style) : static_cast<int>(Styles.size());
    StyleMap.emplace_back(style.RtfNumber, slot);
    Styles.push_back(std::move(style));
}

bool TRtfHeader::Read(Cursor &c)
{
    if (read_)
        return false;
    read_ = true;
    if (!c.startsWith("{\\rtf1"))
        return false;
    c.advance(6);
    SkipBreaksAndBlank(c);
    WordList list;
    ReadControlWords(c, list);
    // Header groups and document words, up to the first body word or text; every turn consumes input.
    for (;;) {
        SkipLineBreaks(c);
        const std::size_t before = c.pos;
        if (c.peek() == '{') {
            Cursor inner{c.data, c.pos + 1};
            SkipLineBreaks(inner);
            bool ignorable = false;
            std::size_t end = 0;
            const std::string word = PeekWord(inner, &ignorable, &end);
            if (word == "fonttbl" || word == "colortbl" || word == "stylesheet") {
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
        } else {
            break;
        }
        if (c.pos == before)
            break;
    }
    if (Styles.empty()) {
        TRtfStyle normal;
        normal.Name = "Normal";
        addStyle(std::move(normal));
    }
    return true;
}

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
        for (SkipLineBreaks(c); c.peek() == '{'; SkipLineBreaks(c))
            SkipOneGroup(c);
        int counter = 0;
        const std::string name = cutAtSemicolon(ReadText(c, counter)).substr(0, 32);
        FontNames.emplace_back(trimmed(name), number);
        SkipGroup(c, 1);
    }
}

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
        Colors.push_back(red >= 0 ? part("red") + part("green") * 256 + part("blue") * 65536 : 0);
    }
}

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
        style.RtfNumber = std::max(0, ParamOf("s", list) == NoNumber ? 0 : ParamOf("s", list));
        int numbering = 0;
        for (SkipLineBreaks(c); c.peek() == '{'; SkipLineBreaks(c)) {
            c.advance();
            SkipLineBreaks(c);
            if (c.startsWith("\\*\\pn") || c.startsWith("\\pn")) {
                Cursor words{c.data, c.pos + (c.startsWith("\\*") ? 2 : 0)};
                WordList pn;
                ReadControlWords(words, pn);
                numbering = Has("pnlvlbody", pn) ? 6 : 10;
            }
            SkipGroup(c, 1);
            ReadControlWords(c, list);
        }
        int counter = 0;
        style.Name = trimmed(cutAtSemicolon(ReadText(c, counter))).substr(0, 32);
        if (style.Name.empty())
            style.Name = "Normal";
        if (const int base = ParamOf("sbasedon", list); base >= 0)
            style.Attributes = StyleAttributes(StyleSlot(base));
        ApplyFormatWords(style.Attributes, list, true);
        if (!Has("fs", list))
            style.Attributes.FontSize = 10;
        if (style.Attributes.Numbering == 0)
            style.Attributes.Numbering = numbering;
        style.Attributes.RtfStyle = style.RtfNumber;
        addStyle(std::move(style));
        SkipGroup(c, 1);
    }
}

// --- body ---

void TRtfPage::lookUpStyle(TRtfState &s) const
{
    if (s.StyleSlot < 0)
        s.StyleSlot = header_.StyleSlot(s.RtfStyle);
}

void TRtfPage::emitTag(bool paragraph)
{
    TRtfState &s = states_.Current;
    lookUpStyle(s);
    const TRtfState &st = header_.StyleAttributes(s.StyleSlot);
    if (paragraph && Converter && MaxParagraphs > 0 && ++ParagraphCount > MaxParagraphs) {
        StorePage();
        ParagraphCount = 0;
    }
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
        ++ParagraphsRead;
    }
    Data += tag + ">";
}

void TRtfPage::applyControlWords(const WordList &list)
{
    TRtfState &s = states_.Current;
    for (const auto &w : list) {
        const std::string &n = w.name;
        if (n == "s" || n == "pard" || n == "sectd") {
            if (n == "s" && w.param < 1)
                continue;
            s.RtfStyle = n == "s" ? w.param : 0;
            s.StyleSlot = header_.StyleSlot(s.RtfStyle);
            s.TakeStyle(header_.StyleAttributes(s.StyleSlot));
        } else if (n == "plain") {
            s.StyleBits = 0;
            s.FontSize = 10;
        } else if (n == "v") {
            s.Hidden = w.param == NoNumber || w.param > 0;
        } else if (n == "par" || n == "cell" || n == "row") {
            // Cells and rows end their paragraph: the cell texts stay apart.
            if (ParagraphPending && n == "par")
                emitTag(true);
            ParagraphPending = true;
        } else {
            WordList one{w};
            header_.ApplyFormatWords(s, one, false);
        }
    }
}

bool TRtfPage::readDestination(Cursor &c)
{
    SkipLineBreaks(c);
    bool ignorable = false;
    std::size_t end = 0;
    const std::string word = PeekWord(c, &ignorable, &end);
    if (word.empty() || word == "field" || word == "fldrslt")
        return false;
    if (word == "pn") {
        WordList list;
        Cursor words{c.data, c.pos + (ignorable ? 2 : 0)};
        ReadControlWords(words, list);
        SkipGroup(c, 1);
        states_.Pop();
        if (!Has("pnlvlcont", list))
            states_.Current.Numbering = Has("pnlvlbody", list) ? 6 : 10;
        return true;
    }
    if (ignorable || inTable(kSkippedDestinations, word) || IsHeaderDestination(word)) {
        SkipGroup(c, 1);
        states_.Pop();
        return true;
    }
    return false;
}

namespace {

std::string hex6(std::int64_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06llx", static_cast<unsigned long long>(number) & 0xFFFFFFu);
    return digits;
}

} // namespace

void TRtfPage::linkPieces(TVekoggetto &page, std::string &backLink)
{
    if (Pieces.empty())
        return;
    TVekoggetto &last = *Pieces.back();
    backLink = "<Z S0 ><$00" + hex6(last.Number) + ">(...continue)<%><Z S0 >";
    std::string &data = (last.PrimaryMemory() ? *last.PrimaryMemory() : last.NewPrimary()).data();
    if (!data.empty() && data.back() == '\0')
        data.pop_back();
    data += "<Z S0 ><Z S0 ><$00" + hex6(page.Number) + ">(continue...)<%> <$00000000>(Contents)<%><Z S0 >";
    data += '\0';
}

TVekoggetto *TRtfPage::StorePage()
{
    TVekoggetto *page = Converter ? Converter->NewImportPage() : nullptr;
    if (!page)
        return nullptr;
    std::string backLink;
    linkPieces(*page, backLink);
    if (!Data.starts_with("<Z S"))
        Data = "<Z S0 >" + Data;
    std::string &data = page->NewPrimary().data();
    data = backLink + Data;
    data += '\0';
    Data.clear();
    Pieces.push_back(page);
    return page;
}

bool TRtfPage::ReadPage(Cursor &c)
{
    ParagraphPending = true;
    SkipLineBreaks(c);
    WordList list;
    while (!c.atEnd()) {
        const std::size_t before = c.pos;
        if (c.peek() == '{') {
            c.advance();
            states_.Push();
            readDestination(c);
            continue;
        }
        if (c.peek() == '}') {
            if (states_.Count() == 0)
                return false;
            c.advance();
            states_.Pop();
            continue;
        }
        list.clear();
        ReadControlWords(c, list);
        applyControlWords(list);
        SkipLineBreaks(c);
        if (Has("page", list) || Has("sect", list)) {
            emitTag(ParagraphPending);
            return true;
        }
        const std::string text = ReadText(c, FootnoteCounter);
        if (!text.empty()) {
            emitTag(ParagraphPending);
            ParagraphPending = false;
            Data += text;
        }
        SkipLineBreaks(c);
        if (c.pos == before)
            c.advance(c.peek() == '\\' ? 2 : 1); // a control symbol nothing reads: step over it
    }
    return false;
}

int RegisterRtfStyle(TVekset &document, const TRtfStyle &style)
{
    using namespace rec::style;
    const TRtfState &a = style.Attributes;
    std::unique_ptr<TVekoggetto> object = document.NewObject(stileParagrafo);
    object->Clear();
    object->InitNew();
    auto &r = object->Record;
    const auto i16 = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    r.setStr(FontName, FontNameLen, a.FontName);
    r.setI16(Size, i16(a.FontSize));
    r.setI32(Color, static_cast<std::int32_t>(a.Color));
    r.setU8(Style, u8(a.StyleBits));
    r.setI16(LinkSize, i16(a.LinkSize));
    r.setI32(LinkColor, static_cast<std::int32_t>(a.LinkColor));
    r.setU8(LinkStyle, u8(a.LinkStyle));
    r.setI16(LeftMargin, i16(a.LeftMargin));
    r.setI16(RightMargin, i16(a.RightMargin));
    r.setI16(TopMargin, i16(a.TopMargin));
    r.setI16(BottomMargin, i16(a.BottomMargin));
    r.setI16(LineHeight, i16(a.LineHeight));
    r.setI16(FirstIndent, i16(a.FirstIndent));
    r.setU8(MeasureUnit, u8(a.Unit));
    r.setU8(Alignment, u8(a.Alignment));
    r.setU8(Numbering, u8(a.Numbering));
    r.setU8(AttrP, u8(a.ParaByte));
    r.setU8(VertPos, u8(a.Position));

    TVekoggetto *found = document.FindEqualStyle(*object);
    if (plat::lowerCase(style.Name).starts_with("heading") && found &&
        plat::lowerCase(found->DisplayName()) != plat::lowerCase(style.Name))
        found = document.StyleByName(style.Name);
    if (found)
        return static_cast<int>(found->Number);
    if (!style.Name.empty())
        object->SetName(document.UniqueStyleName(style.Name).substr(0, NameLen));
    TVekoggetto *registered = document.Register(std::move(object));
    return registered ? static_cast<int>(registered->Number) : 0;
}

bool RtfToTaggedText(std::string_view rtfText, std::string &text, int *paragraphs, TRtfHeader *header,
                     TVekset *document)
{
    TRtfHeader own;
    TRtfHeader &h = header ? *header : own;
    if (document && !h.RegisterStyle)
        h.RegisterStyle = [document](const TRtfStyle &s) { return RegisterRtfStyle(*document, s); };
    Cursor c{rtfText, 0};
    if (!h.Read(c))
        return false;
    TRtfPage page(h);
    for (;;) {
        const std::size_t before = c.pos;
        const bool more = page.ReadPage(c);
        SkipLineBreaks(c);
        if (!more || c.pos == before)
            break;
    }
    text = page.Data.starts_with("<Z S") ? page.Data : "<Z S0 >" + page.Data;
    if (paragraphs)
        *paragraphs = page.ParagraphsRead;
    return true;
}

std::string EmptyTransferStream()
{
    std::string out;
    for (int v : {1, 0, 0, 0, 1})
        appendInt32(out, v);
    return out + "<Z S0 >" + '\0';
}

std::string RtfToTransferStream(std::string_view rtfText, TVekset *document)
{
    std::string text;
    int paragraphs = 0;
    if (!RtfToTaggedText(rtfText, text, &paragraphs, nullptr, document))
        return EmptyTransferStream();
    std::string out;
    for (int v : {1, 0, 0, 0, paragraphs})
        appendInt32(out, v);
    return out + text + '\0';
}

int ImportRtfFiles(TVekconv &converter, const std::vector<std::string> &files, bool splitPages, int maxParagraphs)
{
    converter.ClipboardMode = false;
    int first = -1;
    std::vector<std::string> failed;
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

        TRtfHeader header;
        if (converter.LinkedVekset)
            header.RegisterStyle = [doc = converter.LinkedVekset](const TRtfStyle &s) {
                return RegisterRtfStyle(*doc, s);
            };
        Cursor c{rtfText, 0};
        if (!header.Read(c))
            break; // not RTF: the import ends here
        TRtfPage page(header);
        page.Converter = &converter;
        page.MaxParagraphs = maxParagraphs;
        for (;;) {
            const std::size_t before = c.pos;
            const bool more = page.ReadPage(c);
            SkipLineBreaks(c);
            const bool last = !more || c.pos == before;
            if (splitPages || last) {
                if (TVekoggetto *made = page.StorePage(); made && first < 0)
                    first = static_cast<int>(page.Pieces.front()->Number);
            }
            if (last)
                break;
        }
        if (first < 0 && !page.Pieces.empty())
            first = static_cast<int>(page.Pieces.front()->Number);
    }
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
