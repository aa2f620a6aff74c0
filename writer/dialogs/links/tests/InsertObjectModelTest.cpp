// The insert-object dialog's logic: annotations with an empty author and with markup characters written and read
// back, a show-window object for a frame (target 1, no window record) and for a separate window, a close link
// for the main window, the window-name box whose Cancel goes back to the dialog, the close tab's name list, and the
// undo entry and refresh of an edited object's control.
#include "writer/dialogs/links/InsertObjectModel.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;
using Tab = TFcommentiModel::Tab;

namespace {

// Fixture for a model over a builder's document. The model keeps no link objects itself: its two
// hooks store them in `local` and look them up there by id, as the page being edited would, and
// `made` owns the finished objects while a test edits them again.
class InsertObject : public ::testing::Test {
protected:
    DocumentBuilder b;
    // `doc` refers into `b` and `model` is built on `doc`, so these three have to stay declared in
    // this order.
    TVekset &doc = b.doc;
    TFcommentiModel model{doc};
    // The current page's local objects, as the page would keep them.
    std::map<ObjectId, std::unique_ptr<TVekoggetto>> local;

    void SetUp() override
    {
        model.LocalObject = [this](ObjectId id) {
            // An id not in the map gives nullptr; `local[id]` would add an empty entry instead and
            // spoil the check that nothing was stored.
            auto it = local.find(id);
            return it == local.end() ? nullptr : it->second.get();
        };
        model.AdoptLocal = [this](std::unique_ptr<TVekoggetto> link) {
            // The size before the insertion makes the id: the first link gets 0x6F000000, the next
            // 0x6F000001. The ids stay distinct only while nothing is erased from `local`.
            const ObjectId id = 0x6F000000 + static_cast<ObjectId>(local.size());
            local[id] = std::move(link);
            return id;
        };
    }
    // The objects made by OK, kept while they are edited again.
    std::vector<std::unique_ptr<TVekoggetto>> made;
    // Edits the object made by the last OK.
    void reopen()
    {
        // `model.Object` is a plain pointer, so the object needs an owner other than `model.Made`,
        // which the next new object would overwrite. When the vector grows it moves the owners,
        // not the objects, so earlier pointers stay good.
        made.push_back(std::move(model.Made));
        model.Object = made.back().get();
        model.Show("someone");
    }
};

TEST(Annotation, StreamsReadBackToTheirAuthorAndNote)
{
    // A stream is the author, CR LF, then the note with its markup characters escaped. An empty
    // author still leaves the CR LF in front, and line breaks inside the note are kept, since only
    // the first CR separates.
    struct Case {
        const char *author, *note, *stream;
    } cases[] = {
        {"", "just a note", "\r\njust a note"},
        {"ann", "a < b && c > d", "ann\r\na &lt; b &amp;&amp; c &gt; d"},
        {"ann", "two\r\nlines", "ann\r\ntwo\r\nlines"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AnnotationStream(c.author, c.note), c.stream) << c.note;
        // Starting from "x" shows that reading clears the author for the first case instead of
        // leaving the old value.
        std::string author = "x", note;
        ReadAnnotation(c.stream, author, note);
        EXPECT_EQ(author, c.author) << c.note;
        EXPECT_EQ(note, c.note) << c.note;
    }
    std::string author = "x", note;
    // The CR stands at index 60, past the bytes searched for an author, so the whole text, line
    // break included, comes back as the note.
    ReadAnnotation(std::string(60, 'n') + "\r\nlate", author, note);
    EXPECT_EQ(author, "") << "a CR after the first 50 bytes makes no author";
    EXPECT_EQ(note, std::string(60, 'n') + "\r\nlate");
}

TEST_F(InsertObject, AnAnnotationIsWrittenAndEditedAgain)
{
    model.Show("");
    model.Note = "x < y";
    model.InsertInHtml = true;
    ASSERT_TRUE(model.Ok());
    ASSERT_NE(model.Made, nullptr);
    EXPECT_EQ(model.Made->Kind, shortObj);
    EXPECT_EQ(model.Made->Subtype(), 10);
    EXPECT_EQ(model.Made->PrimaryBytes(), "\r\nx &lt; y");
    EXPECT_FALSE(model.Made->Registered);
    // The edited object is taken out of the model and kept here until the test ends, because
    // `model.Object` does not own it.
    const auto made = std::move(model.Made);
    model.Object = made.get();
    // The name passed in must not replace the empty author stored in the annotation; the check on
    // `Author` below depends on that.
    model.Show("someone");
    EXPECT_TRUE(model.TabsLocked);
    EXPECT_EQ(model.Caption, "Modify annotation");
    EXPECT_EQ(model.Author, "");
    EXPECT_EQ(model.Note, "x < y");
    EXPECT_TRUE(model.InsertInHtml);
}

TEST_F(InsertObject, ShowWindowLinksForAFrameAndForASeparateWindow)
{
    // `target` is the mode byte of the link and `primary` its window record. The record is set in
    // both passes but must be written only for the separate window.
    struct Case {
        bool separate;
        std::uint8_t target;
        std::string primary;
    } cases[] = {
        {false, 1, ""},
        {true, 2, std::string(22, 'r')},
    };
    for (const Case &c : cases) {
        // After the first pass `reopen` has left `Object` on that pass's element; without the
        // reset the second OK would edit it instead of making a new one.
        model.Object = nullptr;
        model.Show();
        model.Active = Tab::ShowWindow;
        model.SeparateWindow = c.separate;
        model.FrameName = "right_frame";
        model.WindowName = "a_separate_window_longer_than_19";
        model.WindowRecord = std::string(22, 'r');
        model.Page = 0x12;
        ASSERT_TRUE(model.Ok());
        // The element made holds only the id of its link, so the link itself is fetched through
        // the page's hook.
        TVekoggetto *link = model.LocalObject(vek::Element(*model.Made).Subject());
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(vek::SpecialLink(*link).Subtype(), vek::SpecialAction::Jump);
        EXPECT_EQ(static_cast<int>(vek::SpecialLink(*link).Mode()), c.target);
        EXPECT_EQ(vek::SpecialLink(*link).Target(), 0x12);
        EXPECT_EQ(link->PrimaryBytes(), c.primary);
        // The 32 characters of the window name are cut to 19, ending in "window_l"; "right_frame"
        // fits and stays whole.
        EXPECT_EQ(vek::SpecialLink(*link).WindowName(), c.separate ? "a_separate_window_l" : "right_frame");
        reopen();
        EXPECT_EQ(model.Caption, "Modify show window");
        EXPECT_EQ(model.SeparateWindow, c.separate);
    }
}

TEST_F(InsertObject, CloseLinksAndTheWindowNameBox)
{
    model.Show();
    model.Active = Tab::ShowWindow;
    model.CloseTab = true;
    model.CloseMain = true;
    ScriptedPrompter prompter;
    // The test gives no window name to close, so OK asks for one; an empty optional plays Cancel.
    // Nothing may be stored before the answer, or a cancelled box would leave a stray link in
    // `local`.
    prompter.expectInput(std::nullopt);
    EXPECT_FALSE(model.Ok()) << "Cancel goes back to the dialog";
    EXPECT_EQ(model.Made, nullptr);
    EXPECT_TRUE(local.empty());

    prompter.expectInput("popup");
    ASSERT_TRUE(model.Ok());
    TVekoggetto *link = model.LocalObject(vek::Element(*model.Made).Subject());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(vek::SpecialLink(*link).Subtype(), vek::SpecialAction::CloseWindow);
    // The choice of the main window is kept in the link's anchor field.
    EXPECT_EQ(vek::SpecialLink(*link).Anchor(), speclinks::kCloseMain);
}

TEST_F(InsertObject, AnEditedObjectsControlRecordsItsUndoEntryFirstAndShowsTheChange)
{
    std::vector<std::string> calls;
    // Each hook notes the object's bytes at the moment it is called, so the list shows the order
    // of the calls and also whether the change had been made by then.
    model.CreateUndoBackup = [&](TVekoggetto &o) { calls.push_back("backup " + o.PrimaryBytes()); };
    model.UpdateView = [&](TVekoggetto &o) { calls.push_back("view " + o.PrimaryBytes()); };
    model.Show();
    model.Active = Tab::Program;
    model.Program = "run.cgi";
    ASSERT_TRUE(model.Ok());
    EXPECT_TRUE(calls.empty()) << "a new object has no control yet";

    reopen();
    model.Program = "other.cgi";
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"backup run.cgi", "view other.cgi"}));

    // An undo entry that cannot be made does not stop the change.
    calls.clear();
    // This hook notes nothing before it throws, so the single "view third.cgi" shows that OK
    // caught the exception and went on to write and refresh.
    model.CreateUndoBackup = [](TVekoggetto &) { throw std::runtime_error("no room"); };
    model.Show("x");
    model.Program = "third.cgi";
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"view third.cgi"}));
}

TEST_F(InsertObject, TheCloseListIsSortedWithoutDuplicates)
{
    // The names go in as beta, alpha, beta, so the order and the single "beta" in the result are
    // the work of `CloseWindowNames`.
    for (const char *name : {"beta", "alpha", "beta"}) {
        TVekoggetto *l = b.jump(1, speclinks::HowPopup);
        vek::SpecialLinkEdit(*l).SetWindowName(name);
    }
    EXPECT_EQ(model.CloseWindowNames(), (std::vector<std::string>{"alpha", "beta"}));
}

} // namespace
