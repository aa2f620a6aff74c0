#include "ServicesEnd.h"

#include "Services.h"

#include <mutex>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct EndWork : ServicePart {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

} // namespace

void AtServicesEnd(std::function<void()> work)
{
    EndWork &part = services().Part<EndWork>();
    std::lock_guard guard(part.mutex);
    part.work.push_back(std::move(work));
}

void EndServices()
{
    EndWork &part = services().Part<EndWork>();
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard guard(part.mutex);
            if (part.work.empty())
                return;
            next = std::move(part.work.back());
            part.work.pop_back();
        }
        next();
    }
}

} // namespace plat
