/*
 * Sorts an address clicked in a demo page by its prefix: the program's own prefixes are tested
 * first, and what remains is put to IsSafeAddress.
 */
#include "writer/app/DemoPlayerModel.h"

#include "platform/Win1252.h"
#include "writer/shared/SharedMainWindowModel.h"

namespace writerapp {

DemoAddressAction DemoAddressActionFor(const std::string &address)
{
    if (plat::startsWithText(address, "pellio:"))
        return DemoAddressAction::DocumentLink;
    if (plat::startsWithText(address, "run:") || plat::startsWithText(address, "prog:"))
        return DemoAddressAction::ProgramLink;
    return appshared::IsSafeAddress(address) ? DemoAddressAction::Open : DemoAddressAction::AskFirst;
}

} // namespace writerapp
