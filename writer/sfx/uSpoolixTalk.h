// How the stub talks to the person who started the package: on a terminal (the statement printed, a y/N question,
// messages on stderr), or in a window when the desktop started it (the statement with Accept and Refuse, then the
// progress of the unpacking, and a message box when nothing was installed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace spoolix {

class TInstallTalk {
public:
    virtual ~TInstallTalk() = default;
    // Shows the statement (UTF-8) and answers whether it was accepted.
    virtual bool Accept(const std::string &statement) = 0;
    // Bytes unpacked so far out of Total.
    virtual void Progress(std::uint64_t done, std::uint64_t total) = 0;
    // The statement was refused: nothing was installed.
    virtual void Refused() = 0;
    // Nothing could be installed, for Reason.
    virtual void Failed(const std::string &reason) = 0;
    // The program the package names is about to replace the stub.
    virtual void Starting() = 0;
};

// A desktop session the stub can show a window on.
bool HasDisplay();

// The window's way; it runs the program's one QApplication (ArgC and ArgV outlive it).
std::unique_ptr<TInstallTalk> MakeWindowTalk(int &argc, char **argv);

// The terminal's way; Accepted answers Yes to the statement without asking.
std::unique_ptr<TInstallTalk> MakeTerminalTalk(bool accepted);

} // namespace spoolix
