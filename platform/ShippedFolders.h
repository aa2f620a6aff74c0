// Where the data shipped with the programs (help, examples, templates) lie: an installation puts them in
// "<prefix>/share/corvane/<program>/", and the build tree has the same layout below the build folder.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The folders searched, in order: "share/corvane/<program>/" beside the running program's folder
// ("<prefix>/bin/penmoor" gives "<prefix>/share/corvane/penmoor/"), then the same folder under the installation
// prefix fixed at build time. Each ends with "/"; none is created.
std::vector<std::string> shippedFolders(const std::string &program);
// The same for a program whose file is ExePath, with InstallPrefix as the fixed installation prefix.
std::vector<std::string> shippedFolders(const std::string &program, const std::string &exePath,
                                        const std::string &installPrefix);

// The contents page of the HTML help shipped for `program` ("<program>/index.html" in the resource folder of
// "help"), for a program whose help opens in the desktop's browser; empty when it is not installed.
std::string shippedHelpPage(const std::string &program);

} // namespace plat
