// Caret and selection helpers for tests that edit a page's text box: the current box of a frame set made the
// current control, characters of a paragraph selected, the point a reader clicks to follow a link and the point on
// the screen a character stands at.
#pragma once

#include "frames/uVekCornice.h"
#include "textbox/uVekboxView.h"

#include <QPoint>

#include <algorithm>
#include <functional>
#include <optional>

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

// A point of Box on a character of a link that Which accepts, where a click follows it; nothing when none shows.
inline std::optional<QPoint> LinkPoint(TVekbox &box, const std::function<bool(const TVekoggetto &link)> &which)
{
    TVekboxModel &m = box.Model();
    for (int y = 1; y < box.height(); y += 2)
        for (int x = 1; x < box.width(); x += 2) {
            TVekTextPos hit;
            if (!m.HitTest(4, x, y, hit) || hit.CharIndex >= hit.Paragraph->Length() || x < hit.X || x >= hit.Spare)
                continue;
            const ObjectId id = m.LinkAt(hit);
            const TVekoggetto *link = id == NoObject ? nullptr : m.LinkObject(id);
            if (link && which(*link))
                return QPoint(x, y);
        }
    return std::nullopt;
}

// A point inside character Index of paragraph Para of Box, where a click puts the caret before that character.
inline QPoint PointInBox(TVekbox &box, int para, int index)
{
    TVekTextPos pos;
    pos.ParaIndex = para;
    pos.CharIndex = index;
    box.Model().ResolvePosition(pos);
    return {pos.X + 1, pos.Y + std::max(pos.Height, 2) / 2};
}

} // namespace testing_support
