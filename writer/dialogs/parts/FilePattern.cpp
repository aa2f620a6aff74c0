/*
 * Splits a mask into patterns and tests a name against one pattern, byte by byte.
 */
#include "writer/dialogs/parts/FilePattern.h"

#include <cctype>

namespace wrapper {

std::vector<std::string> SplitMask(std::string_view mask)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    // Empty pieces before a ";" are kept: "a;;b" gives "a", "" and "b".
    for (std::size_t semi; (semi = mask.find(';', start)) != std::string_view::npos; start = semi + 1)
        patterns.emplace_back(mask.substr(start, semi - start));
    if (start < mask.size())
        patterns.emplace_back(mask.substr(start));
    return patterns;
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard match with one backtrack point: linear enough for file names, no recursion.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    const auto same = [](char a, char b) {
        // The cast matters because tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++, starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last "*" takes one more character and matching resumes behind it:
            // "aab" against "*ab" fails at the second "a", then succeeds from there.
            p = starP + 1, n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "abc" fits "abc*".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace wrapper
