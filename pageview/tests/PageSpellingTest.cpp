// The page side of background spelling on a manual clock: when a check is scheduled and started, what its
// call-backs do to the marks of the page's paragraphs, and how a check is stopped.
#include "document/uVekset.h"
#include "pageview/uVekpage.h"
#include "platform/Timer.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "textbox/uVekboxView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::FakeFrameSet;

namespace {

// A run as the spelling library will make one: it ends when told to after `roundsToEnd` waits. Its state
// outlives it, so a test still reads it after the page has let the run go.
struct RunState {
    bool stopped = false, ended = false;
    int waits = 0, roundsToEnd = 0;
};
class FakeRun : public TPageSpellRun {
public:
    explicit FakeRun(std::shared_ptr<RunState> state) : s(std::move(state)) {}
    void Stop() override { s->stopped = true; }
    bool Ended() const override { return s->ended; }
    bool Wait(int) override
    {
        ++s->waits;
        if (s->stopped && s->waits >= s->roundsToEnd)
            s->ended = true;
        return s->ended;
    }

private:
    std::shared_ptr<RunState> s;
};

class BackgroundSpelling : public ::testing::Test {
protected:
    DocumentBuilder b;
    FakeFrameSet fs{&b.doc};
    plat::TimerDriver &clock = plat::services().Get<plat::TimerDriver>();
    struct Started {
        int mode;
        TPageSpellCallbacks callbacks;
        std::shared_ptr<RunState> run;
    };
    std::vector<Started> starts;
    std::unique_ptr<TVekpage> page;

    void SetUp() override
    {
        clock.SetManual(true);
        InstallTextBoxFactory();
        fs.autoSpell = fs.spellerOpen = true;
        PageSpellingHook().Start = [this](TVekPageModel &, int mode, TParInfoForThread &snapshot,
                                          const TPageSpellCallbacks &callbacks) -> std::unique_ptr<TPageSpellRun> {
            EXPECT_EQ(snapshot.Mode, mode);
            auto state = std::make_shared<RunState>();
            starts.push_back({mode, callbacks, state});
            return std::make_unique<FakeRun>(state);
        };
        page = std::make_unique<TVekpage>(&b.doc);
        page->SetFrameSet(&fs);
        page->resize(400, 300);
    }
    void TearDown() override
    {
        // The last run ends when the page closes and waits for it.
        for (Started &s : starts)
            s.run->ended = true;
        page.reset();
    }
    void show(const std::string &body)
    {
        TVekoggetto *p = b.page("Spelt", body);
        page->ShowPage(static_cast<TVektesto *>(p));
    }
    // An edit of the box: one update of it.
    void type() { TVekboxModel::UpdateScope update(page->Box()->Model()); }
    // Shows Body and lets the check start: its call-backs.
    TPageSpellCallbacks &startCheck(const std::string &body)
    {
        show(body);
        clock.Advance(TVekpage::SpellDelay);
        EXPECT_EQ(starts.size(), 1u);
        return starts.front().callbacks;
    }
    TVekparag &para(int i) { return *page->Box()->Model().Paragraphs[static_cast<std::size_t>(i)]; }
};

TEST_F(BackgroundSpelling, ACheckStartsOnlyAfterTwoSecondsWithoutEdits)
{
    show("Helo world");
    EXPECT_EQ(page->SpellTimerTag(), 0);
    EXPECT_TRUE(page->SpellTimerRunning());
    clock.Advance(1500);
    type(); // the wait starts again
    clock.Advance(1999);
    EXPECT_TRUE(starts.empty());
    type();
    clock.Advance(1999);
    EXPECT_TRUE(starts.empty());
    clock.Advance(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].mode, 0);
    EXPECT_EQ(page->SpellTimerTag(), -1);
    EXPECT_FALSE(page->SpellTimerRunning());
    EXPECT_TRUE(page->SpellRunning());
}

TEST_F(BackgroundSpelling, TheReaderWithoutASpellerNeverSchedules)
{
    PageSpellingHook().Start = nullptr;
    show("Helo world");
    type();
    page->RecheckSpelling();
    EXPECT_EQ(page->SpellTimerTag(), -1);
    EXPECT_FALSE(page->SpellTimerRunning());
    clock.Advance(10000);
    EXPECT_FALSE(page->SpellRunning());
}

TEST_F(BackgroundSpelling, NothingStartsUnlessTheFrameSetChecksAnEditablePage)
{
    show("Helo world");
    fs.autoSpell = false;
    clock.Advance(2000);
    EXPECT_TRUE(starts.empty());
    fs.autoSpell = true;
    fs.spellerOpen = false;
    page->ScheduleSpellCheck(0);
    clock.Advance(2000);
    EXPECT_TRUE(starts.empty());
    fs.spellerOpen = true;
    page->SetReadOnly(true);
    page->ScheduleSpellCheck(0);
    EXPECT_FALSE(page->SpellTimerRunning());
    page->StartSpellThread(0);
    EXPECT_TRUE(starts.empty());
}

TEST_F(BackgroundSpelling, TheCallBacksMarkTheMisspellingsOfUncheckedParagraphs)
{
    TPageSpellCallbacks &cb = startCheck("Helo wrld");
    EXPECT_EQ(cb.NextText(), "Helo wrld");
    EXPECT_EQ(para(0).SpellMarks, "         ");
    cb.Misspelling(0, 4);
    cb.Misspelling(5, 9); // beyond the text: ignored
    cb.ParagraphChecked();
    EXPECT_EQ(para(0).SpellMarks, "!!!!     ");
    EXPECT_EQ(cb.NextText(), "");
    cb.Done();
    EXPECT_TRUE(page->SpellEnded);
    EXPECT_FALSE(page->SpellRunning());
    // Once done the call-backs reach nothing.
    cb.Misspelling(5, 4);
    EXPECT_EQ(para(0).SpellMarks, "!!!!     ");

    // A check of everything asked for is not narrowed by an edit that follows; it checks the paragraph again.
    page->RecheckSpelling();
    type();
    EXPECT_EQ(page->SpellTimerTag(), 1);
    clock.Advance(2000);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].mode, 1);
    EXPECT_EQ(starts[1].callbacks.NextText(), "Helo wrld");
    EXPECT_EQ(para(0).SpellMarks, "         ");
}

TEST_F(BackgroundSpelling, AnEditStopsTheRunningCheckWhoseCallBacksThenDoNothing)
{
    TPageSpellCallbacks &cb = startCheck("Helo wrld");
    EXPECT_EQ(cb.NextText(), "Helo wrld");
    type();
    EXPECT_TRUE(starts[0].run->stopped);
    EXPECT_FALSE(page->SpellRunning());
    cb.Misspelling(0, 4);
    EXPECT_EQ(para(0).SpellMarks, "         ");
    EXPECT_EQ(cb.NextText(), "");
    cb.Done();
    EXPECT_FALSE(page->SpellEnded);
    // The edit scheduled the next check.
    EXPECT_EQ(page->SpellTimerTag(), 0);
}

TEST_F(BackgroundSpelling, TheFrameSetCanAskTheRunToEnd)
{
    TPageSpellCallbacks &cb = startCheck("Helo wrld");
    fs.stopSpelling = true;
    EXPECT_EQ(cb.NextText(), "");
    EXPECT_TRUE(starts[0].run->stopped);
    EXPECT_TRUE(para(0).SpellMarks.empty());
}

TEST_F(BackgroundSpelling, ShowingAnotherPageWaitsForTheRunningCheckToEnd)
{
    startCheck("Helo wrld");
    std::shared_ptr<RunState> run = starts[0].run;
    run->roundsToEnd = 3;
    show("Other text");
    EXPECT_TRUE(run->stopped);
    EXPECT_TRUE(run->ended);
    EXPECT_EQ(run->waits, 3);
    // A run that never ends is waited for a bounded number of rounds.
    clock.Advance(2000);
    ASSERT_EQ(starts.size(), 2u);
    starts[1].run->roundsToEnd = 1000;
    page->StopSpellCheckAndWait();
    EXPECT_EQ(starts[1].run->waits, TVekpage::SpellWaitRounds);
}

} // namespace
