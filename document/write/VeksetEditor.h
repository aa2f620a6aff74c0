// What only the writer does to a document: saving it, making names unique, finding objects by display name,
// making objects from files, pictures, components and addresses, and deleting objects with every reference to them
// (its styles: document/write/StyleTableEditor.h). An editor is a light handle made on the spot
// (`TVeksetEditor(set).SaveToFile(...)`); the document keeps all state. Only the writer's libraries have this folder on
// their include path.
#pragma once

#if !__has_include(<write/VeksetEditor.h>)
#error "a writer-only header: only the writer's libraries have document/ on their include path"
#endif

#include "document/uVekset.h"

class TVeksetEditor {
public:
    explicit TVeksetEditor(TVekset &set) : s_(set) {}

    // ---- objects
    TVekoggetto *FindByDisplayName(TOggettiHel kind, const std::string &name) const;
    void CustomObjectsUsing(TVekoggetto &object, std::vector<TVekoggetto *> &list) const;
    std::string EditPassword() const;

    // ---- pictures made from files and other documents (uVekpictureWrite.cpp)
    // A new unregistered picture object holding the file's bytes, or the equal picture the document holds already.
    TVekPictureResult NewImageObject(const std::string &path, bool transparent, int height, int width);
    // A registered picture of the file (".gif", ".jpeg", ".jpg", ".wmf", ".emf" as they are; ".bmp" converted to
    // GIF, else JPEG); nil for other extensions, missing and undecodable files.
    TVekoggetto *AddImageFile(const std::string &path);
    // A copy of a picture of another document belonging to this one, or the equal picture held already; nothing
    // for other kinds.
    TVekPictureResult ImportImageObject(TVekoggetto &picture);
    // A new unregistered picture on a page showing Picture (a registered picture of this document, or nil: 100 by
    // 100 without picture). A picture of another document gives the error box "Different Vekset in
    // AddImmagineNew!" and nil.
    std::unique_ptr<TVekoggetto> AddImmagineNew(TVekoggetto *picture);
    // The same for an unregistered picture of this document, which is registered in the first free slot first.
    std::unique_ptr<TVekoggetto> AddImmagineNew(std::unique_ptr<TVekoggetto> picture);

    // ---- references between objects (uVekrefsWrite.cpp)
    // Removes every reference to the objects from the header and from every live object, in one pass over the
    // document however many identifiers are given (each page text is scanned once).
    void RemoveReferencesEverywhere(ObjectId id);
    void RemoveReferencesEverywhere(const std::vector<ObjectId> &ids);
    // Deletes live objects together with what belongs to them (the page elements a page's text names, the special
    // links of zones, buttons, data sources and reference elements): every reference to any of them is removed in
    // one pass, the embedded files of file objects are deleted from the temporary folder, and all are cleared.
    void DeleteObjects(const std::vector<ObjectId> &ids);
    void DeleteObject(ObjectId id) { DeleteObjects({id}); }
    // The header names Id as default header or footer, contents or cover page, or background picture.
    bool HeaderRefersTo(ObjectId id) const;

    // ---- names (those of styles: document/write/StyleTableEditor.h)
    bool NameExists(const std::string &name, int kind);
    std::string UniqueName(const std::string &name, int kind);
    TVekoggetto *PageByImportName(const std::string &name);
    // Points the auto-import special links of every live page at the pages imported under their names
    // (TVekoggetto::ResolvePageReferences, uVektestoWrite.cpp).
    void ResolveAutoImports();

    // ---- objects made from files, components and addresses
    // A new file object (kind 3) holding a copy of the file at Path, made in the temporary folder under a name no
    // embedded file uses, registered in the first free slot; nil when the file cannot be copied.
    TVekoggetto *AddFileObject(const std::string &path);
    // The same made of a file object of this document, which keeps its slot; its previous copy is deleted. Nil,
    // and nothing changed, for an object of another kind or document or one that is not registered.
    TVekoggetto *AddFileObject(const std::string &path, TVekoggetto &registered);
    // The same made of an unregistered object, whatever it was made as: it becomes a file object of this
    // document and is registered (it is freed when the file cannot be copied).
    TVekoggetto *AddFileObject(const std::string &path, std::unique_ptr<TVekoggetto> object);
    // A custom component (a prototype) of another document, a component library, made one of this document: an
    // existing component of the same name is the result (1) unless Force; the objects its leading block names are
    // matched by name (3) or copied as files (2). Its name, HTML template and property names come written in this
    // document's code page, every letter the same; when this code page lacks letters of them, they are added to
    // Lacking, Result is nil, nothing changes and the answer is -1.
    int ImportCustomObject(TVekoggetto &source, TVekoggetto *&result, bool force, QString &lacking);
    std::unique_ptr<TVekoggetto> NewLinkObject(const std::string &address);

    // ---- saving (VekFileSave.cpp)
    // Writes the document to `path` (a temporary file beside it renamed over it, the old file kept as ".bak" when
    // KeepBackup) and loads it again; a link at `path` stays and the file it names is replaced. True when the
    // error list is empty afterwards.
    bool SaveToFile(const std::string &path, int version = 2, bool keepViews = false);
    // The same as a new file that replaces nothing (an emergency copy): no backup, a link at `path` not followed, and
    // the final step gives the file its name only where nothing has it at that moment. NameTaken: something had the
    // name by then, however short before it was made; nothing of it was touched, the document is as it was and
    // another name may be tried.
    enum class NewFile { Saved, NameTaken, Failed };
    NewFile SaveAsNewFile(const std::string &path, int version = 2, bool keepViews = false);

private:
    bool save(const std::string &path, int version, bool keepViews, bool createOnly, bool &nameTaken);
    bool writeFile(plat::FileStream &out, const std::string &target, int version);
    // After the save: drops the backup when the file it keeps holds in clear a page this save protected, and gives
    // a backup no wider permissions than the book.
    void secureBackup(const std::string &book, const std::string &backup);
    std::unique_ptr<TVekoggetto> newPlaced(TVekoggetto *picture, bool takeZones);

    TVekset &s_;
    bool protectsClearPage_ = false; // the save encodes a page the file it replaces holds in clear
};
