/*
 * Works out the values the format commands apply, from typed text, button states, margins and
 * ruler positions, keeping no state of its own between calls.
 */
#include "FormatCommandRules.h"

#include "writer/app/PageBrowsingRules.h"

#include <cmath>

namespace writerapp {

int FontSizeFrom(const std::string &text)
{
    const std::optional<int> value = WholeNumber(text);
    if (!value)
        return 10;
    return *value <= 0 ? 1 : *value;
}

std::uint8_t NumberingFromButtons(bool bulletDown, bool numberDown)
{
    return bulletDown ? nbBullet : numberDown ? nbNumbered : nbNone;
}

TIndents IncreaseIndent(TIndents now, float step)
{
    return {now.left + step, now.first};
}

TIndents ReduceIndent(TIndents now, float step)
{
    // With left 15, first 8 and step 10 the left margin becomes 5, and the first-line indent, now
    // beyond it, drops to 0.
    TIndents next{now.left - step > 0 ? now.left - step : 0, now.first};
    if (next.left < next.first)
        next.first = 0;
    return next;
}

int RulerUnits(double position)
{
    return static_cast<int>(std::trunc(position));
}

std::string ProposedStyleName(const std::function<bool(const std::string &name)> &exists)
{
    for (int n = 0;; ++n) {
        std::string name = "New style " + std::to_string(n);
        if (!exists || !exists(name))
            return name;
    }
}

} // namespace writerapp
