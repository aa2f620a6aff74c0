// A password asked for in an input box and held against one kept as Windows-1252 bytes: the edit password, a page's
// password. The answer comes as typed and goes through that code page; a letter it lacks gives no bytes, only the
// letters, so it matches no kept password, as a "?" put in its place could. Free of Qt, as the document's save
// tools that reach the page-password store are.
#pragma once

#include "Prompter.h"

#include <optional>
#include <string>

namespace plat {

struct PasswordAnswer {
    std::string bytes;   // Windows-1252
    std::string lacking; // UTF-8: the characters that code page lacks, each once, in the order met, blank-separated
    bool ok() const { return lacking.empty(); }
};

// The box of Request, typed characters hidden: the answer in Windows-1252, or the letters that code page lacks and
// no bytes (malformed UTF-8 counts as the replacement character, which it lacks). Nothing when the box was
// cancelled.
std::optional<PasswordAnswer> askPassword(InputRequest request);
// Why an answer with Lacking letters is no password: "A password cannot hold these letters: ...", naming the code
// page and what it holds, in the words every refusal of letters uses.
std::string passwordLacksText(const std::string &lacking);

} // namespace plat
