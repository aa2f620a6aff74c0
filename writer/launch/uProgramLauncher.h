// Handing a file to an outside program and learning when it ends: the program comes from the writer's extension
// rules, the desktop association or the user's choice; it starts detached in the file's folder with an argument
// list (no shell), and a watcher thread waits for its end and tells the caller once, on the GUI thread.
#pragma once

#include "uXdgAssociation.h"

#include "platform/Services.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class QObject;

namespace writerapp {

// Where the launcher looks for desktop associations; unset means the environment's folders.
struct LauncherService : plat::Service {
    std::optional<TXdgDirs> xdg;
};

// A started program: its process id and a pidfd that stays valid until this object goes, so the id can never
// name another process. Shared by the caller's process record and the watcher.
class TRunningProgram {
public:
    TRunningProgram(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    ~TRunningProgram();
    TRunningProgram(const TRunningProgram &) = delete;
    TRunningProgram &operator=(const TRunningProgram &) = delete;

    pid_t Pid() const { return pid_; }
    int PidFd() const { return pidfd_; }
    // Collects the program's end when it has ended (without waiting). False when the state cannot be read.
    // `exitCode` is the exit status once ended, nothing while it runs.
    bool ReadExitCode(std::optional<int> &exitCode);

private:
    const pid_t pid_;
    const int pidfd_;
    std::mutex mutex_;
    bool reaped_ = false;
    int exitCode_ = 0;
};

// The caller's record of a start; Process is nil when nothing was started.
struct TProcessInfo {
    std::shared_ptr<TRunningProgram> Process;
};

// What the caller holds of a watch: the end notice it waits for, and the way to stop waiting.
class TProcDoneWatch {
public:
    TProcDoneWatch(std::function<void()> onDone, QObject *form);
    ~TProcDoneWatch();
    TProcDoneWatch(const TProcDoneWatch &) = delete;
    TProcDoneWatch &operator=(const TProcDoneWatch &) = delete;

    // Wakes the waiting thread; any thread.
    void Cancel();
    int CancelFd() const { return cancelFd_; }
    // GUI thread: runs the notice once, unless the watch was stopped or the form is gone.
    void Notify();
    // GUI thread: no notice will run after this.
    void Detach() { onDone_ = nullptr; }

private:
    std::function<void()> onDone_;
    QPointer<QObject> form_;
    bool hadForm_ = false;
    int cancelFd_ = -1;
};

using TProcWatcher = std::shared_ptr<TProcDoneWatch>;

// Starts `argv` (argv[0] the program, found on PATH when it has no folder) in `folder`, detached from our
// terminal, with no handle of ours but standard output and error. Nil when it could not start.
std::shared_ptr<TRunningProgram> SpawnProgram(const std::vector<std::string> &argv, const std::string &folder);

// Watches `process`: `onDone` (a method of `form`) runs once on the GUI thread when it ends. GUI thread only.
TProcWatcher WatchProgram(const std::shared_ptr<TRunningProgram> &process, std::function<void()> onDone, QObject *form);

// The extension of `fileName` in lower case with its dot (".bmp"), as the extension rules are keyed.
std::string RuleExtension(const std::string &fileName);

// The argument list that opens `fileName` by its extension rule: 0 asks "Choose application:", 1 and 2 the
// desktop association (none: ask as for 0), 3 the program stored for the extension. Empty when there is none or
// the user cancelled.
std::vector<std::string> FindCommandFor(const std::string &fileName);
// The program of that list, empty when none.
std::string FindProgramFor(const std::string &fileName);

// Starts the program for `fileName` in the file's folder and watches it. Nil when nothing started
// (`info.Process` nil too).
TProcWatcher RunAssociatedProgram(const std::string &fileName, TProcessInfo &info, std::function<void()> onDone,
                                  QObject *form);
// Starts `program` with `params` and then the file, in the file's folder; without params or without a file, the
// program alone in its own folder. Nil when `program` is empty or nothing started.
TProcWatcher RunProgramOnFile(const std::string &program, const std::vector<std::string> &params,
                              const std::string &fileName, TProcessInfo &info, std::function<void()> onDone,
                              QObject *form);
// The same with the parameters as one text, split as a command line is.
TProcWatcher RunProgramOnFile(const std::string &program, const std::string &params, const std::string &fileName,
                              TProcessInfo &info, std::function<void()> onDone, QObject *form);

// Stops watching (no notice arrives after this; the program keeps running) and lets go of the process. A program
// still running is collected silently when it ends. True when no process was held, else whether its state could
// be read.
bool StopProgramWatch(TProcessInfo &info, const TProcWatcher &watcher);

} // namespace writerapp
