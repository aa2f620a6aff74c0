/*
 * Checks how undo entries are stored, trimmed, joined and restored, without a real window. Small
 * fakes take the place of frame set, page view and control: recording a backup walks up their
 * QObject parents and notes one index per level, and restoring goes back down through the
 * registries by those indexes. Counting and naming backups write into a counter or vector owned by
 * the test, which shows when an entry is restored and when it is freed. Further tests load a style
 * or a picture back into a document and drive the history through a callback.
 */
#include "document/EngineServices.h"
#include "document/VekRecords.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "foundation/ProgramSwitches.h"
#include "platform/ByteStream.h"
#include "testing/ScriptedPrompter.h"
#include "write/UndoEditor.h"

#include <QObject>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using testing_support::ScriptedPrompter;

namespace {

// ---- a frame set, a page view and controls of a page, as far as the undo chain sees them

class FakeFrameSet : public QObject, public TUndoChainMember {
public:
    explicit FakeFrameSet(TVekset &doc) : doc_(doc) {}
    TVekundoIndiciList pages;
    int reformats = 0;

    Role UndoRole() const override { return Role::FrameSet; }
    // Nothing registers in the constructor, so the order of the first UndoIndex calls decides the
    // numbers. In the UndoChain fixture `other` is asked first and gets 0; `fs` gets 1 only when a
    // first backup is recorded. The lookup before Add keeps the index the same on later calls.
    int UndoIndex() override
    {
        int i = doc_.FrameSets.IndexOf(this);
        return i >= 0 ? i : doc_.FrameSets.Add(this);
    }
    // Of the three fakes only the frame set names a document, so a chain that never reaches one
    // has no undo list to record in.
    TVekset *UndoDocument() override { return &doc_; }
    TVekundoIndiciList *ChildRegistry() override { return &pages; }
    void ReformatFramePages() override { ++reformats; }

private:
    TVekset &doc_;
};

class FakePage : public QObject, public TUndoChainMember {
public:
    // The Qt parent serves two ends: the walk up the chain follows it, and the frame set deletes
    // the page along with itself. fs_ stays bound to this frame set even when a test gives the
    // page another parent.
    explicit FakePage(FakeFrameSet &fs) : fs_(fs) { setParent(&fs); }
    TVekundoIndiciList controls;
    bool modified = false;

    Role UndoRole() const override { return Role::PageView; }
    int UndoIndex() override
    {
        int i = fs_.pages.IndexOf(this);
        return i >= 0 ? i : fs_.pages.Add(this);
    }
    void MarkUndoModified() override { modified = true; }
    TVekundoIndiciList *ChildRegistry() override { return &controls; }

private:
    FakeFrameSet &fs_;
};

class FakeControl : public QObject, public TUndoChainMember {
public:
    FakeControl(FakePage &page, Role role) : page_(page), role_(role) { setParent(&page); }
    int cleared = 0;

    Role UndoRole() const override { return role_; }
    // Registers with the page given to the constructor, whatever the Qt parent is by then. A
    // picture moved into a box therefore still takes its index from the page's registry, not from
    // one of the box.
    int UndoIndex() override
    {
        int i = page_.controls.IndexOf(this);
        return i >= 0 ? i : page_.controls.Add(this);
    }
    void ClearSelectionAfterUndo() override { ++cleared; }

private:
    FakePage &page_;
    Role role_;
};

// A backup that only resolves its chain, and one that only counts.
class ChainBackup : public TVekbackup {
public:
    // Attaching comes before pushing because it fills in the index chain, the document and the
    // undo list that the push relies on. The list then owns the backup; the returned pointer is
    // good only until that entry is undone or dropped, and is null when the control had no list to
    // record in.
    static ChainBackup *Create(QObject *control, const std::string &caption)
    {
        std::unique_ptr<ChainBackup> b(new ChainBackup(caption));
        b->AttachToDocument(control);
        return Push(std::move(b));
    }
    // Looks the control up by its recorded indexes instead of keeping a pointer, so a control that
    // was destroyed gives null and one recreated under the same index is found.
    QObject *Restore() override { return ResolveTarget(*this); }

private:
    explicit ChainBackup(const std::string &caption) : TVekbackup(0, caption) {}
};

// Lives outside the backups because it has to count their destruction; it must still exist when
// the last backup that refers to it is freed.
struct Counters {
    int restored = 0;
    int freed = 0;
};

class CountingBackup : public TVekbackup {
public:
    // The result is handed back from Restore as it is and not owned, so a test can tell by the
    // pointer which of several entries was run.
    CountingBackup(Counters &c, QObject *result = nullptr) : TVekbackup(0, "x"), c_(c), result_(result) {}
    ~CountingBackup() override { ++c_.freed; }
    QObject *Restore() override
    {
        ++c_.restored;
        return result_;
    }

private:
    Counters &c_;
    QObject *result_;
};

// A backup that notes its name when it is restored.
class NamedBackup : public TVekbackup {
public:
    NamedBackup(std::vector<std::string> &restored, const std::string &name) : TVekbackup(0, name), restored_(restored)
    {
    }
    QObject *Restore() override
    {
        // Caption is read at restore time, not when the entry is pushed. An entry renamed as a
        // step of its own would be noted under the new caption, while the parts of a joined step
        // are noted under their own names.
        restored_.push_back(Caption);
        return nullptr;
    }

private:
    std::vector<std::string> &restored_;
};

// Oldest first, as the stack is kept: the newest entry is at the back. The history callback gets
// its captions the other way round.
std::vector<std::string> captions(const std::vector<TUndoEntry> &stack)
{
    std::vector<std::string> out;
    for (const auto &e : stack)
        out.push_back(e.Caption);
    return out;
}

// Both ends are included: numbered(2, 12) gives the eleven strings "2" to "12".
std::vector<std::string> numbered(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        out.push_back(std::to_string(i));
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The list

TEST(UndoList, DepthKeepsOneEntryMoreThanTheDepthAndSetDepthTrims)
{
    Counters c;
    TVekundoList list(nullptr);
    ASSERT_EQ(list.Depth(), 10);
    for (int i = 1; i <= 11; ++i)
        list.PushUndo(std::to_string(i), std::make_unique<CountingBackup>(c));
    EXPECT_EQ(list.UndoStack().size(), 11u) << "eleven pushes at depth 10 keep eleven";
    EXPECT_EQ(c.freed, 0);

    list.PushUndo("12", std::make_unique<CountingBackup>(c));
    EXPECT_EQ(captions(list.UndoStack()), numbered(2, 12)) << "a twelfth push drops the oldest";
    EXPECT_EQ(c.freed, 1);

    // Setting the depth trims harder than pushing does, even if the value is unchanged. A push
    // leaves up to depth + 1 entries, here eleven, while SetDepth cuts down to the depth itself,
    // so "2" goes and ten remain.
    list.SetDepth(10);
    EXPECT_EQ(captions(list.UndoStack()), numbered(3, 12));
    EXPECT_EQ(c.freed, 2);

    // A refused value changes neither the depth nor the entries. 1 is still too small; 2 is
    // accepted, as the joining test below relies on.
    for (int refused : {1, 0, -5}) {
        list.SetDepth(refused);
        EXPECT_EQ(list.Depth(), 10) << refused;
        EXPECT_EQ(list.UndoStack().size(), 10u);
    }

    // Ten entries shrink to the newest three, which frees seven more: 2 + 7 = 9. Clear frees the
    // last three, so all twelve pushed backups are accounted for.
    list.SetDepth(3);
    EXPECT_EQ(captions(list.UndoStack()), numbered(10, 12));
    EXPECT_EQ(c.freed, 9);
    list.Clear();
    EXPECT_FALSE(list.CanUndo());
    EXPECT_EQ(c.freed, 12);
}

TEST(UndoList, AnyPushEmptiesTheRedoStackAndStepsTakeTheNewestEntry)
{
    Counters c;
    QObject a, b;
    TVekundoList list(nullptr);
    EXPECT_EQ(TVekundoListEditor(list).UndoStep(), nullptr) << "an empty stack gives nothing";
    EXPECT_EQ(TVekundoListEditor(list).RedoStep(), nullptr);
    EXPECT_FALSE(list.CanUndo());
    EXPECT_FALSE(list.CanRedo());

    list.PushRedo("r1", std::make_unique<CountingBackup>(c));
    list.PushRedo("r2", std::make_unique<CountingBackup>(c));
    EXPECT_TRUE(list.CanRedo());
    list.PushUndo("u1", std::make_unique<CountingBackup>(c, &a));
    EXPECT_FALSE(list.CanRedo());
    EXPECT_EQ(c.freed, 2) << "the redo entries are freed";

    list.PushUndo("u2", std::make_unique<CountingBackup>(c, &b));
    // Both calls take the newest entry, so &b comes before &a. The freed count of 4 below is the
    // two redo entries discarded by the push of "u1" plus these two restored ones.
    EXPECT_EQ(TVekundoListEditor(list).UndoStep(), &b);
    EXPECT_EQ(TVekundoListEditor(list).Undo(), &a);
    EXPECT_EQ(c.restored, 2);
    EXPECT_EQ(c.freed, 4) << "a restored entry is freed";
    EXPECT_FALSE(list.CanUndo());

    list.PushRedo("r3", std::make_unique<CountingBackup>(c, &a));
    list.Redo(); // records nothing and restores nothing
    EXPECT_TRUE(list.CanRedo());
    EXPECT_EQ(TVekundoListEditor(list).RedoStep(), &a);
    EXPECT_FALSE(list.CanRedo());
}

// What one command recorded in several entries becomes one step under the command's caption, undone newest first;
// a single entry is only named anew; entries the depth dropped meanwhile leave the newest ones joined.
TEST(UndoList, TheEntriesPushedSinceAMarkJoinIntoOneStep)
{
    std::vector<std::string> restored;
    TVekundoList list(nullptr);
    const auto push = [&](const std::string &name) {
        list.PushUndo(name, std::make_unique<NamedBackup>(restored, name));
    };
    push("before");
    // The mark is taken after "before" is pushed, which keeps that entry out of the joined step.
    std::uint64_t mark = list.UndoPushes();
    push("delete");
    push("insert");
    TVekundoListEditor(list).JoinSince(mark, "Drop insertion");
    EXPECT_EQ(captions(list.UndoStack()), (std::vector<std::string>{"before", "Drop insertion"}));
    TVekundoListEditor(list).UndoStep();
    EXPECT_EQ(restored, (std::vector<std::string>{"insert", "delete"}));

    mark = list.UndoPushes();
    push("replace");
    TVekundoListEditor(list).JoinSince(mark, "Correct spelling: World");
    // With a mark equal to the current count nothing was pushed since, so the newest entry must
    // keep its caption and not be renamed by an empty command.
    TVekundoListEditor(list).JoinSince(list.UndoPushes(), "nothing pushed");
    EXPECT_EQ(captions(list.UndoStack()), (std::vector<std::string>{"before", "Correct spelling: World"}));
    // Renaming reaches the backup as well as the stack entry, so the two captions stay equal.
    EXPECT_EQ(list.UndoStack().back().Backup->Caption, "Correct spelling: World");

    list.SetDepth(2);
    // The mark counts pushes, not entries. Four pushes follow it, but at depth 2 the stack only
    // grows from two entries to three, since "before", the spelling entry and "1" drop out. A mark
    // made from the stack size would join one entry here; by pushes, all three that are left are
    // joined.
    mark = list.UndoPushes();
    for (const char *name : {"1", "2", "3", "4"})
        push(name);
    ASSERT_EQ(captions(list.UndoStack()), (std::vector<std::string>{"2", "3", "4"}));
    TVekundoListEditor(list).JoinSince(mark, "four");
    EXPECT_EQ(captions(list.UndoStack()), std::vector<std::string>{"four"});
    restored.clear();
    TVekundoListEditor(list).UndoStep();
    EXPECT_EQ(restored, (std::vector<std::string>{"4", "3", "2"}));
}

TEST(UndoList, DocumentRecreatesItsListWithUndoDeep)
{
    TVekset doc;
    EXPECT_EQ(doc.UndoDeep(), 0);
    EXPECT_EQ(doc.UndoList().Depth(), 10) << "the document's depth 0 is refused by the list";
    EXPECT_EQ(doc.UndoList().Document(), &doc);

    Counters c;
    doc.SetUndoDeep(4);
    EXPECT_EQ(doc.UndoList().Depth(), 4);
    for (int i = 0; i < 6; ++i)
        doc.UndoList().PushUndo("x", std::make_unique<CountingBackup>(c));
    EXPECT_EQ(doc.UndoList().UndoStack().size(), 5u);
    // The document stores 1 although its list refuses it, so the two values may differ: UndoDeep
    // says what was asked for, Depth what is in force.
    doc.SetUndoDeep(1);
    EXPECT_EQ(doc.UndoDeep(), 1);
    EXPECT_EQ(doc.UndoList().Depth(), 4);

    doc.SetUndoDeep(3);
    // The six backups are freed in three stages: one when the sixth push exceeds depth 4 plus one,
    // two when depth 3 trims five entries to three, and three when New replaces the list. The new
    // list takes its depth from the document.
    doc.New();
    EXPECT_FALSE(doc.UndoList().CanUndo());
    EXPECT_EQ(doc.UndoList().Depth(), 3);
    EXPECT_EQ(c.freed, 6);
}

TEST(UndoList, TheReaderKeepsItsRedoEntriesAndItsListsDefaultDepth)
{
    // The identity is shared by the whole program, so it is saved and put back for the tests that
    // follow. The checks in between are all EXPECT: a failing ASSERT would leave the function
    // before the last line and keep the reader's identity set.
    const ProgramIdentity saved = Identity();
    SetIdentity(ProgramIdentity::readerProgram());
    Counters c;
    {
        TVekset doc;
        TVekundoList &list = doc.UndoList();
        list.PushRedo("r", std::make_unique<CountingBackup>(c));
        list.PushUndo("u", std::make_unique<CountingBackup>(c));
        EXPECT_TRUE(list.CanRedo()) << "a push keeps the redo stack";
        EXPECT_EQ(c.freed, 0);

        doc.SetUndoDeep(4);
        EXPECT_EQ(doc.UndoDeep(), 4) << "the value is stored";
        EXPECT_EQ(doc.UndoList().Depth(), 10) << "and not passed to the list";
        doc.New();
        EXPECT_EQ(doc.UndoList().Depth(), 10);
        // Twelve pushes leave eleven, the default depth of 10 plus one; had the stored 4 reached
        // the list, five would be left.
        for (int i = 0; i < 12; ++i)
            doc.UndoList().PushUndo("x", std::make_unique<CountingBackup>(c));
        EXPECT_EQ(doc.UndoList().UndoStack().size(), 11u);
    }
    SetIdentity(saved);
}

// ---------------------------------------------------------------------------------------------------------------
// Registries and index chains

TEST(UndoRegistry, IndexesStayStableWhenControlsGo)
{
    TVekundoIndiciList r;
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.Get(0), nullptr);
    EXPECT_EQ(r.Get(-1), nullptr);

    auto a = std::make_unique<QObject>();
    auto b = std::make_unique<QObject>();
    QObject c;
    EXPECT_EQ(r.Add(a.get()), 0);
    EXPECT_EQ(r.Add(b.get()), 1);
    EXPECT_EQ(r.Get(1), b.get());

    // The registry notices the destruction by itself, without a call to Remove. The slot stays,
    // empty, because recorded chains hold plain numbers: closing the gap would make them point to
    // a different control.
    a.reset();
    EXPECT_EQ(r.Get(0), nullptr) << "a destroyed control leaves an empty entry";
    EXPECT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Add(&c), 2) << "indexes are not reused";

    r.Remove(b.get());
    EXPECT_EQ(r.Get(1), nullptr);
    EXPECT_EQ(r.Count(), 3);

    r.Put(&c, 6);
    EXPECT_EQ(r.Count(), 7) << "Put beyond the end grows the list";
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(r.Get(i), nullptr) << i;
    EXPECT_EQ(r.Get(6), &c);
    r.Put(&c, 0);
    EXPECT_EQ(r.Get(0), &c);
    // A negative index is ignored: the count stays at 7. When an object was put at several
    // indexes, IndexOf answers with 0 here, the lowest of them.
    r.Put(&c, -1);
    EXPECT_EQ(r.Count(), 7);
    EXPECT_EQ(r.IndexOf(&c), 0);
    EXPECT_EQ(r.Get(7), nullptr);
}

// Every level has an unused neighbour at index 0, so the way to `box` is 1 in the page, 1 in the
// frame set and 1 in the document. A chain of zeros could not be told from one that was never
// filled in. The document is declared first because the frame sets refer to it and must be
// destroyed before it.
class UndoChain : public ::testing::Test {
protected:
    TVekset doc;
    std::unique_ptr<FakeFrameSet> other = std::make_unique<FakeFrameSet>(doc); // takes frame-set index 0
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(doc);
    FakePage *page = nullptr;
    FakeControl *box = nullptr;
    FakeControl *picture = nullptr;

    void SetUp() override
    {
        other->UndoIndex();
        (new FakePage(*fs))->UndoIndex(); // page 0 of the frame set, never used
        page = new FakePage(*fs);
        page->UndoIndex();
        (new FakeControl(*page, TUndoChainMember::Role::Box))->UndoIndex(); // the page's first control
        box = new FakeControl(*page, TUndoChainMember::Role::Box);
        picture = new FakeControl(*page, TUndoChainMember::Role::PageObject);
        // A plain widget between a page object and its box is passed through.
        auto *holder = new QObject(box);
        picture->setParent(holder);
    }
};

TEST_F(UndoChain, RecordingWalksUpToTheFrameSetAndRestoringFindsTheControl)
{
    // The chain runs from the inside out: control, page, frame set. `box` and `fs` get their index
    // 1 during this very call, as SetUp asks neither of them for one.
    ChainBackup *b = ChainBackup::Create(box, "Text insertion");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->IndexChain, (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(b->Document, &doc);
    EXPECT_EQ(b->UndoList, &doc.UndoList());
    EXPECT_TRUE(page->modified);
    ASSERT_EQ(captions(doc.UndoList().UndoStack()), std::vector<std::string>{"Text insertion"});

    ChainBackup *p = ChainBackup::Create(picture, "Image resize");
    ASSERT_NE(p, nullptr);
    // The picture's own index, then the box it sits in: recorded, but only the innermost one is used.
    EXPECT_EQ(p->IndexChain, (std::vector<std::int32_t>{2, 1, 1, 1}));

    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), picture);
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), box);
}

TEST_F(UndoChain, BrokenChainsShowTheirErrorAndGoneControlsYieldNothing)
{
    ScriptedPrompter prompter;
    struct Case {
        const char *name;
        std::function<void()> breakIt;
        const char *error; // nullptr: no error box
    };
    // The damage adds up and the order matters: page owns the box, so deleting the page first
    // would leave `box` dangling for its own case. A missing control is an ordinary outcome and
    // stays silent; a missing page or frame set shows an error.
    const Case cases[] = {
        {"box destroyed", [&] { delete box; }, nullptr},
        {"page destroyed", [&] { delete page; }, "Error in undo list chain!"},
        {"frame set destroyed", [&] { fs.reset(); }, "Error in the chain of the undo list!"},
    };
    // One entry per case, undone newest first: the cases break the chain from the inside out.
    for (const auto &c : cases)
        ASSERT_NE(ChainBackup::Create(box, c.name), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // The message has to be announced before the step runs, since the box comes up inside
        // UndoStep.
        if (c.error)
            prompter.expectMessage(c.error);
        const std::size_t before = doc.UndoList().UndoStack().size();
        EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), nullptr);
        EXPECT_EQ(doc.UndoList().UndoStack().size(), before - 1) << "the entry is freed all the same";
        EXPECT_TRUE(prompter.finished());
    }
    ASSERT_EQ(prompter.seen().size(), 2u);
    EXPECT_EQ(prompter.seen()[0].icon, plat::MsgIcon::Error);
}

TEST_F(UndoChain, AControlRecreatedUnderItsOldIndexIsFoundAgain)
{
    ASSERT_NE(ChainBackup::Create(box, "Text insertion"), nullptr);
    delete box;
    // Constructing the control does not register it, so Put can place it in the slot the old box
    // left, index 1. Had UndoIndex been called first, it would have been appended at 2 and the
    // recorded chain would not lead to it.
    auto *again = new FakeControl(*page, TUndoChainMember::Role::Box);
    page->controls.Put(again, 1);
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), again);
}

TEST(UndoChainEnds, AControlOutsideAnyFrameSetRecordsNothing)
{
    // The page still refers to `fs` through its member, yet nothing is recorded: the Qt parent
    // decides where the chain leads, and here it ends at a plain QObject.
    QObject parent;
    TVekset doc;
    FakeFrameSet fs(doc);
    FakePage page(fs);
    FakeControl box(page, TUndoChainMember::Role::Box);
    page.setParent(&parent); // no frame set above it any more
    EXPECT_EQ(ChainBackup::Create(&box, "Text insertion"), nullptr);
    EXPECT_FALSE(doc.UndoList().CanUndo());
    page.setParent(nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Object backups

class ObjectBackups : public ::testing::Test {
protected:
    TVekset doc;
    FakeFrameSet fs1{doc}, fs2{doc};

    // Both frame sets register with the document here, which is how an undone object change
    // reaches them to reformat their pages.
    void SetUp() override
    {
        fs1.UndoIndex();
        fs2.UndoIndex();
    }
    TVekoggetto *style(const std::string &name, int size)
    {
        auto s = doc.Objects().NewObject(stileParagrafo);
        s->InitNew();
        s->SetName(name);
        s->Record.setI16(rec::style::Size, static_cast<std::int16_t>(size));
        return doc.Objects().Register(std::move(s));
    }
};

TEST_F(ObjectBackups, AParagraphStyleIsLoadedBackIntoTheLiveObject)
{
    TVekoggetto *s = style("Heading", 14);
    const int number = s->Number;
    // Cleared so that the check below proves that creating the backup marks the document as
    // modified.
    doc.Modified = false;
    TogBackup *b = TogBackup::Create(*s, 0, "Modify style: Heading");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->Copy, nullptr);
    EXPECT_FALSE(b->Copy->Registered);
    EXPECT_TRUE(doc.Modified);

    s->SetName("Changed");
    s->Record.setI16(rec::style::Size, 30);
    // An object has no control to give the focus to, so success is reported by a marker. That
    // keeps it apart from null, which stands for a restore that did nothing.
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), NoRefocusMarker());
    EXPECT_EQ(doc.Objects().GetObject(stileParagrafo, number), s) << "the live object stays in its slot";
    EXPECT_EQ(s->DisplayName(), "Heading");
    EXPECT_EQ(s->Record.i16(rec::style::Size), 14);
    EXPECT_TRUE(s->Registered);
    EXPECT_EQ(fs1.reformats, 1);
    EXPECT_EQ(fs2.reformats, 1);
}

TEST_F(ObjectBackups, APictureIsPutBackIntoTheObjectBoxesShow)
{
    auto p = doc.Objects().NewObject(immagine);
    p->InitNew();
    p->SetName("Logo");
    p->NewPrimary().writeBytes("old picture bytes");
    TVekoggetto *picture = doc.Objects().Register(std::move(p));
    const int number = picture->Number;
    // A page's box keeps the picture it shows as its background by pointer.
    TVekoggetto *background = picture;
    ASSERT_NE(TogBackup::Create(*picture, 0, "Modify image Logo"), nullptr);

    picture->SetName("Other");
    picture->NewPrimary().writeBytes("new");
    picture->NewSecondary().writeBytes("notes the old picture did not have");
    // Recording has already set the flag, so it is cleared again to show that the undo step sets
    // it too.
    doc.Modified = false;
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), NoRefocusMarker());
    TVekoggetto *now = doc.Objects().GetObject(immagine, number);
    ASSERT_EQ(now, background) << "the object a box shows stays alive and in its slot";
    EXPECT_TRUE(now->Registered);
    EXPECT_EQ(now->Number, number);
    EXPECT_EQ(now->DisplayName(), "Logo");
    EXPECT_EQ(now->PrimaryBytes(), "old picture bytes");
    EXPECT_EQ(now->Secondary(), nullptr) << "a stream the saved picture lacked goes";
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(fs1.reformats, 1);
}

TEST_F(ObjectBackups, AnUnregisteredObjectRestoresNothing)
{
    auto loose = doc.Objects().NewObject(stileParagrafo);
    loose->InitNew();
    loose->SetName("Loose");
    // Without registration there is no slot to restore into, so no copy is made. The entry still
    // takes a place on the stack, and undoing it uses it up without touching the object or
    // reformatting.
    TogBackup *b = TogBackup::Create(*loose, 0, "Modify style: Loose");
    ASSERT_NE(b, nullptr) << "it is pushed all the same";
    EXPECT_EQ(b->Copy, nullptr);
    loose->SetName("Changed");
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).UndoStep(), nullptr);
    EXPECT_EQ(loose->DisplayName(), "Changed");
    EXPECT_EQ(fs1.reformats, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The history, with a picker standing in for the box

class History : public UndoChain {
protected:
};

TEST_F(History, RunsTheChosenStepsAndClearsTheSelectionOfEveryBoxButTheLast)
{
    for (const char *caption : {"one", "two", "three", "four"})
        ASSERT_NE(ChainBackup::Create(box, caption), nullptr);
    std::vector<std::string> shown;
    bool busyMeanwhile = false;
    QObject button;
    QObject *buttonSeen = nullptr;
    // The callback returns how many steps to run, counted from the newest. With 3 of four entries,
    // "four", "three" and "two" are undone and "one" stays.
    Engine().UndoHistory = [&](TVekundoList &list, const std::vector<std::string> &c, QObject *b) {
        shown = c;
        busyMeanwhile = list.Busy();
        buttonSeen = b;
        return 3;
    };
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).ShowHistory(0, &button), box);
    EXPECT_EQ(shown, (std::vector<std::string>{"four", "three", "two", "one"})) << "newest first";
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(buttonSeen, &button);
    EXPECT_FALSE(doc.UndoList().Busy());
    EXPECT_EQ(captions(doc.UndoList().UndoStack()), std::vector<std::string>{"one"});
    EXPECT_EQ(box->cleared, 2) << "after the first two steps, not after the last";
}

TEST_F(History, NothingChosenOrAnEmptyStackRunsNothing)
{
    int asked = 0;
    int answer = 0;
    // `answer` is captured by reference, so the same callback first chooses nothing and later asks
    // for 7. With one entry on the stack that is cut down to one step, and its control is
    // returned.
    Engine().UndoHistory = [&](TVekundoList &, const std::vector<std::string> &, QObject *) {
        ++asked;
        return answer;
    };
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).ShowHistory(0, nullptr), nullptr);
    EXPECT_EQ(asked, 0) << "an empty stack ends at once";
    EXPECT_FALSE(doc.UndoList().Busy());

    ASSERT_NE(ChainBackup::Create(box, "one"), nullptr);
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).ShowHistory(0, nullptr), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(doc.UndoList().CanUndo());
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).ShowHistory(1, nullptr), nullptr) << "the redo stack is empty";
    EXPECT_EQ(asked, 1);

    answer = 7; // more than there are: all of them
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).ShowHistory(0, nullptr), box);
    EXPECT_FALSE(doc.UndoList().CanUndo());
}
