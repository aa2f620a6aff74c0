// The HTML Help project written beside an exported site: the contents file (from the document's page order), the
// index file (keywords, and page titles when asked) and the project file; and the list of the files an export
// produces, without widgets.
#include "uVekexp.h"
#include "uVekexpList.h"

#include "document/VekObjects.h"
#include "document/VekPagePass.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "platform/DelphiMath.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace {

using htmlout::Attr;

// Leaves the OBJECT element open on purpose: the contents file adds more params and the index file
// none, and each then writes the closing tag and the outer UL that kHelpEnd closes.
constexpr const char *kHelpHeader = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML>\r\n  <HEAD>\r\n"
                                    "    <!-- Sitemap 1.0 -->\r\n  </HEAD>\r\n<BODY>\r\n"
                                    "  <OBJECT type=\"text/site properties\">\r\n"
                                    "    <param name=\"FrameName\" value=\"right\">\r\n";
constexpr const char *kHelpEnd = "  </UL></BODY>\r\n</HTML>\r\n\r\n";
// The compiler's error log is the project's stem and this.
constexpr const char *kLogTail = "LOGFILE.txt";

// The folder part of a path with its final slash, or empty for a bare name, so a file name can be
// appended directly. Replacing "\" by "/" keeps the length, so the size of the result also tells
// where the name begins in the untouched path: "C:\out\book.hhp" gives "C:/out/", 7 characters,
// and the name starts at index 7.
std::string folderOf(const std::string &path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// The error_code form does not throw: an unreadable path counts as absent, and so does a
// directory.
bool fileExists(const std::string &path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool listed(const std::vector<int> &pages, int n)
{
    return std::find(pages.begin(), pages.end(), n) != pages.end();
}

// Level 1 gives 6 spaces and level 2 gives 8. A negative level is raised to 0 before the cast, as
// it would otherwise become a huge unsigned count.
std::string indent(int level)
{
    return std::string(4 + 2 * static_cast<std::size_t>(std::max(level, 0)), ' ');
}

// A name as the project file's [MAP] may use it: letters, digits and "_", never starting with a digit.
std::string mapName(const std::string &fileName, const char *tail)
{
    // Only the last extension is cut, and a name without a dot is kept whole. "01-intro.htm"
    // becomes "01-intro", then "01_intro", and at last "_01_intro" because of the leading digit.
    std::string stem = fileName.substr(0, fileName.rfind('.'));
    // The test is on single bytes in the ASCII ranges, so a letter that takes two bytes in UTF-8
    // turns into two underscores.
    for (char &ch : stem)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
            ch = '_';
    if (stem.empty() || (stem[0] >= '0' && stem[0] <= '9'))
        stem.insert(stem.begin(), '_');
    return stem + tail;
}

} // namespace

// The tails are joined to the stem as they are: "book" gives "book.HHP" and "bookLOGFILE.txt". The
// log name shares kLogTail with the "Error log file" entry of WriteHelpProject, so the two stay
// the same.
std::vector<std::string> TVektoHtml::HelpProjectFiles(const std::string &stem)
{
    std::vector<std::string> files;
    for (const char *tail : {".HHP", ".HHC", ".HHK", ".chm", ".chw", kLogTail})
        files.push_back(stem + tail);
    return files;
}

// Walks the stored page order line by line and turns its levels into nested UL lists. With no
// document or no stored order it returns before writing, so whatever is at the path stays as it
// was. The pages must already be exported to the same folder, because links are written only for
// files found there.
void TVektoHtml::WriteHelpContents(const std::string &path, const std::vector<int> &pages)
{
    if (!LinkedVekset)
        return;
    const std::string tree = StoredPageOrder(*LinkedVekset);
    if (tree.empty())
        return;
    const std::string folder = folderOf(path);
    TVekoggetto *cover = LinkedVekset->Objects().GetObject(testoHtml, LinkedVekset->CoverPage());
    std::string title = LinkedVekset->Header().title();
    std::erase_if(title, [](char ch) { return ch == '=' || ch == '>'; });
    std::string out = kHelpHeader;
    out += "    <param name=\"Window Styles\" value=\"0x800025\">\r\n    <param name=\"comment\" value=\"title:" +
           Attr(title) + "\">\r\n    <param name=\"comment\" value=\"base:" + Attr(ObjectFileName(cover, 0)) +
           "\">\r\n  </OBJECT>\r\n  <UL>\r\n\r\n";
    int previous = 1;
    // Holds strictly rising levels, one for each UL still open inside the outer one. Levels 1, 2,
    // 3 leave 1 and 2 here; a following line at level 1 closes both, innermost first.
    std::vector<int> opened; // the level before each list still open
    for (const std::string &line : OrderTextLines(tree)) {
        // Lines that do not decode and the root line are skipped before they touch the level, so
        // they neither open nor close a list.
        const std::optional<TreeNodeLine> decoded = DecodeTreeNodeLine(line);
        if (!decoded || decoded->Code == TreeNodeLine::RootCode)
            continue;
        const TreeNodeLine &node = *decoded;
        // Level 1 is the outer UL, which is already open; anything lower is treated as 1.
        const int level = std::max(node.Level, 1);
        // One list opens per step deeper, however deep the line says; lists close back to the line's level.
        if (level > previous) {
            out += indent(previous) + "<UL>\r\n";
            opened.push_back(previous);
        }
        // A list opened from level 1 stays open for every deeper line. For levels 1, 3, 2 a single
        // list is opened, holding 1 here, and the line at level 2 remains in it since 1 is not >=
        // 2.
        while (!opened.empty() && opened.back() >= level) {
            out += indent(opened.back()) + "</UL>\r\n";
            opened.pop_back();
        }
        const std::string lead = indent(level);
        // A chapter is only a heading: it gets a Name and no Local, so there is no page behind it.
        if (node.Code == TreeNodeLine::ChapterCode) {
            // The code is checked against 0x7FFFFFFF before it is cast, so a larger one cannot
            // turn into the identifier of some other object.
            out += lead + "<LI><OBJECT type=\"text/sitemap\">\r\n" + lead + "      <param name=\"Name\" value=\"" +
                   Attr(node.Caption) + "\">\r\n" + lead + "    </OBJECT>\r\n";
        } else if (node.IsObject() && node.Code <= 0x7FFFFFFF &&
                   KindOfId(static_cast<ObjectId>(node.Code)) == testoHtml) {
            TVekoggetto *page = LinkedVekset->Objects().ObjectById(static_cast<ObjectId>(node.Code));
            if (page && !page->IsFree() && listed(pages, page->Number)) {
                out += lead + "<LI><OBJECT type=\"text/sitemap\">\r\n" + lead + "      <param name=\"Name\" value=\"" +
                       Attr(page->DisplayName()) + "\">\r\n";
                // A page can have two files, one for each pass, and each one present on disk adds
                // its own Local. The disk is asked for the SiteFile form of the name, while the
                // link carries the name as the pages use it.
                for (int pass = 0; pass < 2; ++pass) {
                    const std::string name = ObjectFileName(page, pass);
                    if (fileExists(folder + htmlout::SiteFile(name)))
                        out += lead + "      <param name=\"Local\" value=\"" + Attr(name) + "\">\r\n";
                }
                out += lead + "    </OBJECT>\r\n\r\n";
            }
        }
        previous = level;
    }
    // Closes what the last line left open, innermost first, so that kHelpEnd only has the outer UL
    // to close.
    for (auto l = opened.rbegin(); l != opened.rend(); ++l)
        out += indent(*l) + "</UL>\r\n";
    out += kHelpEnd;
    htmlout::WriteSiteFile(path, out);
}

// Each keyword becomes one entry followed by Name and Local pairs for the pages that carry it.
// Unlike the contents file, it links the pass 0 name without looking on disk.
void TVektoHtml::WriteHelpIndex(const std::string &path, const std::vector<int> &pages, bool titlesToo)
{
    if (!LinkedVekset)
        return;
    std::string out = kHelpHeader;
    out += "\r\n  </OBJECT>\r\n  <UL>\r\n\r\n";
    // Compares in lower case so that capitals do not split the alphabet; with the stable sort,
    // names that differ only in case keep their slot order.
    const auto byName = [](TVekoggetto *a, TVekoggetto *b) {
        return plat::lowerCase(a->DisplayName()) < plat::lowerCase(b->DisplayName());
    };
    std::vector<TVekoggetto *> keywords;
    // Slots can be empty or hold a freed object, so both are tested before use here and in the
    // page loops.
    for (int n = 0; n < LinkedVekset->Objects().SlotCount(keyword); ++n)
        if (TVekoggetto *k = LinkedVekset->Objects().GetObject(keyword, n); k && !k->IsFree())
            keywords.push_back(k);
    std::stable_sort(keywords.begin(), keywords.end(), byName);
    const int pageSlots = LinkedVekset->Objects().SlotCount(testoHtml);
    for (TVekoggetto *k : keywords) {
        out += "\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t<param name=\"Name\" value=\"" + Attr(k->DisplayName()) +
               "\">\r\n";
        for (int n = 0; n < pageSlots; ++n) {
            TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, n);
            if (!page || page->IsFree() || !listed(pages, n))
                continue;
            bool carries = false;
            // Stops at the first match, so a page that holds the same keyword in two of its places
            // is still listed once under it.
            for (int s = 0; s < vek::Page::KeywordCount && !carries; ++s)
                carries = vek::Page(*page).Keyword(s) == k->Number;
            if (carries)
                out += "\t\t<param name=\"Name\" value=\"" + Attr(page->DisplayName()) +
                       "\">\r\n\t\t<param name=\"Local\" value=\"" + Attr(ObjectFileName(page, 0)) + "\">\r\n";
        }
        out += "\t</OBJECT>\r\n\r\n";
    }
    if (titlesToo) {
        std::vector<TVekoggetto *> all;
        for (int n = 0; n < pageSlots; ++n)
            if (TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, n); page && !page->IsFree())
                all.push_back(page);
        std::stable_sort(all.begin(), all.end(), byName);
        for (TVekoggetto *page : all) {
            const std::string title = Attr(page->DisplayName());
            // The title stands twice: the first Name is the index entry, the second names the
            // topic that the Local after it opens.
            out += "\t<LI> <OBJECT type=\"text/sitemap\">\r\n\t\t<param name=\"Name\" value=\"" + title +
                   "\">\r\n\t\t<param name=\"Name\" value=\"" + title + "\">\r\n\t\t<param name=\"Local\" value=\"" +
                   Attr(ObjectFileName(page, 0)) + "\">\r\n\t</OBJECT>\r\n";
        }
    }
    out += kHelpEnd;
    htmlout::WriteSiteFile(path, out);
}

// Writes the options, then the files found on disk, then the context names and numbers. Like the
// contents file, it has to run after the pages have been exported to the folder of the path.
void TVektoHtml::WriteHelpProject(const std::string &path, const std::vector<int> &pages)
{
    if (!LinkedVekset)
        return;
    const std::string folder = folderOf(path);
    // Cut from the original path by the length of the folder, which works because folderOf does
    // not change the length. Only the last extension goes, so "my.book.hhp" has the stem
    // "my.book".
    std::string name = path.substr(folder.size());
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    TVekoggetto *cover = LinkedVekset->Objects().GetObject(testoHtml, LinkedVekset->CoverPage());
    // The project is text in the book's code page, read by a compiler that looks the files up by name: a file's
    // name in those bytes where the code page holds its letters, else as the pages link to it.
    const plat::TextCodec codec = CodecOf(LinkedVekset);
    const auto projectName = [&codec](const std::string &link) {
        const plat::CodePageText name = codec.EncodeUtf8(htmlout::SiteFile(link));
        return name.ok() ? name.bytes : link;
    };
    // Each entry is one line of plain text, so the title has its control characters removed: a
    // line break in it would end the entry early. The language is written as four hex digits, so
    // 1033 becomes 0x0409.
    std::string out = "[OPTIONS]\r\nAuto Index=Yes\r\nCompatibility=1.0\r\nCompiled file=" + stem +
                      ".chm\r\nContents file=" + stem +
                      ".hhc\r\nDefault topic=" + projectName(ObjectFileName(cover, 0)) +
                      "\r\nDisplay compile progress=No\r\nError log file=" + stem + kLogTail +
                      "\r\nFull-text search=Yes\r\nIndex file=" + stem + ".hhk\r\nLanguage=0x" +
                      plat::IntToHex(LinkedVekset->Header().language(), 4) +
                      "\r\nTitle=" + StripControlChars(LinkedVekset->Header().title()) +
                      "\r\nBinary TOC=No\r\nBinary Index=Yes\r\nDefault Font=\r\nCreate CHI file=No\r\n\r\n[FILES]\r\n";
    std::vector<TVekoggetto *> live;
    // Keeps the order of the given page numbers and drops empty or freed slots once, for both the
    // file list and the context numbers.
    for (int n : pages)
        if (TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, n); page && !page->IsFree())
            live.push_back(page);
    for (TVekoggetto *page : live)
        for (int pass = 0; pass < 2; ++pass)
            if (const std::string file = ObjectFileName(page, pass); fileExists(folder + htmlout::SiteFile(file)))
                out += projectName(file) + "\r\n";
    // A context number is of use only with a file to show: the names of the files written are given their files
    // ([ALIAS]) and their numbers ([MAP]). Pass 1 names differ from pass 0 names only by "-" for "_", so the
    // second kind gets a tail of its own to stay a distinct identifier.
    struct Context {
        std::string name, file;
        std::int64_t number;
    };
    std::vector<Context> contexts;
    // All pass 0 files come first, then all pass 1 files. For page 12 the numbers are 12 and
    // 16777228, which keeps the two kinds apart while page numbers stay below 16777216; the sum is
    // made in 64 bits, so it cannot overflow an int.
    for (int pass = 0; pass < 2; ++pass)
        for (TVekoggetto *page : live)
            if (const std::string file = ObjectFileName(page, pass); fileExists(folder + htmlout::SiteFile(file)))
                contexts.push_back({mapName(file, pass == 0 ? "" : "_alone"), file,
                                    page->Number + (pass == 0 ? 0 : std::int64_t{16777216})});
    out += "\r\n[ALIAS]\r\n";
    // Both sections are written from the same vector, so each number in [MAP] has a name that
    // [ALIAS] ties to a file.
    for (const Context &c : contexts)
        out += c.name + "=" + projectName(c.file) + "\r\n";
    out += "\r\n\r\n;use the Context Identifiers below (the numbers) to call\r\n;a page for Context-Sensitive Help\r\n"
           "[MAP]\r\n";
    for (const Context &c : contexts)
        out += "#define " + c.name + " " + std::to_string(c.number) + "\r\n";
    htmlout::WriteSiteFile(path, out);
}

// ---- the list of exported files --------------------------------------------------------------------------------

namespace {

// Empty when the file is missing or cannot be read, but "0" for an empty file. FillList relies on
// this difference to tell whether a file is there.
std::string sizeText(const std::string &path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? std::string() : std::to_string(size);
}

long long leadingNumber(const std::string &text)
{
    // "0" before the text, as the list compares sizes and versions: an empty one counts as 0.
    const std::string digits = "0" + text;
    // Base 10 is given explicitly, so the added zero does not make the text octal: "1234" is read
    // as "01234" and gives 1234. Reading stops at the first character that is not a digit.
    char *end = nullptr;
    return std::strtoll(digits.c_str(), &end, 10);
}

} // namespace

// Column 0 is the row's Caption and column n is SubItems[n - 1]. A change of order here must be
// matched in FillList, ColumnClick and the indexes used by sort.
const std::vector<std::string> &TVekListHtmlToTx::Columns()
{
    static const std::vector<std::string> columns = {"Title", "Size",           "Type",   "File",
                                                     "Size",  "File for frame", "Version"};
    return columns;
}

// Null both without a converter and with a converter that has no document, so callers need only
// this one test.
TVekset *TVekListHtmlToTx::LinkedDocument() const
{
    return LinkedVektoHtml ? LinkedVektoHtml->LinkedVekset : nullptr;
}

// Notices about other converters are ignored. The rows stay until the next FillList, and meanwhile
// ItemEdited finds no document and does nothing.
void TVekListHtmlToTx::Notification(const TVektoHtml *removed)
{
    if (removed == LinkedVektoHtml)
        LinkedVektoHtml = nullptr;
}

// Rebuilds all rows from the document and the files on disk, sorts them by FileSortType and then
// reports the reload, so a listener sees the final order.
void TVekListHtmlToTx::FillList()
{
    rows_.clear();
    TVekset *doc = LinkedDocument();
    if (!doc) {
        // Reported even with no document, so that the view drops the rows it was showing.
        if (OnReload)
            OnReload();
        return;
    }
    TVektoHtml &conv = *LinkedVektoHtml;
    // The prefix is the document's own at every fill, as at every export.
    conv.ExpPrefixOverride.clear();
    conv.StoreSitePrefix();
    const std::string prefix = conv.SitePrefix();
    std::string folder = conv.ExportPath;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const bool html = ListType == ltHtml;
    if (html) {
        // The style sheet belongs to no object, so its Data is -1 and ItemEdited passes over it.
        // Its size is empty until the file has been exported.
        const std::string css = prefix + "_style.css";
        rows_.push_back({"Text styles", {sizeText(folder + css), "CSS", css, "", "", ""}, -1, ".ini"});
    }
    TVekPagePass pass(doc); // the rows keep what they show, not the pages
    for (int n = 0; n < doc->Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *page = pass.Page(n);
        if (!page || page->IsFree())
            continue;
        Row row{page->DisplayName(), {}, page->Id(), ".txt"};
        // The list names the files as the file system does.
        const std::string file = html ? htmlout::SiteFile(conv.ObjectFileName(page, 0)) : std::string();
        const std::string second = html ? htmlout::SiteFile(conv.ObjectFileName(page, 1)) : std::string();
        const std::string secondSize = html ? sizeText(folder + second) : std::string();
        // The order must follow Columns. The first file name is shown even before it exists, with
        // an empty size; the second is shown only when its file is found. For the other list
        // types, names and sizes stay empty.
        row.SubItems = {html ? sizeText(folder + file) : std::string(),
                        "Page",
                        file,
                        secondSize,
                        secondSize.empty() ? std::string() : second,
                        std::to_string(page->Revision())};
        rows_.push_back(std::move(row));
    }
    sort(FileSortType);
    if (OnReload)
        OnReload();
}

void TVekListHtmlToTx::SetFileSortType(TFileSortType value)
{
    if (value == FileSortType)
        return;
    FileSortType = value;
    sort(value);
}

// SubItems has no sort key for columns 3 to 5, so clicks there leave the order alone. The chosen
// order lasts until the next sort: FillList goes back to FileSortType.
void TVekListHtmlToTx::ColumnClick(int column)
{
    switch (column) {
    case 0: sort(fsName); break;
    case 1: sort(fsSize); break;
    case 2: sort(fsType); break;
    case 6: sort(fsVersion); break;
    default: break;
    }
}

// Only a row with an object identifier can rename something. The caption changes only if the
// object is still found, so list and document agree; the row keeps its place, as nothing is sorted
// again here.
void TVekListHtmlToTx::ItemEdited(std::size_t row, const std::string &caption)
{
    TVekset *doc = LinkedDocument();
    if (!doc || row >= rows_.size() || rows_[row].Data < 0)
        return;
    if (TVekoggetto *o = doc->Objects().ObjectById(rows_[row].Data)) {
        o->SetName(caption);
        rows_[row].Caption = caption;
    }
}

// Stable, so rows that compare equal keep the order they had, for instance that of an earlier
// column click.
void TVekListHtmlToTx::sort(TFileSortType kind)
{
    const auto lower = [](const std::string &s) { return plat::lowerCase(s); };
    const auto compare = [&](const Row &a, const Row &b) -> int {
        // Gives -1, 0 or 1 using only "<", so it serves both numbers and strings, and a nonzero
        // result can be returned at once before the next key is tried.
        const auto three = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
        switch (kind) {
        case fsName: return three(lower(a.Caption), lower(b.Caption));
        // Compared as numbers, so "900" comes before "1000"; a missing file has an empty size and
        // counts as 0.
        case fsSize: return three(leadingNumber(a.SubItems[0]), leadingNumber(b.SubItems[0]));
        case fsType:
            // Upper-case "CSS" sorts before "Page", so the style sheet leads the list in this
            // order, and the pages follow by title.
            if (const int t = three(a.SubItems[1], b.SubItems[1]))
                return t;
            return three(a.Caption, b.Caption);
        case fsVersion:
            if (const int v = three(leadingNumber(a.SubItems[5]), leadingNumber(b.SubItems[5])))
                return v;
            if (const int s = three(a.SubItems[0], b.SubItems[0]))
                return s;
            return three(lower(a.Caption), lower(b.Caption));
        }
        return 0;
    };
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row &a, const Row &b) { return compare(a, b) < 0; });
}
