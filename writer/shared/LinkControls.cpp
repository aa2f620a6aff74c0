/*
 * Classifies the sender of a click by its Qt type and finds its text box by walking up the
 * parents.
 */
#include "LinkControls.h"

#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "textbox/uVekboxView.h"

TVekbox *LinkBoxOf(QObject *control)
{
    for (QObject *o = control; o; o = o->parent()) {
        if (auto *box = qobject_cast<TVekbox *>(o))
            return box;
        // A box further up would contain the whole page view or frame set, not the clicked
        // control's text.
        if (qobject_cast<TVekCustomFrameSet *>(o) || qobject_cast<TVekpage *>(o))
            return nullptr;
    }
    return nullptr;
}

bool FollowsLinks(QObject *control)
{
    return qobject_cast<TVekbox *>(control) || qobject_cast<TMyyVisual *>(control) ||
           qobject_cast<TMyyZona *>(control) || qobject_cast<TVekCustomFrameSet *>(control) ||
           qobject_cast<TVekpage *>(control);
}
