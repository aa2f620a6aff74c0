// What only the writer does to a document's paragraph styles: finding them by name or by equal attributes, making
// their names unique, listing the names sorted, and replacing one style by another in every page. An editor is a
// light handle made on the spot (`TVekStyleTableEditor(set.Styles()).StyleByName(...)`); the table keeps all state.
// Only the writer's libraries have this folder on their include path.
#pragma once

#if !__has_include(<write/StyleTableEditor.h>)
#error "a writer-only header: only the writer's libraries have document/ on their include path"
#endif

#include "document/uVekset.h"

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
