/*
 * Computes splitter sizes and aligned positions from plain rectangles and numbers. CalcTargetSize
 * turns a drag offset into a size held within the limits, and DragOffsetForSize goes the other
 * way, so both share the same sign rule for the side the target sits on. AlignBounds works on its
 * own: it hands out strips of a shrinking rest rectangle.
 */
#include "WOxSplit.h"

#include <algorithm>
#include <cstdint>

bool SplitterAcceptsTarget(TAlign targetAlign)
{
    return targetAlign != TAlign::alNone && targetAlign != TAlign::alClient;
}

bool IsVerticalAlign(TAlign align)
{
    return align == TAlign::alLeft || align == TAlign::alRight;
}

namespace {

// The target grows with the drag when the splitter stands after it (top or left), shrinks otherwise.
bool growsWithDrag(TAlign align)
{
    return align == TAlign::alTop || align == TAlign::alLeft;
}

int clampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

TSplitTargetSize CalcTargetSize(TAlign align, QSize target, QPoint dragPoint, int parentExtent, unsigned mintargetlimit,
                                unsigned maxTargetLimit)
{
    const bool vertical = IsVerticalAlign(align);
    // 64-bit arithmetic keeps the sums from overflowing and the unsigned limits from turning a
    // negative size into a huge one. A drag of +30 makes a left target of width 100 130 wide, a
    // right one 70.
    const std::int64_t extent = vertical ? target.width() : target.height();
    const std::int64_t offset = vertical ? dragPoint.x() : dragPoint.y();
    const std::int64_t size = growsWithDrag(align) ? extent + offset : extent - offset;
    if (size < static_cast<std::int64_t>(mintargetlimit))
        return {clampToInt(mintargetlimit), true};
    // The highest size that still leaves maxTargetLimit pixels of the parent: 400 wide with a
    // limit of 50 gives 350.
    const std::int64_t most = std::int64_t{parentExtent} - maxTargetLimit;
    if (size > most)
        return {clampToInt(most), true};
    return {clampToInt(size), false};
}

int DragOffsetForSize(TAlign align, QSize target, int size)
{
    const int extent = IsVerticalAlign(align) ? target.width() : target.height();
    return growsWithDrag(align) ? size - extent : extent - size;
}

std::vector<QRect> AlignBounds(const QRect &client, const std::vector<TAlignItem> &items)
{
    std::vector<QRect> out;
    out.reserve(items.size());
    for (const TAlignItem &item : items)
        out.push_back(item.Bounds);
    QRect rest = client;
    // Sorts one alignment's visible items by their old bounds, then places them in that order;
    // each place call but the filling one cuts its strip off rest, so the order of the passes
    // decides who gets the corners.
    const auto pass = [&](TAlign align, auto before, auto place) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Visible && items[i].Align == align)
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return before(items[a].Bounds, items[b].Bounds); });
        for (std::size_t i : order)
            out[i] = place(items[i].Bounds);
    };
    pass(
        TAlign::alTop, [](const QRect &a, const QRect &b) { return a.top() < b.top(); },
        [&](const QRect &r) {
            const QRect placed(rest.left(), rest.top(), rest.width(), r.height());
            rest.setTop(rest.top() + r.height());
            return placed;
        });
    pass(
        TAlign::alBottom, [](const QRect &a, const QRect &b) { return a.bottom() > b.bottom(); },
        [&](const QRect &r) {
            // Uses top plus height, since QRect::bottom() is one less than that sum. With rest at
            // top 20 and height 60, a bar 10 high goes to 70 and leaves a height of 50.
            const QRect placed(rest.left(), rest.top() + rest.height() - r.height(), rest.width(), r.height());
            rest.setHeight(rest.height() - r.height());
            return placed;
        });
    pass(
        TAlign::alLeft, [](const QRect &a, const QRect &b) { return a.left() < b.left(); },
        [&](const QRect &r) {
            const QRect placed(rest.left(), rest.top(), r.width(), rest.height());
            rest.setLeft(rest.left() + r.width());
            return placed;
        });
    pass(
        TAlign::alRight, [](const QRect &a, const QRect &b) { return a.right() > b.right(); },
        [&](const QRect &r) {
            const QRect placed(rest.left() + rest.width() - r.width(), rest.top(), r.width(), rest.height());
            rest.setWidth(rest.width() - r.width());
            return placed;
        });
    pass(
        TAlign::alClient, [](const QRect &, const QRect &) { return false; },
        [&](const QRect &) {
            // Filling items do not shrink rest, so several of them get the same rectangle; a rest
            // used up by the sides counts as empty, not negative.
            return QRect(rest.left(), rest.top(), std::max(rest.width(), 0), std::max(rest.height(), 0));
        });
    return out;
}
