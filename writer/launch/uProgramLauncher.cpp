/*
 * Picks the command that opens a file, starts it as a child in a session of its own and has a
 * worker thread wait for its end. FindCommandFor chooses the argument list, SpawnProgram starts
 * it, and WatchProgram hands process and watch to a TProcDoneThread. That thread sleeps on two
 * descriptors, the child's pidfd and the watch's eventfd, so the end of the program or a cancel
 * wakes it. Caller and thread share both objects, so neither closes a descriptor the other still
 * uses.
 */
#include "uProgramLauncher.h"

#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/WorkerThreads.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>  // environ (glibc declares it)

namespace writerapp {

namespace {

// Waits for the program's end or the watch's cancel, whichever comes first; reports on the GUI thread.
class TProcDoneThread : public plat::WorkerThread {
public:
    TProcDoneThread(std::shared_ptr<TRunningProgram> process, TProcWatcher watch)
        : process_(std::move(process)), watch_(std::move(watch))
    {
    }
    // The thread sleeps in poll without a timeout, so the base class's abort alone would not wake
    // it; the cancel does.
    void Abort() override
    {
        plat::WorkerThread::Abort();
        watch_->Cancel();
    }

protected:
    void run() override
    {
        pollfd fds[2] = {{process_->PidFd(), POLLIN, 0}, {watch_->CancelFd(), POLLIN, 0}};
        for (;;) {
            const int n = poll(fds, 2, -1);
            if (n < 0 && errno == EINTR)
                continue;
            // The cancel is looked at first: when both descriptors are ready the thread leaves
            // without collecting the child and without a notice.
            if (n < 0 || (fds[1].revents & POLLIN))
                return;
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                std::optional<int> code;
                // Only a collected end counts. If the state cannot be read, ended_ stays false and
                // Ended gives no notice.
                ended_ = process_->ReadExitCode(code) && code.has_value();
                return;
            }
        }
    }
    void Ended() override
    {
        if (ended_)
            watch_->Notify();
    }

private:
    std::shared_ptr<TRunningProgram> process_;
    TProcWatcher watch_;
    bool ended_ = false; // written by the thread before it ends, read on the GUI thread after
};

// Works on the path text and the current folder alone, so the file need not exist: "notes/a.txt"
// gives the current folder plus "/notes".
std::string FolderOf(const std::string &path)
{
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

std::string AskForProgram(const std::string &fileName)
{
    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Open;
    request.title = "Choose application:";
    request.initialDir = FolderOf(fileName);
    const std::vector<std::string> chosen = plat::prompter().files(request);
    return chosen.empty() ? std::string() : chosen.front();
}

TProcWatcher StartAndWatch(const std::vector<std::string> &argv, const std::string &folder, TProcessInfo &info,
                           std::function<void()> onDone, QObject *form)
{
    info.Process = SpawnProgram(argv, folder);
    if (!info.Process)
        return nullptr;
    return WatchProgram(info.Process, std::move(onDone), form);
}

} // namespace

TRunningProgram::~TRunningProgram()
{
    if (pidfd_ >= 0)
        close(pidfd_);
}

bool TRunningProgram::ReadExitCode(std::optional<int> &exitCode)
{
    // The watcher thread and StopProgramWatch may both ask at the same time. A child can be
    // collected only once, so the lock and reaped_ let the second caller get the stored code
    // instead of a failing waitid.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!reaped_) {
        siginfo_t si{};
        if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_), &si, WEXITED | WNOHANG) != 0)
            return false;
        // With WNOHANG, waitid also succeeds while the child still runs; a zero si_pid tells that
        // case apart.
        if (si.si_pid != 0) {
            reaped_ = true;
            // A program ended by a signal reports 128 plus the signal number, as shells do:
            // SIGKILL (9) gives 137.
            exitCode_ = si.si_code == CLD_EXITED ? si.si_status : 128 + si.si_status;
        }
    }
    exitCode = reaped_ ? std::optional<int>(exitCode_) : std::nullopt;
    return true;
}

// hadForm_ is kept apart from form_ because the QPointer turns null when the form is destroyed;
// without it, a watch whose form has gone would look like one made without a form.
TProcDoneWatch::TProcDoneWatch(std::function<void()> onDone, QObject *form)
    : onDone_(std::move(onDone)), form_(form), hadForm_(form != nullptr),
      cancelFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

TProcDoneWatch::~TProcDoneWatch()
{
    if (cancelFd_ >= 0)
        close(cancelFd_);
}

// The thread polls this descriptor but does not read it, so it stays readable once written. A
// cancel sent before the thread reaches poll therefore still ends it.
void TProcDoneWatch::Cancel()
{
    const eventfd_t one = 1;
    if (cancelFd_ >= 0)
        (void)!write(cancelFd_, &one, sizeof one);
}

void TProcDoneWatch::Notify()
{
    // The notice is taken out before it runs, so a callback that comes back into this watch finds
    // nothing left to run. A moved-from function has no defined content, hence the explicit null.
    std::function<void()> onDone = std::move(onDone_);
    onDone_ = nullptr;
    // A watch made for a form runs nothing once the form is gone.
    if (onDone && (!hadForm_ || form_))
        onDone();
}

std::shared_ptr<TRunningProgram> SpawnProgram(const std::vector<std::string> &argv, const std::string &folder)
{
    if (argv.empty() || argv.front().empty())
        return nullptr;
    std::string program = argv.front();
    // A relative path would otherwise be taken from the new folder.
    if (program.find('/') != std::string::npos)
        program = QFileInfo(QString::fromStdString(program)).absoluteFilePath().toStdString();
    std::vector<char *> args;
    args.push_back(program.data());
    // The copy is complete before any pointer into it is taken; adding strings later could move
    // them and leave args pointing at freed memory.
    std::vector<std::string> rest(argv.begin() + 1, argv.end());
    for (std::string &a : rest)
        args.push_back(a.data());
    // The spawn call finds the end of the list by this null pointer.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The child reads end of file from standard input instead of competing for ours. The next
    // action closes every descriptor from 3 up, so none of our open files or sockets leak into it.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A blocked or ignored signal stays so across exec. An empty mask and default handling for all
    // signals keep the child from inheriting our settings, such as an ignored SIGPIPE.
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attr, &noSignals);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself and does not report through errno; zero means a
    // child exists.
    if (rc != 0)
        return nullptr;
    // The child is ours and not yet collected, so its id cannot have been reused.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        waitpid(pid, nullptr, WNOHANG);
        return nullptr;
    }
    return std::make_shared<TRunningProgram>(pid, pidfd);
}

// The thread holds its own references, so the watch goes on even if the caller drops the returned
// pointer. With a null onDone it merely collects the child.
TProcWatcher WatchProgram(const std::shared_ptr<TRunningProgram> &process, std::function<void()> onDone, QObject *form)
{
    auto watch = std::make_shared<TProcDoneWatch>(std::move(onDone), form);
    plat::workerThreads().Start(std::make_unique<TProcDoneThread>(process, watch));
    return watch;
}

// Only the part after the last dot counts: "Book.TAR.GZ" gives ".gz", and a name without a dot
// gives an empty string.
std::string RuleExtension(const std::string &fileName)
{
    const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix();
    return suffix.isEmpty() ? std::string() : "." + suffix.toLower().toStdString();
}

std::vector<std::string> FindCommandFor(const std::string &fileName)
{
    const std::string extension = RuleExtension(fileName);
    std::string program;
    // Only the association cases can return a list of their own; the other cases set program and
    // share the ending below, where an empty program means no command.
    switch (GetFileTypeKind(extension, 2)) {
    case 0: program = AskForProgram(fileName); break;
    case 1:
    case 2: {
        const LauncherService &part = plat::services().Get<LauncherService>();
        std::vector<std::string> argv = AssociatedCommand(fileName, part.xdg ? *part.xdg : TXdgDirs::FromEnvironment());
        if (!argv.empty())
            return argv;
        program = AskForProgram(fileName);
        break;
    }
    case 3: program = GetFileTypeApp(extension); break;
    default: break;
    }
    if (program.empty())
        return {};
    return {program, fileName};
}

// This can open the file dialog just as FindCommandFor does, so it is not a silent query.
std::string FindProgramFor(const std::string &fileName)
{
    const std::vector<std::string> argv = FindCommandFor(fileName);
    return argv.empty() ? std::string() : argv.front();
}

TProcWatcher RunAssociatedProgram(const std::string &fileName, TProcessInfo &info, std::function<void()> onDone,
                                  QObject *form)
{
    // Cleared before anything can fail, so an early return does not leave the record naming an
    // earlier program. A watch still running keeps its own reference.
    info.Process.reset();
    const std::vector<std::string> argv = FindCommandFor(fileName);
    if (argv.empty())
        return nullptr;
    return StartAndWatch(argv, FolderOf(fileName), info, std::move(onDone), form);
}

TProcWatcher RunProgramOnFile(const std::string &program, const std::vector<std::string> &params,
                              const std::string &fileName, TProcessInfo &info, std::function<void()> onDone,
                              QObject *form)
{
    info.Process.reset();
    if (program.empty())
        return nullptr;
    std::vector<std::string> argv{program};
    // The file is passed on only along with parameters. Program "/opt/x/edit" with "-n" and
    // "/data/a.txt" runs as edit -n /data/a.txt in /data; without parameters it runs alone in
    // /opt/x.
    if (!fileName.empty() && !params.empty()) {
        argv.insert(argv.end(), params.begin(), params.end());
        argv.push_back(fileName);
        return StartAndWatch(argv, FolderOf(fileName), info, std::move(onDone), form);
    }
    // A bare name is found on PATH and starts in our own folder.
    const std::string folder = program.find('/') != std::string::npos ? FolderOf(program) : std::string();
    return StartAndWatch(argv, folder, info, std::move(onDone), form);
}

TProcWatcher RunProgramOnFile(const std::string &program, const std::string &params, const std::string &fileName,
                              TProcessInfo &info, std::function<void()> onDone, QObject *form)
{
    std::vector<std::string> list;
    // Double quotes keep words together: -t "my page" becomes two parameters. A text of blanks
    // gives an empty list, so the program then starts without the file.
    for (const QString &word : QProcess::splitCommand(QString::fromStdString(params)))
        list.push_back(word.toStdString());
    return RunProgramOnFile(program, list, fileName, info, std::move(onDone), form);
}

bool StopProgramWatch(TProcessInfo &info, const TProcWatcher &watcher)
{
    // Detaching comes first, so no notice can run whichever branch follows.
    if (watcher)
        watcher->Detach();
    std::optional<int> exitCode;
    const bool read = !info.Process || info.Process->ReadExitCode(exitCode);
    if (info.Process && read && !exitCode) {
        // Still running: somebody must collect its end, or it stays a zombie for the rest of our run. The
        // detached watch goes on waiting and collects it silently; without one a silent watch is started.
        if (!watcher)
            WatchProgram(info.Process, nullptr, nullptr);
    } else if (watcher) {
        // The child has been collected, its state cannot be read or no process was held, so the
        // thread has nothing left to wait for. Cancelling a running child's watch instead would
        // leave nobody to collect it.
        watcher->Cancel();
    }
    info.Process.reset();
    return read;
}

} // namespace writerapp
