#include "writer/app/ToolWindowSlots.h"

#include <algorithm>

namespace writerapp {

std::vector<QObject *> TToolWindows::Windows() const
{
    std::vector<QObject *> out;
    for (const QPointer<QObject> &w : windows_)
        if (w)
            out.push_back(w.data());
    return out;
}

void TToolWindows::add(QObject *window)
{
    // Windows their owners closed and freed leave the list first, so they take no place.
    std::erase_if(windows_, [](const QPointer<QObject> &w) { return w.isNull(); });
    if (!window)
        return;
    const auto found = std::find(windows_.begin(), windows_.end(), window);
    if (found != windows_.end()) {
        windows_.erase(found);
        windows_.emplace_back(window);
        return;
    }
    windows_.emplace_back(window);
    FormLim = std::max(FormLim, 3);
    // The oldest windows go first; one running modally stays and the next older one goes in its place.
    for (auto it = windows_.begin(); static_cast<int>(windows_.size()) > FormLim && it + 1 != windows_.end();) {
        if (IsModal && IsModal(it->data())) {
            ++it;
            continue;
        }
        QObject *victim = it->data();
        it = windows_.erase(it);
        delete victim;
    }
}

} // namespace writerapp
