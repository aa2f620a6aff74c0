// The RTF converter's writing half, the part both programs link: a page's tagged text as RTF (styles, runs,
// numbering, tables, annotations, internet links, the words of help topics) with its font, colour and style
// tables, and a box selection as RTF for the clipboard. It writes no pictures, files or help projects and reads no
// RTF: the writer's TVektortf (uVekrtf.h) adds those.
#pragma once

#include "foundation/u3MyFont.h"
#include "uVekconv.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
// Pixels as twips (15 per pixel at 96 pixels per inch), rounded.
int PixelsToTwips(int pixels);

class TVekRtfText : public TVekconv {
public:
    explicit TVekRtfText(QObject *owner = nullptr);
    ~TVekRtfText() override;

    bool WinHelpMode = false;
    // Help topics: the page title joins its keywords.
    bool TitleAsKeyword = false;
    std::vector<std::string> WindowList;
    std::vector<std::string> FontList;
    std::vector<int> StyleList;
    std::vector<std::uint32_t> ColorList{0};
    TMyFont LastFont;
    int NumberCounter = 0;
    bool FontWritten = false;
    int PaperWidth = 11905, PaperHeight = 16837;
    int MarginTop = 1417, MarginBottom = 1417, MarginLeft = 1417, MarginRight = 1417;
    // The pictures of the last conversion that went out as nothing (this writer writes none).
    int PicturesLeftOut = 0;

    void ObjectToStream(plat::MemoryStream &source, plat::Stream &dest) override;
    // The writer's operations: here they write and read nothing and show "ko".
    void ExportPages(const std::vector<int> &pages) override;
    void ExportPage(int pageNumber) override;
    int ImportFiles(const std::vector<std::string> &files, std::uint8_t mode) override;
    void ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t mode, int styleNumber) override;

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
    // A picture of the text: here none is written, only counted in PicturesLeftOut, so that the caller can say so
    // once the copy is done (PictureList: the pictures a help topic saved so far).
    virtual std::string WritePicture(TVekoggetto &object, std::set<const TVekoggetto *> &pictureList);

    // Help topics: an object's context string, the footnotes that open a topic, the end of a hotspot with its
    // hidden target, and the help windows links name.
    std::string ContextString(TVekoggetto &object);
    std::string TopicFootnotes(TVekoggetto &page);
    std::string HelpLinkEnd(TVekoggetto &link);
    void AddHelpWindow(const std::string &name);

protected:
    void clearTables();
};

// The RTF of a box's selection (its tagged text ending in a zero byte) as Converter writes it for the clipboard,
// identifiers resolved through the document, the box's working page and its control registry; the pictures it
// left out are in Converter.PicturesLeftOut.
std::string SelectionRtf(TVekRtfText &converter, TVekset *document, TVektesto *page, const TVekundoIndiciList *registry,
                         const std::string &tagged);

// Installs the reader's rich text on the box clipboard: a copy offers the selection as RTF without pictures.
void InstallRtfCopy();
