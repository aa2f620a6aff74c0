// launch: starts one program and measures it as a whole process, for the bench scripts. A Python driver that
// started the timed programs itself would lend each child its own 14 MB of resident memory (a child's peak counts
// what the process held before exec) and the cost of forking a large interpreter; this launcher is small, so what it
// lends is below what any timed program holds once started.
//   launch [--quiet] PROGRAM [ARGS...]
// The program's output passes through unchanged (with --quiet it goes to /dev/null, as `cat` of a whole document's
// should); its standard error is dropped. When it has ended, the launcher
// prints one last line on standard output: "launch SECONDS PEAK_KB STATUS", the wall time from fork to the end of
// wait4, the program's peak resident size (ru_maxrss) and its exit status (-1 when it did not exit normally, 127
// when it could not be started). The launcher's own exit status is the program's.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const bool quiet = argc > 1 && std::strcmp(argv[1], "--quiet") == 0;
    char **program = argv + (quiet ? 2 : 1);
    if (*program == nullptr) {
        std::fprintf(stderr, "usage: launch [--quiet] PROGRAM [ARGS...]\n");
        return 2;
    }
    std::fflush(stdout);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("launch: fork");
        return 2;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            if (quiet)
                dup2(null, STDOUT_FILENO);
        }
        execvp(program[0], program);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t waited;
    do
        waited = wait4(child, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (waited < 0) {
        std::perror("launch: wait4");
        return 2;
    }
    const double seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::printf("launch %.6f %ld %d\n", seconds, usage.ru_maxrss, code);
    return code < 0 ? 1 : code;
}
