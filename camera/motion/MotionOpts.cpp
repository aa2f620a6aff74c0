/*
 * Turns a mouse drag into a watch area, fills in an area never chosen, and steps the wizard's
 * pages. PrepareWatchArea replaces all four sides if either far side is 0, while SettleWatchArea
 * changes only the side that is 0.
 */
#include "camera/motion/MotionOpts.h"

#include <algorithm>
#include <cstdlib>

namespace cam {

TWatchArea WholePictureWatchArea(int width, int height)
{
    return {5, 5, width - 2, height - 2};
}

TWatchArea WatchAreaFromDrag(QPoint start, QPoint end, QSize size)
{
    // std::clamp needs a high bound not below the low one, and an unset QSize is -1 wide.
    const QPoint held(std::clamp(end.x(), 0, std::max(size.width(), 0)),
                      std::clamp(end.y(), 0, std::max(size.height(), 0)));
    const int left = std::min(start.x(), held.x()), top = std::min(start.y(), held.y());
    const int width = std::abs(held.x() - start.x()), height = std::abs(held.y() - start.y());
    // In 320 x 240, a drag from (100, 80) to (-20, 300) is held at (0, 240) and gives 0, 80, 100,
    // 240.
    return {left, top, std::max(left + width, 10), std::max(top + height, 10)};
}

void PrepareWatchArea(TMotionSettings &settings, int captureWidth, int captureHeight)
{
    if (settings.WatchAreaRight != 0 && settings.WatchAreaBottom != 0)
        return;
    const TWatchArea whole = WholePictureWatchArea(captureWidth, captureHeight);
    settings.WatchAreaLeft = whole.Left;
    settings.WatchAreaTop = whole.Top;
    settings.WatchAreaRight = whole.Right;
    settings.WatchAreaBottom = whole.Bottom;
}

void SettleWatchArea(TMotionSettings &settings)
{
    if (settings.WatchAreaRight == 0)
        settings.WatchAreaRight = 50;
    if (settings.WatchAreaBottom == 0)
        settings.WatchAreaBottom = 50;
}

bool TMotionWizard::Next()
{
    if (!NextEnabled())
        return false;
    if (Page == 3)
        return true;
    ++Page;
    return false;
}

void TMotionWizard::Back()
{
    if (Page > 1)
        --Page;
}

} // namespace cam
