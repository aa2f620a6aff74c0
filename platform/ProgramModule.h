// The modules a program loads when a part of it is first used rather than at start (the media player, the
// keyring): shared libraries of ours in "lib/corvane/" beside the program's folder ("<prefix>/bin/penmoor" gives
// "<prefix>/lib/corvane/"; the build tree has the same layout), else under the installation prefix fixed at build
// time; $PM_MODULES, when set, is looked in first. What such a module links (Qt Multimedia, libsecret and the
// libraries under them) then costs a start nothing. A loaded module stays loaded: what it made may live to the
// program's end.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The files tried for module `file`, in order, for a program whose file is ExePath (without $PM_MODULES).
std::vector<std::string> programModulePaths(const std::string &file, const std::string &exePath,
                                            const std::string &installPrefix);

// The function `symbol` of module `file` of the running program, the module loaded if it was not; nil with the
// reason in Why ("not found", or the loader's message) when it cannot be had.
void *resolveProgramModule(const std::string &file, const char *symbol, std::string &why);

} // namespace plat
