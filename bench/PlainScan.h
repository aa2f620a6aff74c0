// The peers' scan of a page text for a word: the text without its tags (a paragraph tag a line break, a block the
// reader skips left out) folded to lower case over the Windows-1252 letters, as a competent programmer would write
// it in one loop with a table, then one search. Written apart from the program's own code; nothing beyond the C++
// library, so the scanpages process starts as any small C++ program does.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace plainscan {

inline constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 0; c < 256; ++c) {
        unsigned l = c;
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            l = c + 32;
        else if (c == 0x8A || c == 0x8C || c == 0x8E)
            l = c + 16;
        else if (c == 0x9F)
            l = 0xFF;
        t[c] = static_cast<unsigned char>(l);
    }
    return t;
}();

inline std::string folded(std::string_view word)
{
    std::string out(word);
    for (char &c : out)
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    return out;
}

// Whether the page text `t` holds `word` (already folded); `scratch` is reused from page to page. The text between
// tags is copied a run at a time, then folded in place.
inline bool holds(std::string_view t, std::string_view word, std::string &scratch)
{
    scratch.clear();
    if (const std::size_t z = t.find('\0'); z != std::string_view::npos)
        t = t.substr(0, z);
    for (std::size_t p = 0; p < t.size();) {
        const std::size_t lt = t.find('<', p);
        scratch.append(t.substr(p, lt == std::string_view::npos ? std::string_view::npos : lt - p));
        if (lt == std::string_view::npos)
            break;
        const char n = lt + 1 < t.size() ? t[lt + 1] : '\0';
        if (n == 'D' || n == 'F' || n == 'R') {
            const char close[] = {'<', static_cast<char>(n + 32), '>'};
            const std::size_t e = t.find(std::string_view(close, 3), lt + 2);
            if (e == std::string_view::npos)
                break;
            p = e + 3;
            continue;
        }
        if (n == 'Z')
            scratch += "\r\n";
        const std::size_t gt = t.find('>', lt + 1);
        if (gt == std::string_view::npos)
            break;
        p = gt + 1;
    }
    for (char &c : scratch)
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    return std::string_view(scratch).find(word) != std::string_view::npos;
}

} // namespace plainscan
