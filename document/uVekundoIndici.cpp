#include "uVekundo.h"

#include <algorithm>

int TVekundoIndiciList::Add(QObject *control)
{
    entries_.emplace_back(control);
    return static_cast<int>(entries_.size()) - 1;
}

QObject *TVekundoIndiciList::Get(int index) const
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return nullptr;
    return entries_[static_cast<std::size_t>(index)].data();
}

void TVekundoIndiciList::Put(QObject *control, int index)
{
    if (index < 0)
        return;
    if (index >= static_cast<int>(entries_.size()))
        entries_.resize(static_cast<std::size_t>(index) + 1);
    entries_[static_cast<std::size_t>(index)] = control;
}

void TVekundoIndiciList::Remove(QObject *control)
{
    for (auto &e : entries_)
        if (e.data() == control)
            e.clear();
}

int TVekundoIndiciList::IndexOf(const QObject *control) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [control](const QPointer<QObject> &e) {
        return e.data() == control;
    });
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}
