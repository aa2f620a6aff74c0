/*
 * Decides which parts of the about box are visible and works out the scrolling text, without
 * drawing anything itself. FormCreate puts the program file's version into a service that the free
 * functions read back, so the version outlives the box. A click on a logo reaches StartScrolling,
 * which resets the counters that TimerStep then advances until the text has gone by; FormClose
 * ends this early.
 */
#include "u3aboutsModel.h"

#include "foundation/tvAPIThing.h"

namespace {

// Half a line height in steps of two pixels makes one whole line: 8 steps of 2 for a height of 16.
// StartScrolling and TimerStep divide by 2 for this reason and must change together with this
// value.
constexpr int kScrollStep = 2; // pixels per timer step
constexpr int kVisibleLines = 10;
constexpr int kKeyV = 'V';

ProgramVersionService &version()
{
    return plat::services().Get<ProgramVersionService>();
}

} // namespace

const std::string &ProgramVersionText()
{
    return version().Text;
}

std::uint32_t ProgramVersionNumber()
{
    return version().Number;
}

void TAboutModel::FormCreate(const std::string &programFile)
{
    TFixedFileInfo info;
    if (!TtvAPIThing::GetFixedFileInfo(programFile, info))
        return;
    // Each 32-bit half holds two 16-bit parts, so 0x00030001 gives major 3 and minor 1.
    const std::uint32_t major = info.dwFileVersionMS >> 16, minor = info.dwFileVersionMS & 0xFFFF;
    const std::uint32_t release = info.dwFileVersionLS >> 16, build = info.dwFileVersionLS & 0xFFFF;
    version().Text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
                     std::to_string(build);
    version().Number = (major << 24) + (minor << 16) + (release << 8) + build;
}

void TAboutModel::FormShow(bool lowColour, bool mainWindowExists)
{
    ImagePellioVisible = true;
    ImageRdVisible = Reader;
    if (lowColour || mainWindowExists) {
        Image2Visible = false;
        Shape1Visible = true;
    }
}

bool TAboutModel::FormActivate()
{
    // The count starts at 1, so the first call makes it 2 and keeps the splash picture; from the
    // second call on the frame shows.
    if (++ActivationCount <= 2)
        return false;
    Image2Visible = false;
    Shape1Visible = true;
    return true;
}

bool TAboutModel::ErasesBackground(bool lowColour, bool mainWindowExists) const
{
    return ActivationCount > 2 || lowColour || mainWindowExists;
}

void TAboutModel::MainWindowShown()
{
    ImageSSVisible = false;
    Shape1Visible = true;
}

TAboutModel::ClickResult TAboutModel::StartScrolling(Scroll which)
{
    if (!Shape1Visible && !Image1Visible)
        return ClickResult::Close;
    ImagePellioVisible = false;
    ImageSSVisible = false;
    step_ = 0;
    stop_ = false;
    if (which == Scroll::ProductInformation) {
        text_ = ProductInformation();
        pointSize_ = 12;
        lineHeight_ = 16;
    } else {
        text_ = Acknowledgements();
        pointSize_ = 8;
        lineHeight_ = 12;
    }
    // The 19 lines of product information at 8 steps each give 152 steps.
    totalSteps_ = static_cast<int>(text_.size()) * (lineHeight_ / 2);
    scrolling_ = true;
    return ClickResult::Scrolling;
}

bool TAboutModel::TimerStep(std::vector<Line> &lines)
{
    lines.clear();
    if (!scrolling_)
        return false;
    if (step_ > totalSteps_) {
        scrolling_ = false;
        if (!Image1Visible)
            ImagePellioVisible = true;
        return false;
    }
    ++step_;
    const int half = lineHeight_ / 2;
    const int first = step_ / half;
    for (int i = 0; i < kVisibleLines && !stop_; ++i) {
        const int index = first + i;
        if (index >= static_cast<int>(text_.size()))
            break;
        lines.push_back({text_[static_cast<std::size_t>(index)], i * lineHeight_ - (step_ % half) * kScrollStep});
    }
    return true;
}

void TAboutModel::FormClose()
{
    stop_ = true;
    scrolling_ = false;
}

void TAboutModel::KeyDown(int key, bool altOnly)
{
    if (!altOnly)
        return;
    if (key == kKeyV)
        ++KeyCount;
    // The count is not reset here, so a third Alt+V makes it 3 and no longer brings the picture
    // up.
    if (KeyCount == 2)
        ImageOxVisible = true;
}

void TAboutModel::KeyUp()
{
    ImageOxVisible = false;
}

std::vector<std::string> TAboutModel::ProductInformation()
{
    return {"",
            "",
            "",
            "",
            "",
            "Quillmere",
            "the hypertext writer",
            "",
            "Pages, links, pictures and frames",
            "made into one document",
            "that reads on screen, prints on paper",
            "and goes on the web as HTML.",
            "",
            "Corvane",
            "www.corvane.example",
            "",
            "",
            "",
            ""};
}

std::vector<std::string> TAboutModel::Acknowledgements()
{
    return {"",
            "",
            "",
            "",
            "",
            "",
            "",
            "Thanks to",
            "",
            "everyone who wrote a page with it,",
            "the testers of every version,",
            "the translators of its dictionaries,",
            "and the people who kept asking",
            "for one more feature.",
            "",
            "Spelling by Hunspell.",
            "Windows and painting by Qt.",
            "",
            "",
            "",
            "",
            "",
            ""};
}
