// A password asked for in an input box and held against one kept as Windows-1252 bytes: the edit password, a page's
// password. The answer comes as typed and goes through that code page; a letter it lacks gives no bytes, only the
// letters, so it matches no kept password, as a "?" put in its place could.
#pragma once

#include "CodePages.h"
#include "Prompter.h"

#include <optional>
#include <string>

namespace plat {

// The box of Request, typed characters hidden: the answer in Windows-1252, or the letters that code page lacks and
// no bytes. Nothing when the box was cancelled.
std::optional<CodePageText> askPassword(InputRequest request);
// Why an answer with Lacking letters is no password: "A password cannot hold these letters: ...", naming the code
// page and what it holds.
std::string passwordLacksText(const QString &lacking);

} // namespace plat
