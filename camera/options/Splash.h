// The about box's texts: its caption, the program line with the maker's lines, and the licence read from the
// program folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace cam {

inline constexpr char kAboutCaption[] = "About VerEda 3.5.0.0";
inline constexpr char kLicenseFileName[] = "license.txt";
// What the memo shows until a licence is loaded.
inline constexpr char kNoLicenseText[] = "Could not locate ReadMe.txt";

// The application's title followed by ".0.0", then the maker's two lines.
std::string AboutLabelText(const std::string &applicationTitle);
// A licence is some tens of KB; a file past this is not one, and is not read whole into the about box.
inline constexpr std::size_t kLicenseTextLimit = std::size_t(1) << 20;

// The text of "license.txt" in Folder (ending with "/"), as the memo shows it; nothing when there is no such
// readable file, or it holds more than kLicenseTextLimit bytes. UTF-8 text stays as it is; any other bytes are read
// as Windows-1252.
std::optional<std::string> LoadLicenseText(const std::string &folder);

} // namespace cam
