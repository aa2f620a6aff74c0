// The text of a text box: paragraphs of characters with one record per character (plus a paragraph-end
// record), their run formats, embedded objects and laid-out lines; the tagged page text they are read from and
// written to; and the box model that holds header, body and footer paragraphs and lays them out. Everything here
// works without a widget: the widget that shows and edits a box builds on TVekboxModel.
#pragma once

#include "TextMeasurer.h"
#include "document/ObjectControls.h"
#include "document/VekKinds.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "uVekattr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace plat {
class MemoryStream;
class Stream;
} // namespace plat

class TVekset;
class TVekparag;
class TVekboxModel;
class TVekTextAttributes;
class TVekParaAttributes;
class TVektesto;
struct TVekLoadContext;

struct TVekCharInfo {
    int Width = 0;
    int DrawWidth = 0; // Width plus a blank's share of a justified line's free space
    int Height = 0;
    int Ascent = 0;
    int FormatIndex = -1; // a run starts here (index into Formats); -1: the run in force continues
    int ObjectIndex = -1; // index into Objects; -1: an ordinary character
    ObjectId LinkId = -1;
};

struct TVekline {
    TVekparag *Paragraph = nullptr;
    int Start = 0, Count = 0;
    int Ascent = 0, Height = 0;
    int Top = 0; // relative to the paragraph's content top (Top + top margin)
    int AlignOffset = 0, Left = 0, UsedWidth = 0;
};

// A position in a box: before character CharIndex of paragraph ParaIndex; the rest is resolved by the box.
struct TVekTextPos {
    TVekparag *Paragraph = nullptr;
    int ParaIndex = 0, LineIndex = -1, CharIndex = 0, Y = 0, Height = -1, X = 0, Spare = 0;
};

// Why a caret move stopped at the edge of the box or met a table paragraph (the box's CellExit).
enum TVekCellExit {
    ceNone = 0,
    ceLeftOut = 1,  // left out of the first body paragraph
    ceRightOut = 2, // right out of the last
    ceUpOut = 3,    // up out of the first line
    ceDownOut = 4,  // down out of the last line
    ceLeftIntoTable = 5,
    ceRightIntoTable = 6,
    ceUpIntoTable = 7,
    ceDownIntoTable = 8,
};

// The keys that move the caret, Page Up to Down in the order of their key codes.
enum class TVekKeyMove { PageUp, PageDown, End, Home, Left, Up, Right, Down };

// The highlight a move key changed: the span From..To to draw again (nothing when Redraw is false).
struct TVekKeyMoveResult {
    bool Redraw = false;
    TVekTextPos From, To;
};

// Identifier remapping for text that comes from elsewhere (clipboard, undo, another page); every list optional.
struct TVekRemap {
    const std::vector<int> *OldControlIndexes = nullptr;
    const std::vector<int> *NewControlIndexes = nullptr;
    const std::vector<ObjectId> *OldIds = nullptr;
    const std::vector<ObjectId> *NewIds = nullptr;
};

// The cells of a table object shown in a box: a text box per cell, row by row.
class TVekTableCells {
public:
    virtual ~TVekTableCells() = default;
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    virtual TVekboxModel &Cell(int row, int col) = 0;
    // Reads every cell's paragraphs up to its "<T>" (the tagged-text reader calls this after the table's tag).
    virtual void LoadCells(TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap, int mark) = 0;
    // Fits the table to the width available to its paragraph; its size then comes from ControlSize.
    virtual void SetAvailableWidth(int available) = 0;
};

// A QObject that shows a box (the box widget, a table's cell): undo entries and control registries hold QObjects
// and reach the box's model through this.
class TVekboxHolder {
public:
    virtual ~TVekboxHolder() = default;
    virtual TVekboxModel &BoxModel() = 0;
};
// The model of the box a registry entry shows; nil for anything else.
TVekboxModel *BoxModelOf(QObject *object);

// Tagged-text write modes.
enum TVekWriteMode { wmStore = 0, wmReparse = 1, wmJoin = 2, wmUndoDelete = 3 };

class TVekparag {
public:
    explicit TVekparag(TVekboxModel *box);
    ~TVekparag();
    TVekparag(const TVekparag &) = delete;
    TVekparag &operator=(const TVekparag &) = delete;

    std::uint8_t Mark = 0; // 0 body, 1 header, 2 footer
    TVekboxModel *Box;
    int Width = 0;
    int Number = 0;
    int Top = 0;
    int Bottom = 0;
    int TextHeight = 0;
    std::string SpellMarks;
    std::string Text;
    TVekParaStyle Style;
    std::vector<TVekCharInfo> Chars; // Text.size() + 1 records
    std::vector<std::unique_ptr<TVekFontStyle>> Formats;
    std::vector<TVekoggetto *> Objects; // embedded objects, owned by the page (see TPageObjects::AdoptObject)
    std::vector<TVekline> Lines;
    // The extent of the widest line of the last layout, margins included: Width, or more when a line overflows.
    int WidestLine = 0;

    int Length() const { return static_cast<int>(Text.size()); }

    // ---- measures (pixels)
    void AddFirstLine();
    int UsableWidth() const;
    int LeftMargin() const;
    int RightMargin() const;
    int FirstIndent() const;
    int FirstTop() const;
    // The style's vertical lengths on the box's device (TVekboxModel::DeviceY).
    int TopMargin() const;
    int BottomMargin() const;
    int FixedLineHeight() const;
    TextMetrics MeasureStyleFont();
    // The width a character adds after `previous` in `font`; previous becomes the character. -1: no previous.
    int MeasureChar(const TMyFont &font, unsigned char c, int &previous);
    void ShiftBy(int delta);
    bool HasObjectAt(int charIndex) const;
    // The index of the format of the run in force at a character (the nearest run start at or before it), or -1
    // where the paragraph's style is in force; the format itself, or nil.
    int RunFormatIndexAt(int charIndex) const;
    const TVekFontStyle *RunFormatAt(int charIndex) const;
    TVekoggetto *ObjectAt(int charIndex) const;
    // The table object of a table paragraph (first character a blank holding a table); nothing otherwise.
    TVekoggetto *GetTableObject() const;

    // ---- collections for the transfer stream and undo
    void CollectControlIndexes(std::vector<int> &list, int fromChar, int toChar);
    void RemoveControlIndexes(std::vector<int> &list);
    void CollectObjects(std::vector<TVekoggetto *> &objects, std::vector<TVekoggetto *> &pictures, int fromChar,
                        int toChar, std::vector<TVekoggetto *> &localObjects);
    void CollectStyles(std::vector<TVekoggetto *> &list);
    void CollectFormElements(std::vector<std::pair<std::string, TVekoggetto *>> &list);
    // Lets go of the embedded objects: the page discards each (TPageObjects::DiscardObject); without a page only
    // their controls go.
    void FreeEmbeddedObjects();

    // ---- tagged text
    int WriteTagged(plat::Stream &out, int mode);
    // Characters startChar..endChar-1 (endChar < 0 or too large: to the end); returns the length of the last
    // piece written.
    int WriteTaggedRange(plat::Stream &out, int mode, int endChar, int startChar);
    // Reads one paragraph at the stream's position: true when the text ended or "<T>" closed the paragraph.
    bool ReadTagged(plat::MemoryStream &in, int mode);
    bool ReadTaggedEx(plat::MemoryStream &in, int mode, const TVekRemap &remap);

    // ---- layout: lays the paragraph out from ATop for the box's LayoutWidth; returns the next paragraph's top.
    int FormatLines(int aTop);
};

// What a widget showing a box does when its model changes. The model tells after every layout; it never asks.
class TVekboxObserver {
public:
    virtual ~TVekboxObserver() = default;
    // The widest line changed (an embedded box: BoxWidth follows it).
    virtual void ContentWidthChanged() {}
    // The paragraphs from some index on moved by Delta (an embedded box: BoxHeight follows them).
    virtual void ContentHeightChanged(int /*delta*/) {}
    // Rows Top..Bottom of the box must be painted again.
    virtual void InvalidateRows(int /*top*/, int /*bottom*/) {}
    // An embedded object's character was laid out with its top left corner at (X, Y) of the box: its control
    // goes there.
    virtual void PlaceEmbedded(TVekoggetto & /*object*/, int /*x*/, int /*y*/) {}
    // An editing command changed the text, the caret or the selection: the caret and the highlight follow.
    virtual void TextEdited() {}
};

// The model of a text box: its paragraphs, their layout, the caret and selection data and hit testing. It needs
// no widget: a box lays out, hit-tests and paints (TVekboxPainter) without one.
class TVekboxModel {
public:
    TVekboxModel(TVekset *document, TextMeasurer &measurer, TPageObjects *page = nullptr, bool embedded = false);
    virtual ~TVekboxModel();
    TVekboxModel(const TVekboxModel &) = delete;
    TVekboxModel &operator=(const TVekboxModel &) = delete;

    std::vector<std::unique_ptr<TVekparag>> Paragraphs; // header, body, footer
    int HeaderCount = 0;
    int FooterCount = 0;
    int LayoutWidth = 0;
    int ContentWidth = 0;
    int UpdateCount = 0;
    int ExtraIndent = 0;
    TColor BackColor = 0xF0F0F0;
    TVekoggetto *BackPicture = nullptr;
    bool Transparent = false;
    bool FixedBackground = false;
    int FrameWidth = 0;
    // Device pixels per screen pixel for the lengths of paragraph styles (margins, indents, spacing, fixed line
    // heights): 1 on screen; a box laid out at a printer's resolution converts them to printer pixels.
    double LengthScaleX = 1.0, LengthScaleY = 1.0;
    int DeviceX(int screenPixels) const;
    int DeviceY(int screenPixels) const;
    int RegistryIndex = -1;
    bool TextLoaded = false;
    bool ReadOnly = false;
    TVekoggetto *OwnerObject = nullptr; // an embedded box: the table object
    // While a text is being read: what the read shares with the cells of its tables (the objects placed so far,
    // so that a control is placed once however often the text names it, and the widths measured). Set by the
    // reader for the read.
    TVekLoadContext *LoadContext = nullptr;
    // An embedded box's bounds in its parent: it sizes itself to its content (ReformatAt, and it grows with
    // every line laid out).
    int BoxLeft = 0, BoxTop = 0, BoxWidth = 0, BoxHeight = 0;

    TVekset *Document() const { return document_; }
    TextMeasurer &Measurer() const { return *measurer_; }
    // The page the box belongs to (also for embedded boxes); nil for a box that stands alone.
    TPageObjects *Page() const { return page_; }
    void SetPage(TPageObjects *page) { page_ = page; }
    // The widget that shows the box, told of every change; nil without one.
    TVekboxObserver *Observer = nullptr;
    // The working page the box shows (a page's main box): its page-local objects are the targets of its links.
    TVektesto *PageText = nullptr;
    // The QObject that stands for the box in the page's control registry and the undo chains (the widget, or a
    // test's stand-in); nil for a box that stands alone.
    QObject *Holder = nullptr;

    // ---- the box's attribute objects (the editing commands are the writer's)
    // Nil while the box is updating, as the commands must not run then.
    TVekTextAttributes *GetTextAttributes();
    TVekParaAttributes *GetParaAttributes();
    TVekTextAttributes &TextAttributes() { return *textAttributes_; }
    TVekParaAttributes &ParaAttributes() { return *paraAttributes_; }
    bool IsEmbedded() const { return embedded_; }

    // The first level stops the page's background spell check; the end of the outermost update of a box with
    // loaded text, or of an embedded box, schedules a check of what is not yet checked.
    void BeginUpdate();
    void EndUpdate();
    // The box updating for the length of a scope: no layout and no painting until its end.
    class UpdateScope {
    public:
        explicit UpdateScope(TVekboxModel &box) : box_(box) { box_.BeginUpdate(); }
        ~UpdateScope() { box_.EndUpdate(); }
        UpdateScope(const UpdateScope &) = delete;
        UpdateScope &operator=(const UpdateScope &) = delete;

    private:
        TVekboxModel &box_;
    };

    // ---- text
    void LoadText(int mode, plat::MemoryStream *stream, plat::MemoryStream *header, plat::MemoryStream *footer);
    void LoadTextEx(int mode, plat::MemoryStream *stream, const TVekRemap &remap, plat::MemoryStream *header,
                    plat::MemoryStream *footer);
    // Writes the body paragraphs (mode 0) into the text object's data stream, ended by one NUL; text version 2.
    void StoreText(TVekoggetto &textObject);
    void WriteBodyText(plat::Stream &out);
    void ReparseParagraphs(int first, int last);
    int BodyCount() const { return static_cast<int>(Paragraphs.size()) - HeaderCount - FooterCount; }

    // ---- layout
    // Lays every paragraph out for `width` from the first paragraph's FirstTop, stacked without gaps; sets
    // LayoutWidth and ContentWidth, numbers the paragraphs and places the embedded objects, and returns the
    // final y. Works also while updating (the reader lays out after filling the box); the caller sets the
    // ranges a widget shows.
    int LayoutAll(int width);
    // Lays out again paragraphs first..last (negative: 0), from the end of the paragraph before them (the first
    // paragraph from its FirstTop), and shifts the following ones; returns the y after the range. Nothing while
    // updating.
    int RelayoutParagraphsOnly(int first, int last);
    // Lays out paragraphs start..end (clamped) from y = top; oldBottom is where the range ended before (the old
    // last Bottom + 1): the paragraphs after it move by the difference. Nothing while updating.
    void RelayoutRange(int start, int end, int oldBottom, int top);
    void ShiftParagraphs(int delta, int fromIndex);
    // After the widest line changed: an embedded box takes ContentWidth as its width; the widget follows.
    void UpdateContentWidth();
    // An embedded box: lays everything out again at LayoutWidth and takes the bounds (left, top, ContentWidth,
    // final y + ExtraIndent). Nothing while updating or without paragraphs.
    void ReformatAt(int left, int top);
    // The bottom of the content: the last paragraph's Bottom + 1 minus its bottom margin.
    int ContentHeight() const;
    // Numbers the numbered paragraphs: a run of them counts 1, 2, ...; any other paragraph starts a new run.
    void Renumber();
    // The same for the runs of numbered paragraphs that First..Last touch (after a change there).
    void RenumberAround(int first, int last);
    // Tells the observer that an editing command is done (the caret, selection and text changed).
    void NotifyEdited()
    {
        if (Observer)
            Observer->TextEdited();
    }
    // Tells the observer where the embedded objects of paragraphs First..Last stand now.
    void PlaceEmbeddedObjects(int first, int last);
    // The top left corner of the character of paragraph Para at CharIndex, in the box; nothing when it is not
    // laid out.
    std::optional<std::pair<int, int>> CharacterCorner(int para, int charIndex) const;

    bool IsTableParagraph(int index) const;
    int FindObjectParagraph(const TVekoggetto *object) const;
    bool AtParagraphEnd(const TVekTextPos &pos) const;
    bool InLastBodyParagraph(const TVekTextPos &pos) const;
    void CollectFormElements(std::vector<std::pair<std::string, TVekoggetto *>> &list);

    // ---- background record: colour, then the background picture's object snapshot when there is one
    void SaveBackground(plat::Stream &out) const;
    void LoadBackground(plat::Stream &in, TVekoggetto *textObject);

    // ---- caret and selection (the data; the widget draws them)
    TVekTextPos Caret;            // where the caret stands; Height -1 = not placed
    TVekTextPos SelStart, SelEnd; // in the order the user made them
    bool SelectionExists = false, SelectionShown = false, KeyboardSelecting = false, MouseSelecting = false;
    bool CaretBlinking = false;

    // Completes (ParaIndex, CharIndex): the paragraph, line, x, y and height. An invalid paragraph or character
    // gives Paragraph nil and Height -1; a character beyond the records is clamped to the last record. A
    // position at a wrap point belongs to the following line.
    void ResolvePosition(TVekTextPos &pos) const;
    // The paragraph, or nil when ParaIndex or CharIndex is out of range; an invalid LineIndex becomes -1.
    TVekparag *ValidatePosition(TVekTextPos &pos) const;
    void SetSelectionEnds(const TVekTextPos &start, const TVekTextPos &end);
    void SelectAll();
    TVekTextPos GetSelStartPos() const; // the earlier end
    TVekTextPos GetSelEndPos() const;   // the later end
    // (ParaIndex, CharIndex) of the earlier / later end, or the caret's when nothing is selected.
    std::pair<int, int> GetSelStart() const;
    std::pair<int, int> GetSelEnd() const;
    bool PositionInSelection(const TVekTextPos &pos) const;
    void ClearSelection();
    // The selection state record: SelectionExists, SelectionShown, KeyboardSelecting (a byte each), SelStart,
    // SelEnd and the caret (32 bytes each, the paragraph pointer stored as 0), the caret's Blinking byte.
    void SaveSelectionState(plat::Stream &out) const;
    void RestoreSelectionState(plat::Stream &in);

    // ---- hit testing
    // Finds the position under (X, Y) of the box. Mode 0, 3 or 4 searches the body paragraphs only, Mode 5 all
    // paragraphs; any other mode finds nothing. The paragraph is the one whose band holds Y (above the first:
    // the first; below the last: the last), the line the one whose band holds Y, the character the one whose
    // cell X falls in (past the end of the last line: the paragraph end). Pos gets the character's left edge in
    // X, its right edge in Spare, Y, Height and LineIndex. False (Pos.ParaIndex -1) when nothing is found.
    bool HitTest(int mode, int x, int y, TVekTextPos &pos) const;

    // ---- caret moves (uVekboxCaret.cpp). Each takes a position and returns the resolved one it moves to within
    // the body paragraphs (a position in the header counts as the body's start, one in the footer as its end).
    // Each sets CellExit: ceNone, or why it stopped at the edge of the body (the position stays) or met a table
    // paragraph (the position lies in it; the widget enters the table).
    TVekCellExit CellExit = ceNone;
    static constexpr int PageLines = 11;

    // One character; across paragraph ends.
    TVekTextPos CharLeftPos(const TVekTextPos &pos);
    TVekTextPos CharRightPos(const TVekTextPos &pos);
    // One line, to the character whose cell holds the position's x (past the line's end: its end).
    TVekTextPos LineUpPos(const TVekTextPos &pos);
    TVekTextPos LineDownPos(const TVekTextPos &pos);
    // PageLines lines keeping the first x; stops at a table paragraph, and leaves the box only when no line
    // could be moved.
    TVekTextPos PageUpPos(const TVekTextPos &pos);
    TVekTextPos PageDownPos(const TVekTextPos &pos);
    // To the start of this or the previous word / the start of the next word. With wordBounds (double-click
    // selection) to the start / end of the word holding the character at the position, within its paragraph.
    TVekTextPos WordLeftPos(const TVekTextPos &pos, bool wordBounds = false);
    TVekTextPos WordRightPos(const TVekTextPos &pos, bool wordBounds = false);
    // To the start of this paragraph, or of the previous one when already there / to the start of the next
    // paragraph, or the end of the last.
    TVekTextPos ParaUpPos(const TVekTextPos &pos);
    TVekTextPos ParaDownPos(const TVekTextPos &pos);
    // The start of the position's line / its end: the paragraph end on the last line, before the line's last
    // character on a wrapped one (the wrap point itself belongs to the next line).
    TVekTextPos LineStartPos(const TVekTextPos &pos);
    TVekTextPos LineEndPos(const TVekTextPos &pos);
    // The start of the first body paragraph / the end of the last.
    TVekTextPos BodyStartPos();
    TVekTextPos BodyEndPos();
    // The start of the box's first paragraph / the end of its last, header and footer included.
    TVekTextPos TextStartPos();
    TVekTextPos TextEndPos();

    // ---- links and embedded controls
    // The LinkId of the character at the position (at a paragraph end: its last character); -1 for none. A
    // table's own box answers -1 in its widget.
    ObjectId LinkAt(const TVekTextPos &pos) const;
    // The object a link identifier names: a page-local one through the page, any other through the document.
    TVekoggetto *LinkObject(ObjectId link) const;
    // The resolved position of the character that holds Object, whose control stands at (controlX, controlY) in
    // the box: the paragraph hit just inside the control's corner is searched first, all paragraphs when the
    // control is out of view (x below -9999) or not found there. False (ParaIndex -1) when no character holds it.
    bool FindControlPosition(const TVekoggetto *object, int controlX, int controlY, TVekTextPos &pos) const;
    // The link object of the character that holds the control's object; nil without one.
    TVekoggetto *ControlLinkObject(const TVekoggetto *object, int controlX, int controlY) const;

    // ---- what a move key does to the caret and the selection (the widget stops, restarts and draws the caret)
    // Where a move key takes From; Ctrl picks the larger step (body start and end, word, paragraph).
    TVekTextPos KeyMoveTarget(TVekKeyMove move, bool ctrl, const TVekTextPos &from);
    // Whether a move key without Shift collapses a selection to its start (Page Up, Home, Left, Up) or its end.
    static bool CollapsesToStart(TVekKeyMove move);
    // Shift+move in a keyboard selection: only SelEnd moves to To and the caret follows it; returns the old SelEnd.
    TVekTextPos ExtendSelection(const TVekTextPos &to);
    // Shift+move without a keyboard selection: a new one from the caret to To, the caret following To.
    void StartKeyboardSelection(const TVekTextPos &to);
    // The start or the end of the selection, where a move key without Shift takes the caret instead of moving.
    TVekTextPos CollapsedSelectionEnd(bool toStart) const;
    // The caret stands at To, both selection ends on it, nothing selected.
    void PlaceCaret(const TVekTextPos &to);
    // A move key's whole effect on the caret and the selection, with CellExit set for what the widget does next.
    TVekKeyMoveResult ApplyKeyMove(TVekKeyMove move, bool ctrl, bool shift);

private:
    // The paragraph that holds the widest line (-1: none is wider than the layout width), kept so a change
    // elsewhere does not search the whole box for it.
    int FindWidest();
    void NoteWidest(int index);
    bool WidestStillThere() const;
    int widestIndex_ = -1;
    const TVekparag *widestParagraph_ = nullptr;

    void NotifyContentWidth();
    void NotifyContentHeight(int delta);
    void NotifyRows(int top, int bottom);

    TVekset *document_;
    TextMeasurer *measurer_;
    TPageObjects *page_;
    std::unique_ptr<TVekTextAttributes> textAttributes_;
    std::unique_ptr<TVekParaAttributes> paraAttributes_;
    bool embedded_;
    std::vector<std::unique_ptr<TVekoggetto>> ownedBackground_;
};
