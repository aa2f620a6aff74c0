// The formats the writer's export and import dialogs offer: one table each (code, caption, the extensions that
// pick the format, the dialog layout) and the per-format options kept in the writer's settings. Widget-free.
#pragma once

#include "convert/uVekexpList.h"

#include <cstdint>
#include <string>
#include <vector>

struct TExpFormat {
    std::uint8_t Code = 0;
    std::string Caption;
    std::string Extensions;    // "*.htm;*.html;"
    bool ShowsFileList = true; // the Path tab shows the file list and the main file name, else the folder tree only
    TOxListType ListType = ltOneFile;
    std::string MainExtension; // given to the main file name; empty: the name is kept
    bool CheckAll = true;      // every page checked when the format is chosen
};

struct TImpFormat {
    std::uint8_t Code = 0;
    std::string Caption;
    std::string Mask;       // the file list's mask
    std::string Extensions; // the extensions that choose the format
};

// The export formats in code order; the two word-processor entries only with an installed word processor.
std::vector<TExpFormat> ExportFormats(bool wordProcessor);
std::vector<TImpFormat> ImportFormats(bool wordProcessor);

// The extension of a file name with its dot, lower case ("" when the name has none).
std::string LowerFileExtension(const std::string &fileName);
// True when the list ("*.rtf;*.doc;") names the file's extension. A name without an extension matches nothing.
bool ExtensionListHolds(const std::string &list, const std::string &fileName);
// The index of the first format whose extension list names the file, -1 when none does.
template <class Format> int FindFormatForFile(const std::vector<Format> &formats, const std::string &fileName)
{
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (ExtensionListHolds(formats[i].Extensions, fileName))
            return static_cast<int>(i);
    return -1;
}

// Where exports and imports start when no folder is stored or the stored one is gone: a folder of the user's
// own under the documents folder, named but not made (an export writing there makes it). Ends with "/".
std::string DefaultExchangeFolder();

// The options of one export format, section "exp\<code>".
struct TExpOptions {
    std::string Folder; // ends with "/"
    bool RunHcp = true;
    bool TitlesAsKeywords = false;
    bool ImagesInRtf = false;
    bool DefaultHcp = true; // the program registered for the project rather than HcpPath
};
// A stored folder that no longer exists reads as the default folder.
TExpOptions ReadExpOptions(int code);
void WriteExpOptions(int code, const TExpOptions &options);
// The help compiler's path (option "HcpPath", at most 127 characters).
std::string ReadHcpPath();
void WriteHcpPath(const std::string &path);

// The options of one import format, section "imp\<code>".
struct TImpOptions {
    std::string Folder; // ends with "/"
    bool AllToGif = false;
    bool SplitByHeadings = true;
    bool SkipTables = false;
    bool CommonSummary = false;
    int ParagraphsPerPage = 100; // 6 ... 300
    int MaxHeadingLevel = 4;     // 1 ... 15
};
TImpOptions ReadImpOptions(int code);
void WriteImpOptions(int code, const TImpOptions &options);
