/*
 * Hands caption and start folder to the prompter and stores only a real choice.
 */
#include "foundation/PathDialog.h"

#include "platform/Prompter.h"

bool TPathDialog::Execute()
{
    const std::optional<std::string> chosen = plat::prompter().folder({StatusText, Directory});
    if (!chosen)
        return false;
    Directory = *chosen;
    return true;
}
