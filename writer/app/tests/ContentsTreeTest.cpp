// The contents tree beside the page host: shown with the page order, following a click only once the author
// stops, never after Delete; and the skin switch written to the options.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/uVekorderedTreeView.h"
#include "foundation/uOptionStore.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "writer/app/ContentsTree.h"

#include <QAction>
#include <QDockWidget>

// Runs the writer's contents tree against a hand-driven clock, so the pause before a page follows
// a click can be checked to the last tick. The opened pages hang as children, in page order, under
// one root item. A click or key is played in two steps: the current item is set, then the tree's
// handler is called. The other test toggles the skin action and reads the stored option back.
TEST_F(ObjectCommandsTest, TheTreeShowsThePagesAndFollowsTheLastClickAfterAPause)
{
    plat::TimerDriver &clock = plat::services().Get<plat::TimerDriver>();
    clock.SetManual(true);
    open({"Cover words.", "Second words.", "Third words."});
    TContentsTree &contents = *form->Contents;
    EXPECT_FALSE(contents.TocSplit->isVisible());

    contents.Seetree1->trigger();
    EXPECT_TRUE(contents.Seetree1->isChecked());
    EXPECT_TRUE(contents.TocSplit->isVisible());
    QTreeWidgetItem *root = contents.TocTree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(contents.TocTree->currentItem(), root);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_TRUE(root->isExpanded());

    ASSERT_EQ(host().MainPageNumber(), 0);
    contents.TocTree->setCurrentItem(root->child(1));
    contents.TreeClicked();
    // Half the wait passes before the key restarts it. At the check below, one and a half delays
    // less one tick have gone by since the first click, so a wait that had not restarted would
    // already have shown page 1.
    clock.Advance(TContentsTree::FollowDelay / 2);
    contents.TocTree->setCurrentItem(root->child(2));
    contents.TreeKeyUp(Qt::Key_Down);
    clock.Advance(TContentsTree::FollowDelay - 1);
    EXPECT_EQ(host().MainPageNumber(), 0) << "the wait starts again with every click or key";
    clock.Advance(1);
    EXPECT_EQ(host().MainPageNumber(), 2);

    contents.TocTree->setCurrentItem(root->child(0));
    contents.TreeKeyUp(Qt::Key_Delete);
    // Twice the delay, so a wait started by Delete would certainly have run out.
    clock.Advance(TContentsTree::FollowDelay * 2);
    EXPECT_EQ(host().MainPageNumber(), 2) << "Delete shows nothing";
    contents.TocTree->setCurrentItem(root);
    contents.TreeClicked();
    clock.Advance(TContentsTree::FollowDelay);
    EXPECT_EQ(host().MainPageNumber(), 2) << "the document's root is no page";

    contents.Seetree1->trigger();
    EXPECT_FALSE(contents.TocSplit->isVisible());
    // The timer driver comes from the shared services, so it is put back to real time.
    clock.SetManual(false);
}

TEST_F(ObjectCommandsTest, TheSkinSwitchIsCheckedAtStartAndWritesItsOption)
{
    open({"Words."});
    QAction *skin = form->Contents->Skin1;
    EXPECT_TRUE(skin->isChecked());
    // Though not visible, the action still toggles when triggered from code.
    EXPECT_FALSE(skin->isVisible());
    skin->trigger();
    EXPECT_FALSE(skin->isChecked());
    EXPECT_EQ(ReadOption("skin"), "0");
    skin->trigger();
    EXPECT_EQ(ReadOption("skin"), "1");
}
