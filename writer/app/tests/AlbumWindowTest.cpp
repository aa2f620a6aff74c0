// The images and files album in the real penmoor window, opened from the Hypertext menu and F12 and used with the
// mouse and keys: the read-only preview of the page selected on "Pages" and its "preview" switch, the tabs' icons,
// the place and list width it keeps, Del in the list, and the hint that names this desktop when no program edits a
// picture.
#include "document/VekKinds.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "platform/Services.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::ScriptedPrompter;
using testing_support::SendMouse;
using testing_support::WhenModalShown;

class AlbumWindow : public StartedWriterTest {
protected:
    AlbumWindow() : StartedWriterTest("album/album.vek") {}

    std::string root = testing_support::testRoot() + "/album";

    void SetUp() override
    {
        StartedWriterTest::SetUp();
        std::filesystem::create_directories(root);
        testing_support::DocumentBuilder b;
        for (const char *title : {"Cover", "P1", "P2"})
            b.page(title, std::string("Words of ") + title + ".");
        pictures_test::registeredPicture(b.doc, root, "photo", 20, 10);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
    }
    // Hypertext > Item, with Act run on the album it opens; False when no album showed.
    bool fromHypertextMenu(const QString &item, std::function<void(TFalbum &)> act)
    {
        const auto shown = WhenModalShown<TFalbum>(form.get(), std::move(act));
        EXPECT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", item));
        return shown();
    }
    // F12 in the window's page, with Act run on the album it opens.
    bool withF12(std::function<void(TFalbum &)> act)
    {
        const auto shown = WhenModalShown<TFalbum>(form.get(), std::move(act));
        EXPECT_TRUE(testing_support::ShowActive(*form));
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : form.get(), Qt::Key_F12);
        return shown();
    }
    static void clickTab(TFalbum &album, const QString &caption)
    {
        QTabBar &tabs = *album.TabControl1;
        for (int i = 0; i < tabs.count(); ++i)
            if (tabs.tabText(i) == caption)
                QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(i).center());
        ASSERT_EQ(tabs.tabText(tabs.currentIndex()), caption);
    }
    static void clickRow(TFalbum &album, const QString &caption)
    {
        QListWidget &list = *album.VekListViewImg;
        const auto found = list.findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.front()).center());
    }
    // The text of the page a page view shows; empty when it shows none.
    static std::string shownText(TInsiemeCornici *view)
    {
        auto *box = view ? qobject_cast<TVekbox *>(view->MainPageBox()) : nullptr;
        return box && !box->Model().Paragraphs.empty() ? box->Model().Paragraphs.front()->Text : "";
    }
};

// Hypertext > "&Delete pages..." opens the album on "Pages": the page clicked shows in the page view beside the list,
// the arrow keys in the list move it on, typing in it changes nothing, "preview" unchecked empties it, and the
// other tabs show no page view.
TEST_F(AlbumWindow, ThePagesTabShowsTheSelectedPageReadOnly)
{
    struct Seen {
        std::string clicked, keyed, typedInto, unchecked;
        bool shownOnPages = false, shownOnImages = true;
    } seen;
    const bool shown = fromHypertextMenu("&Delete pages...", [&](TFalbum &album) {
        auto *view = album.findChild<TInsiemeCornici *>("PagePreview");
        auto *preview = album.findChild<QCheckBox *>("CBpreview");
        if (!view || !preview) {
            ADD_FAILURE() << "no page view in the album";
            QTest::mouseClick(album.BClose, Qt::LeftButton);
            return;
        }
        ASSERT_EQ(album.TabControl1->tabText(album.TabControl1->currentIndex()), "Pages");
        seen.shownOnPages = view->isVisible() && preview->isVisible();
        clickRow(album, "P1");
        seen.clicked = shownText(view);
        QTest::keyClick(album.VekListViewImg, Qt::Key_Down);
        seen.keyed = shownText(view);
        if (auto *box = qobject_cast<TVekbox *>(view->MainPageBox())) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 6));
            QTest::keyClicks(box, "xyz");
            QTest::keyClick(box, Qt::Key_Delete);
        }
        seen.typedInto = shownText(view);
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(4, preview->height() / 2));
        seen.unchecked = shownText(view);
        clickTab(album, "Images");
        seen.shownOnImages = view->isVisible() || preview->isVisible();
        QTest::mouseClick(album.BClose, Qt::LeftButton);
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(seen.shownOnPages);
    EXPECT_EQ(seen.clicked, "Words of P1.");
    EXPECT_EQ(seen.keyed, "Words of P2.") << "the list keeps the keys";
    EXPECT_EQ(seen.typedInto, "Words of P2.") << "read-only";
    EXPECT_EQ(seen.unchecked, "");
    EXPECT_FALSE(seen.shownOnImages);
    EXPECT_EQ(form->Document().Objects().GetObject(testoHtml, 2)->DisplayName(), "P2");
    EXPECT_NE(form->Document().Objects().GetObject(testoHtml, 2)->PrimaryBytes().find("Words of P2."),
              std::string::npos);
    EXPECT_FALSE(form->IsModified());
}

// The first five tabs show icons. The album opened with F12 is moved and its list narrowed with the mouse; closed
// and opened again, it stands where it was left with the list as wide.
TEST_F(AlbumWindow, ItKeepsItsPlaceAndTheListsWidth)
{
    std::vector<bool> icons;
    QPoint movedTo;
    int narrowed = 0;
    ASSERT_TRUE(withF12([&](TFalbum &album) {
        for (int i = 0; i < album.TabControl1->count(); ++i)
            icons.push_back(!album.TabControl1->tabIcon(i).isNull());
        movedTo = album.pos() + QPoint(37, 23);
        album.move(movedTo); // as the window manager moves it
        auto *splitter = album.findChild<QSplitter *>("Splitter");
        if (!splitter) {
            ADD_FAILURE() << "no edge to drag";
            QTest::mouseClick(album.BClose, Qt::LeftButton);
            return;
        }
        const int before = splitter->sizes().value(0);
        QWidget *edge = splitter->handle(1);
        const QPoint grip(edge->width() / 2, edge->height() / 2);
        SendMouse(edge, QEvent::MouseButtonPress, Qt::LeftButton, grip);
        SendMouse(edge, QEvent::MouseMove, Qt::LeftButton, grip - QPoint(20, 0));
        SendMouse(edge, QEvent::MouseMove, Qt::LeftButton, grip - QPoint(60, 0));
        SendMouse(edge, QEvent::MouseButtonRelease, Qt::LeftButton, grip - QPoint(60, 0));
        narrowed = splitter->sizes().value(0);
        EXPECT_LT(narrowed, before);
        QTest::mouseClick(album.BClose, Qt::LeftButton);
    }));
    EXPECT_EQ(icons, (std::vector<bool>{true, true, true, true, true, false}));

    QPoint reopenedAt;
    int reopenedWidth = 0;
    ASSERT_TRUE(withF12([&](TFalbum &album) {
        reopenedAt = album.pos();
        if (auto *splitter = album.findChild<QSplitter *>("Splitter"))
            reopenedWidth = splitter->sizes().value(0);
        QTest::mouseClick(album.BClose, Qt::LeftButton);
    }));
    EXPECT_EQ(reopenedAt, movedTo);
    EXPECT_EQ(reopenedWidth, narrowed);
}

// The hypertext search window lists the objects the album may rename or delete: open beside the page, it closes as
// the album opens, and the album still opens when no search window is there.
TEST_F(AlbumWindow, TheHypertextSearchWindowClosesAsTheAlbumOpens)
{
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", "&Hypertext search..."));
    const QPointer<TFricerca> explorer = form->findChild<TFricerca *>();
    ASSERT_TRUE(explorer && explorer->isVisible());
    std::vector<bool> searchShownInAlbum;
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(withF12([&](TFalbum &album) {
            searchShownInAlbum.push_back(explorer && explorer->isVisible());
            QTest::mouseClick(album.BClose, Qt::LeftButton);
        }));
    EXPECT_EQ(searchShownInAlbum, (std::vector<bool>{false, false}));
}

// On "External links", "&Add..." makes a link and opens its caption for the address, which Return takes. Del in
// the list then opens the delete-objects dialog on the link, whose OK deletes it; no caption opens again after.
TEST_F(AlbumWindow, DelInTheListDeletesThroughTheDeleteDialog)
{
    bool deleting = false, editorAfter = true;
    int rowsAfter = -1;
    ASSERT_TRUE(withF12([&](TFalbum &album) {
        clickTab(album, "External links");
        QTest::mouseClick(album.BAdd, Qt::LeftButton);
        auto *caption = album.VekListViewImg->viewport()->findChild<QLineEdit *>();
        if (!caption) {
            ADD_FAILURE() << "no caption to type the address in";
            QTest::mouseClick(album.BClose, Qt::LeftButton);
            return;
        }
        QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caption, "http://harbour.example/");
        QTest::keyClick(caption, Qt::Key_Return);
        // The delegate takes the caption once the key has been handled, from the event loop.
        const QPointer<QLineEdit> open(caption);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }));
        ASSERT_EQ(album.VekListViewImg->count(), 1);
        EXPECT_EQ(album.VekListViewImg->item(0)->text(), "http://harbour.example/");
        clickRow(album, "http://harbour.example/");
        const auto confirmed = WhenModalShown<TFCancella>(&album, [&](TFCancella &dialog) {
            deleting = true;
            QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        });
        QTest::keyClick(album.VekListViewImg, Qt::Key_Delete);
        EXPECT_TRUE(confirmed());
        rowsAfter = album.VekListViewImg->count();
        editorAfter = album.VekListViewImg->viewport()->findChild<QLineEdit *>() != nullptr &&
                      album.VekListViewImg->viewport()->findChild<QLineEdit *>()->isVisible();
        QTest::mouseClick(album.BClose, Qt::LeftButton);
    }));
    EXPECT_TRUE(deleting);
    EXPECT_EQ(rowsAfter, 0);
    EXPECT_FALSE(editorAfter);
    EXPECT_TRUE(form->IsModified());
}

// The session's variables set for a while, as they were afterwards.
class SessionVariables {
public:
    explicit SessionVariables(std::vector<std::pair<const char *, QByteArray>> values)
    {
        for (auto &[name, value] : values) {
            kept_.emplace_back(name, qgetenv(name));
            qputenv(name, value);
        }
    }
    ~SessionVariables()
    {
        for (const auto &[name, value] : kept_)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }

private:
    std::vector<std::pair<const char *, QByteArray>> kept_;
};

// "&Edit..." on a picture no program of this machine opens, and the program asked for not given: the hint sends the
// author to this desktop's settings, named as the session names it, or to the program options, and the album is
// usable again.
TEST_F(AlbumWindow, WithoutAnEditorTheHintNamesThisDesktop)
{
    const QByteArray none = QByteArray::fromStdString(root + "/no-programs");
    const SessionVariables session(
        {{"XDG_CURRENT_DESKTOP", "X-Cinnamon:GNOME"}, {"XDG_DATA_DIRS", none}, {"XDG_CONFIG_DIRS", none}});
    prompts->expect({.kind = ScriptedPrompter::Kind::Files});
    prompts->expectMessage("You may have to define the editor in Cinnamon, or in Quillmere by using "
                           "\"Tools >Program options...\"");
    ASSERT_TRUE(withF12([&](TFalbum &album) {
        clickTab(album, "Images");
        ASSERT_EQ(album.VekListViewImg->count(), 1);
        clickRow(album, album.VekListViewImg->item(0)->text());
        QTest::mouseClick(album.BEdit, Qt::LeftButton);
        EXPECT_TRUE(album.BEdit->isEnabled()) << "the album usable again";
        QTest::mouseClick(album.BClose, Qt::LeftButton);
    }));
    EXPECT_TRUE(prompts->finished());
}

} // namespace
