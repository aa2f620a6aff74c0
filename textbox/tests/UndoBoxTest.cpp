/*
 * Tests undo for text boxes in two halves: entries that restore a box's paragraphs, selection and
 * embedded objects, and the popup list that undoes several steps at once. The first half loads
 * tagged text into a box on a fake page, records an entry in the document's undo list, imitates
 * the edit, runs one undo step and compares the box with its earlier state. The entry has to be
 * recorded before the edit, because it saves what the edit destroys. The second half fills the
 * list with entries that count their restores, then drives the popup from a timer while the call
 * that opened it is still waiting. A shared engine hook for making controls is swapped for the
 * first half and put back after each test.
 */
#include "document/EngineServices.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "platform/ByteStream.h"
#include "platform/Messages.h"
#include "testing/FakePageView.h"
#include "testing/TestBox.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uUndoBox.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekundoBox.h"
#include "write/UndoEditor.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using testing_support::FakeControl;
using testing_support::FakeFrameSet;
using testing_support::FakePageView;
using testing_support::TextPos;

// Has to equal the message id the box posts to itself; otherwise event() passes the message on and
// refits stays empty.
constexpr unsigned kBoxRefit = 0xAE69;

// ---- a frame set, a page view with its control registry, page-object controls and a box living on the page

// A box without a widget: its model and its place in the undo chain.
// A box that counts what undo steps tell it.
class TestBox : public testing_support::TestBox {
public:
    using testing_support::TestBox::TestBox;
    // Running totals since the box was built. A test that reuses the box has to zero them before
    // the step it measures.
    int notified = 0, scrolled = 0, modifiedMarks = 0;
    // The wParam of each refit message in order of delivery, so a message that is posted but not
    // yet delivered does not show here.
    std::vector<std::intptr_t> refits;

    void NotifyChanged() override { ++notified; }
    void ScrollSelectionIntoView() override { ++scrolled; }
    void MarkUndoModified() override { ++modifiedMarks; }

    // Swallows the refit message after noting it, so no real refit runs. Other events go straight
    // to QObject::event.
    bool event(QEvent *e) override
    {
        if (const plat::WindowMessage *m = plat::asMessage(e, kBoxRefit)) {
            refits.push_back(m->wParam);
            return true;
        }
        return QObject::event(e);
    }
};

class BoxUndo : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the frame set, the box and the loose objects
    // are all made from it.
    TVekset doc;
    FixedTextMeasurer m;
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    std::unique_ptr<TestBox> box = std::make_unique<TestBox>(*page, doc, m);
    // Read while the fixture is built, before SetUp replaces the hook, so that TearDown can put
    // back what was there.
    ControlFactory previousFactory = Engine().Controls;
    // Objects waiting to be placed in the box's paragraphs by a text that names them.
    std::vector<std::unique_ptr<TVekoggetto>> loose;

    void SetUp() override
    {
        // Whatever control class is asked for, the page gets a FakeControl. picture() and the
        // remade-object test rely on this when they cast the result.
        Engine().Controls = [](ControlClass, TVekoggetto &, TVekPageModel &p) -> QObject * {
            return new FakeControl(p.PageObject());
        };
        // Lets the page get from a registered control back to its object; a control of another
        // type yields null instead of a bad cast.
        page->objectOf = [](QObject *control) -> TVekoggetto * {
            auto *c = dynamic_cast<FakeControl *>(control);
            return c ? c->object : nullptr;
        };
        // The return values are dropped; the calls are made for their effect, before any entry
        // records the box's index chain. The first test expects that chain to end in 0, 0 after
        // the box's own index.
        fs->UndoIndex();
        page->UndoIndex();
        box->LayoutWidth = 600;
    }
    void TearDown() override
    {
        // The box goes while its page, frame set and document still exist. A test may have reset
        // it already, in which case this does nothing.
        box.reset();
        Engine().Controls = previousFactory;
    }

    // A picture on the page that no document holds (like the embedded objects of a working page); returns its
    // registry index. It belongs to the paragraph that places it.
    int picture(const std::string &data)
    {
        auto o = doc.Objects().NewObject(immagineNew);
        o->InitNew();
        // The bytes identify the picture: after an undo they show whether a remade object got its
        // old content back.
        o->NewPrimary().writeBytes(data);
        auto *c = dynamic_cast<FakeControl *>(o->CreateControl(page));
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value; hence also the -1 fallback below.
        EXPECT_NE(c, nullptr);
        loose.push_back(std::move(o));
        return c ? c->index : -1;
    }
    // Lets the box's paragraphs own the loose objects they placed.
    void handOver()
    {
        // Objects are matched by address. release() gives up ownership without deleting, since the
        // paragraph now frees the object; keeping both owners would free it twice.
        for (auto &o : loose)
            for (auto &p : box->Paragraphs)
                for (TVekoggetto *held : p->Objects)
                    if (held == o.get())
                        static_cast<void>(o.release());
        // Releasing leaves empty pointers behind. Objects that no paragraph placed stay in the
        // list and remain owned by it.
        std::erase_if(loose, [](const auto &o) { return o == nullptr; });
    }

    static std::string tagged(const std::vector<std::string> &paragraphs)
    {
        // Each paragraph gets its own opening tag and the whole text one closing NUL: {"A", "B"}
        // becomes "<Z S0 >A<Z S0 >B" plus the NUL.
        std::string t;
        for (const auto &p : paragraphs)
            t += "<Z S0 >" + p;
        // Appends a char, because the string literal "\0" would count as empty and add nothing.
        return t + '\0';
    }
    void load(const std::vector<std::string> &paragraphs)
    {
        plat::MemoryStream s(tagged(paragraphs));
        box->LoadText(0, &s, nullptr, nullptr);
        // Comes after loading, since the paragraphs list their objects only once the text has been
        // read.
        handOver();
    }
    // An edit: paragraphs first..last become these (their objects are freed unless the new text names them).
    void replace(int first, int last, const std::vector<std::string> &paragraphs)
    {
        // The new paragraphs are read before the old ones are touched, so that objects named by
        // both can be spared. Both bounds are inclusive and must be valid paragraph indexes;
        // nothing checks them.
        auto &ps = box->Paragraphs;
        std::vector<TVekoggetto *> named;
        plat::MemoryStream s(tagged(paragraphs));
        std::vector<std::unique_ptr<TVekparag>> fresh;
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            auto p = std::make_unique<TVekparag>(box.get());
            // All paragraphs are read from one stream, each call going on where the previous one
            // stopped.
            p->ReadTaggedEx(s, 1, TVekRemap{});
            named.insert(named.end(), p->Objects.begin(), p->Objects.end());
            fresh.push_back(std::move(p));
        }
        for (int i = first; i <= last; ++i) {
            auto &objects = ps[static_cast<std::size_t>(i)]->Objects;
            // Takes the reused objects out of the old paragraph first, or FreeEmbeddedObjects
            // below would destroy objects the new paragraphs already point to.
            std::erase_if(objects,
                          [&](TVekoggetto *o) { return std::find(named.begin(), named.end(), o) != named.end(); });
            ps[static_cast<std::size_t>(i)]->FreeEmbeddedObjects();
        }
        // The + 1 makes the inclusive last fit erase's half-open range. Replacing 1..1 of three
        // paragraphs by two gives 3 - 1 + 2 = 4.
        ps.erase(ps.begin() + first, ps.begin() + last + 1);
        ps.insert(ps.begin() + first, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        handOver();
        // The new paragraphs have no positions in the box until this runs, and expectStacked() and
        // the caret depend on them.
        box->LayoutAll(box->LayoutWidth);
    }
    std::vector<std::string> texts() const
    {
        // An embedded object shows up as one space: "Be", a picture and "ta" read as "Be ta".
        std::vector<std::string> out;
        for (const auto &p : box->Paragraphs)
            out.push_back(p->Text);
        return out;
    }
    // Paragraphs follow each other without gaps or overlaps.
    void expectStacked() const
    {
        // Bottom is the last line a paragraph covers, hence the + 1. With fewer than two
        // paragraphs there is nothing to compare.
        for (std::size_t i = 1; i < box->Paragraphs.size(); ++i)
            EXPECT_EQ(box->Paragraphs[i]->Top, box->Paragraphs[i - 1]->Bottom + 1) << "paragraph " << i;
    }
    static std::string ref(int index)
    {
        char buf[16];
        // Six lower-case hex digits, zero-padded: index 255 gives "<$FF0000ff>", 11 characters
        // plus the NUL. Even an eight-digit value fits the 16 bytes.
        std::snprintf(buf, sizeof buf, "<$FF%06x>", index);
        return buf;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Paragraph backups

TEST_F(BoxUndo, ParagraphBackupPutsBackTheTextAndFreesObjectsTheEditAdded)
{
    const int kept = picture("kept picture");
    load({"Alpha", "Be" + ref(kept) + "ta", "Gamma"});
    TVekoggetto *keptObject = page->IndexedObject(kept);
    ASSERT_EQ(box->Paragraphs[1]->ObjectAt(2), keptObject);
    // Equal ends make a caret and no selection, so the undo has to bring back a caret at (1, 2).
    box->SetSelectionEnds(TextPos(1, 2), TextPos(1, 2));

    TboBackup *b = TboBackup::Create(box.get(), 0, "Paragraph insertion");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->IndexChain, (std::vector<std::int32_t>{box->RegistryIndex, 0, 0}));
    EXPECT_EQ(b->SelStart, (TUndoTextPos{1, 2}));
    EXPECT_EQ(b->RestoreLast, (TUndoTextPos{1, 2}));

    // The edit splits the paragraph and inserts a second picture; it says which paragraphs now stand there.
    const int added = picture("added picture");
    // A QPointer turns null when its object is destroyed, so the check after the undo needs no
    // access to a freed control.
    QPointer<QObject> addedControl = page->registry.Get(added);
    replace(1, 1, {"Be" + ref(kept) + "XX", "YY" + ref(added) + "ta"});
    ASSERT_EQ(box->Paragraphs.size(), 4u);
    // Without this the entry would know only the one paragraph it was made for, while two now
    // stand there. The end is (2, 5) because "YY", the picture and "ta" take five positions.
    b->SetRange({1, 0}, {2, 5});

    // UndoStep returns what the entry restored, here the box.
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), box.get());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Alpha", "Be ta", "Gamma"}));
    EXPECT_EQ(box->Paragraphs[1]->ObjectAt(2), keptObject) << "the kept picture is placed again";
    EXPECT_NE(page->registry.Get(kept), nullptr);
    EXPECT_TRUE(addedControl.isNull()) << "the picture the saved text does not name goes with its control";
    expectStacked();
    EXPECT_FALSE(box->SelectionExists);
    EXPECT_EQ(box->Caret.ParaIndex, 1);
    EXPECT_EQ(box->Caret.CharIndex, 2);
    EXPECT_GE(box->Caret.Height, 0) << "the caret is placed on the laid-out text";
    EXPECT_EQ(box->notified, 1);
}

TEST_F(BoxUndo, ParagraphBackupOfASelectionSelectsItAgain)
{
    load({"Alpha", "Beta", "Gamma", "Delta"});
    // The ends are given last to first; the checks below expect them in text order, (1, 1) to (2,
    // 3).
    box->SetSelectionEnds(TextPos(2, 3), TextPos(1, 1)); // made backwards
    ASSERT_NE(TboBackup::Create(box.get(), 0, "Apply color "), nullptr);
    // Two paragraphs replace two, so the range taken from the selection still fits and SetRange is
    // not called.
    replace(1, 2, {"Bxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "Gxxx"});
    // Drops the selection, so that finding it again below can be credited to the undo.
    box->ClearSelection();

    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), box.get());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));
    expectStacked();
    EXPECT_TRUE(box->SelectionExists);
    EXPECT_TRUE(box->SelectionShown);
    EXPECT_EQ(box->GetSelStart(), std::make_pair(1, 1));
    EXPECT_EQ(box->GetSelEnd(), std::make_pair(2, 3));
}

TEST_F(BoxUndo, ABoxThatIsGoneRestoresNothing)
{
    load({"Alpha"});
    ASSERT_NE(TboBackup::Create(box.get(), 0, "Text insertion"), nullptr);
    // The entry stays in the document's list after its box is destroyed. Undoing it must give null
    // and not reach for the old box.
    box.reset();
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Deleted selections

TEST_F(BoxUndo, RecordingAnEntryMarksTheBoxAndThePageModified)
{
    load({"Alpha"});
    // Cleared after loading, so that the check below sees the effect of Create alone.
    page->modified = false;
    ASSERT_NE(TboBackup::Create(box.get(), 0, "Text insertion"), nullptr);
    EXPECT_EQ(box->modifiedMarks, 1);
    EXPECT_TRUE(page->modified);
}

TEST_F(BoxUndo, UndoingADeletionPlacesTheCaretOrSelectsTheRestoredText)
{
    struct Case {
        const char *name;
        // The end is exclusive and a paragraph break counts as one position: (0, 5) to (1, 0) is
        // just the break after "Alpha".
        TUndoTextPos start, end;
        std::vector<std::string> afterDeletion;
        // In these cases one restored position leaves a caret at the start, and more than one
        // leaves the restored text selected.
        bool selected;
    };
    const Case cases[] = {
        {"Delete key on one character", {1, 1}, {1, 2}, {"Alpha", "Bta", "Gamma"}, false},
        {"a paragraph break", {0, 5}, {1, 0}, {"AlphaBeta", "Gamma"}, false},
        {"two characters", {1, 1}, {1, 3}, {"Alpha", "Ba", "Gamma"}, true},
        {"the last character of a paragraph", {1, 3}, {1, 4}, {"Alpha", "Bet", "Gamma"}, false},
        {"a break and a character", {0, 5}, {1, 1}, {"Alphaeta", "Gamma"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load({"Alpha", "Beta", "Gamma"});
        box->SetSelectionEnds(TextPos(c.start.ParaIndex, c.start.CharIndex), TextPos(c.end.ParaIndex, c.end.CharIndex));
        ASSERT_NE(TcancelBackup::Create(box.get(), 0, "Selection deletion"), nullptr);
        // The deletion is imitated by loading its result, and the caret is then set where the
        // deletion would leave it.
        load(c.afterDeletion);
        box->SetSelectionEnds(TextPos(c.start.ParaIndex, c.start.CharIndex),
                              TextPos(c.start.ParaIndex, c.start.CharIndex));
        // One box serves all the cases, so what loading and earlier cases left in the counters
        // must not be counted.
        box->refits.clear();
        box->notified = 0;
        box->scrolled = 0;

        EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), box.get());
        EXPECT_EQ(texts(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
        expectStacked();
        EXPECT_EQ(box->SelectionExists, c.selected);
        EXPECT_EQ(box->SelectionShown, c.selected);
        if (c.selected) {
            EXPECT_EQ(box->GetSelStart(), std::make_pair(c.start.ParaIndex, c.start.CharIndex));
            EXPECT_EQ(box->GetSelEnd(), std::make_pair(c.end.ParaIndex, c.end.CharIndex));
        } else {
            EXPECT_EQ(box->Caret.ParaIndex, c.start.ParaIndex);
            EXPECT_EQ(box->Caret.CharIndex, c.start.CharIndex);
            EXPECT_TRUE(box->CaretBlinking);
        }
        EXPECT_EQ(box->notified, 1);
        EXPECT_EQ(box->scrolled, c.selected ? 1 : 0) << "restored text that stays selected is scrolled into view";
        EXPECT_TRUE(box->refits.empty()) << "the refit is posted, not sent";
        // Delivers what is queued for this box without running an event loop; only now does
        // event() see the refit.
        QCoreApplication::sendPostedEvents(box.get());
        EXPECT_EQ(box->refits, std::vector<std::intptr_t>{0});
    }
}

TEST_F(BoxUndo, UndoingADeletionRemakesItsObjectsUnderTheirOldIndexes)
{
    const int outside = picture("outside the selection");
    const int inside = picture("inside the selection");
    load({"Al" + ref(outside) + "pha", "Be" + ref(inside) + "ta", "Gamma"});
    TVekoggetto *outsideObject = page->IndexedObject(outside);
    // From (0, 4), after "Al", the picture and "p", to (2, 3), after "Gam". What remains joins as
    // "Al", the picture and "pma", the text loaded below.
    box->SetSelectionEnds(TextPos(0, 4), TextPos(2, 3));
    TcancelBackup *b = TcancelBackup::Create(box.get(), 0, "Selection deletion");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ObjectIndexes, std::vector<int>{inside}) << "only the objects inside the selection";

    // The deletion frees the picture inside the selection with its control.
    load({"Al" + ref(outside) + "pma"});
    // Makes sure the old index is really empty before the undo; otherwise finding a control there
    // later would prove nothing.
    ASSERT_EQ(page->registry.Get(inside), nullptr);
    // Taken before the undo, so that the loop below looks at the registry places the undo added.
    const int countBefore = page->registry.Count();

    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), box.get());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Al pha", "Be ta", "Gamma"}));
    EXPECT_EQ(box->Paragraphs[0]->ObjectAt(2), outsideObject) << "the live object outside keeps its place";
    auto *remade = dynamic_cast<FakeControl *>(page->registry.Get(inside));
    ASSERT_NE(remade, nullptr) << "a control under the old index";
    EXPECT_EQ(remade->index, inside);
    ASSERT_NE(remade->object, nullptr);
    // The first object was destroyed, so these bytes can only come from the copy the entry kept.
    EXPECT_EQ(remade->object->PrimaryBytes(), "inside the selection");
    EXPECT_EQ(box->Paragraphs[1]->ObjectAt(2), remade->object);
    // The index the page handed out while the control was made is not left pointing at it.
    for (int i = countBefore; i < page->registry.Count(); ++i)
        EXPECT_NE(page->registry.Get(i), remade) << i;
    EXPECT_TRUE(box->SelectionExists);
    EXPECT_EQ(box->GetSelStart(), std::make_pair(0, 4));
}

// ---------------------------------------------------------------------------------------------------------------
// The history box

TEST(UndoHistoryPlacement, UnderTheButtonMovedLeftOrAboveAtTheScreenEdges)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize box(200, 102);
    struct Case {
        const char *name;
        QRect button;
        QPoint expected;
    };
    // By default the box takes the button's left edge and lies right below it: y = 50 + 22 = 72.
    // At x = 900 it would end at 1100, past 1000, so the right edges are lined up: 900 + 24 - 200
    // = 724. At y = 700 it would end at 824, past 800, so it goes above: 700 - 102 = 598. Ending
    // at exactly 1000 still fits.
    const Case cases[] = {
        {"room enough", {100, 50, 24, 22}, {100, 72}},
        {"at the right edge", {900, 50, 24, 22}, {724, 72}},
        {"exactly fitting on the right", {800, 50, 24, 22}, {800, 72}},
        {"at the bottom", {100, 700, 24, 22}, {100, 598}},
        {"in the bottom right corner", {950, 760, 24, 22}, {774, 658}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UndoHistoryBoxPosition(c.button, box, screen), c.expected) << c.name;
}

namespace {

class CountingBackup : public TVekbackup {
public:
    CountingBackup(int &restored, QObject *result) : TVekbackup(0, "x"), restored_(restored), result_(result) {}
    QObject *Restore() override
    {
        ++restored_;
        return result_;
    }

private:
    // A reference to the fixture's counter, because the entry itself may be gone by the time the
    // test reads the count.
    int &restored_;
    QObject *result_;
};

class HistoryBox : public ::testing::Test {
protected:
    TVekset doc;
    QWidget form;
    // Owned by the form as its child, so it is not deleted here.
    QToolButton *button = new QToolButton(&form);
    QObject result;
    int restored = 0;

    void SetUp() override
    {
        // Has to come before the first ShowHistory call, which is made on the undo list and not on
        // the box class.
        InstallUndoHistoryBox();
        form.resize(400, 300);
        button->setGeometry(20, 10, 30, 24);
        form.show();
        // The popup's position is compared in screen coordinates, so the form must really be on
        // screen. If this fails, the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    void push(int n)
    {
        // Pushed in rising order, so "Step n" is the newest and the first to be undone.
        for (int i = 1; i <= n; ++i)
            doc.UndoList().PushUndo("Step " + std::to_string(i), std::make_unique<CountingBackup>(restored, &result));
    }
    // Opens the history and drives the box from inside its message loop; the box is closed after five seconds
    // whatever the driver did, so a fault cannot hang the test.
    QObject *show(const std::function<void(TUndoBox &)> &drive)
    {
        bool driven = false;
        // ShowHistory does not return until the box closes, so the driver is queued beforehand and
        // runs once the box's loop handles events.
        QTimer::singleShot(0, [&] {
            // The box is looked up under the form. If it is missing, driven stays false and the
            // check after the loop reports it.
            auto *box = form.findChild<TUndoBox *>();
            if (!box)
                return;
            driven = true;
            // With the box as context the timer dies with it, so it cannot touch a freed box when
            // the driver closes it earlier.
            QTimer::singleShot(5000, box, [box] { box->hide(); });
            drive(*box);
        });
        QObject *r = TVekundoListEditor(doc.UndoList()).ShowHistory(0, button);
        EXPECT_TRUE(driven);
        EXPECT_EQ(form.findChild<TUndoBox *>(), nullptr) << "the box is freed";
        return r;
    }
    // In viewport coordinates, which is why the mouse events below are sent to the viewport and
    // not to the box.
    static QPoint itemCentre(TUndoBox &box, int row) { return box.visualItemRect(box.item(row)).center(); }
};

} // namespace

TEST_F(HistoryBox, IsSizedAndPlacedUnderTheButtonNewestFirst)
{
    push(5);
    show([&](TUndoBox &box) {
        EXPECT_TRUE(doc.UndoList().Busy());
        EXPECT_EQ(doc.UndoList().HistoryBox(), &box);
        ASSERT_EQ(box.count(), 5);
        EXPECT_EQ(box.item(0)->text(), "Step 5");
        EXPECT_EQ(box.item(4)->text(), "Step 1");
        EXPECT_EQ(box.width(), 200);
        // Five rows plus 2 pixels; with rows 20 pixels high that would be 102.
        EXPECT_EQ(box.height(), box.sizeHintForRow(0) * 5 + 2);
        EXPECT_EQ(box.pos(), button->mapToGlobal(QPoint(0, button->height())));
        // LeadingSelected counts from the top, so it is also the number of steps that accepting
        // would undo.
        EXPECT_EQ(box.LeadingSelected(), 1) << "the newest entry is selected at first";
        // Closes the box and ends its loop; otherwise the test would wait for the five-second
        // timer.
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_FALSE(doc.UndoList().Busy());
    EXPECT_EQ(doc.UndoList().HistoryBox(), nullptr);
}

TEST_F(HistoryBox, DraggingFromTheThirdItemUpAndOutUndoesThree)
{
    push(5);
    QObject *r = show([&](TUndoBox &box) {
        QWidget *v = box.viewport();
        // Rows count from zero, so pressing on row 2 selects three entries. Moving while the
        // button is held can shrink or grow that number.
        QTest::mousePress(v, Qt::LeftButton, {}, itemCentre(box, 2));
        EXPECT_EQ(box.LeadingSelected(), 3);
        QTest::mouseMove(v, itemCentre(box, 1));
        EXPECT_EQ(box.LeadingSelected(), 2);
        QTest::mouseMove(v, itemCentre(box, 2));
        EXPECT_EQ(box.LeadingSelected(), 3);
        QTest::mouseMove(v, QPoint(40, -30)); // above the box: outside the items
        EXPECT_EQ(box.LeadingSelected(), 3) << "a point outside the items changes nothing";
        EXPECT_TRUE(box.isVisible());
        // Released outside the items, yet accepted: after a press inside, the last selection
        // stands.
        QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(40, -30));
        EXPECT_TRUE(box.Accepted());
    });
    EXPECT_EQ(r, &result);
    EXPECT_EQ(restored, 3);
    // Five entries less the three undone.
    EXPECT_EQ(doc.UndoList().UndoStack().size(), 2u);
    EXPECT_FALSE(button->isEnabled()) << "the caller enables the button again by the state of the stacks";
}

TEST_F(HistoryBox, KeysMoveTheSelectionAndEnterOrEscapeClose)
{
    struct Case {
        const char *name;
        std::vector<Qt::Key> keys;
        int undone;
    };
    // The selection starts at 1 and stays between 1 and the 4 entries. Right, Down and Up go 1, 2,
    // 3, 2, so Return undoes two.
    const Case cases[] = {
        {"Enter on the first item", {Qt::Key_Return}, 1},
        {"Down twice and Enter", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, 3},
        {"Right, Down and Up", {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, 2},
        {"Up never goes below the first", {Qt::Key_Up, Qt::Key_Left, Qt::Key_Return}, 1},
        {"Down stops at the last", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 4},
        {"Escape", {Qt::Key_Down, Qt::Key_Escape}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left over; after Escape all four entries are still there.
        doc.UndoList().Clear();
        push(4);
        restored = 0;
        QObject *r = show([&](TUndoBox &box) {
            for (Qt::Key k : c.keys)
                QTest::keyClick(&box, k);
        });
        EXPECT_EQ(restored, c.undone);
        EXPECT_EQ(r, c.undone ? &result : nullptr);
    }
}

TEST_F(HistoryBox, ReleaseWithoutDragOrLosingActivationClosesUnaccepted)
{
    push(3);
    show([&](TUndoBox &box) {
        // A release with no press before it, such as the one that ends the click on the button,
        // closes the box without undoing anything.
        QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, itemCentre(box, 1));
        EXPECT_FALSE(box.isVisible());
    });
    show([&](TUndoBox &box) {
        // May live on the stack because sendEvent delivers it before returning.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&box, &deactivate);
        EXPECT_FALSE(box.isVisible());
    });
    EXPECT_EQ(restored, 0);
    show([&](TUndoBox &box) {
        // In contrast to the bare release above, a double click and release on the first row
        // accepts it and undoes one step.
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, itemCentre(box, 0));
        QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, itemCentre(box, 0));
    });
    // The counter is not reset in between, so this total also covers the two closings that undid
    // nothing.
    EXPECT_EQ(restored, 1);
}

TEST_F(HistoryBox, AnEmptyStackReturnsAtOnce)
{
    bool boxSeen = false;
    // If ShowHistory ran a loop, this would fire inside it and find the box.
    QTimer::singleShot(0, [&] { boxSeen = form.findChild<TUndoBox *>() != nullptr; });
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).ShowHistory(0, button), nullptr);
    EXPECT_EQ(form.findChild<TUndoBox *>(), nullptr);
    // Lets the queued check run now, while boxSeen still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(boxSeen);
    // Unlike after an accepted choice, the button is left enabled, since no box was opened.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(doc.UndoList().Busy());
}
