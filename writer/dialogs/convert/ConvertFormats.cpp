// The format tables and options of the export and import dialogs.
#include "writer/dialogs/convert/ConvertFormats.h"

#include "foundation/uOptionStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>

namespace {

// Every entry ends with ";", the last one too, because ExtensionListHolds searches for the
// extension together with its semicolon.
const char *const kWordExtensions = "*.doc;*.wri;*.rtf;*.mcw;*.wpd;*.wps;";
const char *const kTextExtensions = "*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;";

// Keyed by the format's code, not by its place in the table: code 2 gives "exp\2".
std::string expSection(int code)
{
    return "exp\\" + std::to_string(code);
}
std::string impSection(int code)
{
    return "imp\\" + std::to_string(code);
}

// A missing or empty value gives the default; of the stored values only "1" means on.
bool readSwitch(const std::string &section, const char *name, bool byDefault)
{
    const std::string v = ReadWriterKey(section, name);
    return v.empty() ? byDefault : v == "1";
}

void writeSwitch(const std::string &section, const char *name, bool on)
{
    WriteWriterKey(section, name, on ? "1" : "0");
}

// The whole value has to be a number: "12x" stops after two characters and gives the default. An
// empty or overflowing value makes stoi throw, which gives the default too. A number out of range
// is pulled to the nearer end, so 500 with the range 6 to 300 reads as 300.
int readNumber(const std::string &section, const char *name, int byDefault, int low, int high)
{
    const std::string v = ReadWriterKey(section, name);
    try {
        std::size_t used = 0;
        const int n = std::stoi(v, &used);
        if (used == v.size())
            return std::clamp(n, low, high);
    } catch (const std::exception &) {
    }
    return byDefault;
}

// The stored folder when it still exists, else the default one; always with a trailing "/".
std::string existingFolder(const std::string &stored)
{
    if (stored.empty() || !QFileInfo(QString::fromStdString(stored)).isDir())
        return DefaultExchangeFolder();
    return stored.back() == '/' ? stored : stored + '/';
}

} // namespace

std::vector<TExpFormat> ExportFormats(bool wordProcessor)
{
    // The order decides which format a file name picks, since FindFormatForFile takes the first
    // match: "book.rtf" gives code 2, although codes 3 and 4 list "*.rtf;" as well.
    std::vector<TExpFormat> list = {
        {0, "HTML", "*.htm;*.html;", false, ltHtml, "", true},
        {1, "HTML Help project (.hhp, compiled to .chm)", "*.hhp;", true, ltHtml, ".chm", true},
        {2, "RTF (Word, Word Perfect, Publisher, ...): one file only", "*.rtf;", true, ltOneFile, ".rtf", true},
        {3, "RTF (Word, Word Perfect, Publisher, ...): a file per page", "*.rtf;", false, ltManyFiles, "", false},
        {4, "RTF (WinHelp Compiler): one file", "*.rtf;", true, ltOneFile, ".rtf", true},
        {5, "ASCII (Notes,...)", kTextExtensions, true, ltOneFile, ".txt", true},
    };
    // Added at the end, so the codes before them keep their indexes. Without these entries
    // "book.doc" matches no format.
    if (wordProcessor) {
        list.push_back({6, ".Doc .Wri .Mcw .Wpd .Wps: one file only", kWordExtensions, true, ltOneFile, ".doc", true});
        list.push_back(
            {7, ".Doc .Wri .Mcw .Wpd .Wps: a file per page", kWordExtensions, false, ltManyFiles, "", false});
    }
    return list;
}

std::vector<TImpFormat> ImportFormats(bool wordProcessor)
{
    // Longer than the export's text list: "unit.h" can be imported as text but picks no export
    // format.
    const std::string text = "*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;*.h;*.inc;*.dpr;";
    std::vector<TImpFormat> list = {
        // The file list shows both endings: a mask of "*.htm" alone finds no ".html" page on this file system.
        {0, "HTML", "*.htm;*.html;", "*.htm;*.html;"},
        {1, "RTF (Word, Word Perfect, Publisher, ...): more pages", "*.rtf;", "*.rtf;"},
        {2, "RTF (Word, Word Perfect, Publisher, ...): a page per file", "*.rtf;", "*.rtf;"},
        {3, "RTF (WinHelp sources): topics, keywords and links", "*.rtf;", "*.rtf;"},
        {4, "ASCII (Blocco note,...)", text, text},
    };
    if (wordProcessor) {
        list.push_back({5, ".Doc .Wri .Mcw .Wpd .Wps: more pages", kWordExtensions, kWordExtensions});
        list.push_back({6, ".Doc .Wri .Mcw .Wpd .Wps: a page per file", kWordExtensions, kWordExtensions});
    }
    return list;
}

std::string LowerFileExtension(const std::string &fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/readme" has no extension, while
    // "a.b/Page.HTM" gives ".htm".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = fileName.substr(dot);
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes above 127 can have as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool ExtensionListHolds(const std::string &list, const std::string &fileName)
{
    // Whole entries only: ".tm" must not find "*.htm;", and a name without an extension finds nothing.
    const std::string ext = LowerFileExtension(fileName);
    // Rejects a name without an extension and also one ending in a bare dot, whose extension is
    // just ".".
    if (ext.size() < 2)
        return false;
    const std::string entry = "*" + ext + ";";
    // A hit counts at the start of the list or right after a semicolon. For "main.c" the entry
    // "*.c;" is found in kTextExtensions at position 18, after "*.pas;"; "*.cpp;" does not match
    // it, as the semicolon is part of the search.
    for (std::size_t at = list.find(entry); at != std::string::npos; at = list.find(entry, at + 1))
        if (at == 0 || list[at - 1] == ';')
            return true;
    return false;
}

std::string DefaultExchangeFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    // Only named here: the export that first writes into it makes it, so that a dialog merely opened leaves the
    // author's documents as they were.
    return (base + "/Corvane exchange").toStdString() + '/';
}

// The defaults given here apply to a format whose options were not stored yet. They repeat the
// initial values of TExpOptions, so change both together.
TExpOptions ReadExpOptions(int code)
{
    const std::string s = expSection(code);
    TExpOptions o;
    o.Folder = existingFolder(ReadWriterKey(s, "expPathInWindow"));
    o.RunHcp = readSwitch(s, "runHcp", true);
    o.TitlesAsKeywords = readSwitch(s, "runTitKey", false);
    o.ImagesInRtf = readSwitch(s, "runImg", false);
    o.DefaultHcp = readSwitch(s, "runDefaultHcp", true);
    return o;
}

void WriteExpOptions(int code, const TExpOptions &o)
{
    const std::string s = expSection(code);
    // An empty folder is stored as empty and not as "/", so the next read gives the default
    // folder.
    std::string folder = o.Folder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    WriteWriterKey(s, "expPathInWindow", folder);
    writeSwitch(s, "runHcp", o.RunHcp);
    writeSwitch(s, "runTitKey", o.TitlesAsKeywords);
    writeSwitch(s, "runImg", o.ImagesInRtf);
    writeSwitch(s, "runDefaultHcp", o.DefaultHcp);
}

std::string ReadHcpPath()
{
    // Cut on reading as well as on writing, so a longer value already in the settings also comes
    // back with at most 127 characters.
    return ReadOption("HcpPath").substr(0, 127);
}
void WriteHcpPath(const std::string &path)
{
    WriteOption("HcpPath", path.substr(0, 127));
}

TImpOptions ReadImpOptions(int code)
{
    const std::string s = impSection(code);
    TImpOptions o;
    o.Folder = existingFolder(ReadWriterKey(s, "impPathInWindow"));
    o.AllToGif = readSwitch(s, "allToGif", false);
    o.SplitByHeadings = readSwitch(s, "summary2", true);
    o.SkipTables = readSwitch(s, "skiptable", false);
    o.CommonSummary = readSwitch(s, "comune", false);
    // These limits have to agree with the ones in WriteImpOptions; a stored 2 paragraphs per page
    // reads as 6.
    o.ParagraphsPerPage = readNumber(s, "numParPerPag", 100, 6, 300);
    o.MaxHeadingLevel = readNumber(s, "titLevel", 4, 1, 15);
    return o;
}

void WriteImpOptions(int code, const TImpOptions &o)
{
    const std::string s = impSection(code);
    std::string folder = o.Folder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    WriteWriterKey(s, "impPathInWindow", folder);
    writeSwitch(s, "allToGif", o.AllToGif);
    writeSwitch(s, "summary2", o.SplitByHeadings);
    writeSwitch(s, "skiptable", o.SkipTables);
    writeSwitch(s, "comune", o.CommonSummary);
    // Clamped before storing, so that a caller's value out of range does not reach the settings:
    // 1000 is written as 300.
    WriteWriterKeyInt(s, "numParPerPag", std::clamp(o.ParagraphsPerPage, 6, 300));
    WriteWriterKeyInt(s, "titLevel", std::clamp(o.MaxHeadingLevel, 1, 15));
}
