// The page dialogs' windows offscreen: each driven through its buttons and lists as the author would, its result
// checked in the document, and rendered into the build folder.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTree.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/links/LinkExplorerView.h"
#include "writer/dialogs/pages/ContentsView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pages/SymbolTableView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Shows the widget and lets the event loop run for a moment, so that layout and painting are done
// before the picture is taken. A picture that cannot be saved fails the test but does not stop it.
void render(QWidget &w, const char *name)
{
    w.show();
    QTest::qWait(10);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

// The editor a frame-set dialog works for: a page host of 400 x 300 showing Page, editing it as the writer's does:
// leaving the page commits it, and the committed copy takes the page's slot (the object there before is freed).
void showInEditor(TInsiemeCornici &editor, TVekset &document, int page)
{
    editor.resize(400, 300);
    // The document comes before the page number, because that number has a meaning within a
    // document only.
    editor.SetLinkedVekset(&document);
    editor.SetReadOnly(false);
    // This switches on the saving on exit that the tests rely on when Ok makes the editor leave
    // its page.
    editor.SetSaveOnExit(true);
    editor.SetMainPageNumber(page);
    editor.show();
}

// The layout stream of one frame split in two (Direction 0 rows, 1 columns) at Position; Adjust may change the
// two frames first.
std::string splitLayout(TVekset &document, int direction, int position,
                        const std::function<void(TVekFrame &, TVekFrame &)> &adjust = {})
{
    // A separate frame widget, used just to make the layout; it is gone on return and the editor
    // under test is not touched.
    TInsiemeCornici maker;
    maker.resize(400, 300);
    maker.SetLinkedVekset(&document);
    maker.SetShowFramesOnly(true);
    // No page is given, so the frame that gets split starts without one.
    maker.BuildSingleFrame(nullptr);
    maker.show();
    maker.TopFrame->SplitFrame(direction, position);
    EXPECT_EQ(maker.TopFrame->ChildFrames.size(), 2u);
    // The size is tested again because the EXPECT above does not end the function, and ASSERT
    // cannot be used in a function that returns a value.
    if (adjust && maker.TopFrame->ChildFrames.size() == 2)
        adjust(*maker.TopFrame->ChildFrames[0], *maker.TopFrame->ChildFrames[1]);
    plat::MemoryStream layout;
    EXPECT_TRUE(SaveFrameLayout(maker, layout, 0));
    // The bytes are returned as a string, so a test can save them whole or cut them short to get a
    // damaged file.
    return layout.data();
}

// Empties the 20 keyword places of a page. -1 is "empty", so the first keyword added is expected
// in place 0.
void clearPlaces(TVekoggetto *page)
{
    for (int i = 0; i < 20; ++i)
        vek::PageEdit(*page).SetKeyword(i, -1);
}

// Follows a keyword through the window: selecting it lists the pages that carry it, and the button
// puts it on the loaded page. Widgets, record and change notice are checked together, so none can
// fall behind the others.
TEST(PagesDialogsView, KeywordsWindowAddsAGlobalKeywordToThePage)
{
    DocumentBuilder b;
    TVekoggetto *page = b.page("Home");
    TVekoggetto *other = b.page("Travel notes");
    clearPlaces(page);
    clearPlaces(other);
    TVekoggetto *sea = b.named(keyword, "sea");
    b.named(keyword, "mountain");
    // The other page carries "sea" from the start, so the list of pages has one entry before the
    // loaded page gets the keyword.
    vek::PageEdit(*other).SetKeyword(0, static_cast<std::int32_t>(sea->Id() & 0xFFFFFF));
    int modified = 0;
    TFKeywords window(&b.doc);
    window.Model.PageModified = [&] { ++modified; };
    window.Reload(page);
    EXPECT_EQ(window.KeyList->count(), 0);

    // Setting the row from code has the same effect as a click by the author: caption and page
    // list are up to date on the next line. The row is looked up by id, as rows and slots are
    // numbered differently.
    window.VekListViewKW->setCurrentRow(window.Model.Globals.IndexOfId(sea->Id()));
    EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pages containing \"sea\""));
    ASSERT_EQ(window.VekListViewPag->count(), 1);
    EXPECT_EQ(window.VekListViewPag->item(0)->text(), QStringLiteral("Travel notes"));

    QTest::mouseClick(window.AddKeyGloToPage, Qt::LeftButton);
    ASSERT_EQ(window.KeyList->count(), 1);
    EXPECT_EQ(window.KeyList->item(0)->text(), QStringLiteral("sea"));
    EXPECT_EQ(vek::Page(*page).Keyword(0), static_cast<std::int32_t>(sea->Id() & 0xFFFFFF));
    EXPECT_EQ(modified, 1);
    render(window, "keywords_window");
}

// The table starts at the space, 0x20, and has 32 columns, so a cell stands for 0x20 + 32 * row +
// column. Row 6, column 31 gives 32 + 192 + 31 = 255, the last byte.
TEST(PagesDialogsView, SymbolTableGivesTheChosenByteAndCancelNothing)
{
    TFInsSym dialog;
    dialog.Model.FontName = "DejaVu Sans";
    // Fill lays the table out in the model's font, so the name has to be set first.
    dialog.Fill();
    EXPECT_EQ(dialog.Grid->item(0, 0)->text(), QStringLiteral(" "));
    EXPECT_EQ(dialog.Grid->item(6, 31)->text(), QString(QChar(0xFF)));
    // Row 3, column 0 is 32 + 96 = 128, the 0x80 expected after Ok.
    dialog.Grid->setCurrentCell(3, 0);
    // The dialog has not been shown yet, so isVisible would be false; isVisibleTo asks whether the
    // label would appear along with the dialog.
    EXPECT_TRUE(dialog.Magnifier->isVisibleTo(&dialog));
    render(dialog, "symbol_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.Model.Symbol);
    EXPECT_EQ(*dialog.Model.Symbol, 0x80);

    TFInsSym cancelled;
    cancelled.show();
    // A cell is selected before Cancel, to show that a selection by itself gives no result.
    cancelled.Grid->setCurrentCell(1, 1);
    QTest::mouseClick(cancelled.BAnnulla, Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.Model.Symbol);
}

// The list is edited within the dialog, and the chain of slides is written on Ok: each page's
// next-slide reference then follows the order in the list, beginning at the start page.
TEST(PagesDialogsView, SlidesDialogAddsByButtonAndReordersBeforeOk)
{
    DocumentBuilder b;
    TVekoggetto *start = b.page("Start");
    TVekoggetto *a = b.page("A");
    TVekoggetto *c = b.page("C");
    for (TVekoggetto *p : {start, a, c}) {
        // The pages begin with a delay of 3, so the 4 seen later must come from the time field of
        // the dialog.
        vek::PageEdit(*p).SetSlideDelay(3);
        vek::PageEdit(*p).SetNextSlide(-1);
    }
    TFslides dialog(&b.doc);
    dialog.Model.StartPage = start;
    ASSERT_TRUE(dialog.Fill());
    EXPECT_EQ(dialog.LpagCorr->text(), QStringLiteral("Start"));
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
    dialog.Etempo->setValue(4);
    for (TVekoggetto *p : {a, c}) {
        dialog.VekListViewPag->setCurrentRow(dialog.Model.PageList.IndexOfId(p->Id()));
        // The selection is cleared in the widget and in the model alike, so the second page lands
        // after the first and the list reads A, C.
        dialog.ListView1->setCurrentItem(nullptr);
        dialog.Model.Selected = -1;
        QTest::mouseClick(dialog.BAddPage, Qt::LeftButton);
    }
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(0), QStringLiteral("C"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(1), QStringLiteral("4"));
    // The button moves the selected slide, so C is selected first. One step up turns A, C into C,
    // A.
    dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(1));
    QTest::mouseClick(dialog.Bup, Qt::LeftButton);
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(0), QStringLiteral("C"));
    render(dialog, "slides_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The finished chain is Start, C, A; the references hold page ids.
    EXPECT_EQ(vek::Page(*start).NextSlide(), c->Id());
    EXPECT_EQ(vek::Page(*c).NextSlide(), a->Id());
    EXPECT_EQ(vek::Page(*c).SlideDelay(), 4);
}

TEST(PagesDialogsView, ContentsDialogListsSelectedPagesAndTheAnchorTakesAnyNumber)
{
    DocumentBuilder b;
    b.page("gamma");
    TVekoggetto *alpha = b.page("alpha");
    TVekoggetto *beta = b.page("beta");
    TFindice dialog(&b.doc);
    // No separate call to fill the list is needed: the dialog has it ready once constructed,
    // sorted by title.
    ASSERT_EQ(dialog.VekListViewPag->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.VekListViewPag->topLevelItem(0)->text(0), QStringLiteral("alpha"));
    // The second row is selected before the first, yet the result starts with alpha: lines follow
    // the order of the list and not that of the clicks.
    dialog.VekListViewPag->topLevelItem(1)->setSelected(true);
    dialog.VekListViewPag->topLevelItem(0)->setSelected(true);
    dialog.CBsel->setChecked(true);
    // The id of the checked button is taken over as LinkMode, so the ids of this group must not be
    // renumbered on their own.
    dialog.RGcoll->button(2)->setChecked(true);
    render(dialog, "contents_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    ASSERT_EQ(dialog.Model.Lines.size(), 2u);
    EXPECT_EQ(dialog.Model.Lines[0].Object, alpha);
    EXPECT_EQ(dialog.Model.Lines[1].Object, beta);
    EXPECT_EQ(dialog.Model.LinkMode, 2);

    TFancora anchor;
    // A spin box pulls a value outside its range to the nearest limit without a word, and the
    // range Qt gives by default is 0 to 99. Reading the same number back proves that the range was
    // widened.
    anchor.Eancora->setValue(-2000000000);
    render(anchor, "anchor_dialog");
    EXPECT_EQ(anchor.Eancora->value(), -2000000000);
    anchor.Eancora->setValue(2147483647);
    EXPECT_EQ(anchor.Eancora->value(), 2147483647);
}

// Opening the contents dialog only reads the page order: whether the document has one stored or not, a dialog
// cancelled or closed with Ok leaves the document unmodified and its stored order as it was.
TEST(PagesDialogsView, TheContentsDialogLeavesTheDocumentUnmodified)
{
    struct Case {
        const char *name;
        bool storedOrder;
        bool ok;
    } cases[] = {
        {"no order stored, cancelled", false, false},
        {"no order stored, Ok on the predefined order", false, true},
        {"an order stored, cancelled", true, false},
        {"an order stored, Ok on the predefined order", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b;
        b.page("alpha");
        b.page("beta");
        if (c.storedOrder) {
            // Stores an order in the document as part of the set-up; the tree itself is gone
            // before the dialog is opened.
            TVekorderedTree tree(&b.doc);
            tree.Reload();
            tree.StoreOrder();
        }
        const std::string before = StoredPageOrder(b.doc);
        // Reset after the set-up, so that a true value at the end can be blamed on the dialog.
        b.doc.Modified = false;
        // The callback takes the place of the modal loop: it receives the dialog, operates it and
        // returns the result code that running it would have given.
        const std::optional<TContentsChoice> chosen = RunContentsDialog(nullptr, &b.doc, [&](QDialog &dialog) {
            auto &contents = dynamic_cast<TFindice &>(dialog);
            if (!c.ok)
                return static_cast<int>(QDialog::Rejected);
            // Moves to the predefined order, the page that has to read the order and so the one
            // where an accidental write would show.
            contents.PageControl1->setCurrentIndex(1);
            contents.BOk->click();
            return dialog.result();
        });
        // Cancel gives no value at all, which the caller can tell apart from a list without lines.
        EXPECT_EQ(chosen.has_value(), c.ok);
        if (chosen) {
            EXPECT_EQ(chosen->Lines.size(), 2u);
        }
        EXPECT_FALSE(b.doc.Modified);
        EXPECT_EQ(StoredPageOrder(b.doc), before);
        // A dialog that built a default order must not leave a holder for it in a document that
        // had none.
        EXPECT_EQ(FindOrderHolder(b.doc, testoHtml) != nullptr, c.storedOrder);
    }
}

// A global keyword dragged onto the page's keywords joins the page as "Add keyword to page" would add it; a
// keyword already there, a full page and a drag of anything else change nothing.
TEST(PagesDialogsView, AGlobalKeywordDroppedOnThePageListIsAddedToThePage)
{
    DocumentBuilder b;
    TVekoggetto *page = b.page("Home");
    clearPlaces(page);
    TVekoggetto *sea = b.named(keyword, "sea");
    TVekoggetto *hill = b.named(keyword, "hill");
    int modified = 0;
    TFKeywords window(&b.doc);
    window.Model.PageModified = [&] { ++modified; };
    window.Reload(page);
    window.show();
    // Asks the list's own model for the drag data, as Qt does when a real drag starts, so the
    // format matches what the window expects. The caller owns the data it gets, hence the
    // unique_ptr.
    const auto dragged = [&](TVekoggetto *k) {
        const QModelIndex index = window.VekListViewKW->model()->index(window.Model.Globals.IndexOfId(k->Id()), 0);
        return std::unique_ptr<QMimeData>(window.VekListViewKW->model()->mimeData({index}));
    };
    // Carries the text of an existing keyword but not the list's own format: the same word from
    // elsewhere must not be taken for a keyword.
    const auto plainText = [] {
        auto data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("sea"));
        return data;
    };
    // Enter, move and drop over the page's list as a drag would; whether the move was accepted.
    const auto drop = [&](const QMimeData &data) {
        // Item views receive drag and drop events on their viewport, not on the outer widget.
        QWidget *target = window.KeyList->viewport();
        const QPoint at(10, 10);
        // Sent in the order Qt itself uses. The data is passed by address and has to live until
        // the last event has been handled.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent release(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &release);
        // Both answers count: the move decides whether a drop is offered, the release whether it
        // was taken.
        return move.isAccepted() && release.isAccepted();
    };
    const auto place = [&](int i) { return vek::Page(*page).Keyword(i); };
    const auto slot = [](TVekoggetto *k) { return static_cast<std::int32_t>(k->Id() & 0xFFFFFF); };

    // The cases build on one another in the same window, so their order matters: the second drops
    // a keyword that the first one added.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<QMimeData>()> data;
        bool accepted;
        std::vector<std::string> shown; // the page's keywords afterwards
        // The running total of change notices, not the number for this case. It stays at 1 when
        // "sea" is dropped again, although that drop is accepted.
        int modifiedAfter;
    } cases[] = {
        {"a keyword from the global list", [&] { return dragged(sea); }, true, {"sea"}, 1},
        {"the same keyword again", [&] { return dragged(sea); }, true, {"sea"}, 1},
        {"another one, listed by text", [&] { return dragged(hill); }, true, {"hill", "sea"}, 2},
        {"text from elsewhere", plainText, false, {"hill", "sea"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMimeData> data = c.data();
        EXPECT_EQ(drop(*data), c.accepted);
        std::vector<std::string> shown;
        for (int i = 0; i < window.KeyList->count(); ++i)
            shown.push_back(window.KeyList->item(i)->text().toStdString());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(modified, c.modifiedAfter);
    }
    // The list sorts by text and shows "hill" first, but the places keep the order of arrival:
    // "sea" in 0, "hill" in 1.
    EXPECT_EQ(place(0), slot(sea));
    EXPECT_EQ(place(1), slot(hill));
    render(window, "keywords_window_drop");

    // A page whose 20 places are taken refuses a 21st keyword, dropped or not.
    for (int i = 0; i < 20; ++i)
        vek::PageEdit(*page).SetKeyword(i, slot(hill));
    // Made after the places were filled, so Reload has to run again to bring it into the global
    // list from which it is dragged.
    TVekoggetto *sky = b.named(keyword, "sky");
    window.Reload(page);
    const std::unique_ptr<QMimeData> data = dragged(sky);
    // Whether the drop was accepted is left open here; what counts is that no place changes.
    drop(*data);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(place(i), slot(hill)) << i;
}

// Changes made on two tabs are written by one Ok, and the header, which was not touched, has to
// keep its stored value.
TEST(PagesDialogsView, PagePropertiesWriteTheFooterAndShowThePageAgain)
{
    DocumentBuilder b;
    TVekoggetto *page = b.page("Home");
    b.page("Legal");
    vek::PageEdit(*page).SetHeaderPage(-1);
    vek::PageEdit(*page).SetFooterPage(-1);
    vek::PageEdit(*page).SetNextSlide(-1);
    vek::PageEdit(*page).SetFrameSet(-1);
    // No frame widget and no frame are given, so the frame tab has nothing to work on and must be
    // hidden. The last argument chooses the tab to open on.
    TFpropTesto dialog(&b.doc, page, nullptr, nullptr, TFpropTestoModel::Tab::HeaderFooter);
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TabFrame)));
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TabHeader);
    EXPECT_EQ(dialog.BPassword->text(), QStringLiteral("Pass: [none]"));
    // Button 0 is "none" for the footer; Ok stores it as -2, while the untouched header stays at
    // -1 for global.
    dialog.RGpiede->button(0)->click();
    render(dialog, "page_properties_dialog");
    dialog.PageControl1->setCurrentWidget(dialog.TabText);
    dialog.ETitolo->setText(QStringLiteral("Welcome"));
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(vek::Page(*page).FooterPage(), -2);
    EXPECT_EQ(vek::Page(*page).HeaderPage(), -1);
    // The name shown for the page follows the title at once.
    EXPECT_EQ(page->DisplayName(), "Welcome");
}

TEST(PagesDialogsView, FloatingFrameDialogClampsAndInserts)
{
    DocumentBuilder b;
    b.page("Home");
    TVekoggetto *host = b.page("Host");
    // The null object asks for a new frame, and the host is passed by its page number.
    TFFloat dialog(&b.doc, nullptr, host->Number, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Insert independent frame"));
    EXPECT_EQ(dialog.EX->value(), 70);
    EXPECT_EQ(dialog.EMarginH->value(), 2);
    // The field accepts 150 and the limit takes effect at the click on the other check box.
    // Percent is on for a new frame, so the value drops to 100.
    dialog.EX->setValue(150);
    QTest::mouseClick(dialog.CBscroll, Qt::LeftButton);
    EXPECT_EQ(dialog.EX->value(), 100);
    EXPECT_TRUE(dialog.CBscroll->isChecked());
    render(dialog, "floating_frame_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::unique_ptr<TVekoggetto> made = dialog.Model.TakeCreated();
    ASSERT_TRUE(made);
    EXPECT_EQ(vek::Field(*made).FloatingWidth(), 100);
    EXPECT_EQ(vek::Field(*made).FloatingScroll(), 1);

    // Showing the host page itself is refused and the dialog stays open.
    TFFloat self(&b.doc, nullptr, host->Number, nullptr);
    self.show();
    // Set in the model after the dialog has been built, since building it gives PreviewPage its
    // opening value.
    self.Model.PreviewPage = host->Number;
    ScriptedPrompter prompter;
    prompter.expectMessage("Can't insert page in self.");
    QTest::mouseClick(self.BOk, Qt::LeftButton);
    // The failed Ok must not close the window, so that the author can choose another page without
    // starting again.
    EXPECT_TRUE(self.isVisible());
    EXPECT_FALSE(self.Model.TakeCreated());
}

// The dialog works on its own frames in Editing and touches the document on Ok. The test loads a
// good template, then a damaged one, then looks at the frame options, and last at the map that Ok
// stored.
TEST(PagesDialogsView, FrameSetEditorCopiesATemplateAndStoresTheMap)
{
    InstallTextBoxFactory();
    DocumentBuilder b;
    TVekoggetto *page = b.page("Main", "The page that gets frames.");
    vek::PageEdit(*page).SetFrameSet(-1);
    TInsiemeCornici editor;
    showInEditor(editor, b.doc, page->Number);

    // A template of two rows, the lower one showing a page of its own, written as a layout file.
    QTemporaryDir dir;
    const std::string good = dir.path().toStdString() + "/rows.frm";
    const std::string cut = dir.path().toStdString() + "/cut.frm";
    // The lower frame names a real page in the file, so the -1 expected after loading shows that
    // CopyTemplate drops the pages a template brings along.
    const std::string layout =
        splitLayout(b.doc, 0, 80, [&](TVekFrame &, TVekFrame &lower) { lower.FrameRecord.Page = page->Number; });
    plat::MemoryStream(layout).saveToFile(good);
    // The last 10 bytes are missing, so reading fails near the end, after much of the layout has
    // been seen.
    plat::MemoryStream(layout.substr(0, layout.size() - 10)).saveToFile(cut);

    TFpropCorn dialog(&b.doc, &editor);
    dialog.resize(700, 480);
    EXPECT_FALSE(dialog.Editing->TopFrame->HasChildFrames());
    ASSERT_TRUE(dialog.CopyTemplate(good));
    ASSERT_EQ(dialog.Editing->TopFrame->ChildFrames.size(), 2u);
    for (TVekFrame *frame : dialog.Editing->TopFrame->ChildFrames)
        EXPECT_EQ(frame->FrameRecord.Page, -1); // every frame "new"

    {
        ScriptedPrompter prompter;
        prompter.expectMessage("File format error!");
        EXPECT_FALSE(dialog.CopyTemplate(cut));
    }
    // The damaged file must leave the layout loaded before it in place, so reading has to succeed
    // before the frames are replaced.
    ASSERT_EQ(dialog.Editing->TopFrame->ChildFrames.size(), 2u);

    dialog.SelectFrame(dialog.Editing->TopFrame->ChildFrames[0]);
    EXPECT_TRUE(dialog.CBborder->isEnabled());
    dialog.SelectFrame(dialog.Editing->TopFrame);
    EXPECT_TRUE(dialog.CBborder->isEnabled()); // the top frame with child frames
    // The top frame takes part in the border setting when it has child frames, but not in the one
    // for resizing.
    EXPECT_FALSE(dialog.CBresize->isEnabled());
    render(dialog, "frame_set_editor");

    // Ok leaves the page, whose committed copy takes its slot: the page is found again by its number.
    const int number = static_cast<int>(page->Number);
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // From here on the old pointer must not be used; the number, copied before Ok, is still valid.
    page = b.doc.Objects().GetObject(testoHtml, number);
    ASSERT_NE(page, nullptr);
    const std::int32_t slot = vek::Page(*page).FrameSet();
    // The document had no frame map before, so the first free slot is 0.
    ASSERT_EQ(slot, 0);
    ASSERT_NE(b.doc.PageFrameSet(number), nullptr);
    EXPECT_EQ(editor.MainPageNumber(), number);
}

// Two ways of finding references are compared on the same 12 pages: the exploring tab works from a
// snapshot supplied by a hook, while the search tab asks the document.
TEST(PagesDialogsView, LinkExplorerExploresTheEditorsPageAndSearchesReferences)
{
    DocumentBuilder b;
    TVekoggetto *target = b.page("Target");
    std::vector<TVekoggetto *> referrers;
    for (int i = 0; i < 12; ++i) {
        TVekoggetto *r = b.page("Referrer " + std::to_string(i));
        vek::PageEdit(*r).SetNextSlide(target->Id()); // a reference the document's own test sees
        referrers.push_back(r);
    }
    TFricerca window(&b.doc);
    // Supplies each referring page together with the ids it links to. All 12 name the target, so
    // all 12 are expected in the list.
    window.Model.TakeSnapshot = [&](ObjectId page) {
        TExploreSnapshot s;
        s.Explored = page;
        for (TVekoggetto *r : referrers)
            s.Pages.push_back({r->Id(), r->DisplayName(), {target->Id()}});
        return s;
    };
    // Tells the window which page the editor shows; it is the page explored when the tab opens.
    window.Model.EditorPage = [&] { return target->Id(); };
    window.show();
    // Opening this tab starts the exploration, so both hooks have to be in place by now.
    window.PageControl1->setCurrentWidget(window.TSdiag);
    QDeadlineTimer deadline(5000);
    // Waits for both conditions, because the end of the run and the filling of the list need not
    // fall together. The deadline of 5 seconds turns a hang into a failed check.
    while ((window.Model.Running() || window.VekListViewDa->count() < 12) && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_EQ(window.Lcorrente->text(), QStringLiteral("Target"));
    ASSERT_EQ(window.VekListViewDa->count(), 12);
    EXPECT_EQ(window.VekListViewDa->item(0)->text(), QStringLiteral("Referrer 0"));
    render(window, "link_explorer");

    window.PageControl1->setCurrentWidget(window.TScerca);
    EXPECT_EQ(window.CBtipoRic->currentText(), QStringLiteral("...a link to the selected page (below):"));
    // The row is looked up by its text, so the test does not depend on where the list puts the
    // target.
    for (int i = 0; i < window.VekListViewOgg->count(); ++i)
        if (window.VekListViewOgg->item(i)->text() == QStringLiteral("Target"))
            window.VekListViewOgg->setCurrentRow(i);
    QTest::mouseClick(window.IniziaRicerca, Qt::LeftButton);
    // There is no waiting after the click: the search is expected to finish within it, with the
    // progress bar hidden again.
    EXPECT_EQ(window.VekListViewTrov->count(), 12);
    EXPECT_FALSE(window.ProgressBar1->isVisible());
    render(window, "link_explorer_search");
}

// The name field is filled from the frame at the start, whichever tab is shown, but it is written
// back on Ok only if the frame tab was opened.
TEST(PagesDialogsView, PagePropertiesWriteTheFrameOnlyOnceItsTabWasOpened)
{
    InstallTextBoxFactory();
    DocumentBuilder b;
    TVekoggetto *page = b.page("Main", "The page in a frame.");
    vek::PageEdit(*page).SetNextSlide(-1);
    TInsiemeCornici host;
    host.resize(400, 300);
    host.SetLinkedVekset(&b.doc);
    host.BuildSingleFrame(static_cast<TVektesto *>(page));
    host.show();
    host.TopFrame->SplitFrame(0, 80);
    ASSERT_EQ(host.TopFrame->ChildFrames.size(), 2u);
    TVekFrame *frame = host.TopFrame->ChildFrames[1];
    // After the split the second frame is the one showing the page, which makes it the right frame
    // for this page's properties.
    ASSERT_EQ(frame->PageObject(), page);
    frame->FrameRecord.SetName("body");

    // The order matters: the first case leaves the name as "body", and the second still expects to
    // open with it before it renames the frame.
    struct Case {
        TFpropTestoModel::Tab tab;
        const char *name;
    } cases[] = {{TFpropTestoModel::Tab::Text, "body"}, {TFpropTestoModel::Tab::Frame, "renamed"}};
    for (const Case &c : cases) {
        TFpropTesto dialog(&b.doc, page, &host, frame, c.tab);
        EXPECT_TRUE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TabFrame)));
        EXPECT_EQ(dialog.ENomeCornice->text(), QStringLiteral("body"));
        // The text is changed in both cases, so the difference in the result comes from the tab
        // alone.
        dialog.ENomeCornice->setText(QStringLiteral("renamed"));
        dialog.ApplyOk();
        EXPECT_EQ(frame->FrameRecord.Name(), c.name);
        EXPECT_TRUE(host.Modified);
    }
}

// "Page in frame:" of the page properties: a page clicked or found in the list, the frame set's main page or a new
// page; on Ok the frame shows it, and a choice that comes back to the page at opening leaves the frame alone.
TEST(PagesDialogsView, PagePropertiesChooseThePageInTheFrame)
{
    InstallTextBoxFactory();
    DocumentBuilder b;
    TVekoggetto *main = b.page("Main", "The page with frames.");
    TVekoggetto *other = b.page("Other", "Another page.");
    TVekoggetto *third = b.page("Third", "A third page.");
    for (TVekoggetto *p : {main, other, third}) {
        vek::PageEdit(*p).SetNextSlide(-1);
        vek::PageEdit(*p).SetFrameSet(-1);
    }
    using Kind = TFramePageChoice::Kind;
    struct Case {
        const char *name;
        int frame;                                 // 0 shows a new page, 1 shows Other
        std::function<void(TFpropTesto &)> choose; // what the author does
        Kind shown;                                // the radio item then checked
        int page;                                  // the frame's page after Ok; -1 a new one
    } cases[] = {
        {"master for a new page", 0, [](TFpropTesto &d) { d.RGpagina->button(1)->click(); }, Kind::Master, 0},
        {"a page clicked in the list", 0,
         [&](TFpropTesto &d) { d.VekListViewPag->setCurrentRow(d.Model.FramePage.Pages.IndexOfId(third->Id())); },
         Kind::Existing, 2},
        {"the main page clicked is master", 1,
         [&](TFpropTesto &d) { d.VekListViewPag->setCurrentRow(d.Model.FramePage.Pages.IndexOfId(main->Id())); },
         Kind::Master, 0},
        {"new", 1, [](TFpropTesto &d) { d.RGpagina->button(2)->click(); }, Kind::New, -1},
        {"found by the search", 1,
         [](TFpropTesto &d) {
             // Three letters search anywhere in the title, without regard to case, so "thi" finds
             // "Third", page 2.
             d.ECerca->setText(QStringLiteral("thi"));
             d.BCerca->click();
         },
         Kind::Existing, 2},
        {"back to the page at opening", 1,
         [&](TFpropTesto &d) {
             // Goes to the main page and then back to Other, page 1, where the frame began, so Ok
             // should find nothing to change.
             d.RGpagina->button(1)->click();
             d.VekListViewPag->setCurrentRow(d.Model.FramePage.Pages.IndexOfId(other->Id()));
         },
         Kind::Existing, 1},
    };
    // Each case gets its own frames, because ApplyOk changes the page in the frame and the next
    // case needs the opening state again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TInsiemeCornici host;
        host.resize(500, 300);
        host.SetLinkedVekset(&b.doc);
        host.SetMainPageNumber(main->Number);
        host.show();
        ASSERT_NE(host.TopFrame, nullptr);
        host.TopFrame->SplitFrame(1, 200);
        ASSERT_EQ(host.TopFrame->ChildFrames.size(), 2u);
        // The first frame gets no page, which is the "new page" state, and the second shows Other.
        // These are the two starting points in the table.
        host.TopFrame->ChildFrames[0]->ShowPage(nullptr);
        host.TopFrame->ChildFrames[1]->ShowPage(static_cast<TVektesto *>(other));
        TVekFrame *frame = host.TopFrame->ChildFrames[static_cast<std::size_t>(c.frame)];
        TVekoggetto *page = c.frame == 1 ? other : main;

        TFpropTesto dialog(&b.doc, page, &host, frame, TFpropTestoModel::Tab::Frame);
        dialog.resize(640, 480);
        dialog.show();
        const Kind opening = c.frame == 0 ? Kind::New : Kind::Existing;
        // The buttons' ids equal the values of Kind, which the cast relies on: 1 is Master and 2
        // is New in the cases above.
        EXPECT_TRUE(dialog.RGpagina->button(static_cast<int>(opening))->isChecked());
        // The page list is of no use for a new page, so its panel is hidden in that state and has
        // to return with the other two.
        EXPECT_EQ(dialog.PanelPagina->isHidden(), opening == Kind::New);
        c.choose(dialog);
        EXPECT_TRUE(dialog.RGpagina->button(static_cast<int>(c.shown))->isChecked());
        EXPECT_EQ(dialog.PanelPagina->isHidden(), c.shown == Kind::New);
        // With a new page there is no existing one to preview, so the number is compared in the
        // other cases only.
        if (c.shown != Kind::New) {
            EXPECT_EQ(dialog.PreviewPagina->MainPageNumber(), c.page);
        }
        if (c.frame == 1 && std::string(c.name) == "found by the search")
            render(dialog, "page_properties_frame_tab");
        dialog.ApplyOk();
        const TVektesto *shown = frame->PageObject();
        // A frame on a new page has no page object, which the table writes as -1.
        EXPECT_EQ(shown ? static_cast<int>(shown->Number) : -1, c.page);
    }
}

// The frame-set editor's frame properties: "Page in frame:" with the page list and its search for a frame
// without child frames, written into the frame's page reference and kept in the page's frame map on Ok.
TEST(PagesDialogsView, FrameSetEditorChoosesThePageOfTheSelectedFrame)
{
    InstallTextBoxFactory();
    DocumentBuilder b;
    TVekoggetto *main = b.page("Main", "The page that gets frames.");
    TVekoggetto *other = b.page("Other", "Another page.");
    TVekoggetto *third = b.page("Third", "A third page.");
    for (TVekoggetto *p : {main, other, third})
        vek::PageEdit(*p).SetFrameSet(-1);
    TInsiemeCornici editor;
    showInEditor(editor, b.doc, main->Number);

    QTemporaryDir dir;
    const std::string layout = dir.path().toStdString() + "/columns.frm";
    // Direction 1 splits into columns, so the two child frames are a left and a right one.
    plat::MemoryStream(splitLayout(b.doc, 1, 120)).saveToFile(layout);
    TFpropCorn dialog(&b.doc, &editor);
    dialog.resize(760, 520);
    dialog.show();
    ASSERT_TRUE(dialog.CopyTemplate(layout));
    ASSERT_EQ(dialog.Editing->TopFrame->ChildFrames.size(), 2u);
    // Fetched after CopyTemplate, since it is the template that gives the layout these two frames.
    TVekFrame *left = dialog.Editing->TopFrame->ChildFrames[0];
    TVekFrame *right = dialog.Editing->TopFrame->ChildFrames[1];

    using Kind = TFramePageChoice::Kind;
    // The cases share one dialog and run in order: the last one expects the left frame to have
    // kept the Master choice from the second, after the right one was edited in between.
    struct Case {
        const char *name;
        TVekFrame *frame;
        std::function<void()> act;
        Kind shown;
        int page; // the frame's page reference
    } cases[] = {
        {"a frame from a template starts new", left, [] {}, Kind::New, -1},
        {"master", left, [&] { dialog.RGpagina->button(1)->click(); }, Kind::Master, 0},
        {"a page clicked", right,
         [&] { dialog.VekListViewPag->setCurrentRow(dialog.FramePage.Pages.IndexOfId(other->Id())); }, Kind::Existing,
         1},
        {"Enter in the search field searches and keeps the dialog open", right,
         [&] {
             dialog.ECerca->setText(QStringLiteral("thi"));
             dialog.ECerca->setFocus();
             // In a dialog the Return key normally presses the default button, which could close
             // it. The search field has to use the key up, so the window must still be visible
             // afterwards.
             QTest::keyClick(dialog.ECerca, Qt::Key_Return);
         },
         Kind::Existing, 2},
        {"the left frame keeps its page when selected again", left, [] {}, Kind::Master, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SelectFrame(c.frame);
        c.act();
        EXPECT_TRUE(dialog.RGpagina->button(static_cast<int>(c.shown))->isChecked());
        EXPECT_EQ(dialog.VekListViewPag->isHidden(), c.shown == Kind::New);
        // The choice goes into the frame's record at once, not on Ok, and that is how it survives
        // selecting another frame.
        EXPECT_EQ(c.frame->FrameRecord.Page, c.page);
        EXPECT_EQ(dialog.PagePreview->MainPageNumber(), c.page);
        EXPECT_TRUE(dialog.isVisible());
    }
    render(dialog, "frame_set_editor_page_in_frame");
    // A frame with child frames has no page of its own.
    dialog.SelectFrame(dialog.Editing->TopFrame);
    // The panel is hidden and the preview gets -1, so the page of the frame selected before does
    // not stay on view.
    EXPECT_TRUE(dialog.PanelPagina->isHidden());
    EXPECT_EQ(dialog.PagePreview->MainPageNumber(), -1);

    // Copied before Ok, because the editor then replaces the page object and main may no longer be
    // valid.
    const std::int32_t mainNumber = main->Number;
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TVekoggetto *map = b.doc.PageFrameSet(mainNumber);
    ASSERT_NE(map, nullptr);
    // Reads the stored map back from its bytes, so the check covers what was written to the
    // document and not just the frames in the dialog.
    const std::optional<TFrameNode> tree = ReadFrameTree(map->PrimaryBytes(), vek::FrameSet(*map).ModelValue());
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->Children.size(), 2u);
    // Master is stored as the plain number of the main page; nothing in the reference marks it as
    // a special choice.
    EXPECT_EQ(tree->Children[0].Record.Page, mainNumber);
    EXPECT_EQ(tree->Children[1].Record.Page, static_cast<std::int32_t>(third->Number));
}

} // namespace
