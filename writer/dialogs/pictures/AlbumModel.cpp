/*
 * Lists one kind of document object at a time in items_ and runs the album's buttons over it.
 * Selection and EditCaption hold row indices into items_, so Reload resets both whenever the rows
 * are read again. The buttons check the tab's flags and Editing() first, then change the document,
 * mark it modified and, where objects come or go, reload. An outside edit spans several calls:
 * Edit writes a file and starts the program, and takeEdit later brings the file back, called by
 * the end notice or by Apply. What the window lends comes as callbacks that may be empty.
 */
#include "writer/dialogs/pictures/AlbumModel.h"

#include "foundation/uMsgDir.h"
#include "platform/Prompter.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <algorithm>
#include <utility>

// The order must match TabIndex, because Current() indexes this table with Tab. The five flags are
// Add, Replace, Edit, Delete and DelUnused: pages, for instance, can be added, edited and deleted
// but not replaced, and only Images offers deleting the unused.
const std::array<TFalbumModel::TabInfo, 6> TFalbumModel::Tabs = {{
    {"Images", immagine, true, true, true, true, true, "image-x-generic"},
    {"Files", genLink, true, true, true, true, false, "package-x-generic"},
    {"Prototypes", custom, false, false, false, true, false, "application-x-addon"},
    {"Pages", testoHtml, true, false, true, true, false, "x-office-document"},
    {"External links", internetLink, true, false, false, true, false, "text-html"},
    {"Alt", immagineNew, false, false, false, true, false, nullptr},
}};

namespace {

bool ask(const std::string &text)
{
    return plat::prompter().message({"Confirm", text, plat::MsgIcon::Question, plat::MsgButtons::YesNo}) == plat::IdYes;
}

} // namespace

void TFalbumModel::Show()
{
    // What an earlier showing left behind goes first, so that no old edit reports into the new
    // one.
    edit_.StopWatching();
    edited_ = nullptr;
    Status.clear();
    if (CloseSearchWindow)
        CloseSearchWindow();
    SetTab(Tab);
    // Only now, because SetTab reloads the list and that empties the selection.
    if (StartObject)
        Select(StartObject);
}

void TFalbumModel::SetTab(int tab)
{
    // Keeps Current() inside the table: -1 becomes 0 and 9 becomes 5.
    Tab = std::clamp(tab, 0, static_cast<int>(Tabs.size()) - 1);
    Reload();
}

void TFalbumModel::Reload()
{
    items_.clear();
    Selection.clear();
    // A caption edit asked for belongs to the rows read before.
    EditCaption = -1;
    const TOggettiHel kind = Current().Kind;
    // Empty slots and freed objects are skipped, so a row is not a slot number: with slot 1 free,
    // slot 2 is shown in row 1.
    for (int i = 0, n = doc_.Objects().SlotCount(kind); i < n; ++i)
        if (TVekoggetto *o = doc_.Objects().GetObject(kind, i); o && !o->IsFree())
            items_.push_back(o);
}

// An object that the current tab does not list leaves the selection empty.
void TFalbumModel::Select(TVekoggetto *object)
{
    Selection.clear();
    const auto it = std::find(items_.begin(), items_.end(), object);
    if (it != items_.end())
        Selection.push_back(static_cast<int>(it - items_.begin()));
}

TVekoggetto *TFalbumModel::PreviewObject() const
{
    if (Selection.empty())
        return nullptr;
    // The object's own kind decides here, not the tab, so a row of another kind gives no picture.
    TVekoggetto *o = items_[static_cast<std::size_t>(Selection.front())];
    return o->Kind == immagine || o->Kind == immagineNew ? o : nullptr;
}

TVekoggetto *TFalbumModel::PreviewPage() const
{
    if (!PagePreviewShown() || !PreviewPages || Selection.empty())
        return nullptr;
    return items_[static_cast<std::size_t>(Selection.front())];
}

void TFalbumModel::BeginRename(int row)
{
    // An edit still open ends first, so that a page left for it is shown again before another is
    // left.
    EndRename();
    if (row < 0 || row >= static_cast<int>(items_.size()))
        return;
    renaming_ = true;
    TVekoggetto *renamed = items_[static_cast<std::size_t>(row)];
    // For an outside link any page is left; on the pages tab only the page the editor shows, and
    // renaming another page leaves the editor alone.
    const bool leave =
        Tab == ExternalLinks || (Tab == Pages && EditorPage && EditorPage() == renamed && renamed != nullptr);
    // Both handlers must be there: EndRename calls ReturnToEditorPage without testing it, relying
    // on pageLeft_ being set only here.
    if (leave && LeaveEditorPage && ReturnToEditorPage) {
        LeaveEditorPage();
        pageLeft_ = true;
        // Leaving stored the editor's page, which puts a new object into that page's slot: the list is read again
        // (same rows, same order) so that no row names the object that went.
        const std::vector<int> selection = Selection;
        Reload();
        Selection = selection;
    }
}

// Goes by row and not by a remembered pointer, so after BeginRename has read the list again the
// name reaches the object now in that row.
void TFalbumModel::Rename(int row, const std::string &caption)
{
    if (row < 0 || row >= static_cast<int>(items_.size()))
        return;
    items_[static_cast<std::size_t>(row)]->SetName(caption);
    doc_.Modified = true;
}

void TFalbumModel::EndRename()
{
    renaming_ = false;
    // The flag is cleared before the call, so the page comes back once however often this runs;
    // without a page left it only ends the renaming.
    if (std::exchange(pageLeft_, false))
        ReturnToEditorPage();
}

// Each case leaves `added` nil when the author cancels or the handler is missing, and then neither
// the list nor the modified mark is touched.
bool TFalbumModel::Add()
{
    if (!Current().Add || Editing())
        return false;
    TVekoggetto *added = nullptr;
    switch (Tab) {
    case Pages:
        if (NewPage)
            added = NewPage();
        break;
    case ExternalLinks: added = doc_.Objects().Register(TVeksetEditor(doc_).NewLinkObject(PlaceholderAddress)); break;
    case Files: {
        const auto files = plat::prompter().files({.kind = plat::FileRequest::Kind::Open, .filter = FilesFilter});
        if (!files.empty())
            added = TVeksetEditor(doc_).AddFileObject(files.front());
        break;
    }
    case Images:
        if (PickImage) {
            TImageChoice chosen = PickImage();
            added = chosen.Register();
        }
        break;
    default: break;
    }
    if (!added)
        return false;
    doc_.Modified = true;
    // The new object's row is known only after reading the list again, so it is looked up by
    // pointer. EditCaption is set last, since Reload puts it back to -1.
    Reload();
    Select(added);
    if (Tab == Pages || Tab == ExternalLinks)
        EditCaption = Selection.empty() ? -1 : Selection.front();
    return true;
}

// The one object selected, or nil after telling the author why none can be used.
TVekoggetto *TFalbumModel::single(const char *noneMessage)
{
    if (Selection.empty()) {
        ShowInfoBox(noneMessage);
        return nullptr;
    }
    if (Selection.size() > 1) {
        ShowInfoBox("Select one object only");
        return nullptr;
    }
    return items_[static_cast<std::size_t>(Selection.front())];
}

bool TFalbumModel::ReplaceWith()
{
    if (!Current().Replace || Editing())
        return false;
    TVekoggetto *target = single("Select object to be replaced");
    if (!target)
        return false;
    // The target is handed on to be filled anew and stays the same object, so its row remains
    // valid and no reload follows.
    if (target->Kind == genLink) {
        std::vector<TVekoggetto *> users;
        TVeksetEditor(doc_).CustomObjectsUsing(*target, users);
        if (!users.empty() && !ask("This is used at least by one custom object. Continue anyway?"))
            return false;
        const auto files = plat::prompter().files({.kind = plat::FileRequest::Kind::Open, .filter = FilesFilter});
        if (files.empty() || !TVeksetEditor(doc_).AddFileObject(files.front(), *target))
            return false;
    } else {
        if (!PickImage)
            return false;
        TImageChoice chosen = PickImage();
        // Choosing the target itself counts as no replacement, the same as cancelling.
        if (!chosen || chosen.get() == target || !TVekoggettoEditor(*target).ReplaceContent(*chosen.get()))
            return false;
    }
    if (Relayout)
        Relayout();
    doc_.Modified = true;
    return true;
}

bool TFalbumModel::Edit(QObject *form)
{
    if (!Current().Edit || Editing())
        return false;
    if (Selection.empty()) {
        ShowInfoBox("Select object to edit");
        return false;
    }
    // With several rows selected the first one is taken, without the complaint that ReplaceWith
    // makes.
    TVekoggetto *target = items_[static_cast<std::size_t>(Selection.front())];
    if (Tab == Pages) {
        if (ShowPage)
            ShowPage(*target);
        if (Closed)
            Closed(1);
        return true;
    }
    editFile_ = WriteEditFile(*target);
    // An embedded file that may be a program is opened only when the author says so.
    if (editFile_.empty() || (target->Kind == genLink && !ConfirmOpen(editFile_, target->FileName())))
        return false;
    // Set before the start because takeEdit does nothing without a target; a failed start clears
    // it again.
    edited_ = target;
    if (!edit_.Start(editFile_, {}, {}, form, [this] { takeEdit(); })) {
        edited_ = nullptr;
        Status.clear();
        ShowInfoBox(NoEditorHint());
        return false;
    }
    Status = "Editing image...";
    return true;
}

void TFalbumModel::Apply()
{
    if (!Editing())
        return;
    // Watching ends before the file is taken, so that the same edit is not taken a second time at
    // the program's end.
    edit_.StopWatching();
    takeEdit();
}

void TFalbumModel::takeEdit()
{
    // Emptying edited_ at once lets an edit be taken at most once; a later call finds nil and
    // returns.
    TVekoggetto *target = std::exchange(edited_, nullptr);
    Status.clear();
    if (!target)
        return;
    bool taken = false;
    if (target->Kind == genLink) {
        taken = ApplyEditedFile(*target, editFile_);
    } else {
        TImageChoice edited = PictureOfFile(doc_, editFile_);
        // When the file leads back to the target itself, its content is already in place and
        // counts as taken without replacing anything.
        taken = edited && (edited.get() == target || TVekoggettoEditor(*target).ReplaceContent(*edited.get()));
        if (taken && Relayout)
            Relayout();
    }
    if (!taken) {
        ShowErrorBox("The edit could not be taken; the edited file is kept as " + editFile_);
        return;
    }
    doc_.Modified = true;
}

// The edited file is not taken: with edited_ nil, even a late notice would change nothing.
void TFalbumModel::Close()
{
    if (Editing())
        edit_.Abort();
    edited_ = nullptr;
    Status.clear();
    if (Closed)
        Closed(2);
}

bool TFalbumModel::Ok()
{
    // Refused while an outside edit runs: the author applies it or closes the album.
    if (Editing())
        return false;
    if (Closed)
        Closed(1);
    return true;
}

bool TFalbumModel::Delete(bool unusedOnly)
{
    if (!Current().Delete || Editing() || !DeleteObjects)
        return false;
    std::vector<TVekoggetto *> chosen;
    // No selection stands for the whole tab, after a question; an empty tab asks nothing and ends
    // here.
    if (Selection.empty()) {
        if (items_.empty() || !ask("Select all?"))
            return false;
        chosen = items_;
    } else {
        for (int row : Selection)
            chosen.push_back(items_[static_cast<std::size_t>(row)]);
    }
    const int result = DeleteObjects(chosen, unusedOnly);
    if (result == 1)
        doc_.Modified = true;
    // Read again whatever the result, since items_ may still point to objects that are gone. After
    // a cancelled dialog this also empties the selection.
    Reload();
    return result == 1;
}
