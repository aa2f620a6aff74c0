/*
 * Turns texts into single event lines, keeps them in a bounded list in memory, and on request
 * appends them to a log file. A line passes through the list's pending queue before it is stored
 * and announced, so a handler may add events itself. Failures to write the log go back into the
 * list. An error is shown in the status line, then listed, then logged, and a watch finds the
 * first error added since it was made.
 */
#include "camera/profiles/uEventsList.h"

#include "camera/profiles/CameraServices.h"
#include "platform/DelphiMath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace cam {

namespace {
// Checked before a line is added, so the list reaches 501 lines before it is emptied.
constexpr std::size_t kMaxEventsLines = 500;
}

// Joins with " - " and flattens line breaks: {"a", "b\r\n"} becomes "a - b " and, less one
// trailing space, "a - b".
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
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void AddToEventsList(TEventsList &list, const std::vector<std::string> &texts)
{
    std::string line = FormatEventLine(texts);
    if (line.empty())
        return;
    list.Pending.push_back(std::move(line));
    // A call from within a handler only queues its line; the outer call's loop delivers it.
    if (list.Raising)
        return;
    list.Raising = true;
    // Lines added by a handler wait in Pending until it returns; the list can raise again after an exception.
    struct Reset {
        TEventsList &l;
        ~Reset()
        {
            // Runs on an exception too; lines not yet delivered are then dropped.
            l.Raising = false;
            l.Pending.clear();
        }
    } reset{list};
    for (std::size_t i = 0; i < list.Pending.size(); ++i) {
        // A copy, since a handler's new line may reallocate Pending.
        const std::string next = list.Pending[i];
        if (list.Lines.size() > kMaxEventsLines)
            list.Lines.clear();
        list.Lines.push_back(next);
        if (list.OnEventsListUpdate)
            list.OnEventsListUpdate(next);
    }
}

void AddToEventsList(const std::vector<std::string> &texts)
{
    AddToEventsList(EventsList(), texts);
}

TEventsList &EventsList()
{
    return CameraCore().Events;
}

std::string EventsLogFile()
{
    return ProgramFolder() + "Events.log";
}

void WriteEventsLog(const std::vector<std::string> &texts, bool force)
{
    // With force the profile is not consulted.
    if (!force && !CurrentProfile().LogFile)
        return;
    const std::string entry =
        plat::FormatDateTime("ddddd tt", plat::DateTime::now()) + ": " + FormatEventLine(texts) + "\n";
    const std::string file = EventsLogFile();
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    int error = errno;
    if (ok) {
        ok = ::write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
        // Saved before close can overwrite errno.
        error = errno;
        ok = (::close(fd) == 0) && ok;
    }
    // Reported to the list only, so a failing log cannot call itself again.
    if (!ok)
        AddToEventsList({std::string("Error:\"Events.log\" not written: ") + std::strerror(error)});
}

void SetStatusText(const std::string &text, int panel, int code)
{
    TStatusLine *line = CameraCore().StatusLine;
    if (!line || panel < 0 || panel >= line->PanelCount())
        return;
    line->SetPanel(panel, text, code);
}

void ReportError(const std::string &prefix, const std::string &text)
{
    constexpr int kStepPanel = 4;
    constexpr int kCodeError = 15;
    SetStatusText(text, kStepPanel, kCodeError);
    AddToEventsList({prefix + text});
    WriteEventsLog({prefix + text}, false);
}

TEventsWatch::TEventsWatch() : from_(EventsList().Lines.size()) {}

// Gives the text after the first colon where the part before it ends in "Error": "Error:disk full"
// yields "disk full". Empty when there is none.
std::string TEventsWatch::FirstError() const
{
    const std::vector<std::string> &lines = EventsList().Lines;
    // A full list is emptied before a line is added: then every line is new.
    for (std::size_t i = lines.size() >= from_ ? from_ : 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && std::string_view(line).substr(0, colon).ends_with("Error"))
            return line.substr(colon + 1);
    }
    return {};
}

} // namespace cam
