// What the demo player decides without widgets: the slide speed from the speed bar, and what an address clicked in
// a demo page does.
#pragma once

#include <string>

namespace writerapp {

// The speed bar runs from 250 (slow) to 4000 (fast) and starts at 3000.
constexpr int kDemoSpeedMin = 250, kDemoSpeedMax = 4000, kDemoSpeedStart = 3000, kDemoSpeedTick = 250;
// Milliseconds per unit of a page's slide delay: 4000 at the slow end, 250 at the fast end.
constexpr int DemoSlideUnit(int speed)
{
    return 4250 - speed;
}

// An Internet link in a demo page: "pellio:" opens a document in the demo, "run:"/"prog:" go to the main window
// (which asks before starting anything), web, FTP and mail addresses open, anything else asks first.
enum class DemoAddressAction { DocumentLink, ProgramLink, Open, AskFirst };
DemoAddressAction DemoAddressActionFor(const std::string &address);

} // namespace writerapp
