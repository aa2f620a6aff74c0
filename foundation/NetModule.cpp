/*
 * Loads the network transport from net.so on first use and shares it between threads through a
 * service, under a lock.
 */
#include "foundation/NetTransport.h"
#include "platform/ProgramModule.h"
#include "platform/Services.h"

#include <mutex>

namespace net {
namespace {

// The module's transport in the services, looked for once, by the first request of any thread.
class NetModuleService : public plat::Service {
public:
    std::shared_ptr<Transport> Get(std::string &why)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!tried_) {
            // One attempt only: a failure is remembered in why_ and repeated to later callers.
            tried_ = true;
            if (auto make = reinterpret_cast<decltype(&MakeModuleNetTransport)>(
                    plat::resolveProgramModule("net.so", "MakeModuleNetTransport", why_)))
                transport_.reset(make());
        }
        if (!transport_)
            why = "the network module cannot be loaded (" + why_ + ")";
        // Each caller shares ownership, so the transport can outlive the service while a request
        // still holds it.
        return transport_;
    }

private:
    std::mutex mutex_;
    bool tried_ = false;
    std::string why_;
    std::shared_ptr<Transport> transport_;
};

} // namespace

std::shared_ptr<Transport> LoadedNetTransport(std::string &why)
{
    return plat::services().Get<NetModuleService>().Get(why);
}

} // namespace net
