#include "Services.h"

#include <atomic>

namespace plat {

namespace {

// The innermost installed services; nil: the program's own (below).
std::atomic<Services *> &installed()
{
    static std::atomic<Services *> current{nullptr};
    return current;
}

} // namespace

Services::Services() = default;
Services::~Services() = default;

Services &services()
{
    if (Services *s = installed().load())
        return *s;
    static Services program;
    return program;
}

ScopedServices::ScopedServices(Services &services) : previous_(installed().exchange(&services)) {}

ScopedServices::~ScopedServices()
{
    installed().store(previous_);
}

BusyScope::BusyScope() : hook_(services().BusyCursor)
{
    if (hook_)
        hook_(true);
}

BusyScope::~BusyScope()
{
    if (hook_)
        hook_(false);
}

} // namespace plat
