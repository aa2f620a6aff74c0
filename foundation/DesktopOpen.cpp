/*
 * Sorts addresses by their scheme, strips attachment parameters from mail addresses and passes the
 * result to the desktop's opener. OpenAddressOnDesktop ties the steps together: it strips and
 * converts the address first, so that the question and the opener get the same text, and a refusal
 * returns before anything is opened.
 */
#include "DesktopOpen.h"

#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/TextScan.h"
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

namespace {

// A query name with its %-escapes decoded, in lower case: "%41ttach" names "attach" to a mail program too.
std::string QueryName(std::string_view field)
{
    return plat::lowerAscii(plat::percentDecoded(field.substr(0, field.find('='))));
}

} // namespace

std::string WithoutMailAttachments(const std::string &address)
{
    const std::size_t query = address.find('?');
    if (plat::lowerAscii(address.substr(0, 7)) != "mailto:" || query == std::string::npos)
        return address;
    std::string out = address.substr(0, query);
    // Stays '?' until a field is kept, so the query still starts properly when the first one is
    // dropped: "mailto:x?attach=f;subject=Hi" becomes "mailto:x?subject=Hi". With no field kept,
    // the '?' goes too.
    char separator = '?';
    std::size_t at = query + 1;
    // An empty field at the very end still gets its turn; the step past it then ends the loop.
    while (at <= address.size()) {
        std::size_t end = address.find_first_of("&;", at);
        if (end == std::string::npos)
            end = address.size();
        const std::string_view field(address.data() + at, end - at);
        const std::string name = QueryName(field);
        if (!field.empty() && name != "attach" && name != "attachment") {
            out += separator;
            out += field;
            separator = '&';
        }
        at = end + 1;
    }
    return out;
}

std::string ProgramLinkQuestion(const std::string &target)
{
    return "This link wants to run or open \"" + target + "\". Do you want to allow it?";
}

TDesktopOpen OpenAddressOnDesktop(const std::string &address)
{
    const std::string target = plat::cp1252ToUtf8(WithoutMailAttachments(address));
    if (!IsSafeAddress(address) && AskYesNo(Utf8Text{ProgramLinkQuestion(target)}) != plat::IdYes)
        return TDesktopOpen::Declined;
    return plat::ShellOpen(target) ? TDesktopOpen::Opened : TDesktopOpen::Failed;
}
