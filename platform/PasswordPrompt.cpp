/*
 * Asks for a password as UTF-8 and turns it into Windows-1252, giving either the bytes or the
 * letters that do not fit.
 */
#include "PasswordPrompt.h"

#include "CodePages.h"
#include "Win1252.h"

namespace plat {

std::optional<PasswordAnswer> askPassword(InputRequest request)
{
    request.password = true;
    request.utf8 = true;
    const std::optional<std::string> typed = prompter().input(request);
    if (!typed)
        return std::nullopt;
    const Cp1252Held held = utf8ToCp1252Held(*typed);
    PasswordAnswer answer;
    for (const char32_t ch : held.lacking) {
        if (!answer.lacking.empty())
            answer.lacking += ' ';
        appendUtf8(answer.lacking, ch);
    }
    // An empty password also has empty bytes, so callers tell a refused answer by ok(), not by the
    // bytes.
    if (answer.lacking.empty())
        answer.bytes = held.bytes;
    return answer;
}

std::string passwordLacksText(const std::string &lacking)
{
    return "A password cannot hold these letters: " + lacking + ".\nIts code page, " +
           codePageCharsetName(kWesternCodePage) + ", holds only " + codePageLetters(kWesternCodePage) + ".";
}

} // namespace plat
