// Joins the writer's dialogs to its main window: every dialog hook the commands call through (the object, editing,
// tool and window hooks) gets the real dialog, adapted to the hook's shape and run through TMainForm::RunModal.
#pragma once

#include "writer/dialogs/parts/RunModal.h"

#include "document/uVekset.h"

#include <cstdint>
#include <optional>
#include <string>

class TMainForm;

namespace writerapp {

// Fills the window's dialog hooks; called once at the end of the window's constructor.
void InstallWriterDialogs(TMainForm &form);

// The window's modal runner as the dialogs take it: read when a dialog runs, so a runner set later (a test's) is
// the one used; a dialog that answers F1 gets the window's help on dialogs.
TRunModal ModalOf(TMainForm &form);

// The link dialog copying page Page of the hypertext Source into the document.
void PastePageFrom(TMainForm &form, const std::string &source, int page);

// The pictures dialog choosing one picture, Current chosen at first: nothing when cancelled.
std::optional<TVekPictureResult> PickOnePicture(TMainForm &form, TVekoggetto *current);

// The object a raw-HTML panel's reference points to. An image reference (kind 21) takes a picture of the
// document's album, a page, file or main-object reference (22 to 24) a page, address or embedded file of the link
// dialog in its pick mode (a new address joins the document); Ref starts the choice and takes the chosen id, and
// is left alone when the choice is cancelled. The window is not ready meanwhile; in help mode nothing happens.
void PickReferenceObject(TMainForm &form, int kind, std::int32_t &ref);

} // namespace writerapp
