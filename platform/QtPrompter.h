// The prompter of the programs: real dialogs, modal to the application and opened over its active window (the
// window manager keeps them in front of it), and the services a program with a window system fills at start (the
// Qt prompter and the hourglass cursor).
#pragma once

#include "Prompter.h"
#include "Services.h"

#include <functional>

namespace plat {

// Once the end was asked from outside (EndAskedFromOutside) it shows nothing more: a box is answered as its Escape
// would answer it, its text written to standard error, and every other prompt is cancelled.
class QtPrompter : public Prompter {
public:
    int message(const MessageRequest &request) override;
    std::optional<std::string> input(const InputRequest &request) override;
    std::vector<std::string> files(const FileRequest &request) override;
    std::optional<std::string> folder(const FolderRequest &request) override;
    std::optional<std::uint32_t> color(const ColorRequest &request) override;
    void beep() override;
};

// Puts the Qt prompter and the busy cursor into `services`, and lets a write past the file-size limit fail as an
// error (IgnoreFileSizeSignal).
void InstallGuiServices(Services &services);

// Ends a program that was asked to end from outside (EndSignals) the way its Exit does: each modal window open is
// closed as its Escape would close it, and once their loops have returned, Exit runs on the main loop. A window that
// will not close does not hold the end back for more than a few seconds.
void EndThroughExit(std::function<void()> exit);

} // namespace plat
