// The process-wide hooks and state of a running program, in one object. Each layer keeps its own service here (the
// prompter and busy cursor of the platform, the program switches, the engine's control factories, the caret's
// blink timer, ...); a program fills it at start and a test installs a fresh one for its own scope, so nothing a
// test sets reaches the next one. Nothing else in the tree holds mutable global state but the program identity.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace plat {

class Prompter;

// A layer's service (its hooks, caches and state): made on first use, freed with the services object.
class Service {
public:
    virtual ~Service() = default;
};

class Services {
public:
    Services();
    ~Services();
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    // Every box and dialog goes through this prompter; nil: the quiet prompter (no window system needed: it
    // writes the message to standard error and answers as the default button would).
    Prompter *Prompt = nullptr;
    // Shows (true) and takes away (false) the busy cursor; nested calls balance. Unset: no cursor.
    std::function<void(bool)> BusyCursor;
    // Delivers the messages posted so far (deliverPostedMessages, platform/Messages.h) in a program with an event
    // loop. Unset: a process without one (a tool that opens and saves documents) has nothing posted, and loads no
    // Qt for it.
    std::function<void()> RunPostedMessages;

    // The service of type T, made on first use. Services are looked up under a lock, so a worker thread may ask too.
    template <typename T> T &Get()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::unique_ptr<Service> &slot = entries_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<T>();
        return static_cast<T &>(*slot);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::type_index, std::unique_ptr<Service>> entries_;
};

// The services in force: the innermost installed, else the program's own.
Services &services();

// Installs a services object for the lifetime of the scope; the one before comes back at its end.
class ScopedServices {
public:
    explicit ScopedServices(Services &services);
    ~ScopedServices();
    ScopedServices(const ScopedServices &) = delete;
    ScopedServices &operator=(const ScopedServices &) = delete;

private:
    Services *previous_;
};

// The busy cursor for the length of a scope (through Services::BusyCursor).
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    std::function<void(bool)> hook_;
};

} // namespace plat
