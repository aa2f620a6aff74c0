// Hit testing: the text position under a point of the box, found in the laid-out lines without a widget.
#include "uVekbox.h"

#include <algorithm>

namespace {

// Above this many paragraphs the search halves the range before it scans.
constexpr int kScanLimit = 8;

int contentTopOf(const TVekparag &p)
{
    return p.Top + p.TopMargin();
}

} // namespace

bool TVekboxModel::HitTest(int mode, int x, int y, TVekTextPos &pos) const
{
    pos = TVekTextPos{};
    pos.ParaIndex = -1;
    int first = 0, last = static_cast<int>(Paragraphs.size()) - 1;
    if (mode == 0 || mode == 3 || mode == 4) {
        first = HeaderCount;
        last = static_cast<int>(Paragraphs.size()) - FooterCount - 1;
    } else if (mode != 5) {
        return false;
    }
    if (first > last)
        return false;

    // The paragraph whose band (Top + top margin to Bottom + top margin) holds Y.
    const auto at = [&](int i) -> const TVekparag & { return *Paragraphs[static_cast<std::size_t>(i)]; };
    int index = first;
    if (y >= contentTopOf(at(first))) {
        int lo = first, hi = last;
        while (hi - lo > kScanLimit) {
            const int mid = lo + (hi - lo) / 2;
            if (contentTopOf(at(mid)) <= y)
                lo = mid;
            else
                hi = mid - 1;
        }
        index = lo;
        while (index < hi && contentTopOf(at(index + 1)) <= y)
            ++index;
    }
    const TVekparag &p = at(index);
    if (p.Lines.empty())
        return false;

    // The line whose band holds Y (above the first: the first; below the last: the last).
    const int contentTop = contentTopOf(p);
    int lineIndex = 0;
    while (lineIndex + 1 < static_cast<int>(p.Lines.size()) &&
           contentTop + p.Lines[static_cast<std::size_t>(lineIndex)].Top +
                   p.Lines[static_cast<std::size_t>(lineIndex)].Height <=
               y)
        ++lineIndex;
    const TVekline &line = p.Lines[static_cast<std::size_t>(lineIndex)];
    const bool lastLine = lineIndex + 1 == static_cast<int>(p.Lines.size());

    // The character whose cell X falls in; past the end: the paragraph end on the last line, the line's last
    // character on the others (the wrap point belongs to the next line).
    const int end = std::min(line.Start + line.Count, p.Length());
    int left = line.Left + line.AlignOffset;
    int charIndex = end;
    int width = 0;
    for (int k = line.Start; k < end; ++k) {
        const int w = p.Chars[static_cast<std::size_t>(k)].DrawWidth;
        if (x < left + w) {
            charIndex = k;
            width = w;
            break;
        }
        left += w;
    }
    if (charIndex == end && !lastLine && end > line.Start) {
        charIndex = end - 1;
        width = p.Chars[static_cast<std::size_t>(charIndex)].DrawWidth;
        left -= width;
    }
    // Below a table that ends the text the point is past the table, not before it: the caret has no place
    // inside the table's character, and its start would put what is typed next above the table.
    if (index == last && lastLine && y >= contentTop + line.Top + line.Height && IsTableParagraph(index) &&
        charIndex < end) {
        for (int k = charIndex; k < end; ++k)
            left += p.Chars[static_cast<std::size_t>(k)].DrawWidth;
        charIndex = end;
        width = 0;
    }

    pos.Paragraph = const_cast<TVekparag *>(&p);
    pos.ParaIndex = index;
    pos.CharIndex = charIndex;
    pos.LineIndex = lineIndex;
    pos.X = left;
    pos.Spare = left + width;
    pos.Y = contentTop + line.Top;
    pos.Height = line.Height;
    return true;
}
