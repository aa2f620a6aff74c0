// The page dialogs' windows offscreen: each driven through its buttons and lists as the author would, its result
// checked in the document, and rendered into the build folder.
#include "document/uVekogge.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "frames/uVekCorniceEdit.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/u3floatView.h"
#include "writer/dialogs/u3indiceView.h"
#include "writer/dialogs/u3insSymView.h"
#include "writer/dialogs/u3keywordsView.h"
#include "writer/dialogs/u3propCornView.h"
#include "writer/dialogs/u3propTestoView.h"
#include "writer/dialogs/u3ricercaView.h"
#include "writer/dialogs/u3slidesView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Leaves the window shown, so the clicks that follow in a test meet a visible window. The short
// wait lets the event loop deliver the first layout and paint before the picture is taken.
void render(QWidget &w, const char *name)
{
    w.show();
    QTest::qWait(10);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

// Puts -1 in all twenty keyword places of the page, so the first one is free for the test. Places
// are four bytes apart: number 3 starts 12 bytes after the first.
void clearPlaces(TVekoggetto *page)
{
    for (int i = 0; i < 20; ++i)
        page->Record.setI32(rec::page::Keywords + i * 4, -1);
}

TEST(PagesDialogsView, KeywordsWindowAddsAGlobalKeywordToThePage)
{
    DocumentBuilder b;
    TVekoggetto *page = b.page("Home");
    TVekoggetto *other = b.page("Travel notes");
    clearPlaces(page);
    clearPlaces(other);
    TVekoggetto *sea = b.named(keyword, "sea");
    b.named(keyword, "mountain");
    // A place stores the low 24 bits of the keyword's id. The other page gets its keyword directly
    // in the record, so the window has a page to list under "sea".
    other->Record.setI32(rec::page::Keywords, static_cast<std::int32_t>(sea->Id() & 0xFFFFFF));
    int modified = 0;
    TFKeywords window(&b.doc);
    // Connected before the page is loaded, so the count of 1 at the end also shows that loading
    // and browsing do not report a change.
    window.Model.PageModified = [&] { ++modified; };
    window.Reload(page);
    EXPECT_EQ(window.KeyList->count(), 0);

    // The row is looked up by id, since the rows follow the model's list and their order is not
    // what this test is about.
    window.VekListViewKW->setCurrentRow(window.Model.Globals.IndexOfId(sea->Id()));
    EXPECT_EQ(window.CBListaPag->text(), QStringLiteral("Pages containing \"sea\""));
    ASSERT_EQ(window.VekListViewPag->count(), 1);
    EXPECT_EQ(window.VekListViewPag->item(0)->text(), QStringLiteral("Travel notes"));

    // The click must reach both sides: the window's list gains the keyword and the page's first
    // free place gets the masked id.
    QTest::mouseClick(window.AddKeyGloToPage, Qt::LeftButton);
    ASSERT_EQ(window.KeyList->count(), 1);
    EXPECT_EQ(window.KeyList->item(0)->text(), QStringLiteral("sea"));
    EXPECT_EQ(page->Record.i32(rec::page::Keywords), static_cast<std::int32_t>(sea->Id() & 0xFFFFFF));
    EXPECT_EQ(modified, 1);
    render(window, "keywords_window");
}

TEST(PagesDialogsView, SymbolTableGivesTheChosenByteAndCancelNothing)
{
    TFInsSym dialog;
    dialog.Model.FontName = "DejaVu Sans";
    dialog.Fill();
    EXPECT_EQ(dialog.Grid->item(0, 0)->text(), QStringLiteral(" "));
    // A row holds 32 characters starting at 0x20, so a cell's code is 32 + 32 * row + column. Row
    // 6, column 31 gives 255, and row 3, column 0, chosen below, gives 128, which is 0x80.
    EXPECT_EQ(dialog.Grid->item(6, 31)->text(), QString(QChar(0xFF)));
    dialog.Grid->setCurrentCell(3, 0);
    // The dialog has not been shown yet, so isVisible() would be false here; isVisibleTo() asks
    // whether the magnifier would appear along with it.
    EXPECT_TRUE(dialog.Magnifier->isVisibleTo(&dialog));
    render(dialog, "symbol_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.Model.Symbol);
    EXPECT_EQ(*dialog.Model.Symbol, 0x80);

    TFInsSym cancelled;
    cancelled.show();
    // A cell is chosen before cancelling, so the empty result comes from the button and not from a
    // missing choice.
    cancelled.Grid->setCurrentCell(1, 1);
    QTest::mouseClick(cancelled.BAnnulla, Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.Model.Symbol);
}

TEST(PagesDialogsView, SlidesDialogAddsByButtonAndReordersBeforeOk)
{
    DocumentBuilder b;
    TVekoggetto *start = b.page("Start");
    TVekoggetto *a = b.page("A");
    TVekoggetto *c = b.page("C");
    for (TVekoggetto *p : {start, a, c}) {
        p->Record.setI16(rec::page::SlideDelay, 3);
        // -1 ends the chain of slides. Start therefore has no follower, and the dialog's list
        // begins empty.
        p->Record.setI32(rec::page::NextSlide, -1);
    }
    TFslides dialog(&b.doc);
    dialog.Model.StartPage = start;
    ASSERT_TRUE(dialog.Fill());
    EXPECT_EQ(dialog.LpagCorr->text(), QStringLiteral("Start"));
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
    // Differs from the delay of 3 already in the records, so the 4 found in C's record at the end
    // must have been written by the dialog.
    dialog.Etempo->setValue(4);
    for (TVekoggetto *p : {a, c}) {
        dialog.VekListViewPag->setCurrentRow(dialog.Model.PageList.IndexOfId(p->Id()));
        dialog.ListView1->setCurrentItem(nullptr);
        // The model keeps a selection of its own besides the widget's. Both are cleared so that
        // each page is added at the end, giving A, then C.
        dialog.Model.Selected = -1;
        QTest::mouseClick(dialog.BAddPage, Qt::LeftButton);
    }
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(0), QStringLiteral("C"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(1), QStringLiteral("4"));
    dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(1));
    // Moves C above A. OK then has to write the chain as Start, C, A, which the NextSlide fields
    // below confirm.
    QTest::mouseClick(dialog.Bup, Qt::LeftButton);
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(0), QStringLiteral("C"));
    render(dialog, "slides_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(start->Record.i32(rec::page::NextSlide), c->Id());
    EXPECT_EQ(c->Record.i32(rec::page::NextSlide), a->Id());
    EXPECT_EQ(c->Record.i16(rec::page::SlideDelay), 4);
}

TEST(PagesDialogsView, ContentsDialogListsSelectedPagesAndTheAnchorTakesAnyNumber)
{
    DocumentBuilder b;
    // Created out of alphabetical order, so that alpha in the first row shows the list is sorted
    // by title.
    b.page("gamma");
    TVekoggetto *alpha = b.page("alpha");
    TVekoggetto *beta = b.page("beta");
    TFindice dialog(&b.doc);
    ASSERT_EQ(dialog.VekListViewPag->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.VekListViewPag->topLevelItem(0)->text(0), QStringLiteral("alpha"));
    // Beta is selected before alpha, yet the lines must come out in the order of the list and not
    // of the clicks.
    dialog.VekListViewPag->topLevelItem(1)->setSelected(true);
    dialog.VekListViewPag->topLevelItem(0)->setSelected(true);
    dialog.CBsel->setChecked(true);
    // The id of the checked button becomes the link mode, here 2.
    dialog.RGcoll->button(2)->setChecked(true);
    render(dialog, "contents_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    ASSERT_EQ(dialog.Model.Lines.size(), 2u);
    EXPECT_EQ(dialog.Model.Lines[0].Object, alpha);
    EXPECT_EQ(dialog.Model.Lines[1].Object, beta);
    EXPECT_EQ(dialog.Model.LinkMode, 2);

    TFancora anchor;
    // A spin box starts with a range of 0 to 99 and clamps what lies outside. These two numbers
    // come back unchanged only if the dialog has widened the range, up to the largest 32-bit
    // signed integer.
    anchor.Eancora->setValue(-2000000000);
    render(anchor, "anchor_dialog");
    EXPECT_EQ(anchor.Eancora->value(), -2000000000);
    anchor.Eancora->setValue(2147483647);
    EXPECT_EQ(anchor.Eancora->value(), 2147483647);
}

TEST(PagesDialogsView, PagePropertiesWriteTheFooterAndShowThePageAgain)
{
    DocumentBuilder b;
    TVekoggetto *page = b.page("Home");
    b.page("Legal");
    // The references are set to -1 first, so that the footer's new value and the header's
    // unchanged one can be told apart at the end.
    page->Record.setI32(rec::page::HeaderPage, -1);
    page->Record.setI32(rec::page::FooterPage, -1);
    page->Record.setI32(rec::page::NextSlide, -1);
    page->Record.setI32(rec::page::FrameSet, -1);
    // No frame is passed, which is why the frame tab must be hidden. The last argument picks the
    // tab the dialog opens on.
    TFpropTesto dialog(&b.doc, page, nullptr, nullptr, TFpropTestoModel::Tab::HeaderFooter);
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TabFrame)));
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TabHeader);
    EXPECT_EQ(dialog.BPassword->text(), QStringLiteral("Pass: [none]"));
    // The first button of the footer group stands for the stored value -2; the header has its own
    // group and must keep -1.
    dialog.RGpiede->button(0)->click();
    render(dialog, "page_properties_dialog");
    // The title is on another tab than the footer. One OK has to write the edits of both.
    dialog.PageControl1->setCurrentWidget(dialog.TabText);
    dialog.ETitolo->setText(QStringLiteral("Welcome"));
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(page->Record.i32(rec::page::FooterPage), -2);
    EXPECT_EQ(page->Record.i32(rec::page::HeaderPage), -1);
    EXPECT_EQ(page->DisplayName(), "Welcome");
}

TEST(PagesDialogsView, FloatingFrameDialogClampsAndInserts)
{
    DocumentBuilder b;
    b.page("Home");
    TVekoggetto *host = b.page("Host");
    // Without an existing object the dialog is in insert mode and starts from its defaults, a
    // width of 70 and a margin of 2.
    TFFloat dialog(&b.doc, nullptr, host->Number, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Insert independent frame"));
    EXPECT_EQ(dialog.EX->value(), 70);
    EXPECT_EQ(dialog.EMarginH->value(), 2);
    // The width may not pass 100: 150 reads back as 100 after the next click, and the same 100
    // must arrive in the record.
    dialog.EX->setValue(150);
    QTest::mouseClick(dialog.CBscroll, Qt::LeftButton);
    EXPECT_EQ(dialog.EX->value(), 100);
    EXPECT_TRUE(dialog.CBscroll->isChecked());
    render(dialog, "floating_frame_dialog");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Ownership of the new frame passes to the caller here; the dialog does not insert it into the
    // document itself.
    std::unique_ptr<TVekoggetto> made = dialog.Model.TakeCreated();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Record.i16(rec::field::FloatingWidth), 100);
    EXPECT_EQ(made->Record.u8(rec::field::FloatingScroll), 1);

    // Showing the host page itself is refused and the dialog stays open.
    TFFloat self(&b.doc, nullptr, host->Number, nullptr);
    self.show();
    // Makes the frame's content the very page that hosts it, which would nest without end.
    self.Model.PreviewPage = host->Number;
    ScriptedPrompter prompter;
    prompter.expectMessage("Can't insert page in self.");
    QTest::mouseClick(self.BOk, Qt::LeftButton);
    EXPECT_TRUE(self.isVisible());
    // A refused OK must leave nothing to take, or the caller could insert a frame the dialog had
    // rejected.
    EXPECT_FALSE(self.Model.TakeCreated());
}

TEST(PagesDialogsView, FrameSetEditorCopiesATemplateAndStoresTheMap)
{
    // Installed before any frame editor is built, since the editors below show a page in a frame.
    InstallTextBoxFactory();
    DocumentBuilder b;
    TVekoggetto *page = b.page("Main", "The page that gets frames.");
    page->Record.setI32(rec::page::FrameSet, -1);
    TInsiemeCornici editor;
    editor.resize(400, 300);
    editor.SetLinkedVekset(&b.doc);
    editor.SetMainPageNumber(page->Number);
    editor.show();

    // A template of two rows, the lower one showing a page of its own, written as a layout file.
    QTemporaryDir dir;
    const std::string good = dir.path().toStdString() + "/rows.frm";
    const std::string cut = dir.path().toStdString() + "/cut.frm";
    {
        // The maker lives only in this block. What the dialog gets later is the file, with no
        // frame objects shared between the two.
        TInsiemeCornici maker;
        maker.resize(400, 300);
        maker.SetLinkedVekset(&b.doc);
        maker.SetShowFramesOnly(true);
        maker.BuildSingleFrame(nullptr);
        maker.show();
        maker.TopFrame->SplitFrame(0, 80);
        ASSERT_EQ(maker.TopFrame->ChildFrames.size(), 2u);
        // The lower frame gets a real page on purpose: finding -1 in it after the copy shows that
        // the page references of a template are not taken over.
        maker.TopFrame->ChildFrames[1]->FrameRecord.Page = page->Number;
        plat::MemoryStream layout;
        ASSERT_TRUE(SaveFrameLayout(maker, layout, 0));
        layout.saveToFile(good);
        // The same layout without its last ten bytes, so that reading it fails at the end and not
        // at the first field.
        plat::MemoryStream(layout.data().substr(0, layout.data().size() - 10)).saveToFile(cut);
    }

    TFpropCorn dialog(&b.doc, &editor);
    dialog.resize(700, 480);
    // The dialog works on a frame set of its own, Editing, which starts as a single frame because
    // the page has no frame set yet.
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
    // A template that fails to load must leave the two frames of the earlier one in place.
    ASSERT_EQ(dialog.Editing->TopFrame->ChildFrames.size(), 2u);

    dialog.SelectFrame(dialog.Editing->TopFrame->ChildFrames[0]);
    EXPECT_TRUE(dialog.CBborder->isEnabled());
    dialog.SelectFrame(dialog.Editing->TopFrame);
    EXPECT_TRUE(dialog.CBborder->isEnabled()); // the top frame with child frames
    // The top frame can take a border once it has child frames, but has no neighbour to be resized
    // against.
    EXPECT_FALSE(dialog.CBresize->isEnabled());
    render(dialog, "frame_set_editor");

    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::int32_t slot = page->Record.i32(rec::page::FrameSet);
    // The page held -1 before, and the first frame set stored in the document gets slot 0.
    ASSERT_EQ(slot, 0);
    ASSERT_NE(b.doc.PageFrameSet(page->Number), nullptr);
    EXPECT_EQ(editor.MainPageNumber(), page->Number);
}

TEST(PagesDialogsView, LinkExplorerExploresTheEditorsPageAndSearchesReferences)
{
    DocumentBuilder b;
    TVekoggetto *target = b.page("Target");
    // Declared before the window because the snapshot callback captures the list by reference and
    // may run as long as the window exists.
    std::vector<TVekoggetto *> referrers;
    for (int i = 0; i < 12; ++i) {
        TVekoggetto *r = b.page("Referrer " + std::to_string(i));
        r->Record.setI32(rec::page::NextSlide, target->Id()); // a reference the document's own test sees
        referrers.push_back(r);
    }
    TFricerca window(&b.doc);
    // Supplies the explorer with a ready picture of the document: each referrer with a link to the
    // target. The rows under exploration come from here, while the later search goes through the
    // records.
    window.Model.TakeSnapshot = [&](ObjectId page) {
        TExploreSnapshot s;
        s.Explored = page;
        for (TVekoggetto *r : referrers)
            s.Pages.push_back({r->Id(), r->DisplayName(), {target->Id()}});
        return s;
    };
    window.Model.EditorPage = [&] { return target->Id(); };
    window.show();
    window.PageControl1->setCurrentWidget(window.TSdiag);
    // The exploration goes on after the tab is opened, so the test polls while the event loop
    // runs, until it has stopped and twelve rows are there. After five seconds it gives up and the
    // checks below fail instead of hanging.
    QDeadlineTimer deadline(5000);
    while ((window.Model.Running() || window.VekListViewDa->count() < 12) && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_EQ(window.Lcorrente->text(), QStringLiteral("Target"));
    ASSERT_EQ(window.VekListViewDa->count(), 12);
    EXPECT_EQ(window.VekListViewDa->item(0)->text(), QStringLiteral("Referrer 0"));
    render(window, "link_explorer");

    window.PageControl1->setCurrentWidget(window.TScerca);
    EXPECT_EQ(window.CBtipoRic->currentText(), QStringLiteral("...a link to the selected page (below):"));
    // The row is found by its text, so the test does not depend on where the list puts the target
    // among the referrers.
    for (int i = 0; i < window.VekListViewOgg->count(); ++i)
        if (window.VekListViewOgg->item(i)->text() == QStringLiteral("Target"))
            window.VekListViewOgg->setCurrentRow(i);
    QTest::mouseClick(window.IniziaRicerca, Qt::LeftButton);
    // The search finds the twelve pages through their NextSlide fields, set at the start.
    EXPECT_EQ(window.VekListViewTrov->count(), 12);
    EXPECT_FALSE(window.ProgressBar1->isVisible());
    render(window, "link_explorer_search");
}

TEST(PagesDialogsView, PagePropertiesWriteTheFrameOnlyOnceItsTabWasOpened)
{
    InstallTextBoxFactory();
    DocumentBuilder b;
    TVekoggetto *page = b.page("Main", "The page in a frame.");
    page->Record.setI32(rec::page::NextSlide, -1);
    TInsiemeCornici host;
    host.resize(400, 300);
    host.SetLinkedVekset(&b.doc);
    host.BuildSingleFrame(static_cast<TVektesto *>(page));
    host.show();
    host.TopFrame->SplitFrame(0, 80);
    ASSERT_EQ(host.TopFrame->ChildFrames.size(), 2u);
    TVekFrame *frame = host.TopFrame->ChildFrames[1];
    // Confirms that the lower of the two frames shows the page, as the dialog is opened below on
    // this pair of page and frame.
    ASSERT_EQ(frame->PageObject(), page);
    frame->FrameRecord.SetName("body");

    // The order matters: the first case must leave "body" in place, because the second expects to
    // find that name on opening. The other way round it would find "renamed".
    struct Case {
        TFpropTestoModel::Tab tab;
        const char *name;
    } cases[] = {{TFpropTestoModel::Tab::Text, "body"}, {TFpropTestoModel::Tab::Frame, "renamed"}};
    for (const Case &c : cases) {
        TFpropTesto dialog(&b.doc, page, &host, frame, c.tab);
        EXPECT_TRUE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TabFrame)));
        EXPECT_EQ(dialog.ENomeCornice->text(), QStringLiteral("body"));
        // Typed in both cases, even when the frame tab was not the one opened; whether the text is
        // written depends on the tab alone.
        dialog.ENomeCornice->setText(QStringLiteral("renamed"));
        // Confirms through the method behind OK, so the dialog need not be shown and no click is
        // involved.
        dialog.ApplyOk();
        EXPECT_EQ(frame->FrameRecord.Name(), c.name);
        EXPECT_TRUE(host.Modified);
    }
}

} // namespace
