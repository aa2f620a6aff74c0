#include "uVekundo.h"

#include "platform/WaitCursor.h"

#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "uVekogge.h"
#include "uVekset.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

namespace {

TUndoHistoryPicker &historyPicker()
{
    static TUndoHistoryPicker picker;
    return picker;
}

TUndoChainMember *memberOf(QObject *o)
{
    return dynamic_cast<TUndoChainMember *>(o);
}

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

void SetUndoHistoryPicker(TUndoHistoryPicker picker)
{
    historyPicker() = std::move(picker);
}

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

QObject *TVekbackup::ResolveTarget()
{
    Target.clear();
    resolvedPage_.clear();
    const std::size_t n = IndexChain.size();
    if (n == 0 || !Document)
        return nullptr;
    QObject *frameSet = Document->FrameSets.Get(IndexChain[n - 1]);
    QObject *found = frameSet;
    if (n >= 2) {
        if (!frameSet) {
            ShowErrorBox("Errore nella catena undo list!");
            return nullptr;
        }
        TUndoChainMember *fs = memberOf(frameSet);
        TVekundoIndiciList *pages = fs ? fs->ChildRegistry() : nullptr;
        QObject *page = pages ? pages->Get(IndexChain[n - 2]) : nullptr;
        found = page;
        if (n >= 3) {
            if (!page) {
                ShowErrorBox("Error in undo list chain!");
                return nullptr;
            }
            resolvedPage_ = page;
            TUndoChainMember *pm = memberOf(page);
            TVekundoIndiciList *controls = pm ? pm->ChildRegistry() : nullptr;
            found = controls ? controls->Get(IndexChain[0]) : nullptr;
        }
    }
    Target = found;
    return found;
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

// ---- object backups

TogBackup::TogBackup(int stack, std::string caption) : TVekbackup(stack, std::move(caption)) {}

TogBackup::~TogBackup() = default;

TogBackup *TogBackup::Create(TVekoggetto &obj, int stack, const std::string &caption)
{
    std::unique_ptr<TogBackup> b(new TogBackup(stack, caption));
    b->Document = obj.Set;
    b->UndoList = obj.Set ? &obj.Set->UndoList() : nullptr;
    if (obj.Registered && obj.Set) {
        std::unique_ptr<TVekoggetto> copy = obj.Set->NewObject(obj.Kind);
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
    if (kind == immagine) {
        // The copy takes the slot again; the object standing there now is cleared and freed.
        const std::int32_t slot = Copy->Number;
        Document->Register(std::move(Copy), slot);
    } else if (kind == stileParagrafo) {
        if (TVekoggetto *live = Document->GetObject(stileParagrafo, Copy->Number)) {
            plat::MemoryStream snapshot;
            Copy->SaveToStream(snapshot);
            snapshot.setPosition(0);
            live->LoadFromStream(snapshot);
        }
    }
    if (kind == immagine || kind == stileParagrafo)
        reformatFrameSets(*Document);
    Copy.reset();
    return NoRefocusMarker();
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
    ClearRedo();
    if (depth_ != 0 && static_cast<int>(undo_.size()) > depth_)
        undo_.erase(undo_.begin());
    undo_.push_back(TUndoEntry{caption, std::move(backup)});
}

void TVekundoList::PushRedo(const std::string &caption, std::unique_ptr<TVekbackup> backup)
{
    redo_.push_back(TUndoEntry{caption, std::move(backup)});
}

QObject *TVekundoList::step(std::vector<TUndoEntry> &stack)
{
    if (stack.empty())
        return nullptr;
    // The entry leaves the stack before it is restored, so it is freed whatever its Restore does.
    TUndoEntry entry = std::move(stack.back());
    stack.pop_back();
    return entry.Backup ? entry.Backup->Restore() : nullptr;
}

QObject *TVekundoList::UndoStep()
{
    return step(undo_);
}

QObject *TVekundoList::RedoStep()
{
    return step(redo_);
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

QObject *TVekundoList::ShowHistory(int mode, QObject *button)
{
    struct BusyScope {
        bool &flag;
        explicit BusyScope(bool &f) : flag(f) { flag = true; }
        ~BusyScope() { flag = false; }
    } busy(busy_);

    const std::vector<TUndoEntry> &stack = mode == 0 ? undo_ : redo_;
    if (stack.empty() || !historyPicker())
        return nullptr;
    std::vector<std::string> captions;
    captions.reserve(stack.size());
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        captions.push_back(it->Caption);

    const int chosen = std::min(historyPicker()(*this, captions, button), static_cast<int>(captions.size()));
    historyBox_.clear();
    if (chosen <= 0)
        return nullptr;

    plat::WaitCursor hourglass;
    QObject *result = nullptr;
    for (int i = 0; i < chosen; ++i) {
        result = mode == 0 ? UndoStep() : RedoStep();
        // Each box keeps only the selection of the last step.
        if (mode == 0 && i + 1 < chosen && result && result != NoRefocusMarker())
            if (TUndoChainMember *m = memberOf(result); m && m->UndoRole() == TUndoChainMember::Role::Box)
                m->ClearSelectionAfterUndo();
    }
    return result;
}
