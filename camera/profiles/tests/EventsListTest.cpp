// The events list, the log and the status line: the 500-line limit, line breaks folded, the log written only when
// asked (and a log that cannot be written reported, not fatal), lines added from inside the update handler.
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/uEventsList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace cam;

namespace {

std::string ReadFile(const std::string &path)
{
    // Binary mode keeps the bytes as written, so the later count of '\n' sees the real line ends.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps each call that gets through as "panel|text|code". With a count of 6 the valid panels are 0
// to 5.
struct RecordingStatus : TStatusLine {
    int PanelCount() const override { return 6; }
    void SetPanel(int panel, const std::string &text, int code) override
    {
        calls.push_back(std::to_string(panel) + "|" + text + "|" + std::to_string(code));
    }
    std::vector<std::string> calls;
};

} // namespace

TEST(EventsList, The502ndLineEmptiesTheListFirst)
{
    TEventsList list;
    for (int i = 0; i < 501; ++i)
        AddToEventsList(list, {"Timer Info:" + std::to_string(i)});
    EXPECT_EQ(list.Lines.size(), 501u);
    AddToEventsList(list, {"Timer Info:last"});
    EXPECT_EQ(list.Lines, (std::vector<std::string>{"Timer Info:last"}));
}

TEST(EventsList, LinesAreJoinedAndBreaksFolded)
{
    struct Case {
        std::vector<std::string> texts;
        std::string line;
    };
    // Texts are joined with " - " and a line break becomes one space, "\r\n" counting as one
    // break. A single trailing space is then dropped: {"ends ", ""} joins to "ends  - " and ends
    // as "ends  -", while "two  " keeps one of its two spaces.
    const Case cases[] = {
        {{"A\r\nB"}, "A B"},
        {{"Upload Error:x", "LastResponse=550"}, "Upload Error:x - LastResponse=550"},
        {{"ends ", ""}, "ends  -"},
        {{"two  "}, "two "},
        {{"\n"}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatEventLine(c.texts), c.line);

    TEventsList list;
    std::vector<std::string> raised;
    list.OnEventsListUpdate = [&](const std::string &l) { raised.push_back(l); };
    // A lone break folds to an empty line, which is neither stored nor raised.
    AddToEventsList(list, {"\r"});
    EXPECT_TRUE(list.Lines.empty());
    EXPECT_TRUE(raised.empty());
}

TEST(EventsList, ALineAddedByTheHandlerIsRaisedAfterItReturns)
{
    TEventsList list;
    std::vector<std::string> order;
    list.OnEventsListUpdate = [&](const std::string &l) {
        order.push_back("begin " + l);
        // The test on the text stops the handler from adding a line for its own addition without
        // end.
        if (l == "Camera Info:one")
            AddToEventsList(list, {"Automation Error:from add-in"});
        order.push_back("end " + l);
    };
    AddToEventsList(list, {"Camera Info:one"});
    // A nested call would put the add-in's "begin" before the first "end".
    EXPECT_EQ(order,
              (std::vector<std::string>{"begin Camera Info:one", "end Camera Info:one",
                                        "begin Automation Error:from add-in", "end Automation Error:from add-in"}));
    EXPECT_EQ(list.Lines.size(), 2u);

    // A handler that throws leaves the list able to raise the next line.
    list.OnEventsListUpdate = [](const std::string &) { throw std::runtime_error("add-in failed"); };
    // The exception reaches the caller of AddToEventsList.
    EXPECT_THROW(AddToEventsList(list, {"x"}), std::runtime_error);
    order.clear();
    list.OnEventsListUpdate = [&](const std::string &l) { order.push_back(l); };
    AddToEventsList(list, {"y"});
    // Only "y" arrives: the failed "x" is not raised again.
    EXPECT_EQ(order, (std::vector<std::string>{"y"}));
}

TEST(EventsLog, WrittenWhenForcedOrLogFileIsOnInTheCameraFolder)
{
    CurrentProfile().LogFile = false;
    // Must come before the forced write, which creates the file whose absence is checked here.
    WriteEventsLog({"Upload Error:x"}, false);
    EXPECT_FALSE(fs::exists(EventsLogFile()));
    WriteEventsLog({"Camera Error:a\r\nb", "ErrorCode=5"}, true);
    CurrentProfile().LogFile = true;
    WriteEventsLog({"Upload Error:y"}, false);
    const std::string log = ReadFile(EventsLogFile());
    // ProgramFolder ends in "/", so its parent_path is the camera folder itself.
    EXPECT_EQ(fs::path(EventsLogFile()).parent_path(), fs::path(ProgramFolder()).parent_path());
    EXPECT_NE(log.find(": Camera Error:a b - ErrorCode=5\n"), std::string::npos);
    EXPECT_NE(log.find(": Upload Error:y\n"), std::string::npos);
    // One '\n' for each written entry; the break inside "a\r\nb" adds none.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST(EventsLog, ALogThatCannotBeWrittenIsAnErrorLine)
{
    fs::create_directories(EventsLogFile()); // something that is no file stands at the name
    WriteEventsLog({"Error:x"}, true);
    // Stops the test here if the list is empty, as back() on an empty vector is undefined.
    ASSERT_FALSE(EventsList().Lines.empty());
    EXPECT_EQ(EventsList().Lines.back().rfind("Error:\"Events.log\" not written", 0), 0u);
}

TEST(StatusLine, SetsOnlyPanelsTheBarHas)
{
    SetStatusText("nobody", 4, -1); // no window yet: nothing happens
    RecordingStatus bar;
    CameraCore().StatusLine = &bar;
    SetStatusText("Capturing Frame", 4, 13);
    // 6 is one past the last panel, and -1 lies below the first.
    SetStatusText("out", 6, 13);
    SetStatusText("out", -1, 13);
    // The bar is a local, so the shared pointer is cleared before it goes out of scope.
    CameraCore().StatusLine = nullptr;
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"4|Capturing Frame|13"}));
}
