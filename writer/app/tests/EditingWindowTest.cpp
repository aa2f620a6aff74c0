// The writer window's editing side around pictures, zones and pop-up menus: the zone buttons, the picture's link
// button and size panel, the quick special-link lists, what the pop-up menus prepare, the caret during ruler drags,
// the keyword window's page and the converters' progress in the status bar.
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/OxRulerView.h"
#include "foundation/OxSpinView.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "pageview/uVekpage.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekboxView.h"
#include "writer/app/tests/EditingWindowFixture.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommands.h"
#include "writer/app/ObjectCommands.h"
#include "writer/app/ObjectPopups.h"
#include "writer/dialogs/convert/ExportDialogModel.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/pages/KeywordsView.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "edit/uVekTextEdit.h"
#include "write/VeksetEditor.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;
using writerapp::TPopupMenu;

namespace {

class EditingWindow : public EditingWindowFixture {
protected:
    QTemporaryDir dir;

    void open(int count, const std::function<void(DocumentBuilder &)> &extra = {})
    {
        openPages(count, extra);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Page 0 shows a 400 x 200 picture at 200 x 100 (in percent when asked), inside a link to page 1 when asked,
    // with one click zone leading to page 1.
    void openWithPicture(bool percent, bool linked)
    {
        open(2, [&](DocumentBuilder &b) {
            QImage image(400, 200, QImage::Format_RGB32);
            image.fill(QColor(40, 160, 60));
            const QString path = dir.path() + "/pic.bmp";
            ASSERT_TRUE(image.save(path, "BMP"));
            TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(path.toStdString());
            ASSERT_NE(picture, nullptr);
            TVekoggetto *placed = b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture));
            ASSERT_NE(placed, nullptr);
            const vek::PlacedPictureEdit placedPicture(*placed);
            placedPicture.SetPictureWidth(400);
            placedPicture.SetPictureHeight(200);
            placedPicture.SetWidth(200);
            placedPicture.SetHeight(100);
            placedPicture.SetPercent(percent);
            const ObjectId target = b.doc.Objects().GetObject(0, 1)->Id();
            vek::PlacedPictureEdit(*placed).SetZoneBytes(ClickZoneRecord::Make(target, {20, 10, 40, 30}).Bytes());
            const std::string pic = "<$" + testing_support::hex(placed->Id()) + ">";
            const std::string body =
                linked ? "ab<$" + testing_support::hex(target) + ">x" + pic + "y<%>cd" : "ab" + pic + "cd";
            DocumentBuilder::setText(b.doc.Objects().GetObject(0, 0), body);
        });
    }
    TObjectPopups &popups() { return *form->Popups; }
    TMyyImage *picture()
    {
        const QList<TMyyImage *> pictures = form->findChildren<TMyyImage *>();
        return pictures.size() == 1 ? pictures.front() : nullptr;
    }
    static std::vector<std::string> captions(QMenu *menu)
    {
        std::vector<std::string> texts;
        for (QAction *a : menu->actions())
            texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return texts;
    }
};

// ---- pictures and zones ------------------------------------------------------------------------------------------

// Clicking a zone turns the four zone buttons on; clicking the picture itself turns them off and puts the picture's
// link button down exactly when the picture stands in a link.
TEST_F(EditingWindow, ClicksOnAZoneAndOnItsPictureSetTheZoneAndLinkButtons)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in a link" : "no link");
        openWithPicture(false, linked);
        TMyyImage *image = picture();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Zones.size(), 1u);
        TMyyZona *zone = image->Zones.front();
        const std::vector<QAction *> zoneButtons{ui().LinkZone, ui().PrimoPiano, ui().SecondoPiano,
                                                 ui().CancelClickZone};

        QTest::mouseClick(zone, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(host().CurrentControl(), zone);
        for (QAction *a : zoneButtons)
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        EXPECT_EQ(ui().PanelText(3), "Image ");

        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(150, 80));
        ASSERT_EQ(host().CurrentControl(), image);
        for (QAction *a : zoneButtons)
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        EXPECT_EQ(ui().LinkImmagine->isChecked(), linked);
        EXPECT_EQ(ui().PanelText(0), "200x100 (400x200)");
        if (linked) {
            EXPECT_TRUE(SaveRendering(form->grab().toImage(), "editing_picture_selected"));
        }
        form.reset();
    }
}

TEST_F(EditingWindow, APictureSizedInPercentShowsItsShareOfTheNaturalSize)
{
    openWithPicture(true, false);
    ASSERT_NE(picture(), nullptr);
    host().SetCurrentControl(picture());
    EXPECT_EQ(ui().PanelText(0), "50x50 % (400x200)");
}

// The link button keeps meaning "the picture has a link": a press hands the decision to the link command, which
// takes the linked picture's link away without asking, and the button follows.
TEST_F(EditingWindow, TheLinkButtonWaitsForTheLinkCommand)
{
    openWithPicture(false, true);
    host().SetCurrentControl(picture());
    ASSERT_TRUE(ui().LinkImmagine->isChecked());
    int asked = 0;
    form->RunModal = [&](QDialog &dialog) {
        asked += dynamic_cast<TFCollega *>(&dialog) != nullptr;
        dialog.reject();
        return dialog.result();
    };
    ui().LinkImmagine->trigger();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(ui().LinkImmagine->isChecked()) << "the link is gone";
}

// ---- quick special links -----------------------------------------------------------------------------------------

TEST_F(EditingWindow, TheFiveQuickLinkListsFollowTheRecentPagesAndCallTheLinkCommand)
{
    open(20);
    std::vector<int> expected;
    for (int p = 14; p >= 0; --p)
        expected.push_back(p);
    for (QMenu *menu : ui().QuickLinkMenus) {
        SCOPED_TRACE(menu->objectName().toStdString());
        EXPECT_EQ(menu->title().toStdString(), "&Quick special link to");
        EXPECT_EQ(ui().RecentPages(menu), expected) << "Cover and a separator leave room for 15";
        EXPECT_EQ(captions(menu)[0], "Cover");
        EXPECT_EQ(captions(menu)[1], "-");
    }
    ui().AddRecentPageItem(17);
    for (QMenu *menu : ui().QuickLinkMenus) {
        EXPECT_EQ(ui().RecentPages(menu).front(), 17);
        EXPECT_EQ(ui().RecentPages(menu).back(), 1) << "the bottom entry made room";
    }
    // Each list's entry puts a jump to its page on the selected words, "Cover" one to the cover.
    const auto quickLink = [&](QAction *entry, int from, int to) -> ObjectId {
        testing_support::SelectInBox(*box(), 0, from, to);
        host().SetCurrentControl(box());
        ui().UpdateTextControls();
        entry->trigger();
        testing_support::SelectInBox(*box(), 0, from + 1, from + 1);
        TVekoggetto *link = TVekTextEditor(box()->Model()).GetLink();
        EXPECT_TRUE(link && link->Kind == speclink);
        return link ? vek::SpecialLink(*link).Target() : -1;
    };
    TVekset &document = form->Document();
    EXPECT_EQ(quickLink(ui().QuickLinkMenus[3]->actions().at(2), 0, 5),
              document.Objects().GetObject(testoHtml, 17)->IsContainedIn(box()->Model().PageText));
    EXPECT_EQ(quickLink(ui().QuickLinkMenus[0]->actions().at(0), 9, 13),
              document.Objects().GetObject(testoHtml, document.CoverPage())->IsContainedIn(box()->Model().PageText));
    EXPECT_EQ(host().MainPageNumber(), 0) << "only the link command ran";

    ui().ClearRecentPages();
    for (QMenu *menu : ui().QuickLinkMenus)
        EXPECT_EQ(captions(menu), (std::vector<std::string>{"Cover", "-"}));
}

// The Insert menu's quick links, like its link items, need selected text.
TEST_F(EditingWindow, QuickLinksOfTheInsertMenuNeedASelection)
{
    open(2);
    TVekbox *b = box();
    ASSERT_NE(b, nullptr);
    testing_support::SelectInBox(*b, 0, 1, 1);
    ui().UpdateTextControls();
    EXPECT_FALSE(ui().QuickLinkMenus[0]->menuAction()->isEnabled());
    EXPECT_FALSE(ui().QuickLinkMenus[4]->menuAction()->isEnabled());
    EXPECT_FALSE(form->Links->Collegamentoautoreferente1->isEnabled());
    testing_support::SelectInBox(*b, 0, 0, 5);
    ui().UpdateTextControls();
    EXPECT_TRUE(ui().QuickLinkMenus[0]->menuAction()->isEnabled());
    EXPECT_TRUE(ui().QuickLinkMenus[4]->menuAction()->isEnabled());
    EXPECT_TRUE(form->Links->Collegamentoautoreferente1->isEnabled());
}

// The Format menu's items on the caret's link: following needs a link, its properties a special link.
TEST_F(EditingWindow, TheCaretsLinkEnablesFollowingIt)
{
    open(2, [](DocumentBuilder &b) {
        DocumentBuilder::setText(b.doc.Objects().GetObject(0, 0),
                                 "ab<$" + testing_support::hex(b.doc.Objects().GetObject(0, 1)->Id()) + ">linked<%>cd");
    });
    QAction *properties = ui().FormatMenu->addAction("Link &properties...");
    QAction *follow = ui().FormatMenu->addAction("Follow lin&k (double click)");
    ui().ModeApplied(true);
    TVekbox *b = box();
    ASSERT_NE(b, nullptr);
    struct Case {
        int from, to;
        bool linked;
    };
    for (const Case c : {Case{3, 6, true}, Case{0, 1, false}}) {
        SCOPED_TRACE(c.from);
        testing_support::SelectInBox(*b, 0, c.from, c.to);
        ui().UpdateTextControls();
        const bool linked = c.linked;
        EXPECT_EQ(follow->isEnabled(), linked);
        EXPECT_FALSE(properties->isEnabled()) << "a page link is no special link";
        EXPECT_EQ(ui().LinkButton->isChecked(), linked);
    }
}

// One Tools menu in the bar: the option commands go into the editing side's.
TEST_F(EditingWindow, TheMenuBarHasOneToolsMenuWithTheOptions)
{
    open(1);
    int tools = 0;
    for (QAction *a : form->menuBar()->actions())
        tools += a->text() == "&Tools";
    EXPECT_EQ(tools, 1);
    const std::vector<std::string> items = captions(ui().ToolsMenu);
    EXPECT_NE(std::find(items.begin(), items.end(), "&Program options..."), items.end());
}

// ---- pop-up menus ------------------------------------------------------------------------------------------------

// The frames' quick-link submenu goes into the frame menu being opened, at that menu's place, and leaves the others.
TEST_F(EditingWindow, TheFramesQuickLinkSubmenuMovesIntoTheMenuThatOpens)
{
    open(2);
    const std::pair<TPopupMenu, int> frames[] = {
        {TPopupMenu::ChildFrame, 11}, {TPopupMenu::SingleFrame, 8}, {TPopupMenu::Table, 10}};
    for (const auto &[which, index] : frames)
        while (popups().Menu(which)->actions().size() < 14)
            popups().Menu(which)->addAction("item");
    QAction *quick = ui().QuickLinkMenus[4]->menuAction();
    for (const auto &[which, index] : frames) {
        popups().Prepare(which, box());
        for (const auto &[other, otherIndex] : frames)
            EXPECT_EQ(popups().Menu(other)->actions().indexOf(quick), other == which ? index : -1)
                << static_cast<int>(which) << " opened, looking at " << static_cast<int>(other);
    }
}

TEST_F(EditingWindow, AFramesPageNotStoredYetCannotBeEditedAsAFrame)
{
    open(2);
    popups().Prepare(TPopupMenu::ChildFrame, box());
    EXPECT_TRUE(popups().EditFrameItem->isEnabled());
    // The page view holds a page the document does not have yet (as a page made from a template does).
    PageViewOfBox(box())->NewText = true;
    popups().Prepare(TPopupMenu::ChildFrame, box());
    EXPECT_FALSE(popups().EditFrameItem->isEnabled());
}

// A reference element's icon offers its page in the simple menu only; any other control hides both items. The menu
// remembers its control until the selection changes, and a blinking caret stops under the menu.
TEST_F(EditingWindow, TheRelatedPageItemsLeadToTheReferencedPage)
{
    open(3, [](DocumentBuilder &b) {
        TVekoggetto *reference =
            b.element(static_cast<int>(vek::ElementType::Reference), b.doc.Objects().GetObject(0, 2)->Id());
        DocumentBuilder::setText(b.doc.Objects().GetObject(0, 0),
                                 "see <$" + testing_support::hex(reference->Id()) + "> there");
    });
    const QList<TMyyBelPanel *> icons = form->findChildren<TMyyBelPanel *>();
    ASSERT_EQ(icons.size(), 1);
    TVekbox *b = box();
    b->FocusWithCaret();
    ASSERT_TRUE(b->CaretMark()->Blinking());

    popups().Prepare(TPopupMenu::Simple, icons.front());
    EXPECT_TRUE(popups().RelatedSimpleItem->isVisible());
    EXPECT_FALSE(popups().RelatedInputItem->isVisible());
    ASSERT_NE(popups().RelatedObject(), nullptr);
    EXPECT_EQ(popups().RelatedObject()->DisplayName(), "P2");
    EXPECT_EQ(ui().PopupControl(), icons.front());
    EXPECT_FALSE(b->CaretMark()->Blinking());

    popups().Prepare(TPopupMenu::Input, b);
    EXPECT_FALSE(popups().RelatedSimpleItem->isVisible());
    EXPECT_FALSE(popups().RelatedInputItem->isVisible());
    EXPECT_EQ(popups().RelatedObject(), nullptr);
    host().SetCurrentControl(b);
    EXPECT_EQ(ui().PopupControl(), nullptr);
    popups().Prepare(TPopupMenu::PageChange, icons.front());
    EXPECT_EQ(ui().PopupControl(), icons.front()) << "the page-change menu remembers its control too";
}

// The picture and zone menus check the define item of the link under the mouse; the anchor item waits for an
// anchor inserted in this run.
TEST_F(EditingWindow, PictureAndZoneMenusFollowTheirLinks)
{
    openWithPicture(false, true);
    TMyyImage *image = picture();
    ASSERT_NE(image, nullptr);
    popups().Prepare(TPopupMenu::Image, image);
    EXPECT_TRUE(popups().ImageFollowItem->isEnabled());
    EXPECT_TRUE(popups().ImageDefineItem->isChecked());
    EXPECT_FALSE(popups().ImageSpecialItem->isChecked());

    popups().Prepare(TPopupMenu::Zone, image->Zones.front());
    EXPECT_TRUE(popups().ZoneFollowItem->isEnabled());
    EXPECT_TRUE(popups().ZoneDefineItem->isChecked());
    EXPECT_FALSE(popups().ZoneAnchorItem->isEnabled());
    form->Links->SetLastAnchorNumber(0);
    popups().Prepare(TPopupMenu::Zone, image->Zones.front());
    EXPECT_TRUE(popups().ZoneAnchorItem->isEnabled());
    EXPECT_NE(popups().Menu(TPopupMenu::Image)->actions().indexOf(ui().QuickLinkMenus[2]->menuAction()), -1);
    EXPECT_NE(popups().Menu(TPopupMenu::Zone)->actions().indexOf(ui().QuickLinkMenus[3]->menuAction()), -1);
}

TEST_F(EditingWindow, APictureWithoutALinkLeavesFollowOffAndNothingChecked)
{
    openWithPicture(false, false);
    popups().Prepare(TPopupMenu::Image, picture());
    EXPECT_FALSE(popups().ImageFollowItem->isEnabled());
    EXPECT_FALSE(popups().ImageDefineItem->isChecked());
    EXPECT_FALSE(popups().ImageSpecialItem->isChecked());
}

// ---- the caret, the keyword window, progress ---------------------------------------------------------------------

TEST_F(EditingWindow, ARulerDragStopsTheBlinkingCaretAndStartsItAgain)
{
    open(2);
    TVekbox *b = box();
    b->FocusWithCaret();
    ASSERT_TRUE(b->CaretMark()->Blinking());
    ui().Ruler->OnMoveStart(ui().Ruler);
    EXPECT_FALSE(b->CaretMark()->Blinking());
    ui().Ruler->OnMoveStop(ui().Ruler);
    EXPECT_TRUE(b->CaretMark()->Blinking());

    // A caret that was not blinking stays so.
    b->CaretMark()->SetBlinking(false);
    ui().Ruler->OnMoveStart(ui().Ruler);
    ui().Ruler->OnMoveStop(ui().Ruler);
    EXPECT_FALSE(b->CaretMark()->Blinking());
}

TEST_F(EditingWindow, AnEditedTextBoxShowsItsPageInTheOpenKeywordWindow)
{
    openWithPicture(false, false);
    // The window as the Hypertext menu opens it, then closed and told of no page.
    form->Objects->KeyPageButton->trigger();
    auto *keywords = form->findChild<TFKeywords *>();
    ASSERT_NE(keywords, nullptr);
    keywords->close();
    keywords->SetPageText(nullptr);
    host().OnEditStart(box());
    EXPECT_EQ(keywords->Model.PageText, nullptr) << "the window is closed";
    keywords->show();
    host().OnEditStart(picture());
    EXPECT_EQ(keywords->Model.PageText, nullptr) << "a picture has no keywords";
    host().OnEditStart(box());
    ASSERT_NE(keywords->Model.PageText, nullptr);
    EXPECT_EQ(keywords->Model.PageText->DisplayName(), "Cover");
}

// The export dialog's converters report to the window's status bar through the host the window lends.
TEST_F(EditingWindow, TheExportProgressReachesTheStatusBar)
{
    open(3);
    std::vector<std::string> messages;
    QObject::connect(form->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString &m) { messages.push_back(m.toStdString()); });
    TVektoHtml html;
    TVektortf rtf;
    TVektoTxt txt;
    TConvertHost converterHost;
    converterHost.Document = &form->Document();
    converterHost.Html = &html;
    converterHost.Rtf = &rtf;
    converterHost.Txt = &txt;
    ui().JoinProgress(converterHost);
    TFexpModel m(converterHost);
    m.SelectFormat(m.IndexOfCode(3));
    m.AllClick();
    m.Options.Folder = (dir.path() + "/out").toStdString();
    ASSERT_TRUE(m.Export());
    std::string all;
    for (const std::string &message : messages)
        all += message + "|";
    EXPECT_NE(all.find("Exporting, phase 1: 0%|"), std::string::npos) << all;
    EXPECT_NE(all.find("Exporting, phase 1: 66%|"), std::string::npos) << all;
}

} // namespace
