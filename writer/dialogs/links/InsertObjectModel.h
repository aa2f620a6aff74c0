// The insert-object dialog's logic: annotations (author and note, entities escaped), raw HTML, server programs
// and show-window objects with their special link, read from and written to a short object. Widget-free; the
// current page's local objects are reached through hooks.
#pragma once

#include "document/VekKinds.h"
#include "writer/dialogs/links/SpecialLinkRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;

namespace wrapper {
class TWrapperPanelModel;
}

// The annotation stream: the author, CR LF, the note; "&", "<" and ">" escaped.
std::string AnnotationStream(const std::string &author, const std::string &note);
// Author and note of a stream: when its first 50 bytes (decoded) hold a CR, the author is what comes before it.
void ReadAnnotation(const std::string &stream, std::string &author, std::string &note);
// The account's login name, at most 47 characters.
std::string LoginName();

class TFcommentiModel {
public:
    enum class Tab { Annotation = 10, Html = 11, Program = 12, ShowWindow = 13 };

    explicit TFcommentiModel(TVekset &document) : document_(document) {}

    TVekoggetto *Object = nullptr;     // the edited object; nil to insert one
    std::unique_ptr<TVekoggetto> Made; // the new object after OK: the caller inserts it
    wrapper::TWrapperPanelModel *Html = nullptr;
    // The current page: its page-local object of an id, and a new link adopted into it (its page-local id).
    std::function<TVekoggetto *(ObjectId id)> LocalObject;
    std::function<ObjectId(std::unique_ptr<TVekoggetto> link)> AdoptLocal;
    // The edited object's control: the undo entry recorded before it changes (errors ignored), its view refreshed
    // after.
    std::function<void(TVekoggetto &object)> CreateUndoBackup, UpdateView;

    std::string Caption = "Insert object";
    Tab Active = Tab::Annotation;
    bool TabsLocked = false;
    std::string Author, Note, Program;
    bool InsertInHtml = false;
    // Show window: the open-change sub-tab or the close one.
    bool CloseTab = false;
    bool SeparateWindow = true; // else the frame of that name
    std::uint8_t ShownAs = 0;
    std::string WindowRecord, WindowName, FrameName, CloseName;
    bool CloseMain = false;
    ObjectId Page = -1;

    void Show(const std::string &author = LoginName());
    // The sorted names, each once, of the document's windows (the close tab's list).
    std::vector<std::string> CloseWindowNames() const { return speclinks::WindowNames(document_); }
    // False when the window-name box was cancelled: back to the dialog, nothing written.
    bool Ok();

private:
    TVekset &document_;
};
