/*
 * Keeps a program's declarations about its hook slots in the HookAudit service and checks empty
 * slots against them. An absent slot has to be marked before its first call in a started program,
 * or ReportEmptyHook treats it as forgotten.
 */
#include "platform/HookSlots.h"

#include <QtGlobal>

#include <cstdio>

namespace plat {

HookAudit &Hooks()
{
    return services().Get<HookAudit>();
}

void MarkProgramStarted()
{
    Hooks().ProgramStarted = true;
}

void MarkNotInThisProgram(const std::string &slot)
{
    Hooks().NotInThisProgram.insert(slot);
}

bool IsNotInThisProgram(const std::string &slot)
{
    return Hooks().NotInThisProgram.count(slot) != 0;
}

void ReportEmptyHook(const char *slot)
{
    HookAudit &audit = Hooks();
    if (!audit.ProgramStarted || audit.NotInThisProgram.count(slot) != 0)
        return;
#ifndef NDEBUG
    qFatal("hook slot %s was never filled by the program's start-up", slot);
#else
    // insert yields true only for a name not yet in the set, which limits the message to once per
    // slot.
    if (audit.Logged.insert(slot).second)
        std::fprintf(stderr, "hook slot %s was never filled by the program's start-up\n", slot);
#endif
}

std::vector<std::string> EmptySlots(const HookSlots &list)
{
    std::vector<std::string> empty;
    // Filled is asked anew at each call, so the result reflects the services at that moment.
    for (const HookSlot &slot : list)
        if (!slot.Filled() && !IsNotInThisProgram(slot.Name))
            empty.push_back(slot.Name);
    return empty;
}

HookSlots PlatformSlots()
{
    return {{"Services::Prompt", [] { return services().Prompt != nullptr; }},
            {"Services::BusyCursor", [] { return static_cast<bool>(services().BusyCursor); }},
            {"Services::RunPostedMessages", [] { return static_cast<bool>(services().RunPostedMessages); }}};
}

void AppendSlots(HookSlots &to, const HookSlots &from)
{
    // from must be a different list, as a vector cannot insert a range of itself.
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace plat
