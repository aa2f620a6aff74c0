/*
 * Gives the page content interface its default behaviour for sizing embedded objects and for
 * holding those that no document has registered.
 */
#include "uVekPageModel.h"

#include "ObjectControls.h"

#include "uVekogge.h"

#include <QObject>
#include <algorithm>

// Defined here because destroying adopted_ needs the complete TVekoggetto, which the header only
// declares.
TPageObjects::~TPageObjects() = default;

TVekFrameSetLink *TPageObjects::GetFrameSet()
{
    return dynamic_cast<TVekFrameSetLink *>(FrameSet());
}

int TPageObjects::ControlIndexOf(TVekoggetto &object)
{
    return object.ControlIndex();
}

ObjectSize TPageObjects::SizeEmbedded(TVekoggetto &object, int available, bool readOnly)
{
    // An object without a TObjectControl skips this step and just reports its size.
    if (auto *control = dynamic_cast<TObjectControl *>(object.Control()))
        control->SizeForWidth(available);
    return object.ControlSize(readOnly);
}

ObjectSize TPageObjects::EmbeddedSize(TVekoggetto &object, bool readOnly)
{
    return object.ControlSize(readOnly);
}

TVekoggetto *TPageObjects::AdoptObject(std::unique_ptr<TVekoggetto> object)
{
    TVekoggetto *raw = object.get();
    // Only unregistered objects are kept in adopted_, which prevents a second owner.
    if (raw && !raw->Registered)
        adopted_.push_back(std::move(object));
    else
        static_cast<void>(object.release()); // a registered object belongs to its document
    return raw;
}

void TPageObjects::DiscardObject(TVekoggetto *object)
{
    if (!object)
        return;
    // The control goes first, while the object still exists; erasing the entry below destroys the
    // object.
    object->FreeControl();
    const auto it =
        std::find_if(adopted_.begin(), adopted_.end(), [object](const auto &o) { return o.get() == object; });
    if (it != adopted_.end())
        adopted_.erase(it);
}
