// What a program's tests check of its dialogs by id: the window class each registered id runs, for the command
// walk to compare with the window a command opened, and the rows whose dialog id nothing registered.
#pragma once

#include "platform/CommandTable.h"
#include "platform/DialogsById.h"

#include <map>
#include <string>

namespace testing_support {

inline std::map<std::string, std::string> DialogWindows(const TDialogFactory &factory)
{
    std::map<std::string, std::string> windows;
    for (const TDialogFactory::Registration &r : factory.Registrations())
        windows[r.Id] = r.Window;
    return windows;
}

// One line per row naming an id nothing registered.
inline std::string UnregisteredDialogIds(const plat::ProgramCommands &program, const TDialogFactory &factory)
{
    std::string unregistered;
    for (const plat::CommandRow &r : program.Rows)
        if (IsDialogId(r.DialogUnit) && !factory.Find(r.DialogUnit))
            unregistered += "\n  " + r.Id + ": " + r.DialogUnit;
    return unregistered;
}

} // namespace testing_support
