// The layout of a text box: a paragraph broken into lines at blanks, aligned and justified (FormatLines), the
// paragraphs stacked without gaps, and a changed range laid out again with the paragraphs after it shifted.
// Characters come measured from the reader, so a layout is one pass over the character records.
#include "uVekbox.h"

#include <algorithm>

namespace {

enum : std::uint8_t { alLeft = 0, alRight = 1, alCenter = 2, alJustify = 3 };
enum : int { vaTop = 3, vaBottom = 5 };

// Sizes an embedded object's control for the available width and gives its character the control's size; the
// ascent follows the object's vertical alignment: top hangs below the baseline, bottom stands on it, anything
// else is centred on it.
void sizeEmbedded(TVekboxModel &box, TVekoggetto &object, int available, TVekCharInfo &c)
{
    ObjectSize size;
    if (TPageObjects *host = box.Page()) {
        if (object.Kind == tabellaHtml)
            if (TVekTableCells *table = host->TableOf(object))
                table->SetAvailableWidth(available);
        size = host->SizeEmbedded(object, available, box.ReadOnly);
    } else {
        size = object.ControlSize(box.ReadOnly);
    }
    c.Width = size.Width;
    c.Height = size.Height;
    switch (object.VerticalAlign()) {
    case vaTop: c.Ascent = 0; break;
    case vaBottom: c.Ascent = size.Height; break;
    default: c.Ascent = size.Height / 2; break;
    }
}

} // namespace

int TVekparag::FormatLines(int aTop)
{
    if (!Box)
        return aTop;
    TVekboxModel &box = *Box;
    TVekboxModel::UpdateScope guard(box);

    Top = Bottom = aTop;
    Width = box.LayoutWidth;
    const int leftMargin = LeftMargin();
    const int rightMargin = RightMargin();
    const int firstIndent = FirstIndent();
    const std::uint8_t alignment = Style.GetAlignment();
    const int fixedHeight = FixedLineHeight();
    const int topMargin = TopMargin();
    const int bottomMargin = BottomMargin();
    const int emptyHeight = TextHeight != 0 ? TextHeight : 20;
    const bool embeddedBox = box.IsEmbedded();

    const int count = Length();
    if (Chars.size() < static_cast<std::size_t>(count) + 1)
        Chars.resize(static_cast<std::size_t>(count) + 1); // a paragraph always has its end record
    TVekCharInfo *const chars = Chars.data();
    const char *const text = Text.data();

    Lines.clear();
    if (Lines.capacity() == 0)
        Lines.reserve(static_cast<std::size_t>(count) / 64 + 1);

    int widest = Width;
    // The line being filled. Its height is its ascent plus the largest (Height - Ascent) of its characters.
    TVekline line;
    line.Paragraph = this;
    line.Left = leftMargin + firstIndent;
    int ascent = 0, descent = 0;
    int available = Width - leftMargin - rightMargin - firstIndent;
    int remaining = available;
    // Where the line may break (after its last blank), with the free space and the extents of the line up to it.
    int candidate = -1, candidateRemaining = 0, candidateAscent = 0, candidateDescent = 0;

    auto finishLine = [&](bool last) {
        line.Ascent = ascent;
        int height = line.Count > 0 ? ascent + descent : 0;
        if (height == 0)
            height = emptyHeight;
        line.Height = height;
        line.AlignOffset = 0;
        switch (alignment) {
        case alRight: line.AlignOffset = remaining; break;
        case alCenter: line.AlignOffset = remaining / 2; break;
        case alJustify:
            if (!last) {
                // The blanks before the line's last character share the free space, the first ones a pixel more.
                const int end = line.Start + line.Count - 1;
                int blanks = 0;
                for (int j = line.Start; j < end; ++j)
                    blanks += text[j] == ' ';
                if (blanks > 0 && remaining > 0) {
                    const int share = remaining / blanks;
                    int extra = remaining % blanks;
                    for (int j = line.Start; j < end; ++j) {
                        if (text[j] != ' ')
                            continue;
                        chars[j].DrawWidth = chars[j].Width + share + (extra > 0 ? 1 : 0);
                        if (extra > 0)
                            --extra;
                    }
                }
                remaining = 0;
            }
            break;
        default: break;
        }
        // A line wider than its room runs on to the right whatever its alignment, where the widened content can
        // be scrolled to.
        if (line.AlignOffset < 0)
            line.AlignOffset = 0;
        line.UsedWidth = available - remaining;
        if (fixedHeight > 0)
            line.Height = fixedHeight;
        if (embeddedBox) {
            box.BoxWidth = std::max(box.BoxWidth, line.Left + line.AlignOffset + line.UsedWidth + rightMargin);
            box.BoxHeight = std::max(box.BoxHeight, aTop + topMargin + line.Top + line.Height);
        }
        Lines.push_back(line);
    };
    // Starts the next line at character `start`: lines after the first have no first-line indent.
    auto startLine = [&](int start) {
        TVekline next;
        next.Paragraph = this;
        next.Start = start;
        next.Left = leftMargin;
        next.Top = line.Top + line.Height;
        line = next;
        ascent = descent = 0;
        available = Width - leftMargin - rightMargin;
        remaining = available;
        candidate = -1;
    };
    auto addChar = [&](int i) {
        const TVekCharInfo &c = chars[i];
        remaining -= c.Width;
        ascent = std::max(ascent, c.Ascent);
        descent = std::max(descent, c.Height - c.Ascent);
        ++line.Count;
        if (remaining < 0)
            widest = std::max(widest, Width - remaining);
        if (text[i] == ' ') {
            candidate = i + 1;
            candidateRemaining = remaining;
            candidateAscent = ascent;
            candidateDescent = descent;
        }
    };

    int i = 0;
    while (i < count) {
        {
            // The common case in registers: ordinary characters that fit.
            int r = remaining, asc = ascent, desc = descent;
            int cand = candidate, candR = candidateRemaining, candAsc = candidateAscent, candDesc = candidateDescent;
            int j = i;
            for (; j < count; ++j) {
                TVekCharInfo &c = chars[j];
                const int w = c.Width;
                if (c.ObjectIndex >= 0 || r - w <= 0)
                    break;
                c.DrawWidth = w;
                r -= w;
                asc = std::max(asc, c.Ascent);
                desc = std::max(desc, c.Height - c.Ascent);
                if (text[j] == ' ') {
                    cand = j + 1;
                    candR = r;
                    candAsc = asc;
                    candDesc = desc;
                }
            }
            remaining = r, ascent = asc, descent = desc;
            candidate = cand, candidateRemaining = candR, candidateAscent = candAsc, candidateDescent = candDesc;
            line.Count += j - i;
            i = j;
            if (i >= count)
                break;
        }

        TVekCharInfo &c = chars[i];
        if (c.ObjectIndex >= 0)
            if (TVekoggetto *object = ObjectAt(i))
                sizeEmbedded(box, *object, available, c);
        c.DrawWidth = c.Width;
        if (remaining - c.Width > 0) {
            addChar(i);
        } else if (line.Count > 0) {
            if (candidate < 0 && text[i - 1] == ' ') {
                candidate = i;
                candidateRemaining = remaining;
                candidateAscent = ascent;
                candidateDescent = descent;
            }
            if (candidate < 0) {
                addChar(i); // a word wider than the line stays whole and overflows it
            } else {
                // The line ends before the candidate; the characters after it move to a new line, where this
                // character is tried again.
                const int from = candidate;
                line.Count = from - line.Start;
                remaining = candidateRemaining;
                ascent = candidateAscent;
                descent = candidateDescent;
                finishLine(false);
                startLine(from);
                for (int j = from; j < i; ++j)
                    addChar(j);
                continue;
            }
        } else {
            // Wider than an empty line: the character stands alone on it.
            addChar(i);
            remaining = 0;
            if (i + 1 < count) {
                finishLine(false);
                startLine(i + 1);
            }
        }
        ++i;
    }
    finishLine(true);

    WidestLine = widest;
    const TVekline &lastLine = Lines.back();
    const int next = aTop + topMargin + lastLine.Top + lastLine.Height + bottomMargin;
    Bottom = next - 1;
    return next;
}

// ---- the box

int TVekboxModel::LayoutAll(int width)
{
    LayoutWidth = width;
    if (Paragraphs.empty()) {
        ContentWidth = width;
        return 0;
    }
    int y = Paragraphs.front()->FirstTop();
    for (auto &p : Paragraphs)
        y = p->FormatLines(y);
    ContentWidth = FindWidest();
    Renumber();
    PlaceEmbeddedObjects(0, static_cast<int>(Paragraphs.size()) - 1);
    return y;
}

int TVekboxModel::RelayoutParagraphsOnly(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(std::max(last, 0), static_cast<int>(Paragraphs.size()) - 1);
    if (UpdateCount > 0 || first > last)
        return 0;
    const auto at = [&](int i) -> TVekparag & { return *Paragraphs[static_cast<std::size_t>(i)]; };
    // From the end of the paragraph before, so a range always continues the stack (the first paragraph starts
    // where its own margin puts it).
    const int top = first == 0 ? at(0).FirstTop() : at(first - 1).Bottom + 1;
    RelayoutRange(first, last, at(last).Bottom + 1, top);
    return at(last).Bottom + 1;
}

void TVekboxModel::RelayoutRange(int start, int end, int oldBottom, int top)
{
    start = std::max(start, 0);
    end = std::min(end, static_cast<int>(Paragraphs.size()) - 1);
    if (UpdateCount > 0 || start > end)
        return;
    int widestNow = LayoutWidth;
    int widestAt = -1;
    int y = top;
    for (int i = start; i <= end; ++i) {
        TVekparag &p = *Paragraphs[static_cast<std::size_t>(i)];
        y = p.FormatLines(y);
        if (p.WidestLine > widestNow) {
            widestNow = p.WidestLine;
            widestAt = i;
        }
    }
    // A keystroke must not cost a walk over the whole page: the widest line is looked for again only when the
    // paragraph that held it is not where it was or no longer as wide (the content also narrows when it goes).
    int widest = ContentWidth;
    if (widestNow >= ContentWidth) {
        widest = widestNow;
        NoteWidest(widestAt);
    } else if (!WidestStillThere()) {
        widest = FindWidest();
    }
    if (widest != ContentWidth) {
        ContentWidth = widest;
        UpdateContentWidth();
    }
    RenumberAround(start, end);
    PlaceEmbeddedObjects(start, end);
    if (y != oldBottom)
        ShiftParagraphs(y - oldBottom, end + 1);
    NotifyRows(top, std::max(y, oldBottom) - 1);
}

void TVekboxModel::ShiftParagraphs(int delta, int fromIndex)
{
    fromIndex = std::max(fromIndex, 0);
    const int size = static_cast<int>(Paragraphs.size());
    if (fromIndex < size && !IsEmbedded()) {
        const int oldTop = Paragraphs[static_cast<std::size_t>(fromIndex)]->Top;
        const int oldBottom = Paragraphs.back()->Bottom;
        NotifyRows(std::min(oldTop, oldTop + delta), std::max(oldBottom, oldBottom + delta));
    }
    for (int i = fromIndex; i < size; ++i)
        Paragraphs[static_cast<std::size_t>(i)]->ShiftBy(delta);
    // The controls of the moved paragraphs move with their characters.
    PlaceEmbeddedObjects(fromIndex, size - 1);
    if (IsEmbedded() && size > 0)
        BoxHeight = Paragraphs.back()->Bottom + 1;
    NotifyContentHeight(delta);
}

void TVekboxModel::UpdateContentWidth()
{
    if (IsEmbedded())
        BoxWidth = ContentWidth;
    NotifyContentWidth();
}

void TVekboxModel::ReformatAt(int left, int top)
{
    if (UpdateCount > 0 || Paragraphs.empty())
        return;
    const int y = LayoutAll(LayoutWidth);
    BoxLeft = left;
    BoxTop = top;
    BoxWidth = ContentWidth;
    BoxHeight = y + ExtraIndent;
}

int TVekboxModel::FindWidest()
{
    int widest = LayoutWidth, at = -1;
    for (int i = 0; i < static_cast<int>(Paragraphs.size()); ++i)
        if (Paragraphs[static_cast<std::size_t>(i)]->WidestLine > widest) {
            widest = Paragraphs[static_cast<std::size_t>(i)]->WidestLine;
            at = i;
        }
    NoteWidest(at);
    return widest;
}

void TVekboxModel::NoteWidest(int index)
{
    widestIndex_ = index;
    widestParagraph_ = index >= 0 ? Paragraphs[static_cast<std::size_t>(index)].get() : nullptr;
}

bool TVekboxModel::WidestStillThere() const
{
    // Nothing wider than the layout width: only a paragraph laid out now could be, and none was.
    if (widestIndex_ < 0)
        return ContentWidth == LayoutWidth;
    return widestIndex_ < static_cast<int>(Paragraphs.size()) &&
           Paragraphs[static_cast<std::size_t>(widestIndex_)].get() == widestParagraph_ &&
           widestParagraph_->WidestLine == ContentWidth;
}

void TVekboxModel::RenumberAround(int first, int last)
{
    constexpr int kNumbered = 6;
    const int count = static_cast<int>(Paragraphs.size());
    const auto numbered = [&](int i) {
        return Paragraphs[static_cast<std::size_t>(i)]->Style.GetNumbering() == kNumbered;
    };
    // From the start of the run of numbered paragraphs the range lies in, to the end of the run it ends in.
    int i = std::clamp(first, 0, count - 1);
    while (i > 0 && numbered(i - 1))
        --i;
    int counter = 1;
    for (; i < count; ++i) {
        TVekparag &p = *Paragraphs[static_cast<std::size_t>(i)];
        if (numbered(i)) {
            p.Number = counter++;
        } else {
            counter = 1;
            if (i > last)
                break;
        }
    }
}

void TVekboxModel::Renumber()
{
    constexpr int kNumbered = 6;
    int counter = 1;
    for (auto &p : Paragraphs) {
        if (p->Style.GetNumbering() == kNumbered)
            p->Number = counter++;
        else
            counter = 1;
    }
}

void TVekboxModel::PlaceEmbeddedObjects(int first, int last)
{
    if (!Observer)
        return;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(Paragraphs.size()) - 1);
    for (int i = first; i <= last; ++i) {
        TVekparag &p = *Paragraphs[static_cast<std::size_t>(i)];
        if (p.Objects.empty())
            continue;
        const int contentTop = p.Top + p.TopMargin();
        for (const TVekline &line : p.Lines) {
            int x = line.Left + line.AlignOffset;
            const int end = std::min(line.Start + line.Count, p.Length());
            for (int k = line.Start; k < end; ++k) {
                const TVekCharInfo &c = p.Chars[static_cast<std::size_t>(k)];
                if (c.ObjectIndex >= 0)
                    if (TVekoggetto *object = p.ObjectAt(k))
                        Observer->PlaceEmbedded(*object, x, contentTop + line.Top + line.Ascent - c.Ascent);
                x += c.DrawWidth;
            }
        }
    }
}

std::optional<std::pair<int, int>> TVekboxModel::CharacterCorner(int para, int charIndex) const
{
    if (para < 0 || para >= static_cast<int>(Paragraphs.size()))
        return std::nullopt;
    const TVekparag &p = *Paragraphs[static_cast<std::size_t>(para)];
    for (const TVekline &line : p.Lines) {
        if (charIndex < line.Start || charIndex >= line.Start + line.Count)
            continue;
        int x = line.Left + line.AlignOffset;
        for (int k = line.Start; k < charIndex; ++k)
            x += p.Chars[static_cast<std::size_t>(k)].DrawWidth;
        const TVekCharInfo &c = p.Chars[static_cast<std::size_t>(charIndex)];
        return std::make_pair(x, p.Top + p.TopMargin() + line.Top + line.Ascent - c.Ascent);
    }
    return std::nullopt;
}

int TVekboxModel::ContentHeight() const
{
    if (Paragraphs.empty())
        return 0;
    const TVekparag &last = *Paragraphs.back();
    return last.Bottom + 1 - last.BottomMargin();
}
