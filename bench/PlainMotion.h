// The motion tick's peer: the measure written plainly for speed, in a source of its own so that it is compiled at
// -O3 as our measure is (bench/CMakeLists.txt).
#pragma once

#include <cstdint>

// Three channel sums of absolute differences over the area (left, top, width, height) of two frames of
// width x height pixels of bpp bytes each, packed row after row, then each sum rounded as the tick rounds it.
std::int64_t PlainMeasure(const unsigned char *a, const unsigned char *b, int width, int height, int bpp, int left,
                          int top, int areaWidth, int areaHeight);
