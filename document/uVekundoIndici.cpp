/*
 * Keeps controls in numbered slots, so that a stored index can find its control again. Each slot
 * pairs the control with its cast to a document view, made on storing. Removal empties a slot
 * without shifting the others, so their indices hold.
 */
#include "uVekset.h"
#include "uVekundo.h"

#include <algorithm>

int TVekundoIndiciList::Add(QObject *control)
{
    entries_.push_back({control, dynamic_cast<TDocumentView *>(control)});
    return static_cast<int>(entries_.size()) - 1;
}

QObject *TVekundoIndiciList::Get(int index) const
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return nullptr;
    return entries_[static_cast<std::size_t>(index)].Control.data();
}

TDocumentView *TVekundoIndiciList::ViewAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return nullptr;
    const Entry &e = entries_[static_cast<std::size_t>(index)];
    // The view is handed out only while its control is set.
    return e.Control ? e.View : nullptr;
}

void TVekundoIndiciList::Put(QObject *control, int index)
{
    if (index < 0)
        return;
    // Index 5 on two entries grows the list to six, leaving 2 to 4 empty.
    if (index >= static_cast<int>(entries_.size()))
        entries_.resize(static_cast<std::size_t>(index) + 1);
    entries_[static_cast<std::size_t>(index)] = {control, dynamic_cast<TDocumentView *>(control)};
}

void TVekundoIndiciList::Remove(QObject *control)
{
    // No early exit: a control stored twice leaves both slots.
    for (auto &e : entries_)
        if (e.Control.data() == control)
            e = {};
}

int TVekundoIndiciList::IndexOf(const QObject *control) const
{
    // The lowest match wins; null finds the first empty slot.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [control](const Entry &e) { return e.Control.data() == control; });
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}
