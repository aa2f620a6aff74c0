// The about box's logic, shared by both programs: which of its pictures show when, the program's version read
// from the program file, the text that scrolls through the picture area after a click on a logo, and the hidden
// picture behind Alt+V. The box itself (u3abouts.h) only shows what this decides.
#pragma once

#include "platform/Services.h"

#include <cstdint>
#include <string>
#include <vector>

// The running program's version: "3.0" until an about box read the program file's version record. The HTML
// export writes the text.
struct ProgramVersionService : plat::Service {
    std::string Text = "3.0";
    std::uint32_t Number = 0; // major << 24 | minor << 16 | release << 8 | build
};
const std::string &ProgramVersionText();
std::uint32_t ProgramVersionNumber();

class TAboutModel {
public:
    enum class Scroll { ProductInformation, Acknowledgements };
    enum class ClickResult { Close, Scrolling };

    // The designed controls' visibility.
    bool ImagePellioVisible = true;
    bool Image1Visible = false;
    bool Image2Visible = true;  // the splash picture
    bool ImageSSVisible = true; // the splash overlay
    bool Shape1Visible = false; // the frame of the box opened from the menu
    bool ImageOxVisible = false;
    bool ImageRdVisible = false;
    bool BOkVisible = false;
    bool Reader = false; // the reader's copy also shows its own logo

    int ActivationCount = 1;
    int KeyCount = 0;

    // Reads the version record of ProgramFile into the program's version (kept as it was when there is none).
    void FormCreate(const std::string &programFile);
    const std::string &VersionLabel() const { return ProgramVersionText(); }
    void FormShow(bool lowColour, bool mainWindowExists);
    // True when the box is to be repainted.
    bool FormActivate();
    // Whether the background is erased before painting: not while the splash picture is showing for the first
    // time, so it does not flash.
    bool ErasesBackground(bool lowColour, bool mainWindowExists) const;
    // The main window's first showing switches the splash to its loading look.
    void MainWindowShown();

    // A click on a logo: the box closes unless it is the one opened from the menu; otherwise the text starts to
    // scroll through the picture area.
    ClickResult StartScrolling(Scroll which);
    bool Scrolling() const { return scrolling_; }
    int LineHeight() const { return lineHeight_; }
    int PointSize() const { return pointSize_; }
    int TotalSteps() const { return totalSteps_; }
    int Step() const { return step_; }

    struct Line {
        std::string text;
        int y;
    };
    // One step of the scroll (every 18 ms): the lines to draw on a white picture area, or false when the text has
    // gone by and the scrolling ended.
    bool TimerStep(std::vector<Line> &lines);
    // The box closes: a step still under way draws no further line.
    void FormClose();

    // Alt+V twice (Alt the only modifier) shows the hidden picture until a key is released.
    void KeyDown(int key, bool altOnly);
    void KeyUp();

    static std::vector<std::string> ProductInformation();
    static std::vector<std::string> Acknowledgements();

private:
    bool scrolling_ = false;
    bool stop_ = false;
    std::vector<std::string> text_;
    int lineHeight_ = 16;
    int pointSize_ = 12;
    int step_ = 0;
    int totalSteps_ = 0;
};
