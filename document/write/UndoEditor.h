// Undo and redo, the writer's: the steps of a document's undo list, its history box, and finding a backup's
// control again (uVekundoRestore.cpp). The list itself (document/uVekundo.h) is shared: both programs record
// entries, only the writer runs them.
#pragma once

#if !__has_include(<write/UndoEditor.h>)
#error "a writer-only header: only the writer's libraries have document/ on their include path"
#endif

#include "document/uVekundo.h"

#include <cstdint>
#include <string>

// The control the backup's chain names now (also kept in its Target), or nothing. A missing frame set or page
// shows an error box.
QObject *ResolveTarget(TVekbackup &backup);

// The steps of one undo list, a light handle made on the spot (`TVekundoListEditor(list).UndoStep()`).
class TVekundoListEditor {
public:
    explicit TVekundoListEditor(TVekundoList &list) : l_(list) {}

    // Restores and frees the newest entry; returns what its Restore returned, nothing for an empty stack.
    QObject *UndoStep();
    QObject *Undo() { return UndoStep(); }
    QObject *RedoStep();
    // The entries pushed since the list counted Mark pushes (TVekundoList::UndoPushes) become one step under
    // Caption, undone newest first: what one command of the user recorded in several entries is undone at once.
    void JoinSince(std::uint64_t mark, const std::string &caption);
    // The history of the undo (mode 0) or redo (mode 1) stack under a button; runs the steps the user chose and
    // returns the control the last one touched, or nothing.
    QObject *ShowHistory(int mode, QObject *button);

private:
    static QObject *step(std::vector<TUndoEntry> &stack);

    TVekundoList &l_;
};
