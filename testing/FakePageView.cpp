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

TVekoggetto *FakePageView::IndexedObject(int index)
{
    if (!objects.empty())
        return index >= 0 && index < static_cast<int>(objects.size()) ? objects[static_cast<std::size_t>(index)]
                                                                      : nullptr;
    QObject *control = registry.Get(index);
    if (control && objectOf)
        return objectOf(control);
    auto *fake = dynamic_cast<FakeControl *>(control);
    return fake ? fake->object : nullptr;
}

int FakePageView::ControlIndexOf(TVekoggetto &object)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == &object)
            return static_cast<int>(i);
    return TVekPageModel::ControlIndexOf(object);
}

ObjectSize FakePageView::SizeEmbedded(TVekoggetto &object, int available, bool readOnly)
{
    sizedFor.push_back(available);
    return EmbeddedSize(object, readOnly);
}

ObjectSize FakePageView::EmbeddedSize(TVekoggetto &object, bool)
{
    const auto it = sizes.find(&object);
    return it == sizes.end() ? embeddedSize : it->second;
}

TVekoggetto *FakePageView::LocalObject(ObjectId id)
{
    const auto it = locals.find(id);
    return it == locals.end() ? nullptr : it->second;
}

void FakePageView::SetHorzScrollPos(int p)
{
    ++scrollRequests;
    if (!frozen)
        hpos = p;
}

void FakePageView::SetVertScrollPos(int p)
{
    ++scrollRequests;
    if (!frozen)
        vpos = p;
}

int FakePageView::UndoIndex()
{
    const int i = frameSet_->pages.IndexOf(this);
    return i >= 0 ? i : frameSet_->pages.Add(this);
}

} // namespace testing_support
