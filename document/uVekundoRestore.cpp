// Undo and redo, the writer's: the steps of the list, the history box, finding a backup's control again, and the
// object backup (a picture or a paragraph style as it was).
#include "platform/HookSlots.h"
#include "write/UndoEditor.h"

#include "EngineServices.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Services.h"
#include "uVekogge.h"
#include "uVekset.h"

#include <algorithm>

namespace {

TUndoChainMember *memberOf(QObject *o)
{
    return dynamic_cast<TUndoChainMember *>(o);
}

// After one of several steps undone together, a box keeps no selection: the last step's control shows its own.
void clearStepSelection(QObject *touched)
{
    if (touched && touched != NoRefocusMarker())
        if (TUndoChainMember *m = memberOf(touched); m && m->UndoRole() == TUndoChainMember::Role::Box)
            m->ClearSelectionAfterUndo();
}

// The entries of one command, undone as one step: newest first, as they would have been one by one.
class TjoinedBackup : public TVekbackup {
public:
    TjoinedBackup(std::string caption, std::vector<std::unique_ptr<TVekbackup>> parts)
        : TVekbackup(0, std::move(caption)), parts_(std::move(parts))
    {
        Document = parts_.back()->Document;
        UndoList = parts_.back()->UndoList;
    }
    QObject *Restore() override
    {
        QObject *touched = nullptr;
        while (!parts_.empty()) {
            const std::unique_ptr<TVekbackup> part = std::move(parts_.back());
            parts_.pop_back();
            clearStepSelection(touched);
            touched = part->Restore();
        }
        return touched;
    }

private:
    std::vector<std::unique_ptr<TVekbackup>> parts_; // oldest first
};

// Every frame set that shows the document lays its pages out again.
void reformatFrameSets(TVekset &document)
{
    for (int i = 0; i < document.FrameSets.Count(); ++i)
        if (TUndoChainMember *frameSet = memberOf(document.FrameSets.Get(i)))
            frameSet->ReformatFramePages();
}

} // namespace

QObject *NoRefocusMarker()
{
    static QObject marker;
    return &marker;
}

QObject *ResolveTarget(TVekbackup &backup)
{
    backup.Target.clear();
    backup.resolvedPage_.clear();
    const std::size_t n = backup.IndexChain.size();
    if (n == 0 || !backup.Document)
        return nullptr;
    QObject *frameSet = backup.Document->FrameSets.Get(backup.IndexChain[n - 1]);
    QObject *found = frameSet;
    if (n >= 2) {
        if (!frameSet) {
            ShowErrorBox("Errore nella catena undo list!");
            return nullptr;
        }
        TUndoChainMember *fs = memberOf(frameSet);
        TVekundoIndiciList *pages = fs ? fs->ChildRegistry() : nullptr;
        QObject *page = pages ? pages->Get(backup.IndexChain[n - 2]) : nullptr;
        found = page;
        if (n >= 3) {
            if (!page) {
                ShowErrorBox("Error in undo list chain!");
                return nullptr;
            }
            backup.resolvedPage_ = page;
            TUndoChainMember *pm = memberOf(page);
            TVekundoIndiciList *controls = pm ? pm->ChildRegistry() : nullptr;
            found = controls ? controls->Get(backup.IndexChain[0]) : nullptr;
        }
    }
    backup.Target = found;
    return found;
}

// ---- object backups

TogBackup::TogBackup(int stack, std::string caption) : TVekbackup(stack, std::move(caption)) {}

TogBackup::~TogBackup() = default;

TogBackup *TogBackup::Create(TVekoggetto &obj, int stack, const std::string &caption)
{
    std::unique_ptr<TogBackup> b(new TogBackup(stack, caption));
    b->Document = obj.Set;
    b->UndoList = obj.Set ? &obj.Set->UndoList() : nullptr;
    if (obj.Registered && obj.Set) {
        std::unique_ptr<TVekoggetto> copy = obj.Set->Objects().NewObject(obj.Kind);
        obj.Set->Modified = true;
        plat::MemoryStream snapshot;
        obj.SaveToStream(snapshot);
        snapshot.setPosition(0);
        copy->LoadFromStream(snapshot);
        copy->Registered = false;
        b->Copy = std::move(copy);
    }
    return Push(std::move(b));
}

QObject *TogBackup::Restore()
{
    if (!Copy || !Document)
        return nullptr;
    const TOggettiHel kind = Copy->Kind;
    if (kind == immagine || kind == stileParagrafo) {
        // Boxes and pages hold the pictures and styles they show by pointer: the object in the slot takes the
        // saved state back and stays. Only a slot left empty takes the copy itself.
        if (TVekoggetto *live = Document->Objects().GetObject(kind, Copy->Number)) {
            plat::MemoryStream snapshot;
            Copy->SaveToStream(snapshot);
            snapshot.setPosition(0);
            // A snapshot replaces only the streams it holds; one the saved object lacked must go as well.
            live->ClearPrimary();
            live->ClearSecondary();
            live->LoadFromStream(snapshot);
            // The decoded picture shows the content being undone.
            Document->UncachePicture(*live);
        } else {
            const std::int32_t slot = Copy->Number;
            Document->Objects().Register(std::move(Copy), slot);
        }
        Document->Modified = true;
        reformatFrameSets(*Document);
    }
    Copy.reset();
    return NoRefocusMarker();
}

QObject *TVekundoListEditor::step(std::vector<TUndoEntry> &stack)
{
    if (stack.empty())
        return nullptr;
    // The entry leaves the stack before it is restored, so it is freed whatever its Restore does.
    TUndoEntry entry = std::move(stack.back());
    stack.pop_back();
    return entry.Backup ? entry.Backup->Restore() : nullptr;
}

QObject *TVekundoListEditor::UndoStep()
{
    return step(l_.undo_);
}

QObject *TVekundoListEditor::RedoStep()
{
    return step(l_.redo_);
}

void TVekundoListEditor::JoinSince(std::uint64_t mark, const std::string &caption)
{
    std::vector<TUndoEntry> &stack = l_.undo_;
    // Entries dropped beyond the depth meanwhile were the oldest: the newest ones are still all on the stack.
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(l_.undoPushes_ - std::min(mark, l_.undoPushes_), stack.size()));
    if (count == 0)
        return;
    if (count == 1) {
        stack.back().Caption = caption;
        if (stack.back().Backup)
            stack.back().Backup->Caption = caption;
        return;
    }
    std::vector<std::unique_ptr<TVekbackup>> parts;
    for (auto it = stack.end() - static_cast<std::ptrdiff_t>(count); it != stack.end(); ++it)
        if (it->Backup)
            parts.push_back(std::move(it->Backup));
    stack.erase(stack.end() - static_cast<std::ptrdiff_t>(count), stack.end());
    if (parts.empty())
        return;
    stack.push_back(TUndoEntry{caption, std::make_unique<TjoinedBackup>(caption, std::move(parts))});
}

QObject *TVekundoListEditor::ShowHistory(int mode, QObject *button)
{
    struct BusyScope {
        bool &flag;
        explicit BusyScope(bool &f) : flag(f) { flag = true; }
        ~BusyScope() { flag = false; }
    } busy(l_.busy_);

    const std::vector<TUndoEntry> &stack = mode == 0 ? l_.undo_ : l_.redo_;
    if (!Engine().UndoHistory)
        plat::ReportEmptyHook("EngineServices::UndoHistory");
    if (stack.empty() || !Engine().UndoHistory)
        return nullptr;
    std::vector<std::string> captions;
    captions.reserve(stack.size());
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        captions.push_back(it->Caption);

    const int chosen = std::min(Engine().UndoHistory(l_, captions, button), static_cast<int>(captions.size()));
    l_.historyBox_.clear();
    if (chosen <= 0)
        return nullptr;

    plat::BusyScope hourglass;
    QObject *result = nullptr;
    for (int i = 0; i < chosen; ++i) {
        result = mode == 0 ? UndoStep() : RedoStep();
        // Each box keeps only the selection of the last step.
        if (mode == 0 && i + 1 < chosen)
            clearStepSelection(result);
    }
    return result;
}
