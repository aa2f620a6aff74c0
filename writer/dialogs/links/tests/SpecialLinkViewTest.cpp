// The special-links and insert-object windows offscreen: a new link on a page without anchors, an edited pop-up
// link written back unchanged, the close-window names filled on the first drop-down, Enter in the frame name,
// a cancelled window-name box, a cart link; a new annotation and an edited show-window object; the raw-HTML
// panels joined to the document and the main window's reference picking, F1; both windows fresh from their forms
// at their full height with their radio groups on the first choices; each main view rendered into the build
// folder.
#include "writer/dialogs/links/SpecialLinkView.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/panels/WindowAttributesPanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;
using LinkTab = TFLinkSpecModel::Tab;
using ObjectTab = TFcommentiModel::Tab;

namespace {

// Shows the window at a fixed size, lets its pending events run for 20 ms so that it is laid out
// and painted, then saves the picture. The window stays open afterwards: tests that build a
// TFcommenti themselves rely on this call to show it before they check isVisible.
void render(QWidget &w, const char *name)
{
    w.resize(640, 460);
    w.show();
    QTest::qWait(20);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

std::string bytes(const plat::MemoryStream *stream)
{
    return stream ? stream->data() : std::string("<none>");
}

// Holds a document with one page, which serves as the link target. The order of the members
// matters: doc refers into b, and cover is made through b, so b has to come first.
class SpecialLinkView : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVekoggetto *cover = b.page("Cover", "Welcome.");
    int applied = 0;

    // Opens a special-links window the way a caller does: mode, link and callback are set first,
    // because Prepare fills the controls from them. The 42 passed to Prepare comes back as the
    // proposed cart item "id42". The callback counts into the fixture, so the window must not
    // outlive the test.
    std::unique_ptr<TFLinkSpec> dialog(int mode, TVekoggetto *link = nullptr)
    {
        auto d = std::make_unique<TFLinkSpec>(doc);
        d->Model.Mode = mode;
        d->Model.LinkObject = link;
        d->Model.ApplyLink = [this](TVekoggetto &) { ++applied; };
        d->Prepare(42);
        d->show();
        return d;
    }
};

TEST_F(SpecialLinkView, ANewLinkOnAPageWithoutAnchors)
{
    auto d = dialog(TFLinkSpecModel::NewLink);
    render(*d, "special_links_new");
    EXPECT_EQ(d->windowTitle().toStdString(), "Special links:");
    // The anchor tab is in front even though it has nothing to offer; OK is disabled, and the note
    // checked below tells the user why.
    EXPECT_EQ(d->Kinds->currentWidget(), d->PageOf(LinkTab::Anchor));
    EXPECT_FALSE(d->BOk->isEnabled()) << "no anchor to link to";
    EXPECT_FALSE(d->Outer->isTabVisible(1)) << "the raw HTML is not edited here";
    EXPECT_FALSE(d->Kinds->isTabVisible(static_cast<int>(LinkTab::Cart)));
    EXPECT_FALSE(d->Kinds->isTabVisible(static_cast<int>(LinkTab::AutoImport)));
    EXPECT_FALSE(d->BVisual->isVisible());
    EXPECT_NE(d->LAnchorNote->text().toStdString().find("you need first to insert at least an anchor"),
              std::string::npos);
    EXPECT_FALSE(d->TargetPanel->isVisible());

    // A normal link needs a target page and no anchor, so changing the tab alone has to enable OK
    // and bring up the target panel.
    d->Kinds->setCurrentWidget(d->PageOf(LinkTab::Normal));
    EXPECT_TRUE(d->BOk->isEnabled());
    EXPECT_TRUE(d->TargetPanel->isVisible());
    EXPECT_FALSE(d->RGshows->button(1)->isEnabled()) << "a normal link shows as the caller does";
    // Choice 2 is the new browser. The way the target is shown can be chosen there, so the second
    // button of RGshows has to become available at once.
    d->RGnormal->button(2)->setChecked(true);
    EXPECT_TRUE(d->RGshows->button(1)->isEnabled());
}

TEST_F(SpecialLinkView, AnEditedPopupLinkIsWrittenBackUnchanged)
{
    TVekoggetto *link = b.jump(cover->Id(), speclinks::HowPopup);
    vek::SpecialLinkEdit(*link).SetWindowName("help");
    {
        // A window record as the panel writes it, so an untouched panel gives the same bytes.
        TDatiFinPanel panel;
        // The panel itself produces the record, so the test does not depend on its layout.
        // SetPrimary takes the stream over, and the panel can go at the end of the block.
        panel.SetDefaults();
        std::unique_ptr<plat::MemoryStream> record;
        panel.SaveToStream(record);
        link->SetPrimary(std::move(record));
    }
    // The length 7 is needed because the literal holds zero bytes: without it the string would end
    // after the first byte. With "<b>" and the closing zero the stream is 7 + 3 + 1 = 11 bytes
    // long.
    const std::string html = std::string("\x03\0\0\0abc", 7) + "<b>" + '\0';
    link->SetSecondary(std::make_unique<plat::MemoryStream>(html));
    // Copies, not views, taken before the window exists: a view into link->Record would follow any
    // change and compare equal to itself. This way a change made while the window is being filled
    // is caught as well as one made by OK.
    const std::string record(link->Record.view()), primary = bytes(link->PrimaryMemory());

    auto d = dialog(TFLinkSpecModel::EditLink, link);
    render(*d, "special_links_popup");
    EXPECT_EQ(d->windowTitle().toStdString(), "Special links: properties");
    EXPECT_EQ(d->Kinds->currentWidget(), d->PageOf(LinkTab::Window));
    EXPECT_TRUE(d->RGwindow->button(1)->isChecked());
    EXPECT_EQ(d->Fin->Nome(), "help");
    EXPECT_EQ(d->LTarget->text().toStdString(), "(Cover)");
    // OK is pressed with nothing touched, so whatever differs afterwards comes from reading the
    // link into the controls and writing it back.
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(std::string(link->Record.view()), record);
    EXPECT_EQ(bytes(link->PrimaryMemory()), primary);
    EXPECT_EQ(bytes(link->Secondary()), html);
}

TEST_F(SpecialLinkView, CloseWindowNamesComeOnTheFirstDropDown)
{
    // Out of order and with one name twice: zeta, alpha, zeta has to become the two entries alpha
    // and zeta.
    for (const char *name : {"zeta", "alpha", "zeta"}) {
        TVekoggetto *l = b.jump(cover->Id(), speclinks::HowIndependent);
        vek::SpecialLinkEdit(*l).SetWindowName(name);
    }
    TVekoggetto *close = b.make(speclink, static_cast<int>(vek::SpecialAction::CloseWindow));
    vek::SpecialLinkEdit(*close).SetAnchor(speclinks::kCloseMain);
    auto d = dialog(TFLinkSpecModel::EditLink, close);
    EXPECT_EQ(d->Kinds->currentWidget(), d->PageOf(LinkTab::CloseWindow));
    EXPECT_TRUE(d->CBmain->isChecked());
    // Still empty after Prepare and show, since the names are collected when the list is first
    // dropped down.
    EXPECT_EQ(d->CBclose->count(), 0);
    d->CBclose->showPopup();
    ASSERT_EQ(d->CBclose->count(), 2);
    EXPECT_EQ(d->CBclose->itemText(0).toStdString(), "alpha");
    EXPECT_EQ(d->CBclose->itemText(1).toStdString(), "zeta");
    d->CBclose->hidePopup();
    // Both changes are needed to turn the link round: without the tick the anchor becomes
    // kCloseNamed, and the typed text becomes the window name.
    d->CBmain->setChecked(false);
    d->CBclose->setEditText("zeta");
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(vek::SpecialLink(*close).Anchor(), speclinks::kCloseNamed);
    EXPECT_EQ(vek::SpecialLink(*close).WindowName(), "zeta");
    EXPECT_EQ(applied, 1);
}

TEST_F(SpecialLinkView, AFrameLinkAsksForItsNameAndCancelGoesBack)
{
    auto d = dialog(TFLinkSpecModel::NewLink);
    d->Kinds->setCurrentWidget(d->PageOf(LinkTab::Frame));
    d->EFrame->setFocus();
    // Return in a dialog's line edit normally presses the default button. That would run OK here,
    // so the field has to handle the key itself.
    QTest::keyClick(d->EFrame, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible()) << "Enter in the frame name selects the frame";
    ScriptedPrompter prompter;
    // The expectation carries no answer, which makes the box return as cancelled. The window then
    // has to stay open with nothing made.
    prompter.expect(
        {.kind = ScriptedPrompter::Kind::Input, .caption = "Pellio", .text = "Insert a name for the window"});
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    EXPECT_TRUE(prompter.finished());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Model.Made, nullptr) << "nothing written";
}

TEST_F(SpecialLinkView, ACartLinkWritesItsItem)
{
    auto d = dialog(TFLinkSpecModel::NewCartLink);
    EXPECT_EQ(d->Kinds->currentWidget(), d->PageOf(LinkTab::Cart));
    EXPECT_EQ(d->ECart[0]->text().toStdString(), "id42");
    d->ECart[3]->setText("Blue mug");
    // Pressed after the text is set, so a window that did close here would already have accepted
    // the item.
    QTest::keyClick(d->ECart[3], Qt::Key_Return);
    EXPECT_TRUE(d->isVisible()) << "Enter in a cart field does not press OK";
    QTest::mouseClick(d->BOk, Qt::LeftButton);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(d->Model.Made, nullptr);
    EXPECT_EQ(vek::SpecialLink(*d->Model.Made).Subtype(), vek::SpecialAction::ShoppingCart);
    // The four fields are joined by line breaks with none after the last. The first is the
    // proposed id and the last the typed text; "0" and "$" are what the two untouched fields start
    // with.
    EXPECT_EQ(d->Model.Made->PrimaryBytes(), "id42\r\n0\r\n$\r\nBlue mug");
    EXPECT_EQ(applied, 1);
}

TEST_F(SpecialLinkView, ANewAnnotationEscapesItsNote)
{
    TFcommenti d(doc);
    d.Prepare("");
    render(d, "insert_object_annotation");
    EXPECT_EQ(d.windowTitle().toStdString(), "Insert object");
    EXPECT_TRUE(d.Tabs->isTabVisible(1)) << "a new object may be of any kind";
    d.MNote->setPlainText("a<b");
    QTest::mouseClick(d.BOk, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    ASSERT_NE(d.Model.Made, nullptr);
    EXPECT_EQ(d.Model.Made->Subtype(), static_cast<int>(ObjectTab::Annotation));
    // The line before the break is empty because nothing but the note was filled in. In the note
    // "<" is stored as "&lt;", so a<b becomes a&lt;b.
    EXPECT_EQ(d.Model.Made->PrimaryBytes(), "\r\na&lt;b");
}

TEST_F(SpecialLinkView, AShowWindowObjectForAFrameIsEditedInPlace)
{
    TVekoggetto *link = b.jump(cover->Id(), speclinks::HowNamed);
    vek::SpecialLinkEdit(*link).SetWindowName("side");
    TVekoggetto *object = b.make(shortObj, static_cast<int>(ObjectTab::ShowWindow));
    // The object points at the link and the link at the page. The window has to follow both steps
    // to show the frame name "side" and the caption "(Cover)".
    vek::ElementEdit(*object).SetSubject(link->Id());
    TFcommenti d(doc);
    d.Model.Object = object;
    // Turns the subject's id into an object. The ids here are the document's own, so a plain
    // lookup is enough; it is set before Prepare, which needs the link to fill the controls.
    d.Model.LocalObject = [this](ObjectId id) { return doc.Objects().ObjectById(id); };
    d.Prepare("");
    render(d, "insert_object_show_window");
    EXPECT_EQ(d.windowTitle().toStdString(), "Modify show window");
    EXPECT_FALSE(d.Tabs->isTabVisible(0)) << "an existing object keeps its kind";
    EXPECT_TRUE(d.RGtarget->button(1)->isChecked());
    EXPECT_TRUE(d.FramePanel->isVisible());
    EXPECT_FALSE(d.Fin->isVisible());
    EXPECT_EQ(d.EFrame->text().toStdString(), "side");
    EXPECT_EQ(d.LPage->text().toStdString(), "(Cover)");
    ASSERT_TRUE(d.BOkEdit->isEnabled());
    QTest::mouseClick(d.BOkEdit, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.EditPage);
    EXPECT_EQ(static_cast<int>(vek::SpecialLink(*link).Mode()), speclinks::HowNamed);
    EXPECT_FALSE(link->HasPrimary()) << "no window record for a frame";

    // Run by its call, "Ok, E&dit" names the page to show; OK names none.
    for (const bool edit : {true, false}) {
        // Built anew for each run, because the call below moves it away.
        TInsertObjectRequest request;
        request.Object = object;
        request.LocalObject = [this](ObjectId id) { return doc.Objects().ObjectById(id); };
        // The last argument runs the window in place of a modal loop: it clicks one of the two
        // buttons and hands back the result, so the test does not wait for a user.
        const TInsertObjectResult result = RunInsertObjectDialog(doc, std::move(request), nullptr, [edit](QDialog &w) {
            auto &window = static_cast<TFcommenti &>(w);
            (edit ? window.BOkEdit : window.BOk)->click();
            return window.result();
        });
        ASSERT_TRUE(result.Accepted);
        EXPECT_EQ(result.EditPage, edit);
        // With "Ok, E&dit" the page is the link's target, reached through the object; with OK it
        // is -1, for no page.
        EXPECT_EQ(result.PageToShow, edit ? cover->Id() : -1);
    }
}

TEST_F(SpecialLinkView, TheHtmlPanelsPickReferencesThroughTheMainWindow)
{
    std::vector<int> asked;
    // Stands in for the main window: it notes the subtype asked for and answers through the
    // reference parameter.
    const auto pick = [&asked](int subtype, std::int32_t &value) {
        asked.push_back(subtype);
        value = 0x77;
    };
    auto links = dialog(TFLinkSpecModel::NewLink);
    // Set after the window was prepared and shown, while the other window gets its hook before
    // Prepare. Both have to work, so the panel's callback must look the hook up when it is called
    // and not keep an earlier copy.
    links->Hooks.PickReference = pick;
    TFcommenti objects(doc);
    objects.Hooks.PickReference = pick;
    objects.Prepare("");
    for (TWrapperPanel *panel : {links->Html, objects.Html}) {
        EXPECT_EQ(panel->MainVekset(), &doc) << "references resolve in the document";
        // Checked with ASSERT because the callback is called two lines further on, and an empty
        // one cannot be called.
        ASSERT_TRUE(panel->Model().OnGetRif);
        std::int32_t value = -1;
        // The subtype has to arrive unchanged and the answer has to replace the -1. With one call
        // from each of the two panels, asked ends as 22, 22.
        panel->Model().OnGetRif(22, value);
        EXPECT_EQ(value, 0x77);
    }
    EXPECT_EQ(asked, (std::vector<int>{22, 22}));
}

TEST_F(SpecialLinkView, F1OnTheInsertObjectWindowAsksForTheHelpOnDialogs)
{
    TFcommenti d(doc);
    d.Prepare("");
    d.show();
    int asked = 0;
    d.Hooks.ShowDialogHelp = [&asked] { ++asked; };
    // Sent to a field inside the window, where the user's focus would be, so the key has to work
    // from there too. F2 then goes to the window itself and must not raise the count.
    QTest::keyClick(d.EAuthor, Qt::Key_F1);
    QTest::keyClick(&d, Qt::Key_F2);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d.isVisible());
}

} // namespace

// A window shown before anything fills it opens at the height its form asks for: word-wrapped captions in nested
// rows count with their text (the special-links window once opened 46 px short), and each radio group starts on
// its first choice even where two groups share a panel.
TEST_F(SpecialLinkView, FreshWindowsOpenAtTheirFullHeightWithEachGroupOnItsFirstChoice)
{
    // Prepare is left out on purpose: the height and the checked buttons have to come from the
    // form alone.
    TFLinkSpec special(doc);
    special.show();
    EXPECT_EQ(special.height(), special.sizeHint().height());
    // checkedId is -1 when no button of a group is checked. Radio buttons with the same parent
    // exclude one another unless they are in separate button groups, so two groups on one panel
    // could otherwise leave one of them without a choice.
    for (QButtonGroup *group : {special.RGnormal, special.RGwindow, special.RGother, special.RGshows})
        EXPECT_EQ(group->checkedId(), 0);

    TFcommenti object(doc);
    object.show();
    EXPECT_EQ(object.height(), object.sizeHint().height());
    EXPECT_EQ(object.RGshownAs->checkedId(), 0);
    EXPECT_EQ(object.RGtarget->checkedId(), 0);
}
