/*
 * Answers a dialog's requests by passing them to the main window's own objects: the document
 * window, the frame that runs dialogs, the command parts and the settings. The host holds
 * references to these four and keeps no copy of what they return, so an answer shows the window as
 * it is at that moment, and the four must outlive the host. Where a request opens a further
 * dialog, this host or its modal runner goes along, so the nested dialog runs in the same way. The
 * page host, the tool part and the object part may be absent and are tested before use.
 */
#include "writer/app/WriterDialogHost.h"

#include "document/VekKinds.h"
#include "edit/uVekTextEdit.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyVisual.h"
#include "textbox/uVekboxView.h"
#include "writer/app/DemoDialogs.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/ObjectCommands.h"
#include "writer/app/OptionsCommands.h"
#include "writer/app/SpellCheckDialog.h"
#include "writer/app/WindowConverters.h"
#include "writer/dialogs/choosers/ChooserDialogs.h"
#include "writer/dialogs/convert/ConvertDialogs.h"
#include "writer/dialogs/convert/ConvertHost.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/media/MediaDialogs.h"
#include "writer/dialogs/pages/PageDialogs.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/parts/DialogControls.h"
#include "writer/dialogs/pictures/AlbumView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/pictures/PictureDialogs.h"
#include "writer/dialogs/print/PrintDialogs.h"
#include "writer/dialogs/search/SearchDialogs.h"
#include "writer/dialogs/styles/StyleDialogs.h"
#include "writer/dialogs/tables/TableDialogs.h"
#include "writer/shared/AboutAndMailDialogs.h"

namespace writerapp {

QWidget *TWriterDialogHost::Window()
{
    return &frame_.Widget();
}

TRunModal TWriterDialogHost::Modal()
{
    // The runner holds the frame by reference and the help function by value, so it may be kept
    // after this call but not beyond the window. Help is filled in just before the dialog runs,
    // and a dialog that brought its own help keeps it.
    return [&frame = frame_, help = DialogHelp()](QDialog &dialog) {
        if (auto *key = dialogbits::TDialogHelpKey::Of(dialog); key && !key->Help)
            key->Help = help;
        return frame.RunDialog(dialog);
    };
}

std::function<void()> TWriterDialogHost::DialogHelp()
{
    // The tool part is looked up when help is asked for, not when the function is made: a part
    // that appears later still answers, and without one the call does nothing.
    return [&parts = parts_] {
        if (parts.ToolPart())
            parts.ToolPart()->ShowDialogHelp();
    };
}

TVekset &TWriterDialogHost::Document()
{
    return window_.Document();
}

TInsiemeCornici *TWriterDialogHost::PageHost()
{
    return window_.EditorHost();
}

// A page object's box is the box holding it (a click zone's: its picture's box).
TVekbox *TWriterDialogHost::CurrentBox()
{
    // The popup's control goes before the page host's current box, so a command from a popup acts
    // on what the popup belongs to.
    QObject *control = parts_.Editing().PopupControl();
    if (!control && window_.EditorHost())
        control = window_.EditorHost()->CurrentBox();
    // The zone must be turned into its picture before the next step, which takes a picture on to
    // its box. Each cast gives null for a null or foreign object, so the result is null when no
    // box is found.
    if (auto *zone = qobject_cast<TMyyZona *>(control))
        control = zone->Image();
    if (auto *visual = qobject_cast<TMyyVisual *>(control))
        control = visual->ParentBox();
    return qobject_cast<TVekbox *>(control);
}

void TWriterDialogHost::SetModified()
{
    window_.SetModified(true);
}

void TWriterDialogHost::ReloadPage()
{
    // The document is marked here too, so a dialog that reloads the page has no need to call
    // SetModified as well.
    window_.SetModified(true);
    parts_.Editing().ReloadPage();
}

std::optional<std::string> TWriterDialogHost::FindFile()
{
    return OpenDialog<FileSearchDialog>(*this, {});
}

std::optional<TVekPictureResult> TWriterDialogHost::PickPicture(TVekoggetto *current)
{
    TDialogPicturePicker picker(window_.Document(), &frame_.Widget());
    picker.RunModal = Modal();
    TPicturePicker::Choice choice = picker.Pick(current);
    // A cancelled choice gives no result at all, which the caller can tell from an accepted one.
    if (!choice.Ok)
        return std::nullopt;
    TVekPictureResult result;
    // A picture already registered is passed on as it is, while a new one is moved out of the
    // choice, which makes the caller its owner.
    result.Existing = choice.Registered;
    result.Created = std::move(choice.Unregistered);
    return result;
}

void TWriterDialogHost::PickReference(int kind, std::int32_t &ref)
{
    if (window_.HelpMode())
        return;
    // The destructor puts the earlier state back on each way out, early returns and exceptions
    // included. It restores the old value instead of setting true, so a call made while the window
    // was not ready leaves it so.
    struct ReadyCleared {
        TDocumentWindow &window;
        bool was;
        explicit ReadyCleared(TDocumentWindow &w) : window(w), was(w.Ready()) { window.SetReady(false); }
        ~ReadyCleared() { window.SetReady(was); }
    } notReady(window_);
    // A negative reference means that nothing is set yet, and the choice then starts without a
    // current object.
    TVekoggetto *current = ref >= 0 ? Document().Objects().ObjectById(static_cast<ObjectId>(ref)) : nullptr;
    TVekoggetto *chosen = nullptr;
    if (kind == wrapper::RefImage) {
        TFimmaginiModel model(Document());
        model.Mode = TFimmaginiModel::AlbumOnly;
        model.StartImage = current && current->Kind == immagine ? current->Id() : NoObject;
        if (RunInsertImage(model, &frame_.Widget(), Modal()) != 1 || !model.ResultImage)
            return;
        // The reference stores an id, so a picture not yet registered has to join the document's
        // objects here, before its id is read below.
        chosen = model.ResultImage.IsRegistered() ? model.ResultImage.get()
                                                  : Document().Objects().Register(model.ResultImage.Take());
    } else if (kind >= wrapper::RefLink && kind <= wrapper::RefMainObject) {
        chosen = ChooseObject(4, 0, current);
    }
    // A cancelled choice leaves the reference at its old value.
    if (chosen)
        ref = static_cast<std::int32_t>(chosen->Id());
}

void TWriterDialogHost::ShowPage(TVekoggetto &page)
{
    if (TInsiemeCornici *host = window_.EditorHost())
        host->SetMainPageNumber(NumberOfId(page.Id()));
}

TVekoggetto *TWriterDialogHost::ChooseObject(int mode, int tab, TVekoggetto *start)
{
    return ::ChooseWithLink(*this, mode, tab, start);
}

void TWriterDialogHost::ShowPasswords()
{
    OpenDialog<DocumentOptionsDialog>(*this, {true, settings_.SpellChecker()});
}

void TWriterDialogHost::SaveAs()
{
    parts_.FileCommands().FileSaveAs();
}

void TWriterDialogHost::AddRecentPage(TVekoggetto &page)
{
    parts_.Editing().AddRecentPageItem(NumberOfId(page.Id()));
}

void TWriterDialogHost::InsertPageCopy(const std::string &text, const std::string &background, bool caretToStart)
{
    TInsiemeCornici *host = window_.EditorHost();
    auto *box = host ? qobject_cast<TVekbox *>(host->CurrentBox()) : nullptr;
    if (!box)
        return;
    // A failed insertion leaves before the repaint and the mark, so it does not make the document
    // modified.
    if (!TVekTextEditor(box->Model()).InsertPageCopy(text, background, "Copio pagina da preesistente"))
        return;
    box->update();
    if (caretToStart)
        box->CaretToStartNoFocus();
    // The bars follow the caret and selection the insertion left.
    if (TVekFrameSetLink *frameSet = box->GetFrameSet())
        frameSet->SelectionChanged(box);
    window_.SetModified(true);
}

void TWriterDialogHost::InsertAtCaret(std::unique_ptr<TVekoggetto> object)
{
    // Without an object part the object is not inserted and is destroyed with the parameter, since
    // this call owns it.
    if (parts_.ObjectPart())
        parts_.ObjectPart()->InsertAtCaret(std::move(object));
}

void TWriterDialogHost::ShowImageEditorOptions()
{
    TProgramOptionsRequest request = ProgramOptionsRequest(settings_, parts_, TProgramOptionsRequest::Page::Extensions);
    request.Explanation = "Define extensions for image editor:";
    OpenDialog<ProgramOptionsDialog>(*this, request);
}

void TWriterDialogHost::FollowLink(TVekoggetto &link)
{
    if (window_.Shared().Editor())
        window_.Shared().EditorDoLink(window_.Shared().Editor(), nullptr, &link);
}

void TWriterDialogHost::ShowFileLink(TVekoggetto &file)
{
    window_.Shared().ShowFileLink(&file);
}

void TWriterDialogHost::CloseLinkExplorer()
{
    CloseKeptLinkExplorer(frame_.Widget());
}

TVekset *TWriterDialogHost::ComponentLibrary()
{
    return &settings_.VeksetLib();
}

// The custom tab follows the window's own custom-component command.
bool TWriterDialogHost::OffersCustomComponents()
{
    return parts_.ObjectPart() && parts_.ObjectPart()->Componentepersonalizzato1 &&
           parts_.ObjectPart()->Componentepersonalizzato1->isVisible();
}

TConvertHost TWriterDialogHost::Converters()
{
    return WindowConverters({window_, frame_, parts_, settings_});
}

void RegisterWriterDialogs(TDialogFactory &factory)
{
    RegisterChooserDialogs(factory);
    RegisterConvertDialogs(factory);
    RegisterStyleDialogs(factory);
    RegisterTableDialogs(factory);
    RegisterPageDialogs(factory);
    RegisterLinkDialogs(factory);
    RegisterPictureDialogs(factory);
    RegisterMediaDialogs(factory);
    RegisterPrintDialogs(factory);
    RegisterAboutAndMailDialogs(factory);
    RegisterSpellCheckDialog(factory);
    RegisterSearchDialogs(factory);
    RegisterDemoDialogs(factory);
    RegisterOptionsDialogs(factory);
}

} // namespace writerapp
