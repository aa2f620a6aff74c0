/*
 * Works out file names for numbered copies, and answers whether a connection is to be kept open.
 * The number is the single character after the last underscore, so cam_3.jpg carries 3. The
 * functions keep no state, and only StripTempPrefix changes the string it is given.
 */
#include "camera/FtpNames.h"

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

// One step down within 2 to 5: cam_3.jpg gives 2. A 1, any other character or no underscore gives
// 0.
char PreviousDigit(const std::string &name)
{
    const char d = DigitAfterUnderscore(name);
    return d >= '2' && d <= '5' ? static_cast<char>(d - 1) : '0';
}

// Wraps around: 4 gives 5, while 5, another character or no underscore gives 1.
char NextDigit(const std::string &name)
{
    const char d = DigitAfterUnderscore(name);
    return d >= '1' && d <= '4' ? static_cast<char>(d + 1) : '1';
}

std::string RemoveSubstring(const std::string &text, const std::string &part)
{
    const std::size_t at = part.empty() ? std::string::npos : text.find(part);
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(at + part.size());
}

int StripTempPrefix(std::string &name)
{
    // With a start of 0, rfind looks at the front only, so a t_ further on stays.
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

} // namespace cam
