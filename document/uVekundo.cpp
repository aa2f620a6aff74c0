// The undo list and its backups as both programs keep them: the list (made, cleared, pushed), the index chains
// a backup records. Undoing and redoing are the writer's (uVekundoRestore.cpp).
#include "uVekundo.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "uVekogge.h"
#include "uVekset.h"

#include <algorithm>

namespace {

TUndoChainMember *memberOf(QObject *o)
{
    return dynamic_cast<TUndoChainMember *>(o);
}

} // namespace

// ---- backups

TVekbackup::TVekbackup(int stack, std::string caption) : Caption(std::move(caption)), Stack(stack) {}

TVekbackup::~TVekbackup() = default;

void TVekbackup::AttachToDocument(QObject *control)
{
    CollectUndoIndexChain(control);
}

void TVekbackup::CollectUndoIndexChain(QObject *control)
{
    IndexChain.clear();
    for (QObject *o = control; o; o = o->parent()) {
        TUndoChainMember *member = memberOf(o);
        if (!member)
            continue;
        switch (member->UndoRole()) {
        case TUndoChainMember::Role::FrameSet:
            IndexChain.push_back(member->UndoIndex());
            Document = member->UndoDocument();
            UndoList = Document ? &Document->UndoList() : nullptr;
            return;
        case TUndoChainMember::Role::PageView:
        case TUndoChainMember::Role::Box:
            IndexChain.push_back(member->UndoIndex());
            member->MarkUndoModified();
            break;
        case TUndoChainMember::Role::Table:
        case TUndoChainMember::Role::PageObject: IndexChain.push_back(member->UndoIndex()); break;
        }
    }
}

bool TVekbackup::pushOwned(std::unique_ptr<TVekbackup> backup)
{
    TVekundoList *list = backup->UndoList;
    if (!list)
        return false;
    const std::string caption = backup->Caption;
    if (backup->Stack == 1)
        list->PushRedo(caption, std::move(backup));
    else
        list->PushUndo(caption, std::move(backup));
    return true;
}

// ---- the list

TVekundoList::TVekundoList(TVekset *document) : document_(document) {}

TVekundoList::~TVekundoList() = default;

void TVekundoList::Clear()
{
    // Moved out first: a backup that is freed must not find itself still listed.
    std::vector<TUndoEntry> undo = std::move(undo_);
    std::vector<TUndoEntry> redo = std::move(redo_);
    undo_.clear();
    redo_.clear();
}

void TVekundoList::PushUndo(const std::string &caption, std::unique_ptr<TVekbackup> backup)
{
    // The reader only records entries (it has no undo or redo step), and keeps what it recorded.
    if (!Identity().reader)
        ClearRedo();
    if (depth_ != 0 && static_cast<int>(undo_.size()) > depth_)
        undo_.erase(undo_.begin());
    undo_.push_back(TUndoEntry{caption, std::move(backup)});
    ++undoPushes_;
}

void TVekundoList::PushRedo(const std::string &caption, std::unique_ptr<TVekbackup> backup)
{
    redo_.push_back(TUndoEntry{caption, std::move(backup)});
}

void TVekundoList::ClearRedo()
{
    std::vector<TUndoEntry> redo = std::move(redo_);
    redo_.clear();
}

void TVekundoList::SetDepth(int n)
{
    if (n < 2)
        return;
    depth_ = n;
    if (static_cast<int>(undo_.size()) > n)
        undo_.erase(undo_.begin(), undo_.begin() + (static_cast<std::ptrdiff_t>(undo_.size()) - n));
}
