// A pass over every page of a document opened from its file (a search of all pages, an export, printing) makes
// the pages it walks from their records, a block of them at a time. Without more, it would end holding every page
// of the document; within a TVekPagePass it holds a few blocks at a time: the blocks the pass itself made, but the
// last few it asked for, go back to waiting in the file, unless one of their pages changed or took on anything
// beyond what was read (TVektesto::AsRead). Keeping the last few spares a pass in an order of its own (a print in
// the order of the page tree) reading a block again for every page. Blocks made before the pass stay as they are. The
// pass keeps no pointer to a page of a block it left: it keeps the page's number and asks again. A pass inside a pass
// lets the outer one decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TVekset;
class TVekoggetto;

class TVekPagePass {
public:
    // How the pass asks for its pages. A pass that walks the slots in rising order (the search of all pages) never
    // comes back to a block it left, so it keeps only the block it is in.
    enum class Walk { AnyOrder, Rising };

    explicit TVekPagePass(const TVekset *document, Walk walk = Walk::AnyOrder);
    // Lets go of the blocks the pass made.
    ~TVekPagePass();
    TVekPagePass(const TVekPagePass &) = delete;
    TVekPagePass &operator=(const TVekPagePass &) = delete;

    // The page in slot `number` (TVekset::GetObject); when the number lies in another block than the last one
    // asked for, the blocks the pass made and no longer keeps are let go of.
    TVekoggetto *Page(std::int64_t number);

    // The blocks a pass keeps besides those made before it (one when it walks in rising order).
    static constexpr std::size_t kKeep = 4;

private:
    void letGo();

    const TVekset *document_;
    std::size_t keep_ = kKeep;
    bool outer_ = false;
    std::vector<bool> madeBefore_;
    std::vector<std::int64_t> recent_; // the blocks asked for last, the latest at the end
};
