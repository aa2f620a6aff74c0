// The pop-ups' way to the objects a page points at: a reference's related page followed as a click would, and the
// album opened on the file a general link names once the page's changes are stored.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "objects/uMyyMultimedia.h"
#include "writer/app/ObjectPopupRules.h"
#include "writer/app/ObjectPopups.h"
#include "writer/dialogs/pictures/AlbumView.h"

#include <QAction>
#include <QTest>

using testing_support::DocumentBuilder;
using namespace writerapp;

class ObjectLinkPopups : public ObjectCommandsTest {
protected:
    TObjectPopups &popups() { return *form->Popups; }
    // Three pages; page 0 holds a reference to page 2, shown as an icon.
    void openWithReference()
    {
        open({"", "", ""}, [](DocumentBuilder &b) {
            TVekoggetto *reference =
                b.element(static_cast<int>(vek::ElementType::Reference), b.doc.Objects().GetObject(0, 2)->Id());
            return std::vector<std::string>{"see " + testing_support::tag(reference->Id()) + " there"};
        });
    }
};

// A reference icon leads to page 2; a menu opened on the text box has nothing to follow and stays on the page.
TEST_F(ObjectLinkPopups, TheRelatedPageItemShowsTheReferencedPage)
{
    struct Case {
        const char *name;
        bool onIcon;
        int shownAfter;
    };
    for (const Case &c : {Case{"the reference's icon", true, 2}, Case{"the text box", false, 0}}) {
        SCOPED_TRACE(c.name);
        openWithReference();
        const QList<TMyyBelPanel *> icons = form->findChildren<TMyyBelPanel *>();
        ASSERT_EQ(icons.size(), 1);
        QObject *on = c.onIcon ? static_cast<QObject *>(icons.front()) : &box();
        popups().Prepare(TPopupMenu::Simple, on);
        EXPECT_EQ(popups().RelatedSimpleItem->isVisible(), c.onIcon);
        popups().RelatedSimpleItem->trigger();
        settle();
        EXPECT_EQ(host().MainPageNumber(), c.shownAfter);
        form->SetModified(false);
        form.reset();
    }
}

TEST_F(ObjectLinkPopups, TheRelatedPageItemDoesNothingOnceItsIconIsGone)
{
    openWithReference();
    const QList<TMyyBelPanel *> icons = form->findChildren<TMyyBelPanel *>();
    ASSERT_EQ(icons.size(), 1);
    popups().Prepare(TPopupMenu::Simple, icons.front());
    delete icons.front();
    EXPECT_EQ(popups().RelatedObject(), nullptr);
    popups().RelatedSimpleItem->trigger();
    settle();
    EXPECT_EQ(host().MainPageNumber(), 0);
}

// The album opens on tab 1 with the linked file as its start object, only when the menu opened on a text box, and
// after the typed text reached the document.
TEST_F(ObjectLinkPopups, EditFileOpensTheAlbumOnTheLinkedFileAfterStoringThePage)
{
    struct Case {
        const char *name;
        bool onBox;
        bool clicked;
        bool startIsFile;
    };
    const Case cases[] = {
        {"a link clicked in a text box", true, true, true},
        {"a link, the menu on no box", false, true, false},
        {"no link clicked", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ObjectId fileId = -1;
        open({"Words."}, [&](DocumentBuilder &b) {
            fileId = b.file("notes.txt")->Id();
            return std::vector<std::string>{};
        });
        caret(0, 0);
        QTest::keyClicks(&box(), "New ");
        ASSERT_TRUE(host().Modified);

        int calls = 0, tab = -1;
        TVekoggetto *start = nullptr;
        std::string stored;
        // The real album, cancelled.
        form->RunModal = [&](QDialog &dialog) {
            if (auto *album = dynamic_cast<TFalbum *>(&dialog)) {
                ++calls;
                start = album->Model.StartObject;
                tab = album->Model.Tab;
                stored = testing_support::text(doc().Objects().GetObject(testoHtml, 0));
            }
            return static_cast<int>(QDialog::Rejected);
        };
        form->Links->ClickedLink = c.clicked ? TClickedLink{c.onBox ? &box() : nullptr, fileId} : TClickedLink{};
        form->Popups->GenLinkEditFileItem->trigger();

        EXPECT_EQ(calls, 1);
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(start, c.startIsFile ? doc().Objects().ObjectById(fileId) : nullptr);
        EXPECT_NE(stored.find("New Words."), std::string::npos) << stored;
        EXPECT_EQ(form->Links->ClickedLink.Id, NoObject) << "the clicked link is read once";
        form->SetModified(false);
        form.reset();
    }
}
