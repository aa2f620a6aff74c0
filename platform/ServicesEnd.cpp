/*
 * Keeps closing work in a list held by the services in force and runs it from the back until none
 * is left.
 */
#include "ServicesEnd.h"

#include "Services.h"

#include <mutex>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct EndWork : Service {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

} // namespace

void AtServicesEnd(std::function<void()> work)
{
    EndWork &service = services().Get<EndWork>();
    std::lock_guard guard(service.mutex);
    service.work.push_back(std::move(work));
}

void EndServices()
{
    EndWork &service = services().Get<EndWork>();
    for (;;) {
        // Moved out under the lock but called after its release, so work that calls AtServicesEnd
        // does not deadlock.
        std::function<void()> next;
        {
            std::lock_guard guard(service.mutex);
            if (service.work.empty())
                return;
            next = std::move(service.work.back());
            service.work.pop_back();
        }
        next();
    }
}

} // namespace plat
