// The world of a program started with a given umask, for the length of a scope: the umask set, and a fresh services
// object (with the hooks and prompter of the one in force) in which the program reads it, since a program reads its
// umask once (platform/ReplacingFile.cpp). The umask before comes back at the end.
#pragma once

#include "platform/Services.h"

#include <optional>
#include <sys/stat.h>

namespace testing_support {

class StartedWithUmask {
public:
    explicit StartedWithUmask(mode_t mask) : old_(::umask(mask))
    {
        const plat::Services &outer = plat::services();
        fresh_.Prompt = outer.Prompt;
        fresh_.BusyCursor = outer.BusyCursor;
        fresh_.RunPostedMessages = outer.RunPostedMessages;
        scope_.emplace(fresh_);
    }
    ~StartedWithUmask()
    {
        scope_.reset();
        ::umask(old_);
    }
    StartedWithUmask(const StartedWithUmask &) = delete;
    StartedWithUmask &operator=(const StartedWithUmask &) = delete;

private:
    mode_t old_;
    plat::Services fresh_;
    std::optional<plat::ScopedServices> scope_;
};

} // namespace testing_support
