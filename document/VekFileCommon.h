// What loading and saving a ".vek" file share: names of the files that go with a document, and the handling of
// the window messages pending when a document is replaced.
#pragma once

#include "platform/Services.h"

#include <filesystem>
#include <string>

namespace vekfile {

inline std::string withExtension(const std::string &path, const std::string &ext)
{
    return std::filesystem::path(path).replace_extension(ext).string();
}

// Pending window messages (page views closing) are handled before the objects they show are freed.
inline void letMessagesRun()
{
    if (const auto &run = plat::services().RunPostedMessages)
        run();
}

} // namespace vekfile
