// The HTML reader of the HTML converter: an HTML file's bytes turned into the tagged text of a new page, with the
// links, tables, scripts and comments the text refers to made as document objects. Files are outside input: every
// read stays inside the buffer and the scanner only ever moves forward.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "uVekexp.h"

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TVekoggetto;

// The text of an HTML file's bytes. UTF-8 is recognised by its byte-order mark, by a charset named in a META tag
// or an XML declaration, and, when no charset is named, by bytes that are all valid UTF-8 with at least one
// character beyond ASCII. A single-byte page is read in the code page its charset names ("windows-1251"), or in
// FallbackCodePage (the book's) when it names none we hold.
QString HtmlBytesToText(std::string_view bytes, int fallbackCodePage);
// The same as Windows-1252 text, a character the code page lacks as "?" (the scanner's tests and benchmarks).
std::string HtmlBytesToCp1252(std::string_view bytes);

// The attributes of one tag: names upper case, values as written without their quotes.
class THtmlAttributes {
public:
    // Reads the tag whose "<" is at Lt; the result is the position after its ">" (the text's end when it has none).
    std::size_t Read(std::string_view text, std::size_t lt);
    bool Has(const std::string &name) const { return values_.count(name) != 0; }
    std::string Text(const std::string &name) const;
    // The value up to its first "," or ";", trailing blanks removed.
    std::string Word(const std::string &name) const;
    int Int(const std::string &name, int fallback) const;
    // Only "#" and six hexadecimal digits count.
    std::uint32_t Color(const std::string &name, std::uint32_t fallback) const;

private:
    std::map<std::string, std::string> values_;
};

// What one file's scan gives the page that is made of it.
struct THtmlImportResult {
    std::string Text;     // tagged page text, without its closing zero byte
    std::string Attached; // head content kept with the page
    std::string Title;
    bool HasTitle = false;
    std::vector<std::string> Keywords;
    // Background, text, link and visited-link colours; -1 where the file names none.
    std::int64_t BackColor = -1, TextColor = -1, LinkColor = -1, VisitedColor = -1;
    std::int32_t BackPicture = -1; // the number of the background picture
    bool OwnExport = false; // the file carries this program's page marker
};

// Scans one file's text (Windows-1252) into tagged page text. Objects are made in the converter's document; without
// a document, links, scripts, comments and tables leave no tag.
THtmlImportResult ScanHtml(TVektoHtml &converter, std::string_view text, const std::string &filePath);

// The file's folder tree check the reader uses before it reads a file named by another: Path lies inside Root.
bool PathInsideFolder(const std::string &root, const std::string &path);
