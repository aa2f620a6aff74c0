// Which slots of one of a document's object lists may hold a free object: one bit per slot, set whenever the
// record in that slot is written (any write may free it) and cleared once the slot is seen to hold a live object,
// so finding the lowest free slot looks only at marked slots instead of asking every object.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

class TFreeSlotMarks {
public:
    void mark(std::int32_t slot)
    {
        const auto w = static_cast<std::size_t>(slot) >> 6;
        if (w >= words_.size())
            words_.resize(w + 1, 0);
        words_[w] |= std::uint64_t{1} << (slot & 63);
        if (slot < lowest_)
            lowest_ = slot;
    }
    void unmark(std::int32_t slot)
    {
        const auto w = static_cast<std::size_t>(slot) >> 6;
        if (w < words_.size())
            words_[w] &= ~(std::uint64_t{1} << (slot & 63));
        if (slot == lowest_)
            ++lowest_;
    }
    // The lowest marked slot at or above `from`; -1 when there is none. The search starts at the lowest mark, so
    // unmarked runs are passed over once.
    std::int32_t next(std::int32_t from)
    {
        if (from < lowest_)
            from = lowest_;
        auto w = static_cast<std::size_t>(from) >> 6;
        if (w >= words_.size())
            return none(from);
        std::uint64_t bits = words_[w] & (~std::uint64_t{0} << (from & 63));
        while (bits == 0) {
            if (++w == words_.size())
                return none(from);
            bits = words_[w];
        }
        const auto found = static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        if (from == lowest_)
            lowest_ = found;
        return found;
    }
    void clear()
    {
        words_.clear();
        lowest_ = 0;
    }

private:
    std::int32_t none(std::int32_t from)
    {
        if (from == lowest_)
            lowest_ = static_cast<std::int32_t>(words_.size() * 64);
        return -1;
    }

    std::vector<std::uint64_t> words_;
    std::int32_t lowest_ = 0; // no slot below it is marked
};
