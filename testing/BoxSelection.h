// Caret and selection helpers for tests that edit a page's text box: the current box of a frame set made the
// current control, characters of a paragraph selected, and the point on the screen a character stands at.
#pragma once

#include "frames/uVekCornice.h"
#include "textbox/uVekboxView.h"

#include <QPoint>

#include <algorithm>

namespace testing_support {

// The frame set's current text box, made its current control; nil without a box.
inline TVekbox *CurrentEditBox(TVekCustomFrameSet &frameSet)
{
    auto *box = qobject_cast<TVekbox *>(frameSet.CurrentBox());
    if (box)
        frameSet.SetCurrentControl(box);
    return box;
}

// Selects characters From to To of a paragraph of Box (From = To: the caret there).
inline void SelectInBox(TVekbox &box, int para, int from, int to)
{
    TVekTextPos a, z;
    a.ParaIndex = z.ParaIndex = para;
    a.CharIndex = from;
    z.CharIndex = to;
    box.Model().ResolvePosition(a);
    box.Model().ResolvePosition(z);
    box.SetSelectionEnds(a, z);
}

// A point inside character Index of paragraph Para of Box, in Box's coordinates: where a click on it goes.
inline QPoint PointOnCharacter(TVekbox &box, int para, int index)
{
    TVekTextPos pos;
    pos.ParaIndex = para;
    pos.CharIndex = index;
    box.Model().ResolvePosition(pos);
    return {pos.X + 1, pos.Y + std::max(pos.Height, 2) / 2};
}

} // namespace testing_support
