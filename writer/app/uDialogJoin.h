// Joins the writer's dialogs to its main window: every dialog hook the commands call through (the object, editing,
// tool and window hooks) gets the real dialog, adapted to the hook's shape and run through TMainForm::RunModal.
#pragma once

class TMainForm;

namespace writerapp {

// Fills the window's dialog hooks; called once at the end of the window's constructor.
void InstallWriterDialogs(TMainForm &form);

} // namespace writerapp
