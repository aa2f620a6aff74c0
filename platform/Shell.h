// Opening an address or a document with the program the desktop chooses for it. Text from documents never
// reaches a shell command line: the address goes over as one argument, and a program is started with a list of
// arguments. Tests install a recorder.
#pragma once

#include "Services.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {

struct ShellService : Service {
    // Opens Address (a UTF-8 URL or path); False when nothing could open it. Unset: the desktop's opener.
    std::function<bool(const std::string &address)> Open;
    // Starts Program (a UTF-8 path) with Arguments, each handed over as it is; False when it could not start.
    // Unset: a detached process.
    std::function<bool(const std::string &program, const std::vector<std::string> &arguments)> Start;
};

bool ShellOpen(const std::string &address);
bool StartProgram(const std::string &program, const std::vector<std::string> &arguments);

} // namespace plat
