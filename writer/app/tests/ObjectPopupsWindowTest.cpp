// The pop-up menus as the author meets them in the real penmoor window, started as `main` starts it: a right click
// on each kind of thing on a page (its text, a table cell, a picture and its click zone, a floating frame, a form
// button, a list box, a comment) opens the menu of its kind holding the items of that kind, each of the items tried
// opens what it names or does what it says, and preview mode takes the editing items away.
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyTable.h"
#include "platform/ByteStream.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using testing_support::DocumentBuilder;
using Items = std::vector<std::string>;

// The items an open menu shows, nested menus by their own caption.
Items shown(const QMenu &menu)
{
    Items texts;
    for (const QAction *a : menu.actions())
        if (!a->isSeparator() && a->isVisible())
            texts.push_back(a->text().toStdString());
    return texts;
}

class ObjectPopupsInWindow : public ::testing::Test {
protected:
    std::string book = testing_support::testRoot() + "/popups.vek";
    QTemporaryDir files;
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;
    // The dialogs the window ran, each cancelled.
    std::vector<std::type_index> ran;

    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
    }
    void TearDown() override
    {
        testing_support::ClosePopups();
        if (form)
            form->SetModified(false);
        form.reset();
        prompts.reset();
    }

    // The cover holds, in one line, a picture with a click zone, a floating frame showing page 1, a form button, a
    // list box and a comment, then a table of two rows and two columns; opened in edit mode, the window active.
    void open()
    {
        DocumentBuilder b;
        TVekoggetto *cover = b.page("Cover");
        TVekoggetto *inside = b.page("Inside", "Inside text.");
        QImage bitmap(80, 60, QImage::Format_RGB32);
        bitmap.fill(Qt::darkGreen);
        const QString file = files.path() + "/meadow.bmp";
        ASSERT_TRUE(bitmap.save(file, "BMP"));
        TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(file.toStdString());
        ASSERT_NE(picture, nullptr);
        TVekoggetto *placed = b.placed(static_cast<std::int32_t>(picture->Number));
        vek::PlacedPictureEdit(*placed).SetZoneBytes(ClickZoneRecord::Make(inside->Id(), {40, 30, 30, 20}).Bytes());
        TVekoggetto *floating = b.floatingFrame("f", inside->Id(), 160, 80);
        TVekoggetto *button = b.make(bottoneCGI, static_cast<int>(vek::ButtonType::Submit));
        vek::ButtonEdit(*button).SetCaption("Send");
        TVekoggetto *list = b.make(inputStat, static_cast<int>(vek::FieldType::List));
        DocumentBuilder::setData(list, "one\r\ntwo\r\n");
        TVekoggetto *comment = b.element(static_cast<int>(vek::ElementType::TextElement), -1);
        TVekoggetto *table = b.gridTable(2, 2);
        using testing_support::tag;
        DocumentBuilder::setText(cover, "Words " + tag(placed->Id()) + " " + tag(floating->Id()) + " " +
                                            tag(button->Id()) + " " + tag(list->Id()) + " " + tag(comment->Id()) +
                                            " end.<Z S0 ><$" + testing_support::hex(table->Id()) +
                                            "><Z S0 >North<T><Z S0 >East<T><Z S0 >South<T><Z S0 >West<T><Z S0 >After.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        form->RunModal = [this](QDialog &dialog) {
            ran.emplace_back(typeid(dialog));
            dialog.reject();
            return dialog.result();
        };
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TVekbox &pageBox()
    {
        TVekbox *box = qobject_cast<TVekbox *>(host().MainPageBox());
        EXPECT_NE(box, nullptr);
        return *box;
    }
    template <class T> T *only()
    {
        const QList<T *> found = form->findChildren<T *>();
        EXPECT_EQ(found.size(), 1) << typeid(T).name();
        return found.isEmpty() ? nullptr : found.front();
    }
    TMyyTable &table() { return *only<TMyyTable>(); }
    // The menu a right click at At on Widget opened; nil when none did.
    QMenu *rightClick(QWidget &widget, QPoint at)
    {
        testing_support::ClosePopups();
        testing_support::ClickInWindow(widget, Qt::RightButton, at);
        (void)QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 2000);
        return testing_support::OpenPopupMenu();
    }
    QMenu *rightClickCell(int row, int col)
    {
        TVekbox *cell = table().CellAt(row, col);
        return cell ? rightClick(*cell, testing_support::PointInBox(*cell, 0, 1)) : nullptr;
    }
    // The things on the page, each with the point a right click goes to.
    struct Target {
        const char *name;
        std::function<QWidget *()> widget;
        std::function<QPoint(QWidget &)> at;
    };
    std::vector<Target> targets()
    {
        const auto centre = [](QWidget &w) { return w.rect().center(); };
        const auto corner = [](QWidget &w) { return QPoint(w.width() - 4, w.height() - 4); };
        return {
            {"the page's text", [this] { return &pageBox(); },
             [](QWidget &w) { return testing_support::PointInBox(static_cast<TVekbox &>(w), 0, 1); }},
            {"a table cell", [this] { return table().CellAt(0, 0); },
             [](QWidget &w) { return testing_support::PointInBox(static_cast<TVekbox &>(w), 0, 1); }},
            {"a picture", [this] { return only<TMyyImage>(); }, corner},
            {"a click zone", [this] { return only<TMyyZona>(); }, centre},
            {"a floating frame", [this] { return only<TMyyFloating>(); }, [](QWidget &w) { return QPoint(2, 2); }},
            {"a form button", [this] { return only<TMyyButton>(); }, centre},
            {"a list box's list", [this] { return only<TMyyListBox>()->InnerList->viewport(); }, centre},
            {"a comment", [this] { return only<TMyyBelPanel>(); }, centre},
        };
    }
};

} // namespace

// In edit mode each kind of thing answers a right click with its own menu and that menu's items.
TEST_F(ObjectPopupsInWindow, ARightClickOnEachKindOfThingOpensItsMenuWithItsItems)
{
    open();
    const Items clipboard = {"Cu&t", "&Copy", "&Paste"};
    const auto with = [&](Items head, const Items &tail = {}) {
        head.insert(head.end(), clipboard.begin(), clipboard.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<std::pair<std::string, Items>> expected = {
        {"PopupMenuCorniceUnica", with({"&Page properties, background...", "&Load frameset layout..."},
                                       {"Copy &background in clipboard", "&Quick special link to", "&Select all"})},
        {"PopupMenuTabella",
         with({"&Table/cell properties", "Select &table", "Colu&mns...", "&Rows...", "&Add...", "Pa&ge properties..."},
              {"&Quick special link to", "&Select text in cell", "Copy &background in clipboard"})},
        {"PopupMenuImmagine",
         with({"&Image properties...", "&Edit...", "100%", "50%", "&Add area / hot spot", "&Follow link",
               "&Define link...", "D&efine special link...", "&Quick special link to"})},
        {"PopupMenuZona",
         with({"&Follow link", "&Define link...", "D&efine special link...", "Define link to last inserted anchor",
               "&Quick special link to", "&Bring to front", "&Send to back"})},
        // A floating frame is never cut.
        {"PopupMenuFloating", {"&Properties...", "&Edit...", "P&revious...", "&Copy", "&Paste"}},
        {"PopupMenuButton", with({"&Properties...", "&Follow link..."})},
        {"PopupMenuInput", with({"&Properties..."})},
        {"PopupMenuSemplice", with({"&Properties..."})},
    };
    const std::vector<Target> all = targets();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        QWidget *widget = all[i].widget();
        ASSERT_NE(widget, nullptr);
        QMenu *open = rightClick(*widget, all[i].at(*widget));
        ASSERT_NE(open, nullptr) << "no menu opened";
        EXPECT_EQ(open->objectName().toStdString(), expected[i].first);
        EXPECT_EQ(shown(*open), expected[i].second);
    }
}

// The items tried: each opens the dialog it names on the thing clicked, or does what it says to it.
TEST_F(ObjectPopupsInWindow, TheItemsOfTheMenusOpenWhatTheyName)
{
    open();
    struct Case {
        const char *target; // the name of the thing right-clicked, as targets() names it
        const char *item;
        std::type_index dialog;
    };
    const Case cases[] = {
        {"the page's text", "&Page properties, background...", typeid(TFpropTesto)},
        {"a table cell", "&Table/cell properties", typeid(TFtabelle)},
        {"a table cell", "&Add...", typeid(TFaggInTab)},
        {"a table cell", "Pa&ge properties...", typeid(TFpropTesto)},
        {"a picture", "&Image properties...", typeid(TFPropImm)},
        {"a floating frame", "&Properties...", typeid(TFFloat)},
        {"a comment", "&Properties...", typeid(TFcommenti)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.target) + " > " + c.item);
        for (const Target &t : targets()) {
            if (t.name != std::string(c.target))
                continue;
            QWidget *widget = t.widget();
            ASSERT_NE(widget, nullptr);
            QMenu *open = rightClick(*widget, t.at(*widget));
            ASSERT_NE(open, nullptr);
            ran.clear();
            ASSERT_TRUE(testing_support::ChooseFromMenu(*open, c.item));
            EXPECT_EQ(ran, std::vector<std::type_index>{c.dialog});
        }
    }

    // The table's rows and columns: added and deleted where the cell clicked stands.
    ASSERT_TRUE(testing_support::ChooseFromMenu(*rightClickCell(0, 1), "Colu&mns... > &Add column"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(table().ColCount(), 3);
    ASSERT_TRUE(testing_support::ChooseFromMenu(*rightClickCell(1, 0), "&Rows... > &Delete row"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(table().RowCount(), 1);
    EXPECT_EQ(table().CellAt(0, 0)->Model().Paragraphs.front()->Text, "North");

    // "&Select text in cell" selects the whole text of the cell clicked.
    ASSERT_TRUE(testing_support::ChooseFromMenu(*rightClickCell(0, 2), "&Select text in cell"));
    TVekbox *east = table().CellAt(0, 2);
    EXPECT_TRUE(east->Model().SelectionExists);
    EXPECT_EQ(east->Model().GetSelStart(), std::make_pair(0, 0));
    EXPECT_EQ(east->Model().GetSelEnd(), std::make_pair(0, 4));

    // A list box's menu stands for its form element: its "&Properties..." reaches that element.
    QListWidget *list = only<TMyyListBox>()->InnerList;
    QMenu *open = rightClick(*list->viewport(), list->viewport()->rect().center());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(PopupComponentOf(open), only<TMyyListBox>());
}

// In preview mode the menus keep what reads and copies, and none of what changes the page.
TEST_F(ObjectPopupsInWindow, PreviewModeTakesTheEditingItemsAway)
{
    open();
    form->Editing().EditButton->trigger();
    ASSERT_FALSE(form->EditMode());
    const Items editing = {"Cu&t",
                           "&Paste",
                           "&Properties...",
                           "&Edit...",
                           "&Image properties...",
                           "100%",
                           "50%",
                           "&Add area / hot spot",
                           "&Define link...",
                           "D&efine special link...",
                           "&Table/cell properties",
                           "Select &table",
                           "Colu&mns...",
                           "&Rows...",
                           "&Add...",
                           "Pa&ge properties...",
                           "&Page properties, background...",
                           "&Load frameset layout..."};
    for (const Target &t : targets()) {
        SCOPED_TRACE(t.name);
        QWidget *widget = t.widget();
        ASSERT_NE(widget, nullptr);
        QMenu *open = rightClick(*widget, t.at(*widget));
        if (!open)
            continue; // a form control reads its clicks itself while reading
        const Items items = shown(*open);
        for (const std::string &item : editing)
            EXPECT_EQ(std::count(items.begin(), items.end(), item), 0) << item;
        EXPECT_EQ(std::count(items.begin(), items.end(), "&Copy"), 1);
    }
}
