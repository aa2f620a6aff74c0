/*
 * Gives frame sets and pages their undo index on demand: each looks itself up in its parent's
 * registry and is added only when missing, so repeated calls add no duplicates.
 */
#include "FakePageView.h"

#include "document/uVekset.h"

namespace testing_support {

int FakeFrameSet::UndoIndex()
{
    if (!document_)
        return 0;
    const int i = document_->FrameSets.IndexOf(this);
    return i >= 0 ? i : document_->FrameSets.Add(this);
}

FakePageView::FakePageView(FakeFrameSet *frameSet, QWidget *parent)
    : QWidget(parent), frameSet_(frameSet ? frameSet : &ownFrameSet_)
{
    resize(clientW, clientH);
}

int FakePageView::UndoIndex()
{
    const int i = frameSet_->pages.IndexOf(this);
    return i >= 0 ? i : frameSet_->pages.Add(this);
}

} // namespace testing_support
