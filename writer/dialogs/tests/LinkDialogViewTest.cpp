// The link dialog's window offscreen over a small saved hypertext: the tabs, caption and bars of every mode, a page
// chosen in the list and previewed, mode 3 waiting for an anchor clicked in the preview (and the flash that
// follows), another hypertext's automatic link, an address added at once on an empty Internet list, a file of
// the disk embedded on OK, a template copied into a new page, the tab hint that clears itself, and the public
// entry preselecting its start object; the main views rendered into the build folder.
#include "document/VekRecords.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMainForm.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/u3collegaView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using collega::Tab;
using testing_support::DocumentBuilder;

namespace {

// The tests open the link dialog in one mode after another, without a modal loop except in the
// last test, over a saved document of two pages. The mode and the callbacks go into the model
// first, then Prepare builds the tabs for that mode, and only then is the window shown. A test
// next selects something in a list, checks the preview and whether OK is enabled, and clicks. The
// outcome is read from the model, which tells a chosen object from one newly made, and from the
// objects its link callback collected.
void render(QWidget &w, const char *name)
{
    w.resize(760, 470);
    w.show();
    QTest::qWait(20);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

// Captions are taken in tab order with their leading spaces, so a comparison covers which tabs
// exist, their order and their padding.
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
            // Making the item current sets off the dialog's own handling of a selection, such as
            // loading a preview. When the name is missing nothing changes and the result is false,
            // which a test also uses to show that a filter hides a file.
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    return false;
}

class LinkDialogView : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from the temporary folder, so it must stay declared after it; the reference to the
    // builder's document depends on the builder in the same way.
    std::string root = dir.path().toStdString();
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVekoggetto *cover = nullptr, *pets = nullptr;
    // Declared after the builder, so it is destroyed before the document it points to.
    std::unique_ptr<FakeMainForm> main;
    std::vector<TVekoggetto *> linked;

    void SetUp() override
    {
        InstallTextBoxFactory();
        InstallTextEditor();
        cover = b.page("Cover", "Welcome to the book.");
        pets = b.page("Pets", "A cat and a dog.");
        // Saving also gives the document a folder of its own, against which the relative link to
        // another hypertext is worked out.
        ASSERT_TRUE(doc.SaveToFile(root + "/main.vek"));
        // Saving may lay the pages out again: they are found by their titles afterwards.
        for (int n = 0; n < doc.SlotCount(testoHtml); ++n)
            if (TVekoggetto *p = doc.GetObject(testoHtml, n); p && !p->IsFree())
                (p->DisplayName() == "Cover" ? cover : pets) = p;
        main = std::make_unique<FakeMainForm>(&doc);
    }
    // The dialog comes back unprepared, so that a test can still add callbacks. The caller has to
    // run Prepare before showing it, and the mode must not change after that.
    std::unique_ptr<TFCollega> dialog(int mode)
    {
        auto d = std::make_unique<TFCollega>(doc);
        // Templates are looked for below this folder. It does not exist unless a test creates it.
        d->ProgramFolder = root + "/program/";
        d->Model.Mode = mode;
        d->Model.OnLink = [this](TVekoggetto *o) { linked.push_back(o); };
        return d;
    }
    // A second hypertext of one page beside the main one.
    std::string otherHypertext(const std::string &name)
    {
        // The second document is gone when the function returns; only its file stays for the
        // dialog to open.
        TVekset other;
        DocumentBuilder(other).page("Elsewhere", "Another book's cover.");
        const std::string path = root + "/" + name;
        EXPECT_TRUE(other.SaveToFile(path));
        return path;
    }
};

TEST_F(LinkDialogView, EachModeShowsItsTabsAndBars)
{
    // Each caption begins with these eight spaces, and the comparison is exact.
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
    // The mode decides what Prepare builds, so every case gets a new dialog. Modes 0 and 2 even
    // name their second tab differently, which is why each case spells out its captions.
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
        EXPECT_EQ(d->VekListView1->isVisible(), c.mode != 3) << c.mode << " the page list or its copy tab";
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
    // The preview is addressed by page number and the list by object id, so the number is taken
    // out of the id before comparing.
    EXPECT_EQ(d->Preview->MainPageNumber(), static_cast<int>(NumberOfId(cover->Id())));
    ASSERT_TRUE(d->BOk->isEnabled());
    // Enter in the search box searches instead of closing the window.
    d->EditCerca->setText("Pets");
    d->EditCerca->setFocus();
    // Return in a dialog normally presses the default button, which would accept the cover page
    // chosen just before.
    QTest::keyClick(d->EditCerca, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->VekListView1->SelectedObject(), pets);
    EXPECT_EQ(d->Preview->MainPageNumber(), static_cast<int>(NumberOfId(pets->Id())));
    // This button accepts the same choice as OK but leaves Jump at 0, so the link is made without
    // going to the page.
    QTest::mouseClick(d->BNoJump, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Model.ResultObject, pets);
    EXPECT_EQ(d->Model.Jump, 0);
    // The link callback runs once, with the page chosen last; selecting the cover earlier did not
    // call it.
    EXPECT_EQ(linked, (std::vector<TVekoggetto *>{pets}));
}

TEST_F(LinkDialogView, AnAnchorModeWaitsForAClickedAnchorAndFlashesIt)
{
    auto d = dialog(3);
    d->Prepare();
    d->show();
    // -1 stands for no anchor, and the red field shows that one is still needed.
    EXPECT_EQ(d->EditAncor->value(), -1);
    EXPECT_EQ(d->EditAncor->palette().color(QPalette::Base), QColor(Qt::red)) << "no anchor yet";
    d->VekListView1->SelectObjectId(cover->Id());
    // In this mode a page alone is not enough: OK stays off until an anchor is known too.
    EXPECT_FALSE(d->BOk->isEnabled());
    // The handler is called directly in place of a real click on an anchor in the preview.
    d->AnchorClicked(2);
    EXPECT_TRUE(d->BOk->isEnabled());
    EXPECT_TRUE(d->FlashTimer->isActive());
    // The flash stops by itself. The colour is compared only afterwards, because it may change
    // while the flash is running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d->FlashTimer->isActive(); }, 3000));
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
    // Picking the file loads it, shows its page list and selects its cover, so a link is ready
    // with no further choice.
    ASSERT_TRUE(pick(d->FileListAI, "other.vek"));
    ASSERT_TRUE(d->VekListViewAI->isVisible());
    ASSERT_NE(d->PreviewAI->MainPageNumber(), -1) << "the cover page is previewed";
    const std::string link = d->ElinkAI->text().toStdString();
    // The link is made of the scheme, the path relative to the main document's folder with a
    // backslash, a bar and the id of the selected page. From main.vek in the root folder,
    // sub/other.vek becomes sub\other.vek.
    EXPECT_EQ(link, "pellio://sub\\other.vek|" + std::to_string(d->VekListViewAI->SelectedId()));
    render(*d, "link_dialog_other");
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(d->Model.MadeObject, nullptr);
    // The new link object is handed over unregistered, so accepting the dialog does not yet enter
    // it in the document.
    EXPECT_FALSE(d->Model.MadeObject->Registered);
    EXPECT_EQ(d->Model.MadeObject->Record.str(rec::link::Address, rec::link::AddressLen), link);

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
    EXPECT_EQ(added->Record.str(rec::link::Address, rec::link::AddressLen), "http://");
    // Adding an address opens it for editing. The editor is closed before the next step, and the
    // prefix the entry started with is left in place.
    d->ListInternet->FinishEditing(false);
    d->RGkind->button(1)->setChecked(true);
    QTest::mouseClick(d->BAdd, Qt::LeftButton);
    d->ListInternet->FinishEditing(false);
    TVekoggetto *mail = d->ListInternet->SelectedObject();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->Record.str(rec::link::Address, rec::link::AddressLen), "mailto:");
    render(*d, "link_dialog_internet");
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    // The result is not the entry in the list but a separate object with the same address, so a
    // caller must not compare it with the list's objects by pointer.
    EXPECT_NE(d->Model.ResultObject, mail) << "a new unregistered copy";
    EXPECT_EQ(d->Model.ResultObject->Record.str(rec::link::Address, rec::link::AddressLen), "mailto:");
}

TEST_F(LinkDialogView, AFileOfTheDiskIsEmbeddedOnOk)
{
    std::filesystem::create_directories(root + "/media");
    // Four bytes are no playable sound, but they will do: the file is listed and embedded without
    // being played.
    std::ofstream(root + "/media/bell.wav", std::ios::binary) << "RIFF";
    std::ofstream(root + "/media/notes.txt") << "text";
    auto d = dialog(11);
    d->Prepare();
    d->show();
    EXPECT_EQ(d->ZipTabs->currentIndex(), 0) << "the archive is empty";
    d->FileListZip->SetDirectory(root + "/media/");
    // The filter takes effect on the folder already shown, so notes.txt can no longer be picked
    // while bell.wav still can.
    d->CBfilter->setCurrentIndex(1); // audio files
    EXPECT_FALSE(pick(d->FileListZip, "notes.txt"));
    ASSERT_TRUE(pick(d->FileListZip, "bell.wav"));
    render(*d, "link_dialog_file");
    ASSERT_TRUE(d->BOk->isEnabled());
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(d->Model.ResultObject, nullptr);
    EXPECT_EQ(d->Model.ResultObject->Kind, genLink);
    // Unlike the automatic link to another hypertext, the embedded file is returned as
    // ResultObject and already belongs to the document.
    EXPECT_TRUE(d->Model.ResultObject->Registered);
}

TEST_F(LinkDialogView, ATemplateIsCopiedIntoANewPage)
{
    std::filesystem::create_directories(root + "/program/Templates");
    {
        // The inner block ends the template document before the dialog opens its file, so the
        // dialog reads only what was saved.
        TVekset templ;
        DocumentBuilder(templ).page("Letter", "Dear reader,");
        ASSERT_TRUE(templ.SaveToFile(root + "/program/Templates/letter.vek"));
    }
    std::string inserted;
    auto d = dialog(9);
    // The copied text reaches the test through this callback, set before Prepare. It is what shows
    // that the template's content was taken over, since the page count alone would also fit an
    // empty page.
    d->Model.InsertCopy = [&](const std::string &text, bool, bool) { inserted = text; };
    d->Prepare();
    d->show();
    // Mode 9 opens on the tab for an empty page, so the template tab has to be activated before
    // anything on it is selected.
    EXPECT_EQ(d->Model.Active(), Tab::Vuota);
    d->ActivateTab(Tab::Modelli);
    EXPECT_EQ(d->EditMod->text().toStdString(), "letter.vek") << "the first template is selected";
    ASSERT_NE(d->PreviewMod->MainPageNumber(), -1);
    render(*d, "link_dialog_template");
    // Counted after the template is previewed, so a growth of exactly one shows that OK, and not
    // the preview, added the page.
    const int pages = doc.SlotCount(testoHtml);
    d->BOk->setFocus();
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(doc.SlotCount(testoHtml), pages + 1);
    EXPECT_NE(inserted.find("Dear reader"), std::string::npos);
}

TEST_F(LinkDialogView, TheTabUnderTheMouseIsNamedForAMoment)
{
    auto d = dialog(0);
    d->Prepare();
    d->show();
    QTabBar *bar = d->PageControl1->tabBar();
    QTest::mouseMove(bar, bar->tabRect(2).center());
    // A move event with no button pressed is built by hand and sent straight to the tab bar, so
    // the hint does not depend on how the platform reports the pointer.
    QMouseEvent move(QEvent::MouseMove, bar->tabRect(2).center(), bar->mapToGlobal(bar->tabRect(2).center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // The hint drops the padding of the caption; the label puts it in brackets and the tool tip
    // does not.
    EXPECT_EQ(d->LabelTab->text().toStdString(), "(Internet address - run program)");
    EXPECT_EQ(d->toolTip().toStdString(), "Internet address - run program");
    // Label and tool tip are cleared together, so waiting for the label is enough before the tool
    // tip is checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->LabelTab->text().isEmpty(); }, 3000));
    EXPECT_TRUE(d->toolTip().isEmpty());
}

TEST_F(LinkDialogView, TheEntryPreselectsItsStartObject)
{
    TLinkRequest request;
    request.Mode = 5;
    request.StartObject = pets;
    // Pressed once the dialog runs modally.
    QTimer press;
    // The entry blocks in its own modal loop, so the click must come from inside that loop. The
    // timer fires every 20 ms and does nothing until the link dialog is the active modal window,
    // so a slow start does no harm.
    QObject::connect(&press, &QTimer::timeout, [&press] {
        if (auto *d = qobject_cast<TFCollega *>(QApplication::activeModalWidget())) {
            // Stopped before the click, so that no later tick can press the button a second time.
            press.stop();
            // A disabled button ignores click(), so this works only because the start object has
            // already been selected and has enabled OK.
            d->BOk->click();
        }
    });
    press.start(20);
    const TLinkChoice choice = RunLinkDialog(doc, request);
    ASSERT_TRUE(choice.Accepted);
    // Nothing is selected by the test itself, so the page can only have come from the request.
    EXPECT_EQ(choice.Object, pets);
    EXPECT_EQ(choice.Jump, 0) << "only modes 0 and 9 jump";
    EXPECT_EQ(choice.Made, nullptr);
}

} // namespace
