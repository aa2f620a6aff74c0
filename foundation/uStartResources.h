// What both programs check and name at start, before any window: whether the system has resources enough for a
// start, and the title a setup run ("/INIT", "/DEINST") carries in its boxes.
#pragma once

#include <functional>
#include <optional>
#include <string>

// What the checks read of the system: its major version (nothing when it cannot be read) and the percentage
// of free resources, read anew on every call.
struct ResourceFacts {
    std::optional<int> majorVersion;
    std::function<int()> freePercent;
};
// The facts of this system.
ResourceFacts SystemResourceFacts();

// A start goes on on a system of major version 5 or later, or with more than 19 per cent of its resources free.
bool StartResourcesEnough(const ResourceFacts &facts);
// The error box a start short of resources shows (the install run adds its own request to reinstall).
inline constexpr const char *ResourcesTooLowText = "System resources too low. Close some apps.";

// Title + " INST" in an install run, Title + " DEINST" in a deinstall run, else Title.
std::string SetupRunTitle(const std::string &title, bool install, bool deinstall);
