// A text box without a widget for tests: the box model standing on a test page, registered there and in the undo
// chain like the box widget, so editing commands record undo entries that find it again.
#pragma once

#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "testing/FakePageView.h"
#include "textbox/uVekbox.h"

#include <QObject>

#include <memory>

namespace testing_support {

// The position of character Character of paragraph Paragraph.
inline TVekTextPos TextPos(int paragraph, int character)
{
    TVekTextPos p;
    p.ParaIndex = paragraph;
    p.CharIndex = character;
    return p;
}

// A one-cell table object of Doc, not registered.
inline std::unique_ptr<TVekoggetto> OneCellTable(TVekset &doc)
{
    auto o = doc.Objects().NewObject(tabellaHtml);
    o->InitNew();
    const vek::TableEdit table(*o);
    table.SetRowCount(1);
    table.SetColCount(1);
    return o;
}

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
