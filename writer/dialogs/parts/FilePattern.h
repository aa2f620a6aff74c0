// File-name patterns as the file search and the raw-HTML panel's template folder take them: a mask of patterns
// separated by ";", each with "*" and "?" wildcards, matched without case. Widget-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wrapper {

// A mask such as "*.ogg_txt;*.jav_txt;*.ocx_txt" split into its patterns; an empty piece after the last ";" is
// no pattern.
std::vector<std::string> SplitMask(std::string_view mask);
// A file name matched against a pattern of "*" and "?" wildcards, without case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

} // namespace wrapper
