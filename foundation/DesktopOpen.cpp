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

namespace {

// A query name with its %-escapes decoded, in lower case: "%41ttach" names "attach" to a mail program too.
std::string QueryName(std::string_view field)
{
    std::string name;
    for (std::size_t i = 0; i < field.size() && field[i] != '='; ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
        };
        if (field[i] == '%' && i + 2 < field.size() && hex(field[i + 1]) >= 0 && hex(field[i + 2]) >= 0) {
            name += static_cast<char>(hex(field[i + 1]) * 16 + hex(field[i + 2]));
            i += 2;
        } else {
            name += field[i];
        }
    }
    return plat::lowerAscii(name);
}

} // namespace

std::string WithoutMailAttachments(const std::string &address)
{
    const std::size_t query = address.find('?');
    if (plat::lowerAscii(address.substr(0, 7)) != "mailto:" || query == std::string::npos)
        return address;
    std::string out = address.substr(0, query);
    char separator = '?';
    std::size_t at = query + 1;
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
