// The 26 save filters a picture may pass through before it is saved (the profile's FilterIndex). Each is our own
// operation on a QImage with fixed arguments; the picture keeps its size.
#pragma once

#include <QImage>
#include <array>
#include <string_view>

namespace cam {

inline constexpr int kSaveFilterCount = 26;
// The names shown to the user, by index ("None", "Auto Contrast", ... "Twist").
const std::array<std::string_view, kSaveFilterCount> &SaveFilterNames();

// The filter of Index on the picture; an index outside 0 to 25 (and 0 itself) leaves it as it is.
void ApplyFilter(QImage &picture, int index);

} // namespace cam
