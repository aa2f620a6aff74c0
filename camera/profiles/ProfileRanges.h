// The values the profile's options take: one table of ranges and checks for the settings object's puts, the option
// pages' boxes and the profile file's reader, so that no value goes in one way that another way refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cam {

class TUserProfile;

struct TRange {
    int Low = 0, High = 0;
    int Clamp(int v) const { return v < Low ? Low : (v > High ? High : v); }
    bool Holds(std::int64_t v) const { return v >= Low && v <= High; }
};

namespace ranges {
// The profile keeps the audio rate in 16 bits: larger rates would be stored wrong.
inline constexpr TRange Rate{1, 65535};
inline constexpr TRange ZeroTwo{0, 2};
// One byte in the profile.
inline constexpr TRange Byte{0, 255};
// The camera cycler's seconds.
inline constexpr TRange Cycler{30, 32767};
inline constexpr TRange Border{1, 10};
// The caption's place in the picture.
inline constexpr TRange Place{0, 500};
inline constexpr TRange PreviewFps{1, 100};
inline constexpr TRange Fps{1, 50};
// A movie's time limit in seconds (0: none).
inline constexpr TRange Seconds{0, 32767};
// The numbered save's index and count.
inline constexpr TRange Index{0, 100};
inline constexpr TRange Count{1, 100};
// The JPEG quality factors.
inline constexpr TRange Factor{1, 50};
inline constexpr TRange Thumb{5, 500};
inline constexpr TRange Timeout{10, 120};
// The upload interval in seconds.
inline constexpr TRange Interval{1, 32767};
// The FTP server's port and the picture server's own.
inline constexpr TRange Port{1, 65535};
inline constexpr TRange Retries{1, 20};
// The sizes no page edits (the camera's resolution, the scaled picture, the caption, the gallery list) in pixels:
// 0 leaves the size to the camera, the picture or the window, as the profile starts; a negative size or one far
// beyond any camera and screen is no size.
inline constexpr TRange Side{0, 16384};
// Percent, as the video settings' scale box takes it.
inline constexpr TRange Scale{10, 400};
// One of the 26 save filters of the Filters menu.
inline constexpr TRange Filter{0, 25};
// The edge the gallery stands at: 1 top, 2 bottom, 3 left, 4 right.
inline constexpr TRange Edge{1, 4};
} // namespace ranges

// The checks of the settings table's Check column (camera/profiles/SettingsTable.h): Accept_<Check> tells whether
// a value is taken, Takes_<Check> says in words what is taken.
namespace checks {
#define CAM_RANGE_CHECK(Check)                                                                                         \
    inline bool Accept_##Check(std::int64_t v) { return ranges::Check.Holds(v); }                                      \
    std::string Takes_##Check();
CAM_RANGE_CHECK(Rate)
CAM_RANGE_CHECK(ZeroTwo)
CAM_RANGE_CHECK(Byte)
CAM_RANGE_CHECK(Cycler)
CAM_RANGE_CHECK(Border)
CAM_RANGE_CHECK(Place)
CAM_RANGE_CHECK(PreviewFps)
CAM_RANGE_CHECK(Fps)
CAM_RANGE_CHECK(Seconds)
CAM_RANGE_CHECK(Index)
CAM_RANGE_CHECK(Count)
CAM_RANGE_CHECK(Factor)
CAM_RANGE_CHECK(Thumb)
CAM_RANGE_CHECK(Timeout)
CAM_RANGE_CHECK(Interval)
CAM_RANGE_CHECK(Port)
CAM_RANGE_CHECK(Retries)
CAM_RANGE_CHECK(Side)
CAM_RANGE_CHECK(Scale)
CAM_RANGE_CHECK(Filter)
CAM_RANGE_CHECK(Edge)
#undef CAM_RANGE_CHECK
template <typename T> bool Accept_Any(const T &)
{
    return true;
}
std::string Takes_Any();
bool Accept_Bits(std::int64_t v);
std::string Takes_Bits();
bool Accept_OneTwo(std::int64_t v);
std::string Takes_OneTwo();
bool Accept_ZeroOne(std::int64_t v);
std::string Takes_ZeroOne();
bool Accept_FileType(std::int64_t v);
std::string Takes_FileType();
// A file name without a folder or a character no file name may hold.
bool Accept_FileName(const std::string &v);
std::string Takes_FileName();
// The port as the upload page takes it: digits only, in the Port range.
bool Accept_PortText(const std::string &v);
std::string Takes_PortText();
} // namespace checks

// Puts each number option of P (and the FTP port) that the table checks and that holds a value it does not take
// (one a file brought in) back to its start value; one line for each, naming the option, the value and what it
// takes. A start value counts as taken.
std::vector<std::string> KeepOptionsInRange(TUserProfile &p);

} // namespace cam
