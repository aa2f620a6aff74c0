// Undo: the list of backups a document keeps, the backups themselves, and the index registries through which a
// backup finds its control again. A backup never holds a pointer to a live control: it records the chain of
// registry indexes from its control up to the frame set, and resolving the chain yields the control, or nothing
// when it is gone.
#pragma once

#include "VekKinds.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class MemoryStream;
}

class TVekset;
class TVekoggetto;
class TVekundoIndiciList;
class TVekundoList;

// A view that shows a page of a document as its main page (a frame set of the page host). The document has it let
// go of the page (-1) before the objects under it go, and show it again after a save.
class TDocumentView {
public:
    virtual ~TDocumentView() = default;
    // The page shown; below 0 for none.
    virtual int MainPageNumber() const = 0;
    virtual void SetMainPageNumber(int page) = 0;
};

// A registry of controls. Indexes are handed out in order and never reused; a control that is destroyed leaves
// an empty entry behind (the entries are QPointers), so indexes stay stable for the life of the registry.
class TVekundoIndiciList {
public:
    // Appends and returns the new index, one more than the last.
    int Add(QObject *control);
    // The control, or nothing when the index is out of range or its control is gone.
    QObject *Get(int index) const;
    // Stores at Index, growing the list with empty entries first when Index lies beyond its end.
    void Put(QObject *control, int index);
    // Clears the entry of a control (a control that is being destroyed calls this).
    void Remove(QObject *control);
    int Count() const { return static_cast<int>(entries_.size()); }
    int IndexOf(const QObject *control) const;
    // The entry at Index as a view of the document (a frame set that shows its pages), while its control lives;
    // nothing for any other entry. Known from the entry's entering, so a program that enters none (a tool that
    // opens and saves documents) asks Qt nothing.
    TDocumentView *ViewAt(int index) const;

private:
    struct Entry {
        QPointer<QObject> Control;
        TDocumentView *View = nullptr;
    };
    std::vector<Entry> entries_;
};

// What a control on the way from an edited control up to its frame set contributes to a backup's index chain.
// Frame sets, page views, text boxes (cells included), tables and page objects implement it; any other parent is
// passed through.
class TUndoChainMember {
public:
    enum class Role { FrameSet, PageView, Box, Table, PageObject };
    virtual ~TUndoChainMember() = default;
    virtual Role UndoRole() const = 0;
    // The member's index in the registry above it, registering itself there first when it has none.
    virtual int UndoIndex() = 0;
    // Recording a backup marks the page (and the frame set) modified.
    virtual void MarkUndoModified() {}
    // A frame set: the document it shows. A page view: nothing.
    virtual TVekset *UndoDocument() { return nullptr; }
    // A frame set: its registry of pages. A page view: its registry of boxes, tables and page objects.
    virtual TVekundoIndiciList *ChildRegistry() { return nullptr; }
    // A frame set: every page view of its frame tree lays its box out again (a paragraph style or a picture
    // that its pages show was put back by an undo).
    virtual void ReformatFramePages() {}
    // A box whose text an undo step put back: the widget shows the model's new selection and caret (keeping
    // them in view), restarts the caret, drops pending character attributes and tells its frame set.
    virtual void NotifyChanged() {}
    // A box, between the steps of an undo of several entries: its selection is cleared.
    virtual void ClearSelectionAfterUndo() {}
    // A box whose deleted text an undo step selected again: the selection is scrolled into view.
    virtual void ScrollSelectionIntoView() {}
};

// The control a Restore returns when the caller is not to move the focus.
QObject *NoRefocusMarker();

// (paragraph index, character index) of a box position as a backup keeps it.
struct TUndoTextPos {
    int ParaIndex = 0;
    int CharIndex = 0;
    bool operator==(const TUndoTextPos &) const = default;
};

// The base of every undo entry. Each kind is made through its static Create, which records the entry and pushes
// it on its document's list; the list owns it from then on.
class TVekbackup {
public:
    virtual ~TVekbackup();
    TVekbackup(const TVekbackup &) = delete;
    TVekbackup &operator=(const TVekbackup &) = delete;

    std::vector<std::int32_t> IndexChain; // innermost control first, the frame set's index last
    TVekset *Document = nullptr;
    TVekundoList *UndoList = nullptr;
    TVekRecord ObjRecord;
    std::unique_ptr<plat::MemoryStream> Data1;
    std::unique_ptr<plat::MemoryStream> Data2;
    TUndoTextPos SelStart, SelEnd;
    std::string Caption;
    int Stack = 0; // 0 the undo stack, 1 the redo stack
    QPointer<QObject> Target;

    // Puts the state back; returns the control to focus, NoRefocusMarker() or nothing.
    virtual QObject *Restore() = 0;

    // Walks from the control up to its frame set, recording the index chain, and takes the frame set's document
    // and its undo list.
    void AttachToDocument(QObject *control);
    void CollectUndoIndexChain(QObject *control);
    // The page view the last resolution went through; nothing when the chain ends above it.
    QObject *ResolvedPage() const { return resolvedPage_.data(); }

protected:
    TVekbackup(int stack, std::string caption);
    // Pushes the backup on the stack it chose. Without a list to take it (no frame set was reached, no
    // document) it is freed. Returns the backup while the list holds it.
    template <typename B> static B *Push(std::unique_ptr<B> backup)
    {
        B *raw = backup.get();
        return pushOwned(std::move(backup)) ? raw : nullptr;
    }

private:
    friend QObject *ResolveTarget(TVekbackup &backup); // the writer's (document/write/UndoEditor.h)
    static bool pushOwned(std::unique_ptr<TVekbackup> backup);
    QPointer<QObject> resolvedPage_;
};

// A stored object (a picture or a paragraph style) as it was, kept as an unregistered copy.
class TogBackup : public TVekbackup {
public:
    static TogBackup *Create(TVekoggetto &obj, int stack, const std::string &caption);
    ~TogBackup() override;
    std::unique_ptr<TVekoggetto> Copy; // nothing for an object that was not registered
    QObject *Restore() override;

private:
    TogBackup(int stack, std::string caption);
};

struct TUndoEntry {
    std::string Caption;
    std::unique_ptr<TVekbackup> Backup;
};

// The history box is a widget: the library that has widgets installs it in the services (EngineServices.h). It
// shows the captions (newest first) under the button and returns how many of the newest entries the user chose;
// 0 when nothing was accepted.
using TUndoHistoryPicker =
    std::function<int(TVekundoList &list, const std::vector<std::string> &captions, QObject *button)>;

// The undo and redo stacks of one document.
class TVekundoList {
public:
    explicit TVekundoList(TVekset *document);
    ~TVekundoList();
    TVekundoList(const TVekundoList &) = delete;
    TVekundoList &operator=(const TVekundoList &) = delete;

    TVekset *Document() const { return document_; }
    // True while the history box is open; undo and redo clicks are ignored meanwhile.
    bool Busy() const { return busy_; }
    int Depth() const { return depth_; }
    const std::vector<TUndoEntry> &UndoStack() const { return undo_; }
    const std::vector<TUndoEntry> &RedoStack() const { return redo_; }
    // The history box while it is open.
    QObject *HistoryBox() const { return historyBox_.data(); }
    void SetHistoryBox(QObject *box) { historyBox_ = box; }

    void Clear();
    // Empties the redo stack (the reader keeps it); drops the oldest entry when more than the depth are stacked,
    // then appends. The stack therefore holds up to depth + 1 entries after a push.
    void PushUndo(const std::string &caption, std::unique_ptr<TVekbackup> backup);
    void PushRedo(const std::string &caption, std::unique_ptr<TVekbackup> backup);
    bool CanUndo() const { return !undo_.empty(); }
    // How many entries were ever pushed on the undo stack: a command that records several entries notes it
    // before it starts, and joins what was pushed since into one step (TVekundoListEditor::JoinSince).
    std::uint64_t UndoPushes() const { return undoPushes_; }
    bool CanRedo() const { return !redo_.empty(); }
    void Redo() {}
    void ClearRedo();
    // Values below 2 are ignored; otherwise the oldest entries beyond N are dropped.
    void SetDepth(int n);

private:
    friend class TVekundoListEditor; // the writer's steps (document/write/UndoEditor.h)

    TVekset *document_;
    std::vector<TUndoEntry> undo_; // oldest first
    std::vector<TUndoEntry> redo_;
    int depth_ = 10;
    std::uint64_t undoPushes_ = 0;
    bool busy_ = false;
    QPointer<QObject> historyBox_;
};
