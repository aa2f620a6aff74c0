// The source side of events: a connection point that keeps the sinks advised to it, each under a cookie, and
// raises an event on each of them in turn. A sink that fails or throws stops no other sink.
#pragma once

#include "platform/Com.h"

#include <vector>

namespace com {

template <typename Sink> class TConnectionPoint : public TComObject<IConnectionPoint> {
public:
    HRESULT GetConnectionInterface(Guid *iid) override
    {
        if (!iid)
            return E_POINTER;
        *iid = Sink::IID;
        return S_OK;
    }
    HRESULT Advise(IUnknown *sink, std::uint32_t *cookie) override
    {
        if (!sink || !cookie)
            return E_POINTER;
        ComPtr<Sink> typed;
        if (Failed(sink->QueryInterface(Sink::IID, typed.PutVoid())) || !typed)
            return Fail(CONNECT_E_CANNOTCONNECT, QStringLiteral("The sink does not answer the events interface"));
        *cookie = ++lastCookie_;
        sinks_.push_back({*cookie, std::move(typed)});
        return S_OK;
    }
    HRESULT Unadvise(std::uint32_t cookie) override
    {
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->cookie == cookie) {
                sinks_.erase(it);
                return S_OK;
            }
        }
        return Fail(CONNECT_E_NOCONNECTION, QStringLiteral("No connection with that cookie"));
    }

    // Calls `event` on every sink in the order they were advised. The list is copied first, so a sink may unadvise
    // (itself or another) while it runs; each sink is held for its call.
    template <typename F> void Fire(F &&event)
    {
        const auto sinks = sinks_;
        for (const auto &entry : sinks) {
            try {
                (void)event(entry.sink.Get());
            } catch (...) {
                // A failing sink is the sink's own affair: the next one still receives the event.
            }
        }
    }
    std::size_t Count() const { return sinks_.size(); }

private:
    struct Entry {
        std::uint32_t cookie;
        ComPtr<Sink> sink;
    };
    std::vector<Entry> sinks_;
    std::uint32_t lastCookie_ = 0;
};

} // namespace com
