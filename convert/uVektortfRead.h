// Reading RTF: the formatting state of each group, the document header (fonts, colours, style sheet) and the body
// turned into tagged page text, one piece per "\page" or "\sect". Outside input: every read is bounded, group
// nesting is bounded and every turn of the scan consumes input.
#pragma once

#include "convert/uVektortfScan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The formatting in force inside one RTF group, in the terms of a paragraph style and of the tagged-text attributes.
struct TRtfState {
    std::string FontName = "Arial";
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

// One style-sheet entry as read.
struct TRtfStyle {
    int RtfNumber = 0;
    std::string Name;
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

    // Reads the header from the position; False when the bytes are not RTF or a header was read already. The
    // position ends at the first body word or text.
    bool Read(rtf::Cursor &c);
    std::string FontName(int number) const;
    std::uint32_t ColorAt(int index) const;
    int StyleSlot(int rtfNumber) const;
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
};

// The words that name groups of the header; the body skips such groups when it meets them.
bool IsHeaderDestination(std::string_view word);

// Reads the body into tagged page text.
class TVekconv;
class TVekoggetto;

class TRtfPage {
public:
    explicit TRtfPage(const TRtfHeader &header) : header_(header) {}

    // With a converter, pages are made through it: every MaxParagraphs paragraphs (0: never) the text so far
    // becomes a page of its own, linked to the piece before it.
    TVekconv *Converter = nullptr;
    int MaxParagraphs = 0;
    int ParagraphCount = 0;
    std::vector<TVekoggetto *> Pieces;

    std::string Data;
    bool ParagraphPending = true;
    int ParagraphsRead = 0;
    int FootnoteCounter = 1;

    // Reads up to the next "\page" or "\sect" or the end of the document; True when more follows.
    bool ReadPage(rtf::Cursor &c);
    // Data as a new page, linked to the last piece; Data is emptied. Nil without a converter or document.
    TVekoggetto *StorePage();

private:
    void linkPieces(TVekoggetto &page, std::string &backLink);
    void emitTag(bool paragraph);
    void applyControlWords(const rtf::WordList &list);
    bool readDestination(rtf::Cursor &c);
    void lookUpStyle(TRtfState &s) const;

    const TRtfHeader &header_;
    TRtfStateList states_;
};

class TVekset;

// A read style as a paragraph style of the document: an equal style already there is used (for a "heading" name
// only one of that name), otherwise a new one is registered under a unique name. The style's number.
int RegisterRtfStyle(TVekset &document, const TRtfStyle &style);

// RTF as tagged page text: all pieces joined, starting with a paragraph tag; false when not RTF. With a
// document, the styles are registered in it and the tags name them.
bool RtfToTaggedText(std::string_view rtfText, std::string &text, int *paragraphs = nullptr,
                     TRtfHeader *header = nullptr, TVekset *document = nullptr);
// RTF as the transfer stream a box inserts; the empty stream when the bytes are not RTF.
std::string RtfToTransferStream(std::string_view rtfText, TVekset *document = nullptr);
std::string EmptyTransferStream();

// RTF files as new pages of the converter's document: with SplitPages one page per "\page" or "\sect" piece,
// otherwise one per file; long texts are split every MaxParagraphs paragraphs as well. Files that cannot be read
// are named in one warning. The number of the first page made, -1 when none was.
int ImportRtfFiles(TVekconv &converter, const std::vector<std::string> &files, bool splitPages, int maxParagraphs);
