// The writer's side of the road from a command to its dialog (platform/DialogsById.h): the host its dialogs
// take, which lends them the document and the editor besides the window.
#pragma once

#include "document/uVekset.h"
#include "platform/DialogsById.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;
class TInsiemeCornici;
class TVekbox;
class TVekoggetto;
class TVekset;
class TVektesto;
struct TConvertHost;

// What a writer's dialog asks of the window that opens it, beyond what every dialog asks.
class TDialogHost : public TDialogHostBase {
public:
    virtual TVekset &Document() = 0;
    // The editor's page host; nil when there is none.
    virtual TInsiemeCornici *PageHost() = 0;
    // The text box the dialog works on: the control a pop-up was opened for, else the page host's current box.
    virtual TVekbox *CurrentBox() = 0;
    // The document was changed by the dialog; ReloadPage also shows the page anew from the document.
    virtual void SetModified() = 0;
    virtual void ReloadPage() = 0;
    // The window's file search: the file found, nothing when cancelled.
    virtual std::optional<std::string> FindFile() = 0;
    // The pictures dialog choosing one picture, Current chosen at first: nothing when cancelled.
    virtual std::optional<TVekPictureResult> PickPicture(TVekoggetto *current) = 0;
    // A raw-HTML panel's reference button of Kind: Ref takes the chosen object's id, left alone when cancelled.
    virtual void PickReference(int kind, std::int32_t &ref) = 0;
    // The editor shows Page.
    virtual void ShowPage(TVekoggetto &page) = 0;
    // The link dialog choosing an object in a mode (5 a page, 6 pages only, 4 any target, 9 a new page, 11 an
    // embedded file), on a tab, Start chosen at first: the object chosen (a new one registered), nil when cancelled.
    virtual TVekoggetto *ChooseObject(int mode, int tab, TVekoggetto *start) = 0;
    // The document options on their passwords tab.
    virtual void ShowPasswords() = 0;
    // The window's "File Save As".
    virtual void SaveAs() = 0;
    // Page joins the editor's list of recent pages.
    virtual void AddRecentPage(TVekoggetto &page) = 0;
    // A copied page goes in at the editor's caret as one step the author can undo, the copied background with it
    // when one is given; the caret then stands at the page's start when asked (a new page).
    virtual void InsertPageCopy(const std::string &text, const std::string &background, bool caretToStart) = 0;
    // A new object a dialog made (a plug-in's picture) goes in at the current text box's caret in place of its
    // selection; dropped when no text box is current.
    virtual void InsertAtCaret(std::unique_ptr<TVekoggetto> object) = 0;
    // The program options on the image editor's page.
    virtual void ShowImageEditorOptions() = 0;
    // Link followed as the editor follows it (an address, another document); File shown as a file link shows.
    virtual void FollowLink(TVekoggetto &link) = 0;
    virtual void ShowFileLink(TVekoggetto &file) = 0;
    // The link explorer the window keeps goes, when it is open (the album rewrites what it lists).
    virtual void CloseLinkExplorer() = 0;
    // The custom-component library (nil: none) and whether the window offers custom components.
    virtual TVekset *ComponentLibrary() = 0;
    virtual bool OffersCustomComponents() = 0;
    // The window's converters for an export or import dialog, with the window's page, progress and word processor.
    virtual TConvertHost Converters() = 0;
};

// For a dialog that rewrites stored pages: Leave stores the editor's page and lets it go, Return shows it again.
// LeftPage (the page let go, -1 none) is the caller's and outlives the dialog's run.
struct TPageLeave {
    std::function<void()> Leave, Return;
};
TPageLeave PageLeaveOf(TDialogHost &host, int &leftPage);
