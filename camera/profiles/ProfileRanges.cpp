/*
 * Puts a profile's refused option values back to their start values, and holds the irregular
 * checks and the wording this needs. KeepOptionsInRange expands the settings table into Keep
 * calls, each comparing an option of the given profile with the same option of a freshly made one.
 * Keep asks the option's Accept_ function and, on refusal, writes a line with the Takes_ text
 * before it resets the value. The lines therefore come out in table order.
 */
#include "camera/profiles/ProfileRanges.h"

#include "camera/profiles/SettingsTable.h"
#include "camera/profiles/UserProfileUnit.h"

#include <type_traits>

namespace cam {

namespace checks {

namespace {

std::string RangeText(TRange range)
{
    return "a value from " + std::to_string(range.Low) + " to " + std::to_string(range.High);
}

} // namespace

// Defines the Takes_ functions the header declares with its own list of the same names; a name
// added there needs a line here too, or its function stays undefined. Takes_Border, for one, gives
// "a value from 1 to 10".
#define CAM_RANGE_TEXT(Check)                                                                                          \
    std::string Takes_##Check()                                                                                        \
    {                                                                                                                  \
        return RangeText(ranges::Check);                                                                               \
    }
CAM_RANGE_TEXT(Rate)
CAM_RANGE_TEXT(ZeroTwo)
CAM_RANGE_TEXT(Byte)
CAM_RANGE_TEXT(Cycler)
CAM_RANGE_TEXT(Border)
CAM_RANGE_TEXT(Place)
CAM_RANGE_TEXT(PreviewFps)
CAM_RANGE_TEXT(Fps)
CAM_RANGE_TEXT(Seconds)
CAM_RANGE_TEXT(Index)
CAM_RANGE_TEXT(Count)
CAM_RANGE_TEXT(Factor)
CAM_RANGE_TEXT(Thumb)
CAM_RANGE_TEXT(Timeout)
CAM_RANGE_TEXT(Interval)
CAM_RANGE_TEXT(Port)
CAM_RANGE_TEXT(Retries)
CAM_RANGE_TEXT(Side)
CAM_RANGE_TEXT(Scale)
CAM_RANGE_TEXT(Filter)
CAM_RANGE_TEXT(Edge)
#undef CAM_RANGE_TEXT

std::string Takes_Any()
{
    return "any value";
}
bool Accept_Bits(std::int64_t v)
{
    return v == 8 || v == 16;
}
std::string Takes_Bits()
{
    return "8 or 16";
}
bool Accept_OneTwo(std::int64_t v)
{
    return v == 1 || v == 2;
}
std::string Takes_OneTwo()
{
    return "1 or 2";
}
bool Accept_ZeroOne(std::int64_t v)
{
    return v == 0 || v == 1;
}
std::string Takes_ZeroOne()
{
    return "0 or 1";
}
bool Accept_FileType(std::int64_t v)
{
    // The accepted numbers have gaps: 7, 11 to 20 and 26 to 28 are refused. Takes_FileType spells
    // out the same set by hand, so the two change together.
    return (v >= 0 && v <= 6) || (v >= 8 && v <= 10) || (v >= 21 && v <= 25) || v == 29;
}
std::string Takes_FileType()
{
    return "0 to 6, 8 to 10, 21 to 25 or 29";
}
bool Accept_FileName(const std::string &v)
{
    // The slashes are among the refused characters, so "a.jpg" passes and "pics/a.jpg" does not.
    // An empty name passes.
    return v.find_first_of("\"*/:<>?\\|") == std::string::npos;
}
std::string Takes_FileName()
{
    return "a file name without any of \" * / : < > ? \\ |";
}
bool Accept_PortText(const std::string &v)
{
    // At most five digits reach std::stoi, so it can neither throw nor overflow. "65536" gets past
    // this line and fails the range, as "0" does; "00080" is taken as 80.
    if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return ranges::Port.Holds(std::stoi(v));
}
std::string Takes_PortText()
{
    return "a port number from " + std::to_string(ranges::Port.Low) + " to " + std::to_string(ranges::Port.High);
}

} // namespace checks

namespace {

template <typename V> std::string Shown(const V &v)
{
    // Quotes make an empty or blank text visible in the message; a bool or a byte is shown as its
    // number.
    if constexpr (std::is_same_v<V, std::string>)
        return "\"" + v + "\"";
    else
        return std::to_string(static_cast<std::int64_t>(v));
}

// Only numbers and texts have checks other than Any; the lists, the font and the colours take any value.
template <typename V, typename Accept, typename Set>
void Keep(std::vector<std::string> &out, const char *name, const V &now, const V &start, Accept accept,
          std::string (*takes)(), Set set)
{
    // The lambdas passed in are generic, so for a list, a font or a colour the check is not even
    // instantiated and need not compile for that type.
    if constexpr (std::is_same_v<V, std::string> || std::is_arithmetic_v<V>) {
        // Of the texts only the port: a picture's name the bus refuses (an address on another server, "http://...")
        // is what the server list may hold for the page wizard, and stays.
        if constexpr (std::is_same_v<V, std::string>)
            if (takes != &checks::Takes_PortText)
                return;
        if (accept(now) || now == start)
            return;
        // The line is built before the reset: for an option kept as a plain field, now refers to
        // that field and would already read as the start value afterwards.
        out.push_back(std::string(name) + " " + Shown(now) + " is not taken (" + name + " takes " + takes() +
                      "): the default " + Shown(start) + " is used");
        set(start);
    }
}

} // namespace

std::vector<std::string> KeepOptionsInRange(TUserProfile &p)
{
    // Its untouched options serve as the start values, so the defaults are not listed a second
    // time here.
    TUserProfile fresh;
    fresh.SaveEnabled = false;
    std::vector<std::string> out;
#define CAM_KEEP_F(Name, Check)                                                                                        \
    Keep(                                                                                                              \
        out, #Name, p.Name, fresh.Name, [](const auto &v) { return checks::Accept_##Check(v); },                       \
        &checks::Takes_##Check, [&p](const auto &v) { p.Name = v; });
// For options reached through a getter and a Set function. The getters' results live until the
// Keep call ends, so its references stay valid.
#define CAM_KEEP_S(Name, Check)                                                                                        \
    Keep(                                                                                                              \
        out, #Name, p.Name(), fresh.Name(), [](const auto &v) { return checks::Accept_##Check(v); },                   \
        &checks::Takes_##Check, [&p](const auto &v) { p.Set##Name(v); });
#define CAM_KEEP_N(Name, Check)
// The table's Store column picks the macro by its letter: F a plain field, S a getter and setter,
// N nothing to check.
#define CAM_KEEP(Name, Dispid, Type, Access, Store, Apply, Check) CAM_KEEP_##Store(Name, Check)
    ORVEX_SETTINGS(CAM_KEEP)
    ORVEX_SETTINGS2(CAM_KEEP)
#undef CAM_KEEP
#undef CAM_KEEP_N
#undef CAM_KEEP_S
#undef CAM_KEEP_F
    return out;
}

} // namespace cam
