// What only the writer does to one stored object: references to other objects counted and removed, the pages,
// links and files it leads to, its embedded file's name, a picture's content replaced and exported, and a page's
// title, navigation line and auto-import links. An editor is a light handle made on the spot
// (`TVekoggettoEditor(object).ReferenceKindTo(id)`); the object keeps all state.
#pragma once

#if !__has_include(<write/ObjectEditor.h>)
#error "a writer-only header: only the writer's libraries have document/ on their include path"
#endif

#include "document/uVekogge.h"

// A paragraph style that looks like Other (the same record from the first compared field on).
bool EqualsStyle(const TVekoggetto &style, const TVekoggetto &other);

class TVekoggettoEditor {
public:
    explicit TVekoggettoEditor(TVekoggetto &object) : o_(object) {}

    // ---- the name (uVekrefsWrite.cpp)
    // The name field of the object's kind as stored (a page's title, a keyword, a style's or a field's name);
    // empty for a kind without one. SetName writes it.
    std::string StoredName() const;

    // ---- pictures (uVekpictureWrite.cpp)
    // The picture drawn on white, saved as Path with the extension ".bmp"; the cached picture is dropped
    // afterwards. False for other kinds and when it cannot be written.
    bool SaveAsBitmap(const std::string &path);
    // A picture takes over Other's content (recording an undo entry first when registered); the caller keeps
    // Other. Other kinds: an information box, and False.
    bool ReplaceContent(TVekoggetto &other);

    // ---- pages (uVektestoWrite.cpp)
    // A page titled "Untitled..." takes its title from the first words of its text; a page under a password takes
    // none, and gives back one taken before (HideTakenTitle).
    void TitleFromText();
    // The author gave the page its title (it stays when the page is protected).
    void TitleTyped();
    // The title was taken from the page's first words: the record says so and the title has not changed since, or,
    // where the record says nothing of it, the text's first words give that title now.
    bool TitleTakenFromText() const;
    // A page under a password whose title was taken from its words gets a neutral "Untitled N" instead.
    void HideTakenTitle();
    // Appends the paragraph of links to the previous page, the next page and the contents page Contents.
    void AppendNavigationLine(std::int32_t contents);
    // An auto-import special link: the page imported under the link's text, else the link itself; any other
    // object: itself.
    TVekoggetto *AutoImportTarget();
    // Points the auto-import special links named by the page text, and by the objects it names, at their pages.
    void ResolvePageReferences();

    // ---- references and names (uVekrefsWrite.cpp)
    // How this object refers to Id (0 not at all; the codes are those the delete dialog names). A free object,
    // a page still encoded and the identifier -1 give 0.
    int ReferenceKindTo(ObjectId id);
    // Removes every reference to Id from this object (and the objects its page text names) and from the header.
    void RemoveReferencesTo(ObjectId id);
    // Appends, each once, the pages, links and files (kinds 0, 1, 3) this object leads to.
    void CollectLinkedObjects(std::vector<TVekoggetto *> &list);
    // The file name made unique among the document's embedded files.
    void SetFileName(const std::string &name);

private:
    TVekoggetto &o_;
};
