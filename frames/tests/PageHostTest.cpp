// The frame set as page host, offscreen and event-driven: the page shown and shown again, links followed through
// posted calls (pages, previous-page links, links of another document, a page-local link whose page is rebuilt
// before the call runs), the history, a failed page change that breaks the frame set for good, slide shows on the
// manual clock, new pages for unknown numbers in the writer and none in the reader, frames found by name.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "edit/uVekTextEdit.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/OxSpellers.h"
#include "foundation/PageSetup.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "objects/tests/ObjectsOnPage.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyTable.h"
#include "pageview/uVekpage.h"
#include "platform/Timer.h"
#include "print/uVekpageP.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/SpellTestSupport.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Each test gets a fresh three-page document and a frame set linked to it, and the two handlers
// note page changes and followed links in the members below. SetMainPageNumber acts at once,
// whereas PostFollowLink and PostShowPage only queue a call, which waits until run() delivers the
// pending events. The link handler records without navigating, so a page number that moves after a
// link was moved by the frame set itself. Boxes and page views go with the page they belong to, so
// tests ask for them again after a page change.
class PageHost : public ::testing::Test {
protected:
    DocumentBuilder b;
    // A reference into the builder, so b has to be declared before it.
    TVekset &doc = b.doc;
    std::vector<TVekoggetto *> pages;
    std::unique_ptr<TInsiemeCornici> fs;
    int changes = 0;
    // The object pointers serve for comparing addresses with objects the document holds. A copied
    // link is gone after the call, so its pointer must not be followed.
    std::vector<std::pair<QObject *, TVekoggetto *>> links; // what OnDoLink heard
    // The kind and name of each link heard, read during the call: a copied link lives only as long as the call.
    std::vector<std::pair<TOggettiHel, std::string>> heard;

    void SetUp() override
    {
        // In manual mode time moves only through Advance, so slide delays can be tested to the
        // exact tick without waiting.
        plat::services().Get<plat::TimerDriver>().SetManual(true);
        InstallTextBoxFactory();
        // The order of creation gives the numbers: pages[0] is page 0, pages[1] is page 1,
        // pages[2] is page 2. The tests use index and number interchangeably.
        for (const char *title : {"Cover", "Second", "Third"})
            pages.push_back(b.page(title, std::string("The page called ") + title + "."));
        fs = std::make_unique<TInsiemeCornici>();
        fs->resize(400, 300);
        fs->SetLinkedVekset(&doc);
        fs->OnPageChanged = [this](QObject *) { ++changes; };
        // The object may be null. It is then noted as kind none with an empty name, which keeps
        // heard in step with links.
        fs->OnDoLink = [this](QObject *sender, TVekoggetto *object) {
            links.emplace_back(sender, object);
            heard.emplace_back(object ? object->Kind : none, object ? object->DisplayName() : std::string());
        };
        fs->show();
    }
    // The frame set goes first, while the document it is linked to and the members its handlers
    // write to are still alive.
    void TearDown() override { fs.reset(); }

    // The text of the page the top frame shows.
    std::string shownTitle() const
    {
        // Without a page shown there is no page object, and the title reads as empty.
        TVektesto *page = fs->MainPageObject();
        return page ? page->DisplayName() : std::string();
    }
    static void run() { QCoreApplication::processEvents(); }
    // Shows Page for editing (committed when left) and makes its box the current control; nil without a box.
    TVekbox *editBoxOfPage(int page)
    {
        fs->SetSaveOnExit(true);
        fs->SetMainPageNumber(page);
        return testing_support::CurrentEditBox(*fs);
    }
    // The positions are character offsets in the paragraph. Equal values select nothing and just
    // place the caret, as 7, 7 does at the end of "one two".
    static void select(TVekbox &box, int para, int from, int to) { testing_support::SelectInBox(box, para, from, to); }
};

TEST_F(PageHost, ShowsAPageAndTheSameNumberOnlyRefocusesWhileAShowPageRequestRebuildsIt)
{
    EXPECT_EQ(fs->Navigator.ShowCoverPage(), 0);
    EXPECT_EQ(shownTitle(), "Cover");
    EXPECT_EQ(changes, 1);
    ASSERT_NE(fs->TopFrame, nullptr);
    // A QPointer turns null when its widget is destroyed, so the end of the test can tell a
    // rebuilt view from one that was reused.
    QPointer<TVekpage> view = fs->TopFrame->PageView();
    ASSERT_NE(view, nullptr);

    fs->SetMainPageNumber(0);
    EXPECT_EQ(changes, 1) << "the page shown already is not shown again";
    // The counter would miss a rebuild that fires no event, so the view itself is compared as
    // well.
    EXPECT_EQ(fs->TopFrame->PageView(), view.data());

    fs->Navigator.PostShowPage(-1);
    EXPECT_EQ(changes, 1) << "a request runs later, never inside the caller";
    run();
    EXPECT_EQ(changes, 3) << "cleared, then the same page shown anew";
    EXPECT_EQ(fs->MainPageNumber(), 0);
    EXPECT_TRUE(view.isNull()) << "the page view was rebuilt";
}

TEST_F(PageHost, FollowingPageLinksKeepsAHistoryToGoBackThrough)
{
    fs->SetMainPageNumber(0);
    fs->Navigator.PostFollowLink(fs->CurrentBox(), pages[1]);
    run();
    EXPECT_EQ(fs->MainPageNumber(), 1);
    // The box is asked for anew because the one of page 0 was left behind with its page.
    fs->Navigator.PostFollowLink(fs->CurrentBox(), pages[2]);
    run();
    EXPECT_EQ(fs->MainPageNumber(), 2);
    // Each link followed adds the page being left: 0 when going to page 1, then 1 when going to
    // page 2.
    EXPECT_EQ(fs->Navigator.History, (std::vector<int>{0, 1}));
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links.back().second, pages[2]);

    EXPECT_EQ(fs->Navigator.ShowPreviousPage(), 1);
    EXPECT_EQ(fs->MainPageNumber(), 1);
    EXPECT_EQ(fs->Navigator.History, (std::vector<int>{0, 1})) << "showing the previous page keeps it in the history";
    // ShowPreviousPage left the 1 in the list, so this first GoBack answers 1 although page 1 is
    // already shown. It takes one entry off, leaving {0}, and the next call answers 0 and leaves
    // the list empty.
    EXPECT_EQ(fs->Navigator.GoBack(), 1);
    EXPECT_EQ(fs->Navigator.GoBack(), 0);
    EXPECT_EQ(fs->MainPageNumber(), 0);
    EXPECT_TRUE(fs->Navigator.History.empty());
    const int before = changes;
    EXPECT_EQ(fs->Navigator.GoBack(), 0) << "an empty history answers the page shown";
    EXPECT_EQ(changes, before);
}

TEST_F(PageHost, APreviousPageLinkJumpsFromTheBoxsPageEvenToPageZero)
{
    // This link names an action instead of a target, so the page to show is worked out only when
    // the link is followed.
    TVekoggetto *previous = b.make(speclink, static_cast<int>(vek::SpecialAction::PreviousPage));
    // All pages share one group and get the orders 0, 1 and 2, which puts page 0 directly before
    // page 1.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        vek::PageEdit(*pages[i]).SetGroup(0);
        vek::PageEdit(*pages[i]).SetOrder(i);
    }
    fs->SetMainPageNumber(1);
    fs->Navigator.PostFollowLink(fs->CurrentBox(), previous);
    run();
    // Zero is a valid page number here and must not be taken for "no previous page".
    EXPECT_EQ(fs->MainPageNumber(), 0);
    EXPECT_EQ(fs->Navigator.History, (std::vector<int>{1}));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].second, pages[0]) << "the handler hears of the page shown";
    EXPECT_EQ(links[0].first, fs.get()) << "the clicked box went with its page: the handler hears the frame set";
}

TEST_F(PageHost, ALinkOfAnotherDocumentIsIgnoredAndAPageLocalLinkSurvivesARebuild)
{
    fs->SetMainPageNumber(0);
    DocumentBuilder other;
    TVekoggetto *foreign = other.page("Elsewhere", "x");
    fs->Navigator.PostFollowLink(fs->CurrentBox(), foreign);
    run();
    EXPECT_TRUE(links.empty()) << "another document's link is nobody's business here";
    EXPECT_EQ(fs->MainPageNumber(), 0);

    // A link that only the working copy holds: the page is rebuilt before the posted call runs.
    auto local = std::make_unique<TVekoggetto>();
    // The copy has the kind and address of a real link but is marked as not registered, so it
    // cannot be looked up in the document later.
    local->Assign(*b.link("http://example.org/"));
    local->Registered = false;
    fs->Navigator.PostFollowLink(fs->CurrentBox(), local.get());
    // The object is destroyed while the call is still queued, so the posted call can work only if
    // it carries a copy of its own.
    local.reset();
    // Clearing also takes away the box that was passed as the sender. The call then has to manage
    // without both of its arguments.
    fs->Clear();
    fs->SetMainPageNumber(1);
    run();
    ASSERT_EQ(links.size(), 1u);
    // The kind and name come from heard, as the copy behind links[0] no longer exists at this
    // point.
    EXPECT_EQ(heard[0].first, internetLink);
    EXPECT_EQ(heard[0].second, "http://example.org/");
}

TEST_F(PageHost, AFailedPageChangeBreaksTheFrameSetForGood)
{
    ScriptedPrompter prompts;
    // The expected message is set up before the failing change, because the frame set reports the
    // failure while SetMainPageNumber is still running.
    prompts.expectMessage("Unknown error. Better to save and exit. You might have to reboot.");
    // The exception rises in the middle of a page change. It must not leave SetMainPageNumber, and
    // PageChanging has to be reset on this path too.
    fs->OnPageChanged = [](QObject *) { throw std::runtime_error("handler failed"); };
    fs->SetMainPageNumber(1);
    EXPECT_TRUE(fs->Broken);
    EXPECT_FALSE(fs->PageChanging);
    // With a working handler back in place, a count of 0 shows that the next change was refused
    // and did not merely fail again.
    fs->OnPageChanged = [this](QObject *) { ++changes; };
    fs->SetMainPageNumber(2);
    EXPECT_EQ(changes, 0);
    // The number is 1 and not -1 because the page had already become the main page when its
    // handler threw.
    EXPECT_EQ(fs->MainPageNumber(), 1);
}

TEST_F(PageHost, AnUnknownNumberMakesAPageInTheWriterAndNothingInTheReader)
{
    fs->SetMainPageNumber(40);
    EXPECT_EQ(fs->MainPageNumber(), -1) << "the reader makes no page";
    EXPECT_EQ(fs->TopFrame, nullptr);

    InstallFrameSetEditing();
    // Read before the request, since the new page takes the next slot. With three pages that is 3,
    // so asking for page 40 ends up showing page 3.
    const int firstFree = doc.Objects().SlotCount(testoHtml);
    fs->SetMainPageNumber(40);
    EXPECT_EQ(fs->MainPageNumber(), firstFree) << "the writer shows a new page under its own number";
    ASSERT_NE(fs->MainPageObject(), nullptr);
    EXPECT_NE(fs->TopFrame, nullptr);
}

TEST_F(PageHost, ASlideAdvancesAfterItsDelayThroughTheLinkHandler)
{
    struct Case {
        // due is the delay times the unit, 30 * 1000 = 30000 for the first case. A delay of 0 does
        // not mean "no slide": the jump still comes, after 100.
        int delay, unit, due;
    };
    for (const Case c : {Case{30, 1000, 30000}, Case{0, 1000, 100}}) {
        SCOPED_TRACE(c.delay);
        // Without clearing, the second round would ask for page 0 while it is shown, which only
        // refocuses it.
        fs->Clear();
        links.clear();
        heard.clear();
        const vek::PageEdit page(*pages[0]);
        page.SetNextSlide(pages[1]->Id());
        page.SetSlideDelay(c.delay);
        fs->SetReadOnly(true);
        fs->ActivePreviewOn = true;
        fs->Navigator.SlideUnit = c.unit;
        fs->SetMainPageNumber(0);
        auto &clock = plat::services().Get<plat::TimerDriver>();
        // Stopping one tick early, at 29999 or 99, and then adding the last one pins the delay
        // from both sides.
        clock.Advance(c.due - 1);
        run();
        EXPECT_TRUE(links.empty());
        clock.Advance(1);
        run();
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].first, fs.get()) << "the frame set itself sends the slide's link";
        EXPECT_EQ(links[0].second, pages[1]);
        EXPECT_EQ(fs->MainPageNumber(), 0) << "the jump is left to the link handler";
        // Only the last entry is compared, so what the first round left in the history does not
        // matter.
        EXPECT_EQ(fs->Navigator.History.back(), 0) << "but the history records it";
    }
}

TEST_F(PageHost, FramesAreFoundByNameWithoutCaseAndTheirPagesShownThere)
{
    fs->SetMainPageNumber(0);
    ASSERT_NE(fs->TopFrame, nullptr);
    // The frame is called by three spellings in this test, PAG0, pag0 and Pag0, and each has to
    // reach the same frame.
    EXPECT_EQ(TVekFrameSetNavigator::FindFrameByName(fs.get(), "PAG0"), fs->TopFrame.data());
    EXPECT_EQ(TVekFrameSetNavigator::FindFrameByName(fs.get(), "nowhere"), nullptr);
    EXPECT_EQ(fs->Navigator.SelectFrameByName("pag0"), 1);
    EXPECT_TRUE(fs->Navigator.ShowInNamedFrame("Pag0", pages[2], -1, 0));
    // Showing a page in a named frame puts the frame set into a temporary state, which is also
    // read-only.
    EXPECT_TRUE(fs->IsShowingTmpFrameSet());
    EXPECT_TRUE(fs->ReadOnly());
    ASSERT_NE(fs->TopFrame->PageView(), nullptr);
    EXPECT_EQ(fs->TopFrame->PageView()->ShownPage, pages[2]);
    EXPECT_FALSE(fs->Navigator.ShowInNamedFrame("nowhere", pages[1], -1, 0));
}

TEST_F(PageHost, SearchesFindInThePageShownAndAnchorsAreAskedOfItsView)
{
    // The word stands at offsets 0 and 8, which are the two hits expected below.
    DocumentBuilder::setText(pages[1], "one two one");
    fs->SetMainPageNumber(1);
    EXPECT_TRUE(fs->Navigator.FindFirst("one"));
    auto *box = qobject_cast<TVekbox *>(fs->CurrentBox());
    ASSERT_NE(box, nullptr);
    // The pair is paragraph and character, both counted from zero.
    EXPECT_EQ(box->Model().GetSelStart(), std::make_pair(0, 0));
    // The next search goes on from the current control, so the box holding the first hit is made
    // current.
    fs->SetCurrentControl(box);
    EXPECT_TRUE(fs->Navigator.FindNext("one"));
    EXPECT_EQ(box->Model().GetSelStart(), std::make_pair(0, 8));
    // The search does not wrap: after the hit at 8 it reports failure instead of returning to 0.
    EXPECT_FALSE(fs->Navigator.FindNext("one"));
    EXPECT_FALSE(fs->Navigator.FindFirstInMainPage("three"));
    // An empty word counts as not found, so it cannot match at every position.
    EXPECT_FALSE(fs->Navigator.FindNext(""));
    EXPECT_FALSE(fs->Navigator.GotoAnchor(-1));
}

TEST_F(PageHost, TheWritersCutAndPasteActOnTheCurrentBox)
{
    InstallBoxEditing();
    DocumentBuilder::setText(pages[1], "one two");
    TVekbox *box = editBoxOfPage(1);
    ASSERT_NE(box, nullptr);
    // Characters 3 to 7 are " two" with its leading space. Cutting leaves "one", and pasting at
    // offset 0 gives " twoone".
    select(*box, 0, 3, 7);
    CutSelection(*fs);
    EXPECT_TRUE(fs->Modified);
    EXPECT_EQ(box->Model().Paragraphs[0]->Text, "one");
    select(*box, 0, 0, 0);
    PasteClipboard(*fs);
    EXPECT_EQ(box->Model().Paragraphs[0]->Text, " twoone");
    SelectAll(*fs);
    EXPECT_TRUE(box->Model().SelectionExists);
}

// A page of a fixture document with text, a picture and a table, as the page host shows it to a reader.
TEST_F(PageHost, ShowsAPageWithTextAPictureAndATable)
{
    InstallImageControl();
    InstallTableControl();
    QTemporaryDir dir;
    TVekoggetto *picture = testing_support::PictureFromBitmap(doc, dir, "meadow.bmp", {120, 60}, QColor(40, 160, 60));
    ASSERT_NE(picture, nullptr);
    // The page does not embed the picture itself but a registered image object made from it, whose
    // id goes into the page text.
    TVekoggetto *placed = doc.Objects().Register(TVeksetEditor(doc).AddImmagineNew(picture));
    TVekoggetto *t = b.gridTable(1, 2);
    vek::TableEdit(*t).SetBorder(1);
    // An embedded object is written as <$ and its id in hexadecimal. Each <T> ends the text of one
    // cell, so there are two for the table of one row and two columns.
    TVekoggetto *page = b.page("Shown", "A picture <$" + testing_support::hex(placed->Id()) +
                                            "> in a line of text.<Z S0 ><$" + testing_support::hex(t->Id()) +
                                            "><Z S0 >Left cell<T><Z S0 >Right cell<T><Z S0 >After the table.");
    fs->resize(480, 320);
    fs->SetReadOnly(true);
    fs->SetMainPageNumber(static_cast<int>(page->Number));
    run();
    // A fixed 32-bit format lets the pixels be compared with the exact colour the bitmap was
    // filled with.
    const QImage shot = fs->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(SaveRendering(shot, "page_host_page"));
    int green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            green += shot.pixelColor(x, y) == QColor(40, 160, 60);
    // The bitmap has 120 * 60 = 7200 pixels. Asking for more than 3600 of the exact colour leaves
    // room for some that are blended or covered.
    EXPECT_GT(green, 120 * 60 / 2) << "the picture shows";
    EXPECT_GT(DarkPixels(shot, shot.rect()), 300) << "the text and the table's lines show";
}

// The writer keeps the caret's place across a rebuild of the page: in the page's own box, and inside a table cell.
TEST_F(PageHost, TheCaretPathComesBackAfterThePageIsRebuilt)
{
    InstallTableControl();
    TVekoggetto *t = b.gridTable(1, 2);
    TVekoggetto *page = b.page("Tabled", "Before<Z S0 ><$" + testing_support::hex(t->Id()) +
                                             "><Z S0 >Left<T><Z S0 >Right cell<T><Z S0 >After");
    const int number = static_cast<int>(page->Number);
    fs->SetMainPageNumber(number);

    auto *main = qobject_cast<TVekbox *>(fs->MainPageBox());
    ASSERT_NE(main, nullptr);
    select(*main, 0, 1, 4);
    // The path is taken from the current control, so the box with the selection has to be current
    // before SaveCaretPath runs.
    fs->SetCurrentControl(main);
    std::vector<TPosListEl> path;
    SaveCaretPath(*fs, path);
    // The path holds one element per level of nesting: one for the page's own box, two for a cell
    // inside a table on it.
    ASSERT_EQ(path.size(), 1u);
    fs->Clear();
    fs->SetMainPageNumber(number);
    RestoreCaretPath(*fs, path);
    // The old box went with the cleared page, so the pointer is fetched again before use.
    main = qobject_cast<TVekbox *>(fs->CurrentControl());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Model().GetSelStart(), std::make_pair(0, 1));
    EXPECT_EQ(main->Model().GetSelEnd(), std::make_pair(0, 4));

    // Inside the second cell of the table.
    TVekbox *table = nullptr;
    for (TVekbox *box : fs->findChildren<TVekbox *>())
        if (box->IsTableBox())
            table = box;
    ASSERT_NE(table, nullptr);
    TVekbox *cell = table->CellAt(0, 1);
    ASSERT_NE(cell, nullptr);
    select(*cell, 0, 2, 5);
    fs->SetCurrentControl(cell);
    // The vector still holds the single element from the first half. A size of 2 and not 3 shows
    // that saving replaces the old content.
    SaveCaretPath(*fs, path);
    ASSERT_EQ(path.size(), 2u);
    // The outer element names the cell to enter, row 0 and column 1. The selection within the cell
    // belongs to the inner level.
    EXPECT_EQ(path[0].Row, 0);
    EXPECT_EQ(path[0].Col, 1);
    fs->Clear();
    fs->SetMainPageNumber(number);
    RestoreCaretPath(*fs, path);
    auto *restored = qobject_cast<TVekbox *>(fs->CurrentControl());
    ASSERT_NE(restored, nullptr);
    EXPECT_NE(restored, main);
    // The rebuilt cell is a new object, so it is recognised by its text and not by its address.
    EXPECT_EQ(restored->Model().Paragraphs[0]->Text, "Right cell");
    EXPECT_EQ(restored->Model().GetSelStart(), std::make_pair(0, 2));
    EXPECT_EQ(restored->Model().GetSelEnd(), std::make_pair(0, 5));
}

// The writer's interactive spelling check runs from the caret of the current box through the linked checker, and
// nothing runs without an open checker.
TEST_F(PageHost, TheSpellingCheckRunsFromTheCaretThroughTheLinkedChecker)
{
    InstallBoxEditing();
    spelltest::ScriptedEngine *engine = spelltest::InstallScriptedEngine();
    // Both misspelled words are flagged, so a check that wrongly began at the start of the text
    // would stop at "Helo".
    engine->Flags["Helo"] = {SpellUnknownInputWord, {"Hello"}};
    engine->Flags["wrld"] = {SpellUnknownInputWord, {"world"}};
    TOxSpellChecker checker;
    checker.ShowProgressWin = false;
    DocumentBuilder::setText(pages[1], "Helo big wrld");
    fs->SetMainPageNumber(1);
    auto *box = qobject_cast<TVekbox *>(fs->CurrentBox());
    ASSERT_NE(box, nullptr);
    TVekTextPos at;
    at.ParaIndex = 0;
    // Offset 6 lies inside "big", after "Helo" and before "wrld".
    at.CharIndex = 6;
    // The position was given only as paragraph and character index, so the model completes it
    // before it is used as a selection end.
    box->Model().ResolvePosition(at);
    box->SetSelectionEnds(at, at);
    fs->SetCurrentControl(box);

    fs->LinkedSpellChecker = &checker;
    CheckSpellingFromCaret(*fs);
    EXPECT_EQ(checker.Dialog(), nullptr) << "a closed checker checks nothing";

    checker.Open();
    ASSERT_TRUE(checker.IsOpen());
    CheckSpellingFromCaret(*fs);
    TOxSpellerDialog *dialog = checker.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->EditedWord, "wrld") << "the word before the caret is not visited";
    EXPECT_FALSE(checker.CheckAllPages);
    // CheckSpellingFromCaret returned with the dialog still open, so the test has to end the check
    // itself.
    dialog->CloseClicked();
}

// A PDF printer for the page host: the printer question answers Confirm (counted in Asked), and Text reads back
// what was printed.
struct PdfPrinting {
    // The order of the members matters: pdf is built from out, and setup takes the address of
    // printer.
    QTemporaryDir out;
    QString pdf = out.path() + "/page.pdf";
    QPrinter printer{QPrinter::HighResolution};
    TPageSetupDialog setup{&printer};
    bool confirm = false;
    int asked = 0;

    explicit PdfPrinting(TVekCustomFrameSet &fs)
    {
        InstallPrintables();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(pdf);
        // The frame set keeps pointers into this object from here on, so it must neither move nor
        // go away while printing is possible.
        fs.PageSetupDialog = &setup;
        fs.PrinterSetupDialog = [this] {
            ++asked;
            return confirm;
        };
    }
    // The existence of the file is the only evidence used, so a test that prints twice must remove
    // the file in between.
    bool printed() const { return QFile::exists(pdf); }
    std::string text() const
    {
        QProcess p;
        // The dash sends the text to standard output. If the tool is absent or fails, the result
        // is empty and the text checks fail.
        p.start("pdftotext", {pdf, "-"});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().toStdString();
    }
};

// The page of the current box prints after the printer was confirmed, with its settings kept; declined, nothing
// is printed; a followed link whose onclick prints does the same.
TEST_F(PageHost, PrintsThePageOfTheCurrentBoxOnceThePrinterIsConfirmed)
{
    PdfPrinting printing(*fs);
    fs->SetMainPageNumber(1);

    // With no box passed, the page is taken from the current box. The first argument makes the
    // printer question come up, as the counter shows.
    fs->PrintPage(true, nullptr);
    EXPECT_EQ(printing.asked, 1);
    EXPECT_FALSE(printing.printed()) << "declined: nothing printed";

    printing.confirm = true;
    fs->PrintPage(true, nullptr);
    ASSERT_TRUE(printing.printed());
    EXPECT_NE(printing.text().find("The page called Second."), std::string::npos);

    // A link that prints when it is followed.
    QFile::remove(printing.pdf);
    TVekoggetto *printLink = b.link("http://example.org/");
    printLink->SetAttribute("onclick", "window.Print(1)");
    fs->Navigator.PostFollowLink(fs->CurrentBox(), printLink);
    run();
    // Two direct prints and the followed link make three questions: printing by link asks as well.
    EXPECT_EQ(printing.asked, 3);
    ASSERT_TRUE(printing.printed());
    EXPECT_NE(printing.text().find("The page called Second."), std::string::npos);
}

// In the writer a page prints with the edits not yet committed: they are committed first, the page is shown again
// and the caret comes back where it was. Declining the printer commits nothing.
TEST_F(PageHost, ThePageAsEditedPrintsAndTheCaretStays)
{
    InstallBoxEditing();
    InstallFrameSetEditing();
    PdfPrinting printing(*fs);
    DocumentBuilder::setText(pages[1], "one two");
    TVekbox *box = editBoxOfPage(1);
    ASSERT_NE(box, nullptr);
    select(*box, 0, 7, 7);
    // The paste changes only the box's model. The page in the document still reads "one two",
    // which lets the test see when the commit happens.
    ASSERT_TRUE(TVekTextEditor(box->Model()).PasteText(" three", "Paste"));
    const std::pair<int, int> caret = box->Model().GetSelStart();
    // The page is looked up in the document at every call, so the lambda sees its stored state
    // before and after the commit. FindWords answers the word found, or an empty string.
    const auto stored = [&] {
        return static_cast<TVektesto *>(doc.Objects().GetObject(testoHtml, 1))->FindWords("three", "", 0, "", "");
    };

    fs->PrintPage(true, box);
    EXPECT_FALSE(printing.printed());
    EXPECT_EQ(stored(), "") << "declined: the page stays as it was stored";
    // The same box object is still current, so declining did not rebuild the page either.
    EXPECT_EQ(fs->CurrentBox(), box);

    printing.confirm = true;
    fs->PrintPage(true, box);
    ASSERT_TRUE(printing.printed());
    EXPECT_NE(printing.text().find("one two three"), std::string::npos);
    EXPECT_EQ(stored(), "three");
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), 3) << "no page was added";
    // Committing showed the page again with new boxes, so box is not used from here on.
    auto *shown = qobject_cast<TVekbox *>(fs->CurrentBox());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Model().Paragraphs[0]->Text, "one two three");
    EXPECT_EQ(shown->Model().GetSelStart(), caret);
}

// Checking every page shows each live page in turn, passes a freed slot over without making a page there, and
// brings the page shown before back with the settings it had.
TEST_F(PageHost, CheckingAllPagesVisitsEveryLivePageAndComesBack)
{
    InstallBoxEditing();
    InstallFrameSetEditing();
    // No words are flagged, so the run meets no error and reaches the final message without a
    // dialog.
    spelltest::ScriptedEngine *engine = spelltest::InstallScriptedEngine();
    TOxSpellChecker checker;
    checker.ShowProgressWin = false;
    checker.Open();
    ASSERT_TRUE(checker.IsOpen());
    fs->LinkedSpellChecker = &checker;
    fs->AutoSpellCheckOn = true;
    pages[1]->Clear(); // a freed slot between two pages
    ASSERT_TRUE(pages[1]->IsFree());
    const int slotCount = doc.Objects().SlotCount(testoHtml);
    fs->SetMainPageNumber(2);
    std::vector<int> shown;
    // Installed only after page 2 is up, so that first showing is not in the list.
    fs->OnPageChanged = [&](QObject *) { shown.push_back(fs->MainPageNumber()); };

    ScriptedPrompter prompts;
    prompts.expectMessage(SpellCheckCompleteText);
    CheckSpellingAllPages(*fs);
    // Page 2 is both the last live page and the one to come back to, so it appears once: {0, 2}
    // and not {0, 2, 2}.
    EXPECT_EQ(shown, (std::vector<int>{0, 2})) << "the live pages in turn, the page shown before last";
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), slotCount) << "no page was made in the freed slot";
    EXPECT_TRUE(pages[1]->IsFree());
    // Proves that words were really checked and the pages not just leafed through.
    EXPECT_GT(engine->VerifyCalls, 0);
    EXPECT_EQ(fs->MainPageNumber(), 2);
    EXPECT_TRUE(fs->ShowNested);
    EXPECT_TRUE(fs->AutoSpellCheckOn);
    EXPECT_FALSE(checker.CheckAllPages);
}

// A bitmap alone on the clipboard pastes as the picture the frame set's handler makes of it; in wrapper mode the
// handler is not asked.
TEST_F(PageHost, APastedBitmapBecomesThePictureTheHandlerMakes)
{
    InstallBoxEditing();
    InstallImageControl();
    QTemporaryDir dir;
    TVekoggetto *picture = testing_support::PictureFromBitmap(doc, dir, "made.bmp", {30, 20}, QColor(200, 0, 0));
    ASSERT_NE(picture, nullptr);
    int asked = 0;
    // The handler answers through its reference parameter: the object it puts there is what gets
    // pasted.
    fs->OnImageFromClip = [&](QObject *, TVekoggetto *&object) {
        ++asked;
        object = doc.Objects().Register(TVeksetEditor(doc).AddImmagineNew(picture));
    };
    TVekbox *box = editBoxOfPage(1);
    ASSERT_NE(box, nullptr);
    // An empty selection at the start makes the paste insert without replacing text.
    select(*box, 0, 0, 0);
    // Only an image goes on the clipboard, with no text beside it, which is the case in which the
    // handler is asked.
    QImage bitmap(10, 10, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(bitmap);

    PasteClipboard(*fs);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box->Model().Paragraphs[0]->Objects.size(), 1u) << "the picture stands in the text";

    fs->Wrapper = true;
    PasteClipboard(*fs);
    EXPECT_EQ(asked, 1) << "wrapper mode pastes text only";
}

} // namespace
