// The writer's tool windows (search, keywords, links, tables, pictures, ...): each is made on first use into its
// own slot, and only the most recently used ones are kept, at most `FormLim`; the oldest beyond that is freed.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace writerapp {

class TToolWindows {
public:
    // True while Window runs modally: such a window is never freed (the code running it still holds it), the next
    // older one goes instead. Unset: no window is modal.
    std::function<bool(QObject *window)> IsModal;
    // The capacity; below 3 it counts as 3 whenever a window is added.
    int FormLim = 3;

    // The window held in Slot moves to the most recent end; an empty slot gets a window from Make, which joins
    // the list, and the least recently used windows beyond FormLim are freed (their slots become empty).
    template <typename T, typename Make> T *Show(QPointer<T> &slot, Make &&make)
    {
        if (!slot)
            slot = make();
        add(slot.data());
        return slot.data();
    }

    // The windows held, least recently used first.
    std::vector<QObject *> Windows() const;

private:
    void add(QObject *window);

    std::vector<QPointer<QObject>> windows_;
};

} // namespace writerapp
