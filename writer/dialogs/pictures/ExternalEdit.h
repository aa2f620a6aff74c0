// Editing a picture or an embedded file in an outside program while the writer waits: the object written to a
// file in the document's temporary folder, the program started with an argument list and watched, and the result
// taken back when it ends or when the author applies it early. The album and the image editing dialog share it.
#pragma once

#include "writer/dialogs/pictures/PictureChoice.h"

#include "writer/launch/uProgramLauncher.h"

#include <functional>
#include <string>
#include <vector>

class QObject;

// The hint shown when no program could be started: the editor is defined in this desktop's settings (named when
// the session says which desktop it is) or in the program options.
std::string NoEditorHint();

// One run of an outside program on a file.
class TExternalEdit {
public:
    TExternalEdit() = default;
    ~TExternalEdit() { StopWatching(); }
    TExternalEdit(const TExternalEdit &) = delete;
    TExternalEdit &operator=(const TExternalEdit &) = delete;

    // Starts the program for `file`: the associated one when `program` is empty, else `program` with `params`
    // then the file. `onEnded` runs on the GUI thread when it ends, unless the run was stopped or aborted first
    // or `form` is gone. False when nothing started.
    bool Start(const std::string &file, const std::string &program, const std::vector<std::string> &params,
               QObject *form, std::function<void()> onEnded);
    bool Running() const { return watch_ != nullptr; }
    bool Aborted() const { return aborted_; }
    // Stops waiting; the program keeps running and its end changes nothing.
    void StopWatching();
    // The same, and the run counts as aborted.
    void Abort();

private:
    writerapp::TProcessInfo info_;
    writerapp::TProcWatcher watch_;
    bool aborted_ = false;
};

// Writes the object's data into the document's temporary folder under its stored file name (reduced to a safe
// base name; a taken name gets a unique one). Empty when it cannot be written.
std::string WriteEditFile(TVekoggetto &object);

// An outside program that was asked for `file` may have written a bitmap beside it instead: the bitmap is
// converted (by `convert`, which gets the bitmap's path and gives the converted file, empty when refused), the
// bitmap deleted, and the old file too when the converted one has another name. Returns the file to take.
std::string TakeBitmapBeside(const std::string &file, const std::function<std::string(const std::string &)> &convert);
// The default conversion of such a bitmap: GIF into the document's temporary folder, no question asked.
std::string ConvertBitmapToGif(TVekset &document, const std::string &bitmap);

// A new picture of the edited file (a GIF gives its transparency); empty when the file is missing or no picture.
TImageChoice PictureOfFile(TVekset &document, const std::string &file);
// An embedded file takes the edited file's content and keeps its slot; the edited file is then deleted. False,
// and the object and the edited file as they were, when the copy fails.
bool ApplyEditedFile(TVekoggetto &fileObject, const std::string &editedFile);

// Whether an embedded file looks like a program or of a kind nothing is known of: such a file is opened only
// after the author agreed.
bool NeedsOpenQuestion(const std::string &file);
// Asks that question for `file`, naming it as `shownName`; True when the author agreed (or there was nothing to
// ask).
bool ConfirmOpen(const std::string &file, const std::string &shownName);
