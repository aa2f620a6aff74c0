// The caret moves of a text box, links and embedded controls found at positions, and what a move key does to the
// caret and the selection: positions in, positions out, computed from the laid-out lines without a widget.
#include "uVekbox.h"

#include "document/uVekset.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <optional>

namespace {

// The index is not checked, so callers pass one they have already kept in range, mostly by way of
// inBody.
const TVekparag &para(const TVekboxModel &box, int index)
{
    return *box.Paragraphs[static_cast<std::size_t>(index)];
}

// With 10 paragraphs and a FooterCount of 2 this is 7. When header and footer take up all the
// paragraphs it falls below HeaderCount, which is what hasBody tests.
int lastBody(const TVekboxModel &box)
{
    return static_cast<int>(box.Paragraphs.size()) - box.FooterCount - 1;
}

bool hasBody(const TVekboxModel &box)
{
    return box.HeaderCount >= 0 && box.HeaderCount <= lastBody(box);
}

// A paragraph without laid-out lines counts as one line, so that a vertical move can still land on
// it; charAtX then answers 0.
int lineCount(const TVekparag &p)
{
    return std::max(1, static_cast<int>(p.Lines.size()));
}

// Only the two indices are given; ResolvePosition works out the rest. The line moves read
// LineIndex and X, so the positions they work from have to come through here.
TVekTextPos resolved(const TVekboxModel &box, int paraIndex, int charIndex)
{
    TVekTextPos pos;
    pos.ParaIndex = paraIndex;
    pos.CharIndex = charIndex;
    box.ResolvePosition(pos);
    return pos;
}

// Only the indices are compared, since the other fields are derived from them.
bool samePlace(const TVekTextPos &a, const TVekTextPos &b)
{
    return a.ParaIndex == b.ParaIndex && a.CharIndex == b.CharIndex;
}

// The moves keep to the body, so a position in the header counts as its start and one in the footer as its end.
TVekTextPos inBody(const TVekboxModel &box, const TVekTextPos &pos)
{
    const int first = box.HeaderCount, last = lastBody(box);
    if (pos.ParaIndex < first)
        return resolved(box, first, 0);
    if (pos.ParaIndex > last)
        return resolved(box, last, para(box, last).Length());
    // A character index equal to the length is valid: it is the caret place after the last
    // character.
    return resolved(box, pos.ParaIndex, std::clamp(pos.CharIndex, 0, para(box, pos.ParaIndex).Length()));
}

// Where a move starts: CellExit cleared and the position in the body; nothing when the box has no body.
std::optional<TVekTextPos> moveStart(TVekboxModel &box, const TVekTextPos &pos)
{
    // Cleared before the body check, so that an exit left by an earlier move can't survive a move
    // that does nothing.
    box.CellExit = ceNone;
    if (!hasBody(box))
        return std::nullopt;
    return inBody(box, pos);
}

// A table paragraph is entered as a whole: a move meets it when it arrives there from another paragraph or
// passes the table's character inside it.
bool meetsTable(const TVekboxModel &box, const TVekTextPos &from, const TVekTextPos &to)
{
    if (!box.IsTableParagraph(to.ParaIndex))
        return false;
    // Inside a table paragraph the table's character is at index 0, so going from 0 to 1 or from 1
    // to 0 crosses it, while 1 to 2 does not.
    return from.ParaIndex != to.ParaIndex || (from.CharIndex > 0) != (to.CharIndex > 0);
}

// CellExit is written only when a table is met; otherwise it keeps the ceNone set by moveStart,
// which therefore has to run first.
TVekTextPos arrive(TVekboxModel &box, const TVekTextPos &from, const TVekTextPos &to, TVekCellExit intoTable)
{
    if (meetsTable(box, from, to))
        box.CellExit = intoTable;
    return to;
}

// The counterpart of arrive for a move that has nowhere to go: the caret keeps its place and
// CellExit tells the caller which way it wanted to leave.
TVekTextPos stay(TVekboxModel &box, const TVekTextPos &from, TVekCellExit out)
{
    box.CellExit = out;
    return from;
}

// The character of a line whose cell holds X, as hit testing finds it: past the end of the last line the
// paragraph end, past the end of a wrapped line its last character (the wrap point belongs to the next line).
int charAtX(const TVekparag &p, int lineIndex, int x)
{
    if (p.Lines.empty())
        return 0;
    const TVekline &line = p.Lines[static_cast<std::size_t>(lineIndex)];
    // Cut to the paragraph's length so that the loop can't index past its characters.
    const int end = std::min(line.Start + line.Count, p.Length());
    int right = line.Left + line.AlignOffset;
    // The right edge grows cell by cell and the first one beyond X wins. With a left edge of 10
    // and widths 5 and 5, X 12 gives the first character and X 17 the second; an X left of the
    // line also gives the first.
    for (int k = line.Start; k < end; ++k) {
        right += p.Chars[static_cast<std::size_t>(k)].DrawWidth;
        if (x < right)
            return k;
    }
    const bool lastLine = lineIndex + 1 >= static_cast<int>(p.Lines.size());
    // A wrapped line with Start 0 and Count 6 gives 5, because 6 would put the caret on the next
    // line. A line without characters gives its own start.
    return lastLine || end == line.Start ? end : end - 1;
}

// One line up (dir -1) or down (+1) at X; nothing at the first or last line of the body.
std::optional<TVekTextPos> lineStep(const TVekboxModel &box, const TVekTextPos &from, int x, int dir)
{
    int p = from.ParaIndex;
    // An unresolved line index below zero is treated as the first line.
    int line = std::max(from.LineIndex, 0) + dir;
    // Leaving a paragraph upwards lands on the last line of the one before, leaving it downwards
    // on the first line of the next. The edge tests use equality, which is enough because the
    // starting position was already brought into the body.
    if (line < 0) {
        if (p == box.HeaderCount)
            return std::nullopt;
        --p;
        line = lineCount(para(box, p)) - 1;
    } else if (line >= lineCount(para(box, p))) {
        if (p == lastBody(box))
            return std::nullopt;
        ++p;
        line = 0;
    }
    return resolved(box, p, charAtX(para(box, p), line, x));
}

// Up to Count lines, all at the first position's x. Stopping at the edge of the body after some lines is no exit:
// the next move leaves.
TVekTextPos linesMove(TVekboxModel &box, const TVekTextPos &pos, int count, int dir)
{
    const std::optional<TVekTextPos> start = moveStart(box, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    TVekTextPos at = from;
    // The X of the starting position is used for every step, not that of the line just reached, so
    // passing a short line doesn't pull the caret sideways. A count of zero returns the start.
    for (int i = 0; i < count; ++i) {
        const std::optional<TVekTextPos> next = lineStep(box, at, from.X, dir);
        // With 3 lines left and a count of 10, the move ends on the last line with no exit; the
        // same move made from there fails at its first step and reports ceDownOut.
        if (!next)
            return i == 0 ? stay(box, from, dir < 0 ? ceUpOut : ceDownOut) : at;
        // A table ends the move even when lines are left to go, so a page move can't jump over it.
        if (meetsTable(box, at, *next))
            return arrive(box, at, *next, dir < 0 ? ceUpIntoTable : ceDownIntoTable);
        at = *next;
    }
    return at;
}

// A run of one class is a word; every embedded object is a word of its own.
enum CharClass { ccBlank, ccWord, ccOther, ccObject };

CharClass classOf(const TVekparag &p, int i)
{
    // Tested first, so the character standing in Text at an object's place is never looked at.
    if (p.HasObjectAt(i))
        return ccObject;
    // As a signed char, a byte above 0x7F would be negative and pass the blank test below.
    const auto c = static_cast<unsigned char>(p.Text[static_cast<std::size_t>(i)]);
    if (c <= ' ' || c == 0xA0)
        return ccBlank;
    return plat::isLetterOrNumber(c, CodePageOf(p.Box ? p.Box->Document() : nullptr)) ? ccWord : ccOther;
}

// Blanks form runs as words do, but two neighbouring objects never join.
bool sameWord(const TVekparag &p, int a, int b)
{
    const CharClass c = classOf(p, a);
    return c != ccObject && c == classOf(p, b);
}

} // namespace

// ---- caret moves

TVekTextPos TVekboxModel::CharLeftPos(const TVekTextPos &pos)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    if (from.CharIndex > 0)
        return arrive(*this, from, resolved(*this, from.ParaIndex, from.CharIndex - 1), ceLeftIntoTable);
    if (from.ParaIndex == HeaderCount)
        return stay(*this, from, ceLeftOut);
    // The step from one paragraph to the next counts as one character, so the caret lands at the
    // end of the previous one.
    const int previous = from.ParaIndex - 1;
    return arrive(*this, from, resolved(*this, previous, para(*this, previous).Length()), ceLeftIntoTable);
}

TVekTextPos TVekboxModel::CharRightPos(const TVekTextPos &pos)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    if (from.CharIndex < para(*this, from.ParaIndex).Length())
        return arrive(*this, from, resolved(*this, from.ParaIndex, from.CharIndex + 1), ceRightIntoTable);
    if (from.ParaIndex == lastBody(*this))
        return stay(*this, from, ceRightOut);
    // From a paragraph's end the caret goes to index 0 of the next, ahead of its first character.
    return arrive(*this, from, resolved(*this, from.ParaIndex + 1, 0), ceRightIntoTable);
}

TVekTextPos TVekboxModel::LineUpPos(const TVekTextPos &pos)
{
    return linesMove(*this, pos, 1, -1);
}

TVekTextPos TVekboxModel::LineDownPos(const TVekTextPos &pos)
{
    return linesMove(*this, pos, 1, 1);
}

TVekTextPos TVekboxModel::PageUpPos(const TVekTextPos &pos)
{
    return linesMove(*this, pos, PageLines, -1);
}

TVekTextPos TVekboxModel::PageDownPos(const TVekTextPos &pos)
{
    return linesMove(*this, pos, PageLines, 1);
}

// With wordBounds this finds the start of the word at the position and stays in the paragraph,
// reporting no exit; without it, it is the caret move to the previous word.
TVekTextPos TVekboxModel::WordLeftPos(const TVekTextPos &pos, bool wordBounds)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    const TVekparag &p = para(*this, from.ParaIndex);
    int i = from.CharIndex;
    if (wordBounds) {
        if (p.Length() == 0)
            return from;
        // At the paragraph end there is no character, so the last one is taken: in "ab cd", 5
        // becomes 4 and the result is 3.
        i = std::min(i, p.Length() - 1);
        while (i > 0 && sameWord(p, i - 1, i))
            --i;
        return resolved(*this, from.ParaIndex, i);
    }
    if (i == 0)
        return CharLeftPos(from);
    // Blanks before the caret are skipped first, then the word before them: in "ab cd  " from 7,
    // the blanks lead to 5 and the word to 3. If there are only blanks, the result is 0.
    while (i > 0 && classOf(p, i - 1) == ccBlank)
        --i;
    if (i > 0) {
        --i;
        while (i > 0 && sameWord(p, i - 1, i))
            --i;
    }
    return arrive(*this, from, resolved(*this, from.ParaIndex, i), ceLeftIntoTable);
}

// The mirror of WordLeftPos: with wordBounds the result is the position just after the word's last
// character.
TVekTextPos TVekboxModel::WordRightPos(const TVekTextPos &pos, bool wordBounds)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    const TVekparag &p = para(*this, from.ParaIndex);
    const int length = p.Length();
    int i = from.CharIndex;
    if (wordBounds) {
        if (length == 0)
            return from;
        // One is added so that i - 1 is the character at the position; in "ab cd", 0 gives 2, and
        // the blank at 2 gives 3.
        i = std::min(i, length - 1) + 1;
        while (i < length && sameWord(p, i - 1, i))
            ++i;
        return resolved(*this, from.ParaIndex, i);
    }
    if (i == length)
        return CharRightPos(from);
    // The rest of the current word is passed, then the blanks after it, so the caret stops where
    // the next word starts: in "ab  cd", 0 goes to 4. From a blank only the blanks are passed.
    if (classOf(p, i) != ccBlank) {
        ++i;
        while (i < length && sameWord(p, i - 1, i))
            ++i;
    }
    while (i < length && classOf(p, i) == ccBlank)
        ++i;
    return arrive(*this, from, resolved(*this, from.ParaIndex, i), ceRightIntoTable);
}

TVekTextPos TVekboxModel::ParaUpPos(const TVekTextPos &pos)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    // From inside a paragraph the first move goes to its own start; only from there does the next
    // one reach the paragraph before.
    if (from.CharIndex > 0)
        return arrive(*this, from, resolved(*this, from.ParaIndex, 0), ceUpIntoTable);
    if (from.ParaIndex == HeaderCount)
        return stay(*this, from, ceUpOut);
    return arrive(*this, from, resolved(*this, from.ParaIndex - 1, 0), ceUpIntoTable);
}

TVekTextPos TVekboxModel::ParaDownPos(const TVekTextPos &pos)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    // Not symmetrical with ParaUpPos: the start of the next paragraph is reached directly from
    // anywhere. Only the last body paragraph has its end as a stop, before ceDownOut is reported.
    if (from.ParaIndex < lastBody(*this))
        return arrive(*this, from, resolved(*this, from.ParaIndex + 1, 0), ceDownIntoTable);
    const int length = para(*this, from.ParaIndex).Length();
    if (from.CharIndex < length)
        return arrive(*this, from, resolved(*this, from.ParaIndex, length), ceDownIntoTable);
    return stay(*this, from, ceDownOut);
}

TVekTextPos TVekboxModel::LineStartPos(const TVekTextPos &pos)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    const TVekparag &p = para(*this, from.ParaIndex);
    // Without lines, or with a line not resolved, the whole paragraph is treated as one line;
    // LineEndPos does the same.
    if (p.Lines.empty() || from.LineIndex < 0)
        return resolved(*this, from.ParaIndex, 0);
    return resolved(*this, from.ParaIndex, p.Lines[static_cast<std::size_t>(from.LineIndex)].Start);
}

TVekTextPos TVekboxModel::LineEndPos(const TVekTextPos &pos)
{
    const std::optional<TVekTextPos> start = moveStart(*this, pos);
    if (!start)
        return pos;
    const TVekTextPos &from = *start;
    const TVekparag &p = para(*this, from.ParaIndex);
    if (p.Lines.empty() || from.LineIndex < 0 || from.LineIndex + 1 >= static_cast<int>(p.Lines.size()))
        return resolved(*this, from.ParaIndex, p.Length());
    const TVekline &line = p.Lines[static_cast<std::size_t>(from.LineIndex)];
    // The place after a wrapped line's last character belongs to the next line, so the caret stops
    // before that character: Start 0 and Count 6 give 5. The maximum keeps a line with a Count of
    // 0 at its start.
    return resolved(*this, from.ParaIndex, std::max(line.Start, line.Start + line.Count - 1));
}

// The ends of the text enter a table that starts or ends it as the arrow keys would from outside: at its first
// cell's start or its last cell's end.
TVekTextPos TVekboxModel::BodyStartPos()
{
    CellExit = IsTableParagraph(HeaderCount) && hasBody(*this) ? ceRightIntoTable : ceNone;
    return resolved(*this, HeaderCount, 0);
}

TVekTextPos TVekboxModel::BodyEndPos()
{
    const int last = lastBody(*this);
    // Without a body, last may be no valid index, so this returns before para is called and gives
    // the same place as BodyStartPos.
    if (!hasBody(*this)) {
        CellExit = ceNone;
        return resolved(*this, HeaderCount, 0);
    }
    CellExit = IsTableParagraph(last) ? ceLeftIntoTable : ceNone;
    return resolved(*this, last, para(*this, last).Length());
}

// Unlike BodyStartPos and BodyEndPos, this and TextEndPos take in the header and footer
// paragraphs.
TVekTextPos TVekboxModel::TextStartPos()
{
    CellExit = IsTableParagraph(0) ? ceRightIntoTable : ceNone;
    return resolved(*this, 0, 0);
}

TVekTextPos TVekboxModel::TextEndPos()
{
    const int last = static_cast<int>(Paragraphs.size()) - 1;
    CellExit = IsTableParagraph(last) ? ceLeftIntoTable : ceNone;
    // With no paragraphs last is -1; the index is then raised to 0 and no length is read.
    return resolved(*this, std::max(last, 0), last >= 0 ? para(*this, last).Length() : 0);
}

// ---- links and embedded controls

ObjectId TVekboxModel::LinkAt(const TVekTextPos &pos) const
{
    if (pos.ParaIndex < 0 || pos.ParaIndex >= static_cast<int>(Paragraphs.size()))
        return NoObject;
    const TVekparag &p = para(*this, pos.ParaIndex);
    // A position at the paragraph end takes the last character, so a caret right after a closing
    // link still finds it. An empty paragraph gives -1 and is turned away below.
    const int ch = std::min(pos.CharIndex, p.Length() - 1);
    if (ch < 0 || ch >= static_cast<int>(p.Chars.size()))
        return NoObject;
    return p.Chars[static_cast<std::size_t>(ch)].LinkId;
}

// The kind of the id decides where it is looked up: local ids on the page, others in the document.
// A negative id, or a missing page or document, gives null.
TVekoggetto *TVekboxModel::LinkObject(ObjectId link) const
{
    if (link < 0)
        return nullptr;
    if (KindOfId(link) == LocalIdKind)
        return Page() ? Page()->LocalObject(link) : nullptr;
    return Document() ? Document()->Objects().ObjectById(link) : nullptr;
}

bool TVekboxModel::FindControlPosition(const TVekoggetto *object, int controlX, int controlY, TVekTextPos &pos) const
{
    // Set before anything can fail, so that a caller getting false also finds a ParaIndex of -1.
    pos = TVekTextPos{};
    pos.ParaIndex = -1;
    if (!object)
        return false;
    const auto holder = [&](int index) {
        const TVekparag &p = para(*this, index);
        for (int k = 0; k < p.Length(); ++k)
            if (p.ObjectAt(k) == object)
                return k;
        return -1;
    };
    const auto found = [&](int index, int ch) {
        pos = resolved(*this, index, ch);
        return true;
    };
    TVekTextPos hit;
    // The place on screen is tried first, so that of several paragraphs holding the same object
    // the one under the control is chosen. The hit gives only the paragraph, which is then
    // searched for the object. A controlX below -9999 skips this step.
    if (controlX >= -9999 && HitTest(5, controlX + 1, controlY + 1, hit))
        if (const int ch = holder(hit.ParaIndex); ch >= 0)
            return found(hit.ParaIndex, ch);
    // The fallback takes the first holder in text order, header and footer included.
    for (int i = 0; i < static_cast<int>(Paragraphs.size()); ++i)
        if (const int ch = holder(i); ch >= 0)
            return found(i, ch);
    return false;
}

TVekoggetto *TVekboxModel::ControlLinkObject(const TVekoggetto *object, int controlX, int controlY) const
{
    TVekTextPos pos;
    if (!FindControlPosition(object, controlX, controlY, pos))
        return nullptr;
    return LinkObject(para(*this, pos.ParaIndex).Chars[static_cast<std::size_t>(pos.CharIndex)].LinkId);
}

// ---- move keys and the selection

TVekTextPos TVekboxModel::KeyMoveTarget(TVekKeyMove move, bool ctrl, const TVekTextPos &from)
{
    // The page keys ignore ctrl. Each branch also sets CellExit as a side effect, which
    // ApplyKeyMove relies on.
    switch (move) {
    case TVekKeyMove::PageUp: return PageUpPos(from);
    case TVekKeyMove::PageDown: return PageDownPos(from);
    case TVekKeyMove::End: return ctrl ? BodyEndPos() : LineEndPos(from);
    case TVekKeyMove::Home: return ctrl ? BodyStartPos() : LineStartPos(from);
    case TVekKeyMove::Left: return ctrl ? WordLeftPos(from) : CharLeftPos(from);
    case TVekKeyMove::Up: return ctrl ? ParaUpPos(from) : LineUpPos(from);
    case TVekKeyMove::Right: return ctrl ? WordRightPos(from) : CharRightPos(from);
    case TVekKeyMove::Down: return ctrl ? ParaDownPos(from) : LineDownPos(from);
    }
    CellExit = ceNone;
    return from;
}

// True for the keys that move backwards; they leave the caret at the start of a dropped selection,
// the others at its end.
bool TVekboxModel::CollapsesToStart(TVekKeyMove move)
{
    return move == TVekKeyMove::PageUp || move == TVekKeyMove::Home || move == TVekKeyMove::Left ||
           move == TVekKeyMove::Up;
}

// SelStart stays fixed as the anchor. The former end is returned so that the caller can limit
// redrawing to the stretch between it and the new one. Coming back to the anchor leaves no
// selection.
TVekTextPos TVekboxModel::ExtendSelection(const TVekTextPos &to)
{
    const TVekTextPos old = SelEnd;
    SelEnd = to;
    ResolvePosition(SelEnd);
    Caret = SelEnd;
    SelectionExists = !samePlace(SelStart, SelEnd);
    return old;
}

void TVekboxModel::StartKeyboardSelection(const TVekTextPos &to)
{
    // The caret's old place becomes the anchor, so it has to be copied before Caret is overwritten
    // below.
    SelStart = Caret;
    ResolvePosition(SelStart);
    SelEnd = to;
    ResolvePosition(SelEnd);
    Caret = SelEnd;
    SelectionExists = !samePlace(SelStart, SelEnd);
    KeyboardSelecting = true;
}

TVekTextPos TVekboxModel::CollapsedSelectionEnd(bool toStart) const
{
    // SelStart is where selecting began and may stand after SelEnd, so the ends are asked for
    // rather than read from those two fields.
    TVekTextPos end = toStart ? GetSelStartPos() : GetSelEndPos();
    ResolvePosition(end);
    return end;
}

void TVekboxModel::PlaceCaret(const TVekTextPos &to)
{
    ClearSelection();
    Caret = to;
    ResolvePosition(Caret);
    // Both ends follow the caret, so no range remains between them.
    SelStart = SelEnd = Caret;
}

TVekKeyMoveResult TVekboxModel::ApplyKeyMove(TVekKeyMove move, bool ctrl, bool shift)
{
    TVekKeyMoveResult result;
    // Only a selection made by the keyboard is extended from its end; with any other, a shifted
    // move starts a new one at the caret.
    const bool extending = shift && KeyboardSelecting && SelectionExists;
    TVekTextPos from = extending ? SelEnd : Caret;
    ResolvePosition(from);
    // Computed even when a selection is about to be dropped; in that case the target is replaced
    // below.
    TVekTextPos to = KeyMoveTarget(move, ctrl, from);
    if (shift) {
        result.Redraw = true;
        if (extending) {
            result.From = ExtendSelection(to);
        } else {
            StartKeyboardSelection(to);
            result.From = SelStart;
        }
        result.To = SelEnd;
        return result;
    }
    if (SelectionExists) {
        // The move itself is dropped, and with it any exit it found.
        result.Redraw = true;
        // Both ends are taken before PlaceCaret clears the selection, since they bound what has to
        // be redrawn. With 3 to 7 selected, Left puts the caret at 3 and Right at 7.
        result.From = CollapsedSelectionEnd(true);
        result.To = CollapsedSelectionEnd(false);
        to = CollapsesToStart(move) ? result.From : result.To;
        CellExit = ceNone;
    }
    PlaceCaret(to);
    return result;
}
