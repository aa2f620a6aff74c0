// What the programs keep "beside the program file" (templates, libraries, profiles, frame layouts) lives in a
// writable program folder: $<PROGRAM>_HOME when set, else $XDG_DATA_HOME/<program>. A new folder is seeded from
// the program's installed resources the first time it is asked for.
#pragma once

#include <string>

namespace plat {

// The program folder of `program` ("penmoor", "glassleaf", "vigilo", ...), created and seeded when missing.
// The result ends with "/", as a folder taken from the program's own path does.
std::string programFolder(const std::string &program);

// Where the resources shipped with `program` lie: $PM_RESOURCES/<program> when set, else the first existing of
// `shippedFolders(program)` (ShippedFolders.h), else the first of them. The folder may not exist (a program
// without shipped data). "help" names the folder of the programs' help documents.
std::string resourceFolder(const std::string &program);

// What an installation puts beside the programs for `program` alone: "lib/<program>/" under the folder that holds
// the running program's folder ("<prefix>/bin/vigilo" gives "<prefix>/lib/vigilo/"). Ends with "/"; not created.
std::string installedFolder(const std::string &program);

// $XDG_CONFIG_HOME, $XDG_DATA_HOME with their defaults below $HOME, without a trailing "/".
std::string configHome();
std::string dataHome();

} // namespace plat
