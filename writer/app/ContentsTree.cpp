/*
 * Keeps a dock at the left of the window with a tree of the document's pages, and makes the page
 * host follow the tree's current item. A click or a released key just restarts a timer; when it
 * runs out, the page of the item that is current by then is shown. Both menu commands pass through
 * a handler that puts the check back as it stood before the click, and then through a Click method
 * that turns it and acts on the result.
 */
#include "writer/app/ContentsTree.h"

#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeView.h"
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/Timer.h"

#include <QAction>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>

// Tree takes the document from the parameter and not from window_, which is declared after it and
// so has no value yet at that point.
TContentsTree::TContentsTree(TDocumentWindow &window, TWindowFrame &frame)
    : QObject(&frame.Widget()), Tree(&window.Document()), window_(window)
{
    TocSplit = new QDockWidget("Contents", &frame.Widget());
    TocSplit->setObjectName("TocSplit");
    TocSplit->setFeatures(QDockWidget::NoDockWidgetFeatures);
    TocTree = new TVekorderedTreeView(Tree, TocSplit);
    TocTree->setObjectName("TocTree");
    TocTree->setHeaderHidden(true);
    TocSplit->setWidget(TocTree);
    frame.Widget().addDockWidget(Qt::LeftDockWidgetArea, TocSplit);
    TocSplit->hide();
    connect(TocTree, &QTreeWidget::itemClicked, this, [this] { TreeClicked(); });
    TocTree->installEventFilter(this);

    timer_ = new plat::Timer(this);
    timer_->setEnabled(false);
    timer_->setInterval(FollowDelay);
    // Switched off before the page is shown, so one wait ends in one showing.
    timer_->setOnTimer([this] {
        timer_->setEnabled(false);
        showSelectedPage();
    });

    Seetree1 = frame.CommandMenus().Action("hypertext.see-toc-tree");
    Seetree1->setCheckable(true);
    frame.CommandMenus().Handle("hypertext.see-toc-tree", PM_CALLS(Seetree1Triggered));

    Skin1 = frame.CommandMenus().Action("tools.skin");
    Skin1->setCheckable(true);
    Skin1->setChecked(true);
    Skin1->setVisible(false);
    frame.CommandMenus().Handle("tools.skin", PM_CALLS(Skin1Triggered));
}

// Qt turned the check over already; the handler turns it itself.
void TContentsTree::Seetree1Triggered()
{
    // With the tree hidden the check is off: the click turns it on, this line off, Seetree1Click
    // on again, and the dock appears.
    Seetree1->setChecked(!Seetree1->isChecked());
    Seetree1Click();
}

void TContentsTree::Skin1Triggered()
{
    Skin1->setChecked(!Skin1->isChecked());
    Skin1Click();
}

void TContentsTree::Seetree1Click()
{
    Seetree1->setChecked(!Seetree1->isChecked());
    const bool shown = Seetree1->isChecked();
    // The document may have changed since it was last shown.
    Tree.SetLinkedVekset(&window_.Document());
    TocTree->Reload();
    TocTree->expandAll();
    // An empty tree has no first item. Making an item current from code does not emit itemClicked,
    // so the page on show stays as it is.
    if (QTreeWidgetItem *first = TocTree->topLevelItem(0))
        TocTree->setCurrentItem(first);
    TocSplit->setVisible(shown);
}

void TContentsTree::TreeClicked()
{
    // Each click or key starts the wait again: only where the author stops is shown.
    timer_->setEnabled(false);
    timer_->setEnabled(true);
}

void TContentsTree::TreeKeyUp(int key)
{
    if (key != Qt::Key_Delete)
        TreeClicked();
}

bool TContentsTree::eventFilter(QObject *watched, QEvent *event)
{
    // The release is watched, not the press: by then the tree has moved its current item. The
    // event goes on to the tree in either case.
    if (watched == TocTree && event->type() == QEvent::KeyRelease)
        TreeKeyUp(static_cast<QKeyEvent *>(event)->key());
    return QObject::eventFilter(watched, event);
}

void TContentsTree::showSelectedPage()
{
    QTreeWidgetItem *item = TocTree->currentItem();
    // The item is looked up when the wait ends, so there may be none. Objects of a kind other than
    // testoHtml leave the shown page alone.
    TVekoggetto *page = item ? Tree.ObjectOf(TVekorderedTreeView::NodeOf(item)) : nullptr;
    TInsiemeCornici *host = window_.EditorHost();
    if (page && page->Kind == testoHtml && host)
        host->SetMainPageNumber(page->Number);
}

void TContentsTree::Skin1Click()
{
    Skin1->setChecked(!Skin1->isChecked());
    WriteOption("skin", Skin1->isChecked() ? "1" : "0");
}
