// The RTF converter's writing half: a page's tagged text as RTF (styles, runs, numbering, tables, annotations,
// internet links), one file for a list of pages or one page, and a box selection for the clipboard.
#pragma once

#include "foundation/u3MyFont.h"
#include "uVekconv.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class TVekParaStyle;
class TVekoggetto;

// Text for RTF: CR becomes "\par " and CR LF, other control characters go, "\", "{" and "}" are escaped and
// characters 126 to 255 are written as hexadecimal escapes.
std::string RtfEscape(std::string_view s);
// A keyword for a help index: escaped, with ";" (which separates keywords) made ",".
std::string RtfEscapeKeyword(std::string_view s);
// A help context string: the name's letters, digits, "." and "_", cut so that with "_" and Number it stays within
// 20 characters.
std::string ContextId(std::string_view name, int number);
// A contents-file text without "=" and ">".
std::string StripCntChars(std::string_view s);
// Count bytes of Source as two lower-case hexadecimal digits each, a line break after every 32 bytes.
void HexDump(std::string_view source, std::string &dest, std::size_t count);
// A Windows metafile (no placeable header, no end record) drawing Image stretched over (0, 0, DestWidth,
// DestHeight) with one bitmap record; its header counts the three-word end record that the caller appends.
std::string StretchDibMetafile(const QImage &image, int destWidth, int destHeight);
// Pixels as twips (15 per pixel at 96 pixels per inch), rounded.
int PixelsToTwips(int pixels);

class TVektortf : public TVekconv {
    Q_OBJECT
public:
    explicit TVektortf(QObject *owner = nullptr);
    ~TVektortf() override;

    bool WinHelpMode = false;
    // Help topics: the page title joins its keywords; pictures embedded rather than referred to.
    bool TitleAsKeyword = false;
    bool EmbedPictures = false;
    std::vector<std::string> WindowList;
    std::vector<std::string> FontList;
    std::vector<int> StyleList;
    std::vector<std::uint32_t> ColorList{0};
    TMyFont LastFont;
    int NumberCounter = 0;
    bool FontWritten = false;
    int PaperWidth = 11905, PaperHeight = 16837;
    int MarginTop = 1417, MarginBottom = 1417, MarginLeft = 1417, MarginRight = 1417;

    void ObjectToStream(plat::MemoryStream &source, plat::Stream &dest) override;
    void ExportPages(const std::vector<int> &pages) override;
    void ExportPage(int pageNumber) override;
    // RTF files as new pages: Mode 1 one page per "\page" or "\sect" piece, 0 one page per file. The number of
    // the first page made, -1 when none was.
    int ImportFiles(const std::vector<std::string> &files, std::uint8_t mode) override;
    // Clipboard RTF as a transfer stream; the empty stream when it is not RTF. Mode and StyleNumber are not read.
    void ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t mode, int styleNumber) override;
    // An import splits long texts every so many paragraphs (0: never).
    int MaxParagraphs = 0;

    // The file one page exports to: the prefix and "index.rtf" for the cover page, else six hexadecimal digits.
    std::string RtfFileName(TVekoggetto *object) const;

    int FontIndex(const std::string &name);
    int ColorIndex(std::uint32_t color);
    int StyleIndex(int styleNumber);

    // The font, colour and style tables, the document information (outside clipboard mode) and the paper.
    std::string WriteHeader();
    // One tagged text; part 0 a page body, 1 a header page, 2 a footer page.
    std::string WriteBody(const std::string &text, int part);
    std::string WriteFontChange(const TMyFont *font);
    std::string WriteParaFormat(const TVekParaStyle &style, bool numbered);
    // The table's row definition for a row (left and right indent in twips).
    std::string WriteRowDefinition(const TVekoggetto &table, int row, int leftIndent, int rightIndent);
    // A picture (or a picture on a page) as an embedded metafile; in help topics without EmbedPictures a bitmap
    // reference, the bitmap saved beside the topic file once per page body (PictureList: the pictures saved).
    std::string WritePicture(TVekoggetto &object, std::set<const TVekoggetto *> &pictureList);

    // Help output: an object's context string, the footnotes that open a topic, the end of a hotspot with its
    // hidden target, the help windows links name, and the project and contents files.
    std::string ContextString(TVekoggetto &object);
    std::string TopicFootnotes(TVekoggetto &page);
    std::string HelpLinkEnd(TVekoggetto &link);
    void AddHelpWindow(const std::string &name);
    void WriteHelpProject(const std::string &fileName, const std::vector<int> &pages);
    // Writes no file when the document has no contents tree.
    void WriteHelpContents(const std::string &fileName, const std::vector<int> &pages);

    // Reported when the body being written grows beyond this many bytes.
    std::size_t SizeWarningBytes = 5000000;

private:
    std::string bitmapReference(TVekoggetto &object, std::set<const TVekoggetto *> &pictureList);
    // The bitmap file each picture of a help export was given, and the names taken (in lower case).
    std::map<const TVekoggetto *, std::string> bitmapNames_;
    std::set<std::string> bitmapNamesTaken_;
    std::string headerOrFooter(TVekoggetto *page, bool footer, int &current);
    void clearTables();
    void forgetBitmaps();
    void writeExport(const std::string &body);
};

// Installs RTF on the box clipboard: a copy offers the selection as RTF, a paste reads RTF (writer only).
void InstallRtfClipboard();
