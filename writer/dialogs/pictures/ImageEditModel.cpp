/*
 * Runs one edit of a picture in an outside program and brings the result back into the document.
 * Start prepares the working file and launches the program; the program's end, or the author's
 * Apply, then goes through take, which changes the document, and close, which reports 1 or 2.
 * Cancel skips take. The steps share editFile_: Start sets it, and take may change it when the
 * program wrote a bitmap instead.
 */
#include "writer/dialogs/pictures/ImageEditModel.h"

#include "document/VekObjects.h"
#include "foundation/uMsgDir.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

std::string TFeditImgModel::Caption() const
{
    switch (Mode) {
    case TextPlugin: return "Graphic text editing with plugin";
    case ObjectPlugin: return "Object insertion with plugin";
    default: return "Image edit";
    }
}

bool TFeditImgModel::Start(QObject *form)
{
    // A second start during a run counts as started and launches nothing.
    if (Running())
        return true;
    if (Mode == Associated || Mode == ImagePlugin) {
        if (!ImageObject)
            return false;
        // Every use of a picture the album does not hold is only this one.
        if (EditScope == EveryUse && !ImageObject->Registered)
            EditScope = ThisPicture;
        editFile_ = WriteEditFile(*ImageObject);
    } else {
        editFile_ = doc_.PrivateFolder().TempFileName("pippo.gif");
    }
    const bool started =
        !editFile_.empty() && edit_.Start(editFile_, Mode == Associated ? std::string() : PluginProgram, PluginParams,
                                          form, [this] { ended(); });
    if (!started) {
        ShowInfoBox(NoEditorHint());
        return false;
    }
    Status = "Editing image...";
    return true;
}

void TFeditImgModel::ended()
{
    close(take() ? 1 : 2);
}

void TFeditImgModel::Apply()
{
    if (!Running())
        return;
    // The watch goes first, so the program's later end cannot call ended and take the file a
    // second time.
    edit_.StopWatching();
    close(take() ? 1 : 2);
}

void TFeditImgModel::Cancel()
{
    if (Running())
        edit_.Abort();
    close(2);
}

bool TFeditImgModel::take()
{
    Status.clear();
    editFile_ = TakeBitmapBeside(
        editFile_,
        ConvertBitmap ? ConvertBitmap : [this](const std::string &bitmap) { return ConvertBitmapToGif(doc_, bitmap); });
    TImageChoice edited = PictureOfFile(doc_, editFile_);
    if (!edited) {
        ShowErrorBox("The edited picture could not be taken; the file is kept as " + editFile_);
        return false;
    }
    if (Mode == Associated || Mode == ImagePlugin) {
        if (EditScope == EveryUse) {
            if (edited.get() == ImageObject)
                return true; // unchanged
            if (!TVekoggettoEditor(*ImageObject).ReplaceContent(*edited.get()))
                return false;
            if (Relayout)
                Relayout();
        } else if (PictureObject) {
            if (BeforeEdit)
                BeforeEdit(*PictureObject);
            // Only this record is pointed at the new slot; other uses of the old picture keep it.
            vek::PlacedPictureEdit(*PictureObject).SetPicture(edited.Register()->Number);
            if (AfterEdit)
                AfterEdit(*PictureObject);
        }
    } else {
        // A picture that is already registered is passed by pointer; a new one hands over its
        // ownership.
        std::unique_ptr<TVekoggetto> placed = edited.IsRegistered() ? TVeksetEditor(doc_).AddImmagineNew(edited.get())
                                                                    : TVeksetEditor(doc_).AddImmagineNew(edited.Take());
        if (placed && InsertAtCaret)
            InsertAtCaret(std::move(placed));
    }
    doc_.Modified = true;
    return true;
}

void TFeditImgModel::close(int result)
{
    Result = result;
    if (Closed)
        Closed(result);
}
