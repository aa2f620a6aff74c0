// The link pop-ups as the author meets them: a right click on a link in the text opens the special-link or the
// general-link menu on that link, a right click on a picture or one of its click zones opens theirs, and each item
// acts on the link clicked, never on a copy of a page that has gone meanwhile.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "objects/uMyyImage.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/app/ObjectPopupRules.h"
#include "writer/app/ObjectPopups.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/options/uProgramOptionsView.h"
#include "writer/shared/FileLinkDialog.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using testing_support::DocumentBuilder;
using writerapp::TPopupMenu;

namespace {

std::vector<std::string> captions(const QMenu *menu)
{
    std::vector<std::string> texts;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            texts.push_back(a->text().toStdString());
    return texts;
}

// Where the words of page 0 stand: "Go " then three linked words.
constexpr int kSpecialAt = 4; // "there": a special link to page 2
constexpr int kPageAt = 13;   // "here": a link to page 1
constexpr int kFileAt = 21;   // "file": a link to a file

class LinkPopups : public ObjectCommandsTest {
protected:
    ObjectId fileId = NoObject;

    void openLinks()
    {
        open({"", "First words.", "Second words."}, [this](DocumentBuilder &b) {
            const ObjectId jump = b.jump(b.doc.Objects().GetObject(testoHtml, 2)->Id())->Id();
            const ObjectId page = b.doc.Objects().GetObject(testoHtml, 1)->Id();
            fileId = b.file("notes.txt")->Id();
            const auto linked = [](ObjectId id, const std::string &words) {
                return "<$" + testing_support::hex(id) + ">" + words + "<%>";
            };
            return std::vector<std::string>{"Go " + linked(jump, "there") + " or " + linked(page, "here") + " or " +
                                            linked(fileId, "file") + "."};
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_EQ(box().Model().Paragraphs[0]->Length(), 25);
    }
    // A point inside character At of the first paragraph.
    QPoint charPoint(int at)
    {
        const TVekparag &p = *box().Model().Paragraphs[0];
        int x = p.Lines[0].Left;
        for (int i = 0; i < at; ++i)
            x += p.Chars[static_cast<std::size_t>(i)].DrawWidth;
        return {x + 2, p.Top + p.Style.GetTopMargin() + 3};
    }
    QMenu *menu(TPopupMenu which) { return form->Popups->Menu(which); }
    // The link menu a right click on character At opened; nil when none did.
    QMenu *rightClickText(int at)
    {
        QTest::mouseClick(&box(), Qt::RightButton, {}, charPoint(at));
        for (TPopupMenu which : {TPopupMenu::SpecialLink, TPopupMenu::GeneralLink})
            if (menu(which)->isVisible())
                return menu(which);
        return nullptr;
    }
    // The author clicks Item of the open Menu.
    void choose(QMenu *open, QAction *item)
    {
        ASSERT_TRUE(open->isVisible());
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(item).center());
        settle();
        EXPECT_FALSE(open->isVisible());
    }
    QAction *item(QMenu *open, const char *caption)
    {
        for (QAction *a : open->actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << "no item " << caption;
        return nullptr;
    }
};

} // namespace

// The link under the click decides the menu; the page host and the link commands know the box and the link until
// the menu has closed.
TEST_F(LinkPopups, ARightClickOnALinkOpensTheMenuOfItsKindOnThatLink)
{
    openLinks();
    struct Case {
        const char *name;
        int at;
        TPopupMenu menu;
        std::vector<std::string> items;
        TOggettiHel kind;
    };
    const Case cases[] = {
        {"a special link",
         kSpecialAt,
         TPopupMenu::SpecialLink,
         {"&Link properties...", "&Follow link", "Cu&t", "&Copy", "&Paste"},
         speclink},
        {"a page link",
         kPageAt,
         TPopupMenu::GeneralLink,
         {"Follow lin&k", "Edit file...", "Cu&t", "&Copy", "&Paste"},
         testoHtml},
        {"a file link",
         kFileAt,
         TPopupMenu::GeneralLink,
         {"Follow lin&k", "Edit file...", "Cu&t", "&Copy", "&Paste"},
         genLink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMenu *open = rightClickText(c.at);
        ASSERT_EQ(open, menu(c.menu));
        EXPECT_EQ(captions(open), c.items);
        const TClickedLink &clicked = host().Menus.ClickedLink();
        EXPECT_EQ(clicked.Box, &box());
        ASSERT_NE(clicked.Object(), nullptr);
        EXPECT_EQ(clicked.Object()->Kind, c.kind);
        EXPECT_EQ(form->Links->ClickedLink.Id, clicked.Id) << "the menu's items act on the link clicked";
        EXPECT_EQ(form->Links->ClickedLink.Box, &box());
        open->hide();
        settle();
        EXPECT_EQ(host().Menus.ClickedLink().Id, NoObject) << "a menu closed without a choice forgets its link";
    }
    EXPECT_EQ(rightClickText(1), nullptr) << "plain text has no link menu";
}

// Both menus' follow items show the link's target, the special link's through its page-local identifier.
TEST_F(LinkPopups, TheFollowItemsShowTheClickedLinksTarget)
{
    struct Case {
        const char *name;
        int at;
        const char *item;
        int shown;
    };
    for (const Case &c :
         {Case{"a special link", kSpecialAt, "&Follow link", 2}, Case{"a page link", kPageAt, "Follow lin&k", 1}}) {
        SCOPED_TRACE(c.name);
        openLinks();
        QMenu *open = rightClickText(c.at);
        ASSERT_NE(open, nullptr);
        choose(open, item(open, c.item));
        EXPECT_EQ(host().MainPageNumber(), c.shown);
        EXPECT_EQ(form->Links->ClickedLink.Id, NoObject) << "the clicked link is read once";
        form.reset();
    }
}

// "&Link properties..." runs the special-links dialog on the page's copy of the clicked link; what the author
// changes there is stored with the page and makes the document modified; a cancelled dialog changes nothing.
TEST_F(LinkPopups, LinkPropertiesEditTheClickedSpecialLinkInItsDialog)
{
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        openLinks();
        ASSERT_FALSE(form->IsModified());
        const TVekoggetto *before = doc().Objects().ObjectById(namedObjects(storedText(0)).at(0));
        ASSERT_NE(before, nullptr);
        const std::string name = vek::SpecialLink(*before).WindowName();
        int runs = 0;
        form->RunModal = [&](QDialog &dialog) {
            ++runs;
            auto *window = dynamic_cast<TFLinkSpec *>(&dialog);
            if (!window) {
                ADD_FAILURE() << "not the special-links dialog";
                dialog.reject();
                return dialog.result();
            }
            EXPECT_EQ(window->Model.Mode, TFLinkSpecModel::EditLink);
            EXPECT_EQ(window->Model.LinkObject, box().Model().LinkObject(host().Menus.ClickedLink().Id));
            if (!accept) {
                dialog.reject();
                return dialog.result();
            }
            window->Kinds->setCurrentWidget(window->PageOf(TFLinkSpecModel::Tab::Frame));
            window->EFrame->setText("side");
            window->BOk->click();
            return dialog.result();
        };
        QMenu *open = rightClickText(kSpecialAt);
        ASSERT_EQ(open, menu(TPopupMenu::SpecialLink));
        choose(open, item(open, "&Link properties..."));
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(form->IsModified(), accept);

        const std::vector<ObjectId> ids = namedObjects(storedText(0));
        ASSERT_EQ(ids.size(), 3u);
        const TVekoggetto *link = doc().Objects().ObjectById(ids[0]);
        ASSERT_NE(link, nullptr);
        ASSERT_EQ(link->Kind, speclink);
        EXPECT_EQ(static_cast<int>(vek::SpecialLink(*link).Mode()), accept ? 1 : 0);
        EXPECT_EQ(vek::SpecialLink(*link).WindowName(), accept ? "side" : name);
        form->SetModified(false);
        form.reset();
    }
}

// "Follow lin&k" on a file link asks what to do with the file; its "A&dvanced..." opens the program options of the
// window on the page of the file extensions, over the question, which stays open.
TEST_F(LinkPopups, TheFileQuestionsAdvancedButtonOpensTheProgramOptionsOnTheExtensions)
{
    openLinks();
    QMenu *open = rightClickText(kFileAt);
    ASSERT_NE(open, nullptr);
    bool onExtensions = false;
    QWidget *optionsOwner = nullptr;
    const auto optionsShown =
        testing_support::WhenModalShown<writeroptions::TFopzProg>(form.get(), [&](writeroptions::TFopzProg &options) {
            onExtensions = options.Tabs()->currentWidget()->isAncestorOf(options.ListViewExt());
            optionsOwner = options.parentWidget() ? options.parentWidget()->window() : nullptr;
            options.reject();
        });
    bool stayedOpen = false;
    const auto questionShown = testing_support::WhenModalShown<TFFiles>(form.get(), [&](TFFiles &question) {
        QTest::mouseClick(question.Bavanzate, Qt::LeftButton);
        stayedOpen = question.isVisible();
        QTest::mouseClick(question.BAnnulla, Qt::LeftButton);
    });
    choose(open, item(open, "Follow lin&k"));
    EXPECT_TRUE(questionShown());
    EXPECT_TRUE(optionsShown());
    EXPECT_TRUE(onExtensions);
    EXPECT_EQ(optionsOwner, form.get());
    EXPECT_TRUE(stayedOpen);
}

// "Edit file..." opens the album on tab 1 on the object the clicked link names, found again in the document once
// the typed text was stored.
TEST_F(LinkPopups, EditFileOpensTheAlbumOnTheClickedLinksObject)
{
    struct Case {
        const char *name;
        int at;
        bool file; // else page 1
    };
    for (const Case &c : {Case{"a file link", kFileAt, true}, Case{"a page link", kPageAt, false}}) {
        SCOPED_TRACE(c.name);
        openLinks();
        testing_support::SelectInBox(box(), 0, 0, 0);
        QTest::keyClicks(&box(), "New ");
        std::vector<std::pair<TVekoggetto *, int>> opened;
        std::string stored;
        // The real album, cancelled.
        form->RunModal = [&](QDialog &dialog) {
            if (auto *album = dynamic_cast<TFalbum *>(&dialog)) {
                opened.emplace_back(album->Model.StartObject, album->Model.Tab);
                stored = testing_support::text(doc().Objects().GetObject(testoHtml, 0));
            }
            return static_cast<int>(QDialog::Rejected);
        };
        QMenu *open = rightClickText(c.at + 4); // the typed words moved the links on
        ASSERT_EQ(open, menu(TPopupMenu::GeneralLink));
        choose(open, item(open, "Edit file..."));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first,
                  c.file ? doc().Objects().ObjectById(fileId) : doc().Objects().GetObject(testoHtml, 1));
        EXPECT_EQ(opened[0].second, 1);
        EXPECT_NE(stored.find("New Go"), std::string::npos) << stored;
        form->SetModified(false);
        form.reset();
    }
}

// A page shown again while the menu is open takes the clicked link with it: the items then do nothing, and no
// dialog gets the copy of the page that went.
TEST_F(LinkPopups, ALinkMenuLeftOpenOverAReplacedPageDoesNothing)
{
    for (const char *choice : {"&Link properties...", "&Follow link"}) {
        SCOPED_TRACE(choice);
        openLinks();
        int dialogsRun = 0;
        form->RunModal = [&](QDialog &dialog) {
            ++dialogsRun;
            dialog.reject();
            return dialog.result();
        };
        QMenu *open = rightClickText(kSpecialAt);
        ASSERT_EQ(open, menu(TPopupMenu::SpecialLink));
        ASSERT_NE(form->Links->ClickedLink.Object(), nullptr);
        form->Editing().ReloadPage();
        EXPECT_EQ(host().Menus.ClickedLink().Id, NoObject);
        EXPECT_EQ(form->Links->ClickedLink.Object(), nullptr);
        item(open, choice)->trigger();
        settle();
        EXPECT_EQ(dialogsRun, 0);
        EXPECT_EQ(host().MainPageNumber(), 0);
        open->hide();
        form.reset();
    }
}

// ---- pictures and click zones -------------------------------------------------------------------------------

namespace {

class PictureLinkPopups : public LinkPopups {
protected:
    // The start objects of the link dialogs shown, the modes and links of the special-links dialogs shown.
    std::vector<TVekoggetto *> links;
    std::vector<std::pair<int, TVekoggetto *>> specials;

    // Page 0 shows a picture inside a link to page 1, with one click zone leading to page 2.
    void openPicture()
    {
        open({"", "First words.", "Second words."}, [](DocumentBuilder &b) {
            QImage image(400, 200, QImage::Format_RGB32);
            image.fill(QColor(40, 160, 60));
            const std::string path = testing_support::testRoot() + "/pic.bmp";
            EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
            TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(path);
            TVekoggetto *placed =
                picture ? b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture)) : nullptr;
            if (!placed)
                return std::vector<std::string>{};
            const ObjectId second = b.doc.Objects().GetObject(testoHtml, 2)->Id();
            vek::PlacedPictureEdit(*placed).SetZoneBytes(ClickZoneRecord::Make(second, {60, 10, 40, 30}).Bytes());
            const std::string pic = "<$" + testing_support::hex(placed->Id()) + ">";
            const std::string page = testing_support::hex(b.doc.Objects().GetObject(testoHtml, 1)->Id());
            return std::vector<std::string>{"ab<$" + page + ">x" + pic + "y<%>cd"};
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The real dialogs, seen and cancelled.
        form->RunModal = [this](QDialog &dialog) {
            if (auto *link = dynamic_cast<TFCollega *>(&dialog))
                links.push_back(link->StartObject);
            if (auto *special = dynamic_cast<TFLinkSpec *>(&dialog))
                specials.emplace_back(special->Model.Mode, special->Model.LinkObject);
            dialog.reject();
            return dialog.result();
        };
    }
    TMyyImage *picture()
    {
        const QList<TMyyImage *> pictures = form->findChildren<TMyyImage *>();
        return pictures.size() == 1 ? pictures.front() : nullptr;
    }
    // The menu a right click on Control opened; nil when none did.
    QMenu *rightClick(QWidget *control, TPopupMenu which)
    {
        QTest::mouseClick(control, Qt::RightButton, {}, QPoint(3, 3));
        return menu(which)->isVisible() ? menu(which) : nullptr;
    }
};

} // namespace

// The picture's menu acts on the picture clicked and the link its character stands in.
TEST_F(PictureLinkPopups, ThePictureMenuActsOnTheClickedPicturesLink)
{
    struct Case {
        const char *item;
        int shown;        // the page shown afterwards
        int linkDialogs;  // link dialogs opened
        int specialModes; // the special-links dialog's mode; -1 not opened
        bool linkRemains; // the picture's character still has its link
    };
    const Case cases[] = {
        {"&Follow link", 1, 0, -1, true},
        // The picture is already linked: the define item takes the link off, as the link button does.
        {"&Define link...", 0, 0, -1, false},
        // A link that is no special link: the dialog makes a new one.
        {"D&efine special link...", 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        openPicture();
        TMyyImage *image = picture();
        ASSERT_NE(image, nullptr);
        QMenu *open = rightClick(image, TPopupMenu::Image);
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(form->Popups->ImageFollowItem->isEnabled());
        EXPECT_TRUE(form->Popups->ImageDefineItem->isChecked());
        EXPECT_FALSE(form->Popups->ImageSpecialItem->isChecked());
        choose(open, item(open, c.item));
        EXPECT_EQ(host().MainPageNumber(), c.shown);
        EXPECT_EQ(static_cast<int>(links.size()), c.linkDialogs);
        EXPECT_EQ(specials.empty() ? -1 : specials.front().first, c.specialModes);
        if (c.shown == 0) {
            TVekTextPos at; // the picture's character
            at.ParaIndex = 0;
            at.CharIndex = 3;
            box().Model().ResolvePosition(at);
            EXPECT_EQ(box().Model().LinkAt(at) != NoObject, c.linkRemains);
        }
        links.clear();
        specials.clear();
        form->SetModified(false);
        form.reset();
    }
}

// The object commands see the control the window's pop-up opened on, and read it once.
TEST_F(PictureLinkPopups, TheObjectCommandsSeeThePicturesPopUpOnce)
{
    openPicture();
    TMyyImage *image = picture();
    ASSERT_NE(image, nullptr);
    QMenu *open = rightClick(image, TPopupMenu::Image);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(form->Objects->PopupObject(), image->Obj());
    EXPECT_EQ(form->Editing().PopupControl(), nullptr) << "read once";
    open->close();
    form->SetModified(false);
}

// The zone's menu acts on the zone clicked: following it shows its own target, defining starts on that target.
TEST_F(PictureLinkPopups, TheZoneMenuActsOnTheClickedZone)
{
    for (const char *choice : {"&Follow link", "&Define link..."}) {
        SCOPED_TRACE(choice);
        openPicture();
        TMyyImage *image = picture();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Zones.size(), 1u);
        QMenu *open = rightClick(image->Zones.front(), TPopupMenu::Zone);
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(form->Popups->ZoneFollowItem->isEnabled());
        EXPECT_TRUE(form->Popups->ZoneDefineItem->isChecked());
        choose(open, item(open, choice));
        const bool follow = std::string(choice) == "&Follow link";
        EXPECT_EQ(host().MainPageNumber(), follow ? 2 : 0);
        ASSERT_EQ(links.size(), follow ? 0u : 1u);
        if (!follow) {
            EXPECT_EQ(links[0], doc().Objects().GetObject(testoHtml, 2)) << "the zone's own target";
        }
        links.clear();
        form->SetModified(false);
        form.reset();
    }
}

// The header shown with an editable page answers a right click with the header pop-up (the frame set's menu for
// what cannot be edited in place); its items go to the header's own page and open the page's header and footer
// properties. The body's words keep the box's own menu.
TEST_F(LinkPopups, ARightClickOnTheHeaderOpensTheHeaderPopupWhoseItemsAct)
{
    std::vector<std::string> propertyTabs;
    const auto openWithHeader = [&] {
        open({"Body words.", "Head words."}, [](DocumentBuilder &b) {
            vek::PageEdit(*b.doc.Objects().GetObject(testoHtml, 0)).SetHeaderPage(1);
            return std::vector<std::string>{};
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The real page properties, seen on the tab they opened on and cancelled.
        form->RunModal = [&](QDialog &dialog) {
            if (auto *props = dynamic_cast<TFpropTesto *>(&dialog))
                propertyTabs.push_back(props->PageControl1->tabText(props->PageControl1->currentIndex()).toStdString());
            dialog.reject();
            return dialog.result();
        };
    };
    // A right click on the first paragraph of the header (Header true) or of the body; the header pop-up, when it
    // opened.
    const auto rightClick = [&](bool header) -> QMenu * {
        const auto &paragraphs = box().Model().Paragraphs;
        int at = -1;
        for (std::size_t i = 0; i < paragraphs.size() && at < 0; ++i)
            if ((paragraphs[i]->Mark != 0) == header && paragraphs[i]->Length() > 2)
                at = static_cast<int>(i);
        EXPECT_GE(at, 0) << (header ? "the header is shown with the page" : "the page has a body");
        if (at < 0)
            return nullptr;
        TVekTextPos p;
        p.ParaIndex = at;
        p.CharIndex = 1;
        box().Model().ResolvePosition(p);
        QTest::mouseClick(&box(), Qt::RightButton, {}, QPoint(p.X + 1, p.Y + 2));
        QMenu *shown = menu(TPopupMenu::Header);
        return shown->isVisible() ? shown : nullptr;
    };

    openWithHeader();
    EXPECT_EQ(rightClick(false), nullptr) << "the body's words are edited in place";
    // The box's own menu is closed before the next click.
    while (QWidget *other = QApplication::activePopupWidget()) {
        other->close();
        QCoreApplication::processEvents();
    }
    QMenu *open = rightClick(true);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(captions(open), (std::vector<std::string>{"Go to &header", "Go to &footer", "H&eader and footer..."}));
    EXPECT_FALSE(item(open, "Go to &footer")->isEnabled()) << "the page has no footer";
    choose(open, item(open, "H&eader and footer..."));
    EXPECT_EQ(propertyTabs, std::vector<std::string>{"Header and footer"})
        << "the properties open on their header and footer tab";

    open = rightClick(true);
    ASSERT_NE(open, nullptr);
    choose(open, item(open, "Go to &header"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host().MainPageNumber() == 1; }, 60000)) << "the header's own page";
    form->SetModified(false);
}
