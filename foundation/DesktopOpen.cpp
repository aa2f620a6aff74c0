#include "DesktopOpen.h"

#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "uMsgDir.h"

bool IsSafeAddress(const std::string &address)
{
    const std::string lower = plat::lowerAscii(address);
    for (const char *scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (lower.rfind(scheme, 0) == 0)
            return true;
    return false;
}

std::string ProgramLinkQuestion(const std::string &target)
{
    return "This link wants to run or open \"" + target + "\". Do you want to allow it?";
}

TDesktopOpen OpenAddressOnDesktop(const std::string &address)
{
    const std::string target = plat::cp1252ToUtf8(address);
    if (!IsSafeAddress(address) && AskYesNo(Utf8Text{ProgramLinkQuestion(target)}) != plat::IdYes)
        return TDesktopOpen::Declined;
    return plat::ShellOpen(target) ? TDesktopOpen::Opened : TDesktopOpen::Failed;
}
