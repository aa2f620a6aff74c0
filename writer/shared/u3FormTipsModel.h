// The tips window's logic: a list of tips about the writer, one shown at random at a time, and the choice
// whether the window opens again at the next start. The window (u3FormTips.h) only shows it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TTipModel {
public:
    TTipModel();

    std::vector<std::string> Tips;
    int Index = -1;          // the tip shown; -1 before the first showing
    bool ShowAtStart = true; // "&Show on next Start of application"
    bool NextEnabled = true; // "&Next >"
    // A uniform index from 0 to Count - 1; the window seeds it from the clock, tests fix it.
    std::function<int(int count)> Random;

    // One tip per line of Text (CR LF or LF line ends; the line break after the last tip ends no tip).
    void LoadTips(const std::string &text);
    void FormShow();
    void NextClick();
    // Stores the choice: "TipOfTheDay" = "1" when the box is ticked, else "0".
    void OkClick();
    const std::string &Current() const;
};
