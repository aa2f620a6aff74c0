#include "PasswordPrompt.h"

namespace plat {

std::optional<CodePageText> askPassword(InputRequest request)
{
    request.password = true;
    request.utf8 = true;
    const std::optional<std::string> typed = prompter().input(request);
    if (!typed)
        return std::nullopt;
    return TextCodec(kWesternCodePage).EncodeUtf8(*typed);
}

std::string passwordLacksText(const QString &lacking)
{
    return lackingLettersText("A password", lacking, kWesternCodePage);
}

} // namespace plat
