/*
 * Joins an event's texts into one cleaned line, appends it to a bounded list and then tells the
 * listener; the overload without a list uses the one in the services.
 */
#include "camera/uEventsList.h"

#include "camera/CameraServices.h"

namespace cam {

namespace {
constexpr std::size_t kMaxEventsLines = 500;
}

std::string FormatEventLine(const std::vector<std::string> &texts)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined += " - ";
        joined += texts[i];
    }
    std::string out;
    out.reserve(joined.size());
    for (char c : joined) {
        if (c == '\n')
            continue;
        out += c == '\r' ? ' ' : c;
    }
    // A text ending in CR LF leaves one blank here: "done\r\n" becomes "done ", then "done".
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void AddToEventsList(TEventsList &list, const std::vector<std::string> &texts)
{
    std::string line = FormatEventLine(texts);
    if (line.empty())
        return;
    // Checked before adding, so the list can reach 501 lines; the next event then starts it
    // afresh.
    if (list.Lines.size() > kMaxEventsLines)
        list.Lines.clear();
    list.Lines.push_back(line);
    if (list.OnEventsListUpdate)
        list.OnEventsListUpdate(line);
}

void AddToEventsList(const std::vector<std::string> &texts)
{
    AddToEventsList(EventsList(), texts);
}

TEventsList &EventsList()
{
    return CameraCore().Events;
}

} // namespace cam
