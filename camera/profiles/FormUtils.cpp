/*
 * Parses and checks typed text and computes positions with plain functions that keep no state and
 * report bad input through their return value.
 */
#include "camera/profiles/FormUtils.h"

#include "camera/profiles/FtpServerList.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace cam {

int StrToIntOrMinusOne(const std::string &text)
{
    if (!IsAllDigits(text))
        return -1;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

int AbsStrToInt(const std::string &text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    long long value = 0;
    // A second sign is refused here because from_chars accepts a minus itself, and "--5" would
    // otherwise yield -5.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+')
        return 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

bool IsValidFileName(const std::string &name)
{
    return name.find_first_of("\"*/:<>?\\|") == std::string::npos;
}

TPlace CenteredPlace(int clientWidth, int clientHeight, int width, int height, int marginX, int marginY)
{
    // A width of 40 in a client width of 100 gives (100 - 40) / 2 = 30; a width of 120 would give
    // -10, so the margin is used instead.
    return {width <= clientWidth ? (clientWidth - width) / 2 : marginX,
            height <= clientHeight ? (clientHeight - height) / 2 : marginY};
}

} // namespace cam
