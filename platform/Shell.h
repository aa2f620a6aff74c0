// Opening an address or a document with the program the desktop chooses for it. Text from documents never
// reaches a shell command line: the address goes over as one argument. Tests install a recorder.
#pragma once

#include "Services.h"

#include <functional>
#include <string>

namespace plat {

struct ShellPart : ServicePart {
    // Opens Address (a UTF-8 URL or path); False when nothing could open it. Unset: the desktop's opener.
    std::function<bool(const std::string &address)> Open;
};

bool ShellOpen(const std::string &address);

} // namespace plat
