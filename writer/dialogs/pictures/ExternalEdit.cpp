/*
 * Gives a file to an outside program, watches for the program's end and brings its result back
 * into the document. TExternalEdit holds one watched run at a time; the free functions serve the
 * steps around it, from writing an object's data to a temporary file to turning the edited file
 * into an image or file object. The last two decide whether opening a file needs a question first.
 * Failures are reported as false, an empty name or an empty choice.
 */
#include "writer/dialogs/pictures/ExternalEdit.h"

#include "foundation/uMsgDir.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "writer/launch/uXdgAssociation.h"
#include "write/VeksetEditor.h"

#include <QMimeDatabase>

#include <filesystem>

namespace fs = std::filesystem;
using namespace writerapp;

std::string NoEditorHint()
{
    std::string desktop = CurrentDesktopName();
    if (desktop.empty())
        desktop = "your desktop";
    return "You may have to define the editor in " + desktop +
           ", or in Quillmere by using \"Tools >Program options...\"";
}

bool TExternalEdit::Start(const std::string &file, const std::string &program, const std::vector<std::string> &params,
                          QObject *form, std::function<void()> onEnded)
{
    // A new start gives up the watch on the previous run, because watch_ and info_ describe a
    // single one.
    StopWatching();
    aborted_ = false;
    auto ended = [this, onEnded = std::move(onEnded)] {
        // The notice comes once; the run is over either way.
        info_.Process.reset();
        watch_.reset();
        if (!aborted_ && onEnded)
            onEnded();
    };
    // An empty program name means the one the desktop associates with the file. A null watch means
    // that nothing was started, and the caller gets false.
    watch_ = program.empty() ? RunAssociatedProgram(file, info_, ended, form)
                             : RunProgramOnFile(program, params, file, info_, ended, form);
    return watch_ != nullptr;
}

void TExternalEdit::StopWatching()
{
    if (watch_)
        StopProgramWatch(info_, watch_);
    watch_.reset();
    info_.Process.reset();
}

void TExternalEdit::Abort()
{
    // The flag is set before the watch is stopped, so an end notice that still comes through does
    // not call onEnded.
    aborted_ = true;
    StopWatching();
}

std::string WriteEditFile(TVekoggetto &object)
{
    if (!object.Set)
        return {};
    std::string name = object.FileName();
    if (name.empty())
        name = "object.dat";
    const std::string path = object.Set->PrivateFolder().TempFileName(name);
    // The path is returned only if the data was written, so a name that is not empty stands for a
    // file ready to edit.
    return object.SaveDataToFile(path) ? path : std::string();
}

std::string TakeBitmapBeside(const std::string &file, const std::function<std::string(const std::string &)> &convert)
{
    std::error_code ec;
    const std::string bitmap = WithExtension(file, ".bmp");
    // The bitmap counts only when the expected file is missing: for "a.gif", an "a.bmp" is taken
    // up if "a.gif" does not exist. The error code overloads make an unreadable path count as
    // missing instead of throwing.
    if (fs::exists(file, ec) || bitmap == file || !fs::exists(bitmap, ec))
        return file;
    const std::string converted = convert ? convert(bitmap) : std::string();
    // When the conversion fails or is cancelled, the bitmap stays on disk and the caller gets the
    // original name back.
    if (converted.empty())
        return file;
    fs::remove(bitmap, ec);
    if (converted != file)
        fs::remove(file, ec);
    return converted;
}

std::string ConvertBitmapToGif(TVekset &document, const std::string &bitmap)
{
    TPicture source;
    try {
        source.LoadFromFile(bitmap);
    } catch (const TPictureError &) {
        return {};
    }
    TConvertedPicture converted(document);
    // The last three arguments are the values the clipboard picture model starts with: GIF,
    // quality 25, not transparent.
    if (!converted.Convert(source.Image(), bitmap, true, 25, false))
        return {};
    // Release() hands the file over; without it the converter would still own the file when it
    // goes out of scope.
    return converted.Release();
}

TImageChoice PictureOfFile(TVekset &document, const std::string &file)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return {};
    TPicture picture;
    try {
        picture.LoadFromFile(file);
    } catch (const TPictureError &) {
        return {};
    }
    bool transparent = false;
    // Only a GIF can come out as transparent here, and its first frame decides. Index 0 is a valid
    // transparent colour, hence the comparison with >= 0.
    if (const TGifImage *gif = picture.Gif(); gif && !gif->Frames.empty())
        transparent = gif->Frames.front().TransparentIndex >= 0;
    return TImageChoice::Of(
        TVeksetEditor(document).NewImageObject(file, transparent, picture.Height(), picture.Width()));
}

bool ApplyEditedFile(TVekoggetto &fileObject, const std::string &editedFile)
{
    std::error_code ec;
    if (!fileObject.Set || !fs::is_regular_file(editedFile, ec))
        return false;
    // The edited file is deleted only after the document has taken it in; if that fails, the
    // author's work stays on disk.
    if (!TVeksetEditor(*fileObject.Set).AddFileObject(editedFile, fileObject))
        return false;
    fs::remove(editedFile, ec);
    return true;
}

bool NeedsOpenQuestion(const std::string &file)
{
    static const char *const programs[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-java-archive",
        "application/x-perl",
        "application/x-python",
        "text/x-python",
        "application/x-ruby",
        "application/javascript",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(file));
    // The default type is Qt's answer for content it does not recognise, so unknown files are
    // asked about too.
    if (!type.isValid() || type.isDefault())
        return true;
    for (const char *name : programs)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    // The extension is checked as well, since the type found may not be in the table. It is put in
    // lower case first, so "SETUP.EXE" matches ".exe".
    const std::string ext = plat::lowerCase(plat::windowsExtension(file));
    return ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".cmd" || ext == ".scr" || ext == ".class";
}

bool ConfirmOpen(const std::string &file, const std::string &shownName)
{
    if (!NeedsOpenQuestion(file))
        return true;
    const std::string &name = shownName;
    return plat::prompter().message(
               {"Open file", "\"" + name + "\" may be a program, or nothing is known of its kind. Open it anyway?",
                plat::MsgIcon::Warning, plat::MsgButtons::YesNo}) == plat::IdYes;
}
