// The camera programs' events list: every step a user may want to follow, one line each, with a category prefix
// ("Upload Info:", "Camera Error:", ...). The list lives in the services, so the main window, the profile and
// the automation object all add to the same one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cam {

struct TEventsList {
    std::vector<std::string> Lines;
    // Raised with each line added (the automation object hands it to the add-ins). A line added from inside the
    // handler is listed and raised after the handler returns, in order.
    std::function<void(const std::string &line)> OnEventsListUpdate;
    bool Raising = false;
    std::vector<std::string> Pending;
};

// The main window's status bar as the camera line's units see it; the window installs one in the services.
// Code 13 information, 14 warning, 15 error, any other plain text.
class TStatusLine {
public:
    virtual ~TStatusLine() = default;
    virtual int PanelCount() const = 0;
    virtual void SetPanel(int panel, const std::string &text, int code) = 0;
};

// The lines added to the events list from now on: a command's own report of what it did. A line whose category is
// an error ("Camera Error:", "Upload Error:") says that it failed.
class TEventsWatch {
public:
    TEventsWatch();
    // The text after the category of the first error line added since, "" when none was.
    std::string FirstError() const;

private:
    std::size_t from_;
};

// The first text, then " - " and each further one; line feeds removed, carriage returns made blanks, and one
// trailing blank dropped.
std::string FormatEventLine(const std::vector<std::string> &texts);

// The line goes to `list`; a list of more than 500 lines is emptied first. An empty line is not added.
void AddToEventsList(TEventsList &list, const std::vector<std::string> &texts);
// The same on the events list of the services in force.
void AddToEventsList(const std::vector<std::string> &texts);
TEventsList &EventsList();

// Appends "<date and time>: <line>" to "Events.log" in the camera folder when Force is set or the profile's
// LogFile is on. A log that cannot be written is an "Error:" line in the events list, never a failure.
void WriteEventsLog(const std::vector<std::string> &texts, bool force);
std::string EventsLogFile();

// Sets one panel of the installed status line; nothing without one or for a panel it does not have.
void SetStatusText(const std::string &text, int panel, int code);

// A failure the user must see: Text in the status line's step panel as an error, the events line Prefix + Text
// (Prefix such as "Camera Error:") and the log when it is kept.
void ReportError(const std::string &prefix, const std::string &text);

} // namespace cam
