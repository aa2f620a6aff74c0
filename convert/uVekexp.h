// The HTML converter of the writer: a document's pages exported as a folder of HTML files (a site) with its style
// sheet, redirect and frame-set pages, pictures and files, and the HTML Help project files beside it. Every name
// that comes from the document is reduced to a safe base name, and every text is escaped for where it lands.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/u3MyFont.h"
#include "platform/ReplacingFile.h"
#include "uVekconv.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TVekoggetto;

// A list of objects in the order they were added, each at most once.
class TObjectList {
public:
    // False when the object is nil or listed already.
    bool Add(TVekoggetto *object);
    bool Contains(TVekoggetto *object) const { return seen_.count(object) != 0; }
    const std::vector<TVekoggetto *> &Items() const { return items_; }
    std::size_t Count() const { return items_.size(); }
    TVekoggetto *At(std::size_t i) const { return items_[i]; }

private:
    std::vector<TVekoggetto *> items_;
    std::unordered_set<TVekoggetto *> seen_;
};

enum TExpCSS { ecUseCSS, ecEmulateFF };

// The formatting state of one nesting level of the page writer (and of the HTML reader).
struct THt2State {
    std::string FontName = "Arial";
    int Size = 10;
    std::uint32_t Color = 0;
    std::uint8_t Style = 0; // 1 bold, 2 italic, 4 underline, 8 strikeout
    int LinkSize = -1;
    std::uint32_t LinkColor = 0xFF0000;
    std::uint8_t LinkStyle = 4;
    int LeftMargin = 10, RightMargin = 10, TopMargin = 0, BottomMargin = 0;
    int LineHeight = -32000;
    int FirstIndent = 0;
    int MeasureUnit = 1;
    int Alignment = 0;
    int Numbering = 0;
    std::uint8_t Position = 0; // 0 normal, 1 subscript, 2 superscript
    bool FontOpen = false;
    // The reader's own fields.
    int ReaderValue = 0;
    std::uint8_t ReaderByte = 0;
    TVekoggetto *ReaderObject = nullptr;

    void Reset();
    void Assign(const THt2State &source) { *this = source; }
    // The record part taken from a paragraph-style object.
    void AssignStyle(const TVekoggetto &style);
};

class THt2StateList {
public:
    THt2StateList() : current_(std::make_unique<THt2State>()) {}
    THt2State &Current() { return *current_; }
    void Push()
    {
        saved_.push_back(*current_);
        kinds_.push_back(-1);
    }
    bool Pop();
    void Clear();
    // The reader's nesting: 0 table, 1 table cell, 2 block, 3 character formatting, 4 subscript or superscript.
    // PushKind saves the current state with its kind; PopKind restores what that kind gives back (see the
    // reader) and is false when nothing matched.
    void PushKind(int kind)
    {
        saved_.push_back(*current_);
        kinds_.push_back(kind);
    }
    bool PopKind(int kind);
    std::size_t Depth() const { return saved_.size(); }

private:
    std::unique_ptr<THt2State> current_;
    std::vector<THt2State> saved_;
    std::vector<int> kinds_;
    void restoreCharacterFields(const THt2State &from);
};

// The features argument of a window-opening call, from the 22-byte window record at the data's start: ",''"
// without data (or with fewer than 22 bytes).
std::string WindowFeatures(const std::string *record);
// The FONT element that makes Font out of Base; empty when nothing differs.
std::string FontTag(const TMyFont &base, const TMyFont &font, bool force, bool compatible);
// The HTML font size ("-2" ... "+4") of a point size.
std::string HtmlFontSize(int points);

// Escapes for where a text from the document lands in HTML.
namespace htmlout {
// The extension of a file name (from its last "." after the last folder separator), lower case.
std::string LowerExtension(std::string_view name);
// Text inside an attribute value in double or single quotes, or element content.
std::string Attr(std::string_view s);
// The body of a "<!-- ... -->" comment: no "--" inside, no "-" at its end.
std::string Comment(std::string_view s);
// The page marker comment an exported page carries, with the page's number and its document's file name alone:
// a published site shows no folder of the author's. The HTML import reads it back (TVektoHtml::ReadPageMarker) and
// looks for that document beside the page. Bytes the comment or the marker cannot hold ("%", the double quote,
// line breaks and the second of two hyphens) and every byte beyond ASCII (the name is UTF-8, the page may declare
// another code page) travel as "%" and two hexadecimal digits: the comment is ASCII, the same in every code page.
std::string PageMarker(int page, std::string_view documentPath);
// The document name of a marker as written, its "%" escapes undone.
std::string PageMarkerName(std::string_view written);
// The META line that declares the encoding of a page's bytes, the first line of its head: the document's character
// set, or Windows-1252, the engine's own, when it has none.
std::string CharsetMeta(std::string_view charset);
// The inside of a single-quoted JavaScript string (in a script element or an event attribute before Attr).
std::string JsString(std::string_view s);
// A JavaScript identifier made of a name: letters, digits and "_" only, never starting with a digit.
std::string JsIdentifier(std::string_view s);
// A file name the site may hold: the base name (after any "/" or "\"), letters, digits, ".", "-" and "_" kept,
// anything else made "_", no leading "."; "file" when nothing is left.
std::string SafeFileName(std::string_view s);
// How a stored name is spelt: bytes of a code page (a page's export name, the export prefix), or a name the file
// system gave (an embedded file's), UTF-8 when it is well-formed UTF-8 and bytes of the code page otherwise.
enum class NameSpelling { CodePage, FileSystem };
// The name of a site file made of a stored name, as the file system spells it (UTF-8): the base name (after any "/"
// or "\"), its letters and digits of every script, ".", "-" and "_" kept, anything else made "_", no leading ".";
// "file" when nothing is left. A name of ASCII bytes comes out as SafeFileName makes it.
std::string SiteFileName(std::string_view stored, int codePage, NameSpelling spelling = NameSpelling::CodePage);
// A site file's name as the pages link to it: every byte beyond ASCII as "%" and two hexadecimal digits, so the link
// is ASCII whatever code page the page declares, and a browser asks for the UTF-8 name the file has on disk.
std::string SiteLink(std::string_view fileName);
// The file name a site link names (SiteLink undone).
std::string SiteFile(std::string_view link);
// The files of one export folder kept under names made of the book's own (pictures and files kept under their own
// names, help topics' bitmaps). Two such names may meet once the characters a file name cannot keep are replaced
// ("a b.gif" and "a_b.gif" both give "a_b.gif"), or differ only in case, which not every server tells apart: of
// the claimants of one name, the one whose name needed no change keeps it (else the first), and each other gets
// the stem, "_" and the first number from 2 that no claimant's name has, before the extension. Claims are made in
// the book's order, not the order the pages are written in, so every export of the book names a file the same.
// The names the export gives files of its own making in that folder (pages, style sheet, project files...) are
// reserved: they keep their form, and a claimant meeting one, in any case, gets a number as above.
class KeptFileNames {
public:
    struct Claim {
        const void *key;
        std::string wanted; // as on disk (UTF-8)
        bool exact;         // the stored name as it stands: nothing was replaced
    };
    // Names every claim of the list, none of them a Reserved name; what was named before is forgotten.
    void Assign(const std::vector<Claim> &claims, const std::vector<std::string> &reserved = {});
    // The name given to Key; nil when it made no claim.
    const std::string *Find(const void *key) const;
    // Names one claim made after Assign: its name when no one has it, else one with a number.
    const std::string &Add(const void *key, const std::string &wanted);
    void Clear();
    bool Empty() const { return names_.empty(); }
    // Whether a claimant was given Name, in any case.
    bool Given(const std::string &name) const;

private:
    std::map<const void *, std::string> names_;
    std::unordered_set<std::string> taken_;    // every name given or reserved, case-folded
    std::unordered_set<std::string> reserved_; // the reserved ones alone
};
// A length in pixels in a unit (0 cm, 1 mm, 2 in, 3 pt, 4 pc, 5 px; others count as px), rounded, with its name.
std::string CssMeasure(int pixels, int unit);
// Writes a file of the site (a local path; "\\" counts as "/"), replacing it whole. An export passes its sweep, so
// each folder of the site is cleared of dead writers' temporaries once, not at every file.
void WriteSiteFile(const std::string &path, const std::string &bytes, plat::StaleTemporarySweep *sweep = nullptr);
} // namespace htmlout

class TVektoHtml : public TVekconv {
    Q_OBJECT
public:
    explicit TVektoHtml(QObject *owner = nullptr);
    ~TVektoHtml() override;

    bool ExpMetaTitle = true;
    bool ExpSepImage = false;
    bool ExpOrigName = false;
    int ExpTipoExt = 1; // 0 ".htm", 1 ".html", 2 ".asp", 3 ".shtml"; other values count as 0
    TExpCSS ExpCSS = ecUseCSS;
    bool ImpPreview = false;
    bool ExpMetaKey = true;
    bool ExpCompatibleOB = false;
    bool ExpAlt = false;
    bool ImpSkipTable = false;
    std::string ImagesFolder = "images";
    // The files the caller writes beside the site's pages (as on disk): a picture kept under its own name never
    // takes one of these names.
    std::vector<std::string> FilesBeside;

    void ObjectToStream(plat::MemoryStream &source, plat::Stream &dest) override;
    void ExportPages(const std::vector<int> &pages) override;
    // The page and the objects it links to; Written receives the objects whose files were written, Pictures the
    // pictures and files the page needs (not copied).
    void ExportPage(int pageNumber) override;
    void ExportPage(TObjectList &pictures, TObjectList &written, int pageNumber);
    int ImportFiles(const std::vector<std::string> &files, std::uint8_t mode) override;
    void ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t mode, int styleNumber) override;
    // The page number and document name of a file this program exported (0 and empty when it carries no marker;
    // a document name without the ".vek" extension is cleared). Exports name the document without its folder
    // (older ones with the whole path): a name without a folder is to be looked for beside the HTML file.
    void ReadPageMarker(const std::string &fileName, int &pageNumber, std::string &documentName);
    // The HTML and text files reachable from StartFile by links, breadth-first over Levels levels, without
    // StartFile itself; only files inside StartFile's folder tree are read or listed. Step is called once per file.
    std::vector<std::string> CollectLinkedFiles(const std::string &startFile, int levels,
                                                const std::function<void()> &step = {});
    // Gives every table tag of an imported text paragraph tags around it and rows x columns cells, and drops
    // cell separators outside tables. Builds a new text.
    void RepairTableText(std::string &text);

    // The site-relative name of an object's file ("/" between folders) as the site's pages link to it (SiteLink:
    // ASCII, the file's UTF-8 name escaped); empty for kinds without one. The file on disk is SiteFile of it.
    std::string ObjectFileName(TVekoggetto *object, int pass);
    // The extension of page files.
    std::string PageExtension() const;
    // The export prefix in lower case, reduced to a safe name, as the file system spells it (UTF-8).
    std::string SitePrefix() const;
    // Keeps the site's prefix as the export prefix override, in the engine's bytes (what SitePrefix reads back).
    void StoreSitePrefix();
    void WriteStyleSheet();
    void AfterExport() {}
    // The redirect page's path, or empty when the page needs none.
    std::string WriteRedirectPage(TVekoggetto *page, const std::string &folder);
    // The name of the page's redirect file as on disk (UTF-8), from its export name; empty when it has none.
    std::string AlternativeFileName(TVekoggetto *page) const;
    // The whole HTML file of a page (or of a linked object) in a pass (0 or 1); collects pictures and files into
    // Pictures and objects that need files of their own into Linked (nil: none are collected).
    std::string WritePage(TVekoggetto *page, int pass, TObjectList &pictures, TObjectList *linked);

    // HTML Help project files for the exported pages, beside the site.
    void WriteHelpContents(const std::string &path, const std::vector<int> &pages);
    void WriteHelpIndex(const std::string &path, const std::vector<int> &pages, bool titlesToo);
    void WriteHelpProject(const std::string &path, const std::vector<int> &pages);
    // The files of the HTML Help project of Stem (a base name) beside the site: its project, contents and index
    // files (".HHP", ".HHC", ".HHK"), the compiled help (".chm") and the compiler's index and error log.
    static std::vector<std::string> HelpProjectFiles(const std::string &stem);

    // The attached HTML of an object (text after the leading block of its secondary stream, or of Data when
    // Object is nil) with its reference codes replaced; pictures named by it join Pictures.
    std::string ExpandAttachedHtml(TVekoggetto *object, const std::string *data, TObjectList &pictures);
    // A custom component's template filled from an instance's property values.
    std::string ExpandComponentTemplate(TVekoggetto *media, TVekoggetto *component, TObjectList &pictures);

    // The folders this export has cleared of dead writers' temporaries; a new export starts it again.
    plat::StaleTemporarySweep &SiteSweep() { return siteSweep_; }
    // A new export run: its sweep starts again and no file of the site is named yet.
    void StartSite();

private:
    plat::StaleTemporarySweep siteSweep_;
    // The files of the site's folder this run has named (case-folded) and the page each is of (-1: no page's):
    // every page's own files and the site's (siteOwnFiles), then the redirect pages as they are written. A
    // redirect page never takes a name another file has.
    std::map<std::string, std::int32_t> siteNames_;
    void beginExport();
    // Writes the site file a link names.
    void writeFile(const std::string &link, const std::string &bytes);
    // An object's file name as on disk (UTF-8); ObjectFileName links to it.
    std::string siteFileName(TVekoggetto *object, int pass);
    // Name, or a name made of it and Page's number when this run has named a file so already; claimed either way.
    std::string unclaimedName(const std::string &name, std::int32_t page);
    // Pictures and files kept under their own names, named once per run for the whole book, and what they were
    // named by (a change of book or option names them again).
    struct KeptBasis {
        const TVekset *book = nullptr;
        bool origName = false;
        int codePage = 0;
        // What the names of the export's own files are made of.
        std::string prefix, extension, imagesFolder;
        bool sepImage = false;
        std::int32_t cover = 0;
        bool coverAsIndex = false;
        std::vector<std::string> beside;
        bool operator==(const KeptBasis &) const = default;
    };
    htmlout::KeptFileNames keptNames_;
    std::optional<KeptBasis> keptBasis_; // none: not named in this run
    // The kept names of this run, named for the whole book at the first need, after the site's own files are
    // claimed in siteNames_; none is a name the export gives a file of its own making in the same folder.
    const htmlout::KeptFileNames &keptNames();
    // A file of the export's own making in the site's folder (as on disk) and the page it is of (-1: no page's).
    struct OwnFile {
        std::string name;
        std::int32_t page;
    };
    std::vector<OwnFile> siteOwnFiles();
    // The name of a picture or file named by its number, without its folder; those of the whole book.
    std::string numberedName(const TVekoggetto &object) const;
    std::vector<std::string> numberedNames() const;
    // The book's live pictures and files (every one, of pages not exported too).
    std::vector<TVekoggetto *> pictureFiles() const;
    bool keptUnderOwnName(const TVekoggetto &object) const;
    // The stored name of an object's file as the site's file system spells it (before it is made unique).
    std::string ownSiteName(const std::string &stored) const;
    // The unique name of an object kept under its own name.
    std::string keptName(TVekoggetto &object);
    std::string localPath(const std::string &relative) const;
};
