// What the writer's character, paragraph and style commands decide before they touch the text: the font size
// typed, the indent buttons' margins, the ruler's whole units, the list kind of the two list buttons, the name a
// new style is proposed under, and the font box's rule that a choice confirmed with Return applies once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace writerapp {

// The size from the size box: not a number gives 10, zero or less gives 1.
int FontSizeFrom(const std::string &text);

// Vertical positions, alignments and list kinds as the attribute objects take them.
enum TVertPos : std::uint8_t { vpNormal = 0, vpSubscript = 1, vpSuperscript = 2 };
enum TNumbering : std::uint8_t { nbNone = 0, nbNumbered = 6, nbBullet = 10 };
// The list kind the two list buttons (one group, at most one down) say.
std::uint8_t NumberingFromButtons(bool bulletDown, bool numberDown);

// The indent buttons step by 10 mm in the ruler's unit, on the margins as the paragraph reports them.
struct TIndents {
    float left = 0;
    float first = 0;
    bool operator==(const TIndents &) const = default;
};
constexpr float IndentStep = 10;
TIndents IncreaseIndent(TIndents now, float step = IndentStep);
// Never below 0; a first-line indent beyond the new left margin goes back to 0.
TIndents ReduceIndent(TIndents now, float step = IndentStep);
// A ruler marker's position in whole units (truncated).
int RulerUnits(double position);

// "New style " + the first n from 0 whose name Exists does not know.
std::string ProposedStyleName(const std::function<bool(const std::string &name)> &exists);

// The font-name box: picking in its list applies the name at once; the Return that confirms that pick must not
// apply it a second time, while Return after typing applies it.
class TFontNameReturn {
public:
    void ListOpened() { applied_ = false; }
    void Picked() { applied_ = true; }
    // True when Return must apply the name.
    bool ReturnApplies()
    {
        const bool again = !applied_;
        applied_ = false;
        return again;
    }

private:
    bool applied_ = false;
};

} // namespace writerapp
