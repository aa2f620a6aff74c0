// The small checks the camera line's option pages share on what the user types: numbers that must be plain
// digits, file names without the characters a file name may not hold, and where a picture sits in its box.
#pragma once

#include <string>

namespace cam {

// -1 for an empty text, anything but the digits 0 to 9 (no blank, no sign), or a number beyond 32 bits.
int StrToIntOrMinusOne(const std::string &text);
// The absolute value of a decimal number with an optional sign; 0 for a text that is no such number or does
// not fit (the callers have accepted the text through StrToIntOrMinusOne first).
int AbsStrToInt(const std::string &text);
// False when the name holds one of  " * / : < > ? \ |  ; True otherwise, the empty name and control characters
// included.
bool IsValidFileName(const std::string &name);
inline constexpr char kInvalidFileNameMessage[] =
    "A filename cannot contain any of the following characters:\r\n\\, /, :, *, ?, \", <, >";

struct TPlace {
    int Left = 0, Top = 0;
};
// Where a control of the given size sits in a client area: centred in each dimension it fits, at the margin in
// one it does not.
TPlace CenteredPlace(int clientWidth, int clientHeight, int width, int height, int marginX = 0, int marginY = 0);

} // namespace cam
