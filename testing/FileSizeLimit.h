// A full disk for a test, and for root as well: while one lives, no file of the process may grow past Bytes, and a
// write past it fails (the programs ignore the signal that would end them) instead of ending the test.
#pragma once

#include "platform/ReplacingFile.h"

#include <sys/resource.h>

namespace testing_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        plat::IgnoreFileSizeSignal();
        ::getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit small{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit before_{};
};

} // namespace testing_support
