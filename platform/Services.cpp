#include "Services.h"

#include <atomic>

namespace plat {

namespace {

// The innermost installed services; nil: the program's own (below).
std::atomic<Services *> &installed()
{
    // The installed services, with the program's own below: the services root, a mutable global the tree allows.
    static std::atomic<Services *> current{nullptr}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
    return current;
}

} // namespace

Services::Services() = default;
Services::~Services()
{
    // A service may look another up as it ends (a profile saving through the camera's core, when a program did not
    // end its services first): each service leaves the table before it is destroyed, so such a look-up finds the
    // table whole, and a service made by it goes too.
    for (;;) {
        std::unique_ptr<Service> service;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (entries_.empty())
                break;
            service = std::move(entries_.extract(entries_.begin()).mapped());
        }
    }
}

Services &services()
{
    if (Services *s = installed().load())
        return *s;
    // The services root: one of the three mutable globals the tree allows.
    static Services program; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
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
