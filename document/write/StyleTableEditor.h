// What only the writer does to a document's paragraph styles: finding them by name or by equal attributes, making
// their names unique, listing the names sorted, and replacing one style by another in every page. An editor is a
// light handle made on the spot (`TVekStyleTableEditor(set.Styles()).StyleByName(...)`); the table keeps all state.
// Only the writer's libraries have this folder on their include path.
#pragma once

#if !__has_include(<write/StyleTableEditor.h>)
#error "a writer-only header: only the writer's libraries have document/ on their include path"
#endif

#include "document/uVekset.h"

#include <memory>
#include <string>
#include <unordered_map>

class TVekStyleTableEditor {
public:
    explicit TVekStyleTableEditor(TVekStyleTable &table) : t_(table) {}

    // A style object whose attributes equal the object's (EqualsStyle); nil for none.
    TVekoggetto *FindEqualStyle(const TVekoggetto &object) const;
    // The number of the live style of that name (case-blind); -1 for none.
    int IndexOfStyle(const std::string &name);
    bool StyleExists(const std::string &name);
    // The name, or the name followed by " 1", " 2", ... when a live style has it.
    std::string UniqueStyleName(const std::string &name);
    // Renames every live style whose name an earlier one has.
    void MakeStyleNamesUnique();
    // The names of the live styles, in the order of the platform's sorted lists.
    const std::vector<std::string> &StyleNames();
    TVekoggetto *StyleByName(const std::string &name);
    // Points the paragraphs of style A in every live page that is not protected at style B and deletes A. Returns
    // the live pages looked at; 0 when A is B or either is no live style.
    int ReplaceStyle(int a, int b);

private:
    TVekStyleTable &t_;
};

// A document's paragraph styles by look and by name, for a run of additions such as an import's style sheet: read
// once, then told of every style added through it, so that finding a style or a unique name for one costs no pass
// over all the styles (a style sheet of many entries would otherwise take time growing with their square, or their
// cube for many of one name). Its answers are those of TVekStyleTableEditor as long as the styles change only
// through it.
class TVekStyleIndex {
public:
    explicit TVekStyleIndex(TVekset &document);
    TVekset &Document() const { return document_; }

    // As TVekStyleTableEditor's.
    TVekoggetto *FindEqualStyle(const TVekoggetto &object) const;
    TVekoggetto *StyleByName(const std::string &name) const;
    std::string UniqueStyleName(const std::string &name);
    // Registers a new style in the first free slot and takes it in; the style registered (nil when it was not).
    TVekoggetto *Register(std::unique_ptr<TVekoggetto> style);

private:
    void add(TVekoggetto &style);
    TVekoggetto *style(const std::unordered_map<std::string, std::int32_t> &map, const std::string &key) const;

    TVekset &document_;
    // The lowest number of a live style of each look (the bytes styles are compared by) and each upper-case name.
    std::unordered_map<std::string, std::int32_t> byLook_, byName_;
    // Per upper-case name, the number after it where the search for a free "name n" starts: the names only grow.
    std::unordered_map<std::string, int> nextNumber_;
};
