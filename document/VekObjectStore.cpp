/*
 * Keeps a document's objects in one list per kind and turns a kind and number, or an identifier,
 * into an object. An object enters through Register or RegisterObject, which settle the slot, and
 * then place, which stores it and ties its record to the slot's free mark; ReleaseSlot unties it
 * and hands it back. Pending pages are made before an element of the page list is read, so even
 * const look-ups can change that list. Apart from clear, nothing here shortens a list, so a number
 * stays tied to its slot.
 */
#include "VekObjectStore.h"

#include "uVekset.h"

#include <algorithm>

std::unique_ptr<TVekoggetto> TVekObjectStore::NewObject(TOggettiHel kind)
{
    std::unique_ptr<TVekoggetto> o =
        kind == testoHtml ? std::make_unique<TVektesto>() : std::make_unique<TVekoggetto>();
    o->Kind = kind;
    o->Set = &document_;
    o->ResetRecord();
    return o;
}

TVekoggetto *TVekObjectStore::GetObject(int kind, std::int64_t number) const
{
    if (number < 0 || number > 0xFFFFFF || kind < 0 || kind >= none)
        return nullptr;
    // Kind and number are swapped before the list is chosen, so the new number still passes the
    // bounds check below. Only one step is followed: the result is not looked up among the moved
    // identifiers again.
    if (kind == zipLink || kind == mappaClic) {
        const ObjectId old = MakeObjectId(static_cast<unsigned>(kind), static_cast<std::uint32_t>(number));
        for (const auto &[from, to] : remap_) {
            if (from == old) {
                kind = static_cast<int>(KindOfId(to));
                number = NumberOfId(to);
                break;
            }
        }
    }
    const auto &list = lists_[static_cast<std::size_t>(kind)];
    if (number >= static_cast<std::int64_t>(list.size()))
        return nullptr;
    if (kind == testoHtml)
        document_.makePages(number, number);
    return list[static_cast<std::size_t>(number)].get();
}

TVekoggetto *TVekObjectStore::ObjectById(ObjectId id) const
{
    if (id < 0)
        return nullptr;
    // The kind sits above the low 24 bits: 0x05000007 is number 7 of kind 5.
    return GetObject(static_cast<int>(KindOfId(id)), NumberOfId(id));
}

int TVekObjectStore::SlotCount(int kind) const
{
    if (kind < 0 || kind >= KindCount)
        return 0;
    // Counts slots, not live objects: empty slots, free objects and pages not made yet are
    // included.
    return static_cast<int>(lists_[static_cast<std::size_t>(kind)].size());
}

int TVekObjectStore::RegisterObject(int kind, std::int64_t slot, std::unique_ptr<TVekoggetto> object)
{
    if (kind < 0 || kind >= KindCount || !object)
        return -1;
    const auto &list = lists_[static_cast<std::size_t>(kind)];
    const auto size = static_cast<std::int32_t>(list.size());
    if (slot < 0 || slot > 0xFFFFFF) {
        objects(static_cast<std::size_t>(kind)); // a free slot may be among the pages not made yet
        // The lowest free slot: only marked slots can hold a free object; those that do not lose their mark.
        TFreeSlotMarks &marks = freeSlots_[static_cast<std::size_t>(kind)];
        const TVekoggetto *raw = object.get();
        slot = size;
        // With marks on 2 and 5 in a list of 8, a live object in 2 loses its mark and a free one
        // in 5 gives slot 5. An empty slot loses its mark too, so it is refilled only when asked
        // for by number.
        for (std::int32_t i = marks.next(0); i >= 0 && i < size; i = marks.next(i + 1)) {
            const auto &o = list[static_cast<std::size_t>(i)];
            if (o && o.get() != raw && o->IsFree()) {
                slot = i;
                break;
            }
            marks.unmark(i);
        }
    }
    // A slot past the end becomes the next new one, so lists grow without gaps: slot 40 in a list
    // of 12 gives 12.
    const auto number = static_cast<std::int32_t>(std::min<std::int64_t>(slot, size));
    place(kind, number, std::move(object));
    return number;
}

void TVekObjectStore::place(int kind, std::int32_t slot, std::unique_ptr<TVekoggetto> object)
{
    auto &list = lists_[static_cast<std::size_t>(kind)];
    TFreeSlotMarks &marks = freeSlots_[static_cast<std::size_t>(kind)];
    TVekoggetto *raw = object.get();
    if (kind == testoHtml)
        document_.makePages(slot, slot);
    if (slot < static_cast<std::int32_t>(list.size())) {
        auto &at = list[static_cast<std::size_t>(slot)];
        if (at && at.get() != raw) {
            std::unique_ptr<TVekoggetto> previous = std::move(at);
            // Detached first, so that nothing Clear writes to the old record can mark the slot the
            // new object is taking.
            previous->Record.reportWritesTo(nullptr, 0);
            previous->Clear();
        }
        at = std::move(object);
    } else {
        list.push_back(std::move(object));
    }
    raw->Number = slot;
    raw->Set = &document_;
    raw->Registered = true;
    raw->Record.reportWritesTo(&marks, slot);
    // Writes made before the record was tied to the slot were not reported, so the mark is set
    // here from the object's present state.
    if (raw->IsFree())
        marks.mark(slot);
    else
        marks.unmark(slot);
    document_.Modified = true;
}

TVekoggetto *TVekObjectStore::Register(std::unique_ptr<TVekoggetto> object, std::int64_t slot)
{
    if (!object)
        return nullptr;
    TVekoggetto *raw = object.get();
    // A refused object has already been freed, so its pointer must not be returned.
    return RegisterObject(raw->Kind, slot, std::move(object)) < 0 ? nullptr : raw;
}

std::unique_ptr<TVekoggetto> TVekObjectStore::ReleaseSlot(int kind, std::int64_t number)
{
    if (kind < 0 || kind >= KindCount || number < 0)
        return nullptr;
    auto &list = lists_[static_cast<std::size_t>(kind)];
    if (number >= static_cast<std::int64_t>(list.size()))
        return nullptr;
    if (kind == testoHtml)
        document_.makePages(number, number);
    std::unique_ptr<TVekoggetto> taken = std::move(list[static_cast<std::size_t>(number)]);
    // The caller may go on writing to the record; those writes must no longer touch this slot's
    // mark.
    if (taken)
        taken->Record.reportWritesTo(nullptr, 0);
    return taken;
}

TVekoggetto *TVekObjectStore::FindEqualObject(TVekoggetto &object) const
{
    if (object.Kind >= KindCount)
        return nullptr;
    // For pages this walk first makes every pending one; the first match in slot order wins.
    for (const auto &o : objects(object.Kind))
        if (o && o->EqualsObject(object))
            return o.get();
    return nullptr;
}

const std::vector<std::unique_ptr<TVekoggetto>> &TVekObjectStore::objects(std::size_t kind) const
{
    if (kind == testoHtml && document_.pendingPages_.left > 0)
        document_.makePages(0, static_cast<std::int64_t>(lists_[kind].size()) - 1);
    return lists_[kind];
}

void TVekObjectStore::clear()
{
    // The objects go before the marks, since their records still report writes to them.
    for (auto &list : lists_)
        list.clear();
    for (auto &marks : freeSlots_)
        marks.clear();
    remap_.clear();
}
