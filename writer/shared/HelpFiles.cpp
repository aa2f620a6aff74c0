/*
 * Builds the path and the missing-file text of a program's help document, and finds a help page by
 * the name of the file it was imported from.
 */
#include "writer/shared/HelpFiles.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ProgramFolder.h"
#include "platform/Win1252.h"

namespace appshared {

std::string HelpDocumentPath(const std::string &program)
{
    return plat::resourceFolder("help") + program + ".vek";
}

std::string MissingHelpText(const std::string &path)
{
    return "The help of this program is not installed (" + path + ").";
}

int PageByFileName(const TVekset &document, const std::string &name)
{
    int found = -1;
    document.Objects().ForEachLive([&](TVekoggetto &o) {
        // Once a page is found the rest are passed over, so of two pages with the same import name
        // the first visited wins.
        if (found < 0 && o.Kind == testoHtml)
            if (auto *page = dynamic_cast<TVektesto *>(&o); page && plat::sameText(page->ImportName(), name))
                found = static_cast<int>(o.Number);
    });
    return found;
}

} // namespace appshared
