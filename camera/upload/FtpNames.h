// The name operations of uploads (thumbnail names, the digit of the last five copies, the temporary prefix) and
// the keep-alive rule that decides whether an upload's connection stays open.
#pragma once

#include "camera/profiles/UserProfileUnit.h"

#include <string>
#include <utility>
#include <vector>

namespace cam {

// Unchanged when the name has no "_" or nothing after its last one.
std::string ReplaceDigitAfterUnderscore(const std::string &name, char digit);
bool HasHistoryDigit(const std::string &name);
char PreviousDigit(const std::string &name);
char NextDigit(const std::string &name);
std::string RemoveSubstring(const std::string &text, const std::string &part);
// Removes a leading "t_"; the result is its 1-based position (1), or 0 when the name had none.
int StripTempPrefix(std::string &name);

// The shift of the last five copies of Base on the server, read from a folder listing (NLST: one name a line,
// blanks around it dropped): the names found of Base and its copies Base_1 to Base_4 (Base_1 inserted before the
// extension), sorted, and the renames that move each up one place, oldest first, so that no name is renamed onto
// one still waiting for its own rename.
struct THistoryShift {
    std::vector<std::string> Found;
    std::vector<std::pair<std::string, std::string>> Renames;
};
THistoryShift PlanHistoryShift(const std::string &listing, const std::string &base);
// The name of copy K of Base: "_" and K before the extension.
std::string HistoryName(const std::string &base, int k);

// The connection stays open after an upload: not forced, no camera cycler, an interval below 16 seconds and
// FTP upload switched on.
bool KeepsConnectionOpen(const TUserProfile &profile, bool ftpUploadOn, bool force);
// The test that refuses manual uploads: also only for the easy (interval) upload type.
bool KeepConnection(const TUserProfile &profile, bool ftpUploadOn);

} // namespace cam
