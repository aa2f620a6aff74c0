#include "PasswordPrompt.h"

#include "CodePages.h"
#include "Win1252.h"

#include <algorithm>
#include <vector>

namespace plat {

std::optional<PasswordAnswer> askPassword(InputRequest request)
{
    request.password = true;
    request.utf8 = true;
    const std::optional<std::string> typed = prompter().input(request);
    if (!typed)
        return std::nullopt;
    PasswordAnswer answer;
    std::string bytes;
    std::vector<char32_t> lacking;
    for (std::size_t at = 0; at < typed->size();) {
        char32_t ch = U'\uFFFD';
        const std::size_t length = decodeUtf8(*typed, at, ch);
        at += length ? length : 1;
        const int byte = length ? unicodeToCp1252(ch) : -1;
        if (byte >= 0)
            bytes += static_cast<char>(byte);
        else if (std::find(lacking.begin(), lacking.end(), ch) == lacking.end())
            lacking.push_back(ch);
    }
    for (const char32_t ch : lacking) {
        if (!answer.lacking.empty())
            answer.lacking += ' ';
        appendUtf8(answer.lacking, ch);
    }
    if (answer.lacking.empty())
        answer.bytes = std::move(bytes);
    return answer;
}

std::string passwordLacksText(const std::string &lacking)
{
    return "A password cannot hold these letters: " + lacking + ".\nIts code page, " +
           codePageCharsetName(kWesternCodePage) + ", holds only " + codePageLetters(kWesternCodePage) + ".";
}

} // namespace plat
