// The words the export benchmarks fill their pages with: sixteen plain words in an order that shifts with the
// page and the paragraph, so that pages differ and every word is written as it is in every format.
#pragma once

#include <string>

namespace bench_support {

inline const char *const kBookWords[] = {"river",  "stone",   "lantern", "orchard", "harbour", "meadow",
                                         "quiet",  "window",  "copper",  "garden",  "letter",  "morning",
                                         "signal", "thunder", "valley",  "winter"};

// A paragraph of that many words: paragraph K of a page.
inline std::string sentence(int page, int k, int words)
{
    std::string s;
    for (int w = 0; w < words; ++w)
        s += std::string(w ? " " : "") + kBookWords[(page * 7 + k * 3 + w) % 16];
    return s;
}

} // namespace bench_support
