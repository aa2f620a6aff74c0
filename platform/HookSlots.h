// The hook slots a program fills at start, and what a program does about one it left empty.
//
// An engine feature reaches a program through a slot of the services (a factory, a dialog, a call-back) that the
// program's composition root fills. Each library that has such slots lists them by name (`HookSlot`); a program's
// root marks its services as started and names the slots whose feature it truly lacks (`NotInThisProgram`). A
// slot found empty when it is called in a started program is a programming error: a debug build stops with the
// slot's name, a release build logs it once. Outside a started program (a component test) an empty slot is allowed.
#pragma once

#include "platform/Services.h"

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace plat {

// One slot: its name as "Part::Member" and whether it is filled in the services in force.
struct HookSlot {
    std::string Name;
    std::function<bool()> Filled;
};

using HookSlots = std::vector<HookSlot>;

// What the program's root declared of its slots.
struct HookAudit : Service {
    // Set by the program's composition root once it has filled its slots.
    bool ProgramStarted = false;
    // The slots whose feature this program does not have (the reader's editing): named, never merely empty.
    std::set<std::string> NotInThisProgram;
    // The empty slots already logged in this run (a release build logs each once).
    std::set<std::string> Logged;
};

HookAudit &Hooks();

// The root of a program: every slot is filled from here on, or named as absent.
void MarkProgramStarted();
void MarkNotInThisProgram(const std::string &slot);
bool IsNotInThisProgram(const std::string &slot);

// A call found Slot empty. Returns nothing; the caller goes on as it would without the feature.
void ReportEmptyHook(const char *slot);

// Calls Slot with Args when it is filled; when it is empty, reports it by Name and gives what an unset call-back
// would (nothing, false, an empty value), so the caller goes on without the feature.
template <typename R, typename... P, typename... A>
R CallSlot(const char *name, const std::function<R(P...)> &slot, A &&...args)
{
    if constexpr (std::is_void_v<R>) {
        if (slot)
            slot(std::forward<A>(args)...);
        else
            ReportEmptyHook(name);
    } else {
        if (slot)
            return slot(std::forward<A>(args)...);
        ReportEmptyHook(name);
        return R{};
    }
}

// The slots of the list that are empty and not named as absent in this program, by name.
std::vector<std::string> EmptySlots(const HookSlots &list);

// The slot Member of the service P, named Name.
template <typename P, typename M> HookSlot SlotOf(const char *name, M P::*member)
{
    return {.Name = name, .Filled = [member] { return static_cast<bool>(services().Get<P>().*member); }};
}

// The platform's own slots: the prompter, the busy cursor and the posted messages of a program with a window system.
HookSlots PlatformSlots();

// Adds the slots of a list to another.
void AppendSlots(HookSlots &to, const HookSlots &from);

} // namespace plat
