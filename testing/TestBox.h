// A text box without a widget for tests: the box model standing on a test page, registered there and in the undo
// chain like the box widget, so editing commands record undo entries that find it again.
#pragma once

#include "testing/FakePageView.h"
#include "textbox/uVekbox.h"

#include <QObject>

namespace testing_support {

class TestBox : public QObject, public TVekboxModel, public TVekboxHolder, public TUndoChainMember {
public:
    TestBox(FakePageView &page, TVekset &doc, TextMeasurer &m)
        : QObject(&page), TVekboxModel(&doc, m, &page), page_(page)
    {
        Holder = this;
    }
    TVekboxModel &BoxModel() override { return *this; }
    Role UndoRole() const override { return Role::Box; }
    int UndoIndex() override
    {
        if (RegistryIndex < 0)
            RegistryIndex = page_.registry.Add(this);
        return RegistryIndex;
    }

private:
    FakePageView &page_;
};

} // namespace testing_support
