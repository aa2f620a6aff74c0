// The page view on screen: showing a page through its working copy, committing, discarding and closing it,
// scroll bars and modes, anchors, auto links, searching from the page and the background-only view.
#include "../../foundation/tests/Rendered.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekboxView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using testing_support::DocumentBuilder;
using testing_support::FakeFrameSet;

namespace {

// Sets up a document with one stored page, "First", and a page view of 400 by 300 attached to a
// frame set that records what the view asks of it. Most tests follow the same path: ShowPage makes
// an unregistered working copy, edit() changes its box and marks the page modified, and SavePage
// puts the copy into the document in place of the stored object. Because a commit replaces the
// object, results are looked up again by number through storedText(). Other tests drive scrolling,
// anchors, auto links, embedded frame sets and searching on the same view, with small fakes for
// the elements a page registers.
class PageView : public ::testing::Test {
protected:
    DocumentBuilder b;
    // Refers into the builder, so b has to be declared before it.
    TVekset &doc = b.doc;
    FakeFrameSet fs{&doc};
    std::unique_ptr<TVekpage> page;
    TVekoggetto *first = nullptr; // replaced (and freed) by a commit: use firstNumber after one
    int firstNumber = -1;

    void SetUp() override
    {
        InstallTextBoxFactory();
        first = b.page("First", "Alpha beta. The end");
        firstNumber = first->Number;
        page = newPage();
    }
    // The view is destroyed while the document and the frame set it points to are still alive.
    void TearDown() override { page.reset(); }

    // Makes a further view on the same document and frame set, showing nothing yet; tests with two
    // or three views use it to let them compete for one page.
    std::unique_ptr<TVekpage> newPage()
    {
        auto p = std::make_unique<TVekpage>(&doc);
        p->SetFrameSet(&fs);
        p->resize(400, 300);
        return p;
    }
    // The cast is unchecked: pass only objects known to be texts, such as those from b.page() or
    // from a testoHtml lookup.
    TVektesto *stored(TVekoggetto *o) { return static_cast<TVektesto *>(o); }
    // Replaces the box's text, as an edit would, and marks the page modified.
    static void edit(TVekpage &p, const std::string &body)
    {
        // A stored text ends with a null byte. It is appended as a character here, and the
        // expected strings below add it with std::string(1, '\0'), because a null inside a literal
        // would end the string there.
        plat::MemoryStream s("<Z S0 >" + body + '\0');
        p.Box()->Model().LoadText(0, &s, nullptr, nullptr);
        // The mark decides what SavePage does: an unmodified page is not committed over one that
        // was replaced meanwhile.
        p.SetModified();
    }
    // Looks the page up by number at each call, so it reads the object that stands in the document
    // now, not one a commit has replaced.
    std::string storedText(int number) { return testing_support::text(doc.Objects().GetObject(testoHtml, number)); }
};

TEST_F(PageView, ShowsAWorkingCopyOfThePageInItsBoxWithBothBars)
{
    // ShowPage returns the stored object it was given, not the copy it shows; null means it
    // refused.
    EXPECT_EQ(page->ShowPage(stored(first)), first);
    ASSERT_NE(page->Box(), nullptr);
    EXPECT_NE(page->WorkingCopy(), first);
    EXPECT_FALSE(page->WorkingCopy()->Registered);
    EXPECT_EQ(page->ShownPage, first);
    EXPECT_EQ(page->ShownPageNumber, firstNumber);
    EXPECT_FALSE(page->NewText);
    EXPECT_EQ(page->Box()->Model().Paragraphs[0]->Text, "Alpha beta. The end");
    EXPECT_EQ(page->Box()->parentWidget(), page->viewport());
    // The page stands in its frame set's registry and its box in the page's.
    EXPECT_EQ(fs.pages.Get(page->FrameSetIndex), page.get());
    EXPECT_EQ(page->Registry.Get(0), page->Box());
    EXPECT_EQ(page->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(page->verticalScrollBar()->singleStep(), TVekpage::ScrollIncrement);
    // A page of the document is shown only through a copy: an unregistered text is refused here.
    TVektesto loose;
    EXPECT_EQ(page->ShowPage(&loose), nullptr);
    // The refused call leaves the page shown before in place.
    EXPECT_EQ(page->ShownPage, first);
}

TEST_F(PageView, SavingTwiceCommitsOnce)
{
    page->ShowPage(stored(first));
    edit(*page, "Changed");
    // The commit stamps the counter's value on the object as its revision, so 7 and later 9 tell
    // the two saves apart.
    doc.Header().setSaveCounter(7);
    page->SavePage();
    TVekoggetto *committed = doc.Objects().GetObject(testoHtml, firstNumber);
    // The working copy itself becomes the document's object, and ShownPage is null from then on.
    EXPECT_EQ(committed, page->WorkingCopy());
    EXPECT_TRUE(committed->Registered);
    EXPECT_EQ(storedText(committed->Number), "<Z S0 >Changed" + std::string(1, '\0'));
    EXPECT_EQ(committed->Revision(), 7);
    EXPECT_TRUE(fs.modified);
    EXPECT_EQ(page->ShownPage, nullptr);

    doc.Header().setSaveCounter(9);
    edit(*page, "Again");
    page->SavePage();
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, committed->Number), committed);
    // Had the second save committed, the revision would be 9 and the text "Again".
    EXPECT_EQ(committed->Revision(), 7);
    EXPECT_EQ(storedText(committed->Number), "<Z S0 >Changed" + std::string(1, '\0'));
}

TEST_F(PageView, ADiscardedPageCommitsNothing)
{
    page->ShowPage(stored(first));
    edit(*page, "Changed");
    page->DiscardPage();
    // The page was marked modified before, yet after DiscardPage a save leaves the stored object,
    // not just its text, as it was.
    page->SavePage();
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, firstNumber), first);
    EXPECT_EQ(storedText(firstNumber), "<Z S0 >Alpha beta. The end" + std::string(1, '\0'));
}

TEST_F(PageView, APageReplacedMeanwhileIsNotOverwrittenAndTheLossIsReported)
{
    auto other = newPage();
    page->ShowPage(stored(first));
    // Both views now hold their own copy of the same stored object; the first to save replaces it
    // and leaves the other copy out of date.
    other->ShowPage(stored(first));
    edit(*other, "Theirs");
    other->SavePage();
    // The commit has put a new object under this number, so it has to be fetched again.
    TVekoggetto *theirs = doc.Objects().GetObject(testoHtml, firstNumber);

    edit(*page, "Mine");
    testing_support::ScriptedPrompter prompter;
    // The expected message is set before the save that shows it.
    prompter.expectMessage(
        "Your changes to this page were not saved: the page was replaced in the document while you edited it.");
    page->SavePage();
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, theirs->Number), theirs);
    EXPECT_EQ(storedText(theirs->Number), "<Z S0 >Theirs" + std::string(1, '\0'));
    EXPECT_TRUE(prompter.finished());
    // An unmodified page has nothing to lose and says nothing.
    auto third = newPage();
    // This view takes its copy before "Newer" is committed, so it too is out of date when it
    // saves, but nothing was edited in it.
    third->ShowPage(stored(theirs));
    page->ClosePage();
    page->ShowPage(stored(theirs));
    edit(*page, "Newer");
    page->SavePage();
    third->SavePage();
    EXPECT_EQ(storedText(theirs->Number), "<Z S0 >Newer" + std::string(1, '\0'));
}

TEST_F(PageView, ANewTextIsCommittedAsANewPage)
{
    // A null argument starts a new text; it has no number (-1) until a commit gives it one.
    EXPECT_NE(page->ShowPage(nullptr), nullptr);
    EXPECT_TRUE(page->NewText);
    EXPECT_EQ(page->ShownPageNumber, -1);
    edit(*page, "Fresh");
    page->SavePage();
    ASSERT_GE(page->ShownPageNumber, 0);
    // The new text gets a number of its own and does not take the place of "First".
    EXPECT_NE(page->ShownPageNumber, firstNumber);
    EXPECT_EQ(storedText(page->ShownPageNumber), "<Z S0 >Fresh" + std::string(1, '\0'));
    EXPECT_FALSE(page->NewText);
}

// An undo step that restores nothing; the closing tests only ask whether the undo list still holds
// a step.
struct NoopBackup : TVekbackup {
    NoopBackup() : TVekbackup(0, "Typing") {}
    QObject *Restore() override { return nullptr; }
};

// A step recorded through the page's box, as an edit records it.
void recordStep(TVekset &document, TVekbox *box)
{
    auto step = std::make_unique<NoopBackup>();
    // Ties the step to the box, and so to the page that shows it. Closing that page clears the
    // undo list, while closing a view without steps of its own leaves it. It has to come before
    // PushUndo, which takes the step over.
    step->CollectUndoIndexChain(box);
    document.UndoList().PushUndo("Typing", std::move(step));
}

TEST_F(PageView, ClosingReleasesTheBoxAndClearsTheUndoList)
{
    page->ShowPage(stored(first));
    // A QPointer turns null when its object is deleted, so it can be tested after the box is gone.
    QPointer<TVekbox> box = page->Box();
    recordStep(doc, box);
    ASSERT_TRUE(doc.UndoList().CanUndo());
    page->ClosePage();
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(page->WorkingCopy(), nullptr);
    EXPECT_EQ(page->ShownPageNumber, -1);
    EXPECT_FALSE(doc.UndoList().CanUndo());
    // A committed copy belongs to the document and stays there.
    page->ShowPage(stored(first));
    page->SavePage();
    TVekoggetto *committed = doc.Objects().GetObject(testoHtml, firstNumber);
    page->ClosePage();
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, firstNumber), committed);
    // The object outlives the view, so it must not keep a control of the closed page.
    EXPECT_EQ(committed->Control(), nullptr);
}

// A view that recorded no step (a read-only preview of the document beside the editor) closes without taking
// the editor's steps with it.
TEST_F(PageView, ClosingAViewThatRecordedNoStepKeepsTheUndoList)
{
    page->ShowPage(stored(first));
    recordStep(doc, page->Box());
    // The preview shares the document, and with it the undo list, with the editing page.
    auto preview = newPage();
    preview->SetReadOnly(true);
    preview->ShowPage(stored(first));
    preview->ClosePage();
    EXPECT_TRUE(doc.UndoList().CanUndo());
    // Destroying the view is a second way to close it and must spare the list as well.
    preview.reset();
    EXPECT_TRUE(doc.UndoList().CanUndo());
    page->ClosePage();
    EXPECT_FALSE(doc.UndoList().CanUndo());
}

TEST_F(PageView, ScrollBarsFollowTheModeOnlyWhileReadOnly)
{
    struct Case {
        bool readOnly;
        int mode;
        Qt::ScrollBarPolicy expected;
    };
    // While editable, the bars are on in either mode; while read-only, modes 0 and 1 hide them and
    // 2 and 3 show them.
    const Case cases[] = {
        {false, 0, Qt::ScrollBarAlwaysOn}, {false, 1, Qt::ScrollBarAlwaysOn}, {true, 0, Qt::ScrollBarAlwaysOff},
        {true, 1, Qt::ScrollBarAlwaysOff}, {true, 2, Qt::ScrollBarAlwaysOn},  {true, 3, Qt::ScrollBarAlwaysOn},
    };
    for (const Case &c : cases) {
        // A new view for each case, so that no policy is left over from the one before.
        auto p = newPage();
        p->SetReadOnly(c.readOnly);
        p->SetScrollBarMode(c.mode);
        EXPECT_EQ(p->verticalScrollBarPolicy(), c.expected) << c.readOnly << " " << c.mode;
        EXPECT_EQ(p->horizontalScrollBarPolicy(), c.expected) << c.readOnly << " " << c.mode;
    }
    // Another mode leaves the bars; turning read-only applies the mode kept.
    auto p = newPage();
    // Mode 0 has no visible effect on an editable page but is remembered until SetReadOnly applies
    // it.
    p->SetScrollBarMode(0);
    p->SetReadOnly(true);
    EXPECT_EQ(p->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    p->ApplyScrollBarMode(7);
    EXPECT_EQ(p->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(PageView, RangesAreTheContentAndTheWheelPages)
{
    EXPECT_EQ(page->VertRange(), TVekpage::InitialVertRange);
    page->SetVertRange(1000);
    // The range is the height of the whole content and the bar's maximum is what lies beyond the
    // client area, so the position 5000 below ends at 1000 less the client height.
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 1000 - page->ClientHeight());
    page->SetVertScrollPos(5000);
    EXPECT_EQ(page->VertScrollPos(), 1000 - page->ClientHeight());
    page->SetVertScrollPos(0);
    // A wheel delta of 120 is one notch, and one notch moves a whole client height. The view is
    // 300 high, so a range of 1000 leaves room for the full step.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->viewport(), &down);
    EXPECT_EQ(page->VertScrollPos(), page->ClientHeight());
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->viewport(), &up);
    EXPECT_EQ(page->VertScrollPos(), 0);
    // The box moves with the scroll position.
    page->ShowPage(stored(first));
    // Set after ShowPage because the page's one short line would not need 40 pixels of scrolling.
    page->SetVertRange(2000);
    page->SetVertScrollPos(40);
    EXPECT_EQ(page->Box()->y(), -40);
}

TEST_F(PageView, ShowingFramesOnlyMakesThePageReadOnlyAndAClickSelectsItsFrame)
{
    page->ShowPage(stored(first));
    page->SetShowFramesOnly(true);
    EXPECT_EQ(page->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(page->VertRange(), 0);
    EXPECT_TRUE(page->IsReadOnly());
    // The box needs the read-only state too, since it is the box that receives keys and clicks.
    EXPECT_TRUE(page->Box()->IsReadOnly());
    // The click goes to the box, which covers the page, yet the frame set is told of the page.
    QTest::mouseClick(page->Box(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(fs.framesSelected.size(), 1u);
    EXPECT_EQ(fs.framesSelected[0], page.get());
}

// An anchor as the anchor controls will be: a number and a character of a box.
class FakeAnchor : public QObject, public TVekAnchor {
public:
    // The box is only referred to, not owned.
    FakeAnchor(int n, TVekbox *box, int para, int ch) : n_(n), box_(box), para_(para), ch_(ch) {}
    int AnchorNumber() const override { return n_; }
    TVekbox *AnchorBox() const override { return box_; }
    // Gives just the paragraph and character; the other members keep their defaults.
    TVekTextPos AnchorPosition() const override
    {
        TVekTextPos p;
        p.ParaIndex = para_;
        p.CharIndex = ch_;
        return p;
    }

private:
    int n_;
    TVekbox *box_;
    int para_, ch_;
};

TEST_F(PageView, AnchorsAreNumberedAndGoneTo)
{
    page->ShowPage(stored(first));
    EXPECT_FALSE(page->HasAnchors());
    EXPECT_EQ(page->NextAnchorNumber(), 0);
    FakeAnchor a0(0, page->Box(), 0, 2), a3(3, page->Box(), 0, 12);
    page->AddAnchor(&a0);
    page->AddAnchor(&a3);
    // An object that is no TVekAnchor is passed over: the next number is still 4.
    QObject notAnAnchor;
    page->AddAnchor(&notAnAnchor);
    EXPECT_TRUE(page->HasAnchors());
    // The next number is one above the highest in use, not the count: anchors 0 and 3 give 4, and
    // once 3 is removed the answer is 1.
    EXPECT_EQ(page->NextAnchorNumber(), 4);

    EXPECT_TRUE(page->GoToAnchor(3));
    const TVekboxModel &m = page->Box()->Model();
    // Going to an anchor moves the caret to its position, here character 12, and selects nothing.
    EXPECT_FALSE(m.SelectionExists);
    EXPECT_EQ(m.Caret.ParaIndex, 0);
    EXPECT_EQ(m.Caret.CharIndex, 12);

    // A negative number also fails, but without the "not found" message that an unknown number
    // brings on an editable page.
    EXPECT_FALSE(page->GoToAnchor(-1)); // no message
    {
        testing_support::ScriptedPrompter prompter;
        prompter.expectMessage("Anchor not found: a7");
        EXPECT_FALSE(page->GoToAnchor(7));
    }
    page->SetReadOnly(true);
    EXPECT_FALSE(page->GoToAnchor(7)); // a read-only page says nothing
    page->RemoveAnchor(&a3);
    EXPECT_EQ(page->NextAnchorNumber(), 1);
}

// An element that hands the page one link object, which it does not own.
class FakeAutoLink : public QObject, public TVekAutoLink {
public:
    explicit FakeAutoLink(TVekoggetto *link) : link_(link) {}
    TVekoggetto *AutoLinkObject() const override { return link_; }

private:
    TVekoggetto *link_;
};

TEST_F(PageView, AutoLinksAreFollowedOnlyInActivePreview)
{
    TVekoggetto *target = b.link("http://example.org/");
    FakeAutoLink element(target);
    page->AddAutoLink(&element);
    // Outside active preview the call does nothing, though a link is registered.
    page->FollowAutoLinks();
    EXPECT_TRUE(fs.followed.empty());
    fs.activePreview = true;
    page->FollowAutoLinks();
    ASSERT_EQ(fs.followed.size(), 1u);
    EXPECT_EQ(fs.followed[0], target);
    page->RemoveAutoLink(&element);
    page->FollowAutoLinks();
    EXPECT_EQ(fs.followed.size(), 1u);
}

// Answers to the panel name "main" alone, so that a lookup can succeed or fail.
class FakePanels : public QObject, public TVekFramePanels {
public:
    QObject panel;
    QObject *FindFramePanel(const std::string &name) override { return name == "main" ? &panel : nullptr; }
};

TEST_F(PageView, EmbeddedFrameSetsAnswerForTheirPanels)
{
    FakePanels one, two;
    page->AddFrameSet(&one);
    page->AddFrameSet(&two);
    // Both sets know "main"; the one added first answers, and after its removal the next takes
    // over.
    EXPECT_EQ(page->FindFramePanel("main"), &one.panel);
    page->RemoveFrameSet(&one);
    EXPECT_EQ(page->FindFramePanel("main"), &two.panel);
    EXPECT_EQ(page->FindFramePanel("other"), nullptr);
}

TEST_F(PageView, SearchingFromThePageUsesTheFrameSetsOptionsAndSelectsInTheBox)
{
    page->ShowPage(stored(first));
    // With whole words asked for, "Alph" does not match inside "Alpha".
    fs.searchOptions = TVekTextSearch::WholeWords;
    page->PrepareSearch();
    ASSERT_TRUE(page->StartTextWalkAt());
    EXPECT_FALSE(page->FindText("Alph"));
    const TVekboxModel &m = page->Box()->Model();
    EXPECT_FALSE(m.SelectionExists);
    // The failed search has used up the walk, so it is prepared anew.
    page->PrepareSearch();
    EXPECT_TRUE(page->FindText("beta"));
    EXPECT_TRUE(m.SelectionExists);
    // Selection ends are pairs of paragraph and character: in "Alpha beta. The end" the word
    // "beta" runs from 6 to 10 and "end" starts at 16.
    EXPECT_EQ(m.GetSelStart(), std::make_pair(0, 6));
    EXPECT_EQ(m.GetSelEnd(), std::make_pair(0, 10));
    // From the selection on, the next word is found; the walk then ends.
    page->PrepareSearch();
    // Without an argument the walk starts from the selection, here "beta".
    page->StartTextWalkAt();
    EXPECT_TRUE(page->FindText("end"));
    EXPECT_EQ(m.GetSelStart(), std::make_pair(0, 16));
    // "beta" lies before the walk's position, and the search does not wrap round to the top.
    EXPECT_FALSE(page->FindText("beta"));
}

TEST_F(PageView, TheBackgroundAloneShowsTheColourOverTheClientArea)
{
    auto *text = stored(first);
    // Colour records are 0x00BBGGRR, so 0x0000FF is red.
    vek::PageEdit(*text).SetBackColor(0x0000FF);
    page->ShowBackgroundOnly(*text);
    ASSERT_NE(page->Background(), nullptr);
    EXPECT_EQ(page->Background()->geometry(), page->viewport()->rect());
    const QImage shown = page->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    // Showing a page takes the background view away.
    page->ShowPage(text);
    // The background view and the box are not kept side by side.
    EXPECT_EQ(page->Background(), nullptr);
}

TEST_F(PageView, RendersAPageWithItsScrollBars)
{
    std::string body;
    for (int i = 1; i <= 40; ++i)
        body += "<Z S0 >Line " + std::to_string(i) + " of a page shown in its page view, long enough to wrap.";
    TVekoggetto *longPage = b.page("Long");
    DocumentBuilder::setText(longPage, "");
    // The body already carries its own paragraph marks, so it is written straight into the
    // object's memory, with the closing null.
    longPage->PrimaryMemory()->data() = body + '\0';
    page->ShowPage(stored(longPage));
    page->show();
    // Lets the events that showing the page has queued run before the ranges are read.
    QCoreApplication::processEvents();
    // The text is taller than the client area: the bar can scroll it.
    EXPECT_GT(page->VertRange(), page->ClientHeight());
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    page->SetVertScrollPos(60);
    const QImage shot = page->grab().toImage();
    // Only the saving is checked, not the pixels; the picture is there to be looked at.
    EXPECT_TRUE(SaveRendering(shot, "pageview_page"));
    EXPECT_EQ(page->Box()->y(), -60);
}

} // namespace
