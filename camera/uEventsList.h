// The camera programs' events list: every step a user may want to follow, one line each, with a category prefix
// ("Upload Info:", "Camera Error:", ...). The list lives in the services, so the main window, the profile and
// the automation object all add to the same one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cam {

struct TEventsList {
    std::vector<std::string> Lines;
    // Raised with each line added (the automation object hands it to the add-ins).
    std::function<void(const std::string &line)> OnEventsListUpdate;
};

// The first text, then " - " and each further one; line feeds removed, carriage returns made blanks, and one
// trailing blank dropped.
std::string FormatEventLine(const std::vector<std::string> &texts);

// The line goes to `list`; a list of more than 500 lines is emptied first. An empty line is not added.
void AddToEventsList(TEventsList &list, const std::vector<std::string> &texts);
// The same on the events list of the services in force.
void AddToEventsList(const std::vector<std::string> &texts);
TEventsList &EventsList();

} // namespace cam
