/*
 * Plain string work for upload names, with two tests on the profile that tell whether a connection
 * is kept. The digit helpers look at the single character after the last underscore, and the
 * history part turns a folder listing into the renames that free a name for the next store.
 * Nothing here talks to a server; callers carry out the plan.
 */
#include "camera/upload/FtpNames.h"

#include "camera/profiles/ImagXUtils.h"

#include <algorithm>
#include <unordered_set>

namespace cam {

namespace {

// The character after the last "_", or 0 when there is none.
char DigitAfterUnderscore(const std::string &name)
{
    const std::size_t u = name.rfind('_');
    return u == std::string::npos || u + 1 >= name.size() ? '\0' : name[u + 1];
}

} // namespace

std::string ReplaceDigitAfterUnderscore(const std::string &name, char digit)
{
    const std::size_t u = name.rfind('_');
    if (u == std::string::npos || u + 1 >= name.size())
        return name;
    std::string out = name;
    out[u + 1] = digit;
    return out;
}

bool HasHistoryDigit(const std::string &name)
{
    const char d = DigitAfterUnderscore(name);
    return d >= '1' && d <= '5';
}

// "cam_3.jpg" gives '2'. A '1', another character or a name without a digit there gives '0'.
char PreviousDigit(const std::string &name)
{
    const char d = DigitAfterUnderscore(name);
    return d >= '2' && d <= '5' ? static_cast<char>(d - 1) : '0';
}

// Counts round in a ring of five: "cam_2.jpg" gives '3', while '5' and names without a history
// digit give '1'.
char NextDigit(const std::string &name)
{
    const char d = DigitAfterUnderscore(name);
    return d >= '1' && d <= '4' ? static_cast<char>(d + 1) : '1';
}

// Takes out the first occurrence alone; an empty part leaves the text as it is.
std::string RemoveSubstring(const std::string &text, const std::string &part)
{
    const std::size_t at = part.empty() ? std::string::npos : text.find(part);
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(at + part.size());
}

int StripTempPrefix(std::string &name)
{
    if (name.rfind("t_", 0) != 0)
        return 0;
    name.erase(0, 2);
    return 1;
}

bool KeepsConnectionOpen(const TUserProfile &profile, bool ftpUploadOn, bool force)
{
    return !force && !profile.CameraCycler && profile.FTPUploadInterval < 16 && ftpUploadOn;
}

bool KeepConnection(const TUserProfile &profile, bool ftpUploadOn)
{
    if (profile.CameraCycler || profile.FTPUploadType != 0 || profile.FTPUploadInterval > 15)
        return false;
    return ftpUploadOn;
}

std::string HistoryName(const std::string &base, int k)
{
    return InsertBeforeExtension(base, "_" + std::to_string(k));
}

THistoryShift PlanHistoryShift(const std::string &listing, const std::string &base)
{
    std::unordered_set<std::string> listed;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // The bound includes listing.size(), so a last line without a line end is read too. A closing
    // line end merely adds an empty name.
    for (std::size_t start = 0; start <= listing.size();) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        std::size_t first = start, last = end;
        while (first < last && blank(listing[first]))
            ++first;
        while (last > first && blank(listing[last - 1]))
            --last;
        listed.insert(listing.substr(first, last - first));
        start = end + 1;
    }
    THistoryShift shift;
    // With a.jpg and a_1.jpg listed, the plan is a_1 to a_2, then a to a_1. Copy 5 is not looked
    // up: copy 4 is renamed onto its name.
    for (int k = 4; k >= 1; --k)
        if (listed.count(HistoryName(base, k))) {
            shift.Found.push_back(HistoryName(base, k));
            shift.Renames.emplace_back(HistoryName(base, k), HistoryName(base, k + 1));
        }
    if (listed.count(base)) {
        shift.Found.push_back(base);
        shift.Renames.emplace_back(base, HistoryName(base, 1));
    }
    std::sort(shift.Found.begin(), shift.Found.end());
    return shift;
}

} // namespace cam
