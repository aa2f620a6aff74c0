// Tagged page text of the text box: a paragraph written as tags and escaped characters and read back into
// characters with their measured records, runs, links and embedded objects; the box filled from its page's
// header, body and footer texts and written back; the collections the transfer stream and undo need; and the
// box's background record.
#include "VekTableModel.h"
#include "uVekbox.h"

#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/uHtmlEntities.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Services.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr char kTruncatedLine[] = "Truncated line!";
// A value ends at a blank among its first 12 characters.
constexpr std::size_t kValueWindow = 12;
// The width of the font-name field of a style record.
constexpr std::size_t kFontNameChars = 32;
// The style of an empty table cell.
constexpr int kCellStyleNumber = 1;
// Font sizes and pixel lengths are 16-bit fields of the style record; larger values read from a text are brought
// into that range so no later arithmetic on them can overflow.
constexpr long long kFieldMin = std::numeric_limits<std::int16_t>::min();
constexpr long long kFieldMax = std::numeric_limits<std::int16_t>::max();

// ---- writing

void appendInt(std::string &out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendHex(std::string &out, std::uint32_t v, int digits, bool upper)
{
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += set[(v >> shift) & 0xF];
}

void appendNumber(std::string &out, char key, long long v)
{
    out += key;
    appendInt(out, v);
    out += ' ';
}

// Red, green and blue, two upper-case digits each.
void appendColor(std::string &out, char key, TColor c)
{
    out += key;
    appendHex(out, RedOf(c), 2, true);
    appendHex(out, GreenOf(c), 2, true);
    appendHex(out, BlueOf(c), 2, true);
    out += ' ';
}

void appendFontName(std::string &out, const std::string &name)
{
    out += "F\"";
    out += name;
    out += "\" ";
}

void appendAllFontAttributes(std::string &out, const TMyFont &f)
{
    appendColor(out, 'c', f.Color);
    appendFontName(out, f.Name);
    appendNumber(out, 's', f.Size);
    appendNumber(out, 'y', f.Style.bits());
    appendNumber(out, 'p', f.Position);
}

// The character attributes of a paragraph that differ from its style object.
void appendSetFontAttributes(std::string &out, const TVekParaStyle &s)
{
    if (s.ColorSet)
        appendColor(out, 'c', s.GetColor());
    if (s.FontNameSet)
        appendFontName(out, s.GetFontName());
    if (s.SizeSet)
        appendNumber(out, 's', s.GetSize());
    if (s.StyleSet)
        appendNumber(out, 'y', s.GetStyle().bits());
    if (s.VertPosSet)
        appendNumber(out, 'p', s.GetVertPos());
}

void appendSetParagraphAttributes(std::string &out, const TVekParaStyle &s)
{
    if (s.AttrPSet)
        appendNumber(out, 'P', s.GetAttrP());
    if (s.AlignmentSet)
        appendNumber(out, 'A', s.GetAlignment());
    if (s.NumberingSet)
        appendNumber(out, 'N', s.GetNumbering());
    if (s.MeasureUnitSet)
        appendNumber(out, 'M', s.GetMeasureUnit());
    if (s.LineHeightSet)
        appendNumber(out, 'L', s.GetLineHeight());
    if (s.FirstIndentSet)
        appendNumber(out, 'I', s.GetFirstIndent());
    if (s.LeftMarginSet)
        appendNumber(out, 'l', s.GetLeftMargin());
    if (s.RightMarginSet)
        appendNumber(out, 'r', s.GetRightMargin());
    if (s.TopMarginSet)
        appendNumber(out, 't', s.GetTopMargin());
    if (s.BottomMarginSet)
        appendNumber(out, 'b', s.GetBottomMargin());
    if (s.LinkColorSet)
        appendColor(out, 'C', s.GetLinkColor());
    if (s.LinkSizeSet)
        appendNumber(out, 'S', s.GetLinkSize());
    if (s.LinkStyleSet)
        appendNumber(out, 'Y', s.GetLinkStyle().bits());
}

// A run attribute is written when it is set, and also when its value differs from the paragraph's: the reader
// takes an absent attribute from the paragraph, whose own overrides may differ from the style object.
void appendRunAttributes(std::string &out, const TVekFontStyle &f, const TVekParaStyle &para)
{
    const TColor color = f.GetColor();
    if (f.ColorSet || color != para.GetColor())
        appendColor(out, 'c', color);
    std::string name = f.GetFontName();
    if (f.FontNameSet || name != para.GetFontName())
        appendFontName(out, name);
    const int size = f.GetSize();
    if (f.SizeSet || size != para.GetSize())
        appendNumber(out, 's', size);
    const TFontStyles style = f.GetStyle();
    if (f.StyleSet || style != para.GetStyle())
        appendNumber(out, 'y', style.bits());
    const std::uint8_t pos = f.GetVertPos();
    if (f.VertPosSet || pos != para.GetVertPos())
        appendNumber(out, 'p', pos);
}

void appendEscaped(std::string &out, char c)
{
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out += c; break;
    }
}

int controlIndexOf(TPageObjects *host, TVekoggetto &object)
{
    return host ? host->ControlIndexOf(object) : object.ControlIndex();
}

// The body paragraphs of a table cell, each a whole paragraph in mode 0, then the cell's end; a cell without
// paragraphs is an empty paragraph of the cell style.
void writeCells(plat::Stream &out, TVekTableCells &cells)
{
    for (int r = 0; r < cells.RowCount(); ++r) {
        for (int c = 0; c < cells.ColCount(); ++c) {
            TVekboxModel &cell = cells.Cell(r, c);
            const int first = cell.HeaderCount;
            const int last = static_cast<int>(cell.Paragraphs.size()) - cell.FooterCount;
            if (first >= last)
                out.writeBytes("<Z S1 >");
            for (int i = first; i < last; ++i)
                cell.Paragraphs[static_cast<std::size_t>(i)]->WriteTagged(out, wmStore);
            out.writeBytes("<T>");
        }
    }
}

// ---- reading

// The bytes of the stream's memory. Every access goes through at(), which gives NUL past the end, so a NUL in
// the text and the end of the data stop every scan alike.
class Cursor {
public:
    explicit Cursor(const std::string &data, std::int64_t pos)
        : s_(data.data()), n_(data.size()),
          p(static_cast<std::size_t>(std::clamp<std::int64_t>(pos, 0, static_cast<std::int64_t>(data.size()))))
    {
    }
    char at(std::size_t k) const { return k < n_ ? s_[k] : '\0'; }
    char cur() const { return at(p); }
    std::size_t size() const { return n_; }
    const char *data() const { return s_; }
    // Past the next ">"; at the end of the text when there is none.
    void skipTag()
    {
        while (true) {
            const char c = at(p);
            if (c == '\0')
                return;
            ++p;
            if (c == '>')
                return;
        }
    }
    // Past the next occurrence of `tag`; at the end of the text when there is none.
    void skipPast(std::string_view tag)
    {
        while (at(p) != '\0') {
            std::size_t k = 0;
            while (k < tag.size() && at(p + k) == tag[k])
                ++k;
            if (k == tag.size()) {
                p += k;
                return;
            }
            ++p;
        }
    }
    std::int64_t position() const { return static_cast<std::int64_t>(std::min(p, n_)); }

private:
    const char *s_;
    std::size_t n_;

public:
    std::size_t p;
};

enum class Found { Absent, Bad, Value };

// The value of `key` at the cursor: absent when the key is not there; bad (the error box shown) when no blank
// ends the value within its first 12 characters. Only a blank ends a value: a ">" inside one is part of it. On a
// bad value the cursor stays after the key.
Found readValue(Cursor &c, char key, std::string_view &value)
{
    if (c.cur() != key)
        return Found::Absent;
    const std::size_t start = c.p + 1;
    for (std::size_t k = 0; k < kValueWindow; ++k) {
        const char ch = c.at(start + k);
        if (ch == ' ') {
            value = std::string_view(c.data() + start, k);
            c.p = start + k + 1;
            return Found::Value;
        }
        if (ch == '\0')
            break;
    }
    ShowErrorBox(kTruncatedLine);
    c.p = start;
    return Found::Bad;
}

bool parseDecimal(std::string_view v, long long &out)
{
    bool negative = false;
    if (!v.empty() && v.front() == '-') {
        negative = true;
        v.remove_prefix(1);
    }
    if (v.empty())
        return false;
    long long n = 0;
    for (char ch : v) {
        if (ch < '0' || ch > '9')
            return false;
        n = n * 10 + (ch - '0'); // at most 11 digits: no overflow
    }
    out = negative ? -n : n;
    return true;
}

bool parseHex(std::string_view v, std::uint64_t &out)
{
    if (v.empty())
        return false;
    std::uint64_t n = 0;
    for (char ch : v) {
        const int d = plat::hexDigitValue(ch);
        if (d < 0)
            return false;
        n = n * 16 + static_cast<std::uint64_t>(d);
    }
    out = n;
    return true;
}

bool readNumber(Cursor &c, char key, long long &out)
{
    std::string_view v;
    return readValue(c, key, v) == Found::Value && parseDecimal(v, out);
}

bool readField(Cursor &c, char key, int &out)
{
    long long v = 0;
    if (!readNumber(c, key, v))
        return false;
    out = static_cast<int>(std::clamp(v, kFieldMin, kFieldMax));
    return true;
}

bool readByte(Cursor &c, char key, std::uint8_t &out)
{
    long long v = 0;
    if (!readNumber(c, key, v))
        return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

bool readColor(Cursor &c, char key, TColor &out)
{
    std::string_view v;
    std::uint64_t n = 0;
    if (readValue(c, key, v) != Found::Value || !parseHex(v, n))
        return false;
    out = RGBColor(static_cast<unsigned>(n >> 16) & 0xFF, static_cast<unsigned>(n >> 8) & 0xFF,
                   static_cast<unsigned>(n) & 0xFF);
    return true;
}

// F, a quote, the name, a quote and a blank. The closing quote is looked for inside the tag only; without it the
// information box tells so and the name counts as absent.
bool readFontName(Cursor &c, std::string &out)
{
    if (c.cur() != 'F' || c.at(c.p + 1) != '"')
        return false;
    const std::size_t start = c.p + 2;
    std::size_t q = start;
    while (c.at(q) != '"') {
        if (c.at(q) == '\0' || c.at(q) == '>') {
            ShowInfoBox(kTruncatedLine);
            c.p = start;
            return false;
        }
        ++q;
    }
    out.assign(c.data() + start, std::min(q - start, kFontNameChars));
    c.p = q + 1;
    if (c.cur() == ' ')
        ++c.p;
    return true;
}

// Eight characters read as hexadecimal digits (after "<$", and after one more "$" when there is one), as object
// identifiers are read everywhere: a character that is no digit counts as 0, and the end of the text ends the
// digits (the rest count as 0).
std::uint32_t readObjectId(const Cursor &c, std::size_t from)
{
    if (c.at(from) == '$')
        ++from;
    std::uint32_t v = 0;
    bool ended = false;
    for (std::size_t k = 0; k < 8; ++k) {
        const char ch = ended ? '\0' : c.at(from + k);
        ended = ended || ch == '\0';
        v = v * 16 + static_cast<std::uint32_t>(std::max(plat::hexDigitValue(ch), 0));
    }
    return v;
}

template <typename T> int indexIn(const std::vector<T> *list, const T &value)
{
    if (!list)
        return -1;
    const auto it = std::find(list->begin(), list->end(), value);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

int remapStyleNumber(const TVekRemap &remap, long long n)
{
    if (n < 0 || n > 0xFFFFFF)
        return static_cast<int>(std::clamp<long long>(n, -1, std::numeric_limits<int>::max()));
    const int k = indexIn(remap.OldIds, MakeObjectId(stileParagrafo, static_cast<std::uint32_t>(n)));
    if (k >= 0 && remap.NewIds && k < static_cast<int>(remap.NewIds->size()))
        return NumberOfId((*remap.NewIds)[static_cast<std::size_t>(k)]);
    return static_cast<int>(n);
}

ObjectId remapLinkId(const TVekRemap &remap, ObjectId id)
{
    if (KindOfId(id) != LocalIdKind || !remap.OldIds)
        return id;
    const int k = indexIn(remap.OldIds, id);
    if (k < 0 || !remap.NewIds || k >= static_cast<int>(remap.NewIds->size()))
        return NoObject;
    return (*remap.NewIds)[static_cast<std::size_t>(k)];
}

int remapControlIndex(const TVekRemap &remap, int index)
{
    const int k = indexIn(remap.OldControlIndexes, index);
    if (k >= 0 && remap.NewControlIndexes && k < static_cast<int>(remap.NewControlIndexes->size()))
        return (*remap.NewControlIndexes)[static_cast<std::size_t>(k)];
    return index;
}

TVekoggetto *paragraphStyleObject(TVekset *doc, int number)
{
    if (!doc)
        return nullptr;
    TVekoggetto *o = doc->Objects().GetObject(stileParagrafo, number);
    if (!o || o->IsFree())
        o = doc->Objects().GetObject(stileParagrafo, 0);
    return o;
}

class BoxUpdate {
public:
    explicit BoxUpdate(TVekboxModel *box) : box_(box)
    {
        if (box_)
            box_->BeginUpdate();
    }
    ~BoxUpdate()
    {
        if (box_)
            box_->EndUpdate();
    }
    BoxUpdate(const BoxUpdate &) = delete;
    BoxUpdate &operator=(const BoxUpdate &) = delete;

private:
    TVekboxModel *box_;
};

} // namespace

// What one read of a text shares between its paragraphs and the cells of its tables.
struct TVekLoadContext {
    static constexpr int kUnknownWidth = std::numeric_limits<int>::min();
    static constexpr std::size_t kMaxFonts = 64;
    static constexpr std::size_t kPairSlots = 4096; // a power of two

    // The objects placed so far: a control stands at one place.
    std::vector<const TVekoggetto *> placed;

    // Widths measured so far, per font of the read: each character's own width, and pair widths in a small
    // direct-mapped table, so that most characters are measured without a call into the measurer.
    TextMeasurer *measurer = nullptr;
    std::vector<TMyFont> fonts;
    std::vector<std::array<int, 256>> charWidths;
    struct PairSlot {
        std::uint32_t key = ~0u;
        int width = 0;
    };
    std::vector<PairSlot> pairs;

    // The font's number in this read; -1 when its widths are not kept (another measurer, too many fonts).
    int fontNumber(TextMeasurer &m, const TMyFont &font)
    {
        if (measurer && measurer != &m)
            return -1;
        measurer = &m;
        // The vertical position takes no part in widths.
        TMyFont f = font;
        f.Position = fpNormal;
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == f)
                return static_cast<int>(i);
        if (fonts.size() >= kMaxFonts)
            return -1;
        fonts.push_back(std::move(f));
        charWidths.emplace_back().fill(kUnknownWidth);
        return static_cast<int>(fonts.size()) - 1;
    }
    int charWidth(int font, unsigned char c)
    {
        int &w = charWidths[static_cast<std::size_t>(font)][c];
        if (w == kUnknownWidth)
            w = measurer->CharWidth(fonts[static_cast<std::size_t>(font)], c);
        return w;
    }
    int pairWidth(int font, unsigned char a, unsigned char b)
    {
        if (pairs.empty())
            pairs.resize(kPairSlots);
        const std::uint32_t key = (static_cast<std::uint32_t>(font) << 16) | (static_cast<std::uint32_t>(a) << 8) | b;
        PairSlot &slot = pairs[(key * 2654435761u) >> 20 & (kPairSlots - 1)];
        if (slot.key != key) {
            slot.key = key;
            slot.width = measurer->PairWidth(fonts[static_cast<std::size_t>(font)], a, b);
        }
        return slot.width;
    }
};

namespace {

// The read context of the box: the one of an enclosing read, else one of its own for this scope.
class LoadScope {
public:
    explicit LoadScope(TVekboxModel *box) : box_(box)
    {
        if (box_ && !box_->LoadContext) {
            box_->LoadContext = &own_;
            installed_ = true;
        }
    }
    ~LoadScope()
    {
        if (installed_)
            box_->LoadContext = nullptr;
    }
    LoadScope(const LoadScope &) = delete;
    LoadScope &operator=(const LoadScope &) = delete;

private:
    TVekboxModel *box_;
    TVekLoadContext own_;
    bool installed_ = false;
};

} // namespace

// ---- reading one paragraph

namespace {

class TVekparagReader {
public:
    TVekparagReader(TVekparag &par, plat::MemoryStream &in, int mode, const TVekRemap &remap)
        : par_(par), box_(*par.Box), measurer_(par.Box->Measurer()), context_(*par.Box->LoadContext), in_(in),
          c_(std::as_const(in).data(), in.position()), mode_(mode), remap_(remap)
    {
    }

    bool read();

private:
    bool finish(bool result);
    void readParagraphAttributes();
    void beginCharacters();
    void readRunTag();
    void setLink(ObjectId id);
    void placeObject(int index);
    void skipCells(TVekoggetto &table);
    void fontChanged();
    void append(char ch)
    {
        const TVekCharInfo next = pendingNext();
        TVekCharInfo &pending = par_.Chars.back();
        pending.Height = metrics_.Height;
        pending.Ascent = metrics_.Ascent;
        pending.Width = pending.DrawWidth = measure(static_cast<unsigned char>(ch));
        par_.Text += ch;
        par_.Chars.push_back(next);
    }
    // The width a character adds after the previous one in font_, as TVekparag::MeasureChar gives it, through
    // the widths the read keeps for its fonts.
    int measure(unsigned char c)
    {
        int width;
        if (previous_ < 0) {
            width = charWidth(c);
        } else {
            const auto previous = static_cast<unsigned char>(previous_);
            width = (fontNumber_ >= 0 ? context_.pairWidth(fontNumber_, previous, c)
                                      : measurer_.PairWidth(font_, previous, c)) -
                    charWidth(previous);
        }
        previous_ = c;
        return width;
    }
    int charWidth(unsigned char c)
    {
        return fontNumber_ >= 0 ? context_.charWidth(fontNumber_, c) : measurer_.CharWidth(font_, c);
    }
    void newFont()
    {
        previous_ = -1;
        fontNumber_ = context_.fontNumber(measurer_, font_);
    }
    void reserveCharacters();
    TVekCharInfo pendingNext() const
    {
        TVekCharInfo next;
        next.LinkId = link_;
        return next;
    }

    TVekparag &par_;
    TVekboxModel &box_;
    TextMeasurer &measurer_;
    TVekLoadContext &context_;
    plat::MemoryStream &in_;
    Cursor c_;
    int mode_;
    const TVekRemap &remap_;
    TVekFontStyle run_;   // the run in force (the paragraph font before the first run tag)
    TMyFont runFont_;     // its effective font
    TMyFont font_;        // the font characters are measured with: the run font, or the link font inside a link
    TextMetrics metrics_; // of font_
    TextMetrics paraMetrics_;
    int previous_ = -1;   // the previous character measured in font_, for pair widths
    int fontNumber_ = -1; // font_ in the read context
    ObjectId link_ = NoObject;
};

bool TVekparagReader::read()
{
    // The first "<" at or after the position; the text before it is not part of any paragraph.
    while (c_.cur() != '<') {
        if (c_.cur() == '\0')
            return false;
        ++c_.p;
    }
    BoxUpdate update(&box_);

    // A cell's end where a paragraph should start: the cell is empty.
    if (c_.at(c_.p + 1) == 'T' && c_.at(c_.p + 2) == '>') {
        c_.p += 3;
        par_.Style.SetBaseStyle(paragraphStyleObject(box_.Document(), kCellStyleNumber));
        beginCharacters();
        return finish(true);
    }

    c_.p += 3; // "<Z "
    long long number = 0;
    if (!readNumber(c_, 'S', number)) {
        c_.skipTag();
        in_.setPosition(c_.position());
        return false; // the paragraph stays without records
    }
    par_.Style.SetBaseStyle(paragraphStyleObject(box_.Document(), remapStyleNumber(remap_, number)));
    readParagraphAttributes();
    beginCharacters();
    c_.skipTag();
    reserveCharacters();

    while (true) {
        const char ch = c_.cur();
        if (ch == '\0')
            return finish(true);
        if (ch == '&') {
            const char *q = c_.data() + c_.p;
            const char decoded = DecodeEntityAt(q);
            const std::size_t after = static_cast<std::size_t>(q - c_.data());
            c_.p = after > c_.p ? after : c_.p + 1;
            if (static_cast<unsigned char>(decoded) >= 32)
                append(decoded);
            continue;
        }
        if (ch != '<') {
            ++c_.p;
            if (static_cast<unsigned char>(ch) >= 32)
                append(ch);
            continue;
        }
        switch (c_.at(c_.p + 1)) {
        case '$': {
            const std::uint32_t id = readObjectId(c_, c_.p + 2);
            c_.skipTag();
            // A tag the text ends in before its ">" is not acted on.
            if (c_.p == 0 || c_.at(c_.p - 1) != '>')
                break;
            const unsigned kind = id >> 24;
            if (kind == EmbeddedIdKind)
                placeObject(remapControlIndex(remap_, static_cast<int>(id & 0xFFFFFF)));
            else if (kind == LocalIdKind || kind <= genLink)
                setLink(remapLinkId(remap_, static_cast<ObjectId>(id)));
            break;
        }
        case '%':
            if (c_.at(c_.p + 2) == '>') {
                c_.p += 3;
                setLink(NoObject);
            } else {
                c_.skipTag();
            }
            break;
        case 'D':
        case 'F':
        case 'R': {
            const char end[4] = {'<', static_cast<char>(c_.at(c_.p + 1) + ('a' - 'A')), '>', '\0'};
            c_.skipTag();
            c_.skipPast(std::string_view(end, 3));
            break;
        }
        case 'T': c_.skipTag(); return finish(true);
        case 'Y': readRunTag(); break;
        case 'Z': return finish(false);
        default: c_.skipTag(); break;
        }
    }
}

// Room for the characters up to the next paragraph or cell end, so a long paragraph does not grow its records
// step by step; at most what the text holds, and no more than a bounded amount ahead.
void TVekparagReader::reserveCharacters()
{
    constexpr std::size_t kAhead = 1u << 16;
    const std::size_t from = std::min(c_.p, c_.size());
    const std::size_t limit = std::min(c_.size(), from + kAhead);
    const char *base = c_.data();
    std::size_t q = from;
    while (q < limit) {
        const void *hit = std::memchr(base + q, '<', limit - q);
        if (!hit) {
            q = limit;
            break;
        }
        q = static_cast<std::size_t>(static_cast<const char *>(hit) - base);
        const char next = c_.at(q + 1);
        if (next == 'Z' || next == 'T')
            break;
        ++q;
    }
    const std::size_t n = q - from;
    par_.Text.reserve(n);
    par_.Chars.reserve(n + 1);
}

// The paragraph tag's attributes after S, each applied through the style's compare-with-base setters.
void TVekparagReader::readParagraphAttributes()
{
    TVekParaStyle &s = par_.Style;
    TColor color = 0;
    std::string name;
    int v = 0;
    std::uint8_t b = 0;
    if (readColor(c_, 'c', color))
        s.SetColor(color);
    if (readFontName(c_, name))
        s.SetFontName(name);
    if (readField(c_, 's', v))
        s.SetSize(v);
    if (readByte(c_, 'y', b))
        s.SetStyle(TFontStyles::fromBits(b));
    if (readByte(c_, 'p', b))
        s.SetVertPos(b);
    if (readByte(c_, 'P', b))
        s.SetAttrP(b);
    if (readByte(c_, 'A', b))
        s.SetAlignment(b);
    if (readByte(c_, 'N', b))
        s.SetNumbering(b);
    if (readByte(c_, 'M', b))
        s.SetMeasureUnit(b);
    if (readField(c_, 'L', v))
        s.SetLineHeight(v);
    if (readField(c_, 'I', v))
        s.SetFirstIndent(v);
    if (readField(c_, 'l', v))
        s.SetLeftMargin(v);
    if (readField(c_, 'r', v))
        s.SetRightMargin(v);
    if (readField(c_, 't', v))
        s.SetTopMargin(v);
    if (readField(c_, 'b', v))
        s.SetBottomMargin(v);
    if (readColor(c_, 'C', color))
        s.SetLinkColor(color);
    if (readField(c_, 'S', v))
        s.SetLinkSize(v);
    if (readByte(c_, 'Y', b))
        s.SetLinkStyle(TFontStyles::fromBits(b));
}

// The paragraph font measured, no link open, the first line and the pending paragraph-end record made.
void TVekparagReader::beginCharacters()
{
    TVekParaStyle &s = par_.Style;
    s.FontStyle.Assign(s);
    run_.Assign(s);
    runFont_ = s.Effective();
    font_ = runFont_;
    metrics_ = paraMetrics_ = par_.MeasureStyleFont();
    newFont();
    link_ = NoObject;
    par_.AddFirstLine();
    par_.Chars.push_back(pendingNext());
}

// c, F, s, i, g, y, p: present ones change the run; absent ones come from the paragraph font, except right
// after another run tag, whose values stay.
void TVekparagReader::readRunTag()
{
    c_.p += 2;
    if (c_.cur() == ' ')
        ++c_.p;
    TVekCharInfo &pending = par_.Chars.back();
    const bool twoInARow = pending.FormatIndex >= 0 && pending.FormatIndex < static_cast<int>(par_.Formats.size());
    const TVekParaStyle &s = par_.Style;

    TColor color = twoInARow ? run_.GetColor() : s.GetColor();
    std::string name = twoInARow ? run_.GetFontName() : s.GetFontName();
    int size = twoInARow ? run_.GetSize() : s.GetSize();
    TFontStyles style = twoInARow ? run_.GetStyle() : s.GetStyle();
    std::uint8_t pos = twoInARow ? run_.GetVertPos() : s.GetVertPos();

    TColor readColorValue = 0;
    if (readColor(c_, 'c', readColorValue))
        color = readColorValue;
    std::string readName;
    if (readFontName(c_, readName))
        name = std::move(readName);
    readField(c_, 's', size);
    std::uint8_t b = 0;
    if (readByte(c_, 'i', b))
        style.set(fsItalic, b != 0);
    if (readByte(c_, 'g', b))
        style.set(fsBold, b != 0);
    if (readByte(c_, 'y', b))
        style = TFontStyles::fromBits(b);
    readByte(c_, 'p', pos);
    c_.skipTag();

    run_.SetBaseStyle(s.BaseStyle);
    run_.SetColor(color);
    run_.SetFontName(name);
    run_.SetSize(size);
    run_.SetStyle(style);
    run_.SetVertPos(pos);
    if (twoInARow) {
        *par_.Formats[static_cast<std::size_t>(pending.FormatIndex)] = run_;
    } else {
        par_.Formats.push_back(std::make_unique<TVekFontStyle>(run_));
        pending.FormatIndex = static_cast<int>(par_.Formats.size()) - 1;
    }
    runFont_ = run_.Effective();
    fontChanged();
}

void TVekparagReader::setLink(ObjectId id)
{
    link_ = id;
    par_.Chars.back().LinkId = id;
    fontChanged();
}

// The font of the characters from here: a linked character takes the paragraph's link colour, its run's style
// bits exclusive-or the link style, and the link size when one is set.
void TVekparagReader::fontChanged()
{
    TMyFont f = runFont_;
    if (link_ != NoObject) {
        const TVekParaStyle &s = par_.Style;
        f.Color = s.GetLinkColor();
        f.Style = TFontStyles::fromBits(f.Style.bits() ^ s.GetLinkStyle().bits());
        if (s.HasLinkSize())
            f.Size = s.GetLinkSize();
    }
    if (f == font_)
        return;
    font_ = std::move(f);
    metrics_ = MeasureFont(measurer_, font_);
    newFont();
}

void TVekparagReader::placeObject(int index)
{
    TPageObjects *host = box_.Page();
    TVekoggetto *object = host ? host->IndexedObject(index) : nullptr;
    if (!object)
        return;
    // A control stands at one place: a text naming it again is not followed there.
    std::vector<const TVekoggetto *> &placed = context_.placed;
    if (std::find(placed.begin(), placed.end(), object) != placed.end())
        return;
    placed.push_back(object);

    const ObjectSize size = host->EmbeddedSize(*object, box_.ReadOnly);
    const TVekCharInfo next = pendingNext();
    TVekCharInfo &pending = par_.Chars.back();
    pending.Width = pending.DrawWidth = size.Width;
    pending.Height = size.Height;
    pending.Ascent = 0; // the layout places the object on the line by its vertical alignment
    pending.ObjectIndex = static_cast<int>(par_.Objects.size());
    par_.Objects.push_back(object);
    par_.Text += ' ';
    par_.Chars.push_back(next);
    previous_ = -1;

    if (object->Kind != tabellaHtml || mode_ != wmStore)
        return;
    if (c_.cur() == '<' && c_.at(c_.p + 1) == '@' && c_.at(c_.p + 2) == '>') {
        c_.p += 3;
        return;
    }
    TVekTableCells *cells = host->TableOf(*object);
    if (!cells) {
        skipCells(*object);
        return;
    }
    in_.setPosition(c_.position());
    cells->LoadCells(box_, in_, remap_, par_.Mark);
    c_.p = static_cast<std::size_t>(std::max<std::int64_t>(in_.position(), static_cast<std::int64_t>(c_.p)));
}

// A table whose control has no cells: its cell texts are read and dropped so that they do not become paragraphs
// of this box. The objects they name stay with their controls.
void TVekparagReader::skipCells(TVekoggetto &table)
{
    VekTableModel scratch(table, box_.Document(), box_.Measurer(), box_.Page());
    in_.setPosition(c_.position());
    scratch.LoadCells(box_, in_, remap_, par_.Mark);
    c_.p = static_cast<std::size_t>(std::max<std::int64_t>(in_.position(), static_cast<std::int64_t>(c_.p)));
    for (int r = 0; r < scratch.RowCount(); ++r)
        for (int col = 0; col < scratch.ColCount(); ++col)
            for (auto &p : scratch.Cell(r, col).Paragraphs)
                p->Objects.clear();
}

bool TVekparagReader::finish(bool result)
{
    // What was reserved for tags that made no characters is given back.
    if (par_.Chars.capacity() > 2 * par_.Chars.size() + 64) {
        par_.Text.shrink_to_fit();
        par_.Chars.shrink_to_fit();
    }
    if (par_.Text.empty()) {
        TVekCharInfo &end = par_.Chars.back();
        end.Height = paraMetrics_.Height;
        end.Ascent = paraMetrics_.Ascent;
    }
    if (!par_.Lines.empty() && par_.Lines.front().Height == 0)
        par_.Lines.front().Height = par_.TextHeight != 0 ? par_.TextHeight : 20;
    in_.setPosition(c_.position());
    return result;
}

} // namespace

bool TVekparag::ReadTagged(plat::MemoryStream &in, int mode)
{
    return ReadTaggedEx(in, mode, TVekRemap{});
}

bool TVekparag::ReadTaggedEx(plat::MemoryStream &in, int mode, const TVekRemap &remap)
{
    if (!Box)
        return false;
    if (!Objects.empty())
        FreeEmbeddedObjects();
    Text.clear();
    SpellMarks.clear();
    Chars.clear();
    Formats.clear();
    Lines.clear();
    LoadScope scope(Box);
    TVekparagReader reader(*this, in, mode, remap);
    return reader.read();
}

// ---- writing one paragraph

int TVekparag::WriteTagged(plat::Stream &out, int mode)
{
    return WriteTaggedRange(out, mode, Length(), 0);
}

int TVekparag::WriteTaggedRange(plat::Stream &out, int mode, int endChar, int startChar)
{
    const int length = Length();
    if (endChar < 0 || endChar > length)
        endChar = length;
    startChar = std::clamp(startChar, 0, endChar);
    // Undo of a deletion writes every character; its range only decides which tables keep their cells.
    const int writeFrom = mode == wmUndoDelete ? 0 : startChar;
    const int writeTo = mode == wmUndoDelete ? length : endChar;
    TPageObjects *host = Box ? Box->Page() : nullptr;

    std::string buf;
    buf.reserve(static_cast<std::size_t>(writeTo - writeFrom) + 64);
    if (GetTableObject() || mode != wmJoin) {
        buf += "<Z S";
        appendInt(buf, Style.BaseStyle ? Style.BaseStyle->Number : 0);
        buf += ' ';
        appendSetFontAttributes(buf, Style);
        appendSetParagraphAttributes(buf, Style);
    } else {
        // Joined to the paragraph before: only its font travels, as a run.
        buf += "<Y ";
        appendAllFontAttributes(buf, Style.Effective());
        appendSetFontAttributes(buf, Style);
    }
    buf += '>';

    constexpr std::size_t none = std::string::npos;
    std::size_t runTagStart = none, runTagEnd = none;
    int format = -1; // the run in force; -1: the paragraph font
    ObjectId lastLink = NoObject;
    const int formatCount = static_cast<int>(Formats.size());
    const int recordCount = static_cast<int>(Chars.size());

    const int objectCount = static_cast<int>(Objects.size());
    // A character written as itself: no run starts at it, its link is the one written last, it holds no object
    // and needs no escape.
    const auto plain = [&](int i, ObjectId link) {
        const TVekCharInfo &c = Chars[static_cast<std::size_t>(i)];
        const char ch = Text[static_cast<std::size_t>(i)];
        return (c.FormatIndex < 0 || c.FormatIndex >= formatCount) && c.LinkId == link &&
               (c.ObjectIndex < 0 || c.ObjectIndex >= objectCount ||
                !Objects[static_cast<std::size_t>(c.ObjectIndex)]) &&
               ch != '&' && ch != '<' && ch != '>';
    };
    const int plainTo = std::min(writeTo, recordCount);

    for (int i = 0; i < writeTo; ++i) {
        if (i > writeFrom || (i == writeFrom && writeFrom == 0)) {
            int j = i;
            while (j < plainTo && plain(j, lastLink))
                ++j;
            if (j > i) {
                buf.append(Text, static_cast<std::size_t>(i), static_cast<std::size_t>(j - i));
                i = j - 1;
                continue;
            }
        }
        const TVekCharInfo info = i < recordCount ? Chars[static_cast<std::size_t>(i)] : TVekCharInfo{};
        if (info.FormatIndex >= 0 && info.FormatIndex < formatCount) {
            format = info.FormatIndex;
            if (i >= writeFrom) {
                if (runTagStart != none && runTagEnd == buf.size())
                    buf.resize(runTagStart); // a run tag with nothing after it is replaced
                runTagStart = buf.size();
                buf += "<Y ";
                // A paragraph joined to another keeps its runs' look: every attribute travels, as none can fall
                // back on a paragraph font that is no longer theirs.
                if (mode == wmJoin)
                    appendAllFontAttributes(buf, Formats[static_cast<std::size_t>(format)]->Effective());
                else
                    appendRunAttributes(buf, *Formats[static_cast<std::size_t>(format)], Style);
                buf += '>';
                runTagEnd = buf.size();
            }
        } else if (i == writeFrom && writeFrom > 0) {
            // A partial text starts inside a run: the run's whole font keeps it in force.
            buf += "<Y ";
            appendAllFontAttributes(buf, format >= 0 ? Formats[static_cast<std::size_t>(format)]->Effective()
                                                     : Style.Effective());
            buf += '>';
        }
        if (i < writeFrom)
            continue;
        if (info.LinkId != lastLink) {
            if (info.LinkId == NoObject) {
                buf += "<%>";
            } else {
                buf += "<$";
                appendHex(buf, static_cast<std::uint32_t>(info.LinkId), 8, false);
                buf += '>';
            }
            lastLink = info.LinkId;
        }
        TVekoggetto *object = ObjectAt(i);
        if (!object) {
            appendEscaped(buf, Text[static_cast<std::size_t>(i)]);
            continue;
        }
        buf += "<$FF";
        appendHex(buf, static_cast<std::uint32_t>(controlIndexOf(host, *object)) & 0xFFFFFFu, 6, false);
        buf += '>';
        if (object->Kind != tabellaHtml)
            continue;
        const bool inRange = i >= startChar && i < endChar;
        if (mode == wmStore || (mode == wmUndoDelete && inRange)) {
            TVekTableCells *cells = host ? host->TableOf(*object) : nullptr;
            if (!cells) {
                buf += "<@>"; // no cells to write: the reader must not look for them
                continue;
            }
            out.writeBytes(buf);
            buf.clear();
            runTagStart = runTagEnd = none;
            writeCells(out, *cells);
        } else if (mode == wmUndoDelete) {
            buf += "<@>";
        }
    }
    if (lastLink != NoObject)
        buf += "<%>";
    out.writeBytes(buf);
    return static_cast<int>(buf.size());
}

// ---- collections

namespace {

int collectionEnd(int toChar, int length)
{
    return toChar < 0 || toChar > length ? length : toChar;
}

template <typename T> void addOnce(std::vector<T *> &list, T *item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

TVekTableCells *tableCellsOf(TVekparag &p, TVekoggetto &object)
{
    if (object.Kind != tabellaHtml || !p.Box || !p.Box->Page())
        return nullptr;
    return p.Box->Page()->TableOf(object);
}

template <typename F> void forEachCellParagraph(TVekTableCells &cells, F f)
{
    for (int r = 0; r < cells.RowCount(); ++r)
        for (int c = 0; c < cells.ColCount(); ++c)
            for (auto &p : cells.Cell(r, c).Paragraphs)
                f(*p);
}

// The picture of a table's own background: a code with the picture marker in the high byte.
TVekoggetto *tableBackgroundPicture(TVekoggetto &table)
{
    const std::int32_t number = vek::Table(table).BackPictureNumber();
    if (number < 0 || !table.Set)
        return nullptr;
    return table.Set->Objects().GetObject(immagine, number);
}

} // namespace

void TVekparag::CollectControlIndexes(std::vector<int> &list, int fromChar, int toChar)
{
    const int end = collectionEnd(toChar, Length());
    TPageObjects *host = Box ? Box->Page() : nullptr;
    for (int i = std::max(fromChar, 0); i < end; ++i) {
        TVekoggetto *o = ObjectAt(i);
        if (!o)
            continue;
        list.push_back(controlIndexOf(host, *o));
        if (TVekTableCells *cells = tableCellsOf(*this, *o))
            forEachCellParagraph(*cells, [&](TVekparag &p) { p.CollectControlIndexes(list, 0, -1); });
    }
}

void TVekparag::RemoveControlIndexes(std::vector<int> &list)
{
    TPageObjects *host = Box ? Box->Page() : nullptr;
    for (TVekoggetto *o : Objects) {
        if (!o)
            continue;
        const int index = controlIndexOf(host, *o);
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
        if (TVekTableCells *cells = tableCellsOf(*this, *o))
            forEachCellParagraph(*cells, [&](TVekparag &p) { p.RemoveControlIndexes(list); });
    }
}

void TVekparag::CollectObjects(std::vector<TVekoggetto *> &objects, std::vector<TVekoggetto *> &pictures, int fromChar,
                               int toChar, std::vector<TVekoggetto *> &localObjects)
{
    const int end = std::min(collectionEnd(toChar, Length()), static_cast<int>(Chars.size()));
    TPageObjects *host = Box ? Box->Page() : nullptr;
    ObjectId lastLink = NoObject;
    for (int i = std::max(fromChar, 0); i < end; ++i) {
        const ObjectId link = Chars[static_cast<std::size_t>(i)].LinkId;
        if (link != lastLink && link != NoObject && KindOfId(link) == LocalIdKind && host)
            addOnce(localObjects, host->LocalObject(link));
        lastLink = link;
        TVekoggetto *o = ObjectAt(i);
        if (!o)
            continue;
        objects.push_back(o);
        if (TVekTableCells *cells = tableCellsOf(*this, *o)) {
            addOnce(pictures, tableBackgroundPicture(*o));
            for (int r = 0; r < cells->RowCount(); ++r)
                for (int c = 0; c < cells->ColCount(); ++c)
                    addOnce(pictures, cells->Cell(r, c).BackPicture);
            forEachCellParagraph(*cells,
                                 [&](TVekparag &p) { p.CollectObjects(objects, pictures, 0, -1, localObjects); });
        }
    }
}

void TVekparag::CollectStyles(std::vector<TVekoggetto *> &list)
{
    addOnce(list, Style.BaseStyle);
    for (TVekoggetto *o : Objects)
        if (o)
            if (TVekTableCells *cells = tableCellsOf(*this, *o))
                forEachCellParagraph(*cells, [&](TVekparag &p) { p.CollectStyles(list); });
}

void TVekparag::CollectFormElements(std::vector<std::pair<std::string, TVekoggetto *>> &list)
{
    TPageObjects *host = Box ? Box->Page() : nullptr;
    ObjectId lastLink = NoObject;
    const int end = std::min(Length(), static_cast<int>(Chars.size()));
    for (int i = 0; i < end; ++i) {
        if (TVekoggetto *o = ObjectAt(i)) {
            std::string name = plat::lowerCase(o->ElementName());
            if (!name.empty())
                list.emplace_back(std::move(name), o);
            if (TVekTableCells *cells = tableCellsOf(*this, *o))
                forEachCellParagraph(*cells, [&](TVekparag &p) { p.CollectFormElements(list); });
        }
        const ObjectId link = Chars[static_cast<std::size_t>(i)].LinkId;
        if (link == lastLink)
            continue;
        lastLink = link;
        if (link == NoObject || KindOfId(link) != LocalIdKind || !host)
            continue;
        TVekoggetto *local = host->LocalObject(link);
        if (!local)
            continue;
        const bool listed = std::any_of(list.begin(), list.end(), [&](const auto &e) { return e.second == local; });
        if (listed)
            continue;
        std::string name = plat::lowerCase(local->DisplayName());
        if (!name.empty())
            list.emplace_back(std::move(name), local);
    }
}

// ---- the box's text

namespace {

// Reads paragraphs until one ends the text or a "<T>", a read consumes nothing, or the stream ends; returns how
// many paragraphs were added. A paragraph tag that could not be read leaves a paragraph without records, which is
// not kept. Only a cell ends at its "<T>": in a page's own text one is left over from a table that took fewer cells
// than the text holds (a damaged count), and the text after it is still the page's.
int readParagraphs(TVekboxModel &box, plat::MemoryStream &stream, int mode, std::uint8_t mark, const TVekRemap &remap)
{
    const bool cell = box.IsEmbedded();
    int count = 0;
    while (stream.position() < stream.size()) {
        auto p = std::make_unique<TVekparag>(&box);
        p->Mark = mark;
        const std::int64_t before = stream.position();
        const bool done = p->ReadTaggedEx(stream, mode, remap);
        const bool progressed = stream.position() != before;
        if (!p->Chars.empty()) {
            box.Paragraphs.push_back(std::move(p));
            ++count;
        }
        if ((done && cell) || !progressed)
            break;
    }
    return count;
}

} // namespace

void TVekboxModel::LoadText(int mode, plat::MemoryStream *stream, plat::MemoryStream *header,
                            plat::MemoryStream *footer)
{
    LoadTextEx(mode, stream, TVekRemap{}, header, footer);
}

void TVekboxModel::LoadTextEx(int mode, plat::MemoryStream *stream, const TVekRemap &remap, plat::MemoryStream *header,
                              plat::MemoryStream *footer)
{
    if (!stream)
        return;
    {
        plat::BusyScope hourglass;
        BoxUpdate update(this);
        LoadScope scope(this);
        std::vector<std::unique_ptr<TVekparag>> old = std::move(Paragraphs);
        Paragraphs.clear();
        HeaderCount = FooterCount = 0;
        // Header and footer are texts of their own objects: read whole (tables with their cells), marked, and
        // without the body's identifier lists.
        if (header) {
            header->setPosition(0);
            HeaderCount = readParagraphs(*this, *header, wmStore, 1, TVekRemap{});
        }
        const std::uint8_t bodyMark = mode == 1 || mode == 2 ? static_cast<std::uint8_t>(mode) : 0;
        readParagraphs(*this, *stream, mode, bodyMark, remap);
        if (footer) {
            footer->setPosition(0);
            FooterCount = readParagraphs(*this, *footer, wmStore, 2, TVekRemap{});
        }
        // Objects of the old paragraphs that the text placed again keep their controls.
        const std::vector<const TVekoggetto *> &placed = LoadContext->placed;
        for (auto &p : old) {
            auto &objects = p->Objects;
            objects.erase(std::remove_if(objects.begin(), objects.end(),
                                         [&](TVekoggetto *o) {
                                             return std::find(placed.begin(), placed.end(), o) != placed.end();
                                         }),
                          objects.end());
            p->FreeEmbeddedObjects();
        }
    }
    // A page's main box lays its text out at once; an embedded box is laid out by its table.
    if (!IsEmbedded())
        LayoutAll(LayoutWidth);
}

void TVekboxModel::WriteBodyText(plat::Stream &out)
{
    const int last = static_cast<int>(Paragraphs.size()) - FooterCount;
    if (auto *memory = dynamic_cast<plat::MemoryStream *>(&out)) {
        // Most of the text is the characters themselves: room for them and the paragraph tags at once.
        std::size_t estimate = 0;
        for (int i = std::max(HeaderCount, 0); i < last; ++i)
            estimate += Paragraphs[static_cast<std::size_t>(i)]->Text.size() + 16;
        memory->data().reserve(static_cast<std::size_t>(memory->position()) + estimate);
    }
    for (int i = std::max(HeaderCount, 0); i < last; ++i)
        Paragraphs[static_cast<std::size_t>(i)]->WriteTagged(out, wmStore);
}

void TVekboxModel::StoreText(TVekoggetto &textObject)
{
    plat::MemoryStream &data = textObject.NewPrimary();
    WriteBodyText(data);
    data.writeU8(0);
    data.setPosition(0);
    vek::PageEdit(textObject).SetTextVersion(2);
}

void TVekboxModel::ReparseParagraphs(int first, int last)
{
    const int count = static_cast<int>(Paragraphs.size());
    if (count == 0)
        return;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);

    plat::MemoryStream text;
    for (int i = first; i <= last; ++i)
        Paragraphs[static_cast<std::size_t>(i)]->WriteTagged(text, wmReparse);
    text.writeU8(0);
    text.setPosition(0);
    const int oldTop = Paragraphs[static_cast<std::size_t>(first)]->Top;
    const int oldBottom = Paragraphs[static_cast<std::size_t>(last)]->Bottom;

    BoxUpdate update(this);
    // The objects of the other paragraphs stay where they are.
    TVekLoadContext context;
    for (int i = 0; i < count; ++i)
        if (i < first || i > last)
            for (const TVekoggetto *o : Paragraphs[static_cast<std::size_t>(i)]->Objects)
                context.placed.push_back(o);
    TVekLoadContext *outer = LoadContext;
    LoadContext = &context;

    std::vector<std::unique_ptr<TVekparag>> fresh;
    while (text.position() < text.size()) {
        const int index = first + static_cast<int>(fresh.size());
        auto p = std::make_unique<TVekparag>(this);
        p->Mark = index < HeaderCount ? 1 : (index >= count - FooterCount ? 2 : 0);
        const std::int64_t before = text.position();
        const bool done = p->ReadTaggedEx(text, wmReparse, TVekRemap{});
        const bool progressed = text.position() != before;
        if (!p->Chars.empty())
            fresh.push_back(std::move(p));
        if (done || !progressed)
            break;
    }
    LoadContext = outer;

    // The objects the new paragraphs took over keep their controls; the rest go with the old paragraphs.
    std::vector<const TVekoggetto *> kept;
    for (auto &p : fresh)
        kept.insert(kept.end(), p->Objects.begin(), p->Objects.end());
    for (int i = first; i <= last; ++i) {
        auto &objects = Paragraphs[static_cast<std::size_t>(i)]->Objects;
        objects.erase(
            std::remove_if(objects.begin(), objects.end(),
                           [&](TVekoggetto *o) { return std::find(kept.begin(), kept.end(), o) != kept.end(); }),
            objects.end());
        Paragraphs[static_cast<std::size_t>(i)]->FreeEmbeddedObjects();
    }
    if (!fresh.empty()) {
        fresh.front()->Top = oldTop;
        fresh.back()->Bottom = oldBottom;
    }
    const auto at = Paragraphs.begin() + first;
    Paragraphs.erase(at, Paragraphs.begin() + last + 1);
    Paragraphs.insert(Paragraphs.begin() + first, std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
    const int now = static_cast<int>(Paragraphs.size());
    HeaderCount = std::min(HeaderCount, now);
    FooterCount = std::min(FooterCount, now - HeaderCount);
}

void TVekboxModel::CollectFormElements(std::vector<std::pair<std::string, TVekoggetto *>> &list)
{
    for (auto &p : Paragraphs)
        p->CollectFormElements(list);
}

// ---- background record

void TVekboxModel::SaveBackground(plat::Stream &out) const
{
    out.writeI32(BackColor);
    if (BackPicture)
        BackPicture->SaveToStream(out);
}

void TVekboxModel::LoadBackground(plat::Stream &in, TVekoggetto *textObject)
{
    if (in.remaining() < 4)
        return;
    BackColor = in.readI32();
    BackPicture = nullptr;
    if (in.remaining() > 0) {
        std::unique_ptr<TVekoggetto> read =
            document_ ? document_->Objects().NewObject(immagine) : std::make_unique<TVekoggetto>();
        bool ok = true;
        try {
            read->LoadFromStream(in);
        } catch (const plat::StreamError &) {
            ok = false;
        }
        if (ok && read->Kind == immagine) {
            if (TVekoggetto *same = document_ ? document_->Objects().FindEqualObject(*read) : nullptr) {
                BackPicture = same;
            } else if (document_) {
                BackPicture = document_->Objects().Register(std::move(read));
            } else {
                BackPicture = read.get();
                ownedBackground_.push_back(std::move(read));
            }
        }
    }
    if (textObject) {
        const bool numbered = BackPicture && BackPicture->Registered;
        const vek::PageEdit page(*textObject);
        page.SetBackPicture(numbered ? BackPicture->Number : -1);
        page.SetBackColor(BackColor);
    }
}
