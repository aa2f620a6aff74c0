// The security camera options dialog without its widgets: the watch area a drag stores, the whole-picture area
// the main window fills in, and the set-up wizard's pages, so a thin view only shows them.
#pragma once

#include "camera/motion/MotionSettings.h"

#include <QRect>
#include <QSize>

#include <string>

namespace cam {

struct TWatchArea {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TWatchArea &) const = default;
};

// The whole picture less a margin: 5, 5, Width - 2, Height - 2.
TWatchArea WholePictureWatchArea(int width, int height);
// A drag from Start to End over a picture of Size: the end is held inside the picture, and the stored right and
// bottom (left + width, top + height) are each at least 10.
TWatchArea WatchAreaFromDrag(QPoint start, QPoint end, QSize size);
// Before the dialog shows: a right or bottom of 0 means no area was ever chosen, and the whole picture is taken.
void PrepareWatchArea(TMotionSettings &settings, int captureWidth, int captureHeight);
// After OK: a right or bottom still 0 becomes 50.
void SettleWatchArea(TMotionSettings &settings);

// The wizard: page 1 the mail server, page 2 the recipient, page 3 the watch area.
class TMotionWizard {
public:
    int Page = 1;
    std::string Host, Recipient;

    bool NextEnabled() const { return Page != 1 || !Host.empty(); }
    bool BackEnabled() const { return Page > 1; }
    std::string NextCaption() const { return Page == 3 ? "&Finish" : "&Next >"; }
    // True when the wizard is finished (Finish on page 3: the dialog closes with OK).
    bool Next();
    void Back();
    static std::string CancelQuestion()
    {
        return "The Security Camera Setup Wizard has not finished, are you sure you want to exit?";
    }
};

} // namespace cam
