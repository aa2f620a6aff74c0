// A page object on a writer's page offscreen: binding, the mouse (drag threshold, double clicks, popups by
// mode), keys on the object's character, the registry entry it leaves, relayout, undo entries and resizing by
// the handles, and a picture of a selected object with its handles.
#include "document/EngineServices.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uMyyVisualEdit.h"
#include "foundation/tests/Rendered.h"
#include "objects/uMyyVisual.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekboxView.h"
#include "write/UndoEditor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeFrameSet;
using testing_support::FakePageView;

// A page object that paints a labelled block and counts what the base calls on it.
class Sample : public TMyyVisual {
public:
    using TMyyVisual::TMyyVisual;
    // The tests compare these counters before and after an action, to see which overrides the base
    // called and how often.
    int loads = 0, views = 0, readOnlyClicks = 0, stores = 0;
    void LoadObject() override { ++loads; }
    void UpdateView() override { ++views; }
    void ReadOnlyClick() override { ++readOnlyClicks; }
    void StoreToObject() override { ++stores; }
    void PaintObject(QPainter &p, const QRect &r) const override
    {
        // The picture test reads this exact colour back from a rendered pixel, so the two values
        // must change together.
        p.fillRect(r, QColor(255, 230, 150));
        p.setPen(QColor(120, 60, 0));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r, Qt::AlignCenter, "obj");
    }
};

// Sets up a document with one object, a frame set with a page, and a box whose first paragraph is
// "ab", the object's character, "cd", which makes a length of 5. The document and the measurer are
// declared before the frame set, so they outlive the widgets that use them.
class PageObject : public ::testing::Test {
protected:
    TVekset doc;
    FixedTextMeasurer m;
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    TVekbox *box = nullptr;
    TVekoggetto *object = nullptr;
    // A QPointer turns null when the widget is destroyed. Tests that delete the control, directly
    // or through its object, rely on that.
    QPointer<Sample> control;
    std::vector<TVekbox *> drags; // the boxes the writer's drag was started in

    void SetUp() override
    {
        doc.New();
        // Installed anew for each test, because one test empties the object editing hooks.
        // StartDrag is replaced after the installation, so a drag is merely recorded and no real
        // drag and drop runs.
        InstallBoxEditing();
        InstallObjectEditing();
        BoxEditing().StartDrag = [this](TVekbox &b) { drags.push_back(&b); };
        // Whatever control class is asked for, the object gets a Sample of 30 by 20 pixels,
        // parented to the page's widget until the layout moves it into the box.
        Engine().Controls = [](ControlClass, TVekoggetto &, TVekPageModel &p) -> QObject * {
            auto *made = new Sample(&p, qobject_cast<QWidget *>(p.PageObject()));
            made->resize(30, 20);
            return made;
        };
        page->objectOf = [](QObject *c) {
            auto *oc = dynamic_cast<TObjectControl *>(c);
            return oc ? oc->BoundObject() : nullptr;
        };
        fs->resize(400, 300);
        page->resize(400, 300);
        fs->UndoIndex();
        page->UndoIndex();
        object = field();
        // The control is made before the text is loaded, so the layout finds it and can place it.
        // A failed assertion here ends SetUp, and googletest then skips the test body.
        control = dynamic_cast<Sample *>(object->CreateControl(page));
        ASSERT_NE(control, nullptr);
        // Index 0 is what the registry checks in the tests below count on.
        ASSERT_EQ(control->ControlIndex(), 0);
        box = new TVekbox(&doc, m, page, false, page);
        box->SetBounds(0, 0, 400, 300);
        load("<Z S0 >ab<$FF000000>cd<Z S0 >second line");
    }
    void TearDown() override
    {
        // Hidden first: the focus leaves its control while the frame set that hears of it still lives.
        fs->hide();
        fs.reset();
    }

    // Register takes the object over with the move. The returned pointer is borrowed, and the
    // fixture keeps it without deleting it.
    TVekoggetto *field()
    {
        auto o = doc.Objects().NewObject(inputStat);
        o->InitNew();
        o->SetSubtype(1);
        return doc.Objects().Register(std::move(o));
    }
    void load(const std::string &body)
    {
        // Adding '\0' to a std::string really appends a zero byte, so the stream ends with a
        // terminator that the string's length alone would not include.
        plat::MemoryStream s(body + '\0');
        box->Model().LoadText(0, &s, nullptr, nullptr);
        // The width matches the bounds given to the box in SetUp. This layout also moves the
        // control into the box, at its character.
        box->Model().LayoutAll(400);
    }
    // A failed assertion in a helper leaves the helper and not the test that called it, though the
    // test is still marked as failed.
    void showActive() { ASSERT_TRUE(testing_support::ShowActive(*fs)); }
    // The event goes straight to the control, in its own coordinates. Points beyond its 30 by 20
    // pixels therefore still reach it, as they would while a button is held.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        testing_support::SendMouse(control, type, button, at, mods);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent delivers at once and does not take the event over, so it can live on the stack
        // and its effects can be checked right after the call.
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(control, &e);
    }
    // Each end is a paragraph and a character index. The end lies behind the last selected
    // character, so the object alone is 0,2 to 0,3.
    std::pair<std::pair<int, int>, std::pair<int, int>> selection() const
    {
        return {box->Model().GetSelStart(), box->Model().GetSelEnd()};
    }
    std::pair<int, int> caret() const { return {box->Model().Caret.ParaIndex, box->Model().Caret.CharIndex}; }
    // The object's character: paragraph 0, character 2.
    static constexpr std::pair<std::pair<int, int>, std::pair<int, int>> objectSelected{{0, 2}, {0, 3}};
};

TEST_F(PageObject, IsBoundOnceThroughItsFrameSetAndLoaded)
{
    EXPECT_EQ(control->Obj(), object);
    EXPECT_EQ(control->loads, 1);
    control->SetObject(object);
    // SetObject was already called while the control was being created, so this repeats the
    // binding with the same object.
    EXPECT_EQ(control->loads, 1) << "the same object is not loaded again";
    EXPECT_EQ(control->parentWidget(), box) << "placed at its character by the layout";
    EXPECT_EQ(GetIndexedControlObject(page->registry, 0), object);
    EXPECT_EQ(GetIndexedControlObject(page->registry, 7), nullptr);

    // Without a frame set the control says so and stays unbound.
    testing_support::ScriptedPrompter prompts;
    // The message is announced in advance, and finished() at the end proves that it really was
    // shown.
    prompts.expectMessage("Parent insieme?");
    QWidget alone;
    // Declared after its parent widget, so it is destroyed first and detaches itself. In the
    // opposite order the parent would try to delete an object on the stack.
    Sample orphan(nullptr, &alone);
    orphan.SetObject(object);
    EXPECT_EQ(orphan.Obj(), nullptr);
    EXPECT_EQ(orphan.loads, 0);
    EXPECT_TRUE(prompts.finished());
}

// The same rule as in the model's tests, seen from the widget. The first move is 20 and 0 from the
// press, the second 5 and 2. When the drag starts, the object's character is selected first, and
// the box's drag then works on that selection.
TEST_F(PageObject, OnlyAMoveAlongBothAxesDragsTheObjectsCharacter)
{
    showActive();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(control->hasFocus());
    EXPECT_TRUE(control->State.DragArmed);
    mouse(QEvent::MouseMove, Qt::LeftButton, {25, 5});
    EXPECT_TRUE(drags.empty()) << "20 pixels along one axis start nothing";
    EXPECT_FALSE(box->Model().SelectionExists);
    mouse(QEvent::MouseMove, Qt::LeftButton, {10, 7});
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0], box);
    EXPECT_EQ(selection(), objectSelected);
    EXPECT_FALSE(control->State.DragArmed);
    EXPECT_EQ(box->PressButton, Qt::LeftButton);
    // The box receives the press as if it had been made on the box itself. The point is where the
    // button went down, 5,5 in the control, and not 10,7 where the threshold was passed.
    EXPECT_EQ(box->PressPoint, control->mapTo(box, QPoint(5, 5)));
    // This is 25 and 25 from the press, so distance alone would start a drag. It does not, because
    // the first drag disarmed the control.
    mouse(QEvent::MouseMove, Qt::LeftButton, {30, 30});
    EXPECT_EQ(drags.size(), 1u) << "one drag per press";
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {30, 30});

    // A read-only object is never dragged.
    control->SetReadOnly(true);
    // The move is 5 and 5, which would pass the threshold on an editable object, so the mode is
    // what stops it.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    mouse(QEvent::MouseMove, Qt::LeftButton, {10, 10});
    EXPECT_EQ(drags.size(), 1u);
}

TEST_F(PageObject, TheReleaseOfADoubleClickIsIgnored)
{
    QMenu menu;
    control->PopupMenu = &menu;
    control->SetReadOnly(true);
    showActive();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    EXPECT_EQ(control->readOnlyClicks, 1);
    // Qt sends this event in place of the second press, so the flag has to be set here, before the
    // release arrives.
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, {6, 6});
    EXPECT_TRUE(control->State.IgnoreNextMouseUp);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {7, 7});
    EXPECT_EQ(control->readOnlyClicks, 1) << "the double click's release does not click";
    EXPECT_FALSE(control->State.IgnoreNextMouseUp);
    EXPECT_EQ(control->State.LastMouseX, 7);

    // A right double click's release pops no menu either.
    mouse(QEvent::MouseButtonDblClick, Qt::RightButton, {6, 6});
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, {6, 6});
    EXPECT_FALSE(menu.isVisible());
    // A right click that acted would have made the control current, so a null here shows that the
    // whole release was skipped and not just the menu.
    EXPECT_EQ(fs->current, nullptr);
}

TEST_F(PageObject, ARightClickShowsTheMenuOfItsMode)
{
    QMenu menu;
    menu.addAction("Properties");
    control->PopupMenu = &menu;
    showActive();

    // Editing: its own menu, it becomes the current control and takes the focus.
    mouse(QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    EXPECT_FALSE(control->hasFocus()) << "the press only keeps the point";
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(PopupComponentOf(&menu), control.data());
    EXPECT_EQ(fs->current, control.data());
    EXPECT_TRUE(control->hasFocus());
    menu.hide();
    // The popup was a window of its own. The frame set is activated again, because the focus
    // checks that follow need an active window.
    showActive();

    // Locked in editing mode (a header's or footer's object): the frame set's inactive menu, the page's box
    // takes the focus, and the control does not become current.
    fs->current = nullptr;
    // Clearing the log and the current control keeps the earlier click from deciding the checks
    // below.
    fs->log.clear();
    control->SetLocked(true);
    mouse(QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(std::count(fs->log.begin(), fs->log.end(), "inactive popup"), 1);
    EXPECT_NE(fs->current, control.data()) << "a locked control never becomes current";
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(control->hasFocus());
    // The box does not just get the focus: its caret blinks, so typing goes on in the page's text.
    EXPECT_TRUE(box->CaretMark()->Blinking());

    // Locked while reading: its own menu again.
    control->SetReadOnly(true);
    fs->log.clear();
    // No press comes first. The menu is chosen on the release, from the modes as they are at that
    // moment.
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(std::count(fs->log.begin(), fs->log.end(), "inactive popup"), 0);
    menu.hide();
}

// Left, Right, Down and Up are each compared with what the box does by itself, so the test does
// not fix where the caret lands. The exception is the check after the loop, which looks at the
// last key, Up.
TEST_F(PageObject, ArrowsAndDeleteActOnTheObjectsCharacter)
{
    showActive();
    // Each arrow does what it does in the box with the object's character selected.
    for (const int k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
        TVekTextPos from, to;
        from.ParaIndex = to.ParaIndex = 0;
        from.CharIndex = 2;
        to.CharIndex = 3;
        box->SetSelection(from, to);
        // The reference run: the key goes directly to the box while the object's character is
        // selected, and the caret it leaves is the expected result.
        QKeyEvent direct(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &direct);
        const auto expected = caret();

        box->ClearSelection();
        // The selection and caret of the reference run are wiped out before the control gets the
        // same key, so it has to select its character itself to reach the same caret.
        box->SetSelection(TVekTextPos{}, TVekTextPos{});
        control->setFocus();
        key(k);
        EXPECT_FALSE(box->Model().SelectionExists) << k;
        EXPECT_EQ(caret(), expected) << k;
        // The focus was on the control just before the key, so finding it on the box shows that
        // the control passed it on.
        EXPECT_TRUE(box->hasFocus()) << k;
    }
    EXPECT_EQ(caret(), std::make_pair(0, 2)) << "Up from the object stays before it";

    // With a shift state the object is not selected first and nothing moves.
    box->ClearSelection();
    control->setFocus();
    const auto before = caret();
    for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier}) {
        key(Qt::Key_Left, mod);
        key(Qt::Key_Delete, mod);
        EXPECT_FALSE(box->Model().SelectionExists);
        EXPECT_EQ(caret(), before);
    }
    // The two letters on either side and the object still make five characters, so neither Delete
    // with a modifier removed anything.
    EXPECT_EQ(box->Model().Paragraphs[0]->Length(), 5);

    // Delete: the character goes with its object's control, as one undoable deletion the frame set hears of.
    fs->log.clear();
    key(Qt::Key_Delete);
    EXPECT_EQ(box->Model().Paragraphs[0]->Text, "abcd");
    EXPECT_NE(std::find(fs->log.begin(), fs->log.end(), "selection"), fs->log.end());
    EXPECT_TRUE(fs->modified);
    // One entry in all: the arrows and the keys with modifiers before it recorded nothing.
    EXPECT_EQ(doc.UndoList().UndoStack().size(), 1u);
    // The key was handled by the very control that has to go, so its disappearance is checked
    // after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(control.isNull()) << "the control went with its object";
}

TEST_F(PageObject, KeysOnAReadOnlyOrLockedObjectLeaveTheText)
{
    showActive();
    for (const bool lockedNotReadOnly : {true, false}) {
        box->ClearSelection();
        if (lockedNotReadOnly)
            control->SetLocked(true);
        else
            control->SetReadOnly(true);
        key(Qt::Key_Delete);
        key(Qt::Key_Right);
        EXPECT_FALSE(box->Model().SelectionExists);
        EXPECT_EQ(box->Model().Paragraphs[0]->Length(), 5);
        // Both flags are taken back, so the second pass tests read-only without locked.
        control->SetLocked(false);
        control->SetReadOnly(false);
    }
}

TEST_F(PageObject, LeavesTheRegistryEntryOfItsOwnIndexOnly)
{
    // Never registered: the registry stays as it is.
    QPointer<QObject> other = new QObject(page);
    // The foreign entry goes right behind the existing ones. An unregistered control that cleared
    // the wrong index on its way out would show up here or at index 0.
    const int count = page->registry.Count();
    auto *unregistered = new Sample(page, box);
    page->registry.Put(other, count);
    delete unregistered;
    EXPECT_EQ(page->registry.Count(), count + 1);
    EXPECT_EQ(page->registry.Get(count), other.data());
    EXPECT_EQ(page->registry.Get(0), control.data());

    // Registered: its entry is emptied.
    delete control.data();
    // The entry becomes null but the slot stays, so the other control keeps its index.
    EXPECT_EQ(page->registry.Get(0), nullptr);
    EXPECT_EQ(page->registry.Get(count), other.data());
}

// The line laid out again at once places the control where its line puts it (the page shows it there and a click
// there reaches it); a box in the middle of an update lays nothing out, and the control stays where it stood, still
// shown, until the layout that follows the update.
TEST_F(PageObject, ARelayoutPlacesTheControlAnewAtOnce)
{
    const QPoint placed = control->pos();
    ASSERT_GE(placed.x(), 0);
    // Moved by hand to a place the layout would not choose, so that returning to the old position
    // proves a new layout took place.
    control->move(placed + QPoint(50, 40));
    control->RequestRelayout(false);
    EXPECT_EQ(control->pos(), placed);
    EXPECT_FALSE(control->isHidden());
    EXPECT_TRUE(object->ControlMade);
    EXPECT_FALSE(object->Flag);
    control->move(placed + QPoint(50, 40));
    {
        // The update lasts until the end of this inner block. The call after it is the first one
        // that can lay the line out again.
        TVekboxModel::UpdateScope update(box->Model());
        control->RequestRelayout(true);
        EXPECT_EQ(control->pos(), placed + QPoint(50, 40)) << "nothing laid out while the box updates";
        // The argument true marks the object as changed, even though the layout itself has to
        // wait. With false, above, the flag stayed clear.
        EXPECT_TRUE(object->Flag) << "marked changed";
    }
    control->RequestRelayout(false);
    EXPECT_EQ(control->pos(), placed);
}

// CreateUndoBackup first lets the control store its state, then keeps a copy of the object and
// puts it on the undo stack. Undo writes that copy back, refreshes the control's view once and
// lays the paragraph out.
TEST_F(PageObject, AnUndoEntryPutsTheObjectBackAndLaysItsParagraphOutAgain)
{
    plat::MemoryStream &secondary = object->NewSecondary();
    secondary.data() = "before";
    const unsigned subtype = object->Subtype();
    control->UndoCaption = "Field changed";
    TVekbackup *entry = control->CreateUndoBackup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(control->stores, 1) << "the control's state goes into the object first";
    EXPECT_EQ(doc.UndoList().UndoStack().back().Caption, "Field changed");

    // Changed after the backup was taken: the subtype goes from 1 to 3 and the secondary stream
    // from "before" to "after". Undo has to bring both back.
    object->SetSubtype(3);
    object->Secondary()->data() = "after";
    // Nothing lays the paragraph out between this line and Undo, so the lower bottom edge checked
    // at the end can come from Undo alone.
    page->sizes[object] = {30, 60};
    const int oldBottom = box->Model().Paragraphs[0]->Bottom;
    const int views = control->views;
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).Undo(), control.data());
    EXPECT_EQ(object->Subtype(), subtype);
    EXPECT_EQ(object->Secondary()->data(), "before");
    EXPECT_EQ(control->views, views + 1);
    EXPECT_GT(box->Model().Paragraphs[0]->Bottom, oldBottom) << "laid out for the object's size";
}

TEST_F(PageObject, AResizeByTheHandlesLaysTheObjectsParagraphOutAgain)
{
    const int oldBottom = box->Model().Paragraphs[0]->Bottom;
    control->BeginResize(nullptr);
    // BeginResize notes the position of the object's character: paragraph 0, character 2.
    EXPECT_EQ(control->ResizeStart.ParaIndex, 0);
    EXPECT_EQ(control->ResizeStart.CharIndex, 2);
    control->resize(30, 60);
    // The widget and the page's size entry both get the new size, as in the picture test below.
    // The paragraph grows once EndResize lays it out.
    page->sizes[object] = {30, 60};
    fs->current = nullptr;
    control->EndResize(nullptr);
    EXPECT_GT(box->Model().Paragraphs[0]->Bottom, oldBottom);
    EXPECT_EQ(fs->current, control.data());
}

TEST_F(PageObject, TheReadersObjectsRecordNoUndoAndResizeNothing)
{
    // Empty hooks stand for a program without object editing. The calls on the control must then
    // do nothing, and asking for a backup returns null.
    plat::services().Get<ObjectEditingHooks>() = ObjectEditingHooks{};
    EXPECT_EQ(control->CreateUndoBackup(), nullptr);
    EXPECT_TRUE(doc.UndoList().UndoStack().empty());
    // No paragraph has this index, so finding it unchanged at the end shows that BeginResize did
    // not write a position.
    control->ResizeStart.ParaIndex = -7;
    control->BeginResize(nullptr);
    control->EndResize(nullptr);
    EXPECT_EQ(control->ResizeStart.ParaIndex, -7);
    EXPECT_EQ(fs->current, nullptr);
}

TEST_F(PageObject, FindsTheWorkingPageTextOfItsOwner)
{
    // A page view that shows a working copy.
    class ShowingPage : public FakePageView {
    public:
        using FakePageView::FakePageView;
        TVektesto *text = nullptr;
        TVektesto *WorkingPageText() const override { return text; }
    };
    // The page is declared before its control and so destroyed after it. The text is borrowed by
    // the page and remains owned by the unique_ptr.
    ShowingPage showing(fs.get());
    auto text = std::make_unique<TVektesto>();
    showing.text = text.get();
    Sample owned(&showing, &showing);
    EXPECT_EQ(GetControlPageText(&owned), text.get());
    // Its parent widget sits on a page, yet the answer is null: the text is looked up through the
    // owner passed to the constructor and not through the chain of parents.
    Sample ownerless(nullptr, box);
    EXPECT_EQ(GetControlPageText(&ownerless), nullptr);
    EXPECT_EQ(GetControlPageText(box), nullptr) << "not a page object";
}

TEST_F(PageObject, CopiesAsTheBoxsSelectionOfItsCharacter)
{
    showActive();
    // Copying selects the object's character in the box, and the selection stays afterwards, which
    // is what the check reads.
    control->CopyToClipboard();
    EXPECT_EQ(selection(), objectSelected);
}

TEST_F(PageObject, ASelectedObjectShowsItsHandles)
{
    page->sizes[object] = {60, 40};
    control->resize(60, 40);
    // The size set above takes effect with this layout. The object is made larger than usual so
    // that its fill can be seen between the handles and the label.
    box->Model().LayoutAll(400);
    showActive();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    ASSERT_TRUE(control->IsSelected());
    // Asserted, not just expected, because the code below asks for one of the handles.
    ASSERT_TRUE(control->BorderGroup()->HasHandles());
    const QImage image = fs->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(SaveRendering(image, "page_object_selected"));
    // The object's own colour inside it, a handle's black frame at its top-left corner.
    const QPoint at = control->mapTo(fs.get(), QPoint(12, 32));
    EXPECT_EQ(QColor(image.pixel(at)), QColor(255, 230, 150));
    const TDragBorder *handle = control->BorderGroup()->Handle(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->isVisible());
    // The handle is a widget of its own, so its corner is mapped to the frame set, whose grabbed
    // picture is what gets sampled.
    const QPoint corner = handle->mapTo(fs.get(), QPoint(0, 0));
    EXPECT_EQ(QColor(image.pixel(corner)), QColor(Qt::black));
}

} // namespace
