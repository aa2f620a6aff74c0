// The link commands over the real link and special-links dialogs, answered as the author would: the link button's state
// as links are removed and made, quick special links on a picture in the text, and link properties only where the caret
// has a link.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekHeader.h"
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "edit/uVekTextEdit.h"
#include "objects/uMyyImage.h"
#include "textbox/uVekTextAttributes.h"
#include "writer/app/tests/LinkToPage.h"
#include "writer/app/LinkCommandRules.h"
#include "writer/dialogs/links/SpecialLinkView.h"

#include <QAction>

using testing_support::DocumentBuilder;
using namespace writerapp;

namespace {

// The fixture adds selecting and link reading in paragraph 0 to the object commands' fixture. The
// tests put their own function in form->RunModal, which receives the real dialog in place of a
// user, notes what it was opened with and answers it.
class LinkDialogs : public ObjectCommandsTest {
protected:
    QAction *linkButton() { return form->Editing().LinkButton; }
    void select(int from, int to)
    {
        testing_support::SelectInBox(box(), 0, from, to);
        // The box is made the current control before the controls are updated, so that the
        // commands and the link button follow its selection and not that of another control, such
        // as a picture.
        host().SetCurrentControl(&box());
        form->Editing().UpdateTextControls();
    }
    TVekoggetto *linkAt(int from, int to)
    {
        // Unlike select, this does not call UpdateTextControls; it moves the selection in the box
        // and reads the link there.
        testing_support::SelectInBox(box(), 0, from, to);
        return TVekTextEditor(box().Model()).GetLink();
    }
};

} // namespace

TEST_F(LinkDialogs, TheLinkButtonRemovesALinkAndGoesDownOnlyForALinkMadeWithoutAJump)
{
    open({"Some linked words.", "Second page."});
    TVekoggetto *second = doc().Objects().GetObject(testoHtml, 1);
    // The modes of the link dialogs shown; the real dialog links to the second page with "Ok, but don't jump
    // now", or is cancelled.
    std::vector<int> asked;
    bool ok = true;
    // The function holds ok and asked by reference, so a step chooses the dialog's answer by
    // setting ok before it triggers the button.
    form->RunModal = [&](QDialog &dialog) {
        if (auto *link = dynamic_cast<TFCollega *>(&dialog))
            asked.push_back(link->Model.Mode);
        if (ok)
            return LinkToPageInLinkDialog(dialog, *second);
        dialog.reject();
        return dialog.result();
    };

    struct Step {
        const char *name;
        bool ok;
        bool dialogShown;
        bool linked;
        bool down;
    };
    // The steps share one document and build on each other: the first links the words, the second
    // finds them linked and takes the link off without a dialog, and the third starts unlinked
    // again and is cancelled, which must leave the button up.
    const Step steps[] = {
        {"Ok, but don't jump now", true, true, true, true},
        {"the button on a linked selection", true, false, false, false},
        {"Cancel", false, true, false, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Characters 5 to 11 of "Some linked words." are "linked". They are selected again in each
        // step because linkAt moves the selection at the end of the one before.
        select(5, 11);
        asked.clear();
        ok = s.ok;
        linkButton()->trigger();
        // Comparing the whole list checks both that one dialog at most was shown and that its mode
        // was 0.
        EXPECT_EQ(asked, s.dialogShown ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(linkButton()->isChecked(), s.down);
        EXPECT_EQ(linkAt(5, 11), s.linked ? second : nullptr);
    }
    // The page is still first among the recent ones although the second step removed its link and
    // the third made none.
    const std::vector<int> recent = form->Editing().RecentPages(form->Editing().PopupMenuChPag);
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), 1) << "a linked page is recent";
}

TEST_F(LinkDialogs, WithoutASelectionTheLinkItemsAskForOne)
{
    open({"Words."});
    int shown = 0;
    form->RunModal = [&](QDialog &dialog) {
        ++shown;
        dialog.reject();
        return dialog.result();
    };
    for (QAction *item : {linkButton(), form->Links->Linktoexternalfile1, form->Links->Collegamentospeciale1,
                          form->Links->Linktoshoppingcart1}) {
        SCOPED_TRACE(item->text().toStdString());
        // Equal ends leave a caret at 2 and no selected text.
        select(2, 2);
        if (item == form->Links->Collegamentospeciale1) {
            // The Insert menu's special-link item follows the selection: without one it cannot be chosen at all.
            EXPECT_FALSE(item->isEnabled());
            continue;
        }
        prompts.expectMessage(SelectBlockFirstText);
        item->trigger();
    }
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(form->isEnabled()) << "the window is enabled again";
}

TEST_F(LinkDialogs, TheCoverLinkOnAPictureInTheTextSelectsThePictureFirst)
{
    // The first page's text comes from the function, since its tag needs the identifier of a
    // placed picture that exists only once the builder has made it.
    open({"", "Cover page.", "Other."}, [&](DocumentBuilder &b) {
        b.doc.Header().setCoverPage(1);
        TVekoggetto *placed = b.placed(b.picture("shot")->Number);
        return std::vector<std::string>{"See " + testing_support::tag(placed->Id()) + " here."};
    });
    host().SetMainPageNumber(0);
    const QList<TMyyImage *> images = form->findChildren<TMyyImage *>();
    ASSERT_EQ(images.size(), 1);
    // The picture is made the current control and no text is selected, so the command itself has
    // to find the picture's place in the text.
    host().SetCurrentControl(images.front());

    form->Links->Copertina2->trigger();
    EXPECT_EQ(linkAt(0, 4), nullptr) << "the words before stay plain";
    // "See " fills characters 0 to 4 and the picture counts as one character, so its link is read
    // from 4 to 5.
    TVekoggetto *link = linkAt(4, 5);
    ASSERT_NE(link, nullptr) << "the picture's character has the link";
    EXPECT_EQ(link->Kind, speclink);
    EXPECT_EQ(link->Subtype(), static_cast<int>(vek::SpecialAction::Jump));
    EXPECT_EQ(vek::SpecialLink(*link).Anchor(), -1);
    EXPECT_EQ(static_cast<int>(vek::SpecialLink(*link).Mode()), 0);
    TVekoggetto *cover = doc().Objects().GetObject(testoHtml, 1);
    // The target is checked against what IsContainedIn gives for this page's text, not against the
    // cover's Id().
    EXPECT_EQ(vek::SpecialLink(*link).Target(), cover->IsContainedIn(box().Model().PageText));
}

TEST_F(LinkDialogs, LinkPropertiesEditTheCaretsLinkAndNothingElse)
{
    open({"Plain and linked."});
    // The real special-links dialog, seen in its mode on its link and cancelled.
    std::vector<std::pair<int, TVekoggetto *>> edited;
    form->RunModal = [&](QDialog &dialog) {
        if (auto *window = dynamic_cast<TFLinkSpec *>(&dialog))
            edited.emplace_back(window->Model.Mode, window->Model.LinkObject);
        dialog.reject();
        return dialog.result();
    };
    // Characters 0 to 5, "Plain", have no link, so no dialog may open.
    select(0, 5);
    form->Links->Proprietcollegamento2->trigger();
    EXPECT_TRUE(edited.empty());

    DocumentBuilder b(doc());
    TVekoggetto *jump = b.jump(doc().Objects().GetObject(testoHtml, 0)->Id());
    // Characters 10 to 16 are "linked"; SetLink puts the jump on that selection.
    select(10, 16);
    TVekTextEditor(box().Model()).SetLink(jump);
    // A bare caret at 12, between "li" and "nked", must be enough to find the link.
    select(12, 12);
    form->Links->Proprietcollegamento2->trigger();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].first, 2);
    // The dialog must be given the very object set on the text, hence the comparison by pointer.
    EXPECT_EQ(edited[0].second, jump);
}
