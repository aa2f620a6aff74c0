// Reading RTF: the formatting state of each group, the document header (fonts, colours, style sheet) and the body
// turned into tagged page text, one piece per "\page" or "\sect". Outside input: every read is bounded, group
// nesting is bounded and every turn of the scan consumes input.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "convert/uVektortfScan.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The formatting in force inside one RTF group, in the terms of a paragraph style and of the tagged-text attributes.
struct TRtfState {
    std::string FontName = "Arial";
    int Font = -1; // the RTF font number ("\f"), -1 the document's default font ("\deff")
    int FontSize = 10;
    std::uint32_t Color = 0;
    int StyleBits = 0; // bold 1, italic 2, underline 4, strikeout 8
    int LinkSize = -1;
    std::uint32_t LinkColor = 0xFF0000;
    int LinkStyle = 4;
    int LeftMargin = 10, RightMargin = 10, TopMargin = 0, BottomMargin = 0;
    int LineHeight = -32000; // not set
    int FirstIndent = 0;
    int Unit = 1;
    int Alignment = 0; // left, right, centred, justified
    int Numbering = 0; // 6 numbered, 10 bullet
    int ParaByte = 0;
    int Position = 0; // normal, lowered, raised
    int RtfStyle = 0;
    int StyleSlot = -1; // the mapped style, -1 until looked up
    bool Hotspot = false;
    bool Hidden = false;
    int StandIns = 1; // "\uc": the characters after a "\u" that stand in for it in readers without it

    void Reset() { *this = TRtfState(); }
    // The paragraph-style part (font to numbering and position) taken from a style.
    void TakeStyle(const TRtfState &style);
};

// The current state and the states saved by enclosing groups. Nesting beyond the limit is only counted, so that
// hostile input cannot grow it without end.
class TRtfStateList {
public:
    static constexpr int MaxDepth = 256;
    TRtfState Current;

    void Push();
    // False at the outermost level: no state was saved.
    bool Pop();
    int Count() const { return static_cast<int>(saved_.size()) + overflow_; }
    void Clear();

private:
    std::vector<TRtfState> saved_;
    int overflow_ = 0;
};

// The smallest left and right paragraph margin, in pixels (3 mm).
int MinimumMarginPx();
// Pixels of a length in twentieths of a point.
int TwipsToPixels(int twips);

// One style-sheet entry as read. Name: its letters, read in the code page of the entry's font as the body's text
// is; a book's code page has its say when the style is registered.
struct TRtfStyle {
    int RtfNumber = 0;
    QString Name;
    TRtfState Attributes;
};

class TRtfHeader {
public:
    // Maps a read style to the style number the tagged text uses; without one the style's index is used.
    std::function<int(const TRtfStyle &)> RegisterStyle;

    std::vector<std::pair<std::string, int>> FontNames; // name, RTF font number
    std::vector<std::uint32_t> Colors;                  // red + green * 256 + blue * 65536
    std::vector<TRtfStyle> Styles;
    std::vector<std::pair<int, int>> StyleMap; // RTF style number, style number
    int StandIns = 1; // "\uc" among the document's words: what a "\u" is followed by for readers without it
    int DefaultFont = 0; // "\deff"

    // Reads the header from the position; False when the bytes are not RTF or a header was read already. The
    // position ends at the first body word or text.
    bool Read(rtf::Cursor &c);
    std::string FontName(int number) const;
    // The code page of the bytes of text written in a font (-1 the default font): the font's character set
    // ("\fcharset"), else the document's code page ("\ansicpg"), else Windows-1252, the code page of "\ansi";
    // one of the double-byte code pages (932, 936, 949, 950) where those name it. 0 where the bytes stay as they are: a symbol font, a character set or code page none of ours is.
    int BytesCodePage(int font) const;
    std::uint32_t ColorAt(int index) const;
    int StyleSlot(int rtfNumber) const;
    // The name of a mapped style number (empty when unknown).
    QString StyleName(int slot) const;
    // The attributes of a mapped style number (a default state when unknown).
    const TRtfState &StyleAttributes(int slot) const;
    // Applies character and paragraph words to a state; Entry: the rules of a style-sheet entry.
    void ApplyFormatWords(TRtfState &s, const rtf::WordList &list, bool entry) const;

private:
    void readFontTable(rtf::Cursor &c);
    void readColorTable(rtf::Cursor &c);
    void readStyleSheet(rtf::Cursor &c);
    void addStyle(TRtfStyle style);
    bool read_ = false;
    TRtfState default_;
    // The document's code page: "\ansicpg", Windows-1252 without one, 0 for one none of ours is (or a "\mac" or
    // "\pc" document that names none).
    int codePage_ = 1252;
    std::unordered_map<int, int> charsetOfFont_; // "\fcharset" by font number
    // The first entry of each font number, RTF style number and style number in the tables above: a style sheet
    // or font table of many entries, each entry and paragraph looking one up, reads in time that grows with it.
    std::unordered_map<int, std::size_t> fontOfNumber_, styleOfRtfNumber_, styleOfSlot_;
};

// The words that name groups of the header; the body skips such groups when it meets them.
bool IsHeaderDestination(std::string_view word);

class TVekconv;
class TVekoggetto;
class TVekset;

// What an import asks of the page builder.
struct TRtfReadOptions {
    // Every so many paragraphs (0: never) the text so far becomes a page of its own, linked to the piece before.
    int MaxParagraphs = 0;
    // Paragraphs in a style "heading N" with N up to MaxHeadingLevel start a page, listed on a contents page;
    // CommonContents: one contents page for the whole file rather than one per "\page" piece.
    bool SplitAtHeadings = false;
    bool CommonContents = false;
    int MaxHeadingLevel = 2;
    // The RTF is a help topic file: "#", "$", "K" footnotes name, title and index pages, hotspots link them.
    bool WinHelp = false;
    // Metafiles become bitmaps (GIF) even when they could be kept.
    bool ConvertPictures = false;
};

// What an import of help topic files tells: a line per page made, the keywords it added, and the hotspot
// targets it could not link (topics no source file defined, help macros, topics of other help files).
struct TRtfImportReport {
    std::vector<std::string> Pages, Keywords, Links;
};

// One import run: where pages and objects go, shared by the body reader and its sub-readers (headers, footers,
// footnotes).
class TRtfImp {
public:
    TRtfImp(TVekconv *converter, TVekset *document, bool clipboard, TRtfReadOptions options = {});
    ~TRtfImp();
    TRtfImp(const TRtfImp &) = delete;
    TRtfImp &operator=(const TRtfImp &) = delete;

    TVekconv *Converter;
    TVekset *Document;
    bool Clipboard;
    TRtfReadOptions Options;
    // How the text writes a character given by its Unicode number: in the book's code page, a letter it lacks
    // counted in the converter's report.
    rtf::UnicodeLetter Letter;
    // The contents page heading splits fill; nil when none.
    TVekoggetto *ContentsPage = nullptr;
    // The objects the text names: registered ones, or in clipboard mode the unregistered ones it owns, named by
    // their index ("<$FF" tags).
    std::vector<TVekoggetto *> EmbeddedObjects;
    std::vector<std::unique_ptr<TVekoggetto>> Owned;
    // Sub-readers (headers, footers, footnotes) open at once, and the most that may be.
    int SubReaders = 0;
    static constexpr int MaxSubReaders = 4;
    // One line per page made (its topic, number and title), the keywords added, the targets not linked.
    TRtfImportReport Report;
    // Help topics by lower-case name: those hotspots asked for (as written) and those the text defined.
    std::map<std::string, std::string> LinkedTopics;
    std::set<std::string> DefinedTopics;

    // A new registered page of the import (nil without a converter or document in clipboard mode).
    TVekoggetto *NewPage();
    // Ends the contents page: it gets its zero byte, or goes when it stayed empty.
    void CloseContents();
    // The object tag of an object of the text, after adding it to the embedded objects.
    std::string Embed(std::unique_ptr<TVekoggetto> object);
    void Progress();
};

// Reads the body into tagged page text.
class TRtfPage {
public:
    // Mode 0 a page, 1 a header or footer read as a page, 2 a footnote.
    TRtfPage(const TRtfHeader &header, TRtfImp *import = nullptr, int mode = 0);
    ~TRtfPage();

    // Pages split off by paragraph count and headings during the current read, in order.
    std::vector<TVekoggetto *> Pieces;
    std::string Data;
    bool ParagraphPending = true;
    int ParagraphCount = 0;
    int ParagraphsRead = 0;
    int FootnoteCounter = 1;
    std::string SourceFile;
    // Help topics: the "#" and "$" footnote texts and the "K" words.
    std::string TopicId, TopicTitle;
    std::vector<std::string> Keywords;
    std::vector<std::string> FootnoteLines;

    // Reads up to the next "\page" or "\sect" or the end of the document (or of the group a sub-reader started
    // in); True when more follows.
    bool ReadPage(rtf::Cursor &c, int footnoteStart = 1);
    // Data (with the footnotes) as a page of its own, linked to the last piece; Data is emptied. The contents
    // page when one is being built, else the page; nil when no page can be made.
    TVekoggetto *StorePage();

private:
    struct TableBuild;
    void linkPieces(TVekoggetto &page, std::string &backLink, int level);
    void splitOff(int level);
    void emitTag(bool paragraph);
    void applyControlWords(const rtf::WordList &list);
    bool readDestination(rtf::Cursor &c);
    void lookUpStyle(TRtfState &s) const;
    void newTable();
    void endTable();
    void endRow();
    void endCell();
    void subPage(rtf::Cursor &c, int mode);
    void footnote(rtf::Cursor &c);
    void annotation(rtf::Cursor &c);
    // The text of the group at the position (a footnote's, an annotation's) in the book's letters.
    std::string groupText(rtf::Cursor &c) const;
    void picture(rtf::Cursor &c);
    void hotspotAfterTag();
    std::string placePicture(TVekoggetto &picture, int width, int height, int shownWidth, int shownHeight);
    void replaceBitmapReferences();
    // The page of a help topic, made when the document has none (ForLink: a hotspot asked for it).
    TVekoggetto *topicPage(const std::string &name, bool forLink = false);
    // A hotspot target no page can stand for, reported once.
    void noteUnlinked(const std::string &target);

    const TRtfHeader &header_;
    std::unique_ptr<TRtfImp> ownImport_;
    TRtfImp &imp_;
    int mode_;
    TRtfStateList states_;
    std::unique_ptr<TableBuild> table_, previous_;
    std::string annotationAuthor_;
    // A list item's number text ("listtext"): its group's depth while it is read, its text until the item's
    // paragraph begins.
    int listTextDepth_ = 0;
    std::string listText_;
    std::string pendingTarget_;
    std::size_t pendingLinkPos_ = std::string::npos;
    bool targetOpen_ = false;
    bool linkClosed_ = false;
    bool intable_ = false;
    int pieceLevel_ = 0;
};

// Group text: the plain (tagged-text escaped) text of the group at the position, across nested groups, without
// the destinations that hold no running text; the position ends after the group. Letter and BytesCodePage as
// rtf::ReadText takes them.
std::string ReadGroupText(rtf::Cursor &c, int depth = 0, const rtf::UnicodeLetter &letter = {}, int bytesCodePage = 0);

// A picture group's data as a picture of the document, read from after "\pict": PNG and JPEG blips and DIBs
// decoded, metafiles drawn where they hold bitmaps; bitmaps stored as GIF ("p.gif", else JPEG "p.jpg"), a
// metafile kept as "p.wmf", data that does not decode as the "Import error" picture. Sizes in pixels.
struct TRtfPicture {
    std::string FileName;
    std::string Bytes;
    int Width = 100, Height = 100, ShownWidth = 100, ShownHeight = 100;
};
TRtfPicture ReadPicture(rtf::Cursor &c, bool convert);

class TVekset;
class TVekStyleIndex;

// A read style as a paragraph style of the document: an equal style already there is used (for a "heading" name
// only one of that name), otherwise a new one is registered under a unique name, its letters in the document's
// code page. A name with letters the code page lacks is kept with "_" for each of them, so that the text keeps the
// style's look under a name the book can show, and the converter (when given) names it in its report. The style's
// number. A style sheet registers all its entries through one index of the document's styles.
int RegisterRtfStyle(TVekset &document, const TRtfStyle &style);
int RegisterRtfStyle(TVekStyleIndex &styles, const TRtfStyle &style, TVekconv *report = nullptr);

// RTF as tagged page text: all pieces joined, starting with a paragraph tag; false when not RTF. With a
// document, the styles are registered in it and the tags name them.
bool RtfToTaggedText(std::string_view rtfText, std::string &text, int *paragraphs = nullptr,
                     TRtfHeader *header = nullptr, TVekset *document = nullptr, TRtfImp *import = nullptr);
// RTF as the transfer stream a box inserts; the empty stream when the bytes are not RTF.
// With a converter, the letters the document's code page lacks are counted in its report (LackingLetters); the
// stream, like any paste, makes no pages.
std::string RtfToTransferStream(std::string_view rtfText, TVekset *document = nullptr, TVekconv *converter = nullptr);
std::string EmptyTransferStream();

// The characters beyond ASCII of an RTF text's style names and body, each once, in the order met: those given by
// their Unicode numbers ("\u") and the bytes of the code page their font or the document names. What tells the
// code page a new book needs before its text is read.
QString RtfLettersOf(std::string_view rtf);
// The letters of an RTF text's body that the converter's document cannot hold, each once in the order met (empty
// for bytes that are no RTF), counted in the converter's report. The text is read apart from the document: nothing
// is registered in it. Style names are not weighed: a paste brings the writing program's whole style sheet, whose
// names (a localised word processor's "Обычный") the user never typed; a style whose name the book lacks letters
// of is kept under the name RegisterRtfStyle gives it.
QString RtfLettersLacking(std::string_view rtf, TVekconv &converter);
// RTF files as new pages of the converter's document: with SplitPages one page per "\page" or "\sect" piece,
// otherwise one per file; long texts are split every MaxParagraphs paragraphs as well. Files that cannot be read
// are named in one warning. The number of the first page made, -1 when none was. Report (when given) receives
// what the import of help topic files tells, over all the files.
int ImportRtfFiles(TVekconv &converter, const std::vector<std::string> &files, bool splitPages, int maxParagraphs);
int ImportRtfFiles(TVekconv &converter, const std::vector<std::string> &files, bool splitPages,
                   const TRtfReadOptions &options, TRtfImportReport *report = nullptr);
