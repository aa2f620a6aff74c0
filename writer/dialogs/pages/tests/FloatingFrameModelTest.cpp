// The floating frame's fields: a new frame's defaults, the size clamped when "Percent" is on, Ok on an existing
// frame (one undo entry, the reserved area cleared, the fields written), and a frame refused when it would show
// the page it stands on.
#include "writer/dialogs/pages/FloatingFrameModel.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Ok builds the new frame as an object of its own, and TakeCreated hands it to the caller, so the
// fields can be checked twice: first in the model after Show, then in the record that Ok wrote.
TEST(FloatingFrameModel, ANewFrameStartsAt70By70PercentWithMargins2)
{
    DocumentBuilder b;
    b.page("Home");
    TVekoggetto *host = b.page("Host");
    // Object stays null, which makes the model insert a frame rather than edit one; HostPage is
    // the page the frame will stand on.
    TFFloatModel model(&b.doc);
    model.HostPage = host->Number;
    model.Show();
    EXPECT_EQ(model.Caption, "Insert independent frame");
    EXPECT_TRUE(model.Percent);
    EXPECT_FALSE(model.Scrolling);
    EXPECT_FALSE(model.ShowFrames);
    EXPECT_EQ(model.SizeX, 70);
    EXPECT_EQ(model.SizeY, 70);
    EXPECT_EQ(model.MarginHeight, 2);
    EXPECT_EQ(model.MarginWidth, 2);
    // Page 0 is Home, while the host is page 1, so the default choice passes the check against a
    // frame showing its own page and Ok can succeed.
    EXPECT_EQ(model.PreviewPage, 0);

    ASSERT_TRUE(model.Ok());
    std::unique_ptr<TVekoggetto> made = model.TakeCreated();
    ASSERT_TRUE(made);
    // Ok does not register the new frame: the document does not hold it yet, and the unique_ptr is
    // its owner until the caller registers it.
    EXPECT_FALSE(made->Registered);
    EXPECT_EQ(made->Kind, inputStat);
    EXPECT_EQ(vek::Field(*made).Subtype(), vek::FieldType::Floating);
    EXPECT_EQ(vek::Field(*made).FloatingHost(), host->Number);
    EXPECT_EQ(vek::Field(*made).FloatingPage(), 0);
    EXPECT_EQ(vek::Field(*made).FloatingWidth(), 70);
    // The setter takes a bool but the record gives the flag back as a number, so "on" reads as 1.
    EXPECT_EQ(vek::Field(*made).FloatingPercent(), 1);
    EXPECT_EQ(vek::Field(*made).FloatingMarginHeight(), 2);
}

// Each side is limited by itself and the proportions are not kept: 150 by 80 becomes 100 by 80,
// and 90 by 300 becomes 90 by 100. With Percent off, 150 by 300 stays as typed.
TEST(FloatingFrameModel, PercentClampsTheSizeOnClick)
{
    struct Case {
        bool percent;
        int x, y, wantX, wantY;
    } cases[] = {{true, 150, 80, 100, 80}, {true, 90, 300, 90, 100}, {false, 150, 300, 150, 300}};
    for (const Case &c : cases) {
        // Clamping works on the model's fields alone, so this test needs no document.
        TFFloatModel model(nullptr);
        model.Percent = c.percent;
        model.SizeX = c.x;
        model.SizeY = c.y;
        model.PercentOrScrollingClicked();
        EXPECT_EQ(model.SizeX, c.wantX);
        EXPECT_EQ(model.SizeY, c.wantY);
    }
}

// Editing goes from the record into the fields with Show and back with Ok. Whatever the fields do
// not carry, here the reserved bytes and the automatic jump, is reset by Ok, while the host and
// the name survive the round trip.
TEST(FloatingFrameModel, OkOnAnExistingFrameRecordsOneUndoEntryAndClearsTheReservedArea)
{
    DocumentBuilder b;
    b.page("Home");
    TVekoggetto *host = b.page("Host");
    TVekoggetto *shown = b.page("Shown");
    TVekoggetto *frame = b.make(inputStat, static_cast<int>(vek::FieldType::Floating));
    vek::FieldEdit(*frame).SetName("side");
    vek::FieldEdit(*frame).SetFloatingHost(host->Number);
    vek::FieldEdit(*frame).SetFloatingPage(shown->Number);
    vek::FieldEdit(*frame).SetFloatingPercent(false);
    vek::FieldEdit(*frame).SetFloatingWidth(320);
    vek::FieldEdit(*frame).SetFloatingHeight(200);
    vek::FieldEdit(*frame).SetFloatingMarginWidth(7);
    // The filler is non-zero on purpose: with zero bytes the check after Ok would pass even if Ok
    // cleared nothing.
    const std::string reserved(vek::Field::FloatingReservedLength, '\xAB');
    vek::FieldEdit(*frame).SetFloatingReserved(reserved);
    // Switched on so that the 0 expected after Ok can come from nothing but Ok itself.
    vek::FieldEdit(*frame).SetFloatingAutoJump(true);

    TFFloatModel model(&b.doc);
    model.Object = frame;
    int backups = 0, written = 0;
    // Ok has to call this before it writes the first field. A backup made later would hold the
    // changed frame, and undo would bring back the wrong state.
    model.CreateUndoBackup = [&](TVekoggetto &o) {
        EXPECT_EQ(&o, frame);
        ++backups;
        // The backup sees the frame as it was.
        EXPECT_EQ(vek::Field(o).FloatingReserved(), reserved);
    };
    model.WriteHtml = [&](TVekoggetto &) { ++written; };
    model.Show();
    EXPECT_EQ(model.Caption, "Independent frame properties");
    EXPECT_EQ(model.Name, "side");
    EXPECT_FALSE(model.Percent);
    EXPECT_EQ(model.SizeX, 320);
    EXPECT_EQ(model.SizeY, 200);
    EXPECT_EQ(model.MarginWidth, 7);
    EXPECT_EQ(model.PreviewPage, shown->Number);

    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(written, 1);
    // An edit makes no new object, so there is nothing for the caller to take and register.
    EXPECT_FALSE(model.TakeCreated());
    // The area keeps its full length and is filled with zero bytes; it is not shortened to an
    // empty string.
    EXPECT_EQ(vek::Field(*frame).FloatingReserved(), std::string(vek::Field::FloatingReservedLength, '\0'));
    EXPECT_EQ(vek::Field(*frame).FloatingAutoJump(), 0);
    EXPECT_EQ(vek::Field(*frame).FloatingWidth(), 320);
    // HostPage was never set on this model, so the host must have come from the frame's own
    // record.
    EXPECT_EQ(vek::Field(*frame).FloatingHost(), host->Number);
    EXPECT_EQ(vek::Field(*frame).Name(), "side");
}

// The same refusal has to hold for both ways into the dialog. It must come before the undo backup,
// the new object and the first write, since a refused Ok should leave no trace.
TEST(FloatingFrameModel, AFrameShowingItsOwnPageIsRefusedBeforeAnythingIsMade)
{
    DocumentBuilder b;
    b.page("Home");
    TVekoggetto *host = b.page("Host");
    TVekoggetto *frame = b.make(inputStat, static_cast<int>(vek::FieldType::Floating));
    vek::FieldEdit(*frame).SetFloatingHost(host->Number);
    // The frame starts on page 0, which is allowed, so the refusal is caused by the choice made
    // after Show.
    vek::FieldEdit(*frame).SetFloatingPage(0);

    struct Case {
        const char *name;
        TVekoggetto *object;
    } cases[] = {{"insert", nullptr}, {"properties", frame}};
    for (const Case &c : cases) {
        TFFloatModel model(&b.doc);
        model.Object = c.object;
        // In the "properties" case this is also the host in the frame's record, so both sources
        // name the same page.
        model.HostPage = host->Number;
        int backups = 0;
        model.CreateUndoBackup = [&](TVekoggetto &) { ++backups; };
        model.Show();
        // Set after Show, because Show fills PreviewPage itself (from the frame, or 0 for a new
        // one) and would overwrite an earlier value.
        model.PreviewPage = host->Number;
        // A copy of the whole record, so the comparison below notices a change in any field and
        // not just in the page reference.
        const TVekRecord before = frame->Record;
        ScriptedPrompter prompter;
        prompter.expectMessage("Can't insert page in self.");
        EXPECT_FALSE(model.Ok()) << c.name;
        EXPECT_FALSE(model.TakeCreated()) << c.name;
        EXPECT_EQ(backups, 0) << c.name;
        EXPECT_TRUE(frame->Record == before) << c.name;
    }
}

} // namespace
