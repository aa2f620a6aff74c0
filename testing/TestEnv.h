// Each test runs in a private world: its own HOME, XDG folders, temporary folder and program folders below a
// fresh temporary root that is removed when the test ends, a fresh services object (platform/Services.h) and a
// prompter that fails on any prompt the test did not script.
#pragma once

#include <string>

namespace testing_support {

// The current test's private root folder (no trailing "/").
const std::string &testRoot();
// The folder of the source tree (for checked-in fixtures).
std::string sourceDir();

} // namespace testing_support
