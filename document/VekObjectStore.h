// The objects of one document: 27 lists, one per kind, whose index is the object's number; per kind, the slots
// that may hold a free object; and the identifiers an upgrade of format version 1 moved. It finds an object by
// kind and number or by identifier, takes objects into slots (the first free one or a given one) and gives them
// up again. Page records an open left in the file are made into pages by the document as they are first asked
// for, so a look-up of a page may read the file.
#pragma once

#include "FreeSlotMarks.h"
#include "uVekogge.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TVekset;

class TVekObjectStore {
public:
    explicit TVekObjectStore(TVekset &document) : document_(document) {}
    TVekObjectStore(const TVekObjectStore &) = delete;
    TVekObjectStore &operator=(const TVekObjectStore &) = delete;

    // A new unregistered object of this document: a page object for kind 0, its record reset (free).
    std::unique_ptr<TVekoggetto> NewObject(TOggettiHel kind);
    TVekoggetto *GetObject(int kind, std::int64_t number) const;
    TVekoggetto *ObjectById(ObjectId id) const;
    int SlotCount(int kind) const;
    // Takes the object into slot `slot` of list `kind` (outside 0..0xFFFFFF: the first free slot, else a new one
    // at the end); an object already in that slot is cleared and freed. Returns the number, -1 for no such list
    // (the object is then freed).
    int RegisterObject(int kind, std::int64_t slot, std::unique_ptr<TVekoggetto> object);
    // The same for the object's own kind; sets its document, number and registered flag. Returns the object.
    TVekoggetto *Register(std::unique_ptr<TVekoggetto> object, std::int64_t slot = -1);
    // Empties a slot without freeing its object: the caller receives it.
    [[nodiscard]] std::unique_ptr<TVekoggetto> ReleaseSlot(int kind, std::int64_t number);
    // Records that an object of format version 1 now lives under another identifier (kinds 2 and 6).
    void RecordRemap(ObjectId from, ObjectId to) { remap_.emplace_back(from, to); }
    TVekoggetto *FindEqualObject(TVekoggetto &object) const;

    // Every live object of every kind, in kind and slot order.
    template <typename F> void ForEachLive(F f) const
    {
        for (std::size_t kind = 0; kind < lists_.size(); ++kind)
            for (const auto &o : objects(kind))
                if (o && !o->IsFree())
                    f(*o);
    }

private:
    friend class TVekset;
    friend class VekFileIO;
    friend class TVekPagePass;
    friend class TVeksetEditor;        // the writer's operations (document/write/VeksetEditor.h)
    friend class TVekStyleTableEditor; // and those on styles (document/write/StyleTableEditor.h)

    // Every object of the kind made (the page records an open left in the file read first): what a walk over a
    // list uses.
    const std::vector<std::unique_ptr<TVekoggetto>> &objects(std::size_t kind) const;
    // Takes an object into slot `slot` of list `kind` (an existing slot or the next one) and marks the slot when
    // the object is free.
    void place(int kind, std::int32_t slot, std::unique_ptr<TVekoggetto> object);
    // Empties every list (the objects are freed) and forgets the moved identifiers.
    void clear();

    TVekset &document_;
    // Per kind, the slots that may hold a free object: every unmarked slot is empty or holds a live object.
    // Registered records mark their slot when written (TVekRecord::reportWritesTo); declared before the lists so
    // that the marks outlive the objects.
    // Both are filled in as page records are first asked for (TVekset::makePages), hence mutable.
    mutable std::array<TFreeSlotMarks, KindCount> freeSlots_;
    mutable std::array<std::vector<std::unique_ptr<TVekoggetto>>, KindCount> lists_;
    std::vector<std::pair<ObjectId, ObjectId>> remap_; // version-1 upgrade: old id -> new id
};
