// The HTML reader: charset, tag attributes, the forward scanner that turns a file into tagged page text, the
// import driver that makes pages of files, the page marker and the collection of linked files.
#include "uVekimp.h"
#include "uVekimpCss.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVektestoText.h"
#include "foundation/u3Utils.h"
#include "foundation/uHtmlEntities.h"
#include "foundation/uMsgDir.h"
#include "platform/Services.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"
#include "write/VeksetEditor.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

// Files larger than this are not imported: a page text of that size is no page anyone reads.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// Counted in para_ by character(). The character that takes the count past 1800 is still written,
// and a new paragraph tag follows it at once. References count too but do not start the new
// paragraph themselves.
constexpr int kMaxParagraph = 1800;
// Measured on the page text with its tags, not on the file. Run compares it between two steps, so
// a preview may end somewhat beyond 5000 bytes, by whatever the last step wrote.
constexpr std::size_t kPreviewLength = 5000;
// Bounds COLSPAN, the column count of a table in own markup and the columns a first row may build
// up. Column numbers passed to the table record therefore stay between 0 and 49.
constexpr int kMaxColumns = 50;
// Element subtypes the reader makes: comments and raw HTML.
constexpr std::uint8_t kCommentElement = 10, kRawHtmlElement = 11;
// The sizes behind FONT SIZE 1 to 7, so SIZE 5 is entry 4, which is 19. The list must stay
// ascending: smaller() walks it and keeps the last value below the current size.
constexpr std::array<int, 7> kFontSizes = {8, 10, 12, 14, 19, 27, 34};
// A style sheet larger than this is no style sheet of a page.
constexpr std::size_t kMaxStyleSheetBytes = 1u << 20;

// The cast matters where char is signed: a letter above 127, such as an accented one, would be
// negative and pass for a control character, which would cut tag names and attributes short.
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string upperAscii(std::string_view s)
{
    return plat::upperAscii(s);
}

// The number has a fixed width of eight lower case digits, so 26 gives 0000001a. The cast to
// unsigned keeps negative ids at eight digits as well, and the buffer of 12 has room for them and
// the final zero.
std::string hex8(std::int32_t id)
{
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(id));
    return buf;
}

// The pixels a WIDTH or HEIGHT attribute gives a picture or an image button (100 when it is no number); none when
// the tag lacks it.
std::optional<int> sizeAttribute(const THtmlAttributes &attrs, const char *name)
{
    // A missing attribute must stay apart from a bad one: with none the callers leave the record's
    // own size alone, while a value that is no number sets 100. A percent sign is not looked at,
    // so 50% sets 50, and a negative number becomes 0.
    if (!attrs.Has(name))
        return std::nullopt;
    return std::clamp(attrs.Int(name, 100), 0, 32767);
}

// The integer at the start of S (after blanks, an optional sign); false when there is none or it does not fit.
bool parseInt(std::string_view s, int &out)
{
    // Characters after the digits are ignored, so 12px gives 12. On failure out is left untouched,
    // and callers rely on that by setting their default before the call.
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        neg = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Tested after each digit, so v stays far below the range of long long however long the
        // digit string is. 1000000000 itself still passes, and the later narrowing to int cannot
        // overflow.
        if (v > 1000000000)
            return false;
    }
    out = static_cast<int>(neg ? -v : v);
    return true;
}

bool isPageExtension(std::string_view address)
{
    // The query and fragment are cut off first, otherwise page.htm#top would show the extension
    // .htm#top and the link would not count as one to a page.
    std::string_view a = address.substr(0, address.find_first_of("#?"));
    const std::string ext = htmlout::LowerExtension(a);
    return ext == ".htm" || ext == ".html" || ext == ".txt";
}

// Folder + address as an absolute, cleaned path ("\" counts as "/"; a "#" part is dropped; "%" escapes undone).
std::string expandAddress(const std::string &folder, std::string address)
{
    // The result may lie outside folder, because an absolute address replaces the folder and
    // cleanPath resolves leading ".." parts. Callers that read the file check it with
    // PathInsideFolder first. An address that is empty after the cut gives the folder itself.
    std::replace(address.begin(), address.end(), '\\', '/');
    // As a browser asks for it: "%" escapes are the bytes of the file's name (an export links so to UTF-8 names).
    address = plat::percentDecoded(address.substr(0, address.find_first_of("#?")));
    const QString a = QString::fromStdString(address);
    const QString full = QDir::isAbsolutePath(a) ? a : QString::fromStdString(folder) + "/" + a;
    return QDir::cleanPath(full).toStdString();
}

bool readBounded(const std::string &path, std::string &bytes, std::size_t limit)
{
    // The size is taken by seeking to the end before anything is allocated, so a file over the
    // limit costs no memory. An empty file succeeds with empty bytes; a short read returns false
    // although bytes has already been resized.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which has to be caught before the cast to an unsigned type would
    // turn it into a huge size.
    if (size < 0 || static_cast<std::uint64_t>(size) > limit)
        return false;
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), size);
    return static_cast<std::streamoff>(in.gcount()) == size;
}

void appendI32(std::string &s, std::int32_t v)
{
    // Lowest byte first, whatever the byte order of the machine: 260 is written as the bytes 4, 1,
    // 0, 0. The shifts work on the unsigned value so that negative numbers keep their bit pattern.
    for (int k = 0; k < 4; ++k)
        s += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
}

} // namespace

QString HtmlBytesToText(std::string_view bytes, int fallbackCodePage)
{
    // A declared charset sits near the start: in a META tag or the XML declaration.
    const std::string head = plat::lowerAscii(bytes.substr(0, 4096));
    // Searched in the lower-cased copy of the first 4096 bytes, so the spelling of the declaration
    // does not matter. Lowering keeps the length, so positions in head are positions in bytes too.
    // The XML form is tried when no charset is named.
    std::size_t p = head.find("charset=");
    std::size_t skip = 8;
    if (p == std::string::npos && head.rfind("<?xml", 0) == 0) {
        p = head.find("encoding=");
        skip = 9;
    }
    // A UTF-8 byte order mark outranks a declared name, and without either the decision is left to
    // ImportedText with the caller's fallback.
    if (p == std::string::npos || bytes.starts_with("\xEF\xBB\xBF"))
        return ImportedText(bytes, fallbackCodePage);
    // Steps over the opening quote, then takes the name up to a closing quote, semicolon, blank,
    // slash or tag end. For charset="utf-8" the search position plus 8 is the quote and the name
    // becomes utf-8. A name cut off by the 4096 limit runs to the end of head.
    std::size_t v = p + skip;
    while (v < head.size() && (head[v] == '"' || head[v] == '\'' || head[v] == ' '))
        ++v;
    const std::size_t e = head.find_first_of("\"'; >/", v);
    const std::string named = head.substr(v, e == std::string::npos ? std::string::npos : e - v);
    if (named == "utf-8" || named == "utf8")
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Zero means the name has no code page in the platform's list. The common Western names are
    // then mapped by hand, and an unknown name falls back to the caller's code page instead of
    // failing the import.
    int codePage = plat::codePageOfCharset(named);
    if (codePage == 0)
        codePage = named == "iso-8859-1" || named == "latin1" || named == "us-ascii" ? plat::kWesternCodePage
                                                                                     : fallbackCodePage;
    return plat::toQString(bytes, codePage);
}

std::string HtmlBytesToCp1252(std::string_view bytes)
{
    // The bytes go through Unicode, so a file in another charset is converted and not just
    // relabelled. The Western code page serves both as the fallback for reading and as the target.
    return plat::fromQString(HtmlBytesToText(bytes, plat::kWesternCodePage), plat::kWesternCodePage, '?');
}

// ---- attributes ------------------------------------------------------------------------------------------------

std::size_t THtmlAttributes::Read(std::string_view t, std::size_t lt)
{
    // One object is reused for tag after tag, so a caller must fetch what it needs before the next
    // Read. imageMap, for instance, takes NAME of the MAP tag before it reads the AREA tags.
    values_.clear();
    std::size_t p = lt + 1;
    while (p < t.size() && t[p] != ' ' && t[p] != '>')
        ++p;
    while (p < t.size() && static_cast<unsigned char>(t[p]) >= 9 && static_cast<unsigned char>(t[p]) <= 32)
        ++p;
    // A tag that is not closed runs to the end of the text. The loops below stop at end, so the
    // closing bracket does not become part of a name or an unquoted value.
    std::size_t gt = t.find('>', p);
    const std::size_t end = gt == std::string_view::npos ? t.size() : gt;
    auto endsWord = [&](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '>' || c == '='; };
    while (p < end) {
        while (p < end && isBlankOrControl(t[p]))
            ++p;
        const std::size_t n0 = p;
        while (p < end && !endsWord(t[p]))
            ++p;
        // Names are stored in upper case, hence lookups must use upper case names; values keep
        // their spelling. An attribute without an equals sign, such as CHECKED, is stored with an
        // empty value.
        std::string name = upperAscii(t.substr(n0, p - n0));
        while (p < end && (t[p] == ' ' || t[p] == '\t' || t[p] == '\r' || t[p] == '\n'))
            ++p;
        std::string value;
        if (p < end && t[p] == '=') {
            ++p;
            while (p < end && (t[p] == ' ' || t[p] == '\t' || t[p] == '\r' || t[p] == '\n'))
                ++p;
            if (p < end && (t[p] == '"' || t[p] == '\'')) {
                // The closing quote must be the same character as the opening one, so a value in
                // double quotes may contain apostrophes. With no closing quote the value runs to
                // the end of the tag.
                const char q = t[p++];
                const std::size_t v0 = p;
                while (p < end && t[p] != q)
                    ++p;
                value = std::string(t.substr(v0, p - v0));
                if (p < end)
                    ++p;
            } else {
                // An unquoted value ends at a blank or line end and not at an equals sign, so
                // HREF=list.htm?x=1 keeps its whole address.
                const std::size_t v0 = p;
                while (p < end && !(t[p] == ' ' || t[p] == '\r' || t[p] == '\n' || t[p] == '\t'))
                    ++p;
                value = std::string(t.substr(v0, p - v0));
            }
        }
        if (!name.empty())
            values_.emplace(std::move(name), std::move(value));
        else if (p == n0)
            ++p; // a stray "=" or quote: step over it
    }
    // The position after the closing bracket, or the end of the text for an unclosed tag; callers
    // continue their scan there.
    return gt == std::string_view::npos ? t.size() : gt + 1;
}

std::string THtmlAttributes::Text(const std::string &name) const
{
    // A missing attribute and one with an empty value both give an empty string. Where the
    // difference counts, as for VALUE of a text field, callers ask Has as well.
    const auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

std::string THtmlAttributes::Word(const std::string &name) const
{
    // Takes the first entry of a list: for FACE="Arial, Helvetica" the result is Arial. Blanks
    // before the separator are removed, those at the start stay.
    std::string v = Text(name);
    v = v.substr(0, v.find_first_of(",;"));
    while (!v.empty() && v.back() == ' ')
        v.pop_back();
    return v;
}

int THtmlAttributes::Int(const std::string &name, int fallback) const
{
    // The fallback serves both a missing attribute and one that does not start with a number, so
    // callers that need to tell these apart call Has first. The range is not limited here beyond
    // what parseInt accepts; callers clamp.
    int v = 0;
    return Has(name) && parseInt(Text(name), v) ? v : fallback;
}

std::uint32_t THtmlAttributes::Color(const std::string &name, std::uint32_t fallback) const
{
    // Accepts the form of a number sign and six hexadecimal digits, seven characters in all.
    // Colour names and short forms give the fallback.
    const std::string v = Text(name);
    if (v.size() != 7 || v[0] != '#' ||
        !std::all_of(v.begin() + 1, v.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return fallback;
    return static_cast<std::uint32_t>(HtmlColorToColor(v));
}

bool PathInsideFolder(const std::string &root, const std::string &path)
{
    // Links are resolved first (a folder or file linked from inside may lie anywhere); what does not exist yet is
    // taken as written, and cannot be read anyway.
    std::error_code ec;
    // Both paths are resolved the same way before they are compared as text. An error in either
    // counts as outside, so a caller refuses a path it could not resolve.
    const std::string r = std::filesystem::weakly_canonical(root, ec).string();
    if (ec)
        return false;
    const std::string p = std::filesystem::weakly_canonical(path, ec).string();
    if (ec)
        return false;
    // The path must be longer than the root, so the folder itself does not count as lying inside
    // it.
    if (r.empty() || p.size() <= r.size() || p.compare(0, r.size(), r) != 0)
        return false;
    // An equal beginning is not enough: with root /a/b the path /a/bc/x matches four characters,
    // but the next one is c and not a slash. A root that ends in a slash, such as the top folder,
    // has its separator already.
    return r.back() == '/' || p[r.size()] == '/';
}

// ---- nesting ---------------------------------------------------------------------------------------------------

void THt2StateList::restoreCharacterFields(const THt2State &from)
{
    // Copies the character fields and leaves the paragraph's alone: alignment, style number and
    // the current table stay as they are when a character tag closes. The link fields belong to
    // the character side as well.
    THt2State &s = *current_;
    s.Color = from.Color;
    s.FontName = from.FontName;
    s.Size = from.Size;
    s.Style = from.Style;
    s.Position = from.Position;
    s.LinkSize = from.LinkSize;
    s.LinkColor = from.LinkColor;
    s.LinkStyle = from.LinkStyle;
}

bool THt2StateList::PopKind(int kind)
{
    // saved_ and kinds_ run in parallel, one kind for each saved state, so both must be cut or
    // erased at the same index. Dropping from i also discards what was opened inside and not
    // closed.
    auto dropFrom = [&](std::size_t i) {
        saved_.resize(i);
        kinds_.resize(i);
    };
    auto innermost = [&](auto pred) -> std::ptrdiff_t {
        for (std::size_t i = kinds_.size(); i-- > 0;)
            if (pred(kinds_[i]))
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    switch (kind) {
    // End of a table: returns to the state before its TABLE tag, which brings back the outer table
    // or none. Cells, paragraphs and character tags left open inside go with it.
    case 0: {
        const std::ptrdiff_t i = innermost([](int k) { return k == 0; });
        if (i < 0)
            return false;
        *current_ = saved_[static_cast<std::size_t>(i)];
        dropFrom(static_cast<std::size_t>(i));
        return true;
    }
    case 1: {
        // The search stops at a table as well as at a cell, so an end tag cannot close a cell of
        // an outer table. With the kinds 0, 1, 0, 3 it meets the inner table at index 2 and
        // returns false.
        const std::ptrdiff_t i = innermost([](int k) { return k < 2; });
        if (i < 0 || kinds_[static_cast<std::size_t>(i)] != 1)
            return false;
        *current_ = saved_[static_cast<std::size_t>(i)];
        dropFrom(static_cast<std::size_t>(i));
        return true;
    }
    case 2: {
        // Skips open character tags but stops at a cell or table, so an end tag of a paragraph has
        // no effect outside its cell. One entry is removed and entries above it remain for their
        // own end tags. The result tells whether states are left, not whether one was popped.
        const std::ptrdiff_t i = innermost([](int k) { return k < 3; });
        if (i >= 0 && kinds_[static_cast<std::size_t>(i)] == 2) {
            restoreCharacterFields(saved_[static_cast<std::size_t>(i)]);
            saved_.erase(saved_.begin() + i);
            kinds_.erase(kinds_.begin() + i);
        }
        return !saved_.empty();
    }
    case 3: {
        // Finds the innermost character tag whatever its name was, since entries do not record it.
        // Only that entry is erased: paragraphs opened after it keep their saved states.
        const std::ptrdiff_t i = innermost([](int k) { return k == 3; });
        if (i < 0)
            return false;
        restoreCharacterFields(saved_[static_cast<std::size_t>(i)]);
        saved_.erase(saved_.begin() + i);
        kinds_.erase(kinds_.begin() + i);
        return true;
    }
    case 4: {
        const std::ptrdiff_t i = innermost([](int k) { return k == 4; });
        if (i < 0)
            return false;
        const auto at = static_cast<std::size_t>(i);
        // Relies on the push order of the SUB and SUP tags: kind 4, then the position, then kind
        // 3, then the smaller size. From size 12 at position 0, SUP saves 12/0, then 12/2, and
        // sets size 10. The second entry gives back size 12 and the first one position 0.
        if (at + 1 < kinds_.size() && kinds_[at + 1] == 3) {
            // The smaller size pushed with it goes too.
            *current_ = saved_[at + 1];
            current_->Position = saved_[at].Position;
            saved_.erase(saved_.begin() + i, saved_.begin() + i + 2);
            kinds_.erase(kinds_.begin() + i, kinds_.begin() + i + 2);
        } else {
            // The size entry was already closed by another end tag, so just the position is put
            // back and the other fields keep their present values.
            current_->Position = saved_[at].Position;
            saved_.erase(saved_.begin() + i);
            kinds_.erase(kinds_.begin() + i);
        }
        return true;
    }
    default: return !saved_.empty();
    }
}

// ---- the scanner -----------------------------------------------------------------------------------------------

namespace {

// A table being read: where its current row stands.
struct TableBuild {
    // Columns filled in the current row. rowEnd compares it with the column count to pad a short
    // row, and sets it to that count afterwards.
    int columnIndex = 0;
    // Has two meanings: in a table read from plain HTML it is 1 while a cell is open and 0
    // otherwise; in a table in own markup it counts the cells still to come, starting at rows
    // times columns.
    int pending = 0;
    // Wider than a colour so that -1, for no background given, stays apart from every 32-bit
    // colour value.
    std::int64_t rowBackground = -1;
    int openSpan = 1;
    bool rowOpen = false;
    bool own = false; // made by the own-markup table tag: its shape is given
    // One background per cell in reading order, -1 for none. A cell spanning columns adds one
    // entry per column; Run writes the list into the table object at the end.
    std::vector<std::int32_t> cells;
};

class HtmlScanner {
public:
    // path is needed for its folder, against which links, pictures and style sheets are resolved.
    // The converter is held by reference and must outlive the scanner; its document may be null.
    HtmlScanner(TVektoHtml &conv, std::string_view text, const std::string &path)
        : conv_(conv), doc_(conv.LinkedVekset), path_(path),
          folder_(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString())
    {
        // Zero bytes after the text: every look-ahead of a few characters stays inside the buffer.
        buf_.reserve(text.size() + 20);
        buf_.append(text);
        buf_.append(20, '\0');
        // The length without the padding. Loops over the text are bounded by end_, while at() may
        // look a few characters into the zero bytes.
        end_ = text.size();
    }

    THtmlImportResult Run();

private:
    // A character a reference names, in the book's code page (the references name Windows-1252 characters).
    char bookChar(char d) const
    {
        // ASCII is the same in the code pages concerned and skips the conversion. Above it, the
        // byte is first turned into its Unicode character and then into the book's byte for that
        // character.
        const auto u = static_cast<unsigned char>(d);
        return u < 0x80 ? d : conv_.BookChar(plat::cp1252ToUnicode(u));
    }
    // Text with every reference decoded into the book's code page.
    std::string bookEntities(const std::string &s) const
    {
        std::string out;
        out.reserve(s.size());
        const char *p = s.c_str();
        const char *end = p + s.size();
        // DecodeEntityAt takes the pointer by reference and moves it past what it consumed, so
        // this loop advances p itself for ordinary characters only.
        while (p < end) {
            if (*p != '&')
                out += *p++;
            else
                out += bookChar(DecodeEntityAt(p));
        }
        return out;
    }

    TVektoHtml &conv_;
    // May be null. Text is then still scanned, but tags that would create objects leave nothing or
    // a plain substitute, so a method that touches the document has to test this first.
    TVekset *doc_;
    std::string path_, folder_;
    std::string buf_;
    // The handlers must leave pos_ behind what they consumed. Run moves it on by one character if
    // a step did not.
    std::size_t end_ = 0, pos_ = 0;
    THtmlImportResult r_;
    THt2StateList states_;
    // Entries stay after their table is closed, because Run writes the collected cell data at the
    // very end. Which table is current is kept in the state stack, not here.
    std::unordered_map<TVekoggetto *, TableBuild> tables_;
    bool ownMarkup_ = false, head_ = false, inTitle_ = false, script_ = false, pre_ = false, prevBlank_ = false;
    int para_ = -1; // -1: a paragraph is due; else the characters written into it
    std::size_t scriptStart_ = 0, headScriptStart_ = std::string::npos, titleStart_ = 0;
    THtmlAttributes attrs_;
    // Style sheet classes: class name to the document's style.
    std::map<std::string, TVekoggetto *> classes_;
    // Image maps read so far: name (lower case) to the 30 zone records pictures copy.
    std::map<std::string, std::string> maps_;
    // The document's numbers of the styles the file defines in its own markup, by the file's numbers.
    std::vector<int> styleMap_;
    TVekoggetto *ownTable_ = nullptr; // the table the own-markup table tag made, for the TABLE tag after it
    bool truncatedShown_ = false;

    THt2State &cur() { return states_.Current(); }
    char at(std::size_t i) const { return i < buf_.size() ? buf_[i] : '\0'; }
    std::string_view text() const { return std::string_view(buf_).substr(0, end_); }

    void step();
    void headStep();
    void bodyTag();
    void bodyBang();
    void character(char c);

    // The tag name at Lt ("/" kept for closing tags, upper case): up to a blank, a control character, ">" or a
    // "/" after the first character.
    std::string tagName(std::size_t lt) const;
    std::size_t skipTag(std::size_t lt) const
    {
        // Without a closing bracket the rest of the text counts as the tag, so the result is never
        // beyond end_.
        const std::size_t gt = buf_.find('>', lt);
        return gt == std::string::npos || gt >= end_ ? end_ : gt + 1;
    }
    std::size_t readAttributes() { return attrs_.Read(text(), pos_); }
    // The position after the first Needle from P on (case-insensitive), or the text's end.
    std::size_t after(std::size_t p, std::string_view needle) const;

    void runTag();
    void writeDueParagraph();
    void newParagraph()
    {
        // Writes a tag even when the current paragraph is still empty, which is how a second BR
        // makes a blank line. Code that just needs some paragraph to write into calls
        // writeDueParagraph instead.
        para_ = -1;
        writeDueParagraph();
    }
    // The paragraph style in force from here on (its character fields too).
    void useStyle(int number);
    void newStyle1Paragraph()
    {
        // Cells use style 1. The paragraph is only marked as due, so its tag is written with the
        // first content, or by cellEnd when the cell stays empty.
        useStyle(1);
        para_ = -1;
    }
    void resetStyle0()
    {
        useStyle(0);
        para_ = -1;
    }
    void applyAlign();
    void smaller(int steps);
    // The innermost open table. As part of the saved state it returns to the outer table when
    // PopKind(0) restores the state from before the TABLE tag.
    TVekoggetto *table() { return cur().ReaderObject; }
    bool endsWithParagraphTag() const;

    TVekoggetto *linkTarget(std::string address);
    // The document's picture of a file the page names; nil when it cannot be read or lies outside the folder
    // tree of the file being imported.
    TVekoggetto *picture(const std::string &address);
    void image();
    TVekoggetto *makeObject(TOggettiHel kind, std::uint8_t subtype, const std::string &data);
    // An object stands in the page text as its id in eight hexadecimal digits. Callers write a due
    // paragraph first so that the tag lies inside one.
    void appendObject(TVekoggetto *o) { r_.Text += "<$" + hex8(o->Id()) + ">"; }

    void truncatedLine(bool fontName);
    void styleDefinitions(std::size_t lt);
    void ownTable(std::size_t lt);
    void styleSheet(const std::string &href);
    void classParagraph();
    void imageMap();
    void input();
    void selectList();
    void textArea();
    void formStart();
    void embed();
    // The text from the scan position to the next closing tag Name ("/SELECT"), tags left out; the scan moves to
    // after that tag.
    std::string textUpTo(const std::string &closing, bool keepControls);
    // The next tag inside an element read to its closing tag (Closing, "/MAP"): its name, its attributes read and
    // the scan after it; nothing at the closing tag or the file's end.
    std::optional<std::string> innerTag(const std::string &closing);
    TVekoggetto *newObject(TOggettiHel kind, std::uint8_t subtype);

    void tableStart();
    void rowStart();
    void cellStart();
    void cellEnd();
    void rowEnd();
    void tableEnd();
    void closeTables();
    void closeOpenCell();
};

std::string HtmlScanner::tagName(std::size_t lt) const
{
    std::size_t p = lt + 1;
    std::string name;
    if (at(p) == '/') {
        name += '/';
        ++p;
    }
    const std::size_t n0 = p;
    // The slash ends the name, so a self-closed BR reads as BR, while the slash of a closing tag
    // was already taken above. The limit of 32 keeps a stray bracket before a long run of
    // characters from building a long name.
    while (p < end_ && !isBlankOrControl(buf_[p]) && buf_[p] != '>' && !(buf_[p] == '/' && p > n0) && name.size() < 32)
        name += buf_[p++];
    return upperAscii(name);
}

std::size_t HtmlScanner::after(std::size_t p, std::string_view needle) const
{
    for (; p + needle.size() <= end_; ++p)
        if (plat::startsWithText(std::string_view(buf_).substr(p, needle.size()), needle))
            return p + needle.size();
    return end_;
}

void HtmlScanner::runTag()
{
    const THt2State &s = cur();
    // Writes the complete character state and not the change, so after any push or pop a single
    // tag is enough to bring the text in line with it. The font name is left out when it is empty.
    std::string t = "<Y c" + ColorToHex(static_cast<TColor>(s.Color)) + " ";
    if (!s.FontName.empty())
        t += "F\"" + s.FontName + "\" ";
    t += "s" + std::to_string(s.Size) + " y" + std::to_string(s.Style) + " p" + std::to_string(s.Position) + " >";
    r_.Text += t;
}

void HtmlScanner::writeDueParagraph()
{
    if (para_ != -1)
        return;
    // The paragraph tag and its run tag are written as a pair, in this order; endsWithParagraphTag
    // recognises just this pair. Setting para_ to 0 afterwards means a paragraph is open but still
    // empty.
    r_.Text += "<Z S" + std::to_string(cur().ReaderValue) + " A" + std::to_string(cur().Alignment) + " >";
    runTag();
    para_ = 0;
    prevBlank_ = false;
}

void HtmlScanner::useStyle(int number)
{
    // A file that defines its own styles names them by its numbers.
    if (number >= 0 && static_cast<std::size_t>(number) < styleMap_.size())
        number = styleMap_[static_cast<std::size_t>(number)];
    // The number is kept even when the document has no such style; the character fields change
    // only if the style exists and is not marked free.
    cur().ReaderValue = number;
    if (doc_)
        if (TVekoggetto *st = doc_->Objects().GetObject(stileParagrafo, number); st && !st->IsFree())
            cur().AssignStyle(*st);
}

void HtmlScanner::applyAlign()
{
    // Styles above 1 keep their own alignment, so ALIGN acts in plain paragraphs and in table
    // cells.
    if (!attrs_.Has("ALIGN") || cur().ReaderValue > 1)
        return;
    // The position in the list is the alignment number: left 0, right 1, center 2, justify 3. An
    // empty value counts as left, and an unknown word leaves the present alignment.
    const std::string a = plat::lowerAscii(attrs_.Text("ALIGN"));
    static const std::array<const char *, 4> names = {"left", "right", "center", "justify"};
    for (std::size_t k = 0; k < names.size(); ++k)
        if (a == names[k] || (k == 0 && a.empty()))
            cur().Alignment = static_cast<int>(k);
}

void HtmlScanner::smaller(int steps)
{
    // Each step takes the next lower entry of kFontSizes, so 12 becomes 10 and two steps make it
    // 8. A size between two entries, such as 13, goes to 12. At 8 or below nothing changes.
    int &size = cur().Size;
    for (int k = 0; k < steps; ++k) {
        int next = size;
        for (int v : kFontSizes)
            if (v < size)
                next = v;
        size = size <= 8 ? size : next;
    }
}

bool HtmlScanner::endsWithParagraphTag() const
{
    // Used before a table is put into the text: a paragraph that has just begun can hold it, and
    // another tag would leave an empty paragraph above.
    const std::string &t = r_.Text;
    const std::size_t lt = t.rfind('<');
    if (lt == std::string::npos || t.back() != '>')
        return false;
    if (t.compare(lt, 3, "<Z ") == 0)
        return true;
    // The run tag after a paragraph tag belongs to it.
    if (t.compare(lt, 3, "<Y ") == 0 && lt > 0) {
        // The run tag must directly follow the paragraph tag. If the character before it is no
        // closing bracket, text lies between the two and the paragraph is no longer empty.
        const std::size_t before = t.rfind('<', lt - 1);
        return before != std::string::npos && t.compare(before, 3, "<Z ") == 0 && t[lt - 1] == '>';
    }
    return false;
}

TVekoggetto *HtmlScanner::makeObject(TOggettiHel kind, std::uint8_t subtype, const std::string &data)
{
    if (!doc_)
        return nullptr;
    // Register takes over the ownership; the pointer returned belongs to the document and must not
    // be deleted by the scanner. Empty data leaves the object without a primary stream.
    std::unique_ptr<TVekoggetto> o = doc_->Objects().NewObject(kind);
    o->InitNew();
    o->SetSubtype(subtype);
    if (!data.empty()) {
        auto stream = std::make_unique<plat::MemoryStream>();
        stream->writeBuffer(data.data(), data.size());
        o->SetPrimary(std::move(stream));
    }
    return doc_->Objects().Register(std::move(o));
}

TVekoggetto *HtmlScanner::linkTarget(std::string address)
{
    if (!doc_)
        return nullptr;
    // Leading blanks would hide the scheme or spoil the path. An address of blanks alone becomes
    // empty, as the search then gives the largest position and everything is erased.
    address.erase(0, address.find_first_not_of(' '));
    const std::string low = plat::lowerAscii(address);
    const bool internet = low.find("http:") != std::string::npos || low.find("https:") != std::string::npos ||
                          low.find("ftp:") != std::string::npos || low.find("mailto:") != std::string::npos;
    // Internet addresses and files that are no pages become a link object holding the address as
    // written. Local page files become a special link that holds the absolute path, so it no
    // longer depends on the folder of the file being read.
    if (internet || !isPageExtension(address)) {
        std::unique_ptr<TVekoggetto> o = doc_->Objects().NewObject(internetLink);
        o->InitNew();
        vek::LinkEdit(*o).SetSubtype(vek::LinkType::Other);
        o->SetName(address.substr(0, vek::Link::AddressMax));
        // The same address linked several times shares one object; the new one is then freed on
        // return without having been registered.
        if (TVekoggetto *same = doc_->Objects().FindEqualObject(*o))
            return same;
        return doc_->Objects().Register(std::move(o));
    }
    TVekoggetto *s =
        makeObject(speclink, static_cast<int>(vek::SpecialAction::AutoImport), expandAddress(folder_, address));
    vek::SpecialLinkEdit(*s).SetTarget(-1);
    return s;
}

TVekoggetto *HtmlScanner::picture(const std::string &address)
{
    if (!doc_ || address.empty())
        return nullptr;
    const std::string full = expandAddress(folder_, address);
    // The root is the folder of the file itself, so an address that leads above it gives no
    // picture. Callers treat nil as a missing picture.
    return PathInsideFolder(folder_, full) ? TVeksetEditor(*doc_).AddImageFile(full) : nullptr;
}

void HtmlScanner::image()
{
    TVekoggetto *pic = picture(attrs_.Text("SRC"));
    writeDueParagraph();
    // Without a picture a short text marks the place. Its four characters are added to para_,
    // because they bypass character(), which does the counting.
    if (!pic) {
        r_.Text += "[i] ";
        para_ += 4;
        return;
    }
    std::unique_ptr<TVekoggetto> o = doc_->Objects().NewObject(immagineNew);
    o->InitNew();
    const vek::PlacedPictureEdit rec(*o);
    rec.SetPicture(static_cast<std::int32_t>(pic->Number));
    if (const auto width = sizeAttribute(attrs_, "WIDTH"))
        rec.SetWidth(*width);
    if (const auto height = sizeAttribute(attrs_, "HEIGHT"))
        rec.SetHeight(*height);
    if (TVekoggetto *low = picture(attrs_.Text("LOWSRC")))
        rec.SetSecondPicture(static_cast<std::int32_t>(low->Number));
    if (attrs_.Has("ALT"))
        rec.SetName(attrs_.Text("ALT"));
    std::string map = plat::lowerAscii(attrs_.Text("USEMAP"));
    // USEMAP names the map with a leading number sign, the MAP tag without it. Both sides are
    // lower-cased, so USEMAP="#Menu" finds the map stored as menu. A map is found if it was read
    // before the picture.
    map.erase(0, map.find_first_not_of('#'));
    if (const auto it = maps_.find(map); it != maps_.end())
        rec.SetZoneBytes(it->second);
    using vek::VerticalAlign;
    static const std::array<std::pair<const char *, VerticalAlign>, 6> aligns = {{
        {"LEFT", VerticalAlign::Left},
        {"RIGHT", VerticalAlign::Right},
        {"CENTER", VerticalAlign::Center},
        {"TOP", VerticalAlign::Top},
        {"MIDDLE", VerticalAlign::Middle},
        {"BOTTOM", VerticalAlign::Bottom},
    }};
    const std::string align = plat::upperAscii(attrs_.Text("ALIGN"));
    for (const auto &[word, value] : aligns)
        if (align == word)
            rec.SetAlign(value);
    appendObject(doc_->Objects().Register(std::move(o)));
}

void HtmlScanner::character(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Inside PRE a line end closes the paragraph, even an empty one, so blank lines survive.
    if (c == '\n' && pre_) {
        newParagraph();
        ++pos_;
        return;
    }
    // White space counts as text inside PRE or once the paragraph has content. pos_ is moved
    // before the decision, so an ignored character is consumed too.
    const bool acts = u > 32 || (c == ' ' && pre_) || !table() || para_ > 0;
    ++pos_;
    // Outside PRE, blanks and line ends between blocks or at a paragraph's start are layout of the file, not text:
    // they start no paragraph.
    if (!acts || (u <= 32 && !pre_ && para_ <= 0))
        return;
    if (u > 32) {
        writeDueParagraph();
        r_.Text += c;
        prevBlank_ = false;
    } else if (c == ' ' || c == '\n') {
        // In own markup line ends merely break up the file; a real space in the text is written as
        // a blank.
        if (c == '\n' && ownMarkup_)
            return;
        writeDueParagraph();
        // Outside PRE a run of blanks and line ends is one blank.
        if (pre_ || !prevBlank_)
            r_.Text += ' ';
        // Remembered across tags, so a blank before a tag and one after it give a single blank.
        // Inside PRE it stays false, which keeps runs of blanks.
        prevBlank_ = !pre_;
    } else {
        return;
    }
    if (++para_ > kMaxParagraph)
        newParagraph();
}

void HtmlScanner::step()
{
    const char c = buf_[pos_];
    // The order of the tests matters: a running script takes everything up to its end tag, then
    // head and title text are kept out of the page, and only after that are references, tags and
    // characters read.
    if (script_) {
        // Only the closing tag counts: a script's comparisons hold "<" characters of their own.
        if (c == '<' && tagName(pos_) == "/SCRIPT") {
            pos_ = skipTag(pos_);
            script_ = false;
            // scriptStart_ is the opening bracket of the SCRIPT tag and pos_ is now behind the end
            // tag, so the object holds the whole element and can be written back unchanged.
            if (TVekoggetto *o =
                    makeObject(shortObj, kRawHtmlElement, buf_.substr(scriptStart_, pos_ - scriptStart_))) {
                writeDueParagraph();
                appendObject(o);
            }
        } else {
            ++pos_;
        }
        return;
    }
    if (head_ || inTitle_) {
        headStep();
        return;
    }
    if (c == '&') {
        // The page writer ends every paragraph with a no-break space that only keeps empty ones visible.
        if (r_.OwnExport && buf_.compare(pos_, 12, "&nbsp;</DIV>") == 0) {
            // Skips the six characters of the reference. The DIV end tag after it is read in the
            // next step.
            pos_ += 6;
            return;
        }
        const char *p = buf_.c_str() + pos_;
        const char d = bookChar(DecodeEntityAt(p));
        // Never less than one character on, so an ampersand that starts no reference cannot hold
        // up the scan.
        pos_ = std::max(pos_ + 1, static_cast<std::size_t>(p - buf_.c_str()));
        writeDueParagraph();
        // The page text marks its own tags with angle brackets, so these three characters are
        // written as references again. Written raw, a decoded bracket would be taken for the start
        // of a tag.
        if (d == '&')
            r_.Text += "&amp;";
        else if (d == '<')
            r_.Text += "&lt;";
        else if (d == '>')
            r_.Text += "&gt;";
        else if (d != '\0')
            r_.Text += d;
        // A reference that yields a blank is meant as one, so it neither swallows the next blank
        // nor is swallowed itself.
        prevBlank_ = false;
        ++para_;
        return;
    }
    if (c == '>') {
        ++pos_;
        return;
    }
    if (c == '<') {
        bodyTag();
        return;
    }
    character(c);
}

void HtmlScanner::headStep()
{
    const char c = buf_[pos_];
    // Text in the head is passed over character by character. The title is not collected here but
    // cut from the buffer when its end tag comes.
    if (c != '<') {
        ++pos_;
        return;
    }
    if (at(pos_ + 1) == '!') {
        const std::size_t e = skipTag(pos_);
        const std::string_view tag = std::string_view(buf_).substr(pos_, e - pos_);
        // The page marker shows that the program's own writer made the file, which later makes
        // step() drop the filler at paragraph ends. Other comments in the head are kept with the
        // page as attached text.
        if (plat::startsWithText(tag, "<!--pagePellio") || plat::startsWithText(tag, "<!-- pagPellio"))
            r_.OwnExport = true;
        else
            r_.Attached.append(tag).append("\r\n");
        pos_ = e;
        return;
    }
    // Compared with the tag names below as a view: a size check before the bytes, no strlen of each literal.
    const std::string tagText = tagName(pos_);
    const std::string_view name = tagText;
    // Ends the head even if its end tag is missing. pos_ still stands at the tag, so bodyTag reads
    // its attributes afresh.
    if (name == "BODY") {
        head_ = inTitle_ = false;
        bodyTag(); // read again in body mode
        return;
    }
    // Start and end of the tag are both kept, because tags without a field of their own are
    // attached as the exact bytes between them.
    const std::size_t lt = pos_;
    const std::size_t e = readAttributes();
    if (name == "/HEAD") {
        head_ = false;
    } else if (name == "/SCRIPT") {
        // Takes the script from its opening tag to the end of the closing tag. The first SCRIPT
        // tag sets the start and later ones do not move it until the closing tag has been read.
        if (headScriptStart_ != std::string::npos && headScriptStart_ < lt)
            r_.Attached.append(buf_, headScriptStart_, e - headScriptStart_).append("\r\n");
        headScriptStart_ = std::string::npos;
    } else if (name == "/TITLE") {
        if (inTitle_) {
            std::string t;
            // Line breaks and other control characters inside the title are dropped, not replaced
            // by blanks, before references are decoded.
            for (std::size_t k = titleStart_; k < lt; ++k)
                if (static_cast<unsigned char>(buf_[k]) >= 32)
                    t += buf_[k];
            r_.Title = bookEntities(t);
            r_.HasTitle = true;
        }
        inTitle_ = false;
    } else if (name == "META") {
        const std::string n = plat::upperAscii(attrs_.Text("NAME"));
        if (n == "KEYWORDS") {
            std::string content = attrs_.Text("CONTENT");
            std::size_t p = 0;
            // Splits at commas and semicolons and trims blanks: "red, blue;;green" gives red, blue
            // and green, since empty parts are skipped. The loop ends because p passes the size
            // after the last part.
            while (p <= content.size()) {
                const std::size_t q = std::min(content.find_first_of(",;", p), content.size());
                std::string w = content.substr(p, q - p);
                w.erase(0, w.find_first_not_of(' '));
                while (!w.empty() && w.back() == ' ')
                    w.pop_back();
                if (!w.empty())
                    r_.Keywords.push_back(bookEntities(w));
                p = q + 1;
            }
        } else if (n != "GENERATOR") {
            r_.Attached.append(buf_, lt, e - lt).append("\r\n");
        }
    } else if (name == "LINK") {
        if (plat::sameText(attrs_.Text("REL"), "STYLESHEET"))
            styleSheet(attrs_.Text("HREF"));
    } else if (name == "SCRIPT") {
        if (headScriptStart_ == std::string::npos)
            headScriptStart_ = lt;
    } else if (name == "TITLE") {
        inTitle_ = true;
        titleStart_ = e;
    }
    pos_ = e;
}

void HtmlScanner::bodyBang()
{
    const std::size_t lt = pos_;
    // Sixteen characters after the opening are enough for the words tested below; near the end of
    // the text the padding of the buffer supplies the rest.
    const std::string_view rest = std::string_view(buf_).substr(lt + 2, 16);
    auto is = [&](std::string_view w) { return plat::startsWithText(rest, w); };
    if (is("PELLIO")) {
        // Switches the rest of the file to own markup. Most of the tags tested below are
        // recognised only after this one, and many HTML tags lose their usual effect, as
        // paragraphs and tables are then given by these tags.
        ownMarkup_ = true;
        pos_ = skipTag(lt);
    } else if (is("lisnum")) {
        pos_ = after(lt + 2, "!/lisnum>");
    } else if (is("DOCTYPE")) {
        pos_ = skipTag(lt);
    } else if (ownMarkup_ && is("ip_s")) {
        int n = 0;
        // The number starts behind the four letters of the word, at lt + 6. If there is none, n
        // stays 0 and the paragraph gets the style for number 0.
        parseInt(std::string_view(buf_).substr(lt + 6, 8), n);
        useStyle(n);
        // The paragraph tag is written at once and para_ set to 0, so the first character does not
        // write a second tag.
        r_.Text += "<Z S" + std::to_string(cur().ReaderValue) + " >";
        para_ = 0;
        pos_ = skipTag(lt);
    } else if (is("ip_z")) {
        styleDefinitions(lt);
    } else if (ownMarkup_ && is("ip_t")) {
        ownTable(lt);
    } else if (ownMarkup_ && is("ip_l")) {
        int n = 0;
        conv_.Language = static_cast<std::uint16_t>(parseInt(std::string_view(buf_).substr(lt + 6, 8), n) ? n : 1033);
        pos_ = skipTag(lt);
    } else if (ownMarkup_ && is("ip_c")) {
        pos_ = skipTag(lt);
        std::string data;
        if (pos_ > lt + 6)
            TEntityEncoder().append(data, std::string_view(buf_).substr(lt + 6, pos_ - lt - 6));
        if (TVekoggetto *o = makeObject(shortObj, kCommentElement, data)) {
            writeDueParagraph();
            appendObject(o);
        }
    } else {
        const bool dashed = buf_.compare(lt, 4, "<!--") == 0;
        const std::size_t from = lt + (dashed ? 4 : 2);
        // Example with the comment starting at 0 and the text ab between the dashes: from is 4,
        // the closing dashes are at 6, the body is ab and the scan goes on at 9. A comment without
        // its end takes the rest of the file.
        std::size_t close = dashed ? buf_.find("-->", from) : buf_.find('>', from);
        if (close == std::string::npos || close >= end_)
            close = end_;
        pos_ = std::min(end_, close + (dashed ? 3 : 1));
        const std::size_t to = close;
        const std::string body = "n.n.\r\n" + buf_.substr(from, to > from ? to - from : 0);
        if (TVekoggetto *o = makeObject(shortObj, kCommentElement, body)) {
            writeDueParagraph();
            appendObject(o);
        }
    }
}

void HtmlScanner::bodyTag()
{
    if (at(pos_ + 1) == '!')
        return bodyBang();
    if (at(pos_ + 1) == '?') {
        // An XML declaration carries nothing for the page.
        if (!plat::startsWithText(std::string_view(buf_).substr(pos_, 5), "<?xml")) {
            const std::size_t e = skipTag(pos_);
            attrs_.Read(text(), std::min(pos_ + 9, e > 0 ? e - 1 : pos_));
            if (TVekoggetto *o = makeObject(shortObj, static_cast<std::uint8_t>(vek::ElementType::Link), {})) {
                vek::ElementEdit(*o).SetSubject(attrs_.Int("ORDER", 0));
                writeDueParagraph();
                appendObject(o);
            }
            pos_ = e;
        } else {
            pos_ = after(pos_, "?>");
        }
        return;
    }
    // name is a view into this string, which therefore has to live until the end of the method.
    const std::string tagText = tagName(pos_);
    const std::string_view name = tagText;
    // Read once for the tags handled below; the methods called from here find them in attrs_. pos_
    // itself still stands at the opening bracket, which SCRIPT uses as the start of its element.
    const std::size_t e = readAttributes();
    THt2State &s = cur();
    auto push3 = [&] { states_.PushKind(3); };
    if (conv_.ImpSkipTable && !name.empty() && (name[0] == 'T' || name.rfind("/T", 0) == 0)) {
        // Table tags are left out of the text, but an end tag leaves one blank, so the words of
        // neighbouring cells do not run together.
        if (name[0] == '/' && (r_.Text.empty() || r_.Text.back() != ' '))
            r_.Text += ' ';
        pos_ = e;
        return;
    }
    if (name == "A") {
        if (attrs_.Has("HREF"))
            if (TVekoggetto *o = linkTarget(attrs_.Text("HREF"))) {
                writeDueParagraph();
                // The link's object tag opens the link text; the end tag of A writes the closing
                // mark.
                r_.Text += "<$" + hex8(o->Id()) + ">";
            }
    } else if (name == "/A") {
        r_.Text += "<%>";
    } else if (name == "B" || name == "STRONG" || name == "EM" || name == "I" || name == "U") {
        // The state is saved before it is changed, so the end tag can go back to it. This order
        // holds for the character tags below too.
        push3();
        // The style is a set of bits: 1 for bold, 2 for italic, 4 for underlined. Italic inside
        // bold gives 3.
        cur().Style |= name == "I" ? 2 : name == "U" ? 4 : 1;
        runTag();
    } else if (name == "/B" || name == "/I" || name == "/U" || name == "/EM" || name == "/STRONG" || name == "/SMALL") {
        states_.PopKind(3);
        runTag();
    } else if (name == "SMALL") {
        push3();
        smaller(1);
        runTag();
    } else if (name == "SUB" || name == "SUP") {
        // Kind 4 saves the position and kind 3 the size, in this order. PopKind(4) looks for the
        // pair, so changing the order would leave the text small after the end tag.
        states_.PushKind(4);
        cur().Position = name == "SUB" ? 1 : 2;
        push3();
        smaller(1);
        runTag();
    } else if (name == "/SUB" || name == "/SUP") {
        states_.PopKind(4);
        runTag();
    } else if (name == "FONT") {
        push3();
        THt2State &f = cur();
        // Set by classParagraph when a style sheet class applies. The class then outranks COLOR,
        // FACE and SIZE, while a STYLE attribute on the FONT tag still acts.
        const bool classStyle = f.ReaderByte != 0;
        if (!classStyle)
            f.Color = attrs_.Color("COLOR", f.Color);
        if (attrs_.Has("FACE") && !classStyle)
            f.FontName = attrs_.Word("FACE").substr(0, 32);
        if (attrs_.Has("SIZE") && !classStyle) {
            const std::string v = attrs_.Text("SIZE");
            int n = 0;
            const bool ok = parseInt(v, n);
            // A signed size is relative to 3: +1 becomes 4 and gives 14 points, -2 becomes 1 and
            // gives 8. A size outside 1 to 7 or no number gives 12.
            if (ok && !v.empty() && (v[0] == '+' || v[0] == '-'))
                n += 3;
            f.Size = ok && n >= 1 && n <= 7 ? kFontSizes[static_cast<std::size_t>(n - 1)] : 12;
        }
        if (attrs_.Has("STYLE"))
            ApplyCssDeclarations(f, attrs_.Text("STYLE"), false);
        runTag();
    } else if (name == "/FONT") {
        states_.PopKind(3);
        if (cur().Size > 0)
            runTag();
    } else if (name.size() == 2 && name[0] == 'H' && name[1] >= '1' && name[1] <= '7') {
        // The alignment must be set before the paragraph tag is written, as it goes into that tag.
        // The heading's size is set after the push, so a second run tag is needed for it.
        applyAlign();
        newParagraph();
        push3();
        static constexpr std::array<int, 6> sizes = {27, 19, 14, 12, 10, 8};
        const int level = name[1] - '0';
        cur().Size = level <= 6 ? sizes[static_cast<std::size_t>(level - 1)] : 12;
        runTag();
    } else if (name.size() == 3 && name[0] == '/' && name[1] == 'H' && name[2] >= '0' && name[2] <= '9') {
        states_.PopKind(3);
        if (cur().Size > 0)
            runTag();
        newParagraph();
    } else if (name == "P") {
        states_.PushKind(2);
        applyAlign();
        // If the paragraph above has text, one extra empty paragraph is written as the gap that
        // browsers show before a P.
        if (para_ > 0)
            newParagraph();
        newParagraph();
    } else if (name == "/P") {
        states_.PopKind(2);
        newParagraph();
    } else if (name == "DIV") {
        states_.PushKind(2);
        if (ownMarkup_) {
        } else if (!classes_.empty()) {
            // With a style sheet read, the DIV's CLASS decides the style of the paragraph. In own
            // markup the branch above does nothing, since the ip_s tags have already written the
            // paragraph.
            classParagraph();
        } else {
            applyAlign();
            newParagraph();
        }
    } else if (name == "/DIV") {
        states_.PopKind(2);
        // Only marks a paragraph as due, so several end tags in a row leave no empty paragraphs.
        para_ = -1;
    } else if (name == "BR" || name == "HR" || name == "DT" || name == "DD" || name == "DL" ||
               ((name == "OL" || name == "UL") && !ownMarkup_)) {
        newParagraph();
    } else if (name == "LI") {
        if (!ownMarkup_ && classes_.empty()) {
            // The numbering is stored in the state and also written into this paragraph's tag by
            // hand, because writeDueParagraph does not write it.
            s.Numbering = 10;
            r_.Text += "<Z S" + std::to_string(s.ReaderValue) + " A" + std::to_string(s.Alignment) + " N10 >";
            runTag();
            para_ = 0;
        }
    } else if (name == "PRE" || name == "LISTING") {
        pre_ = true;
        // The new paragraph comes before the push, so the saved state holds the font of the
        // surrounding text, and the end tag returns to it.
        newParagraph();
        push3();
        cur().FontName = "Courier New";
        smaller(name == "PRE" ? 1 : 2);
        runTag();
    } else if (name == "/PRE" || name == "/LISTING") {
        pre_ = false;
        states_.PopKind(3);
        if (cur().Size > 0)
            runTag();
        newParagraph();
    } else if (name == "HEAD") {
        head_ = true;
    } else if (name == "BODY") {
        // Colours not named keep their initial value in the result, and ImportFiles passes over
        // negative ones. An attribute that is present but unreadable sets the default given here.
        if (attrs_.Has("BGCOLOR"))
            r_.BackColor = attrs_.Color("BGCOLOR", 0xFFFFFF);
        if (attrs_.Has("TEXT"))
            r_.TextColor = attrs_.Color("TEXT", 0);
        if (attrs_.Has("LINK"))
            r_.LinkColor = attrs_.Color("LINK", 255);
        if (attrs_.Has("VLINK"))
            r_.VisitedColor = attrs_.Color("VLINK", 255);
        if (TVekoggetto *back = picture(attrs_.Text("BACKGROUND")))
            r_.BackPicture = static_cast<std::int32_t>(back->Number);
    } else if (name == "IMG") {
        image();
    } else if (name == "SCRIPT") {
        script_ = true;
        // pos_ is still at the opening bracket, so the tag with its attributes belongs to the
        // stored script.
        scriptStart_ = pos_;
    } else if (name == "LINK") {
        if (plat::sameText(attrs_.Text("REL"), "STYLESHEET"))
            styleSheet(attrs_.Text("HREF"));
    } else if (name == "INPUT") {
        input();
    } else if (name == "FORM") {
        formStart();
    } else if (name == "MAP" || name == "SELECT" || name == "TEXTAREA" || name == "EMBED") {
        // These read on to their closing tag themselves.
        pos_ = e;
        // These methods start from behind the opening tag and leave pos_ behind the closing one.
        // The return below is needed, since the common last line would not know how far they read.
        if (name == "MAP")
            imageMap();
        else if (name == "SELECT")
            selectList();
        else if (name == "TEXTAREA")
            textArea();
        else
            embed();
        return;
    } else if (name == "TABLE") {
        tableStart();
    } else if (name == "TR" && !ownMarkup_) {
        rowStart();
    } else if ((name == "TD" || name == "TH") && !ownMarkup_) {
        cellStart();
    } else if (name == "/TD" || name == "/TH") {
        cellEnd();
    } else if (name == "/TR" && !ownMarkup_) {
        rowEnd();
    } else if (name == "/TABLE") {
        tableEnd();
    }
    pos_ = std::max(e, pos_ + 1);
}

// ---- own style definitions, style sheets and class paragraphs ----------------------------------------------------

void HtmlScanner::truncatedLine(bool fontName)
{
    // One box per file: a damaged file would otherwise ask for a click per attribute.
    if (truncatedShown_)
        return;
    truncatedShown_ = true;
    if (fontName)
        ShowInfoBox("Truncated line!");
    else
        ShowErrorBox("Truncated line!");
}

void HtmlScanner::styleDefinitions(std::size_t lt)
{
    // The block: the tag's first line, then a name line and an attribute line per style, up to a line that
    // starts with ">".
    std::size_t p = buf_.find('\n', lt);
    // Definitions start on the line after the tag, so with no further line there is nothing to
    // read and the tag alone is skipped.
    if (p == std::string::npos || p >= end_) {
        pos_ = skipTag(lt); // no definitions follow
        return;
    }
    std::vector<std::string_view> lines;
    const std::string_view all = text();
    pos_ = end_; // a block that never ends takes the rest of the file
    for (std::size_t from = p + 1; from < end_;) {
        const std::size_t e = std::min(all.find('\n', from), end_);
        std::string_view line = all.substr(from, e - from);
        // Only a bracket in the first column ends the block, so one inside a style name does no
        // harm. The scan continues right behind it.
        if (line.starts_with(">")) {
            pos_ = from + 1;
            break;
        }
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        from = e + 1;
    }
    // Tested after the block was consumed, so its lines do not appear as page text even without a
    // document.
    if (!doc_)
        return;
    styleMap_.clear();
    for (std::size_t k = 0; k < lines.size(); k += 2) {
        std::unique_ptr<TVekoggetto> style = doc_->Objects().NewObject(stileParagrafo);
        style->InitNew();
        const vek::StyleEdit r(*style);
        style->SetName(std::string(lines[k].substr(0, vek::Style::NameMax)));
        const std::string_view a = k + 1 < lines.size() ? lines[k + 1] : std::string_view();
        // An attribute is one letter directly followed by its value and a blank, as in s12 y1. The
        // font name stands in quotes because it may contain blanks. Letters differ by case: c is
        // the text colour, C the link colour. An unknown letter is read and ignored.
        for (std::size_t i = 0; i < a.size();) {
            const char key = a[i];
            if (key == ' ') {
                ++i;
                continue;
            }
            std::size_t v = i + 1;
            std::string value;
            if (key == 'F' && v < a.size() && a[v] == '"') {
                const std::size_t close = a.find('"', v + 1);
                if (close == std::string_view::npos) {
                    truncatedLine(true);
                    break;
                }
                value = std::string(a.substr(v + 1, close - v - 1));
                i = close + 1;
            } else {
                const std::size_t blank = a.find(' ', v);
                // A value without its closing blank means the line was cut. The attributes read so
                // far stay in force and the style is still adopted.
                if (blank == std::string_view::npos) {
                    truncatedLine(false);
                    break;
                }
                value = std::string(a.substr(v, blank - v));
                i = blank + 1;
            }
            using vek::StyleLength;
            const int n = DigitsToIntDef(value, 0);
            // Values are clamped to the range of their field, so that an oversized number ends at
            // the limit instead of wrapping around. Text that is no number counts as 0.
            const int i16 = std::clamp(n, -32768, 32767);
            const int u8 = std::clamp(n, 0, 255);
            switch (key) {
            // The appended zeros make sure that at least six digits are there, whatever the length
            // of the value.
            case 'c': r.SetColor(static_cast<TColor>(HexColorToColor((value + "000000").c_str()))); break;
            case 'C': r.SetLinkColor(static_cast<TColor>(HexColorToColor((value + "000000").c_str()))); break;
            case 'F': r.SetFontName(value); break;
            case 's': r.SetSize(i16); break;
            case 'S': r.SetLinkSize(i16); break;
            case 'y': r.SetFontStyle(static_cast<std::uint8_t>(u8)); break;
            case 'Y': r.SetLinkStyle(static_cast<std::uint8_t>(u8)); break;
            case 'p': r.SetVertPos(u8); break;
            case 'P': r.SetAttrP(u8); break;
            case 'A': r.SetAlignment(u8); break;
            case 'N': r.SetNumbering(u8); break;
            case 'M': r.SetMeasureUnit(u8); break;
            case 'L': r.SetLength(StyleLength::LineHeight, i16); break;
            case 'I': r.SetLength(StyleLength::FirstIndent, i16); break;
            case 'l': r.SetLength(StyleLength::Left, i16); break;
            case 'r': r.SetLength(StyleLength::Right, i16); break;
            case 't': r.SetLength(StyleLength::Top, i16); break;
            case 'b': r.SetLength(StyleLength::Bottom, i16); break;
            default: break;
            }
        }
        TVekoggetto *adopted = AdoptImportedStyle(*doc_, std::move(style), false);
        // The document may give the style another number than the file did, so the map records the
        // new one for useStyle. A style that was not adopted points to 0, which also keeps the
        // following entries at their places.
        styleMap_.push_back(adopted ? static_cast<int>(adopted->Number) : 0);
    }
}

void HtmlScanner::ownTable(std::size_t lt)
{
    pos_ = attrs_.Read(text(), lt);
    if (!doc_)
        return;
    std::unique_ptr<TVekoggetto> o = doc_->Objects().NewObject(tabellaHtml);
    o->InitNew();
    const vek::TableEdit rec(*o);
    // A missing or unusable count gives 1, so such a table has at least one cell, and its cell
    // count stays at or below 255 times 50.
    const int rows = std::clamp(attrs_.Int("R", 1), 1, 255);
    const int cols = std::clamp(attrs_.Int("C", 1), 1, kMaxColumns);
    rec.SetRowCount(rows);
    rec.SetColCount(cols);
    for (int n = 0; n < cols; ++n) {
        const std::string k = std::to_string(n);
        // The attributes are numbered from 0, so column 2 reads P2 for its kind and W2 for its
        // value. Missing ones give kind 0 and value 30.
        rec.SetColumnKind(n, std::clamp(attrs_.Int("P" + k, 0), 0, 2));
        rec.SetColumnValue(n, std::clamp(attrs_.Int("W" + k, 30), 0, 32767));
    }
    TVekoggetto *t = doc_->Objects().Register(std::move(o));
    TableBuild b;
    b.own = true;
    // cellEnd takes one off for each cell, and tableEnd fills up what is left, so the text ends
    // with as many cells as the tag announced.
    b.pending = rows * cols;
    tables_[t] = b;
    ownTable_ = t;
    writeDueParagraph();
    appendObject(t);
}

void HtmlScanner::styleSheet(const std::string &href)
{
    if (!doc_ || href.empty())
        return;
    const std::string full = expandAddress(folder_, href);
    std::string bytes;
    // The sheet must lie in the folder tree of the page. If it is refused, missing or too large,
    // the page is read without its classes.
    if (!PathInsideFolder(folder_, full) || !readBounded(full, bytes, kMaxStyleSheetBytes))
        return;
    for (const TCssClassRule &rule : ReadStyleSheetRules(bytes)) {
        std::unique_ptr<TVekoggetto> style = doc_->Objects().NewObject(stileParagrafo);
        style->InitNew();
        THt2State st;
        // Starts from the defaults of a fresh style, so that a rule changes only what it names,
        // and one rule does not carry over into the next.
        st.AssignStyle(*style);
        ApplyCssDeclarations(st, rule.Paragraph, false);
        if (rule.HasLink) {
            // A link rule that says nothing of the decoration leaves links underlined, as browsers show them.
            st.LinkStyle = 4;
            ApplyCssDeclarations(st, rule.Link, true);
        }
        StateToStyleRecord(st, style->Record);
        style->SetName(rule.Name.substr(0, vek::Style::NameMax));
        // The class name leads to the style the document really uses. A later rule for the same
        // class takes the place of the earlier one.
        if (TVekoggetto *adopted = AdoptImportedStyle(*doc_, std::move(style), true))
            classes_[rule.ClassName] = adopted;
    }
}

void HtmlScanner::classParagraph()
{
    TVekoggetto *style = nullptr;
    if (const auto it = classes_.find(attrs_.Text("CLASS")); it != classes_.end())
        style = it->second;
    THt2State &s = cur();
    // An unknown class or none falls back to style 0 and, if the document has that style, its
    // fields.
    s.ReaderValue = style ? static_cast<int>(style->Number) : 0;
    if (style)
        s.AssignStyle(*style);
    else if (TVekoggetto *zero = doc_ ? doc_->Objects().GetObject(stileParagrafo, 0) : nullptr; zero && !zero->IsFree())
        s.AssignStyle(*zero);
    s.ReaderByte = style ? 1 : 0;
    // Taken after the style was assigned, so the comparison below finds just what the STYLE
    // attribute changed.
    const THt2State before = s;
    if (attrs_.Has("STYLE"))
        ApplyCssDeclarations(s, attrs_.Text("STYLE"), false);
    std::string changed;
    const std::pair<char, int THt2State::*> fields[] = {
        {'A', &THt2State::Alignment},   {'N', &THt2State::Numbering},    {'L', &THt2State::LineHeight},
        {'I', &THt2State::FirstIndent}, {'l', &THt2State::LeftMargin},   {'r', &THt2State::RightMargin},
        {'t', &THt2State::TopMargin},   {'b', &THt2State::BottomMargin},
    };
    // Only differences from the style are written, with the same letters as in the style
    // definitions. If STYLE moves the left margin from 0 to 20 in style 5, the tag holds S5 l20.
    for (const auto &[key, field] : fields)
        if (s.*field != before.*field)
            changed += std::string(1, key) + std::to_string(s.*field) + " ";
    r_.Text += "<Z S" + std::to_string(s.ReaderValue) + " " + changed + ">";
    para_ = 0;
    prevBlank_ = false;
}

// ---- image maps, form fields and media -------------------------------------------------------------------------

std::optional<std::string> HtmlScanner::innerTag(const std::string &closing)
{
    // Text between the tags is passed over, which is right for MAP and SELECT; selectList picks up
    // a caption itself before it asks for the next tag.
    const std::size_t lt = buf_.find('<', pos_);
    if (lt == std::string::npos || lt >= end_) {
        pos_ = end_;
        return std::nullopt;
    }
    std::string tag = tagName(lt);
    pos_ = std::max(attrs_.Read(text(), lt), lt + 1);
    // The closing tag has been read at this point, so the scan goes on behind it when the caller's
    // loop ends.
    if (tag == closing)
        return std::nullopt;
    return tag;
}

void HtmlScanner::imageMap()
{
    const std::string name = plat::lowerAscii(attrs_.Text("NAME"));
    // The block has its full length from the start, and zones without an area keep the filling of
    // 0xFF bytes.
    std::string zones(vek::PlacedPicture::ZonesLength, '\xFF');
    std::size_t count = 0;
    while (const std::optional<std::string> tag = innerTag("/MAP")) {
        if (*tag != "AREA" || count >= static_cast<std::size_t>(vek::PlacedPicture::ZoneCount))
            continue; // areas beyond the zones a picture holds are left out
        TVekoggetto *target = attrs_.Has("HREF") ? linkTarget(attrs_.Text("HREF")) : nullptr;
        // Used when the area has no usable rectangle: 20 by 20 pixels, each zone 10 further right
        // than the one before, so that they can be told apart. The third area starts at 20.
        int left = 10 * static_cast<int>(count), top = 0, width = 20, height = 20;
        const std::string shape = plat::lowerAscii(attrs_.Text("SHAPE"));
        std::vector<int> c;
        const std::string coords = attrs_.Text("COORDS");
        // Parts that are no numbers are skipped. The loop also runs for the position at the very
        // end, which covers the last number, as it has no comma after it.
        for (std::size_t q = 0; q <= coords.size();) {
            const std::size_t comma = std::min(coords.find(',', q), coords.size());
            int v = 0;
            if (parseInt(std::string_view(coords).substr(q, comma - q), v))
                c.push_back(v);
            q = comma + 1;
        }
        if ((shape.empty() || shape == "rect") && c.size() == 4) {
            left = c[0];
            top = c[1];
            // COORDS gives two corners, the zone needs a size: 10,20,60,22 becomes left 10, top
            // 20, width 50 and height 5. The minimum of 5 keeps thin or reversed areas usable.
            width = std::max(5, c[2] - c[0]);
            height = std::max(5, c[3] - c[1]);
        }
        std::string z;
        appendI32(z, target ? static_cast<std::int32_t>(target->Id()) : 0);
        appendI32(z, 0);
        for (int v : {left, top, width, height}) {
            const auto w = static_cast<std::uint16_t>(std::clamp(v, -32768, 32767));
            z += static_cast<char>(w & 0xFF);
            z += static_cast<char>(w >> 8);
        }
        // A zone is 16 bytes: the target's id, a zero and four 16-bit numbers. Its offset is the
        // count times this size, so the layout must stay equal for all zones, with or without a
        // target.
        zones.replace(count * z.size(), z.size(), z);
        ++count;
    }
    maps_[name] = zones;
}

TVekoggetto *HtmlScanner::newObject(TOggettiHel kind, std::uint8_t subtype)
{
    // Unlike makeObject this does not test the document; callers must have done so.
    std::unique_ptr<TVekoggetto> o = doc_->Objects().NewObject(kind);
    o->InitNew();
    o->SetSubtype(subtype);
    return doc_->Objects().Register(std::move(o));
}

void HtmlScanner::input()
{
    if (!doc_)
        return;
    const std::string type = plat::lowerAscii(attrs_.Text("TYPE"));
    // Values in attributes carry entities as any HTML text does.
    const std::string name = bookEntities(attrs_.Text("NAME")).substr(0, 79);
    // References are decoded before the text is cut to 79 bytes, otherwise the cut could split a
    // reference.
    std::string value = bookEntities(attrs_.Text("VALUE")).substr(0, 79);
    using vek::FieldType;
    static const std::map<std::string, FieldType> fields = {
        {"", FieldType::Edit},         {"edit", FieldType::Edit},         {"text", FieldType::Edit},
        {"int", FieldType::Edit},      {"password", FieldType::Password}, {"file", FieldType::FileBox},
        {"hidden", FieldType::Hidden}, {"radio", FieldType::Radio},       {"checkbox", FieldType::Check},
    };
    TVekoggetto *o = nullptr;
    // A missing TYPE is found under the empty name and makes a text field. A type in neither list
    // creates no object and writes nothing.
    if (const auto it = fields.find(type); it != fields.end()) {
        o = newObject(inputStat, static_cast<std::uint8_t>(it->second));
        const vek::FieldEdit r(*o);
        r.SetName(name);
        r.SetValue(value);
        // A text field shows its value only when the value is marked set (VALUE="" sets an empty one).
        if (it->second == FieldType::Edit || it->second == FieldType::Password || it->second == FieldType::FileBox)
            r.SetValueSet(attrs_.Has("VALUE"));
        r.SetSize(std::clamp(attrs_.Int("SIZE", 20), 0, 32767));
        r.SetChecked(attrs_.Has("CHECKED"));
    } else if (type == "submit" || type == "reset" || type == "image") {
        // An image button has a type of its own among the plain buttons.
        constexpr auto imageButton = static_cast<vek::ButtonType>(2);
        const vek::ButtonType subtype = type == "submit"  ? vek::ButtonType::Submit
                                        : type == "reset" ? vek::ButtonType::Reset
                                                          : imageButton;
        // Browsers label these buttons by themselves when VALUE is missing; the caption is filled
        // in here for the same effect. An image button shows its picture and needs none.
        if (value.empty() && subtype != imageButton)
            value = subtype == vek::ButtonType::Submit ? "Submit" : "Reset";
        o = newObject(bottoneCGI, static_cast<std::uint8_t>(subtype));
        const vek::ButtonEdit r(*o);
        r.SetLabel(name);
        r.SetCaption(value);
        if (subtype == imageButton) {
            if (TVekoggetto *pic = picture(attrs_.Text("SRC")))
                r.SetPicture(static_cast<std::int32_t>(pic->Number));
            if (const auto width = sizeAttribute(attrs_, "WIDTH"))
                r.SetShownWidth(*width);
            if (const auto height = sizeAttribute(attrs_, "HEIGHT"))
                r.SetShownHeight(*height);
        }
    }
    if (o) {
        writeDueParagraph();
        appendObject(o);
    }
}

std::string HtmlScanner::textUpTo(const std::string &closing, bool keepControls)
{
    std::string out;
    while (pos_ < end_) {
        const char c = buf_[pos_];
        if (c == '<') {
            const std::string tag = tagName(pos_);
            // Tags inside the element are dropped while the text around them is kept. The
            // attributes of the opening tag remain in attrs_, as only the name is looked at here.
            pos_ = std::max(skipTag(pos_), pos_ + 1);
            if (tag == closing)
                break;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        // Control characters are dropped; with keepControls, tabs and line ends stay, because they
        // are content in a text area.
        if (u >= 32 || (keepControls && (c == '\t' || c == '\n' || c == '\r')))
            out += c;
        ++pos_;
    }
    return out;
}

void HtmlScanner::selectList()
{
    if (!doc_) {
        // The content has to be consumed even without a document, otherwise the options would
        // appear as page text.
        textUpTo("/SELECT", false);
        return;
    }
    // SIZE other than 1 shows several lines and makes a list; SIZE 1 or none makes a drop-down
    // field.
    const bool list = attrs_.Has("SIZE") && attrs_.Int("SIZE", 1) != 1;
    TVekoggetto *o =
        newObject(inputStat, static_cast<std::uint8_t>(list ? vek::FieldType::List : vek::FieldType::Combo));
    const vek::FieldEdit r(*o);
    // Must come before the loop, because innerTag overwrites attrs_ with the attributes of the
    // options.
    r.SetName(bookEntities(attrs_.Text("NAME")).substr(0, 79));
    if (list)
        r.SetSize(std::clamp(attrs_.Int("SIZE", 1), 0, 32767));
    r.SetMultiple(attrs_.Has("MULTIPLE"));
    std::string items;
    while (const std::optional<std::string> tag = innerTag("/SELECT")) {
        if (*tag != "OPTION")
            continue;
        std::string caption;
        // The caption ends at the next tag, so the end tag of an option may be missing. attrs_ is
        // not touched here and still holds the option's VALUE and SELECTED.
        for (; pos_ < end_ && buf_[pos_] != '<'; ++pos_)
            if (static_cast<unsigned char>(buf_[pos_]) > 31)
                caption += buf_[pos_];
        // Three lines per option: caption, value and a mark. An option German with VALUE=de and
        // SELECTED gives German, de and X; without SELECTED the third line is empty but must still
        // be there, as the reader counts lines.
        items += SanitizeTitle(bookEntities(caption)) + "\n" + SanitizeTitle(bookEntities(attrs_.Text("VALUE"))) +
                 "\n" + (attrs_.Has("SELECTED") ? "X" : "") + "\n";
    }
    auto stream = std::make_unique<plat::MemoryStream>();
    stream->writeBuffer(items.data(), items.size());
    o->SetPrimary(std::move(stream));
    writeDueParagraph();
    appendObject(o);
}

void HtmlScanner::textArea()
{
    std::string body = textUpTo("/TEXTAREA", true);
    if (!doc_)
        return;
    // The line break after the opening tag is not content, nor is the one the page writer puts before the
    // closing tag.
    for (const char *lineEnd : {"\r\n", "\n"})
        if (body.starts_with(lineEnd)) {
            body.erase(0, std::strlen(lineEnd));
            break;
        }
    for (const char *lineEnd : {"\r\n", "\n"})
        if (body.ends_with(lineEnd)) {
            // The two-character line end is tried first, as the shorter one would match it too and
            // leave a carriage return behind.
            body.resize(body.size() - std::strlen(lineEnd));
            break;
        }
    // Decoded last: a reference for a bracket must not be taken for a tag, nor one for a line
    // break be trimmed as layout.
    body = bookEntities(body);
    TVekoggetto *o = newObject(inputStat, static_cast<std::uint8_t>(vek::FieldType::Memo));
    const vek::FieldEdit r(*o);
    r.SetName(bookEntities(attrs_.Text("NAME")).substr(0, 79));
    r.SetRows(std::clamp(attrs_.Int("ROWS", 8), 0, 32767));
    r.SetSize(std::clamp(attrs_.Int("COLS", 40), 0, 32767));
    if (!body.empty()) {
        auto stream = std::make_unique<plat::MemoryStream>();
        stream->writeBuffer(body.data(), body.size());
        o->SetPrimary(std::move(stream));
        r.SetValueSet(true);
    }
    writeDueParagraph();
    appendObject(o);
}

void HtmlScanner::formStart()
{
    if (!doc_)
        return;
    const std::string method = plat::lowerAscii(attrs_.Text("METHOD"));
    std::string action = bookEntities(attrs_.Text("ACTION"));
    // 1 stands for the get method. Another or a missing METHOD gives 2, and an address beginning
    // with mailto: replaces either by 4.
    std::uint8_t subtype = method == "get" ? 1 : 2;
    if (plat::startsWithText(action, "mailto:")) {
        // The form start keeps the recipient; "mailto:" is the method.
        subtype = 4;
        action.erase(0, 7);
    }
    TVekoggetto *o = newObject(inizioForm, subtype);
    vek::FormStartEdit(*o).SetName(action);
    writeDueParagraph();
    appendObject(o);
}

void HtmlScanner::embed()
{
    // The element is kept whole, its attributes with it, so that it is written back as it was; without a closing
    // tag only the tag itself.
    const std::size_t lt = buf_.rfind('<', pos_ - 1);
    std::size_t close = std::string::npos;
    for (std::size_t p = buf_.find('<', pos_); p != std::string::npos && p < end_; p = buf_.find('<', p + 1))
        if (tagName(p) == "/EMBED") {
            // Searches ahead without moving pos_, so that with no closing tag the scan simply
            // continues behind the opening one and the rest of the page is still read.
            close = p;
            break;
        }
    if (close != std::string::npos)
        pos_ = skipTag(close);
    if (!doc_)
        return;
    std::string attached;
    // Four zero bytes stand before the markup in the secondary stream; code that reads it has to
    // skip them.
    appendI32(attached, 0);
    attached.append(buf_, lt, pos_ - lt);
    TVekoggetto *o = newObject(multiMedia, static_cast<std::uint8_t>(vek::MediaType::Plugin));
    auto stream = std::make_unique<plat::MemoryStream>();
    stream->writeBuffer(attached.data(), attached.size());
    o->SetSecondary(std::move(stream));
    writeDueParagraph();
    appendObject(o);
}

// ---- tables ----------------------------------------------------------------------------------------------------

void HtmlScanner::tableStart()
{
    // Pushed before the document is tested, so that the end tag finds an entry to pop in either
    // case. It also saves the outer table before ReaderObject is replaced below.
    states_.PushKind(0);
    if (!doc_)
        return;
    if (ownMarkup_ && ownTable_) {
        // The own-markup tag made the table and put it into the text: the TABLE tag adds its width and spacing.
        TVekoggetto *t = std::exchange(ownTable_, nullptr);
        const vek::TableEdit rec(*t);
        if (attrs_.Has("WIDTH")) {
            const std::string w = attrs_.Text("WIDTH");
            int n = 100;
            // parseInt comes last, so it runs only for a plain value, and n then holds the pixels.
            // For a percentage n is set by the second call below: 80% gives 80, a star gives 100.
            const bool percent = w.find('%') != std::string::npos || w.empty() || w == "*" || !parseInt(w, n);
            rec.SetPercentWidth(percent);
            if (percent)
                rec.SetWidthPercent(std::clamp(parseInt(w, n) ? n : 100, 0, 255));
            else
                rec.SetPixelWidth(std::clamp(n, 0, 32767));
        }
        if (attrs_.Has("CELLSPACING"))
            rec.SetSpacing(std::clamp(attrs_.Int("CELLSPACING", 0), 0, 255));
        if (attrs_.Has("CELLPADDING"))
            rec.SetPadding(std::clamp(attrs_.Int("CELLPADDING", 0), 0, 255));
        cur().ReaderObject = t;
        newStyle1Paragraph();
        return;
    }
    std::unique_ptr<TVekoggetto> o = doc_->Objects().NewObject(tabellaHtml);
    o->InitNew();
    const vek::TableEdit rec(*o);
    const std::string w = attrs_.Text("WIDTH");
    int n = 0;
    // A missing width, a star or something that is no number counts as 100 percent; 60% gives 60
    // percent and 300 gives 300 pixels.
    if (w.empty() || w == "*" || (w.find('%') != std::string::npos) || !parseInt(w, n)) {
        rec.SetPercentWidth(true);
        rec.SetWidthPercent(std::clamp(w.find('%') != std::string::npos && parseInt(w, n) ? n : 100, 0, 255));
    } else {
        rec.SetPercentWidth(false);
        rec.SetPixelWidth(std::clamp(n, 0, 32767));
    }
    if (attrs_.Has("BORDER"))
        rec.SetBorder(std::clamp(attrs_.Int("BORDER", 1), 0, 20));
    // Rows and columns grow while the table is read. A row count of 0 means that the first row is
    // still being read, and cellStart and cellEnd use this to set the columns.
    rec.SetRowCount(0);
    rec.SetColCount(0);
    rec.SetBackPicture(static_cast<std::int32_t>(attrs_.Color("BGCOLOR", 0xFFFFFF)));
    const auto spacing = [this](const char *a) { return attrs_.Int(a, -1); };
    // A missing attribute gives -1 and, like a value above 19, leaves the default of the new
    // table.
    if (const int v = spacing("CELLSPACING"); v >= 0 && v <= 19)
        rec.SetSpacing(v);
    if (const int v = spacing("CELLPADDING"); v >= 0 && v <= 19)
        rec.SetPadding(v);
    TVekoggetto *t = doc_->Objects().Register(std::move(o));
    cur().ReaderObject = t;
    tables_[t] = TableBuild{};
    // The table stands in a paragraph of its own, but one that has just begun is used rather than
    // leaving it empty.
    if (!endsWithParagraphTag())
        newParagraph();
    appendObject(t);
    newStyle1Paragraph();
}

// A cell whose end tag is left out ends where the next cell, row or table starts or ends, as browsers read it.
void HtmlScanner::closeOpenCell()
{
    // In own markup pending counts the cells still to come, so it says nothing about an open cell
    // and the method must do nothing there.
    auto it = tables_.find(table());
    if (it != tables_.end() && it->second.pending > 0 && !ownMarkup_)
        cellEnd();
}

void HtmlScanner::rowStart()
{
    // The cell is closed before the row, as rowEnd compares the columns filled and would pad the
    // row for a cell not yet counted.
    closeOpenCell();
    auto it = tables_.find(table());
    if (it == tables_.end())
        return;
    if (it->second.rowOpen)
        rowEnd(); // its end tag was left out
    it->second.rowOpen = true;
    it->second.columnIndex = 0;
    it->second.rowBackground = attrs_.Has("BGCOLOR") ? attrs_.Color("BGCOLOR", 0xFFFFFF) : -1;
}

void HtmlScanner::cellStart()
{
    closeOpenCell();
    auto it = tables_.find(table());
    if (it == tables_.end())
        return;
    TVekoggetto *t = it->first;
    TableBuild &b = it->second;
    // Saved before the style is set, so the end of the cell brings back the alignment and
    // character fields that were in force outside it.
    states_.PushKind(1);
    newStyle1Paragraph();
    const vek::TableEdit rec(*t);
    const int span = std::clamp(attrs_.Int("COLSPAN", 1), 1, kMaxColumns);
    b.openSpan = span;
    if (rec.RowCount() == 0) {
        const std::string w = attrs_.Text("WIDTH");
        // Only the first row sets the column widths. The width of a spanning cell is shared out:
        // 60% over COLSPAN 3 gives three columns of 20 percent. Kinds are 0 for percent, 1 for
        // pixels and 2 for no width given.
        for (int k = 0, col = rec.ColCount() + b.pending; k < span && col < kMaxColumns; ++k, ++col) {
            int n = 100, kind = 1;
            if (w.empty() || w == "*") {
                kind = 2;
            } else if (w.find('%') != std::string::npos) {
                kind = 0;
                n = parseInt(w, n) ? n / span : 100;
            } else {
                n = parseInt(w, n) ? n / span : 100;
            }
            rec.SetColumnKind(col, kind);
            rec.SetColumnValue(col, std::clamp(n, 0, 32767));
        }
    }
    // The cell's own colour outranks the row's, and -1 stands for neither. The value is repeated
    // for each spanned column, so that the list stays in step with the separators cellEnd writes.
    std::int64_t bg = b.rowBackground;
    if (attrs_.Has("BGCOLOR"))
        bg = attrs_.Color("BGCOLOR", 0xFFFFFF);
    for (int k = 0; k < span; ++k)
        b.cells.push_back(static_cast<std::int32_t>(bg));
    b.pending = 1;
}

void HtmlScanner::cellEnd()
{
    if (ownMarkup_) {
        // The separator in the text is what ends a cell. The table's shape is already known in own
        // markup, so nothing else needs to be worked out.
        r_.Text += "<T>";
        para_ = -1;
        if (auto it = tables_.find(table()); it != tables_.end() && it->second.pending > 0)
            --it->second.pending;
        return;
    }
    // False for an end tag without an open cell in the current table; nothing is written then, as
    // an extra separator would shift the cells behind it.
    if (!states_.PopKind(1) || !table())
        return;
    auto it = tables_.find(table());
    if (it == tables_.end())
        return;
    TableBuild &b = it->second;
    const vek::TableEdit rec(*it->first);
    b.pending = 0;
    const int span = b.openSpan;
    b.openSpan = 1;
    const int rows = rec.RowCount();
    int cols = rec.ColCount();
    if (rows == 0) {
        // While the first row is read the column count grows by the span of each cell, up to 50.
        // Later rows must fit into it.
        cols = std::min(cols + span, kMaxColumns);
        rec.SetColCount(cols);
    }
    // A separator needs a paragraph before it. This writes one for an empty cell and does nothing
    // if the cell has content.
    writeDueParagraph();
    // A cell spanning columns takes their separators too, so that later rows keep theirs.
    for (int k = 0; k < span; ++k) {
        if (rows > 0)
            ++b.columnIndex;
        else
            b.columnIndex = std::min(b.columnIndex + 1, cols);
        // A later row with more cells than the first gets no separators for the surplus: with 2
        // columns the third cell raises the index to 3 and the loop stops. Its text stays in front
        // of the next separator.
        if (cols < b.columnIndex)
            break;
        if (k > 0)
            r_.Text += "<Z S1 >";
        r_.Text += "<T>";
    }
    para_ = -1;
}

void HtmlScanner::rowEnd()
{
    closeOpenCell();
    auto it = tables_.find(table());
    if (it == tables_.end())
        return;
    TableBuild &b = it->second;
    b.rowOpen = false;
    const vek::TableEdit rec(*it->first);
    const int cols = rec.ColCount();
    const int rows = rec.RowCount();
    // A short row is filled up: with 4 columns and 2 cells, two empty cells follow, each with a
    // background entry of -1. The first row needs none of this, since it defines the count.
    if (rows > 0)
        for (int k = b.columnIndex; k < cols; ++k) {
            r_.Text += "<Z S0 ><patchtr><T>";
            b.cells.push_back(-1);
        }
    b.columnIndex = cols;
    // The count stops at 255 rows, the same limit as for tables in own markup.
    if (rows < 255)
        rec.SetRowCount(rows + 1);
    para_ = -1;
}

void HtmlScanner::tableEnd()
{
    closeOpenCell();
    // The last row's end tag may be missing; closing it here pads the row and counts it before the
    // totals are used below.
    if (auto open = tables_.find(table()); open != tables_.end() && open->second.rowOpen && !ownMarkup_)
        rowEnd();
    TVekoggetto *t = table();
    auto it = tables_.find(t);
    if (it != tables_.end()) {
        TableBuild &b = it->second;
        const vek::TableEdit rec(*t);
        const int cols = rec.ColCount();
        if (rec.RowCount() > 0 && b.columnIndex > 0)
            for (int k = b.columnIndex; k < cols; ++k)
                r_.Text += "<Z S1 ><patchc><T>";
        // Cells without a TR tag make columns but no row, as rowEnd was not called for them. They
        // form one row.
        if (rec.RowCount() == 0 && cols > 0)
            rec.SetRowCount(1);
        // Cells a table in own markup announced but did not deliver are added empty.
        for (; b.pending > 0; --b.pending)
            r_.Text += "<Z S1 ><patchm><T>";
    }
    // From here on table() is the outer table or nil, so the code below goes on using t for the
    // table just closed.
    states_.PopKind(0);
    if (t && !ownMarkup_ && (vek::Table(*t).ColCount() == 0 || vek::Table(*t).RowCount() == 0)) {
        // Nothing was in it: one empty cell.
        const vek::TableEdit empty(*t);
        empty.SetColCount(1);
        empty.SetRowCount(1);
        empty.SetColumnKind(0, 2);
        r_.Text += "<T>";
        para_ = -1;
    }
    // Only behind the outermost table does the text return to style 0; behind a nested one it is
    // still in a cell of the outer table.
    if (!table())
        resetStyle0();
}

void HtmlScanner::closeTables()
{
    // The file ended inside tables: each is closed as its end tag would.
    while (TVekoggetto *t = table()) {
        tableEnd();
        // If the end of the table did not change the current one, another round would not either,
        // and the loop has to stop.
        if (table() == t)
            break;
    }
}

THtmlImportResult HtmlScanner::Run()
{
    int steps = 0;
    // A zero byte ends the text early, as it would in a zero-terminated string.
    while (pos_ < end_ && buf_[pos_] != '\0') {
        if (conv_.ImpPreview && r_.Text.size() >= kPreviewLength)
            break;
        const std::size_t before = pos_;
        step();
        if (pos_ <= before)
            pos_ = before + 1; // the scan always moves on
        if (++steps % 400 == 0 && conv_.OnExpProgress)
            conv_.OnExpProgress(&conv_, 0, 1, 10);
    }
    // A page text must start with a paragraph tag; own markup or leading text without one gets the
    // tag for style 0.
    if (r_.Text.rfind("<Z S", 0) != 0)
        r_.Text = "<Z S0 >" + r_.Text;
    // Must come before the cell data is written, because closing a row may still add cells to the
    // lists.
    closeTables();
    // The cell data of every table read: one background value per cell in reading order.
    for (auto &[t, b] : tables_) {
        // Four bytes per cell, lowest first, so 3 cells give 12 bytes. The order in which the map
        // yields the tables does not matter, as each writes to its own object.
        std::string data;
        for (std::int32_t v : b.cells)
            for (int k = 0; k < 4; ++k)
                data += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
        auto stream = std::make_unique<plat::MemoryStream>();
        stream->writeBuffer(data.data(), data.size());
        t->SetPrimary(std::move(stream));
        vek::TableEdit(*t).SetHasCells(b.cells.empty() ? 0 : 1);
    }
    // Moves the result out, so a scanner is good for one run.
    return std::move(r_);
}

} // namespace

THtmlImportResult ScanHtml(TVektoHtml &converter, std::string_view text, const std::string &filePath)
{
    // The text is expected in the book's code page; the file path serves to resolve the addresses
    // in it. Objects are registered in the converter's document while the scan runs, and the text
    // returned refers to them by id.
    HtmlScanner scanner(converter, text, filePath);
    return scanner.Run();
}

// ---- the table repair pass -------------------------------------------------------------------------------------

namespace {

// The position after the control characters from P on.
std::size_t skipControls(const std::string &t, std::size_t p)
{
    while (p < t.size() && static_cast<unsigned char>(t[p]) < 32)
        ++p;
    return p;
}

// Whether the text built so far ends with a paragraph tag, looking back over control characters and run tags.
bool endsInParagraph(const std::string &out)
{
    // Walks back tag by tag: control characters and run tags are passed over, a paragraph tag
    // gives true, and text or another tag gives false. e moves down with each round, so the loop
    // ends at the start of the text at the latest.
    std::size_t e = out.size();
    for (;;) {
        while (e > 0 && static_cast<unsigned char>(out[e - 1]) < 32)
            --e;
        if (e == 0 || out[e - 1] != '>')
            return false;
        const std::size_t lt = out.rfind('<', e - 1);
        if (lt == std::string::npos)
            return false;
        if (out.compare(lt, 2, "<Z") == 0)
            return true;
        if (out.compare(lt, 3, "<Y ") != 0)
            return false;
        e = lt;
    }
}

} // namespace

void TVektoHtml::RepairTableText(std::string &text)
{
    struct OpenTable {
        TVekoggetto *table;
        int left;
    };
    // The open tables from the outside in, each with the number of separators still expected. A
    // separator belongs to the innermost one, which leaves the stack when its last cell is closed.
    std::vector<OpenTable> open;
    std::string out;
    out.reserve(text.size() + 64);
    if (text.find("<Z S") == std::string::npos)
        out = "<Z S0 >";
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (text[i] != '<') {
            out += text[i++];
            continue;
        }
        if (const auto tag = vektext::objectTagAt(text, i, n)) {
            const std::size_t tagEnd = std::min(n, tag->digits + vektext::kIdDigits + 1);
            TVekoggetto *t = KindOfId(tag->id) == tabellaHtml && LinkedVekset
                                 ? LinkedVekset->Objects().ObjectById(tag->id)
                                 : nullptr;
            // Objects of other kinds, and ids the document does not resolve to a table, are copied
            // with their whole tag, so that its characters are not examined again.
            if (!t) {
                out.append(text, i, tagEnd - i);
                i = tagEnd;
                continue;
            }
            const vek::TableEdit table(*t);
            const int cols = table.ColCount();
            if (cols == 0) {
                i = tagEnd; // a table without columns leaves nothing
                continue;
            }
            int rows = table.RowCount();
            if (rows == 0)
                table.SetRowCount(rows = 1);
            // One background value per cell.
            std::string cells = t->PrimaryBytes();
            // A table of 3 rows and 2 columns needs 24 bytes. Missing ones are filled with 0xFF,
            // which reads as -1, the value for no background.
            const std::size_t want = 4u * static_cast<std::size_t>(rows * cols);
            if (cells.size() < want) {
                cells.resize(want, '\xFF');
                auto stream = std::make_unique<plat::MemoryStream>();
                stream->writeBuffer(cells.data(), cells.size());
                t->SetPrimary(std::move(stream));
                table.SetHasCells(1);
            }
            open.push_back({t, rows * cols});
            // A table must have a paragraph before it, and after its tag its first cell must begin
            // with one as well; the test below adds that.
            if (!endsInParagraph(out))
                out += "<Z S1 >";
            out.append(text, i, tagEnd - i);
            i = tagEnd;
            if (text.compare(skipControls(text, i), 2, "<Z") != 0)
                out += "<Z S1 >";
            continue;
        }
        if (text.compare(i, 3, "<T>") == 0) {
            i += 3;
            if (open.empty())
                continue; // a cell separator outside any table
            out += "<T>";
            // The count goes down before the test. When it reaches 0 the table is finished, and
            // further separators count for the table around it, or are dropped if there is none.
            const bool last = --open.back().left == 0;
            if (last)
                open.pop_back();
            const std::size_t next = skipControls(text, i);
            // After a separator a new paragraph must follow, either for the next cell or for the
            // text behind the table. At the end of a nested table a separator may follow directly,
            // because it closes the outer cell.
            if (!(text.compare(next, 2, "<Z") == 0 || (last && text.compare(next, 3, "<T>") == 0)))
                out += "<Z S1 >";
            continue;
        }
        out += text[i++];
    }
    // Closes the innermost table first. A 2 by 2 table with three separators in the text has one
    // left, so one empty cell is added.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        for (int k = 0; k < it->left; ++k)
            out += "<Z S1 ><T>";
    if (!open.empty())
        out += "<Z S1 >";
    text = std::move(out);
}

// ---- the import driver -----------------------------------------------------------------------------------------

namespace {

} // namespace

int TVektoHtml::ImportFiles(const std::vector<std::string> &files, std::uint8_t)
{
    plat::BusyScope hourglass;
    ClipboardMode = false;
    ForgetLacking();
    // Becomes the number of the first page made and is returned; it stays -1 when no file could be
    // imported. A file that fails is skipped and the others go on.
    int first = -1;
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        const std::string path =
            QFileInfo(QString::fromStdString(files[static_cast<std::size_t>(i)])).absoluteFilePath().toStdString();
        if (!QFileInfo(QString::fromStdString(path)).isFile())
            continue;
        Progress(i, count, 1);
        std::string bytes;
        if (!readBounded(path, bytes, kMaxFileBytes))
            continue;
        THtmlImportResult r;
        try {
            // The bytes are decoded to Unicode first, then the book's code page is settled for
            // this text, and BookText converts it for the scanner, which works on single bytes.
            const QString text = HtmlBytesToText(bytes, CodePageOf(LinkedVekset));
            AdoptCodePageFor(text);
            r = ScanHtml(*this, BookText(text), path);
        } catch (const std::exception &) {
            continue;
        }
        // The page is made after the scan has succeeded, so a file that cannot be read or throws
        // leaves no empty page behind.
        TVektesto *page = NewImportPage();
        if (!page)
            continue;
        TVekoggetto *p = page;
        // Has to run before the text is stored: it may add cells and paragraphs, and it also
        // completes the cell data of the tables named in the text.
        RepairTableText(r.Text);
        // The stored page text includes a closing zero byte, which counts in the stream's length.
        r.Text += '\0';
        auto primary = std::make_unique<plat::MemoryStream>();
        primary->writeBuffer(r.Text.data(), r.Text.size());
        p->SetPrimary(std::move(primary));
        std::string secondary;
        // The secondary stream holds two lengths, the path and the attached head text. For a path
        // of 20 bytes the numbers are 24 and 20, as the first one covers the second with its 4
        // bytes.
        appendI32(secondary, static_cast<std::int32_t>(path.size() + 4));
        appendI32(secondary, static_cast<std::int32_t>(path.size()));
        secondary += path;
        secondary += r.Attached.empty() ? std::string(" ") : r.Attached;
        auto second = std::make_unique<plat::MemoryStream>();
        second->writeBuffer(secondary.data(), secondary.size());
        p->SetSecondary(std::move(second));
        const vek::PageEdit rec(*p);
        using SetColour = void (vek::PageEdit::*)(TColor) const;
        const std::pair<std::int64_t, SetColour> colours[] = {{r.BackColor, &vek::PageEdit::SetBackColor},
                                                              {r.TextColor, &vek::PageEdit::SetTextColor},
                                                              {r.LinkColor, &vek::PageEdit::SetLinkColor},
                                                              {r.VisitedColor, &vek::PageEdit::SetVisitedColor}};
        // A negative value means that the page did not name this colour, and the page's own
        // setting stays.
        for (const auto &[value, set] : colours)
            if (value >= 0)
                (rec.*set)(static_cast<TColor>(value));
        if (r.BackPicture >= 0)
            rec.SetBackPicture(r.BackPicture);
        if (r.HasTitle)
            rec.SetTitle(r.Title);
        int slot = 0;
        for (const std::string &word : r.Keywords) {
            std::unique_ptr<TVekoggetto> k = LinkedVekset->Objects().NewObject(keyword);
            k->InitNew();
            k->SetName(word.substr(0, vek::Keyword::TextMax));
            // Pages share keyword objects: an equal one already in the document is used and the
            // new one is dropped. Words beyond the slots of a page are still registered in the
            // document but not entered in the page.
            TVekoggetto *key = LinkedVekset->Objects().FindEqualObject(*k);
            if (!key)
                key = LinkedVekset->Objects().Register(std::move(k));
            if (slot < vek::Page::KeywordCount)
                rec.SetKeyword(slot++, static_cast<std::int32_t>(key->Number));
        }
        if (first < 0)
            first = static_cast<int>(p->Number);
    }
    return first;
}

// ---- page marker and linked files ------------------------------------------------------------------------------

void TVektoHtml::ReadPageMarker(const std::string &fileName, int &pageNumber, std::string &documentName)
{
    pageNumber = 0;
    documentName.clear();
    std::ifstream in(fileName, std::ios::binary);
    std::string line;
    // The marker is expected near the start, so at most 100 lines are read and 4096 characters of
    // each are examined. Both results stay at 0 and empty if none is found.
    for (int n = 0; n < 100 && in && std::getline(in, line); ++n) {
        line = line.substr(0, 4096);
        std::size_t p = std::string::npos;
        // Both spellings of the marker are accepted. p points behind the opening quote, so for a
        // value of 12;book.vek the number is read up to the semicolon and the name up to the
        // closing quote.
        for (const char *marker : {"<!--pagePellio=\"", "<!-- pagPellio=\""})
            if (const std::size_t q = line.find(marker); q != std::string::npos && p == std::string::npos)
                p = q + std::char_traits<char>::length(marker);
        if (p == std::string::npos)
            continue;
        const std::size_t semi = line.find(';', p);
        const std::string number = line.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
        int v = 0;
        pageNumber = parseInt(number, v) ? v : 0;
        if (semi != std::string::npos) {
            const std::size_t quote = line.find('"', semi + 1);
            documentName = htmlout::PageMarkerName(
                line.substr(semi + 1, quote == std::string::npos ? std::string::npos : quote - semi - 1));
        }
        // A name without the document extension is discarded, while the page number is still
        // returned.
        if (htmlout::LowerExtension(documentName) != ".vek")
            documentName.clear();
        return;
    }
}

std::vector<std::string> TVektoHtml::CollectLinkedFiles(const std::string &startFile, int levels,
                                                        const std::function<void()> &step)
{
    const std::string start = QFileInfo(QString::fromStdString(startFile)).absoluteFilePath().toStdString();
    const std::string root = QFileInfo(QString::fromStdString(start)).absolutePath().toStdString();
    std::vector<std::string> result;
    std::set<std::string> seen;
    std::vector<std::string> level{start};
    // Goes through the links level by level. levels counts the start file as the first one, so 1
    // finds nothing further and 2 finds the pages it links to.
    for (int l = 0; l < levels && !level.empty(); ++l) {
        std::vector<std::string> next;
        for (const std::string &file : level) {
            // Pages often link to each other; a file seen before is neither listed nor read again,
            // which also ends circles.
            if (!seen.insert(file).second)
                continue;
            // Entered before it is read, so a linked file that is missing or too large is still in
            // the result; it merely contributes no links.
            result.push_back(file);
            if (step)
                step();
            std::string bytes;
            if (!readBounded(file, bytes, kMaxFileBytes))
                continue;
            const std::string folder = QFileInfo(QString::fromStdString(file)).absolutePath().toStdString();
            std::string base;
            THtmlAttributes a;
            for (std::size_t p = bytes.find('<'); p != std::string::npos && p < bytes.size();
                 p = bytes.find('<', p + 1)) {
                std::size_t q = p + 1;
                std::string name;
                // Eight characters suffice, as the name is compared with BASE alone.
                while (q < bytes.size() && !isBlankOrControl(bytes[q]) && bytes[q] != '>' && name.size() < 8)
                    name += bytes[q++];
                const std::size_t e = a.Read(bytes, p);
                // HREF is preferred and SRC is the substitute, which brings in the pages of frames
                // too. Pictures and other files are sorted out by their extension below.
                std::string v = a.Has("HREF") ? a.Text("HREF") : a.Text("SRC");
                if (plat::upperAscii(name) == "BASE") {
                    // A base on a web server says nothing about local files and is ignored, so
                    // links resolve against the file's own folder again.
                    base = plat::lowerAscii(v).find("http:") != std::string::npos ? std::string() : v;
                } else if (!v.empty() && isPageExtension(v)) {
                    std::string baseFolder = folder;
                    if (!base.empty()) {
                        const std::string b = expandAddress(folder, base);
                        // The original value is tested for the slash, because expandAddress has
                        // removed it from b. docs/ is the folder itself, while docs/index.htm
                        // stands for the folder it lies in.
                        baseFolder = base.back() == '/' || base.back() == '\\'
                                         ? b
                                         : QFileInfo(QString::fromStdString(b)).path().toStdString();
                    }
                    const std::string target = expandAddress(baseFolder, v);
                    // The root is the folder of the start file at each level, so a chain of links
                    // cannot lead out of it step by step.
                    if (PathInsideFolder(root, target))
                        next.push_back(target);
                }
                // Continues from the end of this tag, so a bracket inside an attribute value is
                // not taken for another tag.
                p = std::max(p, e > 0 ? e - 1 : p);
            }
        }
        level = std::move(next);
    }
    // The start file was listed like the rest; the caller has it already and gets just the files
    // found through links.
    result.erase(std::remove(result.begin(), result.end(), start), result.end());
    return result;
}
