/*
 * Gives access to program-wide state: the switches are fetched from the services object on each
 * call, while the identity sits in a function-local static that starts with the writer's values.
 */
#include "ProgramSwitches.h"

#include "platform/Services.h"

ProgramSwitches &Switches()
{
    return plat::services().Get<ProgramSwitches>();
}

ProgramIdentity ProgramIdentity::writer()
{
    return ProgramIdentity{};
}

ProgramIdentity ProgramIdentity::readerProgram()
{
    ProgramIdentity id;
    id.program = "glassleaf";
    id.title = "Glassleaf";
    id.programKey = "\\SOFTWARE\\Corvane\\Leggion_E\\";
    id.reader = true;
    return id;
}

namespace {
ProgramIdentity &identityStore()
{
    // The program identity: one of the three mutable globals the tree allows.
    static ProgramIdentity identity; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
    return identity;
}
} // namespace

const ProgramIdentity &Identity()
{
    return identityStore();
}
// References already obtained from Identity() stay valid and show the new values.
void SetIdentity(ProgramIdentity identity)
{
    identityStore() = std::move(identity);
}
