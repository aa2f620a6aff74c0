// The paragraph styles of one document: the style objects (kind 17) live in its object store; the table knows the
// two default styles every document has, "[no style]" and "[no style intab]" (slots 0 and 1 of a new document),
// and keeps the sorted list of style names the writer last asked for (document/write/StyleTableEditor.h).
#pragma once

#include <array>
#include <string>
#include <vector>

class TVekset;
class TVekoggetto;

class TVekStyleTable {
public:
    explicit TVekStyleTable(TVekset &document) : document_(document) {}
    TVekStyleTable(const TVekStyleTable &) = delete;
    TVekStyleTable &operator=(const TVekStyleTable &) = delete;

    // Registers the two default styles and leaves the document unmodified.
    void CreateDefaultStyles();
    TVekoggetto *DefaultStyle(int which) const { return defaultStyles_[which & 1]; }

private:
    friend class TVekset;              // a loaded document names its default styles, a cleared one has none
    friend class TVekStyleTableEditor; // the writer's operations (document/write/StyleTableEditor.h)

    TVekset &document_;
    std::array<TVekoggetto *, 2> defaultStyles_{nullptr, nullptr};
    std::vector<std::string> names_;
};
