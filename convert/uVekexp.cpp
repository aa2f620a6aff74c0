// The HTML site writer: options, the three passes of an export, the naming of every file of the site, the style
// sheet and the redirect pages; the escapes every writer of the site uses.
#include "uVekexp.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "platform/DelphiMath.h"
#include "platform/ReplacingFile.h"
#include "platform/TextScan.h"
#include "platform/Win1252.h"
#include "write/uVekconvWrite.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace {

constexpr std::array<const char *, 4> kPageExtensions = {".htm", ".html", ".asp", ".shtml"};
constexpr std::array<const char *, 6> kUnitNames = {"cm", "mm", "in", "pt", "pc", "px"};

bool isLive(const TVekoggetto *o)
{
    return o && !o->IsFree();
}

// What a file name keeps of ASCII: letters, digits, ".", "-" and "_".
bool safeAscii(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// A file name without leading dots; "file" when nothing is left.
std::string withoutLeadingDots(std::string name)
{
    name.erase(0, std::min(name.find_first_not_of('.'), name.size()));
    return name.empty() ? std::string("file") : name;
}

} // namespace

// ---- escapes ---------------------------------------------------------------------------------------------------

namespace htmlout {

std::string LowerExtension(std::string_view name)
{
    const std::size_t sep = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
        return {};
    return plat::lowerCase(name.substr(dot));
}

std::string Attr(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Comment(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // A blank between two hyphens: the comment can hold neither "--" nor "-->".
        if (c == '-' && !out.empty() && out.back() == '-')
            out += ' ';
        out += c;
    }
    if (!out.empty() && out.front() == '>')
        out.insert(out.begin(), ' ');
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

std::string PageMarker(int page, std::string_view documentPath)
{
    static const char *const hex = "0123456789ABCDEF";
    const std::string name = std::filesystem::path(std::string(documentPath)).filename().string();
    std::string out = "<!-- pagPellio=\"" + std::to_string(page) + ";";
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '%' || c == '"' || u < 32 || u > 126 || (c == '-' && out.back() == '-')) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\" -->";
}

std::string PageMarkerName(std::string_view written)
{
    return plat::percentDecoded(written);
}

std::string CharsetMeta(std::string_view charset)
{
    return "<META http-equiv=\"Content-Type\" content=\"text/html; charset=" +
           Attr(charset.empty() ? std::string_view("windows-1252") : charset) + "\">\n";
}

std::string JsString(std::string_view s)
{
    static const char *const hex = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += c;
        } else if (u < 32 || c == '"' || c == '<' || c == '>' || c == '&') {
            // Hexadecimal escapes keep script and attribute text alike free of markup.
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsIdentifier(std::string_view s)
{
    std::string out;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += ok ? c : '_';
    }
    if (out.empty() || (out[0] >= '0' && out[0] <= '9'))
        out.insert(out.begin(), '_');
    return out;
}

std::string SafeFileName(std::string_view s)
{
    const std::size_t sep = s.find_last_of("/\\");
    if (sep != std::string_view::npos)
        s.remove_prefix(sep + 1);
    std::string out;
    for (const char c : s)
        out += safeAscii(static_cast<unsigned char>(c)) ? c : '_';
    return withoutLeadingDots(std::move(out));
}

namespace {

// The characters of a stored name: UTF-8 when the file system gave it and it is well-formed, else the code page's.
std::u32string storedCharacters(std::string_view stored, int codePage, NameSpelling spelling)
{
    std::u32string chars;
    if (spelling == NameSpelling::FileSystem) {
        for (std::size_t at = 0; at < stored.size();) {
            char32_t ch = 0;
            const std::size_t n = plat::decodeUtf8(stored, at, ch);
            if (n == 0) {
                chars.clear();
                break;
            }
            chars += ch;
            at += n;
        }
        if (!chars.empty() || stored.empty())
            return chars;
    }
    for (const char c : stored)
        chars += plat::codePageToUnicode(static_cast<unsigned char>(c), codePage);
    return chars;
}

} // namespace

std::string SiteFileName(std::string_view stored, int codePage, NameSpelling spelling)
{
    const std::size_t sep = stored.find_last_of("/\\");
    if (sep != std::string_view::npos)
        stored.remove_prefix(sep + 1);
    std::string out;
    for (const char32_t ch : storedCharacters(stored, codePage, spelling)) {
        if (ch < 0x80) {
            out += safeAscii(ch) ? static_cast<char>(ch) : '_';
            continue;
        }
        // Letters, digits and the marks that belong to them in every script; no symbol, space or control.
        const bool letter =
            ch <= 0x10FFFF && (QChar::isLetterOrNumber(ch) || QChar::category(ch) == QChar::Mark_NonSpacing ||
                               QChar::category(ch) == QChar::Mark_SpacingCombining);
        if (letter)
            plat::appendUtf8(out, ch);
        else
            out += '_';
    }
    return withoutLeadingDots(std::move(out));
}

std::string SiteLink(std::string_view fileName)
{
    static const char *const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(fileName.size());
    for (const char c : fileName) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::string SiteFile(std::string_view link)
{
    return plat::percentDecoded(link);
}

namespace {

std::string numbered(const std::string &name, int n)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t at = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, at) + "_" + std::to_string(n) + name.substr(at);
}

// A file name as a server that does not tell case apart sees it (UTF-8 in, UTF-8 out).
std::string folded(const std::string &name)
{
    return QString::fromStdString(name).toCaseFolded().toStdString();
}

} // namespace

void KeptFileNames::Clear()
{
    names_.clear();
    taken_.clear();
    reserved_.clear();
}

void KeptFileNames::Assign(const std::vector<Claim> &claims, const std::vector<std::string> &reserved)
{
    Clear();
    for (const std::string &name : reserved)
        reserved_.insert(folded(name));
    taken_ = reserved_;
    // Every wanted name is reserved first, so a number never gives a name some claimant has as its own.
    std::map<std::string, const Claim *> keeper;
    for (const Claim &claim : claims) {
        std::string name = folded(claim.wanted);
        if (taken_.contains(name))
            continue;
        const Claim *&first = keeper[std::move(name)];
        if (!first || (claim.exact && !first->exact))
            first = &claim;
    }
    for (const auto &[lower, claim] : keeper) {
        taken_.insert(lower);
        names_[claim->key] = claim->wanted;
    }
    for (const Claim &claim : claims)
        if (!names_.contains(claim.key))
            Add(claim.key, claim.wanted);
}

bool KeptFileNames::Given(const std::string &name) const
{
    const std::string key = folded(name);
    return taken_.contains(key) && !reserved_.contains(key);
}

const std::string *KeptFileNames::Find(const void *key) const
{
    const auto at = names_.find(key);
    return at == names_.end() ? nullptr : &at->second;
}

const std::string &KeptFileNames::Add(const void *key, const std::string &wanted)
{
    std::string candidate = wanted;
    for (int n = 2; taken_.contains(folded(candidate)); ++n)
        candidate = numbered(wanted, n);
    taken_.insert(folded(candidate));
    return names_[key] = std::move(candidate);
}

} // namespace htmlout

bool TObjectList::Add(TVekoggetto *object)
{
    if (!object || !seen_.insert(object).second)
        return false;
    items_.push_back(object);
    return true;
}

// ---- the converter ---------------------------------------------------------------------------------------------

TVektoHtml::TVektoHtml(QObject *owner) : TVekconv(owner) {}

TVektoHtml::~TVektoHtml() = default;

void TVektoHtml::ObjectToStream(plat::MemoryStream &, plat::Stream &) {}

void TVektoHtml::ImportStream(const std::string &, plat::Stream &, std::uint8_t, int) {}

std::string TVektoHtml::PageExtension() const
{
    const int k = ExpTipoExt >= 0 && ExpTipoExt < static_cast<int>(kPageExtensions.size()) ? ExpTipoExt : 0;
    return kPageExtensions[static_cast<std::size_t>(k)];
}

std::string TVektoHtml::SitePrefix() const
{
    // The prefix is option text, Windows-1252 like the document's other options, whatever the page's code page.
    const std::string prefix = plat::lowerCase(GetExportPrefix(*this));
    return prefix.empty() ? prefix : htmlout::SiteFileName(prefix, plat::kWesternCodePage);
}

void TVektoHtml::StoreSitePrefix()
{
    // Every character of the site's prefix came from a Windows-1252 byte, so that code page holds it whole.
    ExpPrefixOverride = plat::TextCodec(plat::kWesternCodePage).EncodeUtf8(SitePrefix()).bytes;
}

void TVektoHtml::StartSite()
{
    siteSweep_.clear();
    siteNames_.clear();
    keptNames_.Clear();
    keptBasis_.reset();
}

void TVektoHtml::beginExport()
{
    ClipboardMode = false;
    StartSite();
    // The prefix is the linked document's at every export: one left over from another document would name
    // (and overwrite) that document's site. It stays engine text: what the site's names make of it, in its bytes.
    ExpPrefixOverride.clear();
    StoreSitePrefix();
    WriteStyleSheet();
    QDir().mkpath(QString::fromStdString(localPath({})));
}

std::string TVektoHtml::localPath(const std::string &relative) const
{
    std::string folder = ExportPath;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + relative;
}

void htmlout::WriteSiteFile(const std::string &path, const std::string &bytes, plat::StaleTemporarySweep *sweep)
{
    plat::ReplaceOptions options;
    options.createMode = 0666;
    // An export can always be made again: each file is replaced whole, without waiting for the disk.
    options.durable = false;
    options.sweep = sweep;
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    plat::replaceFileWith(local, bytes, options);
}

void TVektoHtml::writeFile(const std::string &link, const std::string &bytes)
{
    htmlout::WriteSiteFile(localPath(htmlout::SiteFile(link)), bytes, &siteSweep_);
}

std::string TVektoHtml::ObjectFileName(TVekoggetto *object, int pass)
{
    if (!object || !LinkedVekset)
        return {};
    if (object->Kind == internetLink) {
        const std::string address = vek::Link(*object).Address();
        std::string file;
        bool isThis = false;
        int page = -1;
        if (address.rfind("pellio:", 0) == 0 && LinkedVekset->ParseDocumentLink(address, file, isThis, page)) {
            const QString from = QFileInfo(QString::fromStdString(LinkedVekset->VekFileName())).absolutePath();
            const QString to = QFileInfo(QString::fromStdString(file)).absolutePath();
            std::string relative = QDir(from).relativeFilePath(to).toStdString();
            relative = relative == "." ? std::string() : relative + "/";
            // The other document's site names its files the way this one does (its prefix is option text).
            const std::string name = plat::lowerCase(DocumentPageFileName(file, page, PageExtension()));
            return htmlout::SiteLink(BackslashToSlash(
                relative + (name.empty() ? name : htmlout::SiteFileName(name, plat::kWesternCodePage))));
        }
        return address; // an address of the author's, as it stands
    }
    return htmlout::SiteLink(siteFileName(object, pass));
}

std::string TVektoHtml::siteFileName(TVekoggetto *object, int pass)
{
    const std::string prefix = SitePrefix();
    const std::string folder =
        ExpSepImage ? htmlout::SiteFileName(ImagesFolder, plat::kWesternCodePage) + "/" : std::string();
    const char letter = pass == 0 ? '_' : pass == 1 ? '-' : '=';
    switch (object->Kind) {
    case testoHtml: {
        if (object->Number == LinkedVekset->CoverPage()) {
            if (LinkedVekset->Header().coverAsIndex() && pass == 0) {
                TVekoggetto *settings = LinkedVekset->SettingsObject();
                const std::string index = settings ? settings->GetSetting("index") : std::string();
                if (!index.empty())
                    return htmlout::SiteFileName(index, plat::kWesternCodePage);
            }
            return prefix + letter + "index" + PageExtension();
        }
        return prefix + letter + IntToLowHex(static_cast<std::uint32_t>(object->Number), 6) + PageExtension();
    }
    case genLink:
    case immagine: {
        return folder + (keptUnderOwnName(*object) ? keptName(*object) : numberedName(*object));
    }
    case immagineNew: {
        TVekoggetto *picture = object->ImageObject();
        return picture && picture != object ? siteFileName(picture, pass) : std::string();
    }
    default: return {};
    }
}

std::string TVektoHtml::numberedName(const TVekoggetto &object) const
{
    return SitePrefix() + (object.Kind == genLink ? "_g" : "_i") +
           IntToLowHex(static_cast<std::uint32_t>(object.Number), 6) +
           htmlout::LowerExtension(htmlout::SafeFileName(object.FileName()));
}

bool TVektoHtml::keptUnderOwnName(const TVekoggetto &object) const
{
    if (object.Kind == immagine)
        return ExpOrigName;
    if (object.Kind != genLink)
        return false;
    // Java classes and movies are looked for under their own names whatever the option says.
    const std::string ext = htmlout::LowerExtension(object.FileName());
    return ExpOrigName || ext.find(".cla") != std::string::npos || ext.find(".mov") != std::string::npos;
}

std::string TVektoHtml::ownSiteName(const std::string &stored) const
{
    // An embedded file's name is the one its file had: the file system's spelling.
    return htmlout::SiteFileName(stored, CodePageOf(LinkedVekset), htmlout::NameSpelling::FileSystem);
}

std::vector<TVekoggetto *> TVektoHtml::pictureFiles() const
{
    std::vector<TVekoggetto *> objects;
    for (const int kind : {immagine, genLink}) {
        const int count = LinkedVekset->Objects().SlotCount(kind);
        for (int n = 0; n < count; ++n)
            if (TVekoggetto *o = LinkedVekset->Objects().GetObject(kind, n); isLive(o))
                objects.push_back(o);
    }
    return objects;
}

std::vector<std::string> TVektoHtml::numberedNames() const
{
    std::vector<std::string> names;
    for (const TVekoggetto *o : pictureFiles())
        if (!keptUnderOwnName(*o))
            names.push_back(numberedName(*o));
    return names;
}

std::vector<TVektoHtml::OwnFile> TVektoHtml::siteOwnFiles()
{
    // Every page's files, of pages not exported too: no name depends on which pages an export takes. A redirect
    // meeting its page's own file is not written; the page alone (pass 1) is a file of its own.
    std::vector<OwnFile> files;
    const int pages = LinkedVekset->Objects().SlotCount(testoHtml);
    for (int n = 0; n < pages; ++n) {
        if (TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, n); isLive(page)) {
            files.push_back({siteFileName(page, 0), n});
            files.push_back({siteFileName(page, 1), -1});
        }
    }
    // The style sheet, the cart's script the pages include (the author puts it there), what the caller writes
    // beside the pages, and the pictures and files named by their numbers when they are not in a folder of their own.
    const std::string prefix = SitePrefix();
    files.push_back({prefix + "_style.css", -1});
    files.push_back({prefix + "_js.js", -1});
    for (const std::string &name : FilesBeside)
        files.push_back({name, -1});
    if (!ExpSepImage)
        for (std::string &name : numberedNames())
            files.push_back({std::move(name), -1});
    return files;
}

const htmlout::KeptFileNames &TVektoHtml::keptNames()
{
    const KeptBasis basis{LinkedVekset,
                          ExpOrigName,
                          CodePageOf(LinkedVekset),
                          SitePrefix(),
                          PageExtension(),
                          ImagesFolder,
                          ExpSepImage,
                          LinkedVekset ? LinkedVekset->CoverPage() : 0,
                          LinkedVekset && LinkedVekset->Header().coverAsIndex(),
                          FilesBeside};
    if (!LinkedVekset || basis == keptBasis_)
        return keptNames_;
    // The site's own files are claimed first; the redirects of this run keep the claims they made.
    std::vector<std::string> reserved; // the names the kept files' folder has for files of the export's making
    for (OwnFile &file : siteOwnFiles()) {
        siteNames_.try_emplace(htmlout::folded(file.name), file.page);
        if (!ExpSepImage)
            reserved.push_back(std::move(file.name));
    }
    if (ExpSepImage) {
        reserved = numberedNames();
    } else {
        // The redirects' names: every export name, and the cover's redirect when its file has the "index" name.
        const int pages = LinkedVekset->Objects().SlotCount(testoHtml);
        for (int n = 0; n < pages; ++n) {
            TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, n);
            if (std::string redirect = isLive(page) ? AlternativeFileName(page) : std::string(); !redirect.empty())
                reserved.push_back(std::move(redirect));
        }
        reserved.push_back(SitePrefix() + "_index" + PageExtension());
    }
    // Every picture and file of the book claims its name, those of pages not exported too.
    std::vector<htmlout::KeptFileNames::Claim> claims;
    for (TVekoggetto *o : pictureFiles()) {
        if (!keptUnderOwnName(*o))
            continue;
        const std::string stored = o->FileName();
        const std::size_t sep = stored.find_last_of("/\\");
        std::string name = ownSiteName(stored);
        const bool exact = name == (sep == std::string::npos ? stored : stored.substr(sep + 1));
        claims.push_back({o, std::move(name), exact});
    }
    keptNames_.Assign(claims, reserved);
    keptBasis_ = basis;
    return keptNames_;
}

std::string TVektoHtml::keptName(TVekoggetto &object)
{
    if (const std::string *name = keptNames().Find(&object))
        return *name;
    return keptNames_.Add(&object, ownSiteName(object.FileName()));
}

std::string TVektoHtml::AlternativeFileName(TVekoggetto *page) const
{
    if (!page || page->Kind != testoHtml)
        return {};
    const vek::Page view(*page);
    const std::string name = view.HasExportName() ? view.ExportName() : std::string();
    // The export name is the page's own text, in its book's code page.
    return name.empty() ? std::string() : htmlout::SiteFileName(name, CodePageOf(LinkedVekset));
}

namespace {

std::string measure(int pixels, int unit)
{
    const int u = unit >= 0 && unit < static_cast<int>(kUnitNames.size()) ? unit : umPixel;
    const auto value = plat::Round(ConvertMeasure(umPixel, static_cast<TUnitOfMeasure>(u), static_cast<float>(pixels)));
    return std::to_string(value) + kUnitNames[static_cast<std::size_t>(u)];
}

} // namespace

std::string htmlout::CssMeasure(int pixels, int unit)
{
    return measure(pixels, unit);
}

void TVektoHtml::WriteStyleSheet()
{
    if (!LinkedVekset)
        return;
    QDir().mkpath(QString::fromStdString(localPath({})));
    std::string css = "/* Corvane Pellio CSS */\r\n\r\n";
    const auto line = [&css](const std::string &property) { css += "\t" + property + ";\r\n"; };
    for (int n = 0; n < LinkedVekset->Objects().SlotCount(stileParagrafo); ++n) {
        TVekoggetto *style = LinkedVekset->Objects().GetObject(stileParagrafo, n);
        if (!isLive(style))
            continue;
        const vek::Style r(*style);
        const int unit = r.MeasureUnit();
        const std::uint8_t bits = r.FontStyle();
        std::string name = r.Name().substr(0, 35);
        // A "*/" in the name would end the comment early.
        for (std::size_t at; (at = name.find("*/")) != std::string::npos;)
            name.insert(at + 1, " ");
        css += "/* " + name + " */\r\nDIV.s" + std::to_string(n) + " {\r\n";
        // The font name is written inside a quoted CSS string: no quote or markup may end it.
        std::string font = r.FontName();
        std::erase_if(font, [](char c) { return c == '"' || c == '\\' || c == '<' || c == '>' || c == ';'; });
        line("font-family:\"" + font + "\"");
        line("font-size:" + std::to_string(r.Size()) + "pt");
        line("color:#" + ColorToHex(r.Color()));
        if (bits & fsItalic)
            line("font-style:italic");
        if (bits & fsBold)
            line("font-weight:bold");
        if (bits & fsUnderline)
            line("text-decoration:underline");
        else if (bits & fsStrikeOut)
            line("text-decoration:line-through");
        using vek::StyleLength;
        if (r.Length(StyleLength::LineHeight) != -32000)
            line("line-height:" + measure(r.Length(StyleLength::LineHeight), unit));
        line("margin-left:" + measure(r.Length(StyleLength::Left), unit));
        line("margin-right:" + measure(r.Length(StyleLength::Right), unit));
        line("margin-top:" + measure(r.Length(StyleLength::Top), unit));
        line("margin-bottom:" + measure(r.Length(StyleLength::Bottom), unit));
        line("text-indent:" + measure(r.Length(StyleLength::FirstIndent), unit));
        static const char *const aligns[] = {"left", "right", "center", "justify"};
        const int align = r.Alignment();
        line(std::string("text-align:") + aligns[align >= 0 && align < 4 ? align : 0]);
        const int numbering = r.Numbering();
        css += numbering == 6    ? "\tlist-style-type:decimal;"
               : numbering == 10 ? "\tlist-style-type:disc;"
                                 : "\tlist-style-type:none;";
        css += "\t}\r\n";

        const std::uint8_t linkBits = r.LinkStyle();
        css += "A.s" + std::to_string(n) + " {\r\n";
        line("color:#" + ColorToHex(r.LinkColor()));
        if (r.LinkSize() > 0)
            line("font-size:" + std::to_string(r.LinkSize()) + "pt");
        if (linkBits & fsItalic)
            line("font-style:italic");
        if (linkBits & fsBold)
            line("font-weight:bold");
        if (!(linkBits & fsUnderline))
            line("text-decoration:none");
        else if (linkBits & fsStrikeOut)
            line("text-decoration:line-through");
        css += "\t}\r\n";
    }
    writeFile(htmlout::SiteLink(SitePrefix() + "_style.css"), css);
    AfterExport();
}

std::string TVektoHtml::WriteRedirectPage(TVekoggetto *page, const std::string &folder)
{
    if (!page || !LinkedVekset)
        return {};
    std::string name = AlternativeFileName(page);
    if (name.empty()) {
        if (page->Number != LinkedVekset->CoverPage() || !LinkedVekset->Header().coverAsIndex())
            return {};
        name = SitePrefix() + "_index" + PageExtension();
    }
    const std::string target = ObjectFileName(page, 0);
    const std::string file = htmlout::folded(htmlout::SiteFile(target));
    siteNames_[file] = page->Number;
    if (htmlout::folded(name) == file)
        return {}; // the page's own file carries that name already
    name = unclaimedName(name, page->Number);
    const vek::Page r(*page);
    std::string html = "<HTML><HEAD>\r\n" + htmlout::CharsetMeta(LinkedVekset->GetCharSet());
    const std::string title = StripBracePrefix(r.Title());
    if (!title.empty())
        html += "<TITLE>" + htmlout::Attr(title) + "\r\n</TITLE>\r\n";
    html += htmlout::PageMarker(static_cast<int>(page->Number), LinkedVekset->VekFileName()) + "\r\n";
    html += "<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;URL=" + htmlout::Attr(target) + "\">\r\n</HEAD>\r\n<BODY";
    TVekoggetto *background = LinkedVekset->Objects().GetObject(immagine, r.BackPicture());
    if (r.BackPicture() >= 0 && isLive(background))
        html += " BACKGROUND=\"" + htmlout::Attr(ObjectFileName(background, 2)) + "\"";
    html += " TEXT=#" + ColorToHex(r.TextColor()) + " LINK=#" + ColorToHex(r.LinkColor()) + " VLINK=#" +
            ColorToHex(r.VisitedColor()) + " BGCOLOR=#" + ColorToHex(r.BackColor()) + ">\r\n";
    html += "<p><p><p><p><center><A HREF=\"" + htmlout::Attr(target) +
            "\">Loading...</A></center>\r\n"
            "</BODY></HTML>\r\n";
    std::string dir = folder;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    htmlout::WriteSiteFile(dir + name, html);
    return dir + name;
}

std::string TVektoHtml::unclaimedName(const std::string &name, std::int32_t page)
{
    // Two export names may make one file name (letters the code page lacked were stored as "?", or they differ in
    // case alone), or one may be the name of another page's file or of a file of the site: the second page to claim
    // it gets its number after the stem, so no page's redirect replaces another file.
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    // Files kept under their own names in this folder yield to the wanted name, not to a numbered one.
    const htmlout::KeptFileNames &kept = keptNames();
    const auto taken = [&](const std::string &candidate) {
        const auto at = siteNames_.find(htmlout::folded(candidate));
        return (at != siteNames_.end() && at->second != page) || (!ExpSepImage && kept.Given(candidate));
    };
    std::string candidate = name;
    for (int n = 1; taken(candidate); ++n)
        candidate = stem + "-" + IntToLowHex(static_cast<std::uint32_t>(page), 6) +
                    (n > 1 ? "-" + std::to_string(n) : std::string()) + ext;
    siteNames_[htmlout::folded(candidate)] = page;
    return candidate;
}

// ---- the export ------------------------------------------------------------------------------------------------

void TVektoHtml::ExportPages(const std::vector<int> &pages)
{
    if (!LinkedVekset)
        return;
    beginExport();
    TObjectList pictures;
    TObjectList linked;
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, pages[static_cast<std::size_t>(i)]);
        if (!isLive(page))
            continue;
        Progress(i, count, 1);
        const TPageTextUse use(page); // an export of many pages holds one page's text at a time
        if (!MayWrite(*page))
            continue;
        writeFile(ObjectFileName(page, 0), WritePage(page, 0, pictures, &linked));
        WriteRedirectPage(page, localPath({}));
    }
    // Pass 2: the files of frames and separate windows; what they link to gets no file of its own.
    const std::size_t linkedCount = linked.Count();
    for (std::size_t i = 0; i < linkedCount; ++i) {
        TVekoggetto *object = linked.At(i);
        if (!isLive(object))
            continue;
        Progress(static_cast<int>(i), static_cast<int>(linkedCount), 2);
        if (object->Kind == internetLink || object->Kind == speclink)
            continue;
        const std::string name = ObjectFileName(object, 1);
        if (name.empty())
            continue;
        const TPageTextUse use(object);
        if (!MayWrite(*object))
            continue;
        try {
            writeFile(name, WritePage(object, 1, pictures, nullptr));
        } catch (const plat::FileOpenError &) {
            if (object->Kind == testoHtml)
                ShowInfoBox("Error (" + localPath(htmlout::SiteFile(name)) + ") - Pag." +
                            std::to_string(object->Number));
        }
    }
    // Pass 3: pictures and files are copied; a failure is reported where the data is written.
    const std::size_t pictureCount = pictures.Count();
    for (std::size_t i = 0; i < pictureCount; ++i) {
        TVekoggetto *object = pictures.At(i);
        if (!isLive(object))
            continue;
        if (OnExpProgress)
            OnExpProgress(this, static_cast<int>(i), static_cast<int>(pictureCount), 3);
        const std::string name = ObjectFileName(object, 2);
        if (name.empty())
            continue;
        const std::string path = localPath(htmlout::SiteFile(name));
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        // A file of the user's site, made with the user's umask.
        std::vector<std::string> errors;
        const std::string bytes = object->PrimaryBytes(&errors);
        if (errors.empty()) {
            try {
                htmlout::WriteSiteFile(path, bytes, &siteSweep_);
            } catch (const std::exception &) {
            }
        }
    }
    AfterExport();
}

void TVektoHtml::ExportPage(int pageNumber)
{
    TObjectList pictures;
    TObjectList written;
    ExportPage(pictures, written, pageNumber);
}

void TVektoHtml::ExportPage(TObjectList &pictures, TObjectList &written, int pageNumber)
{
    if (!LinkedVekset)
        return;
    beginExport();
    TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, pageNumber);
    if (!isLive(page) || !MayWrite(*page))
        return;
    Progress(1, 1, 1);
    TObjectList linked;
    writeFile(ObjectFileName(page, 0), WritePage(page, 0, pictures, &linked));
    written.Add(page);
    const std::size_t count = linked.Count();
    for (std::size_t i = 0; i < count; ++i) {
        TVekoggetto *object = linked.At(i);
        if (!isLive(object) || object->Kind == internetLink || object->Kind == speclink)
            continue;
        Progress(static_cast<int>(i), static_cast<int>(count), 2);
        const std::string name = ObjectFileName(object, 1);
        if (name.empty() || !MayWrite(*object))
            continue;
        writeFile(name, WritePage(object, 1, pictures, nullptr));
        written.Add(object);
    }
    AfterExport();
}
