// The link dialog's window offscreen over a small saved hypertext: the tabs, caption and bars of every mode, a page
// chosen in the list and previewed, mode 3 waiting for an anchor clicked in the preview (and the flash that
// follows), another hypertext's automatic link, an address added at once on an empty Internet list, a file of
// the disk embedded on OK, a template copied into a new page, the tab hint that clears itself, and the public
// entry preselecting its start object; the main views rendered into the build folder.
#include "writer/dialogs/links/LinkDialogView.h"
#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMainForm.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/parts/ListViewStyle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

using collega::Tab;
using testing_support::DocumentBuilder;

namespace {

void render(QWidget &w, const char *name)
{
    w.resize(760, 470);
    w.show();
    QTest::qWait(20);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

std::vector<std::string> tabCaptions(const TFCollega &dialog)
{
    std::vector<std::string> captions;
    for (int i = 0; i < dialog.PageControl1->count(); ++i)
        captions.push_back(dialog.PageControl1->tabText(i).toStdString());
    return captions;
}

// Selects the file list's item of that name.
bool pick(TOxFileListView *list, const std::string &name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toStdString() == name) {
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    return false;
}

class LinkDialogView : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string root = dir.path().toStdString();
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVekoggetto *cover = nullptr, *pets = nullptr;
    std::unique_ptr<FakeMainForm> main;
    std::vector<TVekoggetto *> linked;

    void SetUp() override
    {
        InstallTextBoxFactory();
        InstallTextEditor();
        cover = b.page("Cover", "Welcome to the book.");
        pets = b.page("Pets", "A cat and a dog.");
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(root + "/main.vek"));
        // Saving may lay the pages out again: they are found by their titles afterwards.
        for (int n = 0; n < doc.Objects().SlotCount(testoHtml); ++n)
            if (TVekoggetto *p = doc.Objects().GetObject(testoHtml, n); p && !p->IsFree())
                (p->DisplayName() == "Cover" ? cover : pets) = p;
        main = std::make_unique<FakeMainForm>(&doc);
    }
    std::unique_ptr<TFCollega> dialog(int mode)
    {
        auto d = std::make_unique<TFCollega>(doc);
        d->ProgramFolder = root + "/program/";
        d->Model.Mode = mode;
        d->Model.OnLink = [this](TVekoggetto *o) { linked.push_back(o); };
        return d;
    }
    // A second hypertext of one page beside the main one.
    std::string otherHypertext(const std::string &name)
    {
        TVekset other;
        DocumentBuilder(other).page("Elsewhere", "Another book's cover.");
        const std::string path = root + "/" + name;
        EXPECT_TRUE(TVeksetEditor(other).SaveToFile(path));
        return path;
    }
};

TEST_F(LinkDialogView, EachModeShowsItsTabsAndBars)
{
    const std::string pad = "        ";
    struct Case {
        int mode;
        const char *caption;
        std::vector<std::string> tabs;
        bool anchorPanel, topBar, noJump, background;
    } cases[] = {
        {0,
         "Link to...",
         {pad + "Hypertext page", pad + "Other hypertext page", pad + "Internet address - run program",
          pad + "Included file", pad + "From template", pad + "New page by copying existing one",
          pad + "New page by copying from other hypertext", pad + "New page by copying Html page",
          pad + "New empty page"},
         false,
         true,
         true,
         false},
        {2,
         "Link to...",
         {pad + "Hypertext page", pad + "Another hypertext page", pad + "Internet address - run program",
          pad + "Included file"},
         true,
         true,
         false,
         false},
        {3, "Link to...", {pad + "Hypertext page"}, true, false, false, false},
        {6, "Show...", {pad + "Hypertext page"}, false, false, false, false},
        {10,
         "Paste...",
         {pad + "From existing one", pad + "From other hypertext", pad + "From template", pad + "From Html file"},
         false,
         true,
         false,
         true},
    };
    for (const Case &c : cases) {
        auto d = dialog(c.mode);
        d->Prepare();
        d->show();
        EXPECT_EQ(d->windowTitle().toStdString(), c.caption) << c.mode;
        EXPECT_EQ(tabCaptions(*d), c.tabs) << c.mode;
        EXPECT_EQ(d->PanelAncor->isVisible(), c.anchorPanel) << c.mode;
        EXPECT_EQ(d->TopBar->isVisible(), c.topBar) << c.mode;
        EXPECT_EQ(d->BNoJump->isVisible(), c.noJump) << c.mode;
        EXPECT_EQ(d->CBsfondo->isVisible(), c.background) << c.mode;
        EXPECT_EQ(d->PageListStyle->Icons->isVisible(), c.mode != 3) << c.mode << " the page list or its copy tab";
        EXPECT_EQ(d->PageListStyle->CurrentStyle(), TListViewStyle::SmallIcons) << c.mode << " opens in small icons";
        EXPECT_EQ(d->PageListStyle->Icons->viewMode(), QListView::ListMode) << c.mode;
    }
}

TEST_F(LinkDialogView, APageChosenInTheListIsPreviewedAndLinked)
{
    auto d = dialog(0);
    d->Prepare();
    render(*d, "link_dialog_pages");
    EXPECT_EQ(d->LCount->text().toStdString(), "(2)");
    EXPECT_FALSE(d->BOk->isEnabled()) << "nothing chosen";
    d->VekListView1->SelectObjectId(cover->Id());
    EXPECT_EQ(d->Preview->MainPageNumber(), static_cast<int>(NumberOfId(cover->Id())));
    ASSERT_TRUE(d->BOk->isEnabled());
    // Enter in the search box searches instead of closing the window.
    d->EditCerca->setText("Pets");
    d->EditCerca->setFocus();
    QTest::keyClick(d->EditCerca, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->VekListView1->SelectedObject(), pets);
    EXPECT_EQ(d->Preview->MainPageNumber(), static_cast<int>(NumberOfId(pets->Id())));
    QTest::mouseClick(d->BNoJump, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Model.ResultObject, pets);
    EXPECT_EQ(d->Model.Jump, 0);
    EXPECT_EQ(linked, (std::vector<TVekoggetto *>{pets}));
}

TEST_F(LinkDialogView, AnAnchorModeWaitsForAClickedAnchorAndFlashesIt)
{
    auto d = dialog(3);
    d->Prepare();
    d->show();
    EXPECT_EQ(d->EditAncor->value(), -1);
    EXPECT_EQ(d->EditAncor->palette().color(QPalette::Base), QColor(Qt::red)) << "no anchor yet";
    d->VekListView1->SelectObjectId(cover->Id());
    EXPECT_FALSE(d->BOk->isEnabled());
    d->AnchorClicked(2);
    EXPECT_TRUE(d->BOk->isEnabled());
    EXPECT_TRUE(d->FlashTimer->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d->FlashTimer->isActive(); }, 60000));
    EXPECT_NE(d->EditAncor->palette().color(QPalette::Base), QColor(Qt::red));
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->EditAncor->value(), 2);
}

TEST_F(LinkDialogView, AnotherHypertextGivesARelativeAutomaticLink)
{
    std::filesystem::create_directories(root + "/sub");
    otherHypertext("sub/other.vek");
    auto d = dialog(0);
    d->Prepare();
    d->show();
    d->ActivateTab(Tab::AltroIpertesto);
    d->FileListAI->SetDirectory(root + "/sub/");
    ASSERT_TRUE(pick(d->FileListAI, "other.vek"));
    ASSERT_TRUE(d->VekListViewAI->isVisible());
    ASSERT_NE(d->PreviewAI->MainPageNumber(), -1) << "the cover page is previewed";
    const std::string link = d->ElinkAI->text().toStdString();
    EXPECT_EQ(link, "pellio://sub\\other.vek|" + std::to_string(d->VekListViewAI->SelectedId()));
    render(*d, "link_dialog_other");
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(d->Model.MadeObject, nullptr);
    EXPECT_FALSE(d->Model.MadeObject->Registered);
    EXPECT_EQ(vek::Link(*d->Model.MadeObject).Address(), link);

    // The main document itself is no other hypertext: nothing loads and OK stays off.
    auto again = dialog(0);
    again->Prepare();
    again->show();
    again->ActivateTab(Tab::AltroIpertesto);
    again->FileListAI->SetDirectory(root + "/");
    ASSERT_TRUE(pick(again->FileListAI, "main.vek"));
    EXPECT_FALSE(again->VekListViewAI->isVisible());
    EXPECT_FALSE(again->BOk->isEnabled());
}

TEST_F(LinkDialogView, AnEmptyAddressListStartsANewAddress)
{
    auto d = dialog(8);
    d->Prepare();
    d->show();
    ASSERT_EQ(d->ListInternet->topLevelItemCount(), 1) << "added at once";
    TVekoggetto *added = d->ListInternet->SelectedObject();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(vek::Link(*added).Address(), "http://");
    d->ListInternet->FinishEditing(false);
    d->RGkind->button(1)->setChecked(true);
    QTest::mouseClick(d->BAdd, Qt::LeftButton);
    d->ListInternet->FinishEditing(false);
    TVekoggetto *mail = d->ListInternet->SelectedObject();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(vek::Link(*mail).Address(), "mailto:");
    render(*d, "link_dialog_internet");
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_NE(d->Model.ResultObject, mail) << "a new unregistered copy";
    EXPECT_EQ(vek::Link(*d->Model.ResultObject).Address(), "mailto:");
}

// The delete buttons and the Del key hand the selected addresses or embedded files to the main window's
// delete-objects dialog, and the list shows what is left; without that dialog there are no delete buttons. OK
// or Cancel while an address is typed in place ends the typing (kept or dropped) and the dialog stays.
TEST_F(LinkDialogView, ListedObjectsAreDeletedThroughTheMainWindowsDialog)
{
    TVekoggetto *web = doc.Objects().Register(TVeksetEditor(doc).NewLinkObject("http://example.org/"));
    TVekoggetto *mail = doc.Objects().Register(TVeksetEditor(doc).NewLinkObject("mailto:a@example.org"));
    auto bare = dialog(8);
    bare->Prepare();
    bare->show();
    EXPECT_FALSE(bare->BDelInternet->isVisible());

    auto d = dialog(8);
    std::vector<std::vector<TVekoggetto *>> asked;
    d->DeleteObjects = [&](const std::vector<TVekoggetto *> &objects) {
        asked.push_back(objects);
        std::vector<ObjectId> ids;
        for (TVekoggetto *o : objects)
            ids.push_back(o->Id());
        TVeksetEditor(doc).DeleteObjects(ids);
    };
    d->Prepare();
    d->show();
    ASSERT_TRUE(d->BDelInternet->isVisible());
    ASSERT_EQ(d->ListInternet->topLevelItemCount(), 2);
    d->ListInternet->SelectObjectId(web->Id());
    d->ListInternet->setFocus();
    QTest::keyClick(d->ListInternet, Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 1u) << "the Del key";
    EXPECT_EQ(asked[0], std::vector<TVekoggetto *>{web});
    ASSERT_EQ(d->ListInternet->topLevelItemCount(), 1);
    d->ListInternet->SelectObjectId(mail->Id());
    QTest::mouseClick(d->BDelInternet, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2u) << "the button";
    EXPECT_EQ(asked[1], std::vector<TVekoggetto *>{mail});
    EXPECT_EQ(d->ListInternet->topLevelItemCount(), 0);
    EXPECT_FALSE(d->BOk->isEnabled());

    // An address typed in place: OK keeps the text and waits for the next press.
    QTest::mouseClick(d->BAdd, Qt::LeftButton);
    auto *editor = qobject_cast<QLineEdit *>(d->ListInternet->CaptionEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText("http://example.net/");
    d->BOk->click();
    EXPECT_TRUE(d->isVisible()) << "the typing ended, the dialog stays";
    EXPECT_EQ(d->ListInternet->CaptionEditor(), nullptr);
    d->BOk->click();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(vek::Link(*d->Model.ResultObject).Address(), "http://example.net/");

    // Cancel drops the typing first.
    auto again = dialog(8);
    again->Prepare();
    again->show();
    QTest::mouseClick(again->BAdd, Qt::LeftButton);
    ASSERT_NE(again->ListInternet->CaptionEditor(), nullptr);
    again->BCancel->click();
    EXPECT_TRUE(again->isVisible());
    again->BCancel->click();
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(again->result(), QDialog::Rejected);
}

TEST_F(LinkDialogView, AFileOfTheDiskIsEmbeddedOnOk)
{
    std::filesystem::create_directories(root + "/media");
    std::ofstream(root + "/media/bell.wav", std::ios::binary) << "RIFF";
    std::ofstream(root + "/media/notes.txt") << "text";
    auto d = dialog(11);
    d->Prepare();
    d->show();
    EXPECT_EQ(d->ZipTabs->currentIndex(), 0) << "the archive is empty";
    d->FileListZip->SetDirectory(root + "/media/");
    d->CBfilter->setCurrentIndex(1); // audio files
    EXPECT_FALSE(pick(d->FileListZip, "notes.txt"));
    ASSERT_TRUE(pick(d->FileListZip, "bell.wav"));
    render(*d, "link_dialog_file");
    ASSERT_TRUE(d->BOk->isEnabled());
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(d->Model.ResultObject, nullptr);
    EXPECT_EQ(d->Model.ResultObject->Kind, genLink);
    EXPECT_TRUE(d->Model.ResultObject->Registered);
}

TEST_F(LinkDialogView, ATemplateIsCopiedIntoANewPage)
{
    std::filesystem::create_directories(root + "/program/Templates");
    {
        TVekset templ;
        DocumentBuilder(templ).page("Letter", "Dear reader,");
        ASSERT_TRUE(TVeksetEditor(templ).SaveToFile(root + "/program/Templates/letter.vek"));
    }
    std::string inserted;
    auto d = dialog(9);
    d->Model.InsertCopy = [&](const std::string &text, const std::string &, bool) { inserted = text; };
    d->Prepare();
    d->show();
    EXPECT_EQ(d->Model.Active(), Tab::Vuota);
    d->ActivateTab(Tab::Modelli);
    EXPECT_EQ(d->EditMod->text().toStdString(), "letter.vek") << "the first template is selected";
    ASSERT_NE(d->PreviewMod->MainPageNumber(), -1);
    render(*d, "link_dialog_template");
    const int pages = doc.Objects().SlotCount(testoHtml);
    d->BOk->setFocus();
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), pages + 1);
    EXPECT_NE(inserted.find("Dear reader"), std::string::npos);
}

TEST_F(LinkDialogView, TheTabUnderTheMouseIsNamedForAMoment)
{
    auto d = dialog(0);
    d->Prepare();
    d->show();
    QTabBar *bar = d->PageControl1->tabBar();
    QTest::mouseMove(bar, bar->tabRect(2).center());
    QMouseEvent move(QEvent::MouseMove, bar->tabRect(2).center(), bar->mapToGlobal(bar->tabRect(2).center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(d->LabelTab->text().toStdString(), "(Internet address - run program)");
    EXPECT_EQ(d->toolTip().toStdString(), "Internet address - run program");
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->LabelTab->text().isEmpty(); }, 60000));
    EXPECT_TRUE(d->toolTip().isEmpty());
}

TEST_F(LinkDialogView, TheEntryPreselectsItsStartObject)
{
    TLinkRequest request;
    request.Mode = 5;
    request.StartObject = pets;
    // Clicked with the mouse once the dialog runs modally: the click takes the focus to OK, wherever the dialog
    // put it (OK with the focus in the page search box searches).
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&press] {
        if (auto *d = qobject_cast<TFCollega *>(QApplication::activeModalWidget())) {
            press.stop();
            QTest::mouseClick(d->BOk, Qt::LeftButton);
        }
    });
    press.start(20);
    const TLinkChoice choice = RunLinkDialog(doc, request);
    ASSERT_TRUE(choice.Accepted);
    EXPECT_EQ(choice.Object, pets);
    EXPECT_EQ(choice.Jump, 0) << "only modes 0 and 9 jump";
    EXPECT_EQ(choice.Made, nullptr);
}

// The whole text of a frame set's main page box as plain text; empty without one.
std::string boxText(TVekCustomFrameSet *frameSet)
{
    TVekboxModel *box = BoxModelOf(frameSet->MainPageBox());
    if (!box)
        return {};
    box->SelectAll();
    return box->TextAttributes().SelectionToText();
}

// While the page chosen is the one the editor is changing, the preview shows the editor's text, changes not yet
// stored included; the editor keeps its selection and the document's undo list is left alone.
TEST_F(LinkDialogView, ThePageTheEditorChangesIsPreviewedAsTheEditorHasIt)
{
    TInsiemeCornici editor;
    editor.SetLinkedVekset(&doc);
    editor.SetReadOnly(false);
    editor.SetMainPageNumber(static_cast<int>(pets->Number));
    auto *box = qobject_cast<TVekbox *>(editor.MainPageBox());
    ASSERT_NE(box, nullptr);
    testing_support::SelectInBox(*box, 0, 0, 0);
    ASSERT_TRUE(TVekTextEditor(box->Model()).PasteText("Unsaved hamster. ", nullptr));
    testing_support::SelectInBox(*box, 0, 2, 6);
    main->setEditor(&editor);
    const std::size_t undo = doc.UndoList().UndoStack().size();

    auto d = dialog(0);
    d->Prepare();
    d->resize(760, 470);
    d->show();
    const struct Step {
        const char *what;
        TVekoggetto *page;
        bool follows;
    } steps[] = {
        {"the editor's page", pets, true},
        {"another page", cover, false},
        {"the editor's page again", pets, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        d->VekListView1->SelectObjectId(s.page->Id());
        EXPECT_EQ(d->Preview->MainPageNumber(), static_cast<int>(s.page->Number));
        EXPECT_EQ(d->PreviewFollowsEditor(), s.follows);
        EXPECT_EQ(d->LUpdated->isVisible(), s.follows);
        EXPECT_EQ(d->PreviewTmp->isVisible(), s.follows);
        EXPECT_EQ(d->Preview->isVisible(), !s.follows);
        if (s.follows) {
            EXPECT_EQ(boxText(d->PreviewTmp).rfind("Unsaved hamster. A cat", 0), 0u) << boxText(d->PreviewTmp);
        }
    }
    render(*d, "link_dialog_follows_editor");
    EXPECT_EQ(box->Model().SelStart.CharIndex, 2) << "the editor's selection is put back";
    EXPECT_EQ(box->Model().SelEnd.CharIndex, 6);
    EXPECT_EQ(doc.UndoList().UndoStack().size(), undo) << "the copy is no step of the author's";
    EXPECT_EQ(boxText(d->Preview).find("hamster"), std::string::npos) << "the stored page is as it was";

    // Back from another window, the preview shows what the editor did meanwhile.
    testing_support::SelectInBox(*box, 0, 0, 0);
    ASSERT_TRUE(TVekTextEditor(box->Model()).PasteText("Later. ", nullptr));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(boxText(d->PreviewTmp).rfind("Unsaved hamster.", 0), 0u) << "not while the dialog is inactive";
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    EXPECT_EQ(boxText(d->PreviewTmp).rfind("Later. Unsaved hamster.", 0), 0u) << boxText(d->PreviewTmp);

    // Copying the page into a new one takes the editor's text too.
    auto copy = dialog(9);
    copy->Prepare();
    copy->ActivateTab(Tab::LinkInternoC);
    copy->VekListView1->SelectObjectId(pets->Id());
    copy->UpdateOk();
    EXPECT_NE(copy->Model.CopiedText.find("Unsaved hamster."), std::string::npos);
    copy.reset();

    // Mode 3 chooses an anchor on the editor's page: an anchor placed but not stored yet is there to click.
    auto anchors = dialog(3);
    anchors->Prepare();
    EXPECT_TRUE(anchors->PreviewFollowsEditor());
    EXPECT_EQ(boxText(anchors->PreviewTmp).rfind("Later. Unsaved hamster.", 0), 0u);
    d.reset();
    anchors.reset();
    main->setEditor(nullptr);
}

TEST_F(LinkDialogView, NextSlideShowsThePageThatFollowsInTheSlideShow)
{
    TVekoggetto *third = b.page("Third", "The end.");
    vek::PageEdit(*pets).SetNextSlide(third->Id());
    vek::PageEdit(*third).SetNextSlide(-1);
    vek::PageEdit(*cover).SetNextSlide(MakeObjectId(testoHtml, 4000)); // a page that does not exist
    auto d = dialog(0);
    d->Prepare();
    d->show();
    const struct Step {
        const char *what;
        TVekoggetto *from, *shown;
        bool moved;
    } steps[] = {
        {"a page with a next slide", pets, third, true},
        {"the last slide", third, third, false},
        {"a next slide that is gone", cover, cover, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        d->VekListView1->SelectObjectId(s.from->Id());
        EXPECT_EQ(d->NextSlide(), s.moved);
        EXPECT_EQ(d->VekListView1->SelectedObject(), s.shown);
        EXPECT_EQ(d->Preview->MainPageNumber(), static_cast<int>(s.shown->Number));
    }
    // It is the preview's context menu.
    auto *box = qobject_cast<TVekbox *>(d->Preview->MainPageBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->PopupMenu.data(), d->PreviewMenu);
    EXPECT_EQ(d->PreviewMenu->actions(), QList<QAction *>{d->NextSlideAction});
    EXPECT_EQ(d->NextSlideAction->text().toStdString(), "Next slide...");

    // Choosing an anchor on the current page, the preview stays there.
    auto anchors = dialog(3);
    anchors->Prepare();
    EXPECT_FALSE(anchors->NextSlideAction->isEnabled());
    EXPECT_FALSE(anchors->NextSlide());
}

// The widths the user gives the left-hand panels of the three tabs come back on the next showing, whichever way
// the dialog closed; a tab not shown meanwhile keeps the width it had.
TEST_F(LinkDialogView, TheLeftHandPanelsKeepTheirWidths)
{
    const struct Panel {
        const char *what;
        Tab tab;
        QSplitter *TFCollega::*splitter;
        int index, width;
    } panels[] = {
        {"the page list", Tab::LinkInterno, &TFCollega::SplitInterno, 0, 310},
        {"the other hypertext's files", Tab::AltroIpertesto, &TFCollega::SplitAI, 0, 340},
        {"the other hypertext's pages", Tab::AltroIpertesto, &TFCollega::SplitAI, 1, 170},
        {"the address list", Tab::Internet, &TFCollega::SplitInternet, 0, 260},
    };
    const auto shown = [this] {
        auto d = dialog(0);
        d->Prepare();
        d->resize(900, 520);
        d->show();
        QTest::qWait(20);
        return d;
    };
    {
        auto d = shown();
        for (const Panel &p : panels) {
            d->ActivateTab(p.tab);
            QTest::qWait(20);
            QSplitter *splitter = d.get()->*p.splitter;
            QList<int> sizes = splitter->sizes();
            const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
            sizes[p.index] = p.width;
            sizes.back() = total - std::accumulate(sizes.begin(), sizes.end() - 1, 0);
            splitter->setSizes(sizes);
            ASSERT_EQ(splitter->sizes().value(p.index), p.width) << p.what << ": a width the panel can take";
            emit splitter->splitterMoved(p.width, p.index + 1); // what dragging the handle reports
        }
        d->ActivateTab(Tab::LinkInterno);
        d->BCancel->click();
    }
    {
        auto d = shown();
        for (const Panel &p : panels) {
            SCOPED_TRACE(p.what);
            d->ActivateTab(p.tab);
            QTest::qWait(20);
            EXPECT_EQ((d.get()->*p.splitter)->sizes().value(p.index), p.width);
        }
        // Shown again without touching the splitters: nothing is written over.
        QTest::mouseClick(d->BCancel, Qt::LeftButton);
    }
    auto d = shown();
    d->ActivateTab(Tab::Internet);
    QTest::qWait(20);
    EXPECT_EQ(d->SplitInternet->sizes().value(0), 260);
}

TEST_F(LinkDialogView, F1AsksForTheDialogsHelp)
{
    auto d = dialog(0);
    d->Prepare();
    d->show();
    int asked = 0;
    QTest::keyClick(d.get(), Qt::Key_F1);
    EXPECT_EQ(asked, 0) << "no help without the main window's";
    d->ShowDialogHelp = [&asked] { ++asked; };
    QTest::keyClick(d.get(), Qt::Key_F1);
    QTest::keyClick(d.get(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d->isVisible());
}

// The model row of the item carrying an object id; invalid when there is none.
QModelIndex rowOf(QAbstractItemModel *model, ObjectId id)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data(Qt::UserRole).toLongLong() == id)
            return model->index(row, 0);
    return {};
}

// The view buttons show a list as big or small icons or as the list itself; whatever is chosen among the icons is
// the list's choice, and a double click there does what one on the list does.
TEST_F(LinkDialogView, TheViewButtonsShowTheListsAsIcons)
{
    auto d = dialog(0);
    d->Prepare();
    d->resize(760, 470);
    d->show();
    TListViewStyle *style = d->PageListStyle;
    const struct Step {
        const char *what;
        QToolButton *TListViewStyle::*button;
        bool icons;
        QListView::ViewMode mode;
    } steps[] = {
        {"big icons", &TListViewStyle::BBig, true, QListView::IconMode},
        {"small icons", &TListViewStyle::BSmall, true, QListView::ListMode},
        {"the list", &TListViewStyle::BList, false, QListView::ListMode},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        (style->*s.button)->click();
        EXPECT_EQ(style->Icons->isVisible(), s.icons);
        EXPECT_EQ(d->VekListView1->isVisible(), !s.icons);
        if (s.icons) {
            EXPECT_EQ(style->Icons->viewMode(), s.mode);
        }
    }
    style->SetStyle(TListViewStyle::BigIcons);
    render(*d, "link_dialog_big_icons");
    const QModelIndex at = rowOf(style->Icons->model(), pets->Id());
    ASSERT_TRUE(at.isValid());
    style->Icons->setCurrentIndex(at);
    EXPECT_EQ(d->VekListView1->SelectedObject(), pets);
    EXPECT_EQ(d->Preview->MainPageNumber(), static_cast<int>(pets->Number));
    style->Icons->setFocus();             // a click there takes the focus from the search box
    emit style->Icons->doubleClicked(at); // what a double click on the item reports
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Model.ResultObject, pets);

    // A folder among the icons of the disk's files opens on a double click.
    std::filesystem::create_directories(root + "/sounds");
    auto files = dialog(11);
    files->Prepare();
    files->resize(760, 470);
    files->show();
    files->ZipTabs->setCurrentIndex(0);
    files->FileListZip->SetDirectory(root + "/");
    files->DiskStyle->SetStyle(TListViewStyle::SmallIcons);
    QListView *icons = files->DiskStyle->Icons;
    QTest::qWait(50);
    QModelIndex folder;
    for (int row = 0; row < icons->model()->rowCount(); ++row)
        if (icons->model()->index(row, 0).data().toString() == "sounds")
            folder = icons->model()->index(row, 0);
    ASSERT_TRUE(folder.isValid());
    emit icons->doubleClicked(folder);
    EXPECT_EQ(files->FileListZip->Directory(), root + "/sounds/");
    EXPECT_TRUE(files->isVisible()) << "a folder is no choice";
}

} // namespace
