// The file type icons of the file operations (uMsgDir.h): the shell's image lists and each extension's index in
// them, cached for the run.
#include "uMsgDir.h"

#include "platform/Services.h"
#include "platform/ShellIcons.h"
#include "platform/Win1252.h"

#include <map>

namespace {

struct CaseBlindLess {
    bool operator()(const std::string &a, const std::string &b) const { return plat::compareText(a, b) < 0; }
};

// The icon of each extension asked for in this run.
struct ExtIconCache : plat::Service {
    std::map<std::string, int, CaseBlindLess> byExt;
};

std::map<std::string, int, CaseBlindLess> &extIconCache()
{
    return plat::services().Get<ExtIconCache>().byExt;
}

} // namespace

int GetExtIconIndex(const std::string &nameOrExt)
{
    if (nameOrExt.empty())
        return 0;
    std::string ext;
    if (nameOrExt[0] == '.') {
        ext = nameOrExt;
    } else {
        const auto dot = nameOrExt.rfind('.');
        if (dot != std::string::npos)
            ext = nameOrExt.substr(dot);
    }
    auto &cache = extIconCache();
    auto it = cache.find(ext);
    if (it != cache.end())
        return it->second;
    const int index = ext.empty() ? plat::systemIconIndex("file") : plat::systemIconIndex(plat::cp1252ToUtf8(ext));
    cache.emplace(ext, index);
    return index;
}

SystemImageLists CreateSystemImageLists()
{
    return {&plat::smallSystemImages(), &plat::largeSystemImages()};
}
