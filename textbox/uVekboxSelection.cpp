// The caret and selection data of a box: resolving positions against the layout and the selection ends.
#include "platform/ByteStream.h"
#include "uVekbox.h"

#include <algorithm>

namespace {

// Only the paragraph and character indices count, so positions can be compared before their line
// and pixel fields are resolved.
bool before(const TVekTextPos &a, const TVekTextPos &b)
{
    return a.ParaIndex < b.ParaIndex || (a.ParaIndex == b.ParaIndex && a.CharIndex < b.CharIndex);
}

// Eight 32-bit integers for a position. A saved selection state is three flag bytes, three
// positions and one more flag byte: 3 + 96 + 1 = 100 bytes.
constexpr std::size_t kPosBytes = 32;

void writePos(plat::Stream &out, const TVekTextPos &p)
{
    out.writeI32(0); // the paragraph is found again from its index
    out.writeI32(p.ParaIndex);
    out.writeI32(p.LineIndex);
    out.writeI32(p.CharIndex);
    out.writeI32(p.Y);
    out.writeI32(p.Height);
    out.writeI32(p.X);
    out.writeI32(p.Spare);
}

TVekTextPos readPos(plat::Stream &in)
{
    TVekTextPos p;
    // Skips the slot writePos fills with 0; without this read the later fields would each take
    // their neighbour's value.
    in.readI32();
    p.ParaIndex = in.readI32();
    p.LineIndex = in.readI32();
    p.CharIndex = in.readI32();
    p.Y = in.readI32();
    p.Height = in.readI32();
    p.X = in.readI32();
    p.Spare = in.readI32();
    return p;
}

} // namespace

TVekparag *TVekboxModel::ValidatePosition(TVekTextPos &pos) const
{
    pos.Paragraph = nullptr;
    if (pos.ParaIndex < 0 || pos.ParaIndex >= static_cast<int>(Paragraphs.size()))
        return nullptr;
    TVekparag *p = Paragraphs[static_cast<std::size_t>(pos.ParaIndex)].get();
    // An index equal to the length is valid: it is the place after the last character.
    if (pos.CharIndex < 0 || pos.CharIndex > p->Length())
        return nullptr;
    // A wrong line index does not reject the position, it is only marked as unknown with -1.
    if (pos.LineIndex < 0 || pos.LineIndex >= static_cast<int>(p->Lines.size()))
        pos.LineIndex = -1;
    pos.Paragraph = p;
    return p;
}

void TVekboxModel::ResolvePosition(TVekTextPos &pos) const
{
    if (pos.ParaIndex >= 0 && pos.ParaIndex < static_cast<int>(Paragraphs.size())) {
        const TVekparag &para = *Paragraphs[static_cast<std::size_t>(pos.ParaIndex)];
        // Only an index past the end is pulled back; a negative one stays and fails the validation
        // below.
        if (pos.CharIndex > para.Length())
            pos.CharIndex = para.Length();
    }
    TVekparag *p = ValidatePosition(pos);
    if (!p || p->Lines.empty()) {
        pos.Paragraph = nullptr;
        // A null paragraph and a height of -1 mark a position that could not be placed; X and Y
        // keep their old values.
        pos.Height = -1;
        return;
    }
    int line = 0;
    // The last line starting at or before the index wins. With lines starting at 0, 10 and 20,
    // index 10 belongs to the second line and not to the end of the first.
    for (int i = 0; i < static_cast<int>(p->Lines.size()); ++i)
        if (p->Lines[static_cast<std::size_t>(i)].Start <= pos.CharIndex)
            line = i;
    const TVekline &l = p->Lines[static_cast<std::size_t>(line)];
    int x = l.Left + l.AlignOffset;
    for (int i = l.Start; i < pos.CharIndex && i < static_cast<int>(p->Chars.size()); ++i)
        x += p->Chars[static_cast<std::size_t>(i)].DrawWidth;
    pos.LineIndex = line;
    pos.X = x;
    pos.Y = p->Top + p->TopMargin() + l.Top;
    pos.Height = l.Height;
}

void TVekboxModel::SetSelectionEnds(const TVekTextPos &start, const TVekTextPos &end)
{
    SelStart = start;
    SelEnd = end;
    // The caret takes the start as it was passed in, before the ends are put in order. Only its
    // indices change here, not its pixel fields.
    Caret.ParaIndex = start.ParaIndex;
    Caret.CharIndex = start.CharIndex;
    SelectionExists = start.ParaIndex != end.ParaIndex || start.CharIndex != end.CharIndex;
    if (SelectionExists) {
        CaretBlinking = false;
        if (before(SelEnd, SelStart))
            std::swap(SelStart, SelEnd);
        ResolvePosition(SelStart);
        ResolvePosition(SelEnd);
    }
}

void TVekboxModel::SelectAll()
{
    TVekTextPos start, end;
    start.ParaIndex = HeaderCount;
    start.CharIndex = 0;
    // Header and footer paragraphs stay out: with 10 paragraphs, 1 header and 2 footers the
    // selection runs from 1 to 7. The maximum keeps the end from falling before the start.
    end.ParaIndex = std::max(HeaderCount, static_cast<int>(Paragraphs.size()) - FooterCount - 1);
    end.CharIndex = end.ParaIndex < static_cast<int>(Paragraphs.size())
                        ? Paragraphs[static_cast<std::size_t>(end.ParaIndex)]->Length()
                        : 0;
    SelStart = start;
    SelEnd = end;
    SelectionExists = start.ParaIndex != end.ParaIndex || start.CharIndex != end.CharIndex;
    ResolvePosition(SelStart);
    ResolvePosition(SelEnd);
}

TVekTextPos TVekboxModel::GetSelStartPos() const { return before(SelEnd, SelStart) ? SelEnd : SelStart; }

TVekTextPos TVekboxModel::GetSelEndPos() const { return before(SelEnd, SelStart) ? SelStart : SelEnd; }

std::pair<int, int> TVekboxModel::GetSelStart() const
{
    // Without a selection this and GetSelEnd both give the caret, an empty range; negative indices
    // become 0.
    const TVekTextPos p = SelectionExists ? GetSelStartPos() : Caret;
    return {std::max(p.ParaIndex, 0), std::max(p.CharIndex, 0)};
}

std::pair<int, int> TVekboxModel::GetSelEnd() const
{
    const TVekTextPos p = SelectionExists ? GetSelEndPos() : Caret;
    return {std::max(p.ParaIndex, 0), std::max(p.CharIndex, 0)};
}

bool TVekboxModel::PositionInSelection(const TVekTextPos &pos) const
{
    if (!SelectionExists)
        return false;
    // Both ends belong to the selection here, so a position just behind the last selected
    // character counts as inside.
    return !before(pos, GetSelStartPos()) && !before(GetSelEndPos(), pos);
}

// Only the flags are reset; SelStart and SelEnd keep their old values, so SelectionExists has to
// be checked before they are used.
void TVekboxModel::ClearSelection()
{
    SelectionShown = false;
    SelectionExists = false;
    KeyboardSelecting = false;
    MouseSelecting = false;
}

void TVekboxModel::SaveSelectionState(plat::Stream &out) const
{
    out.writeU8(SelectionExists ? 1 : 0);
    out.writeU8(SelectionShown ? 1 : 0);
    out.writeU8(KeyboardSelecting ? 1 : 0);
    writePos(out, SelStart);
    writePos(out, SelEnd);
    writePos(out, Caret);
    out.writeU8(CaretBlinking ? 1 : 0);
    static_assert(kPosBytes == 8 * 4);
}

void TVekboxModel::RestoreSelectionState(plat::Stream &in)
{
    SelectionExists = in.readU8() != 0;
    SelectionShown = in.readU8() != 0;
    KeyboardSelecting = in.readU8() != 0;
    SelStart = readPos(in);
    SelEnd = readPos(in);
    Caret = readPos(in);
    CaretBlinking = in.readU8() != 0;
    // The stored line and pixel values may come from another layout, so they are worked out again
    // from the indices. This needs paragraphs that are already laid out; one without lines leaves
    // its position unresolved.
    ResolvePosition(SelStart);
    ResolvePosition(SelEnd);
    ResolvePosition(Caret);
}
