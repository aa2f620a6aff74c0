// What loading and saving a ".vek" file share: names of the files that go with a document, and the handling of
// the window messages pending when a document is replaced.
#pragma once

#include "foundation/u3Utils.h"
#include "platform/Services.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace vekfile {

inline std::string withExtension(const std::string &path, const std::string &ext)
{
    return std::filesystem::path(path).replace_extension(ext).string();
}

// The export prefix a document gets from its file name: the name before its first dot, at most Length
// characters, unsafe characters replaced, in lower case ("abc.defgh.vek" gives "abc").
inline std::string prefixFromFileName(const std::string &path, std::size_t length)
{
    const std::string name = plat::utf8ToCp1252(std::filesystem::path(path).filename().string(), '?');
    return plat::lowerCase(ReplaceUnsafeChars(name.substr(0, std::min(name.find('.'), length))));
}

// Pending window messages (page views closing) are handled before the objects they show are freed.
inline void letMessagesRun()
{
    if (const auto &run = plat::services().RunPostedMessages)
        run();
}

} // namespace vekfile
