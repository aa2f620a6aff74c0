// What the RTF export tests share: the check that a file's groups are well formed.
#pragma once

#include <string>

namespace rtftest {

// Braces balance when every unescaped "{" has its "}" and no "}" comes before its "{".
inline bool bracesBalance(const std::string &rtf)
{
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace rtftest
