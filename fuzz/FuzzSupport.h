// What the fuzz targets share: a prompter that answers every box as a user clicking OK would, installed for the
// whole run, and a private scratch folder removed at exit.
#pragma once

#include "platform/Prompter.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzing {

class QuietPrompter : public plat::Prompter {
public:
    int message(const plat::MessageRequest &) override { return plat::IdOk; }
    std::optional<std::string> input(const plat::InputRequest &) override { return std::nullopt; }
    std::vector<std::string> files(const plat::FileRequest &) override { return {}; }
    std::optional<std::string> folder(const plat::FolderRequest &) override { return std::nullopt; }
};

inline void quietPrompts()
{
    static QuietPrompter quiet;
    plat::setPrompter(&quiet);
}

struct Scratch {
    std::string path;
    Scratch()
    {
        // In memory where the system has it: the files the targets replace are synced to the disk at every input.
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/pmfuzz-XXXXXX" : "/tmp/pmfuzz-XXXXXX";
        const char *made = ::mkdtemp(pattern.data());
        if (!made)
            std::abort();
        path = made;
        ::setenv("TMPDIR", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The run's scratch folder; TMPDIR and XDG_CONFIG_HOME point into it, so nothing leaks out of the run.
inline const std::string &scratchFolder()
{
    static const Scratch scratch;
    return scratch.path;
}

} // namespace fuzzing
