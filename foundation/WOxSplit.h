// The arithmetic of the splitter bars and of controls aligned to the sides of their parent, without widgets: which
// targets a splitter takes, the size a drag gives its target within the limits, and where aligned controls go.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// How a control sits in its parent: along one side (taking its own height or width there), filling what the
// others leave, or placed freely.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The edge drawn around a panel or a band: none, sunk, raised, or a blank space.
enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// A splitter resizes a target that sits along one side; a free or filling control cannot be resized by a bar.
bool SplitterAcceptsTarget(TAlign targetAlign);
// A splitter along the left or right side moves across (it changes its target's width).
bool IsVerticalAlign(TAlign align);

struct TSplitTargetSize {
    int Size = 0;
    bool Clipped = false; // the drag went past a limit: Size is the limit
};

// The target's width (vertical splitter) or height after a drag by DragPoint (relative to the splitter) from its
// present size, kept at Mintargetlimit or more and so that at least MaxTargetLimit pixels of the parent's extent
// remain.
TSplitTargetSize CalcTargetSize(TAlign align, QSize target, QPoint dragPoint, int parentExtent, unsigned mintargetlimit,
                                unsigned maxTargetLimit);
// The drag offset along the splitter's axis that gives the target exactly Size (where the line stops at a limit).
int DragOffsetForSize(TAlign align, QSize target, int size);

// One control to be aligned: its alignment, its present bounds, and whether it is shown (hidden controls take no
// room).
struct TAlignItem {
    TAlign Align = TAlign::alNone;
    QRect Bounds;
    bool Visible = true;
};

// New bounds for every item within Client: controls along the top first, in order of their present top edges, then
// the bottom, the left and the right (outer edges first), then the filling controls over what remains. Ties keep
// the items' order. Free and hidden controls keep their bounds.
std::vector<QRect> AlignBounds(const QRect &client, const std::vector<TAlignItem> &items);
