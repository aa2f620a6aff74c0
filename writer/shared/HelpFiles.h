// Where each program's help document lies and how its pages are found: the help is a hypertext of its own,
// "<program>.vek" in the shipped "help" folder (platform/ShippedFolders.h), each page known by the name of the
// page file it was made from ("styles.html").
#pragma once

#include <string>

class TVekset;

namespace appshared {

// The name under which the main windows open the help in a separate window.
inline constexpr const char *HelpWindowName = "Help";

// The help document of Program ("penmoor", "glassleaf", "vigilo", "tessel").
std::string HelpDocumentPath(const std::string &program);
// The information text when the help document is missing.
std::string MissingHelpText(const std::string &path);
// The live page of Document made from the page file Name (names compared without case); -1 when none.
int PageByFileName(const TVekset &document, const std::string &name);

} // namespace appshared
