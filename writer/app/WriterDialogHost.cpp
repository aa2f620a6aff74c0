#include "writer/app/WriterDialogHost.h"

#include "document/VekKinds.h"
#include "edit/uVekTextEdit.h"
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
#include "writer/app/WriterCommandHandlers.h"
#include "writer/app/WriterFileCommands.h"
#include "writer/app/u3MainForm.h"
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
    return &form_;
}

TRunModal TWriterDialogHost::Modal()
{
    TMainForm &form = form_;
    return [&form, help = DialogHelp()](QDialog &dialog) {
        if (auto *key = dialogbits::TDialogHelpKey::Of(dialog); key && !key->Help)
            key->Help = help;
        return form.RunModal ? form.RunModal(dialog) : dialog.exec();
    };
}

std::function<void()> TWriterDialogHost::DialogHelp()
{
    return [&form = form_] {
        if (form.Tools)
            form.Tools->ShowDialogHelp();
    };
}

TVekset &TWriterDialogHost::Document()
{
    return form_.Document();
}

TInsiemeCornici *TWriterDialogHost::PageHost()
{
    return form_.EditorHost();
}

// A page object's box is the box holding it (a click zone's: its picture's box).
TVekbox *TWriterDialogHost::CurrentBox()
{
    QObject *control = form_.Editing().PopupControl();
    if (!control && form_.EditorHost())
        control = form_.EditorHost()->CurrentBox();
    if (auto *zone = qobject_cast<TMyyZona *>(control))
        control = zone->Image();
    if (auto *visual = qobject_cast<TMyyVisual *>(control))
        control = visual->ParentBox();
    return qobject_cast<TVekbox *>(control);
}

void TWriterDialogHost::SetModified()
{
    form_.SetModified(true);
}

void TWriterDialogHost::ReloadPage()
{
    form_.SetModified(true);
    form_.Editing().ReloadPage();
}

std::optional<std::string> TWriterDialogHost::FindFile()
{
    return OpenDialog<FileSearchDialog>(*this, {});
}

std::optional<TVekPictureResult> TWriterDialogHost::PickPicture(TVekoggetto *current)
{
    TDialogPicturePicker picker(form_.Document(), &form_);
    picker.RunModal = Modal();
    TPicturePicker::Choice choice = picker.Pick(current);
    if (!choice.Ok)
        return std::nullopt;
    TVekPictureResult result;
    result.Existing = choice.Registered;
    result.Created = std::move(choice.Unregistered);
    return result;
}

void TWriterDialogHost::PickReference(int kind, std::int32_t &ref)
{
    if (form_.HelpMode())
        return;
    struct ReadyCleared {
        TMainForm &form;
        bool was;
        explicit ReadyCleared(TMainForm &f) : form(f), was(f.Ready()) { form.SetReady(false); }
        ~ReadyCleared() { form.SetReady(was); }
    } notReady(form_);
    TVekoggetto *current = ref >= 0 ? Document().Objects().ObjectById(static_cast<ObjectId>(ref)) : nullptr;
    TVekoggetto *chosen = nullptr;
    if (kind == wrapper::RefImage) {
        TFimmaginiModel model(Document());
        model.Mode = TFimmaginiModel::AlbumOnly;
        model.StartImage = current && current->Kind == immagine ? current->Id() : NoObject;
        if (RunInsertImage(model, &form_, Modal()) != 1 || !model.ResultImage)
            return;
        chosen = model.ResultImage.IsRegistered() ? model.ResultImage.get()
                                                  : Document().Objects().Register(model.ResultImage.Take());
    } else if (kind >= wrapper::RefLink && kind <= wrapper::RefMainObject) {
        chosen = ChooseObject(4, 0, current);
    }
    if (chosen)
        ref = static_cast<std::int32_t>(chosen->Id());
}

void TWriterDialogHost::ShowPage(TVekoggetto &page)
{
    if (TInsiemeCornici *host = form_.EditorHost())
        host->SetMainPageNumber(NumberOfId(page.Id()));
}

TVekoggetto *TWriterDialogHost::ChooseObject(int mode, int tab, TVekoggetto *start)
{
    return ::ChooseWithLink(*this, mode, tab, start);
}

void TWriterDialogHost::ShowPasswords()
{
    OpenDialog<DocumentOptionsDialog>(*this, {true, form_.SpellChecker()});
}

void TWriterDialogHost::SaveAs()
{
    form_.Files->FileSaveAs();
}

void TWriterDialogHost::AddRecentPage(TVekoggetto &page)
{
    form_.Editing().AddRecentPageItem(NumberOfId(page.Id()));
}

void TWriterDialogHost::InsertPageCopy(const std::string &text, const std::string &background, bool caretToStart)
{
    TInsiemeCornici *host = form_.EditorHost();
    auto *box = host ? qobject_cast<TVekbox *>(host->CurrentBox()) : nullptr;
    if (!box)
        return;
    if (!TVekTextEditor(box->Model()).InsertPageCopy(text, background, "Copio pagina da preesistente"))
        return;
    box->update();
    if (caretToStart)
        box->CaretToStartNoFocus();
    // The bars follow the caret and selection the insertion left.
    if (TVekFrameSetLink *frameSet = box->GetFrameSet())
        frameSet->SelectionChanged(box);
    form_.SetModified(true);
}

void TWriterDialogHost::InsertAtCaret(std::unique_ptr<TVekoggetto> object)
{
    if (form_.Objects)
        form_.Objects->InsertAtCaret(std::move(object));
}

void TWriterDialogHost::ShowImageEditorOptions()
{
    TProgramOptionsRequest request = ProgramOptionsRequest(form_, TProgramOptionsRequest::Page::Extensions);
    request.Explanation = "Define extensions for image editor:";
    OpenDialog<ProgramOptionsDialog>(*this, request);
}

void TWriterDialogHost::FollowLink(TVekoggetto &link)
{
    if (form_.Editor())
        form_.EditorDoLink(form_.Editor(), nullptr, &link);
}

void TWriterDialogHost::ShowFileLink(TVekoggetto &file)
{
    form_.ShowFileLink(&file);
}

void TWriterDialogHost::CloseLinkExplorer()
{
    CloseKeptLinkExplorer(form_);
}

TVekset *TWriterDialogHost::ComponentLibrary()
{
    return &form_.VeksetLib();
}

// The custom tab follows the window's own custom-component command.
bool TWriterDialogHost::OffersCustomComponents()
{
    return form_.Objects && form_.Objects->Componentepersonalizzato1 &&
           form_.Objects->Componentepersonalizzato1->isVisible();
}

TConvertHost TWriterDialogHost::Converters()
{
    return WindowConverters(form_);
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
