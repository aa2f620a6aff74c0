// The object list and the ordered tree on screen: a column click sorts, the Delete key goes through the owner's
// events, captions are renamed in place by the rules of the model, and drags inside the tree follow its rules.
#include "document/tests/TitledPages.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeView.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "platform/ShellIcons.h"
#include "testing/DocumentBuilder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class ObjectViews : public TitledPages {
protected:
    // Titles whose order by name, without case, differs from their order by number.
    void SetUp() override { makePages({"Gamma", "alpha", "Beta"}); }
    static std::vector<std::string> column(const QTreeWidget &view, int c)
    {
        std::vector<std::string> out;
        for (int i = 0; i < view.topLevelItemCount(); ++i)
            out.push_back(view.topLevelItem(i)->text(c).toStdString());
        return out;
    }
    static void clickHeader(TVekListView &view, int section)
    {
        QHeaderView *header = view.header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 4, header->height() / 2));
    }
    // Shows the document's pages in View with the writer's renaming, the edit events noted in Events.
    void showRenamingList(TVekListView &view, std::vector<std::string> &events)
    {
        view.RenameObject = [](TVekset &document, TVekoggetto &page, const QString &typed) {
            RenameListedObject(document, page, CodecOf(&document).Encode(typed).bytes);
        };
        view.OnEditStart = [&events] { events.push_back("start"); };
        view.OnEditStop = [&events] { events.push_back("stop"); };
        view.SetLinkedVekset(&doc);
        view.Reload();
        view.show();
    }
    // Types Caption into the in-place editor of Item and commits it with Enter.
    static void renameInPlace(QTreeWidget &view, QTreeWidgetItem *item, const QString &caption)
    {
        view.setCurrentItem(item);
        view.editItem(item, 0);
        auto *editor = view.findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "no editor opened";
        // What the editor's commit does: the item's text changes; then the editor goes.
        item->setText(0, caption);
        QTest::keyClick(editor, Qt::Key_Escape);
    }
};

TEST_F(ObjectViews, TheListShowsItsColumnsAndAColumnClickSorts)
{
    TVekListView view;
    view.resize(420, 160);
    view.SetLinkedVekset(&doc);
    view.Reload();
    ASSERT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.headerItem()->text(0), "Title");
    EXPECT_EQ(view.headerItem()->text(3), "# page");

    view.SelectObjectId(pages[2]->Id());
    view.show();
    clickHeader(view, 0);
    EXPECT_EQ(column(view, 0), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(view.SelectedObject(), pages[2]) << "the selection follows its item";
    clickHeader(view, 3);
    EXPECT_EQ(column(view, 0), (std::vector<std::string>{"Gamma", "alpha", "Beta"})) << "by page number";
    SaveRendering(view.grab().toImage(), "object_list");
}

TEST_F(ObjectViews, DeleteAsksTheOwnerAndRemovesOnlyTheItem)
{
    TVekListView view;
    view.SetLinkedVekset(&doc);
    view.Reload();
    std::vector<ObjectId> asked;
    bool answer = false;
    int afterDel = 0;
    view.OnDel = [&](ObjectId id) {
        asked.push_back(id);
        return answer;
    };
    view.OnAfterDel = [&] { ++afterDel; };
    view.SelectObjectId(pages[1]->Id());
    QTest::keyRelease(&view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(asked.empty()) << "Shift+Delete is no deletion";
    QTest::keyRelease(&view, Qt::Key_Delete);
    EXPECT_EQ(view.topLevelItemCount(), 3) << "refused";
    answer = true;
    QTest::keyRelease(&view, Qt::Key_Delete);
    EXPECT_EQ(asked, (std::vector<ObjectId>{pages[1]->Id(), pages[1]->Id()}));
    EXPECT_EQ(view.topLevelItemCount(), 2);
    EXPECT_EQ(afterDel, 1);
    EXPECT_FALSE(pages[1]->IsFree()) << "deleting the object is the owner's work";
}

// The writer's hook renames the object; the reader's list has none and its captions cannot be edited.
TEST_F(ObjectViews, ListCaptionsAreRenamedInPlaceThroughTheWritersHook)
{
    TVekListView view;
    std::vector<std::string> events;
    showRenamingList(view, events);
    renameInPlace(view, view.topLevelItem(view.Model().IndexOfId(pages[0]->Id())), "Delta");
    EXPECT_EQ(pages[0]->DisplayName(), "Delta");
    EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));

    TVekListView reader;
    reader.SetLinkedVekset(&doc);
    reader.Reload();
    EXPECT_FALSE(reader.topLevelItem(0)->flags() & Qt::ItemIsEditable);
}

// An open caption edit ended by the owner: kept, the typed text renames the object; dropped, the item keeps its
// caption and nothing is renamed. Without an open edit nothing happens.
TEST_F(ObjectViews, FinishEditingKeepsOrDropsTheTypedCaption)
{
    struct Case {
        bool keep;
        std::string caption;
        std::vector<std::string> events;
    };
    const Case cases[] = {{true, "Delta", {"start", "stop"}}, {false, "Gamma", {}}};
    for (const Case &c : cases) {
        TVekListView view;
        std::vector<std::string> events;
        showRenamingList(view, events);
        view.FinishEditing(c.keep); // no edit open
        QTreeWidgetItem *item = view.topLevelItem(view.Model().IndexOfId(pages[0]->Id()));
        view.setCurrentItem(item);
        view.editItem(item, 0);
        auto *editor = qobject_cast<QLineEdit *>(view.CaptionEditor());
        ASSERT_NE(editor, nullptr);
        editor->setText("Delta");
        view.FinishEditing(c.keep);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.CaptionEditor(), nullptr) << c.keep;
        EXPECT_EQ(pages[0]->DisplayName(), c.caption) << c.keep;
        EXPECT_EQ(item->text(0).toStdString(), c.caption) << c.keep;
        EXPECT_EQ(events, c.events) << c.keep;
        if (c.keep)
            RenameListedObject(doc, *pages[0], "Gamma");
    }
}

TEST_F(ObjectViews, ARightPressSelectsTheItemUnderTheMouseAndClicks)
{
    for (const bool rightSelects : {true, false}) {
        TVekListView view;
        view.resize(420, 160);
        view.RightMouseSelect = rightSelects;
        int clicks = 0;
        view.OnClick = [&] { ++clicks; };
        view.SetLinkedVekset(&doc);
        view.Reload();
        view.show();
        QTreeWidgetItem *last = view.topLevelItem(2);
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, view.visualItemRect(last).center());
        if (rightSelects) {
            EXPECT_TRUE(view.currentItem() == last && last->isSelected());
        }
        EXPECT_EQ(clicks, rightSelects ? 1 : 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(view.topLevelItem(0)).center());
        EXPECT_EQ(clicks, rightSelects ? 2 : 1) << "a left click is a click as well";
    }
}

// Icons come from the icon theme, or are drawn where it has none (the offscreen platform): every kind the lists
// and trees use shows something, and different kinds look different.
TEST_F(ObjectViews, EveryKindShowsAnIconOfItsOwn)
{
    std::vector<QImage> images;
    for (const char *type : {"i.txt", "i.htm", "i.vek", "i.hlp", "i.ini", "i.dsn"}) {
        const QImage image = plat::smallSystemImages().pixmap(plat::systemIconIndex(type)).toImage();
        ASSERT_FALSE(image.isNull()) << type;
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << type << " is empty";
        for (const QImage &other : images)
            EXPECT_NE(image, other) << type << " looks like another kind";
        images.push_back(image);
    }
}

TEST_F(ObjectViews, SelectAllAndAddObject)
{
    TVekListView view;
    view.SetLinkedVekset(&doc);
    view.Reload();
    std::vector<std::string> all = captions(view.SelectAllObjects());
    std::sort(all.begin(), all.end());
    // Every item is selected; the object of identifier 0 (here the first page) is never handed out.
    EXPECT_EQ(id(0), 0);
    EXPECT_EQ(all, (std::vector<std::string>{"Beta", "alpha"}));
    EXPECT_EQ(view.selectedItems().size(), 3);

    // A page added by hand carries no page numbers; an object that is gone adds nothing.
    TVekListView added;
    added.SetLinkedVekset(&doc);
    added.AddObject(*pages[1]);
    ASSERT_EQ(added.topLevelItemCount(), 1);
    EXPECT_EQ(added.topLevelItem(0)->text(0), "alpha");
    EXPECT_TRUE(added.topLevelItem(0)->text(3).isEmpty());
    pages[2]->ResetRecord();
    added.AddObject(*pages[2]);
    EXPECT_EQ(added.topLevelItemCount(), 1);
}

// doc ─ One ─ Sub ; Gamma ; alpha ; Beta
// Titles are the book's text: in a windows-1251 book "Мой сад" is stored as its windows-1251 bytes, and every list
// shows it so (read through Windows-1252 it would be "Ìîé ñàä").
TEST_F(ObjectViews, ListsShowTitlesInTheBooksCodePage)
{
    doc.SetCharSet("windows-1251");
    b.page("\xCC\xEE\xE9 \xF1\xE0\xE4", "text");
    TVekListView list;
    list.SetLinkedVekset(&doc);
    list.Reload();
    const std::vector<std::string> titles = column(list, 0);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Мой сад"), titles.end()) << titles.back();

    TVekorderedTree tree{&doc};
    tree.Reload();
    TVekorderedTreeView treeView(tree);
    treeView.Rebuild();
    EXPECT_FALSE(treeView.findItems("Мой сад", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

class OrderedTreeView : public ObjectViews {
protected:
    TVekorderedTree tree{&doc};
    std::unique_ptr<TVekorderedTreeView> view;

    void SetUp() override
    {
        ObjectViews::SetUp();
        tree.Editable = true;
        tree.Reload();
        tree.Select(tree.TopNodes()[0].get());
        tree.AddChapter("One", TVekorderedTree::Place::First);
        tree.AddChapter("Sub");
        view = std::make_unique<TVekorderedTreeView>(tree);
        view->resize(240, 200);
        view->Rebuild();
        view->show();
    }
    QTreeWidgetItem *item(const char *caption) const
    {
        const auto found = view->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Drags Dragged over Target as the tree's own drag would; with Drop, lets it fall there. Whether it was taken.
    bool drag(const char *dragged, const char *target, bool drop)
    {
        view->setCurrentItem(item(dragged));
        std::unique_ptr<QMimeData> mime(view->model()->mimeData({view->currentIndex()}));
        const QPoint at = view->visualItemRect(item(target)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(view->viewport(), &move);
        if (!drop || !move.isAccepted())
            return move.isAccepted();
        QDropEvent release(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(view->viewport(), &release);
        return release.isAccepted();
    }
    std::vector<std::string> order() const
    {
        std::vector<std::string> out;
        for (const TVekOrderNode *n : tree.Nodes())
            out.push_back(std::to_string(n->Level()) + n->Caption);
        return out;
    }
};

TEST_F(OrderedTreeView, DragsFollowTheTreesRules)
{
    EXPECT_FALSE(drag("One", "Sub", false)) << "a chapter onto its own sub-chapter";
    EXPECT_FALSE(drag("Gamma", "Gamma", false)) << "onto itself";
    EXPECT_TRUE(drag("Beta", "Sub", true));
    EXPECT_EQ(order(), (std::vector<std::string>{"0" + tree.TopNodes()[0]->Caption, "1One", "2Sub", "3Beta", "1Gamma",
                                                 "1alpha"}));
    EXPECT_EQ(view->topLevelItem(0)->child(0)->child(0)->child(0)->text(0), "Beta") << "the view shows the move";
    SaveRendering(view->grab().toImage(), "ordered_tree");

    tree.Editable = false;
    EXPECT_FALSE(drag("Gamma", "One", false)) << "a tree that is not editable";
}

TEST_F(OrderedTreeView, CaptionsAreEditedInPlaceByTheirNodesRules)
{
    renameInPlace(*view, item("Sub"), "Second");
    EXPECT_EQ(tree.SelectedChapterName(), "Second");
    EXPECT_FALSE(item("Gamma")->flags() & Qt::ItemIsEditable) << "page captions follow the page titles";

    QTest::keyRelease(view.get(), Qt::Key_Delete);
    EXPECT_EQ(item("Second"), nullptr) << "Delete removes the selected node";
    EXPECT_EQ(tree.Nodes().size(), 5u);
}

} // namespace
