// Where Vigilo loads add-in libraries from, and where vigilo-regsvr registers them: the user's own "AddIns" in the
// program folder, and the "AddIns" an installation put beside the program ("<prefix>/lib/vigilo/AddIns", which in
// the build tree is build/lib/vigilo/AddIns).
#pragma once

#include "platform/ProgramFolder.h"

#include <string>
#include <vector>

namespace cam {

inline std::vector<std::string> AddInFolders()
{
    std::vector<std::string> folders{plat::programFolder("vigilo") + "AddIns"};
    if (const std::string installed = plat::installedFolder("vigilo"); !installed.empty())
        folders.push_back(installed + "AddIns");
    return folders;
}

} // namespace cam
