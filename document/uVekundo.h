// Undo: the list of backups a document keeps, the backups themselves, and the index registries through which a
// backup finds its control again. A backup never holds a pointer to a live control: it records the chain of
// registry indexes from its control up to the frame set, and resolving the chain yields the control, or nothing
// when it is gone.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class TVekset;
class TVekundoIndiciList;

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

private:
    std::vector<QPointer<QObject>> entries_;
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
};
